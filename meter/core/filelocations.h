#pragma once

#include <QString>
#include <QStringList>

namespace taksivo {

// Where the meter keeps its settings and finds its help texts and picture.
struct FileLocations {
    // The running program's directory, ending in the native separator.
    QString programDir;
    // The settings file "taksivo.Ini".
    QString settingsFile;
    // Directories holding the help texts and "front.bmp", searched in this order.
    QStringList dataDirs;

    // The first of the data directories that holds `name`; beside the program when none does.
    QString dataFile(const QString& name) const;
};

// What the choice of the locations depends on, gathered from the system by locationFacts().
struct LocationFacts {
    QString programDir;
    // A settings file exists beside the program.
    bool settingsBesideProgram = false;
    // The program may create files in its own directory.
    bool programDirWritable = false;
    // The program is installed: its data directory stands beside its binary directory.
    bool installed = false;
    // The user's configuration directory ($XDG_CONFIG_HOME), without a trailing separator.
    QString configDir;
    // The installed data directories, each ending in the native separator.
    QStringList installedDataDirs;
};

// A settings file beside the program always wins, so that an old installation keeps its
// file. Otherwise a writable directory of a copy that is not installed (unpacked, portable)
// gets one there; an installed program keeps it in "taksivo" under the configuration
// directory. Help texts and the picture come from beside the program first.
FileLocations chooseFileLocations(const LocationFacts& facts);

// `programDir` is the program's directory with its trailing separator.
LocationFacts locationFacts(const QString& programDir);

// The program's directory from its own full path: everything up to its last separator, or the
// whole path when it holds none.
QString programDirectory(const QString& programPath);

// The locations for the program at `programPath`, as the system stands now; the settings
// file with its links followed.
FileLocations fileLocations(const QString& programPath);

} // namespace taksivo
