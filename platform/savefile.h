#pragma once

#include <QIODevice>
#include <QString>

#include <memory>

class QSaveFile;

namespace taksivo {

// Replaces a file as a whole, or not at all: the new bytes go to a file beside it, which
// commit() renames over the old one. Meant for files whose loss costs the user something.
//
// - Every write reaches the system at once (nothing is buffered) and its result is checked,
//   so a full disk or a file-size limit refuses the commit instead of renaming a short or
//   empty file over the old one. A failed write also fails every later commit().
// - Before the rename the new file is flushed to the disk and given the old file's mode, and
//   its owner and group where the process may set them; after the rename the folder is
//   flushed too, so that a power cut cannot bring the old file back or leave none.
// - A process killed at any moment leaves the old file or the new one, whole. On Linux the
//   new file is written without a name and only linked as pendingName() once it is whole,
//   right before the rename; where the system cannot do that, it is written under
//   pendingName(). Either way a kill leaves at most that one file beside the old one, and the
//   next save replaces it.
// - A link is followed: the file it points to is replaced, and the link stays.
// - An existing file that this process may not write is refused, as is a folder that it
//   may not create files in.
class SaveFile : public QIODevice {
public:
    explicit SaveFile(const QString& path);
    // The file named by the system's own bytes, which need not be text in any encoding.
    static std::unique_ptr<SaveFile> atNativePath(const QByteArray& path);
    ~SaveFile() override; // without commit(), the new file is removed and the old one stays
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    QString fileName() const { return m_path; }
    // Only QIODevice::WriteOnly; opening truncates nothing, the old file stays until commit().
    bool open(OpenMode mode) override;
    // Renames the new file over the old one; false when any step failed, and the old file
    // then stays as it was.
    bool commit();
    // Makes the coming commit() fail; the old file stays.
    void cancelWriting();
    bool isSequential() const override { return true; }

    // The one name beside `path` under which a whole new file waits for its rename.
    static QString pendingName(const QString& path);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void discard();

    QString m_path;
    QByteArray m_nativePath; // when given as bytes
    bool m_failed = false;
#if defined(Q_OS_UNIX)
    QByteArray m_target;  // the file that is replaced (a link resolved)
    QByteArray m_pending; // pendingName() of the target
    int m_fd = -1;
    bool m_named = false; // the new file already stands under m_pending
    bool m_hadOld = false;
    unsigned m_oldMode = 0;
    unsigned m_oldOwner = 0;
    unsigned m_oldGroup = 0;
    qint64 m_written = 0;
#else
    std::unique_ptr<QSaveFile> m_file;
#endif
};

} // namespace taksivo
