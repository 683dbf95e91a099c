#pragma once

#include <QPointer>
#include <QString>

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
};

// Shows the title as the main window's icon text (what the desktop shows for the minimised
// window) and, where the desktop has a system tray, as the tooltip of a tray icon whose menu
// is `trayMenu`.
class DesktopProgramTitle final : public ProgramTitle {
public:
    DesktopProgramTitle();
    ~DesktopProgramTitle() override;
    void attach(QWidget* window, QMenu* trayMenu = nullptr);
    void setTitle(const QString& title) override;
    QString title() const override { return m_title; }

private:
    QString m_title;
    QPointer<QWidget> m_window;
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

} // namespace taksivo
