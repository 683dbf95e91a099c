#pragma once

#include <QString>

#include <memory>

// Files as the old platform offered them: open, block read and block write with a count of
// the bytes actually moved, size, sync, close; and the few directory operations that an
// atomic replace needs. Every operation returns 0 on success, else the system's error number
// (errno), so that a caller can name the cause.
namespace taksivo {

class OpenFile {
public:
    // Closes the file if close() was not called; an error is then lost.
    virtual ~OpenFile() = default;
    virtual int size(qint64& bytes) = 0;
    // `done` is 0 at the end of the file.
    virtual int read(char* data, qint64 maxSize, qint64& done) = 0;
    // `done` may be less than `size` (a full disk), without an error.
    virtual int write(const char* data, qint64 size, qint64& done) = 0;
    // Waits until the written bytes are on the disk.
    virtual int sync() = 0;
    virtual int close() = 0;
};

class FileLayer {
public:
    virtual ~FileLayer() = default;
    // True for an existing file that is not a directory.
    virtual bool exists(const QString& path) = 0;
    // Only a regular file opens: a directory gives EISDIR, anything else (a FIFO, a device)
    // NotRegularFile, without waiting for a writer.
    virtual int openForReading(const QString& path, std::unique_ptr<OpenFile>& file) = 0;
    // Creates a new, empty file with a fresh name in the directory of `beside`, for writing;
    // `path` receives its name. While it is open, the file is marked as in use.
    virtual int createBeside(const QString& beside, QString& path,
                             std::unique_ptr<OpenFile>& file) = 0;
    // Removes the files that createBeside() made for `beside` in an earlier run which never
    // finished (a kill, a power cut): those of this user that no running program has open.
    virtual void removeLeftovers(const QString& beside) = 0;
    // Gives `to` the access permissions of `from`, and its owner and group as far as this
    // process may set them. A set-user or set-group bit is kept only where the owner or group
    // is kept too.
    virtual int copyPermissions(const QString& from, const QString& to) = 0;
    // Renames `from` over `to` in one step: `to` is either the old file or the new one.
    virtual int replace(const QString& from, const QString& to) = 0;
    virtual int remove(const QString& path) = 0;
};

// The operating system's files.
class SystemFileLayer final : public FileLayer {
public:
    bool exists(const QString& path) override;
    int openForReading(const QString& path, std::unique_ptr<OpenFile>& file) override;
    int createBeside(const QString& beside, QString& path,
                     std::unique_ptr<OpenFile>& file) override;
    void removeLeftovers(const QString& beside) override;
    int copyPermissions(const QString& from, const QString& to) override;
    int replace(const QString& from, const QString& to) override;
    int remove(const QString& path) override;
};

// The error number for a file that is there but neither a regular file nor a directory.
inline constexpr int NotRegularFile = -2;

// The file that `path` stands for: its links followed (a dangling one too) and its folder's
// links and ".." resolved, so that two ways of naming one file give one text. A link to
// anything but a regular file is not followed.
QString realFilePath(const QString& path);

// True when both names lead to one file, through links too.
bool sameFile(const QString& a, const QString& b);

// The system's own text for an error number.
QString systemErrorText(int error);

} // namespace taksivo
