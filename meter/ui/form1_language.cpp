// Rewrites the fixed texts of every window in the language the settings name.
#include "meter/core/form1.h"

#include "meter/settings/beregningform.h"
#include "meter/ui/datoform.h"
#include "meter/ui/infoform.h"
#include "meter/ui/kronerialtform.h"
#include "meter/ui/languagetexts.h"
#include "meter/ui/navneform.h"
#include "meter/ui/startform.h"
#include "platform/widgets/columnheadings.h"
#include "platform/widgets/panelrow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

namespace taksivo {

namespace {
// ApplyLanguage compares this with the first panel of the status line, so it must match, letter
// for letter, the text put there at start-up; with any difference the waiting text would be
// replaced at once by statusText().
const QString WaitText = QStringLiteral("Vent / Wait...");

// Gives an item of the menu bar and its copy in the popup the same caption. The old text is
// replaced whole, including an "&" put into it before, so the menu letters have to be set again
// afterwards.
void setTwins(QAction* main, QAction* twin, const QString& caption) {
    main->setText(caption);
    twin->setText(main->text());
}

// Takes the base class, so the session window and the total window derived from it both pass
// through here. The caption and the headings also go onto the total window's print-out, which
// thereby follows the language.
void setAmountWindow(TKronerIaltForm& window, const QString& caption, const QString& heading0,
                     const QString& heading1) {
    window.setWindowTitle(caption);
    window.HeaderControl1->setPanelText(0, heading0);
    window.HeaderControl1->setPanelText(1, heading1);
}
} // namespace

// Brings the installed state of m_qtDanish in line with `danish`. m_qtDanishInstalled remembers
// what was really done, so a repeated call with the same language returns at once and the
// translator is not installed twice.
void TForm1::useQtTranslations(bool danish) {
    if (danish == m_qtDanishInstalled)
        return;
    if (danish) {
        // Debian's qt6-translations-l10n; without it Qt's dialogs stay in English.
        if (m_qtDanish.isEmpty())
            (void)m_qtDanish.load(QStringLiteral("qtbase_da"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        // An empty translator is not installed. The flag then stays false, so the next call for
        // Danish tries to load again instead of returning early.
        m_qtDanishInstalled =
            !m_qtDanish.isEmpty() && QCoreApplication::installTranslator(&m_qtDanish);
    } else {
        // Removing leaves the loaded texts in m_qtDanish; a later return to Danish finds it filled
        // and skips the load.
        QCoreApplication::removeTranslator(&m_qtDanish);
        m_qtDanishInstalled = false;
    }
}

// Can be run again at each change of language. The menus must have been built and the windows in
// m_forms must exist, since their pointers are used unchecked.
void TForm1::ApplyLanguage() {
    // Built where they are shown, Qt's dialogs follow the rule of such texts: any value other
    // than 0 is English; so does every text of the table.
    useQtTranslations(Language == 0);
    const LanguageTexts& t = Language == 0 ? danishTexts() : englishTexts();

    Fil->setTitle(t.Fil);
    setTwins(Skiftudbyder, Skiftudbyder1, t.Skiftudbyder);
    setTwins(Exit, Exit1, t.Exit);
    status->setTitle(t.status);
    setTwins(Dato, Dato1, t.Dato);
    Belb->setTitle(t.Belb);
    Belbdennesession->setText(t.Belbdennesession);
    Belbialt->setText(t.Belbialt);
    konf->setTitle(t.konf);
    Beregning->setText(t.Beregning);
    setTwins(Auto, Auto1, t.Auto);
    setTwins(Res, res1, t.Res);
    Panik->setTitle(t.Panik);
    Panik1->setTitle(Panik->title());
    Om->setTitle(t.Om);
    Om1->setTitle(Om->title());
    setTwins(Hjlp, Hjlp1, t.Hjlp);
    Udbyder1->setText(t.Udbyder1);
    Begivenhed1->setText(t.Begivenhed1);
    Sprog1->setText(t.Sprog1);

    HeaderControl1->setPanelText(0, t.heading0);
    HeaderControl1->setPanelText(1, t.heading1);
    HeaderControl1->setPanelText(2, CurrencyText);
    HeaderControl1->setPanelText(3, t.heading3);
    HeaderControl1->setPanelText(4, t.heading4);

    TBeregningForm& setup = *m_forms.BeregningForm;
    setup.setWindowTitle(t.BeregningForm);
    // The table names tabs 0 to 2 only, although openSetupOnTab also opens 3 and 4.
    setup.TabControl1->setTabText(0, t.tab0);
    setup.TabControl1->setTabText(1, t.tab1);
    setup.TabControl1->setTabText(2, t.tab2);
    setup.GroupBox4->setTitle(t.GroupBox4);
    setup.GroupBox1->setTitle(t.GroupBox1);
    setup.GroupBox2->setTitle(t.GroupBox2);
    setup.GroupBox5->setTitle(t.GroupBox5);
    setup.GroupBox7->setTitle(t.GroupBox7);
    setup.GroupBox8->setTitle(t.GroupBox8);
    setup.GroupBox15->setTitle(t.GroupBox15);
    setup.Label5->setText(t.Label5);
    setup.Button4->setText(t.Button4);
    setup.Button2->setText(t.Button2);
    setAmountWindow(*m_forms.KronerIaltForm, t.KronerIaltForm, t.sessionHeading0,
                    t.sessionHeading1);
    setAmountWindow(*m_forms.KronerIaltForm1, t.KronerIaltForm1, t.totalHeading0, t.totalHeading1);
    m_forms.InfoForm->Button1->setText(t.yes);
    m_forms.InfoForm->Button2->setText(t.no);
    setup.GroupBox9->setTitle(t.GroupBox9);
    setup.Label3->setText(t.Label3);
    setup.CheckBox7->setText(t.CheckBox7);
    // The texts are replaced in place, so the chosen day stays chosen. The loop stops at the
    // shorter of the two counts: a box with five items takes the first five names.
    for (QComboBox* days : {setup.ComboBox2, setup.ComboBox3})
        for (int i = 0; i < t.weekdays.size() && i < days->count(); ++i)
            days->setItemText(i, t.weekdays[i]);
    setup.CheckBox5->setText(t.CheckBox5);
    setup.CheckBox3->setText(t.CheckBox3);
    setup.GroupBox11->setTitle(t.GroupBox11);
    m_forms.DatoForm->Label1->setText(t.month);
    m_forms.DatoForm->Label2->setText(t.year);
    m_forms.DatoForm->Button6->setText(t.dateClose);
    setup.CheckBox6->setText(t.CheckBox6);
    setup.CheckBox8->setText(t.CheckBox8);
    setup.OpenDialogTitle = t.OpenDialog;
    setup.CheckBox9->setText(t.CheckBox9);
    setup.CheckBox12->setText(t.CheckBox12);
    setup.Button7->setText(t.Button7);
    m_forms.NavneForm->setWindowTitle(t.NavneForm);
    // Takes its caption from CheckBox12, so it has to come after that box got its new text.
    m_forms.StartForm->setWindowTitle(setup.CheckBox12->text());

    // The texts of the status line that are built where they are shown follow at once, so
    // that the window never shows two languages; the start-up's "Vent / Wait..." stays until
    // the first tick.
    showProviderLabel();
    if (StatusBar2->panelText(0) != WaitText)
        StatusBar2->setPanelText(0, statusText());
    applySessionLanguage();
    applyBudgetLanguage();
    // Comes after the menu captions above, because each setText or setTitle wiped the letter its
    // caption had.
    setMenuLetters();
    setup.setLetters();
}

} // namespace taksivo
