#pragma once

#include "meter/log/sessionrecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace taksivo {

class SessionLog;

// Where an export goes: a file named by the system's bytes (kept as they are, whatever their
// encoding), or standard output for "-".
struct ExportTarget {
    QByteArray path;

    static ExportTarget file(const QString& path);
    bool standardOutput() const;
    // The name as the user reads it.
    QString shown() const;
};

// What an export wrote: how many sessions, or why it wrote nothing.
struct Exported {
    std::int64_t sessions = 0;
    QString error; // empty on success
};

// The files of the program that uses the settings file at `settingsPath`: the settings, their
// lock, and the session log with its journal files. An export never writes over one of them.
QStringList ownFiles(const QString& settingsPath);

// Writes the sessions of `month` (all when none) as CSV to `target`, read from the log and
// written a few rows at a time. A file is replaced whole or not at all: the rows go to a new
// file beside it, which is renamed over it. Standard output and other files that are not
// plain files (a terminal, a pipe) are written as they are. A target that is one of
// `protectedFiles`, however spelled, is refused.
Exported exportSessions(SessionLog& log, const ExportTarget& target, std::optional<Month> month,
                        const QStringList& protectedFiles);
// The same for the sessions that started on the days of `days` (all when none).
Exported exportSessionsOn(SessionLog& log, const ExportTarget& target,
                          std::optional<DateRange> days, const QStringList& protectedFiles);

// The check of a `--month` text: empty when it is a month, else what is wrong with it.
QString monthProblem(const QString& text);

// `taksivo --export-sessions FILE [--month YYYY-MM]`: exports the log beside the settings
// file at `settingsPath`. Prints nothing on success and returns 0; otherwise returns 1 after a
// message on the error output. The month has been checked.
int runSessionExport(const ExportTarget& target, const std::optional<QString>& month,
                     const QString& settingsPath);

} // namespace taksivo
