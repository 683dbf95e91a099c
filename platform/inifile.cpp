#include "inifile.h"

#include "error.h"
#include "savefile.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringView>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#if defined(Q_OS_UNIX)
#include "posixcalls.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDateTime>
#endif

namespace taksivo {

namespace {

// The old program read values into buffers of 1024 bytes.
constexpr qsizetype maxValueLength = 1023;

// The characters of the bytes 0x80 to 0x9F. The five bytes without a character keep the
// control character of the same number, so that every byte survives a round trip.
constexpr std::array<char16_t, 32> highCharacters = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decode(const char* data, qsizetype size) {
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        out[i] = (byte >= 0x80 && byte < 0xA0) ? QChar(highCharacters[byte - 0x80]) : QChar(byte);
    }
    return text;
}

char encodeCharacter(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < highCharacters.size(); ++i) {
        if (highCharacters[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

void appendEncoded(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* p = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the basic plane is one "?", not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        *p++ = encodeCharacter(c.unicode());
    }
    out.truncate(p - out.constData());
}

// What Windows-1252 keeps of a text: what a write leaves on disk, and so in the image.
QString representable(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && encodeCharacter(c.unicode()) == '?')
            return fromWindows1252(toWindows1252(text));
    }
    return text;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only spaces and tabs: a no-break space (0xA0) is part of a name or value.
QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool isBlankLine(QStringView line) {
    return trimBlanks(line).isEmpty();
}

QString foldName(QStringView name) {
    return trimBlanks(name).toString().toCaseFolded();
}

bool holdsLineEnd(QStringView text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

bool isValidSection(QStringView name) {
    const QStringView trimmed = trimBlanks(name);
    return !trimmed.isEmpty() && !holdsLineEnd(trimmed) && !trimmed.contains(u']');
}

bool isValidKey(QStringView name) {
    const QStringView trimmed = trimBlanks(name);
    return !trimmed.isEmpty() && !holdsLineEnd(trimmed) && !trimmed.contains(u'=') &&
           trimmed.front() != u';' && trimmed.front() != u'[';
}

// The position of the "=" when the line in a section holds a key, else -1. Comments and
// broken section headers hold no key, nor does a line whose key would be empty.
qsizetype keyEnd(QStringView line) {
    const QStringView trimmed = trimBlanks(line);
    if (trimmed.isEmpty() || trimmed.front() == u';' || trimmed.front() == u'[')
        return -1;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0 || trimBlanks(line.left(eq)).isEmpty())
        return -1;
    return eq;
}

// Appends lines as they are, each ended with CR LF whatever it ended with before.
void appendWithCrLf(QByteArray& out, const char* data, qsizetype size) {
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        out.append(data + pos, end - pos);
        out.append("\r\n", 2);
        if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
            pos = end + 2;
        else
            pos = end + 1;
    }
}

// What one stat tells about the file. The times tick coarsely (a few milliseconds on Linux),
// so two changes can share them; size and inode then catch a rewrite to another length and
// a new file renamed over this one.
struct Stamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const Stamp& o) const {
        return exists == o.exists && size == o.size && modifiedSeconds == o.modifiedSeconds &&
               modifiedNanoseconds == o.modifiedNanoseconds && changedSeconds == o.changedSeconds &&
               changedNanoseconds == o.changedNanoseconds && device == o.device && inode == o.inode;
    }
    bool operator!=(const Stamp& o) const { return !(*this == o); }
};

#if defined(Q_OS_UNIX)
Stamp stampOf(const QByteArray& nativePath, const QString&) {
    Stamp stamp;
    struct stat st {};
    if (::stat(nativePath.constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
#if defined(Q_OS_DARWIN)
    stamp.modifiedSeconds = st.st_mtimespec.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtimespec.tv_nsec;
    stamp.changedSeconds = st.st_ctimespec.tv_sec;
    stamp.changedNanoseconds = st.st_ctimespec.tv_nsec;
#else
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    stamp.changedSeconds = st.st_ctim.tv_sec;
    stamp.changedNanoseconds = st.st_ctim.tv_nsec;
#endif
    return stamp;
}
#else
Stamp stampOf(const QByteArray&, const QString& path) {
    Stamp stamp;
    const QFileInfo info(path);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    const qint64 modified = info.lastModified().toMSecsSinceEpoch();
    const qint64 changed = info.metadataChangeTime().toMSecsSinceEpoch();
    stamp.modifiedSeconds = modified / 1000;
    stamp.modifiedNanoseconds = modified % 1000 * 1000000;
    stamp.changedSeconds = changed / 1000;
    stamp.changedNanoseconds = changed % 1000 * 1000000;
    return stamp;
}
#endif

// A settings file holds a few kilobytes; anything near this is not one.
constexpr qint64 maxFileSize = 16 * 1024 * 1024;

#if defined(Q_OS_UNIX)
// Maps the pages of a large new buffer in one call rather than one fault at a time while the
// file is read into it, which costs most of the read. Only a hint: where it is not known,
// the pages are mapped as they are written.
void prefault(QByteArray& buffer) {
#if defined(MADV_POPULATE_WRITE)
    constexpr qsizetype worthIt = 256 * 1024;
    if (buffer.size() < worthIt)
        return;
    const auto page = static_cast<quintptr>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<quintptr>(buffer.data());
    const quintptr first = (begin + page - 1) / page * page;
    const quintptr last = (begin + quintptr(buffer.size())) / page * page;
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(buffer);
#endif
}
#endif

// Reads the whole file, if it is a regular file of at most maxFileSize bytes. A FIFO, a device
// or a directory is never read: it could wait forever for a writer or never end.
#if defined(Q_OS_UNIX)
bool readSettingsBytes(const QByteArray& nativePath, const QString&, QByteArray& bytes) {
    const int fd = posix::noEintr([&] {
        return ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    });
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxFileSize;
    if (ok) {
        // One byte more than allowed tells a file that grew past the bound while read.
        bytes.resize(qsizetype(st.st_size) + 1);
        prefault(bytes);
        qsizetype done = 0;
        while (ok && done < bytes.size()) {
            const auto n = posix::noEintr(
                [&] { return ::read(fd, bytes.data() + done, size_t(bytes.size() - done)); });
            if (n == 0)
                break;
            ok = n > 0 && done + n <= maxFileSize;
            done += n > 0 ? n : 0;
            if (ok && done == bytes.size())
                bytes.resize(qMin<qsizetype>(done * 2, maxFileSize + 1));
        }
        bytes.truncate(done);
    }
    ::close(fd);
    return ok;
}
#else
bool readSettingsBytes(const QByteArray&, const QString& path, QByteArray& bytes) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maxFileSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.read(maxFileSize + 1);
    return file.error() == QFileDevice::NoError && bytes.size() <= maxFileSize;
}
#endif

struct Line {
    QString text;
    qsizetype eq = -1; // the "=" when the line holds a key
};

struct Section {
    // Its lines in Image::bytes, header included, until they are first needed.
    qsizetype begin = 0;
    qsizetype end = 0;
    bool parsed = false;
    std::vector<Line> lines;        // once parsed: the header first
    QHash<QString, qsizetype> keys; // folded key name -> its first line
};

} // namespace

// The file as last read or written, with the writes of an open batch. Sections are split
// into lines only when used, so a large file costs one scan to load and a copy to save.
struct IniFile::Image {
    Stamp stamp;
    QByteArray bytes;
    std::vector<Section> sections;       // the first holds the lines before any section
    QHash<QStringView, qsizetype> index; // folded section name -> its first section
    std::vector<QString> names;          // the texts the index's names are in, left unchanged
    std::optional<bool> crLf; // every line of bytes ends in CR LF; found when first needed
    bool dirty = false;
    // The file is there but could not be read: writing would replace what it holds.
    bool unreadable = false;
};

QString fromWindows1252(const QByteArray& bytes) {
    return decode(bytes.constData(), bytes.size());
}

bool readsBackWhole(const QString& value) {
    return value.size() <= maxValueLength && !holdsLineEnd(value) && representable(value) == value;
}

QByteArray toWindows1252(const QString& text) {
    QByteArray out;
    appendEncoded(out, text);
    return out;
}

namespace {

// The high bit of each byte of `word` that equals `byte`, and no other bit. No byte carries
// into the next, so a match is never reported where there is none.
quint64 bytesEqual(quint64 word, unsigned char byte) {
    constexpr quint64 low7 = 0x7F7F7F7F7F7F7F7FULL;
    const quint64 x = word ^ (quint64(byte) * 0x0101010101010101ULL);
    return ~(((x & low7) + low7) | x | low7);
}

// Whether every line already ends in CR LF, so that unused sections can be copied as they
// are. Eight bytes at a time, so that it costs little next to reading the file: every LF
// must stand right after a CR, and every CR right before an LF.
bool allLinesEndInCrLf(const char* data, qsizetype size) {
    if (size == 0)
        return true;
    if (size < 2 || data[size - 2] != '\r' || data[size - 1] != '\n')
        return false;
    quint64 carry = 0; // a CR in the last byte of the previous word
    for (qsizetype at = 0; at < size; at += 8) {
        quint64 word = 0;
        if (size - at >= 8) {
            word = qFromLittleEndian<quint64>(data + at);
        } else {
            uchar tail[8] = {}; // zero bytes are neither CR nor LF
            std::memcpy(tail, data + at, size_t(size - at));
            word = qFromLittleEndian<quint64>(tail);
        }
        const quint64 cr = bytesEqual(word, '\r');
        const quint64 lf = bytesEqual(word, '\n');
        if (lf != ((cr << 8) | carry))
            return false;
        carry = cr >> 56;
    }
    return carry == 0;
}

// Appends a section name from a header's bytes to `names`, as foldName would fold its decoded
// text. Plain ASCII names, the usual ones, are trimmed and folded in one pass.
void appendFoldedSectionName(QString& names, const char* data, qsizetype size) {
    qsizetype begin = 0;
    qsizetype end = size;
    while (begin < end && isBlank(data[begin]))
        ++begin;
    while (end > begin && isBlank(data[end - 1]))
        --end;
    const qsizetype at = names.size();
    names.resize(at + end - begin);
    QChar* out = names.data() + at;
    for (qsizetype i = begin; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte >= 0x80) {
            names.truncate(at);
            names.append(foldName(decode(data + begin, end - begin)));
            return;
        }
        *out++ = QChar(char16_t(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
    }
}

// Finds the section headers: lines whose first non-blank character is "[" and that hold a
// "]". The lines between them are left for parseSection. The headers are found first, so that
// the list and the index are sized once for a file of thousands of sections.
void scanImage(std::vector<Section>& sections, QHash<QStringView, qsizetype>& index,
               std::vector<QString>& sectionNames, const QByteArray& bytes) {
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    struct Header {
        qsizetype start; // the line's first byte
        qsizetype open;  // its "["
        qsizetype close; // its "]"
    };
    std::vector<Header> headers;
    qsizetype pos = 0;
    while (pos < size) {
        const auto* open = static_cast<const char*>(std::memchr(data + pos, '[', size - pos));
        if (!open)
            break;
        const qsizetype at = open - data;
        pos = at + 1;
        qsizetype start = at;
        while (start > 0 && isBlank(data[start - 1]))
            --start;
        if (start > 0 && data[start - 1] != '\r' && data[start - 1] != '\n')
            continue;
        qsizetype close = at + 1;
        while (close < size && data[close] != ']' && data[close] != '\r' && data[close] != '\n')
            ++close;
        if (close == size || data[close] != ']') {
            pos = close;
            continue;
        }
        pos = close + 1;
        headers.push_back({start, at, close});
    }
    // The names go into one text that is not changed once the index views it.
    qsizetype length = 0;
    for (const Header& header : headers)
        length += header.close - header.open - 1;
    QString& names = sectionNames.emplace_back();
    names.reserve(length);
    std::vector<qsizetype> ends; // where each name ends in names
    ends.reserve(headers.size());
    for (const Header& header : headers) {
        appendFoldedSectionName(names, data + header.open + 1, header.close - header.open - 1);
        ends.push_back(names.size());
    }
    sections.assign(1, Section{});
    sections.reserve(headers.size() + 1);
    index.clear();
    index.reserve(qsizetype(headers.size()));
    qsizetype nameBegin = 0;
    for (std::size_t h = 0; h < headers.size(); ++h) {
        sections.back().end = headers[h].start;
        const QStringView name = QStringView(names).mid(nameBegin, ends[h] - nameBegin);
        nameBegin = ends[h];
        if (!name.isEmpty()) {
            // One lookup; a named section is never the first, so 0 marks a new name.
            qsizetype& first = index[name];
            if (first == 0)
                first = static_cast<qsizetype>(sections.size());
        }
        Section section;
        section.begin = headers[h].start;
        sections.push_back(std::move(section));
    }
    sections.back().end = size;
}

void parseSection(Section& section, const QByteArray& bytes) {
    if (section.parsed)
        return;
    const QString text = decode(bytes.constData() + section.begin, section.end - section.begin);
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        section.lines.push_back(Line{text.mid(pos, end - pos), -1});
        if (end < size && text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n')
            pos = end + 2;
        else
            pos = end + 1;
    }
    // The first line is the header.
    for (qsizetype i = 1; i < static_cast<qsizetype>(section.lines.size()); ++i) {
        Line& line = section.lines[i];
        line.eq = keyEnd(line.text);
        if (line.eq < 0)
            continue;
        const QString key = foldName(QStringView(line.text).left(line.eq));
        if (!section.keys.contains(key))
            section.keys.insert(key, i);
    }
    section.parsed = true;
}

QString valueOf(const Line& line) {
    QStringView value = trimBlanks(QStringView(line.text).mid(line.eq + 1));
    // One pair of surrounding quotes is not part of the value.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        value = value.mid(1, value.size() - 2);
    return value.left(maxValueLength).toString();
}

// `crLf`: every line of `bytes` already ends in CR LF, so unused sections are copied whole.
QByteArray serialize(const std::vector<Section>& sections, const QByteArray& bytes, bool crLf) {
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8 + 256);
    for (const Section& section : sections) {
        if (section.parsed) {
            for (const Line& line : section.lines) {
                appendEncoded(out, line.text);
                out.append("\r\n", 2);
            }
        } else if (crLf) {
            out.append(bytes.constData() + section.begin, section.end - section.begin);
        } else {
            appendWithCrLf(out, bytes.constData() + section.begin, section.end - section.begin);
        }
    }
    return out;
}

} // namespace

IniFile::IniFile(QString path, SaveFileFactory factory)
    : m_path(std::move(path)), m_absolutePath(QFileInfo(m_path).absoluteFilePath()),
      m_nativePath(QFile::encodeName(m_absolutePath)), m_factory(std::move(factory)),
      m_image(std::make_unique<Image>()) {
    reload();
}

IniFile::~IniFile() = default;

void IniFile::refresh() {
    if (m_batchDepth == 0 && stampOf(m_nativePath, m_absolutePath) != m_image->stamp)
        reload();
}

void IniFile::reload() {
    auto image = std::make_unique<Image>();
    // Stat before reading: a change made while reading is then seen at the next refresh.
    image->stamp = stampOf(m_nativePath, m_absolutePath);
    if (image->stamp.exists) {
        image->unreadable = !readSettingsBytes(m_nativePath, m_absolutePath, image->bytes);
        if (image->unreadable)
            image->bytes.clear();
    }
    scanImage(image->sections, image->index, image->names, image->bytes);
    m_image = std::move(image);
}

void IniFile::commitImage() {
    bool written = false;
    if (!m_image->unreadable) {
        Image& image = *m_image;
        // Checked at the first save, not at every load: most runs read far more than they write.
        if (!image.crLf)
            image.crLf = allLinesEndInCrLf(image.bytes.constData(), image.bytes.size());
        const QByteArray bytes = serialize(image.sections, image.bytes, *image.crLf);
        std::unique_ptr<SaveFile> file =
            m_factory ? m_factory(m_absolutePath) : std::make_unique<SaveFile>(m_absolutePath);
        written = file && file->open(QIODevice::WriteOnly) && file->write(bytes) == bytes.size() &&
                  file->commit();
    } // an uncommitted save file removes its new file here
    if (!written) {
        reload(); // the image holds what the file holds, not the refused writes
        // The path as the system shows it to the user.
        throw Error(
            QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(m_absolutePath)));
    }
    m_image->dirty = false;
    m_image->stamp = stampOf(m_nativePath, m_absolutePath);
}

void IniFile::beginBatch() {
    if (m_batchDepth == 0)
        refresh();
    else
        m_saved.push_back(std::make_unique<Image>(*m_image));
    ++m_batchDepth;
}

void IniFile::endBatch(bool commit) {
    --m_batchDepth;
    if (m_batchDepth > 0) {
        std::unique_ptr<Image> saved = std::move(m_saved.back());
        m_saved.pop_back();
        if (!commit)
            m_image = std::move(saved);
        return;
    }
    if (!m_image->dirty)
        return;
    if (commit)
        commitImage();
    else
        reload();
}

bool IniFile::hasSection(const QString& section) {
    refresh();
    return m_image->index.contains(foldName(section));
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) {
    refresh();
    Image& image = *m_image;
    const auto found = image.index.constFind(foldName(section));
    if (found == image.index.constEnd())
        return def;
    Section& s = image.sections[*found];
    parseSection(s, image.bytes);
    const auto line = s.keys.constFind(foldName(key));
    if (line == s.keys.constEnd())
        return def;
    return valueOf(s.lines[*line]);
}

// ---- Batch read ----
namespace {

// Where the keys "1", "2", ... of a section not yet split into lines first stand, found in its
// bytes: parseSection would make a string and a hash entry of every line of a long list. The
// lines end as parseSection ends them, the first is the header, and only a key of plain digits
// without a leading zero can equal a number's text, since those need no folding.
std::vector<Line> numberedLines(const Section& section, const QByteArray& bytes) {
    const char* data = bytes.constData();
    const qsizetype end = section.end;
    // A key beyond the number of lines cannot be reached from 1 without a gap.
    const auto lineCount =
        static_cast<std::size_t>(std::count_if(data + section.begin, data + end,
                                               [](char c) { return c == '\n' || c == '\r'; }) +
                                 1);
    std::vector<std::pair<qsizetype, qsizetype>> where; // n - 1 -> the line's bytes
    qsizetype pos = section.begin;
    bool header = true;
    while (pos < end) {
        qsizetype lineEnd = pos;
        while (lineEnd < end && data[lineEnd] != '\r' && data[lineEnd] != '\n')
            ++lineEnd;
        if (!header) {
            qsizetype at = pos;
            while (at < lineEnd && isBlank(data[at]))
                ++at;
            const qsizetype digits = at;
            std::size_t n = 0;
            while (at < lineEnd && at - digits < 10 && data[at] >= '0' && data[at] <= '9')
                n = n * 10 + std::size_t(data[at++] - '0');
            while (at < lineEnd && isBlank(data[at]))
                ++at;
            if (at > digits && data[digits] != '0' && at < lineEnd && data[at] == '=' &&
                n <= lineCount) {
                if (where.size() < n)
                    where.resize(n, {-1, -1});
                if (where[n - 1].first < 0)
                    where[n - 1] = {pos, lineEnd};
            }
        }
        header = false;
        pos = (lineEnd + 1 < end && data[lineEnd] == '\r' && data[lineEnd + 1] == '\n')
                  ? lineEnd + 2
                  : lineEnd + 1;
    }
    std::vector<Line> lines;
    for (const auto& [begin, lineEnd] : where) {
        if (begin < 0)
            break;
        Line line{decode(data + begin, lineEnd - begin), -1};
        line.eq = line.text.indexOf(u'=');
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

// One refresh for the whole list: a long list read key by key costs a stat per entry.
QStringList IniFile::readNumberedValues(const QString& section) {
    refresh();
    QStringList values;
    Image& image = *m_image;
    const auto found = image.index.constFind(foldName(section));
    if (found == image.index.constEnd())
        return values;
    Section& s = image.sections[*found];
    const auto take = [&values](const Line& line) {
        QString value = valueOf(line);
        if (value.isEmpty())
            return false;
        values.append(std::move(value));
        return true;
    };
    if (!s.parsed) {
        for (const Line& line : numberedLines(s, image.bytes))
            if (!take(line))
                break;
        return values;
    }
    for (int n = 1;; ++n) {
        // Digits need no trimming or case folding to match as readString matches them.
        const auto line = s.keys.constFind(QString::number(n));
        if (line == s.keys.constEnd() || !take(s.lines[*line]))
            break;
    }
    return values;
}
// ---- End of batch read ----

std::int32_t IniFile::readInteger(const QString& section, const QString& key, std::int32_t def) {
    return strictInteger(readString(section, key, QString())).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (!isValidSection(section) || !isValidKey(key))
        return;
    refresh();
    Image& image = *m_image;

    // Names and value as they will stand on disk, so that the image equals the file.
    const QString sectionName = representable(trimBlanks(section).toString());
    const QString keyName = representable(trimBlanks(key).toString());
    QString text = representable(value);
    if (holdsLineEnd(text))
        text.replace(u'\r', u' ').replace(u'\n', u' ');

    const QString folded = sectionName.toCaseFolded();
    const QString keyFolded = keyName.toCaseFolded();
    const auto found = image.index.constFind(folded);
    if (found == image.index.constEnd()) {
        Section s;
        s.parsed = true;
        s.lines.push_back(Line{u'[' + sectionName + u']', -1});
        s.lines.push_back(Line{keyName + u'=' + text, keyName.size()});
        s.keys.insert(keyFolded, 1);
        image.names.push_back(folded);
        image.index.insert(image.names.back(), static_cast<qsizetype>(image.sections.size()));
        image.sections.push_back(std::move(s));
    } else {
        Section& s = image.sections[*found];
        parseSection(s, image.bytes);
        const auto existing = s.keys.constFind(keyFolded);
        if (existing != s.keys.constEnd()) {
            Line& line = s.lines[*existing];
            const QString keyText = trimBlanks(QStringView(line.text).left(line.eq)).toString();
            line.text = keyText + u'=' + text;
            line.eq = keyText.size();
        } else {
            // After the last non-blank line, so that blank lines before the next section
            // stay there. Only blank lines follow, so no indexed key line moves.
            auto at = static_cast<qsizetype>(s.lines.size());
            while (at > 1 && isBlankLine(s.lines[at - 1].text))
                --at;
            s.lines.insert(s.lines.begin() + at, Line{keyName + u'=' + text, keyName.size()});
            s.keys.insert(keyFolded, at);
        }
    }
    image.dirty = true;
    if (m_batchDepth == 0)
        commitImage();
}

void IniFile::writeInteger(const QString& section, const QString& key, std::int32_t value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

IniFile::Batch::Batch(IniFile& file) : m_file(file) {
    m_file.beginBatch();
}

IniFile::Batch::~Batch() {
    if (!m_done)
        m_file.endBatch(false);
}

void IniFile::Batch::commit() {
    if (m_done)
        return;
    m_done = true;
    m_file.endBatch(true);
}

} // namespace taksivo
