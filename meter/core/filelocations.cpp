#include "meter/core/filelocations.h"

#include "platform/filelayer.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace taksivo {

namespace {
const QString SettingsName = QStringLiteral("taksivo.Ini");
const QString DataName = QStringLiteral("taksivo");

QString withSeparator(const QString& dir) {
    const QString native = QDir::toNativeSeparators(dir);
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

// The data directory of an installation, relative to its binary directory, so that any
// prefix and an unpacked package both find it.
QString relativeDataDir(const QString& programDir) {
    return withSeparator(QDir::cleanPath(programDir + QStringLiteral("../share/") + DataName));
}
} // namespace

QString FileLocations::dataFile(const QString& name) const {
    for (const QString& dir : dataDirs)
        if (QFileInfo::exists(dir + name))
            return dir + name;
    return programDir + name;
}

FileLocations chooseFileLocations(const LocationFacts& facts) {
    FileLocations locations;
    locations.programDir = facts.programDir;
    const bool beside =
        facts.settingsBesideProgram || (facts.programDirWritable && !facts.installed);
    locations.settingsFile =
        beside ? facts.programDir + SettingsName
               : withSeparator(facts.configDir + QLatin1Char('/') + DataName) + SettingsName;
    locations.dataDirs.append(facts.programDir);
    for (const QString& dir : facts.installedDataDirs)
        if (!locations.dataDirs.contains(dir))
            locations.dataDirs.append(dir);
    return locations;
}

LocationFacts locationFacts(const QString& programDir) {
    LocationFacts facts;
    facts.programDir = programDir;
    facts.settingsBesideProgram = QFileInfo::exists(programDir + SettingsName);
    facts.programDirWritable = QFileInfo(programDir).isWritable();
    const QString installedDir = relativeDataDir(programDir);
    facts.installed = QFileInfo(installedDir).isDir();
    facts.configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (facts.installed)
        facts.installedDataDirs.append(installedDir);
    return facts;
}

QString programDirectory(const QString& programPath) {
    const QString path = QDir::toNativeSeparators(programPath);
    const int cut = int(path.lastIndexOf(QDir::separator()));
    return cut < 0 ? path : path.left(cut + 1);
}

FileLocations fileLocations(const QString& programPath) {
    FileLocations locations = chooseFileLocations(locationFacts(programDirectory(programPath)));
    // The file itself, however it is reached, so that the log beside it and the message that
    // it is in use are one for every way to it.
    locations.settingsFile = QDir::toNativeSeparators(realFilePath(locations.settingsFile));
    return locations;
}

} // namespace taksivo
