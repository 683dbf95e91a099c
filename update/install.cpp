/*
 * Replaces an installed program file with a new one through a temporary copy, and builds the
 * names, directory texts and bilingual messages that go with it. The file layer reports errors as
 * numbers, with 0 for success; these become a cause in both languages and then a full message. The
 * copy is written, synced, checked, closed and given its permissions before a rename puts it in
 * place, and a failure on the way ends in one shared cleanup.
 */
#include "update/install.h"

#include "platform/filelayer.h"

#include <QDir>

#include <cerrno>
#include <memory>
#include <vector>

namespace taksivo::update {

QString meterFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("taksivo.exe");
#else
    return QStringLiteral("taksivo");
#endif
}

QString packageFileName() {
    return QStringLiteral("taksivo.ex_");
}

// The path is made native first, so one kind of separator is enough to search for. On Linux
// "/opt/new/taksivoupd" has its last separator at 8, and left(9) gives "/opt/new/".
QString programDirectory(const QString& programPath) {
    const QString path = QDir::toNativeSeparators(programPath);
    const int cut = path.lastIndexOf(QDir::separator());
    return cut < 0 ? path : path.left(cut + 1);
}

// Callers append a file name directly to the result, so the ending separator is needed. An empty
// text gives a bare file name, which is relative to the working directory.
QString directoryText(const QString& directory) {
    const QString text = QDir::toNativeSeparators(directory);
    if (text.isEmpty() || text.endsWith(QDir::separator()))
        return text;
    return text + QDir::separator();
}

QString fileNotFoundText(const QString& target) {
    return QStringLiteral("File not found: %1!\nFilen: %1 er ikke fundet!").arg(target);
}

QString sameFileText(const QString& target) {
    return QStringLiteral("The update and the old program are the same file: %1!\n"
                          "Opdateringen og det gamle program er den samme fil: %1!")
        .arg(target);
}

QString stillRunningText(const QString& target) {
    return QStringLiteral("The old program is still running: %1! Close it first.\n"
                          "Det gamle program kører stadig: %1! Luk det først.")
        .arg(target);
}

QString copyingText(qint64 bytes) {
    return QStringLiteral("Copying %1 bytes...").arg(bytes);
}

QString runErrorText(const QString& command) {
    return QStringLiteral("Error running program / Fejl ved kørsel af: ") + command;
}

namespace {

struct Cause {
    QString english;
    QString danish;
};

// The codes inside #ifdef do not exist on every platform. NotRegularFile is not a system error
// number but shares the int with them, and a number without a case of its own is shown as it is.
Cause causeOf(int error) {
    switch (error) {
    case ENOENT:
        return {QStringLiteral("file not found"), QStringLiteral("filen findes ikke")};
    case EACCES:
    case EPERM:
    case EBUSY:
#ifdef EROFS
    case EROFS:
#endif
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return {QStringLiteral("access denied"), QStringLiteral("adgang nægtet")};
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return {QStringLiteral("the disk is full"), QStringLiteral("disken er fuld")};
    case EISDIR:
        return {QStringLiteral("it is a directory"), QStringLiteral("det er et katalog")};
    case NotRegularFile:
        return {QStringLiteral("it is not a regular file"),
                QStringLiteral("det er ikke en almindelig fil")};
    case EIO:
        return {QStringLiteral("input/output error"), QStringLiteral("ind- eller uddatafejl")};
    default:
        return {QStringLiteral("system error %1").arg(error),
                QStringLiteral("systemfejl %1").arg(error)};
    }
}

// What failed: reading the new program, or replacing the old one.
enum class Step { Read, Replace };

// The arguments go in with a single arg call, so a path that happens to contain "%3" is not filled
// in again. The text says the old program is unchanged, so it must not be used once the rename has
// succeeded.
QString failureText(Step step, const QString& path, const Cause& cause) {
    const bool read = step == Step::Read;
    return QStringLiteral("Could not %1 %2: %3.\nKunne ikke %4 %2: %5.\n"
                          "The old program is unchanged. / Det gamle program er uændret.")
        .arg(read ? QStringLiteral("read") : QStringLiteral("replace"), path, cause.english,
             read ? QStringLiteral("læse") : QStringLiteral("erstatte"), cause.danish);
}

// For failures that have an error number: the system's own wording is added in brackets to the
// English cause only. Failures found by the code itself, such as an empty file, go straight to
// failureText.
QString systemFailure(Step step, const QString& path, int error) {
    Cause cause = causeOf(error);
    cause.english += QStringLiteral(" (") + systemErrorText(error) + QLatin1Char(')');
    return failureText(step, path, cause);
}

} // namespace

InstallResult installProgram(FileLayer& files, const QString& source, const QString& target,
                             const std::function<void(qint64 bytes)>& copying, qint64 blockSize) {
    std::unique_ptr<OpenFile> in;
    if (const int e = files.openForReading(source, in))
        return {false, systemFailure(Step::Read, source, e)};
    qint64 size = 0;
    if (const int e = in->size(size))
        return {false, systemFailure(Step::Read, source, e)};
    // An empty source would pass the later size check, 0 against 0, and replace the program with
    // nothing.
    if (size == 0)
        return {false,
                failureText(Step::Read, source,
                            {QStringLiteral("the file is empty"), QStringLiteral("filen er tom")})};

    // A link stays and the file it leads to is replaced, in its own folder.
    const QString real = realFilePath(target);
    // Done before createBeside, so that the sweep cannot take the temporary file of this run.
    files.removeLeftovers(real);
    QString temporary;
    std::unique_ptr<OpenFile> out;
    // The copy is made beside the real file, as a rename in one step needs both names on the same
    // file system. Messages name the target as the caller gave it, not the resolved path.
    if (const int e = files.createBeside(real, temporary, out))
        return {false, systemFailure(Step::Replace, target, e)};
    copying(size);

    // Runs at once and returns the error text, empty for success, so each failure after the
    // temporary file exists reaches the cleanup below.
    const QString error = [&]() -> QString {
        std::vector<char> buffer(static_cast<std::size_t>(blockSize));
        qint64 copied = 0;
        // With full reads, 5000 bytes in blocks of 2048 go as 2048, 2048 and 904, and a fourth
        // read of 0 ends the loop.
        for (;;) {
            qint64 got = 0;
            if (const int e = in->read(buffer.data(), blockSize, got))
                return systemFailure(Step::Read, source, e);
            if (got == 0)
                break;
            qint64 put = 0;
            if (const int e = out->write(buffer.data(), got, put))
                return systemFailure(Step::Replace, target, e);
            copied += put;
            // A write that takes fewer bytes than it was given means a full disk.
            if (put < got)
                return failureText(Step::Replace, target, causeOf(ENOSPC));
        }
        if (const int e = in->close())
            return systemFailure(Step::Read, source, e);
        // Synced before the rename, or a power cut could leave the target's name on data that
        // never reached the disk.
        if (const int e = out->sync())
            return systemFailure(Step::Replace, target, e);
        qint64 written = -1;
        if (const int e = out->size(written))
            return systemFailure(Step::Replace, target, e);
        // The first test catches a source that changed length during the copy, the second a file
        // that does not hold what was written. A source cut from 5000 to 4096 bytes meanwhile
        // fails with "4096 of 5000".
        if (copied != size || written != size)
            return failureText(
                Step::Replace, target,
                {QStringLiteral("the copy is incomplete (%1 of %2 bytes)").arg(written).arg(size),
                 QStringLiteral("kopien er ufuldstændig (%1 af %2 bytes)").arg(written).arg(size)});
        // Closed by hand to get the error a destructor could not return, and before the rename
        // because Windows can refuse to rename an open file.
        const int closed = out->close();
        out.reset();
        if (closed)
            return systemFailure(Step::Replace, target, closed);
        // Permissions come from the old program while it still exists, so the new one never stands
        // under its name without them.
        if (const int e = files.copyPermissions(real, temporary))
            return systemFailure(Step::Replace, target, e);
        if (const int e = files.replace(temporary, real))
            return systemFailure(Step::Replace, target, e);
        return {};
    }();
    if (error.isEmpty())
        return {true, {}};
    // Still open if the failure came before the close above, otherwise already null. It is let go
    // first so that the file can be removed.
    out.reset();
    files.remove(temporary);
    return {false, error};
}

} // namespace taksivo::update
