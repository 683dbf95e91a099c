#pragma once

#include "platform/carrier.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filechooser.h"
#include "platform/modules.h"
#include "platform/notifications.h"
#include "platform/printing.h"
#include "platform/programstart.h"
#include "platform/programtitle.h"
#include "platform/savefiledialog.h"
#include "platform/services.h"

#include <QDialog>
#include <QProcess>
#include <QStringList>

#include <deque>
#include <functional>
#include <typeinfo>

namespace taksivo::test {

// The wall clock stays where it is set. The steady clocks move only when told: `pass` is
// time the program runs through, `sleep` time the machine sleeps (the boot clock alone
// moves). `followSystem` makes all three the system's own, for a meter run in real time.
class FakeClock final : public Clock {
public:
    QDateTime now() const override { return m_system ? m_real.now() : m_now; }
    std::int64_t monotonicMs() const override {
        return m_system ? m_real.monotonicMs() : m_monotonic;
    }
    std::int64_t bootMs() const override {
        return m_system ? m_real.bootMs() : m_monotonic + m_slept;
    }
    void set(const QDateTime& now) { m_now = now; }
    void set(int year, int month, int day, int hour, int minute, int second = 0) {
        m_now = QDateTime(QDate(year, month, day), QTime(hour, minute, second));
    }
    void pass(std::int64_t ms) { m_monotonic += ms; }
    void sleep(std::int64_t ms) { m_slept += ms; }
    void followSystem() { m_system = true; }

private:
    QDateTime m_now{QDate(1997, 1, 13), QTime(14, 5, 9)}; // a Monday
    std::int64_t m_monotonic = 1000000;
    std::int64_t m_slept = 0;
    bool m_system = false;
    SystemClock m_real;
};

class FakeCarrier final : public CarrierLine {
public:
    bool carrierDetected(int port) override {
        ++reads;
        lastPort = port;
        return port >= 1 && port <= 4 && lines[port - 1];
    }
    void set(int port, bool on) { lines[port - 1] = on; }
    bool lines[4] = {false, false, false, false};
    int reads = 0;
    int lastPort = 0;
};

class FakePrograms final : public ProgramStarter {
public:
    int start(const QString& commandLine) override {
        started.append(commandLine);
        // A line that names no program fails, as it does for the real starter.
        return failing.contains(commandLine) || QProcess::splitCommand(commandLine).isEmpty()
                   ? ProgramNotFound
                   : ProgramStarted;
    }
    int startFile(const QString& program, const QString& workingDirectory) override {
        startedFiles.append(program);
        startedIn.append(workingDirectory);
        return failing.contains(program) ? ProgramNotFound : ProgramStarted;
    }
    QStringList started;
    QStringList startedFiles; // with the working directory of each in startedIn
    QStringList startedIn;
    QStringList failing;
};

// Records every box. The general error box means that a handler stopped on an error, which
// the user sees but no assertion of the test would: it fails the running test at once unless
// the test has announced it with expectGeneralError(). An announced box that never came fails
// the test when the double goes.
class RecordingMessages final : public MessageBoxes {
public:
    struct Box {
        QString kind; // "information", "error" or "general"
        QString title;
        QString text;
    };
    RecordingMessages() = default;
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;
    ~RecordingMessages() override;

    void information(QWidget*, const QString& text) override {
        boxes.push_back({QStringLiteral("information"), {}, text});
    }
    void error(QWidget*, const QString& title, const QString& text) override {
        boxes.push_back({QStringLiteral("error"), title, text});
    }
    void generalError(const QString& text) override;
    void beep() override { ++beeps; }
    // The next general error box with exactly this text is part of the test.
    void expectGeneralError(const QString& text) { m_expectedGeneral.append(text); }
    QStringList texts() const {
        QStringList list;
        for (const auto& b : boxes)
            list.append(b.text);
        return list;
    }
    std::vector<Box> boxes;
    int beeps = 0;

private:
    QStringList m_expectedGeneral;
};

// Shows modal windows without a nested loop: each showing runs what the test queued for that
// window type, then closes the window if it is still open. A queued script whose window never
// showed fails the test when the double goes: whatever it was to check was never checked.
class ScriptedModals final : public ModalRunner {
public:
    template <class Window> void expect(std::function<void(Window&)> script) {
        m_scripts.push_back(
            {typeid(Window).name(), [script](QDialog& d) { script(static_cast<Window&>(d)); }});
    }
    ~ScriptedModals() override;
    void showModal(QDialog& dialog) override;
    // Class names of the windows shown, in order (without namespace).
    QStringList shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }
    int pending() const { return int(m_scripts.size()); }

private:
    struct Script {
        const char* type;
        std::function<void(QDialog&)> run;
    };
    std::deque<Script> m_scripts;
    QStringList m_shown;
};

// The file-open dialog: answers with `chosen` (empty: cancelled) and keeps what it was
// asked to show.
class FakeFileChooser final : public FileChooser {
public:
    QString openFile(QWidget*, const OpenFileRequest& request) override {
        asked.push_back(request);
        return chosen;
    }
    QString chosen;
    std::vector<OpenFileRequest> asked;
};

class RecordingTitle final : public ProgramTitle {
public:
    void setTitle(const QString& title) override {
        m_title = title;
        history.append(title);
    }
    QString title() const override { return m_title; }
    void setAlertLevel(int percent) override { alertLevel = percent; }
    QStringList history;
    int alertLevel = 0;

private:
    QString m_title;
};

// Answers the save-file dialog with `path` (empty: cancelled) and records each question.
class ScriptedSaveFile final : public SaveFileDialog {
public:
    QString chooseSaveFile(QWidget*, const QString& title, const QString& suggested,
                           const QString& filter) override {
        asked.append(title + QLatin1Char('|') + suggested + QLatin1Char('|') + filter);
        return path;
    }
    QString path;
    QStringList asked;
};

// The modules as this build made them; `missing` makes every module one that is not there.
class BuildModules final : public Modules {
public:
    BuildModules();
    QObject* load(const QString& name, QString& error) override {
        asked.append(name);
        if (missing) {
            error = name + QStringLiteral(" is missing");
            return nullptr;
        }
        return m_built.load(name, error);
    }
    bool missing = false;
    QStringList asked;

private:
    FolderModules m_built;
};

// Keeps every notification, in order.
class RecordingNotifications final : public Notifications {
public:
    struct Shown {
        QString title;
        QString text;
    };
    void notify(const QString& title, const QString& text) override {
        shown.push_back({title, text});
    }
    QStringList texts() const {
        QStringList list;
        for (const auto& s : shown)
            list.append(s.text);
        return list;
    }
    std::vector<Shown> shown;
};

// All doubles together; `services` hands them to the windows. Printing is the real printer
// service with a chooser that writes PDF files, or cancels.
struct TestServices {
    TestServices();
    FakeClock clock;
    FakeCarrier carrier;
    FakePrograms programs;
    RecordingMessages messages;
    ScriptedModals modals;
    RecordingTitle title;
    QString pdfPath; // where the next print goes; empty cancels the print dialog
    QtPrinting printing;
    FakeFileChooser files;
    ScriptedSaveFile saveFiles;
    BuildModules modules;
    RecordingNotifications notifications;
    Services services;
};

} // namespace taksivo::test
