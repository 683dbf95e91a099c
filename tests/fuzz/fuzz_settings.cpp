// Feeds arbitrary bytes to the settings file as its text, then does what the meter does with
// it: reads its values, writes a few keys in one save and reads the file again. Everything the
// save did not touch must read back as before, every line it did not replace must still be
// there, and the keys written must read back as written.
#include "platform/inifile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <unistd.h>

using namespace taksivo;

namespace {

struct Edit {
    QString section;
    QString key;
    QString value;
};

// The lines as the file reads them: a line ends at CR LF, LF or CR.
QStringList linesOf(const QByteArray& bytes) {
    QStringList lines;
    const QString text = fromWindows1252(bytes);
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines.append(text.mid(pos, end - pos));
        pos = end + (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
    }
    return lines;
}

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

// What a read gives for a value written as `value`.
QString asRead(QString value) {
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    value = trimBlanks(value);
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        value = value.mid(1, value.size() - 2);
    return value.left(1023);
}

QString fold(const QString& name) {
    return trimBlanks(name).toCaseFolded();
}

// Whether a write can name this section and key, so that it can be read back.
bool writable(const QString& section, const QString& key) {
    const QString s = trimBlanks(section);
    const QString k = trimBlanks(key);
    const auto lineEnd = [](const QString& t) { return t.contains(u'\r') || t.contains(u'\n'); };
    return !s.isEmpty() && !lineEnd(s) && !s.contains(u']') && !k.isEmpty() && !lineEnd(k) &&
           !k.contains(u'=') && !k.startsWith(u';') && !k.startsWith(u'[');
}

// Every section and key name the file could hold, found leniently: reading them compares the
// file before and after, so a line taken for a key that is none costs nothing.
std::vector<std::pair<QString, QString>> candidates(const QStringList& lines) {
    std::vector<std::pair<QString, QString>> found;
    QString section;
    for (const QString& line : lines) {
        const QString trimmed = trimBlanks(line);
        if (trimmed.startsWith(u'[') && trimmed.contains(u']')) {
            section = trimmed.mid(1, trimmed.indexOf(u']') - 1);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            found.emplace_back(section, line.left(eq));
    }
    return found;
}

// The length of the longest common subsequence of two lists of lines.
qsizetype common(const QStringList& a, const QStringList& b) {
    std::vector<qsizetype> row(std::size_t(b.size()) + 1, 0);
    for (const QString& x : a) {
        qsizetype diagonal = 0;
        for (qsizetype j = 0; j < b.size(); ++j) {
            const qsizetype up = row[std::size_t(j) + 1];
            row[std::size_t(j) + 1] = x == b[j] ? diagonal + 1 : std::max(up, row[std::size_t(j)]);
            diagonal = up;
        }
    }
    return row.back();
}

QString workFile() {
    const QString folder =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return folder + QStringLiteral("/taksivo-fuzz-%1.Ini").arg(::getpid());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = workFile();
    const QByteArray original(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(original) != original.size())
            std::abort();
    }
    const QStringList before = linesOf(original);

    // The file's first section name, cut to a provider name, stands for the provider, so that
    // the save lands among the lines the input made.
    QString provider = QStringLiteral("Tele");
    for (const auto& [section, key] : candidates(before))
        if (!section.isEmpty()) {
            provider = trimBlanks(section).left(20);
            break;
        }
    std::vector<Edit> edits = {
        {QStringLiteral("Window"), QStringLiteral("left"), QStringLiteral("196")},
        {QStringLiteral("Boss"), QStringLiteral("boss"), provider},
        {provider, QStringLiteral("total"), QStringLiteral("12.50")},
        {provider, QStringLiteral("program"), QStringLiteral("\"\"/opt/my mail/mail\"\"")},
        {QStringLiteral("Sprog"), QStringLiteral("sprog"), QStringLiteral("1")},
    };
    // And the first keys the input holds, so that most runs replace lines where they stand.
    const auto names = candidates(before);
    for (std::size_t i = 0; i < names.size() && i < 3; ++i)
        edits.push_back({names[i].first, names[i].second, QStringLiteral(" edited %1 ").arg(i)});
    const auto edited = [&](const QString& section, const QString& key) {
        for (const Edit& e : edits)
            if (fold(e.section) == fold(section) && fold(e.key) == fold(key))
                return true;
        return false;
    };

    const QString absent = QStringLiteral("\x01absent");
    IniFile ini(path);
    std::vector<QString> values;
    for (const auto& [section, key] : names)
        values.push_back(ini.readString(section, key, absent));
    // Only a key that is there already has a line to replace, one per name.
    QStringList replaced;
    for (const Edit& e : edits) {
        const QString name = fold(e.section) + u'\n' + fold(e.key);
        if (writable(e.section, e.key) && !replaced.contains(name) &&
            ini.readString(e.section, e.key, absent) != absent)
            replaced.append(name);
    }
    {
        IniFile::Batch batch(ini);
        for (const Edit& e : edits)
            ini.writeString(e.section, e.key, e.value);
        batch.commit();
    }

    QFile saved(path);
    if (!saved.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray bytes = saved.readAll();
    const QStringList after = linesOf(bytes);
    // Each key that was there has its one line replaced; everything else stays, in its order.
    if (common(before, after) < before.size() - replaced.size())
        std::abort();
    // Every line ends in CR LF.
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
        std::abort();

    IniFile again(path);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& [section, key] = names[i];
        if (!edited(section, key) && again.readString(section, key, absent) != values[i])
            std::abort();
    }
    // The last write of each key is what it holds; a name the file cannot hold is never
    // written.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const Edit& e = edits[i];
        bool later = false;
        for (std::size_t j = i + 1; j < edits.size(); ++j)
            later = later || (fold(edits[j].section) == fold(e.section) &&
                              fold(edits[j].key) == fold(e.key));
        const QString read = again.readString(e.section, e.key, absent);
        if (!later && read != asRead(e.value) && !(read == absent && !writable(e.section, e.key)))
            std::abort();
    }
    return 0;
}
