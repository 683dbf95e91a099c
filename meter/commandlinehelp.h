#pragma once

#include <QString>

namespace taksivo {

// The texts of the meter's `--help`, apart from the parsing, so that the help can tell the
// whole program without touching how the command line is read.
struct MeterHelpTexts {
    QString description;
    QString exportSessions;
    QString month;
    QString status;
    QString json;
};

const MeterHelpTexts& meterHelpTexts();

} // namespace taksivo
