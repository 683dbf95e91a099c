#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>

namespace taksivo::test {

// The start-program keys as a profile that never had programs named saves them: Windows'
// own programs there, nothing elsewhere.
#ifdef Q_OS_WIN
inline const QByteArray DefaultProgramKeys =
    "program=C:\\WINDOWS\\EXPLORER.EXE /root,c:\\windows\\Internet "
    "Mail.{89292102-4755-11cf-9DC2-00AA006C2B84}\r\n"
    "program1=C:\\Program Files\\Microsoft Internet\\IEXPLORE.EXE\r\n"
    "program2=C:\\WINDOWS\\EXPLORER.EXE /root,c:\\windows\\Internet "
    "News.{89292103-4755-11cf-9DC2-00AA006C2B84}\r\n"
    "navn1=MS-Mail\r\nnavn2=MS-Explore\r\nnavn3=MS-News\r\n";
inline const QByteArray DefaultProgramChoice = "prcheck3=1\r\n";
#else
inline const QByteArray DefaultProgramKeys =
    "program=\r\nprogram1=\r\nprogram2=\r\nnavn1=\r\nnavn2=\r\nnavn3=\r\n";
inline const QByteArray DefaultProgramChoice = "prcheck3=0\r\n";
#endif

// The values of a settings file as lower-case "section/key" -> value, read from its bytes
// here rather than through the program's own reader; the first of each name counts.
inline QMap<QString, QString> fileValues(const QByteArray& bytes) {
    QMap<QString, QString> values;
    QString section;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromLatin1(raw).remove(QLatin1Char('\r'));
        if (line.startsWith(QLatin1Char('['))) {
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = (section + QLatin1Char('/') + line.left(eq)).toLower();
        if (!values.contains(name))
            values.insert(name, line.mid(eq + 1));
    }
    return values;
}

// Fails the test unless each "Section/key=value" of `expected` stands in the file (Latin-1
// letters as the file's bytes hold them); "<missing>" expects no such key.
inline void compareFile(const QByteArray& bytes, const QStringList& expected) {
    const QMap<QString, QString> values = fileValues(bytes);
    QStringList wrong;
    for (const QString& entry : expected) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString actual = values.value(entry.left(eq).toLower(), QStringLiteral("<missing>"));
        if (actual != entry.mid(eq + 1))
            wrong.append(entry + QStringLiteral(" but ") + actual);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

} // namespace taksivo::test
