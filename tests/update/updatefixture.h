#pragma once

#include "platform/runningprograms.h"
#include "platform/userfolders.h"
#include "tests/support/files.h"
#include "tests/support/testservices.h"
#include "tests/update/faultyfiles.h"
#include "update/dirform.h"
#include "update/install.h"
#include "update/main.h"
#include "update/updateapp.h"
#include "update/updateservices.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace taksivo::test {

class FakeFolders final : public UserFolders {
public:
    QString downloadFolder() const override { return downloads; }
    QString downloads;
};

class FakeRunning final : public RunningPrograms {
public:
    bool isRunning(const QString& path) override { return running.contains(path); }
    QSet<QString> running;
};

// The utility's windows on doubles, in a temporary tree: the utility and the new program in
// "new/", an old installation in "old dir/" (a name with a blank), its program readable and
// executable by its owner and group only.
class UpdateFixture {
    QTemporaryDir m_dir;

public:
    explicit UpdateFixture(ProgramStarter* programs = nullptr)
        : services{
              programs ? *programs : this->programs, messages, modals, files, running, folders} {
        QDir(root()).mkpath(QStringLiteral("new"));
        QDir(root()).mkpath(QStringLiteral("old dir"));
        writeFile(oldDir() + update::meterFileName(), oldBytes);
        QFile::setPermissions(target(), OldPermissions);
        writeFile(source(), newBytes);
        app =
            std::make_unique<update::UpdateApp>(services, newDir() + QStringLiteral("taksivoupd"));
    }

    static constexpr QFile::Permissions OldPermissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
        QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup;

    QString root() const { return m_dir.path() + QLatin1Char('/'); }
    QString newDir() const { return root() + QStringLiteral("new/"); }
    QString oldDir() const { return root() + QStringLiteral("old dir/"); }
    QString source() const { return newDir() + update::packageFileName(); }
    QString target() const { return oldDir() + update::meterFileName(); }

    update::TForm1& form1() { return app->form1(); }
    update::TDirForm& dirForm() { return app->dirForm(); }

    // Points the window at the old installation, as typed.
    void chooseOld() { form1().Edit2->setText(oldDir()); }

    static QByteArray bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Every name in the old installation's directory, hidden ones too.
    QStringList oldDirEntries() const {
        return QDir(oldDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot);
    }

    QByteArray oldBytes = QByteArray("old program\n").repeated(500);
    QByteArray newBytes = QByteArray(5000, 'n');

    FakePrograms programs;
    RecordingMessages messages;
    ScriptedModals modals;
    FaultyFiles files;
    FakeRunning running;
    FakeFolders folders;
    update::UpdateServices services;
    std::unique_ptr<update::UpdateApp> app;
};

} // namespace taksivo::test
