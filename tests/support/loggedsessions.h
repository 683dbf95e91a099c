#pragma once

#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecord.h"

#include <QDir>
#include <QString>

#include <vector>

namespace taksivo::test {

// The sessions of the log beside the settings in `dir`, as a later reader finds them; none
// when it cannot be read.
inline std::vector<SessionRecord> loggedSessions(const QString& dir) {
    SessionLog log;
    if (!log.open(QDir(dir).filePath(QStringLiteral("taksivo.sessions.sqlite"))))
        return {};
    return log.records().value_or(std::vector<SessionRecord>{});
}

} // namespace taksivo::test
