#include "meter/log/sessionexport.h"

#include "meter/log/sessionlog.h"
#include "meter/log/sessionstats.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace taksivo {

namespace {
int failure(const QString& message) {
    std::fprintf(stderr, "taksivo: %s\n", qPrintable(message));
    return 1;
}
} // namespace

QString exportSessions(SessionLog& log, const QString& path, std::optional<Month> month) {
    const auto records = log.records(month);
    if (!records)
        return log.error();
    const QByteArray csv = sessionsCsv(*records);
    // Unbuffered, so that a full disk shows at the write, not after the commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    if (file.write(csv) != csv.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("cannot write %1: %2").arg(path, reason);
    }
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}

int runSessionExport(const QString& file, const std::optional<QString>& monthText,
                     const QString& settingsPath) {
    std::optional<Month> month;
    if (monthText) {
        month = parseMonth(*monthText);
        if (!month)
            return failure(
                QStringLiteral("the month \"%1\" is not of the form YYYY-MM").arg(*monthText));
    }
    if (file.isEmpty())
        return failure(QStringLiteral("--export-sessions needs a file name"));
    const QString logPath = SessionLog::pathBeside(settingsPath);
    if (!QFileInfo::exists(logPath))
        return failure(QStringLiteral("there is no session log at %1").arg(logPath));
    SessionLog log;
    if (!log.open(logPath))
        return failure(QStringLiteral("cannot open the session log: %1").arg(log.error()));
    const QString error = exportSessions(log, file, month);
    if (!error.isEmpty())
        return failure(error);
    return 0;
}

} // namespace taksivo
