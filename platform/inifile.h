#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace taksivo {

class SaveFile;

// A settings file in the private-profile text format, behaving like the system functions
// the old program used, so that files written by it are read and kept byte for byte:
// - section and key names match without regard to letter case (after trimming blanks);
//   the first match wins, later sections and keys of the same name are kept but unused;
// - a write replaces the value where it stands ("key=value", the key as written, trimmed),
//   appends a new key after the last non-blank line of its section, or appends a new
//   section at the end of the file; every other line stays as it was;
// - the whole file is written with CR LF line ends; reading accepts CR LF, LF and CR;
//   the text is Windows-1252;
// - lines starting with ";" are comments, lines without "=" hold no key, lines before the
//   first section belong to none; all of them stay;
// - values are trimmed of spaces and tabs, one pair of enclosing double quotes is removed,
//   and at most 1023 characters are read;
// - every write outside a Batch reaches the file at once and atomically through SaveFile:
//   a new file beside it, checked byte for byte, flushed and renamed over it, so that a full
//   disk, a kill or a power cut leaves the old file or the new one, whole; the new file
//   keeps the old one's mode, owner and group;
// - a refused write throws Error("Unable to write to <absolute path>") and leaves file and
//   image as they were; a file that is there but cannot be read reads as empty and is never
//   written over, since that would replace what it holds: every write to it is refused;
// - before each read or write outside a Batch, a file changed on disk since it was last
//   read is read again. The change is seen through one stat: existence, size, mtime, ctime
//   and inode. A rewrite in place that keeps size and inode within one tick of the file
//   system clock is not seen.
//
// A section or key name that could not be read back (empty, or holding a line end, a key
// holding "=" or starting with ";" or "[", a section holding "]") is never found; writing
// to it does nothing. Line ends inside a written value become spaces.
class IniFile {
public:
    // Makes the save file used for one commit; tests inject files that fail.
    using SaveFileFactory = std::function<std::unique_ptr<SaveFile>(const QString& path)>;

    explicit IniFile(QString path, SaveFileFactory factory = {});
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& path() const { return m_path; }

    // Whether the file holds a section of this name.
    bool hasSection(const QString& section);
    QString readString(const QString& section, const QString& key, const QString& def);
    // Decimal, or hexadecimal after "$" or "0x"; an empty or invalid value gives def.
    std::int32_t readInteger(const QString& section, const QString& key, std::int32_t def);
    // As readInteger; any value but 0 means yes.
    bool readBool(const QString& section, const QString& key, bool def);

    // A batch read: the values of the keys "1", "2", ... of a section, up to the first key
    // that is missing or empty, as that many readString calls would give them, with one
    // check of the file for them all.
    QStringList readNumberedValues(const QString& section);

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, std::int32_t value);
    void writeBool(const QString& section, const QString& key, bool value);

    // While a Batch lives, writes change only the image in memory; commit() writes the
    // whole file once, atomically. A batch destroyed without commit() drops its writes.
    // A failed commit throws and rolls the image back to the file on disk.
    // Batches nest: only the outermost commit writes, and an inner batch destroyed without
    // commit() drops only the writes made since it began. The file is not read again while
    // a batch lives, so its commit replaces changes other programs made meanwhile.
    class Batch {
    public:
        explicit Batch(IniFile& file);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void commit();

    private:
        IniFile& m_file;
        bool m_done = false;
    };

private:
    struct Image;
    void refresh();
    void reload();
    void commitImage();
    void beginBatch();
    void endBatch(bool commit);

    QString m_path;
    QString m_absolutePath;
    QByteArray m_nativePath;
    SaveFileFactory m_factory;
    std::unique_ptr<Image> m_image;
    // Images as they were when each nested batch began; the outermost batch rolls back
    // to the file on disk instead.
    std::vector<std::unique_ptr<Image>> m_saved;
    int m_batchDepth = 0;
};

// Whether a value written now is read back as it was, the blanks around it and one pair of
// enclosing quotes aside: every character has a Windows-1252 byte, none ends a line, and it
// is not longer than a read takes.
bool readsBackWhole(const QString& value);

// Windows-1252 codec of the settings and help files. Every byte has a character (0x81,
// 0x8D, 0x8F, 0x90 and 0x9D the control characters of the same number), so bytes survive a
// round trip; a character without a byte is written as "?".
QString fromWindows1252(const QByteArray& bytes);
QByteArray toWindows1252(const QString& text);

} // namespace taksivo
