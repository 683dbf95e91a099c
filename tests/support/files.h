#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace taksivo::test {

// Replaces the file at `path` by `bytes`; false when it cannot be opened or written whole.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace taksivo::test
