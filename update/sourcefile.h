#pragma once

#include <QString>

namespace taksivo {
class FileLayer;
} // namespace taksivo

namespace taksivo::update {

// The new program the " From / Fra " field starts with: "taksivo.ex_" in the utility's own
// directory, unless only the user's download folder holds one. An installed utility lives in
// a system folder that never holds the package; a downloaded package lands in the downloads.
QString initialSourceFile(const QString& programDir, const QString& downloadFolder,
                          FileLayer& files);

} // namespace taksivo::update
