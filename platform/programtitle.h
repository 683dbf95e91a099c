#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace taksivo {

// The text that stands for the running program on the desktop, kept apart from the main
// window's caption.
class ProgramTitle {
public:
    virtual ~ProgramTitle() = default;
    virtual void setTitle(const QString& title) = 0;
    virtual QString title() const = 0;
    // The highest alert level in percent that the budget has reached, 0 for none: the icon
    // that stands for the program shows it, for those who look rather than read.
    virtual void setAlertLevel(int percent) = 0;
};

// The program's icon marked for an alert level: none below the first level, an amber mark
// below 100 %, a red one from 100 %.
QIcon alertIcon(const QIcon& icon, int percent);

// What the tray icon offers: its menu, its tooltip for a title (the title itself when not
// given), and what a left click and a double click on it do.
struct TrayIconActions {
    QMenu* menu = nullptr;
    std::function<QString(const QString& title)> toolTip;
    std::function<void()> clicked;
    std::function<void()> doubleClicked;
};

// Shows the title where the desktop shows the program:
// - as the main window's icon text (what the desktop shows for the minimised window);
// - while the main window is minimised or hidden, as its caption too, since most Linux panels
//   show a window's caption and not its icon text; the caption comes back when it is shown;
// - where the desktop has a system tray, in the tooltip of a tray icon, updated also while the
//   tooltip is up.
class DesktopProgramTitle final : public QObject, public ProgramTitle {
    Q_OBJECT
public:
    DesktopProgramTitle();
    ~DesktopProgramTitle() override;
    void attach(QWidget* window, TrayIconActions tray = {});
    void setTitle(const QString& title) override;
    QString title() const override { return m_title; }
    QString toolTip() const { return m_toolTip; }
    void setAlertLevel(int percent) override;
    int alertLevel() const { return m_alertLevel; }
    // A message at the tray icon; false where there is none to show it.
    bool showTrayMessage(const QString& title, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showInCaption();
    void setCaption(const QString& caption);

    QString m_title;
    QString m_toolTip;
    QPointer<QWidget> m_window;
    // The main window's own caption, while the title stands in it.
    QString m_caption;
    bool m_titleInCaption = false;
    bool m_settingCaption = false;
    TrayIconActions m_actions;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    int m_alertLevel = 0;
};

// A tooltip on the screen that shows `before` shows `after` from now on.
void refreshShownToolTip(const QString& before, const QString& after);

} // namespace taksivo
