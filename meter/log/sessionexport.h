#pragma once

#include "meter/log/sessionrecord.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace taksivo {

class SessionLog;

// Writes the sessions of `month` (all when none) as CSV to `path`, replacing it whole or not at
// all. An empty text on success, else what went wrong.
QString exportSessions(SessionLog& log, const QString& path, std::optional<Month> month);

// `taksivo --export-sessions FILE [--month YYYY-MM]`: exports the log beside the settings
// file at `settingsPath`. Prints nothing on success and returns 0; otherwise returns 1 after a
// message on the error output.
int runSessionExport(const QString& file, const std::optional<QString>& month,
                     const QString& settingsPath);

} // namespace taksivo
