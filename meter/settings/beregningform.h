#pragma once

#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace taksivo {

class ColumnHeadings;

// The setup dialog: edits the current provider's profile in place. Most fields write into
// the main window's working copy the moment they change; several options live only in this
// dialog's check boxes and command-line fields, which the settings load fills and the save
// reads, whether or not the dialog is shown. "Luk" saves and reloads; every close reloads.
//
// Its definition is split by tab: beregningform.cpp (building, signal mapping, activation,
// closing, tab switching, "Luk", the key filter), beregningform_provider.cpp (provider tab and
// provider list), beregningform_events.cpp (tariff periods, price limit, filling the fields)
// and beregningform_options.cpp (language, modem and start tabs, program rows).
class TBeregningForm : public FormDialog {
    Q_OBJECT
public:
    TBeregningForm(Forms& forms, const Services& services, QWidget* parent = nullptr);
    ~TBeregningForm() override;

    // Frame.
    void FormActivate() override;
    void FormClose();
    void TabControl1Change();
    // Selects a tab and shows its page, as the user's pick of the tab would.
    void selectTab(int tab);
    // Underlines a letter of each tab and button caption, none twice, after the captions
    // have changed.
    void setLetters();
    void Button2Click(); // "Luk": take the fields over, save, reload, close
    void Button4Click(); // "Fortryd": close, which reloads
    // The key filter: `key` becomes the bell character (7) when it may not be typed into
    // `focus`.
    void FormKeyPress(const QWidget* focus, QChar& key) const;

    // Provider tab.
    void Edit1Change();
    void BitBtn1Click();
    void MarkKnownProvider();
    void Edit2Change();
    void Edit3Change();
    void Edit5Change();
    void ComboBox1Change();
    void Edit6Change();
    void Edit7Change();
    void Edit8Change();
    void Edit10Change();
    void Button3Click();
    void Button6Click();

    // Tariff periods.
    void FillControls();
    // Runs what a load of the settings put off until the profile is whole: the mouse-lock
    // warning when the load switched automatic mode on.
    void LoadFinished();
    void UpdateControlStates();
    // Sets `weekday` from a Danish or English weekday name; any other text leaves it.
    static void DayFromName(const QString& name, int& weekday);
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox5Click();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void ComboBox6Change();
    void ComboBox7Change();
    void ComboBox8Change();
    void ComboBox9Change();
    void ComboBox10Change();
    void ComboBox11Change();
    void ComboBox12Change();
    void ComboBox13Change();
    void ComboBox17Change();
    void ComboBox18Change();
    void ComboBox19Change();
    void ComboBox20Change();
    void ComboBox21Change();

    // Price limit, language, modem and start options.
    void CheckBox3Click();
    void ComboBox16Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void ComboBox14Change();
    void CheckBox7Click();
    void WarnMouseLock();
    void CheckBox6Click();
    void CheckBox8Click();
    void CheckBox9Click();
    void CheckBox12Click();

    // Program rows.
    void CheckBox4Click();
    void CheckBox10Click();
    void CheckBox11Click();
    void Edit9Change();
    void Edit4Change();
    void Edit11Change();
    void Button12Click();
    void Button1Click();
    void Button5Click();
    void Button7Click();

    // The text of Edit1 equals an entry of the provider list.
    bool ProviderKnown = false;
    // The last mouse-lock warning was answered with its second button.
    bool MouseLockReported = false;

    // The file-open dialog of the program rows. Its file name and folder carry over from one
    // use to the next. The filter uses ";;" between its entries.
    QString OpenDialogTitle = QStringLiteral("Åben");
    QString OpenDialogDefaultExt = QStringLiteral("EXE");
    QString OpenDialogFilter;
    QString OpenDialogFileName = QStringLiteral("*.exe");

    // Frame.
    QTabBar* TabControl1 = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QFrame* Panel4 = nullptr;
    QFrame* Panel5 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button2 = nullptr;

    // Tab "Udbyder".
    QGroupBox* GroupBox4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QPushButton* Button3 = nullptr;
    QGroupBox* GroupBox15 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QLabel* Label5 = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLabel* Label1 = nullptr; // ":"
    QLineEdit* Edit7 = nullptr;
    QLabel* Label2 = nullptr; // "."
    QLineEdit* Edit8 = nullptr;
    QPushButton* Button6 = nullptr;

    // Tab "Begivenhed": the three periods and the price limit.
    QGroupBox* GroupBox9 = nullptr;
    // The heading line of the period columns.
    ColumnHeadings* Label3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox9 = nullptr;
    QComboBox* ComboBox10 = nullptr;
    QComboBox* ComboBox11 = nullptr;
    QComboBox* ComboBox12 = nullptr;
    QComboBox* ComboBox13 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QComboBox* ComboBox7 = nullptr;
    QComboBox* ComboBox8 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QComboBox* ComboBox17 = nullptr;
    QComboBox* ComboBox18 = nullptr;
    QComboBox* ComboBox19 = nullptr;
    QComboBox* ComboBox20 = nullptr;
    QComboBox* ComboBox21 = nullptr;
    QGroupBox* GroupBox11 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QComboBox* ComboBox16 = nullptr;
    QLabel* Label6 = nullptr;

    // Tab "Sprog".
    QGroupBox* GroupBox6 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;

    // Tab "Modem".
    QGroupBox* GroupBox10 = nullptr;
    QLabel* Label4 = nullptr;
    // The device the chosen port number stands for.
    QLabel* Label7 = nullptr;
    QComboBox* ComboBox14 = nullptr;
    QCheckBox* CheckBox7 = nullptr;

    // Tab "Start".
    QGroupBox* GroupBox12 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QCheckBox* CheckBox12 = nullptr;
    QGroupBox* GroupBox14 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QPushButton* Button12 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button1 = nullptr;
    QCheckBox* CheckBox11 = nullptr;
    QLineEdit* Edit11 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button7 = nullptr;

public slots:
    // Every way of closing ends here; the close handling runs first.
    void done(int result) override;

    // The first control of the page shown that the keyboard reaches, and giving it the focus.
    QWidget* firstField() const;
    void focusFirstField();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The lists of one period row; the third period has no weekday list.
    struct PeriodRow {
        QCheckBox* enabled;
        QComboBox* weekday;
        QComboBox* fromHour;
        QComboBox* fromMinute;
        QComboBox* toHour;
        QComboBox* toMinute;
        QComboBox* price;
    };

    void buildFrame();
    void buildProviderTab();
    void buildEventsTab();
    void buildOptionTabs();
    void stackPages();
    void nameControls();
    // The panel that holds the groups of a tab's own page.
    QFrame* pagePanel(int tab) const;
    void showPageGroups(int tab);
    // The user picks a tab: the tab and its page, as a click on it.
    void pickTab(int index);
    void connectHandlers();
    void installKeyFilter();
    // Enables "Luk".
    void enableClose();
    // Closes the dialog; when it is not shown (the provider change of the main window runs
    // "Luk" without showing it), only the close handling runs.
    void closeDialog();
    // The automatic-mode check of the port list and the automatic-mode box.
    void checkAutomaticMode();
    // Shows on the "Modem" tab the device the chosen port number stands for.
    void showPortDevice();
    // The message shown when a point has been taken out of a whole-number field.
    QString pointMessage() const;
    // Shows `text` in an editable list without running its handler; a text that is one of
    // the items selects that item, so that leaving the list later does not pick it.
    static void showListText(QComboBox* list, const QString& text);
    void periodWeekdayChange(int period, const QComboBox* list);
    void periodHourChange(QComboBox* list, int& hour);
    void periodMinuteChange(QComboBox* list, int& minute);
    void periodPriceChange(int period, const QComboBox* list);
    void browseProgram(QLineEdit* field);
    // A typed online-time counter; a value outside 0..65535 keeps the counter, and the field
    // shows it again.
    void counterChange(QLineEdit* field, std::uint16_t& counter);
    // The user's edit of a whole-number field: its value from 0 to `largest`, or nothing when
    // the text is refused; the field then shows `kept` and a box says why (a value out of
    // range in the general error box).
    std::optional<std::int32_t> wholeEdited(QLineEdit* field, std::int32_t largest,
                                            const QString& kept);
    // The user's edit of a price field: a comma becomes the point; a text that is no price is
    // refused, the field shows its last price again and a message says why. Whether the text
    // stands.
    bool priceEdited(QLineEdit* field);
    // The price fields' texts as filled, which a refused edit shows again.
    void keepPrices();
    QString inLanguage(const QString& danish, const QString& english) const;
    // The message that refuses a provider name the settings file cannot carry.
    QString unusableNameMessage(const QString& name) const;

    Forms& m_forms;
    const Services& m_services;
    std::array<PeriodRow, 3> m_periodRows{};
    QFrame* m_page = nullptr;
    // Filling the fields from the working copy runs their handlers, which then change no
    // figure: only the user's edit does.
    bool m_filling = false;
    bool m_warningAfterLoad = false;
    QHash<const QLineEdit*, QString> m_keptPrices;
};

} // namespace taksivo
