#include "platform/modules.h"

#include <QDir>
#include <QPluginLoader>

namespace taksivo {

QStringList FolderModules::forProgramIn(const QString& programDir) {
    const QDir dir(programDir);
    return {QDir::cleanPath(dir.absolutePath()),
            QDir::cleanPath(dir.absoluteFilePath(QStringLiteral(TAKSIVO_MODULES_FROM_PROGRAM)))};
}

QObject* FolderModules::load(const QString& name, QString& error) {
    for (const QString& folder : m_folders) {
        // Given a path without the system's prefix and suffix, the loader finds the file with
        // them, and keeps no name when there is none.
        QPluginLoader loader(folder + QLatin1Char('/') + name);
        if (loader.fileName().isEmpty())
            continue;
        if (QObject* root = loader.instance())
            return root;
        error = loader.errorString();
        return nullptr;
    }
    error = QStringLiteral("%1 is in none of %2").arg(name, m_folders.join(QStringLiteral(", ")));
    return nullptr;
}

} // namespace taksivo
