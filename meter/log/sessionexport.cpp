/*
 * Writes sessions from the log as CSV to a file, a pipe, a terminal or standard output. A run from
 * the command line opens the log and calls the export, which first checks the target against the
 * program's own files, then opens a sink and lets the log push one row at a time into a buffer.
 * The buffer goes to the sink whenever it is full and once more at the end, after which the sink
 * is finished. The first error is kept in the sink and makes its later writes fail, so a write
 * problem met in mid-read comes out at the last step.
 */
#include "meter/log/sessionexport.h"

#include "meter/log/sessionlog.h"
#include "meter/log/sessionstats.h"
#include "platform/instancelock.h"
#include "platform/posixcalls.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace taksivo {

namespace {
// Rows are written in pieces of about this size, so the export's memory stays small.
constexpr qsizetype PieceBytes = 256 * 1024;

// Gives back the exit code 1, so a caller can report and leave in one statement.
int failure(const QString& message) {
    std::fprintf(stderr, "taksivo: %s\n", qPrintable(message));
    return 1;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

#ifdef Q_OS_UNIX
// A file as the system knows it: its device and inode, whatever name leads to it.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    // Where a file is not there (yet): its folder's identity and its name in it.
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    QByteArray name;
};

// For "-" the open descriptor is examined, so output that the shell redirected into a file is
// recognized as that file.
FileIdentity identityOf(const QByteArray& path) {
    FileIdentity id;
    struct stat st {};
    if (path == "-" ? ::fstat(STDOUT_FILENO, &st) == 0 : ::stat(path.constData(), &st) == 0) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        return id;
    }
    // A name not there yet, perhaps behind a dangling link: the entry it would create.
    const QByteArray resolved = posix::linkTarget(path);
    // "out.csv" gives the folder "." and the name "out.csv"; "/out.csv" gives "/" and "out.csv". A
    // path ending in a slash gives an empty name, which sameFile() matches with nothing.
    const qsizetype slash = resolved.lastIndexOf('/');
    const QByteArray folder =
        slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : resolved.left(slash));
    id.name = resolved.mid(slash + 1);
    if (::stat(folder.constData(), &st) == 0) {
        id.folderDevice = st.st_dev;
        id.folderInode = st.st_ino;
    }
    return id;
}

// Two existing files are compared by device and inode, so hard links and symbolic links count as
// the same file. If just one exists they differ. If neither does, as with a journal file not made
// yet, the folder and the name in it decide.
bool sameFile(const FileIdentity& a, const FileIdentity& b) {
    if (a.exists || b.exists)
        return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
    return !a.name.isEmpty() && a.name == b.name && a.folderDevice == b.folderDevice &&
           a.folderInode == b.folderInode;
}

bool isOwnFile(const ExportTarget& target, const QStringList& protectedFiles) {
    const FileIdentity id = identityOf(target.path);
    for (const QString& own : protectedFiles)
        if (sameFile(id, identityOf(QFile::encodeName(own))))
            return true;
    return false;
}

// A file to write as it is: standard output, a terminal, a pipe. Gives -1 for a plain file,
// which is replaced whole instead.
int openAsItIs(const ExportTarget& target, QString& error) {
    // The descriptor is duplicated because the sink closes the one it holds, and the process's own
    // standard output must stay open.
    if (target.standardOutput() || target.path == "/dev/stdout")
        return ::dup(STDOUT_FILENO);
    struct stat st {};
    // A missing file and a directory also give -1 without an error: the first is to be created,
    // and the second is left to the replacing file to report.
    if (::stat(target.path.constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
        return -1;
    // O_NOCTTY keeps a terminal opened here from becoming the process's controlling terminal.
    const int fd = ::open(target.path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        error = systemError(errno);
    return fd;
}

// A pipe or terminal may take fewer bytes than offered, so the rest is offered again from `done`.
// A call interrupted by a signal is repeated, and one that takes nothing is reported as a full
// device.
bool writeAll(int fd, const QByteArray& bytes, QString& error) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = systemError(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    return true;
}
#else
bool isOwnFile(const ExportTarget& target, const QStringList& protectedFiles) {
    const QString path = QFileInfo(target.shown()).absoluteFilePath();
    for (const QString& own : protectedFiles)
        if (QFileInfo(own).absoluteFilePath().compare(path, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
#endif

// Where the rows go: a new file that replaces the target at the end, or the target itself.
class Sink {
public:
    // Leaves either a descriptor, an open replacement file or an error. With an error there may be
    // no file object, which is why write() and finish() look at the error first.
    explicit Sink(const ExportTarget& target) {
#ifdef Q_OS_UNIX
        m_fd = openAsItIs(target, m_error);
        if (m_fd >= 0 || !m_error.isEmpty())
            return;
#endif
        m_file = SaveFile::atNativePath(target.path);
        if (!m_file->open(QIODevice::WriteOnly))
            m_error = m_file->errorString().isEmpty() ? systemError(errno) : m_file->errorString();
    }
    ~Sink() {
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    const QString& error() const {
        return m_error;
    }
    bool write(const QByteArray& bytes) {
        if (!m_error.isEmpty())
            return false;
#ifdef Q_OS_UNIX
        if (m_fd >= 0)
            return writeAll(m_fd, bytes, m_error);
#endif
        if (m_file->write(bytes) == bytes.size())
            return true;
        m_error = m_file->errorString();
        return false;
    }
    // Must be called after the last write: the replacement file is committed here and nowhere
    // else, so a sink dropped earlier leaves it uncommitted. A descriptor has nothing to commit.
    bool finish() {
        if (!m_error.isEmpty())
            return false;
        if (m_file && !m_file->commit()) {
            m_error = m_file->errorString();
            return false;
        }
        return true;
    }

private:
    int m_fd = -1;
    std::unique_ptr<SaveFile> m_file;
    QString m_error;
};
} // namespace

ExportTarget ExportTarget::file(const QString& path) {
    return {QFile::encodeName(path)};
}

bool ExportTarget::standardOutput() const {
    return path == "-";
}

QString ExportTarget::shown() const {
    return standardOutput() ? QStringLiteral("-") : QFile::decodeName(path);
}

QStringList ownFiles(const QString& settingsPath) {
    const QString log = SessionLog::pathBeside(settingsPath);
    return {settingsPath,
            InstanceLock(settingsPath).lockFile(),
            log,
            log + QStringLiteral("-wal"),
            log + QStringLiteral("-shm"),
            log + QStringLiteral("-journal")};
}

Exported exportSessions(SessionLog& log, const ExportTarget& target, std::optional<Month> month,
                        const QStringList& protectedFiles) {
    return exportSessionsOn(log, target,
                            month ? std::optional<DateRange>(month->days()) : std::nullopt,
                            protectedFiles);
}

Exported exportSessionsOn(SessionLog& log, const ExportTarget& target,
                          std::optional<DateRange> month, const QStringList& protectedFiles) {
    Exported result;
    const auto cannotWrite = [&](const QString& reason) {
        result.error = QStringLiteral("cannot write %1: %2").arg(target.shown(), reason);
        return result;
    };
    if (target.path.isEmpty())
        return cannotWrite(QStringLiteral("no file name"));
    // Checked before the sink exists, so that a refused target is not even opened.
    if (isOwnFile(target, protectedFiles))
        return cannotWrite(QStringLiteral("it is one of the program's own files"));
    Sink sink(target);
    if (!sink.error().isEmpty())
        return cannotWrite(sink.error());
    QByteArray piece = sessionsCsvHeader();
    // The size is tested after a row is added, so a piece can run past the limit by part of a row;
    // the extra room spares a reallocation for that.
    piece.reserve(PieceBytes + 4096);
    const bool read = log.forEachRecordOn(month, [&](const SessionRecord& r, const StoredTimes& t) {
        appendCsvRow(piece, r, t);
        ++result.sessions;
        if (piece.size() < PieceBytes)
            return true;
        const bool written = sink.write(piece);
        // Truncating keeps the reserved storage for the next piece, where clear() would release
        // it.
        piece.truncate(0);
        return written;
    });
    // False here means the log could not be read. A callback that stops the reading still yields
    // true, so a failed write passes this test and is caught by the sink's kept error below.
    if (!read) {
        result.error = log.error();
        return result;
    }
    // Writes what is left over, which for a month without sessions is the header alone.
    if (!sink.write(piece) || !sink.finish())
        return cannotWrite(sink.error());
    return result;
}

// "2024-13" has the right form and gives "month 13 out of range", while "2024-1" fails the pattern
// and gets the message about the form.
QString monthProblem(const QString& text) {
    if (parseMonth(text))
        return {};
    static const QRegularExpression form(QStringLiteral("^\\d{4}-(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (match.hasMatch())
        return QStringLiteral("month %1 out of range").arg(match.captured(1).toInt());
    return QStringLiteral("the month \"%1\" is not of the form YYYY-MM").arg(text);
}

int runSessionExport(const ExportTarget& target, const std::optional<QString>& monthText,
                     const QString& settingsPath) {
    std::optional<Month> month;
    // A text that does not parse would leave the month empty, which means all sessions; hence the
    // check with monthProblem() beforehand.
    if (monthText)
        month = parseMonth(*monthText);
    const QString logPath = SessionLog::pathBeside(settingsPath);
    // Opening a log creates it when it is absent, so without this test an export would leave a
    // new, empty log behind and succeed.
    if (!QFileInfo::exists(logPath))
        return failure(QStringLiteral("there is no session log at %1").arg(logPath));
    SessionLog log;
    if (!log.open(logPath))
        return failure(QStringLiteral("cannot open the session log: %1").arg(log.error()));
    const Exported exported = exportSessions(log, target, month, ownFiles(settingsPath));
    if (!exported.error.isEmpty())
        return failure(exported.error);
    return 0;
}

} // namespace taksivo
