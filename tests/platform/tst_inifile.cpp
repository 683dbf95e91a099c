/*
 * Puts IniFile through reading, writing, refused saves, batches and changes made on disk by
 * others, mostly by comparing the whole file byte for byte. Each test starts in a fresh temporary
 * folder made by init: put lays down the starting bytes, an IniFile reads or writes, and contents
 * fetches what is then on disk. Tests that count saves or make them fail pass SaveFiles::factory
 * to the constructor; the others use the default way of saving. Qt Test runs a test once per row
 * of its _data method, with init and cleanup around each run.
 */
#include "../support/errors.h"
#include "../support/failingsavefile.h"
#include "../support/smallfs.h"
#include "platform/error.h"
#include "platform/inifile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

#include <unistd.h>

using taksivo::Error;
using taksivo::IniFile;
using taksivo::test::FailingSaveFile;
using Fault = FailingSaveFile::Fault;
using taksivo::test::errorOf;
using taksivo::test::RootHeldToModes;

namespace {

// Hands out save files for IniFile, failing ones while `fault` is set, and remembers how it
// was asked.
struct SaveFiles {
    // Empty means that the factory hands out a working save file. Tests reset it halfway to see
    // that the same IniFile recovers after a refusal.
    std::optional<Fault> fault;
    // Has a meaning just while a fault is set: the number of bytes a Fault::FailWriteAfter file
    // takes before its writes fail.
    qint64 bytesAccepted = 0;
    int calls = 0;
    QString lastPath;

    // The function holds a pointer to this object and reads the fault at each call, so a test can
    // change the fault between two writes. The object must therefore stay in place and outlive the
    // IniFile; the tests declare it first, which destroys it last.
    IniFile::SaveFileFactory factory() {
        return [this](const QString& path) -> std::unique_ptr<taksivo::SaveFile> {
            ++calls;
            lastPath = path;
            if (fault)
                return std::make_unique<FailingSaveFile>(path, *fault, bytesAccepted);
            return std::make_unique<taksivo::SaveFile>(path);
        };
    }
};

// Expects bytes with LF ends only, since the LF of a CR LF pair would be replaced too and leave CR
// CR LF. It works on its own copy, so a constant such as handEdited is untouched.
QByteArray crLf(QByteArray bytes) {
    return bytes.replace("\n", "\r\n");
}

// The message names the absolute path even when IniFile was given a relative one, so the expected
// text is built from the absolute path as well.
QString unableToWrite(const QString& path) {
    return QStringLiteral("Unable to write to %1").arg(QFileInfo(path).absoluteFilePath());
}

// A hand-edited file: comments, blank lines, odd letter case, LF line ends, keys and
// sections the program does not know, a line without "=", and a later duplicate section.
const QByteArray handEdited = "; settings edited by hand\n"
                              "\n"
                              "[NET]\n"
                              "  Minute = 0.47\n"
                              "START=\"0.25\"\n"
                              "; peak hours\n"
                              "PeakStart=08\n"
                              "\n"
                              "[Other]\n"
                              "foo=bar\n"
                              "no equals here\n"
                              "\n"
                              "[net]\n"
                              "minute=9.99\n";

} // namespace

// Qt Test runs what stands under private slots. The helpers stand under plain private so that they
// are not taken for tests.
class TestIniFile : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init can give each run a new folder and cleanup can delete the old
    // one by resetting it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The current folder belongs to the whole process, so a test that changes it would affect the
    // ones after it unless cleanup put it back.
    QString m_restoreCurrent;

    QString file(const QString& name = QStringLiteral("settings.ini")) const {
        return m_dir->filePath(name);
    }

    // Both files are opened without text translation here and in contents, so the CR and LF bytes
    // in the tables are the ones on disk. A failing check returns from this helper alone, but it
    // still marks the running test as failed. The file closes on return, before an IniFile looks
    // at it.
    static void put(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // An unreadable or missing file gives a marker text instead of empty bytes; otherwise a
    // comparison with an empty file would pass by mistake.
    static QByteArray contents(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "<unreadable>";
        return f.readAll();
    }

    // Hidden and system entries are listed too, so that a temporary file left behind by a save
    // shows up whatever its name.
    QStringList entries() const {
        return QDir(m_dir->path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_restoreCurrent = QDir::currentPath();
    }

    // Runs after failed and skipped tests too. The process leaves the temporary folder first, then
    // the write permissions come back, and only then is the folder deleted; a read-only folder
    // would keep its entries. Where the file does not exist, setting its mode just fails and the
    // result is ignored.
    void cleanup() {
        QDir::setCurrent(m_restoreCurrent);
        // Undo read-only modes so that the folder can be removed.
        QFile::setPermissions(m_dir->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
        m_dir.reset();
    }

    // --- Windows-1252 -------------------------------------------------------------------

    void windows1252_data() {
        // Each row is checked in both directions, so it may hold only pairs where the byte and the
        // character stand for each other. One-way cases are in unrepresentableCharacters_data.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("minute=0.47") << QStringLiteral("minute=0.47");
        QTest::newRow("L\u00f8rdag") << QByteArray("L\xF8rdag") << QStringLiteral("L\u00f8rdag");
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // letter b is one: without the split \xF8b would be a single number too large for a char.
        QTest::newRow("Bel\u00f8b") << QByteArray("Bel\xF8"
                                                  "b")
                                    << QStringLiteral("Bel\u00f8b");
        QTest::newRow("\u00d8\u00c6\u00c5")
            << QByteArray("\xD8\xC6\xC5") << QStringLiteral("\u00d8\u00c6\u00c5");
        QTest::newRow("euro") << QByteArray("\x80") << QStringLiteral("\u20ac");
        QTest::newRow("0x8A") << QByteArray("\x8A") << QStringLiteral("\u0160");
        QTest::newRow("0x96") << QByteArray("\x96") << QStringLiteral("\u2013");
        QTest::newRow("0x9F") << QByteArray("\x9F") << QStringLiteral("\u0178");
        // Windows-1252 assigns no character to 0x81, 0x8D, 0x8F, 0x90 and 0x9D. They map to the
        // control character of the same number, which keeps them intact when a file is read and
        // saved again.
        QTest::newRow("0x81") << QByteArray("\x81") << QStringLiteral("\u0081");
        QTest::newRow("0x8D") << QByteArray("\x8D") << QStringLiteral("\u008d");
        QTest::newRow("0x8F") << QByteArray("\x8F") << QStringLiteral("\u008f");
        QTest::newRow("0x90") << QByteArray("\x90") << QStringLiteral("\u0090");
        QTest::newRow("0x9D") << QByteArray("\x9D") << QStringLiteral("\u009d");
        QTest::newRow("no-break space") << QByteArray("\xA0") << QStringLiteral("\u00a0");
        QTest::newRow("0xFF") << QByteArray("\xFF") << QStringLiteral("\u00ff");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void windows1252() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(taksivo::fromWindows1252(bytes), text);
        QCOMPARE(taksivo::toWindows1252(text), bytes);
    }

    // Two bytes mapped to one character could not both come back, so an equal result proves that
    // the table is one to one. The size check adds that each byte becomes exactly one UTF-16 unit.
    // IniFile relies on this to save text it does not understand without changing it.
    void everyByteSurvivesARoundTrip() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = taksivo::fromWindows1252(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(taksivo::toWindows1252(text), all);
    }

    void unrepresentableCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("c circumflex") << QStringLiteral("\u0109") << QByteArray("?");
        // 0x80 is the euro sign, so U+0080 has no byte of its own; nor has U+0082.
        QTest::newRow("U+0080") << QStringLiteral("\u0080") << QByteArray("?");
        QTest::newRow("U+0082") << QStringLiteral("\u0082") << QByteArray("?");
        QTest::newRow("mixed") << QStringLiteral("a\u20acb\u03a9c")
                               << QByteArray("a\x80"
                                             "b?c");
        // U+1F600 takes two UTF-16 units, a surrogate pair, yet must become one question mark and
        // not two. Half a pair on its own, as in the next row, also becomes one.
        QTest::newRow("outside the basic plane")
            << QString::fromUcs4(U"x\U0001F600y") << QByteArray("x?y");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'z' << QByteArray("?z");
    }

    void unrepresentableCharacters() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(taksivo::toWindows1252(text), bytes);
    }

    // --- Reading ------------------------------------------------------------------------

    void readString_data() {
        // The test passes "<def>" as the default, so that text in the last column means that the
        // key was not found. An empty text there means that it was found with an empty value,
        // which is a different result.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QByteArray net = "[Net]\r\n";
        QTest::newRow("plain") << net + "minute=0.47\r\n"
                               << "Net"
                               << "minute"
                               << "0.47";
        QTest::newRow("blanks trimmed") << net + " \tminute \t= \t0.47 \t\r\n"
                                        << "Net"
                                        << "minute"
                                        << "0.47";
        QTest::newRow("blanks inside kept") << net + "navn1= Hans  Jensen \r\n"
                                            << "Net"
                                            << "navn1"
                                            << "Hans  Jensen";
        // Only spaces and tabs are trimmed. Byte 0xA0 is the no-break space, which
        // QString::trimmed would take off as well, so the two kinds of trimming are not
        // interchangeable here.
        QTest::newRow("no-break space kept") << net + "k=\xA0x\xA0\r\n"
                                             << "Net"
                                             << "k"
                                             << "\u00a0x\u00a0";
        QTest::newRow("quotes removed") << net + "minute=\"0.47\"\r\n"
                                        << "Net"
                                        << "minute"
                                        << "0.47";
        // Trimming comes before the quotes are removed: the outer blanks go, then the pair of
        // quotes, and the blanks inside it survive. This is how a value can begin or end with a
        // blank.
        QTest::newRow("quotes keep blanks") << net + "k= \" a b \" \r\n"
                                            << "Net"
                                            << "k"
                                            << " a b ";
        // One quote is taken from each end and no more, so two before and two after the x leave
        // one on each side.
        QTest::newRow("one pair only") << net + "k=\"\"x\"\"\r\n"
                                       << "Net"
                                       << "k"
                                       << "\"x\"";
        QTest::newRow("unmatched quote") << net + "q=\"abc\r\n"
                                         << "Net"
                                         << "q"
                                         << "\"abc";
        QTest::newRow("trailing quote") << net + "q=abc\"\r\n"
                                        << "Net"
                                        << "q"
                                        << "abc\"";
        // A single quote is both the first and the last character, but it is not a pair. The value
        // needs at least two characters before quotes are removed.
        QTest::newRow("lone quote") << net + "q=\"\r\n"
                                    << "Net"
                                    << "q"
                                    << "\"";
        QTest::newRow("empty quotes") << net + "q=\"\"\r\n"
                                      << "Net"
                                      << "q"
                                      << "";
        QTest::newRow("single quotes kept") << net + "q='a'\r\n"
                                            << "Net"
                                            << "q"
                                            << "'a'";
        QTest::newRow("empty value") << net + "k=\r\n"
                                     << "Net"
                                     << "k"
                                     << "";
        QTest::newRow("blank value") << net + "k=  \t\r\n"
                                     << "Net"
                                     << "k"
                                     << "";
        // The first equals sign ends the key, and later ones belong to the value.
        QTest::newRow("value holds =") << net + "k=a=b\r\n"
                                       << "Net"
                                       << "k"
                                       << "a=b";
        QTest::newRow("key case") << net + "MiNuTe=1\r\n"
                                  << "Net"
                                  << "minute"
                                  << "1";
        QTest::newRow("section case") << QByteArray("[NET]\r\nminute=1\r\n") << "nEt"
                                      << "MINUTE"
                                      << "1";
        QTest::newRow("section name blanks") << QByteArray("  [ Net ]\r\nminute=1\r\n") << "Net"
                                             << "minute"
                                             << "1";
        // Whatever follows the closing bracket on a header line is ignored when the section is
        // looked up.
        QTest::newRow("header comment") << QByteArray("[Net] ; the net\r\nminute=1\r\n") << "Net"
                                        << "minute"
                                        << "1";
        // Letter case folds beyond ASCII: byte 0xD8 is the capital letter and the name asked for
        // holds U+00F8, its small form. The literal is split since B is a hex digit.
        QTest::newRow("1252 section folds") << QByteArray("[BEL\xD8"
                                                          "B]\r\nsum=7\r\n")
                                            << "bel\u00f8b"
                                            << "sum"
                                            << "7";
        QTest::newRow("1252 key folds") << net + "L\xD8RDAG=x\r\n"
                                        << "Net"
                                        << "l\u00f8rdag"
                                        << "x";
        QTest::newRow("1252 value") << net + "dag=L\xF8rdag\r\n"
                                    << "Net"
                                    << "dag"
                                    << "L\u00f8rdag";
        QTest::newRow("first key wins") << net + "k=1\r\nK=2\r\n"
                                        << "Net"
                                        << "k"
                                        << "1";
        QTest::newRow("first section wins")
            << QByteArray("[Net]\r\nk=1\r\n[NET]\r\nk=2\r\n") << "Net"
            << "k"
            << "1";
        // Duplicate sections are not merged. The lookup stops at the first [Net], finds no k there
        // and gives the default, although the second one holds it.
        QTest::newRow("later section ignored")
            << QByteArray("[Net]\r\na=1\r\n[net]\r\nk=2\r\n") << "Net"
            << "k"
            << "<def>";
        QTest::newRow("before first section") << QByteArray("k=1\r\n[Net]\r\n") << "Net"
                                              << "k"
                                              << "<def>";
        QTest::newRow("comment holds no key") << net + ";k=1\r\n"
                                              << "Net"
                                              << ";k"
                                              << "<def>";
        QTest::newRow("indented comment") << net + "  ;k=1\r\n"
                                          << "Net"
                                          << ";k"
                                          << "<def>";
        QTest::newRow("line without =") << net + "minute 0.47\r\n"
                                        << "Net"
                                        << "minute 0.47"
                                        << "<def>";
        // Without a closing bracket the line is not a header, and because it begins with a bracket
        // it is not a key either, in spite of its equals sign.
        QTest::newRow("broken header holds no key") << net + "[k=1\r\n"
                                                    << "Net"
                                                    << "[k"
                                                    << "<def>";
        // A broken header does not end the section it stands in, so k still belongs to Net.
        QTest::newRow("broken header is no section")
            << QByteArray("[Net]\r\n[Other\r\nk=1\r\n") << "Net"
            << "k"
            << "1";
        QTest::newRow("value holds a header") << net + "k=[Other]\r\nj=1\r\n"
                                              << "Net"
                                              << "j"
                                              << "1";
        QTest::newRow("header inside a line is no section") << net + "k=[Other]\r\nj=1\r\n"
                                                            << "Other"
                                                            << "j"
                                                            << "<def>";
        // A line that starts with the equals sign has no key, and asking for the empty key does
        // not find it.
        QTest::newRow("empty key name") << net + "=1\r\n"
                                        << "Net"
                                        << ""
                                        << "<def>";
        QTest::newRow("missing key") << net + "minute=1\r\n"
                                     << "Net"
                                     << "hour"
                                     << "<def>";
        QTest::newRow("missing section") << net + "minute=1\r\n"
                                         << "Program"
                                         << "minute"
                                         << "<def>";
        QTest::newRow("prefix is no match") << net + "minutes=1\r\n"
                                            << "Net"
                                            << "minute"
                                            << "<def>";
        // Only A to Z fold among plain characters: "@[\\]^_" lie next to them and "`{|}~" next
        // to a to z.
        QTest::newRow("signs next to letters do not fold")
            << QByteArray("[@\\^_]\r\nk=1\r\n") << "`|~\x7f"
            << "k"
            << "<def>";
        // Letters fold here while the signs compare as they are. The row above pairs each sign
        // with the one 0x20 higher, such as @ (0x40) with ` (0x60) and _ (0x5F) with 0x7F; folding
        // by that bit without checking for a letter would make them equal.
        QTest::newRow("signs match themselves") << QByteArray("[Z@\\^_A]\r\nk=1\r\n") << "z@\\^_a"
                                                << "k"
                                                << "1";
        QTest::newRow("1252 section with blanks") << QByteArray("[\t \xC6"
                                                                "bler og P\xC6"
                                                                "RER \t]\r\nk=1\r\n")
                                                  << "\u00e6BLER og p\u00e6rer"
                                                  << "k"
                                                  << "1";
        // These pairs cannot be folded by a fixed distance. Byte 0x9F is U+0178, whose small
        // letter is U+00FF, and byte 0xB5 is the micro sign U+00B5, which matches the Greek letter
        // U+03BC. Windows-1252 has no byte for U+03BC, so turning the name asked for into bytes
        // first would make it a question mark and lose the match.
        QTest::newRow("1252 section with high characters")
            << QByteArray("[\x8A\x8C\x9F\xB5]\r\nk=1\r\n") << "\u0161\u0153\u00ff\u03bc"
            << "k"
            << "1";
        QTest::newRow("first of two spellings wins")
            << QByteArray("[NET]\r\nk=1\r\n[net]\r\nk=2\r\n[\xC6]\r\nk=3\r\n[\xE6]\r\nk=4\r\n")
            << "Net"
            << "k"
            << "1";
        // The same bytes as in the row before, asked for the other name. Each group of spellings
        // must keep its own first section, here the third one, with k=3.
        QTest::newRow("first of two 1252 spellings wins")
            << QByteArray("[NET]\r\nk=1\r\n[net]\r\nk=2\r\n[\xC6]\r\nk=3\r\n[\xE6]\r\nk=4\r\n")
            << "\u00e6"
            << "k"
            << "3";
        QTest::newRow("section of another name") << QByteArray("[Net2]\r\nk=1\r\n") << "Net"
                                                 << "k"
                                                 << "<def>";
        QTest::newRow("empty file") << QByteArray() << "Net"
                                    << "k"
                                    << "<def>";
    }

    void readString() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        put(file(), bytes);
        IniFile ini(file());
        QCOMPARE(ini.readString(section, key, QStringLiteral("<def>")), expected);
        QCOMPARE(contents(file()), bytes); // reading never writes
    }

    void lineEnds_data() {
        // The rows hold the same keys and differ in their line ends. CR, LF and CR LF each end one
        // line, also when they are mixed within a file, and the last line needs no end at all.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << QByteArray("[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\nz=3\r\n");
        QTest::newRow("LF") << QByteArray("[a]\nx=1\n\n[b]\ny=2\nz=3\n");
        QTest::newRow("CR") << QByteArray("[a]\rx=1\r\r[b]\ry=2\rz=3\r");
        QTest::newRow("mixed") << QByteArray("[a]\rx=1\n\r\n[b]\r\ny=2\rz=3\n");
        QTest::newRow("no final line end") << QByteArray("[a]\nx=1\n\n[b]\ny=2\nz=3");
    }

    void lineEnds() {
        QFETCH(QByteArray, bytes);
        put(file(), bytes);
        IniFile ini(file());
        QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("1"));
        QCOMPARE(ini.readString("b", "y", "-"), QStringLiteral("2"));
        QCOMPARE(ini.readString("b", "z", "-"), QStringLiteral("3"));
        // No line end leaks into a value or key.
        QCOMPARE(ini.readString("a", "y", "-"), QStringLiteral("-"));
    }

    void valueCut_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // The longest value returned is 1023 characters. The rows stand just below, at and above
        // that length, and the different letter b shows whether anything past the limit got
        // through.
        const QString a1023(1023, u'a');
        QTest::newRow("1022") << QString(1022, u'a') << QString(1022, u'a');
        QTest::newRow("1023") << a1023 << a1023;
        QTest::newRow("1024") << a1023 + u'b' << a1023;
        QTest::newRow("3000") << a1023 + QString(1977, u'b') << a1023;
        // The quotes go first, then the value is cut.
        QTest::newRow("quoted 1023") << u'"' + a1023 + u'"' << a1023;
        // Inside the quotes are 1023 + 7 = 1030 characters. Cutting before removing the quotes
        // would leave the opening quote and 1022 letters, since the closing quote would be gone.
        QTest::newRow("quoted 1030") << u'"' + a1023 + QString(7, u'b') + u'"' << a1023;
        QTest::newRow("trailing blanks beyond") << a1023 + QString(10, u' ') << a1023;
    }

    void valueCut() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        put(file(), "[s]\r\nk=" + stored.toLatin1() + "\r\nnext=1\r\n");
        IniFile ini(file());
        QCOMPARE(ini.readString("s", "k", "-"), expected);
        // The cut applies to the value returned, not to the file's line: the rest of a long line
        // must not be taken for the start of the next one.
        QCOMPARE(ini.readString("s", "next", "-"), QStringLiteral("1"));
    }

    void missingFile() {
        const QString path = file();
        IniFile ini(path);
        // A missing file reads as an empty one: every read gives its default and raises no error.
        // The first write then creates the file, with the section header in front of the key.
        QCOMPARE(ini.readString("Net", "minute", "dflt"), QStringLiteral("dflt"));
        QCOMPARE(ini.readInteger("Net", "minute", 42), 42);
        QCOMPARE(ini.readBool("Net", "minute", true), true);
        QVERIFY(!QFileInfo::exists(path)); // reading creates nothing
        ini.writeString("Net", "minute", "0.47");
        QCOMPARE(contents(path), QByteArray("[Net]\r\nminute=0.47\r\n"));
        QCOMPARE(ini.readString("Net", "minute", "dflt"), QStringLiteral("0.47"));
    }

    void readInteger_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        // The test's default is -99, which no valid row uses, so an expected -99 means that the
        // text was refused as a number.
        QTest::newRow("decimal") << QByteArray("k=1234") << 1234;
        QTest::newRow("zero") << QByteArray("k=0") << 0;
        QTest::newRow("negative") << QByteArray("k=-17") << -17;
        QTest::newRow("plus") << QByteArray("k=+5") << 5;
        QTest::newRow("blanks") << QByteArray("k=  42 \t") << 42;
        QTest::newRow("quoted") << QByteArray("k=\"15\"") << 15;
        // Both hexadecimal prefixes are accepted, in either letter case: 1F is 1 * 16 + 15 = 31.
        QTest::newRow("dollar hex") << QByteArray("k=$1F") << 31;
        QTest::newRow("0x hex") << QByteArray("k=0x1f") << 31;
        QTest::newRow("largest") << QByteArray("k=2147483647") << 2147483647;
        // The literal 2147483648 does not fit an int, so its negative would have a wider type than
        // the column. The limit has the right type.
        QTest::newRow("smallest") << QByteArray("k=-2147483648") << std::numeric_limits<int>::min();
        // One above the largest int gives the default; it is neither wrapped to a negative number
        // nor held at the limit.
        QTest::newRow("too large") << QByteArray("k=2147483648") << -99;
        QTest::newRow("empty") << QByteArray("k=") << -99;
        QTest::newRow("text") << QByteArray("k=abc") << -99;
        // The whole value must be a number. A leading part such as the 12 here is not used.
        QTest::newRow("trailing text") << QByteArray("k=12abc") << -99;
        QTest::newRow("decimal point") << QByteArray("k=1.5") << -99;
        QTest::newRow("bare dollar") << QByteArray("k=$") << -99;
        QTest::newRow("missing key") << QByteArray("other=1") << -99;
    }

    void readInteger() {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        put(file(), "[s]\r\n" + value + "\r\n");
        IniFile ini(file());
        QCOMPARE(ini.readInteger("s", "k", -99), expected);
    }

    void readBool_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        // The value is judged as an integer: zero in any accepted spelling is false and any other
        // number is true. What is not a number gives the default, so the word yes is false when
        // the default is false.
        QTest::newRow("1") << QByteArray("k=1") << false << true;
        QTest::newRow("0") << QByteArray("k=0") << true << false;
        QTest::newRow("2") << QByteArray("k=2") << false << true;
        QTest::newRow("-1") << QByteArray("k=-1") << false << true;
        QTest::newRow("0x0") << QByteArray("k=0x0") << true << false;
        QTest::newRow("empty, default yes") << QByteArray("k=") << true << true;
        QTest::newRow("empty, default no") << QByteArray("k=") << false << false;
        QTest::newRow("word, default yes") << QByteArray("k=yes") << true << true;
        QTest::newRow("word, default no") << QByteArray("k=yes") << false << false;
        QTest::newRow("missing, default yes") << QByteArray("j=0") << true << true;
        QTest::newRow("missing, default no") << QByteArray("j=1") << false << false;
    }

    void readBool() {
        QFETCH(QByteArray, value);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        put(file(), "[s]\r\n" + value + "\r\n");
        IniFile ini(file());
        QCOMPARE(ini.readBool("s", "k", def), expected);
    }

    void writeIntegerAndBool() {
        IniFile ini(file());
        ini.writeInteger("s", "a", -5);
        ini.writeInteger("s", "b", std::numeric_limits<std::int32_t>::min());
        ini.writeInteger("s", "c", 2147483647);
        ini.writeBool("s", "yes", true);
        ini.writeBool("s", "no", false);
        QCOMPARE(contents(file()), QByteArray("[s]\r\na=-5\r\nb=-2147483648\r\nc=2147483647\r\n"
                                              "yes=1\r\nno=0\r\n"));
        // A second IniFile reads from disk, which shows that the written text is enough by itself
        // and that the results do not come from the first object's memory.
        IniFile again(file());
        QCOMPARE(again.readInteger("s", "b", 0), std::numeric_limits<std::int32_t>::min());
        QCOMPARE(again.readBool("s", "yes", false), true);
        QCOMPARE(again.readBool("s", "no", true), false);
    }

    // --- Writing ------------------------------------------------------------------------

    void handEditedFileKeepsEverything() {
        put(file(), handEdited);
        IniFile ini(file());
        QCOMPARE(ini.readString("Net", "minute", "-"), QStringLiteral("0.47"));
        QCOMPARE(ini.readString("net", "start", "-"), QStringLiteral("0.25"));

        // These writes cover the three cases at once: a value replaced (minute, foo), a key added
        // to a section that exists (total), and a section that has to be created (Program).
        const auto writeAll = [&ini] {
            ini.writeString("Net", "MINUTE", "0.52");
            ini.writeString("net", "total", "1");
            ini.writeString("OTHER", "foo", "baz");
            ini.writeString("Program", "navn1", "L\u00f8rdag");
        };
        writeAll();
        // Whole lines show what a save may touch. The replaced line keeps the spelling Minute but
        // loses its blanks, total goes after PeakStart and before the blank line, and the second
        // [net] keeps 9.99. START keeps its quotes because it was only read. Line ends become CR
        // LF throughout.
        const QByteArray expected = "; settings edited by hand\r\n"
                                    "\r\n"
                                    "[NET]\r\n"
                                    "Minute=0.52\r\n"
                                    "START=\"0.25\"\r\n"
                                    "; peak hours\r\n"
                                    "PeakStart=08\r\n"
                                    "total=1\r\n"
                                    "\r\n"
                                    "[Other]\r\n"
                                    "foo=baz\r\n"
                                    "no equals here\r\n"
                                    "\r\n"
                                    "[net]\r\n"
                                    "minute=9.99\r\n"
                                    "[Program]\r\n"
                                    "navn1=L\xF8rdag\r\n";
        QCOMPARE(contents(file()), expected);

        // Writing the same values again must change nothing: no second total, no second [Program].
        writeAll();
        QCOMPARE(contents(file()), expected);

        // This object is made before the third round of writes, which goes through the other one.
        // Its reads afterwards must give the values on disk.
        IniFile fresh(file());
        writeAll();
        QCOMPARE(contents(file()), expected);
        QCOMPARE(fresh.readString("net", "minute", "-"), QStringLiteral("0.52"));
        QCOMPARE(fresh.readString("program", "NAVN1", "-"), QStringLiteral("L\u00f8rdag"));
    }

    void replaceKeepsKeySpelling_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << QByteArray("minute=0.47") << QByteArray("minute=0.5");
        QTest::newRow("letter case") << QByteArray("MiNute=0.47") << QByteArray("MiNute=0.5");
        QTest::newRow("blanks around =")
            << QByteArray("  Minute \t=  0.47  ") << QByteArray("Minute=0.5");
        // A blank within a key is part of its name. Only the blanks around the key and the value
        // are dropped, so this line becomes "min ute=0.5".
        QTest::newRow("key holds blank") << QByteArray("min ute = 1") << QByteArray("min ute=0.5");
        QTest::newRow("quoted") << QByteArray("minute=\"0.47\"") << QByteArray("minute=0.5");
        QTest::newRow("empty") << QByteArray("minute=") << QByteArray("minute=0.5");
        QTest::newRow("value holds =") << QByteArray("minute=a=b") << QByteArray("minute=0.5");
    }

    void replaceKeepsKeySpelling() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, written);
        // The key is taken from the row's own line: the part before the first equals sign,
        // trimmed. For "  Minute \t=  0.47  " that is Minute, and it is then written as MINUTE, so
        // the line is found only by folding letter case and the file must keep its own spelling.
        const QString key = taksivo::fromWindows1252(line).section(u'=', 0, 0).trimmed();
        put(file(), "[Net]\r\nbefore=1\r\n" + line + "\r\nafter=2\r\n");
        IniFile ini(file());
        ini.writeString("NET", key.toUpper(), "0.5");
        QCOMPARE(contents(file()), "[Net]\r\nbefore=1\r\n" + written + "\r\nafter=2\r\n");
    }

    void newKeyGoesToTheEndOfItsSection_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // A new key goes after the last line of its section that is not blank, so that blank lines
        // go on separating it from the next section. Lines of blanks and tabs count as blank;
        // comments and lines without an equals sign do not.
        QTest::newRow("blank line before next section")
            << QByteArray("[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n")
            << QByteArray("[a]\r\nx=1\r\nk=v\r\n\r\n[b]\r\ny=2\r\n");
        QTest::newRow("blank lines with spaces")
            << QByteArray("[a]\r\nx=1\r\n \r\n\t\r\n[b]\r\n")
            << QByteArray("[a]\r\nx=1\r\nk=v\r\n \r\n\t\r\n[b]\r\n");
        QTest::newRow("next section right after")
            << QByteArray("[a]\r\nx=1\r\n[b]\r\ny=2\r\n")
            << QByteArray("[a]\r\nx=1\r\nk=v\r\n[b]\r\ny=2\r\n");
        QTest::newRow("after a trailing comment")
            << QByteArray("[a]\r\nx=1\r\n; end of a\r\n\r\n[b]\r\n")
            << QByteArray("[a]\r\nx=1\r\n; end of a\r\nk=v\r\n\r\n[b]\r\n");
        QTest::newRow("after a line without =")
            << QByteArray("[a]\r\nx=1\r\nnothing\r\n[b]\r\n")
            << QByteArray("[a]\r\nx=1\r\nnothing\r\nk=v\r\n[b]\r\n");
        QTest::newRow("header only")
            << QByteArray("[a]\r\n\r\n[b]\r\n") << QByteArray("[a]\r\nk=v\r\n\r\n[b]\r\n");
        QTest::newRow("last section") << QByteArray("[b]\r\ny=2\r\n[a]\r\nx=1\r\n\r\n")
                                      << QByteArray("[b]\r\ny=2\r\n[a]\r\nx=1\r\nk=v\r\n\r\n");
        // The last line has no end of its own, so one must be added before the new key, or both
        // would run together as "x=1k=v".
        QTest::newRow("no final line end")
            << QByteArray("[a]\r\nx=1") << QByteArray("[a]\r\nx=1\r\nk=v\r\n");
        // The later [A] already has a k, but writing uses the same section as reading, the first.
        // Changing the later one would leave a value that readString never returns.
        QTest::newRow("first of duplicate sections")
            << QByteArray("[a]\r\nx=1\r\n[A]\r\nk=old\r\n")
            << QByteArray("[a]\r\nx=1\r\nk=v\r\n[A]\r\nk=old\r\n");
        QTest::newRow("key of the same name in a comment")
            << QByteArray("[a]\r\n;k=1\r\n") << QByteArray("[a]\r\n;k=1\r\nk=v\r\n");
    }

    void newKeyGoesToTheEndOfItsSection() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        put(file(), before);
        IniFile ini(file());
        ini.writeString("A", "k", "v");
        QCOMPARE(contents(file()), after);
        QCOMPARE(ini.readString("a", "K", "-"), QStringLiteral("v"));
        // The index follows the inserted line: later writes land on the right lines.
        ini.writeString("a", "k", "w");
        // The key x stands before the inserted line and k is that line. Both are then read through
        // new objects, so a write that landed on a wrong line would be seen on disk.
        ini.writeString("a", "x", "9");
        QCOMPARE(IniFile(file()).readString("a", "k", "-"), QStringLiteral("w"));
        QCOMPARE(IniFile(file()).readString("a", "x", "-"), QStringLiteral("9"));
    }

    void newSectionGoesToTheEnd_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("empty file") << QByteArray() << QByteArray("[New]\r\nk=v\r\n");
        QTest::newRow("after a section")
            << QByteArray("[a]\r\nx=1\r\n") << QByteArray("[a]\r\nx=1\r\n[New]\r\nk=v\r\n");
        QTest::newRow("no final line end")
            << QByteArray("[a]\r\nx=1") << QByteArray("[a]\r\nx=1\r\n[New]\r\nk=v\r\n");
        QTest::newRow("blank line kept, none added")
            << QByteArray("[a]\r\nx=1\r\n\r\n") << QByteArray("[a]\r\nx=1\r\n\r\n[New]\r\nk=v\r\n");
        // Lines before the first header belong to no section. A key there is neither found nor
        // moved; it is copied with its line end made CR LF, and the new section follows.
        QTest::newRow("only lines before any section")
            << QByteArray("; comment\nk=1\n") << QByteArray("; comment\r\nk=1\r\n[New]\r\nk=v\r\n");
        QTest::newRow("similar name")
            << QByteArray("[New2]\r\nk=1\r\n") << QByteArray("[New2]\r\nk=1\r\n[New]\r\nk=v\r\n");
    }

    void newSectionGoesToTheEnd() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        put(file(), before);
        IniFile ini(file());
        ini.writeString("New", "k", "v");
        QCOMPARE(contents(file()), after);
        // The section created by the first write must be found again in another letter case. It is
        // the last one, so its new key ends the file; a failed lookup would add a second header.
        ini.writeString("NEW", "j", "2");
        QCOMPARE(contents(file()), after + "j=2\r\n");
    }

    void crOnlyFileBecomesCrLf() {
        // The two CRs in a row end two lines, the second of them blank, and both ends must survive
        // as CR LF.
        put(file(), "; old\r[a]\rx=1\r\r[b]\ry=2\r");
        IniFile ini(file());
        QCOMPARE(ini.readString("b", "y", "-"), QStringLiteral("2"));
        ini.writeString("b", "y", "3");
        QCOMPARE(contents(file()), QByteArray("; old\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=3\r\n"));
    }

    void lineEndsAreMadeCrLf_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // The write goes to [b]; [a] and the lines before it are copied as they were read.
        QTest::newRow("LF") << QByteArray("c\n[a]\nx=1\n\n[b]\ny=2\n")
                            << QByteArray("c\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=0\r\n");
        QTest::newRow("CR LF then CR") << QByteArray("c\r\n\r[a]\r\rx=1\r\n[b]\ny=2")
                                       << QByteArray("c\r\n\r\n[a]\r\n\r\nx=1\r\n[b]\r\ny=0\r\n");
        // Only CR followed by LF makes one line end. In the order LF, CR they are two, with a
        // blank line between them.
        QTest::newRow("LF CR is two") << QByteArray("[a]\n\rx=1\n[b]\ny=2\n")
                                      << QByteArray("[a]\r\n\r\nx=1\r\n[b]\r\ny=0\r\n");
        // The first CR stands alone and the second one pairs with the LF, so there are two line
        // ends, not one and not three.
        QTest::newRow("CR CR LF is two") << QByteArray("[a]\r\r\nx=1\r\n[b]\r\ny=2\r\n")
                                         << QByteArray("[a]\r\n\r\nx=1\r\n[b]\r\ny=0\r\n");
        QTest::newRow("unused section without final line end")
            << QByteArray("[b]\ny=2\n[a]\nx=1") << QByteArray("[b]\r\ny=0\r\n[a]\r\nx=1\r\n");
        // Whether every line already ends in CR LF is told eight bytes at a time; one stray
        // line end anywhere, across those eight-byte steps and in the short rest at the end,
        // must still be made CR LF.
        const std::pair<const char*, const char*> strays[] = {
            {"\n", "\r\n"}, {"\r", "\r\n"}, {"\n\r", "\r\n\r\n"}, {"\r\r\n", "\r\n\r\n"}};
        for (const auto& [stray, made] : strays) {
            // The stray end moves forward one byte at a time through 18 positions, more than two
            // steps of eight. The tail shrinks as the head grows, so the file keeps its size for a
            // given stray while the position alone changes.
            for (int length = 0; length <= 17; ++length) {
                const QByteArray head = "[b]\r\ny=2\r\n[a]\r\n;" + QByteArray(length, 'x');
                const QByteArray tail = "x=1\r\n;" + QByteArray(17 - length, 'x') + "\r\n";
                // The line ends are percent-encoded in the row's name, where a raw CR or LF would
                // break up the output: LF shows as %0A.
                QTest::addRow("%s after %d", QByteArray(stray).toPercentEncoding().constData(),
                              length)
                    << head + stray + tail
                    << QByteArray("[b]\r\ny=0\r\n[a]\r\n;" + QByteArray(length, 'x')) + made + tail;
                // In the last few bytes, which do not fill eight.
                const QByteArray end = "[a]\r\nx=1\r\n;" + QByteArray(length, 'x');
                QTest::addRow("%s near the end after %d",
                              QByteArray(stray).toPercentEncoding().constData(), length)
                    << "[b]\r\ny=2\r\n" + end + stray + "\r\n"
                    << "[b]\r\ny=0\r\n" + end + made + "\r\n";
            }
        }
        QTest::newRow("LF first") << QByteArray("\n[b]\r\ny=2\r\n[a]\r\nx=1\r\n")
                                  << QByteArray("\r\n[b]\r\ny=0\r\n[a]\r\nx=1\r\n");
        QTest::newRow("CR last") << QByteArray("[b]\r\ny=2\r\n[a]\r\nx=1\r\n\r")
                                 << QByteArray("[b]\r\ny=0\r\n[a]\r\nx=1\r\n\r\n");
        QTest::newRow("LF last") << QByteArray("[b]\r\ny=2\r\n[a]\r\nx=1\r\nabcdef\n")
                                 << QByteArray("[b]\r\ny=0\r\n[a]\r\nx=1\r\nabcdef\r\n");
        QTest::newRow("all CR LF") << QByteArray("[b]\r\ny=2\r\n[a]\r\n\r\nx=1\r\n")
                                   << QByteArray("[b]\r\ny=0\r\n[a]\r\n\r\nx=1\r\n");
    }

    void lineEndsAreMadeCrLf() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        put(file(), before);
        IniFile ini(file());
        ini.writeString("b", "y", "0");
        QCOMPARE(contents(file()), after);
        ini.writeString("b", "y", "0"); // the second save reuses what the first found
        QCOMPARE(contents(file()), after);
        // Section [a] was never used before this, so it was copied as a block when saving. Reading
        // it now shows that it can still be split into lines afterwards.
        QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("1"));
    }

    void windows1252OnDisk() {
        // Section names, keys and values all pass through the same conversion, and the second
        // object must find them again in another letter case. The literals are split where the
        // letter b would be taken into the hex escape.
        IniFile ini(file());
        ini.writeString("Bel\u00f8b", "L\u00f8rdag", "Bel\u00f8b \u20ac");
        QCOMPARE(contents(file()), QByteArray("[Bel\xF8"
                                              "b]\r\nL\xF8rdag=Bel\xF8"
                                              "b \x80\r\n"));
        IniFile again(file());
        QCOMPARE(again.readString("BEL\u00d8B", "l\u00d8rdag", "-"),
                 QStringLiteral("Bel\u00f8b \u20ac"));
    }

    void unrepresentableWrittenAsQuestionMarks() {
        IniFile ini(file());
        ini.writeString("s", "k", "a\u0109b");
        QCOMPARE(contents(file()), QByteArray("[s]\r\nk=a?b\r\n"));
        // The image holds what the file holds.
        QCOMPARE(ini.readString("s", "k", "-"), QStringLiteral("a?b"));
        // Names are converted too, so this section and key exist as "s?" and "k?" from now on and
        // are found under those names, just as they would be after reading the file again.
        ini.writeString("s\u0109", "k\u0109", "1");
        QCOMPARE(contents(file()), QByteArray("[s]\r\nk=a?b\r\n[s?]\r\nk?=1\r\n"));
        QCOMPARE(ini.readString("s?", "k?", "-"), QStringLiteral("1"));
    }

    void writtenValueStandsAsGiven_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("readBack");
        // No quotes are added on writing. The blanks reach the file, but reading trims them, so a
        // caller that needs them must put quotes around the value as in the next row.
        QTest::newRow("blanks") << " x " << QByteArray("k= x ") << "x";
        QTest::newRow("quoted") << "\" x \"" << QByteArray("k=\" x \"") << " x ";
        QTest::newRow("empty") << "" << QByteArray("k=") << "";
        QTest::newRow("holds =") << "a=b" << QByteArray("k=a=b") << "a=b";
        QTest::newRow("semicolon") << ";x" << QByteArray("k=;x") << ";x";
        // Each CR and each LF becomes one space, so CR LF gives two. A value can therefore never
        // begin a new line and be read back as another key or header.
        QTest::newRow("line ends become spaces")
            << "a\r\nb\rc\nd" << QByteArray("k=a  b c d") << "a  b c d";
    }

    void writtenValueStandsAsGiven() {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        QFETCH(QString, readBack);
        IniFile ini(file());
        ini.writeString("s", "k", value);
        ini.writeString("s", "next", "1");
        // The line written after the value shows that the value ended where it should. The reads
        // that follow are done both from memory and from disk, which must agree.
        QCOMPARE(contents(file()), "[s]\r\n" + line + "\r\nnext=1\r\n");
        QCOMPARE(ini.readString("s", "k", "-"), readBack);
        QCOMPARE(IniFile(file()).readString("s", "k", "-"), readBack);
    }

    void namesThatCannotBeReadBack_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        // A name is refused if its line would be read as something else. Key "a=b" would come back
        // as key a with the value "b=v", section "a]b" would end at its first bracket, and " [k"
        // begins with a bracket once trimmed. Blank names are empty after trimming.
        QTest::newRow("empty section") << ""
                                       << "k";
        QTest::newRow("blank section") << " \t"
                                       << "k";
        QTest::newRow("section holds ]") << "a]b"
                                         << "k";
        QTest::newRow("section holds line end") << "a\nb"
                                                << "k";
        QTest::newRow("empty key") << "s"
                                   << "";
        QTest::newRow("key holds =") << "s"
                                     << "a=b";
        QTest::newRow("key starts with ;") << "s"
                                           << ";k";
        QTest::newRow("key starts with [") << "s"
                                           << " [k";
        QTest::newRow("key holds line end") << "s"
                                            << "a\rb";
    }

    void namesThatCannotBeReadBack() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        put(file(), "[s]\r\nk=1\r\n");
        SaveFiles saves;
        IniFile ini(file(), saves.factory());
        // The write is dropped without an error: an exception here would fail the test. No save is
        // asked for either, so the file keeps its bytes, and the following read shows that memory
        // was not changed.
        ini.writeString(section, key, "v");
        QCOMPARE(saves.calls, 0);
        QCOMPARE(contents(file()), QByteArray("[s]\r\nk=1\r\n"));
        QCOMPARE(ini.readString(section, key, "-"), QStringLiteral("-"));
    }

    void manySections_data() {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
    }

    // Sections are looked up through an index and only the used ones are split into lines;
    // the others must come out unchanged.
    void manySections() {
        QFETCH(QByteArray, lineEnd);
        // Builds the same file for both line ends, optionally with one value changed to -1, so
        // that it serves as input and as expected output. Passing -1 as the section changes
        // nothing because s starts at 0. The values tell section and key apart: section 150, key
        // 19 holds 150 * 100 + 19 = 15019.
        const auto build = [](const QByteArray& end, int changed) {
            QByteArray bytes = "; providers" + end;
            for (int s = 0; s < 300; ++s) {
                bytes += "[Provider" + QByteArray::number(s) + "]" + end;
                for (int k = 0; k < 20; ++k) {
                    const int value = (s == changed && k == 7) ? -1 : s * 100 + k;
                    bytes += "key" + QByteArray::number(k) + "=" + QByteArray::number(value) + end;
                }
                bytes += end;
            }
            return bytes;
        };
        put(file(), build(lineEnd, -1));
        IniFile ini(file());
        QCOMPARE(ini.readInteger("provider0", "KEY0", 0), 0);
        QCOMPARE(ini.readInteger("PROVIDER150", "key19", 0), 15019);
        QCOMPARE(ini.readInteger("Provider299", "key7", 0), 29907);
        QCOMPARE(ini.readInteger("Provider300", "key7", 5), 5);
        ini.writeInteger("Provider150", "key7", -1);
        // One changed value among 6000 must be the only difference besides the line ends, which
        // become CR LF even for the LF file. The reads after it check the changed section and both
        // its neighbours, where a shifted index would show first.
        QCOMPARE(contents(file()), build("\r\n", 150));
        QCOMPARE(ini.readInteger("Provider149", "key7", 0), 14907);
        QCOMPARE(ini.readInteger("Provider150", "key7", 0), -1);
        QCOMPARE(ini.readInteger("Provider151", "key7", 0), 15107);
    }

    // --- Atomic writes and faults -------------------------------------------------------

    void everyWriteReachesTheFile() {
        put(file(), "[a]\r\nx=1\r\n");
        SaveFiles saves;
        IniFile ini(file(), saves.factory());
        ini.writeString("a", "x", "2");
        // Outside a batch each changing write saves the whole file once before it returns, so
        // there is nothing to flush later.
        QCOMPARE(saves.calls, 1);
        QCOMPARE(saves.lastPath, QFileInfo(file()).absoluteFilePath());
        QCOMPARE(contents(file()), QByteArray("[a]\r\nx=2\r\n"));
        ini.writeString("a", "y", "3");
        QCOMPARE(saves.calls, 2);
        QCOMPARE(contents(file()), QByteArray("[a]\r\nx=2\r\ny=3\r\n"));
        // Nothing is left beside the file.
        QCOMPARE(entries(), QStringList{"settings.ini"});
    }

    void failingSaveFile() {
        // The injected faults do what the tests below rely on.
        const QString path = file("probe");
        put(path, "old");
        {
            FailingSaveFile f(path, Fault::RefuseOpen);
            QVERIFY(!f.open(QIODevice::WriteOnly));
        }
        {
            // With room for 3 bytes a write of 6 reports 3, and the next one fails with -1. Code
            // that checks only for -1 would miss the first sign of trouble, so the short count
            // matters too.
            FailingSaveFile f(path, Fault::FailWriteAfter, 3);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write("abcdef", 6), qint64(3));
            QCOMPARE(f.write("def", 3), qint64(-1));
            QCOMPARE(f.bytesWritten(), qint64(3));
            // The save file does not know: only the caller can stop the commit.
        }
        QCOMPARE(contents(path), QByteArray("old"));
        {
            // Here all writes succeed and the failure comes at the very end. In both cases the old
            // content must remain, because the target is replaced by a successful commit and not
            // before.
            FailingSaveFile f(path, Fault::FailCommit);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write("abcdef", 6), qint64(6));
            QVERIFY(!f.commit());
        }
        QCOMPARE(contents(path), QByteArray("old"));
    }

    // bytesAccepted -1: all but the last byte of the new file.
    void refusedWrite_data() {
        // The faults hit each stage of a save: opening, writing and committing. They travel as
        // int, and the test casts them back.
        QTest::addColumn<int>("fault");
        QTest::addColumn<qint64>("bytesAccepted");
        QTest::newRow("open refused") << int(Fault::RefuseOpen) << qint64(0);
        QTest::newRow("nothing written") << int(Fault::FailWriteAfter) << qint64(0);
        QTest::newRow("part written") << int(Fault::FailWriteAfter) << qint64(10);
        QTest::newRow("all but the last byte") << int(Fault::FailWriteAfter) << qint64(-1);
        QTest::newRow("commit refused") << int(Fault::FailCommit) << qint64(0);
    }

    void refusedWrite() {
        QFETCH(int, fault);
        QFETCH(qint64, bytesAccepted);
        put(file(), handEdited);
        SaveFiles saves;
        saves.fault = Fault(fault);
        IniFile ini(file(), saves.factory());
        const auto refuse = [&](const QByteArray& wouldBe) {
            // For the -1 rows the limit depends on the size of the file about to be written, which
            // differs for each write. One byte less than that size makes the very last byte fail.
            saves.bytesAccepted = bytesAccepted < 0 ? wouldBe.size() - 1 : bytesAccepted;
        };

        // The text built here is used for its length alone. It must equal what IniFile would save,
        // with the blanks around Minute gone and CR LF ends, or the last-byte row would fail at
        // another place than intended.
        refuse(crLf(handEdited).replace("  Minute = 0.47", "Minute=0.471"));
        QCOMPARE(errorOf([&] { ini.writeString("net", "minute", "0.471"); }),
                 unableToWrite(file()));
        QCOMPARE(contents(file()), handEdited);
        // A refused write must also be undone in memory. Otherwise the reader would see a value
        // the disk does not have, and the next successful save would bring it along. Replacing a
        // value, adding a key and adding a section are each tried, since each changes the image
        // differently.
        QCOMPARE(ini.readString("net", "minute", "-"), QStringLiteral("0.47"));

        refuse(crLf(handEdited).replace("PeakStart=08\r\n", "PeakStart=08\r\nnewkey=1\r\n"));
        QCOMPARE(errorOf([&] { ini.writeString("net", "newkey", "1"); }), unableToWrite(file()));
        QCOMPARE(contents(file()), handEdited);
        QCOMPARE(ini.readString("net", "newkey", "-"), QStringLiteral("-"));

        refuse(crLf(handEdited) + "[NewSection]\r\nk=1\r\n");
        QCOMPARE(errorOf([&] { ini.writeString("NewSection", "k", "1"); }), unableToWrite(file()));
        QCOMPARE(contents(file()), handEdited);
        QCOMPARE(ini.readString("newsection", "k", "-"), QStringLiteral("-"));
        // Each of the three writes asked for its own save file: a refusal neither blocks later
        // attempts nor is repeated by itself.
        QCOMPARE(saves.calls, 3);
        QCOMPARE(entries(), QStringList{"settings.ini"});

        // A working save file: only this write lands, none of the refused ones.
        saves.fault.reset();
        ini.writeString("Other", "foo", "baz");
        QCOMPARE(contents(file()), crLf(handEdited).replace("foo=bar", "foo=baz"));
        QCOMPARE(ini.readString("net", "minute", "-"), QStringLiteral("0.47"));
        QCOMPARE(entries(), QStringList{"settings.ini"});
    }

    void refusedWriteOfAMissingFile() {
        SaveFiles saves;
        saves.fault = Fault::FailWriteAfter;
        saves.bytesAccepted = 4;
        IniFile ini(file(), saves.factory());
        QCOMPARE(errorOf([&] { ini.writeString("s", "k", "v"); }), unableToWrite(file()));
        // Four bytes were accepted before the failure, yet no partial file may appear, neither
        // under the final name nor beside it.
        QVERIFY(!QFileInfo::exists(file()));
        QCOMPARE(ini.readString("s", "k", "-"), QStringLiteral("-"));
        QCOMPARE(entries(), QStringList());
        saves.fault.reset();
        // The new write creates section [s] again. If the refused write had stayed in memory, k=v
        // would stand in the file as well.
        ini.writeString("s", "j", "w");
        QCOMPARE(contents(file()), QByteArray("[s]\r\nj=w\r\n"));
    }

    void messageNamesTheAbsolutePath() {
        // The relative path is resolved against the temporary folder, so the current folder must
        // be changed before the IniFile is made. path() still returns the text as given, while
        // saving and messages use the absolute path.
        QVERIFY(QDir::setCurrent(m_dir->path()));
        SaveFiles saves;
        saves.fault = Fault::RefuseOpen;
        IniFile ini(QStringLiteral("relative.ini"), saves.factory());
        QCOMPARE(ini.path(), QStringLiteral("relative.ini"));
        const QString absolute = QDir(m_dir->path()).absoluteFilePath("relative.ini");
        QCOMPARE(errorOf([&] { ini.writeString("s", "k", "v"); }),
                 QStringLiteral("Unable to write to ") + absolute);
        QCOMPARE(saves.lastPath, absolute);
        // The path stays the one resolved at construction.
        QVERIFY(QDir::setCurrent(m_restoreCurrent));
        saves.fault.reset();
        // The current folder is another one by now. Resolving the path again at this point would
        // create the file there and leave the expected place empty.
        ini.writeString("s", "k", "v");
        QCOMPARE(contents(absolute), QByteArray("[s]\r\nk=v\r\n"));
    }

    void missingFolder() {
        const QString path = m_dir->filePath("no/such/folder/settings.ini");
        IniFile ini(path);
        QCOMPARE(ini.readString("s", "k", "-"), QStringLiteral("-"));
        // Writing does not create folders: a missing one is reported like any other refused save.
        // The object stays usable and succeeds once the folder exists.
        QCOMPARE(errorOf([&] { ini.writeString("s", "k", "v"); }), unableToWrite(path));
        QCOMPARE(ini.readString("s", "k", "-"), QStringLiteral("-"));
        QVERIFY(!QFileInfo::exists(m_dir->filePath("no")));
        // Once the folder is there, writing works.
        QVERIFY(QDir(m_dir->path()).mkpath("no/such/folder"));
        ini.writeString("s", "k", "v");
        QCOMPARE(contents(path), QByteArray("[s]\r\nk=v\r\n"));
    }

    void pathIsAFolder() {
        const QString path = m_dir->filePath("folder.ini");
        // The folder is given an entry so that the test can tell whether it survived the refused
        // save unharmed.
        QVERIFY(QDir(m_dir->path()).mkpath("folder.ini/inside"));
        IniFile ini(path);
        QCOMPARE(ini.readString("s", "k", "-"), QStringLiteral("-"));
        QCOMPARE(errorOf([&] { ini.writeString("s", "k", "v"); }), unableToWrite(path));
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QFileInfo::exists(path + "/inside"));
        QCOMPARE(ini.readString("s", "k", "-"), QStringLiteral("-"));
        QCOMPARE(entries(), QStringList{"folder.ini"});
        // When the folder gives way to a file, the file is read and written.
        QVERIFY(QDir(path).removeRecursively());
        put(path, "[s]\nk=old\n");
        // The same object now finds a file where a folder was, so an earlier failure to read must
        // not be remembered as the final state.
        QCOMPARE(ini.readString("s", "k", "-"), QStringLiteral("old"));
        ini.writeString("s", "k", "new");
        QCOMPARE(contents(path), QByteArray("[s]\r\nk=new\r\n"));
    }

    // Root passes every mode check, so these hold root to file modes: the system refuses
    // here, as it does for an ordinary user.
    void readOnlyFile() {
        put(file(), handEdited);
        QVERIFY(
            QFile::setPermissions(file(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const RootHeldToModes modes;
        if (!modes.held())
            QSKIP("Root cannot be held to file modes here.");
        IniFile ini(file());
        // The folder is still writable, so renaming a new file over this one would succeed on Unix
        // whatever the mode of the old file. The refusal shows that the file's own read-only mode
        // is respected before it is replaced.
        QCOMPARE(errorOf([&] { ini.writeString("net", "minute", "0.5"); }), unableToWrite(file()));
        QCOMPARE(contents(file()), handEdited);
        QCOMPARE(ini.readString("net", "minute", "-"), QStringLiteral("0.47"));
        QCOMPARE(entries(), QStringList{"settings.ini"});
        QVERIFY(QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner));
        ini.writeString("other", "foo", "baz");
        QCOMPARE(ini.readString("net", "minute", "-"), QStringLiteral("0.47"));
        QCOMPARE(ini.readString("other", "foo", "-"), QStringLiteral("baz"));
    }

    void readOnlyFolder() {
        put(file(), handEdited);
        // The reverse of the test above: the file may be written but the folder takes no new
        // entries, so no temporary file can be made beside it. The write must be refused and not
        // fall back to overwriting the file in place, where a failure halfway would lose the old
        // content.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        const RootHeldToModes modes;
        if (!modes.held())
            QSKIP("Root cannot be held to file modes here.");
        IniFile ini(file());
        QCOMPARE(errorOf([&] { ini.writeString("net", "minute", "0.5"); }), unableToWrite(file()));
        QCOMPARE(errorOf([&] { ini.writeString("New", "k", "1"); }), unableToWrite(file()));
        QCOMPARE(contents(file()), handEdited);
        QCOMPARE(ini.readString("net", "minute", "-"), QStringLiteral("0.47"));
        QCOMPARE(ini.readString("new", "k", "-"), QStringLiteral("-"));
        // The folder becomes writable again before the last write, which then goes through with
        // the same object.
        QVERIFY(QFile::setPermissions(m_dir->path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(entries(), QStringList{"settings.ini"});
        ini.writeString("net", "minute", "0.5");
        QCOMPARE(ini.readString("net", "minute", "-"), QStringLiteral("0.5"));
    }

    void readOnlyFolderWithoutFile() {
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
        const RootHeldToModes modes;
        if (!modes.held())
            QSKIP("Root cannot be held to file modes here.");
        IniFile ini(file());
        // With neither a file nor the right to create one, the write fails with the same message,
        // and memory goes back to having no section.
        QCOMPARE(errorOf([&] { ini.writeString("s", "k", "v"); }), unableToWrite(file()));
        QVERIFY(!QFileInfo::exists(file()));
        QCOMPARE(ini.readString("s", "k", "-"), QStringLiteral("-"));
    }

    void unreadableFileIsNeverWrittenOver() {
        put(file(), handEdited);
        QVERIFY(QFile::setPermissions(file(), QFile::WriteOwner));
        const RootHeldToModes modes;
        if (!modes.held())
            QSKIP("Root cannot be held to file modes here, so every file reads.");
        IniFile ini(file());
        // Reading treats a file it cannot open like a missing one and gives the default. Writing
        // must tell the two apart: saving from an empty image would replace everything in the file
        // with the one new key.
        QCOMPARE(ini.readString("net", "minute", "-"), QStringLiteral("-"));
        QCOMPARE(errorOf([&] { ini.writeString("net", "minute", "0.5"); }), unableToWrite(file()));
        // The whole batch is inside the checked function, so the error may come from any of its
        // steps. What counts is that it comes and that nothing is saved.
        QCOMPARE(errorOf([&] {
                     IniFile::Batch batch(ini);
                     ini.writeString("s", "k", "v");
                     batch.commit();
                 }),
                 unableToWrite(file()));
        // Permission has to come back first, because contents needs to read the file as well.
        // Until then it would return its marker text.
        QVERIFY(QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(contents(file()), handEdited);
        QCOMPARE(entries(), QStringList{"settings.ini"});
        // Readable again, it is read before the next write, which keeps everything.
        ini.writeString("Other", "foo", "baz");
        QCOMPARE(contents(file()), crLf(handEdited).replace("foo=bar", "foo=baz"));
    }

    // --- Batches ------------------------------------------------------------------------

    void batchWritesOnce() {
        put(file(), "[a]\nx=1\n");
        SaveFiles saves;
        IniFile ini(file(), saves.factory());
        {
            IniFile::Batch batch(ini);
            for (int i = 0; i < 50; ++i)
                ini.writeInteger("a", QStringLiteral("k%1").arg(i), i);
            ini.writeString("a", "x", "2");
            ini.writeString("b", "y", "3");
            QCOMPARE(saves.calls, 0);
            QCOMPARE(contents(file()), QByteArray("[a]\nx=1\n"));
            // Reads inside a batch see its pending writes, while the file still has its old bytes
            // and even its LF ends.
            QCOMPARE(ini.readInteger("a", "k49", -1), 49);
            QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("2"));
            batch.commit();
            QCOMPARE(saves.calls, 1);
        }
        // The batch has been destroyed by now. After a commit its destructor has nothing left to
        // do and must not save a second time.
        QCOMPARE(saves.calls, 1);
        // The key x is written last but stays first, since replacing a value keeps its line. The
        // new keys follow in the order they were written, k0 to k49, and section b comes after
        // them.
        QByteArray expected = "[a]\r\nx=2\r\n";
        for (int i = 0; i < 50; ++i)
            expected += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
        expected += "[b]\r\ny=3\r\n";
        QCOMPARE(contents(file()), expected);
        QCOMPARE(IniFile(file()).readInteger("a", "k17", -1), 17);
    }

    void batchDroppedWithoutCommit() {
        put(file(), "[a]\r\nx=1\r\n");
        SaveFiles saves;
        IniFile ini(file(), saves.factory());
        {
            IniFile::Batch batch(ini);
            ini.writeString("a", "x", "2");
            ini.writeString("a", "y", "3");
            ini.writeString("b", "z", "4");
        }
        // Leaving the block without a commit drops all three writes: a changed value, a new key
        // and a new section. Reads give the old state again, and no save is attempted.
        QCOMPARE(saves.calls, 0);
        QCOMPARE(contents(file()), QByteArray("[a]\r\nx=1\r\n"));
        QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("1"));
        QCOMPARE(ini.readString("a", "y", "-"), QStringLiteral("-"));
        QCOMPARE(ini.readString("b", "z", "-"), QStringLiteral("-"));
        // Saving something else now proves that the dropped writes are gone from memory too, as
        // this save writes the whole image.
        ini.writeString("a", "w", "5");
        QCOMPARE(contents(file()), QByteArray("[a]\r\nx=1\r\nw=5\r\n"));
    }

    void batchWithoutWritesWritesNothing() {
        put(file(), "[a]\nx=1\n");
        SaveFiles saves;
        IniFile ini(file(), saves.factory());
        {
            IniFile::Batch batch(ini);
            QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("1"));
            batch.commit();
        }
        // A commit without changes does not save. The LF ends show it as well, since any save
        // would have turned them into CR LF.
        QCOMPARE(saves.calls, 0);
        QCOMPARE(contents(file()), QByteArray("[a]\nx=1\n"));
    }

    void nestedBatches() {
        put(file(), "[a]\r\nx=1\r\n");
        SaveFiles saves;
        IniFile ini(file(), saves.factory());
        {
            IniFile::Batch outer(ini);
            ini.writeString("a", "x", "2");
            {
                IniFile::Batch inner(ini);
                ini.writeString("a", "y", "3");
                // Committing an inner batch only hands its changes to the outer one. The disk is
                // not touched until the outermost batch commits.
                inner.commit();
            }
            QCOMPARE(saves.calls, 0);
            {
                IniFile::Batch dropped(ini);
                ini.writeString("a", "x", "dropped");
                ini.writeString("c", "z", "dropped");
                QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("dropped"));
            }
            // Dropping an inner batch returns to the state at its own start and no further: x goes
            // back to 2, the outer batch's pending value, and not to the 1 on disk.
            QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("2"));
            QCOMPARE(ini.readString("c", "z", "-"), QStringLiteral("-"));
            {
                IniFile::Batch inner(ini);
                ini.writeString("b", "w", "4");
                inner.commit();
            }
            QCOMPARE(saves.calls, 0);
            QCOMPARE(contents(file()), QByteArray("[a]\r\nx=1\r\n"));
            outer.commit();
        }
        QCOMPARE(saves.calls, 1);
        // One save carries the outer write and both committed inner batches; the dropped one
        // leaves no trace, not even an empty [c].
        QCOMPARE(contents(file()), QByteArray("[a]\r\nx=2\r\ny=3\r\n[b]\r\nw=4\r\n"));
    }

    // New sections are indexed by name beside the ones read; many of them, in batches that
    // are kept and dropped, must each stay found under its own name in any letter case.
    void manyNewSectionsInBatches() {
        put(file(), "[Old]\r\nk=old\r\n[\xC6"
                    "ble]\r\nk=\xE6\r\n");
        IniFile ini(file());
        const auto name = [](int n) { return QStringLiteral("Ny %1").arg(n); };
        {
            IniFile::Batch outer(ini);
            for (int n = 0; n < 200; ++n) {
                IniFile::Batch inner(ini);
                ini.writeInteger(name(n), "k", n);
                // Every third section is dropped: n = 2, 5, 8 up to 197, which makes 66 dropped
                // and 134 kept. Mixing them means that the index must forget a dropped name and
                // then give its place to the next section without confusing the two.
                if (n % 3 != 2)
                    inner.commit();
            }
            outer.commit();
        }
        IniFile again(file());
        // The first object answers from the index it built while writing, the second from one
        // built by reading the file. Both must give the same results, with -1 for the dropped
        // sections.
        for (IniFile* read : {&ini, &again}) {
            QCOMPARE(read->readString("OLD", "k", "-"), QStringLiteral("old"));
            QCOMPARE(read->readString("\u00e6BLE", "k", "-"), QStringLiteral("\u00e6"));
            for (int n = 0; n < 200; ++n)
                QCOMPARE(read->readInteger(name(n).toUpper(), "K", -1), n % 3 != 2 ? n : -1);
        }
    }

    void outerBatchDroppedDropsCommittedInner() {
        put(file(), "[a]\r\nx=1\r\n");
        SaveFiles saves;
        IniFile ini(file(), saves.factory());
        {
            // Locals are destroyed in reverse order, so inner ends before outer. This nesting is
            // required: inner's commit counts only if outer commits too, which it does not do
            // here.
            IniFile::Batch outer(ini);
            IniFile::Batch inner(ini);
            ini.writeString("a", "x", "2");
            inner.commit();
        }
        QCOMPARE(saves.calls, 0);
        QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("1"));
        QCOMPARE(contents(file()), QByteArray("[a]\r\nx=1\r\n"));
    }

    // The same faults and byte counts as for single writes, so that both ways of saving are held
    // to the same rules.
    void batchCommitRefused_data() { refusedWrite_data(); }

    void batchCommitRefused() {
        QFETCH(int, fault);
        QFETCH(qint64, bytesAccepted);
        put(file(), handEdited);
        SaveFiles saves;
        saves.fault = Fault(fault);
        // The file as it would be with all three writes applied: a replaced value, a key after
        // PeakStart and a section at the end. Its size gives the limit for the row that fails at
        // the last byte.
        const QByteArray wouldBe = crLf(handEdited)
                                       .replace("  Minute = 0.47", "Minute=0.9")
                                       .replace("PeakStart=08\r\n", "PeakStart=08\r\nhour=1\r\n") +
                                   "[Fresh]\r\nk=1\r\n";
        saves.bytesAccepted = bytesAccepted < 0 ? wouldBe.size() - 1 : bytesAccepted;
        IniFile ini(file(), saves.factory());
        {
            IniFile::Batch batch(ini);
            ini.writeString("net", "minute", "0.9");
            ini.writeString("net", "hour", "1");
            ini.writeString("Fresh", "k", "1");
            QCOMPARE(errorOf([&] { batch.commit(); }), unableToWrite(file()));
            // Checked while the batch is still alive: the failed commit itself has already undone
            // the writes, so the caller need not destroy the batch to see the old values.
            QCOMPARE(ini.readString("net", "minute", "-"), QStringLiteral("0.47"));
        }
        // One attempt in total. Destroying a batch whose commit failed does not try again.
        QCOMPARE(saves.calls, 1);
        QCOMPARE(contents(file()), handEdited);
        QCOMPARE(ini.readString("net", "minute", "-"), QStringLiteral("0.47"));
        QCOMPARE(ini.readString("net", "hour", "-"), QStringLiteral("-"));
        QCOMPARE(ini.readString("fresh", "k", "-"), QStringLiteral("-"));
        QCOMPARE(entries(), QStringList{"settings.ini"});

        // The next batch saves only its own write, which shows that nothing of the failed one was
        // kept for later.
        saves.fault.reset();
        {
            IniFile::Batch batch(ini);
            ini.writeString("other", "foo", "baz");
            batch.commit();
        }
        QCOMPARE(contents(file()), crLf(handEdited).replace("foo=bar", "foo=baz"));
    }

    // --- Changes made by others ---------------------------------------------------------

    void changeOnDiskIsSeen_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("other size") << "size";
        QTest::newRow("same size, other time") << "time";
        QTest::newRow("same size and time, new file renamed over") << "rename";
        QTest::newRow("removed") << "remove";
    }

    void changeOnDiskIsSeen() {
        QFETCH(QString, how);
        const QString path = file();
        // A fixed time in the past can be given to two different files, so a row decides for
        // itself whether the modification time differs.
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-100);
        // The time is set after writing, because writing updates it. Opening for reading and
        // writing keeps the content, where opening just for writing would empty the file.
        const auto putAt = [&when](const QString& p, const QByteArray& bytes) {
            put(p, bytes);
            QFile f(p);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
        };
        putAt(path, "[a]\r\nx=1\r\n");
        IniFile ini(path);
        QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("1"));

        QString expected = "2";
        if (how == "size") {
            putAt(path, "[a]\r\nx=22\r\n");
            expected = "22";
        } else if (how == "time") {
            // The new content has the same length, 1 becoming 2, so the size does not give the
            // change away. The time, 5 seconds later, does.
            put(path, "[a]\r\nx=2\r\n");
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(when.addSecs(5), QFileDevice::FileModificationTime));
        } else if (how == "rename") {
            const QString other = file("other.ini");
            putAt(other, "[a]\r\nx=2\r\n");
            // The plain rename call replaces an existing file, which QFile::rename refuses to do.
            // Size and time then equal the old ones, and what differs is which file stands under
            // the name.
            QVERIFY(::rename(QFile::encodeName(other).constData(),
                             QFile::encodeName(path).constData()) == 0);
            // Guards the row's premise: if the two times differed, the change could be noticed
            // without telling the files apart.
            QCOMPARE(QFileInfo(path).lastModified(), when);
        } else {
            QVERIFY(QFile::remove(path));
            // A removed file must not go on being answered from memory, so the read falls back to
            // its default.
            expected = "-";
        }
        QCOMPARE(ini.readString("a", "x", "-"), expected);
    }

    void fileThatAppearsIsRead() {
        IniFile ini(file());
        // This read finds no file. That result must be checked again on the next read and not be
        // kept.
        QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("-"));
        put(file(), "[a]\nx=1\n");
        QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("1"));
    }

    void writeKeepsChangesOnDisk() {
        put(file(), "[a]\r\nx=1\r\n");
        IniFile ours(file());
        IniFile theirs(file());
        QCOMPARE(ours.readString("a", "x", "-"), QStringLiteral("1"));
        theirs.writeString("a", "y", "2");
        // The first object read the file before y was added. It has to read it again before
        // saving, or its older image would overwrite y=2; only x may change.
        ours.writeString("a", "x", "3");
        QCOMPARE(contents(file()), QByteArray("[a]\r\nx=3\r\ny=2\r\n"));
        theirs.writeString("b", "z", "4");
        QCOMPARE(ours.readString("b", "z", "-"), QStringLiteral("4"));
    }

    void removedFileIsWrittenAfresh() {
        put(file(), "[a]\r\nx=1\r\n");
        IniFile ini(file());
        QCOMPARE(ini.readString("a", "x", "-"), QStringLiteral("1"));
        QVERIFY(QFile::remove(file()));
        // The removed content does not return with the next write: section [a] was known from the
        // earlier read, but the file now starts from nothing.
        ini.writeString("b", "y", "2");
        QCOMPARE(contents(file()), QByteArray("[b]\r\ny=2\r\n"));
    }

    void batchWorksOnTheImageItBeganWith() {
        put(file(), "[a]\r\nx=1\r\n");
        IniFile ini(file());
        IniFile theirs(file());
        {
            IniFile::Batch batch(ini);
            ini.writeString("a", "x", "2");
            // Another writer saves in the middle of the batch. Unlike single writes, the batch
            // does not pick this up: it neither shows y nor keeps it, and its commit replaces the
            // file with its own image. The last one to save wins, so batches are best kept short.
            theirs.writeString("a", "y", "9");
            QCOMPARE(ini.readString("a", "y", "-"), QStringLiteral("-"));
            batch.commit();
        }
        QCOMPARE(contents(file()), QByteArray("[a]\r\nx=2\r\n"));
        QCOMPARE(theirs.readString("a", "y", "-"), QStringLiteral("-"));
    }

    // --- A numbered list read at once -----------------------------------------------------

    void numberedValuesAsReadOneByOne_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        // The section before it has a similar name and a key called boss, which must not be
        // mistaken for the list.
        const QByteArray list = "[Boss]\r\nboss=a\r\n[AlleBoss]\r\n";
        QTest::newRow("plain") << list + "1=a\r\n2=b\r\n3=c\r\n" << QStringList{"a", "b", "c"};
        QTest::newRow("a gap ends it") << list + "1=a\r\n2=b\r\n4=d\r\n" << QStringList{"a", "b"};
        // An empty entry ends the list just like a missing one, so 3=c is not returned although it
        // is there.
        QTest::newRow("an empty entry ends it") << list + "1=a\r\n2=\r\n3=c\r\n"
                                                << QStringList{"a"};
        QTest::newRow("blanks only end it") << list + "1=a\r\n2= \t \r\n3=c\r\n"
                                            << QStringList{"a"};
        QTest::newRow("a first entry missing") << list + "2=b\r\n3=c\r\n" << QStringList{};
        QTest::newRow("blanks around keys and values") << list + " 1 = a \r\n\t2\t=\tb b\t\r\n"
                                                       << QStringList{"a", "b b"};
        // The order follows the numbers and not the lines. A reader that stopped at the first line
        // would find 3 and give up.
        QTest::newRow("out of order") << list + "3=c\r\n1=a\r\n2=b\r\n"
                                      << QStringList{"a", "b", "c"};
        QTest::newRow("the first of two wins") << list + "1=a\r\n1=z\r\n2=b\r\n2=y\r\n"
                                               << QStringList{"a", "b"};
        // Keys are compared as text, so 01 and 0 are simply other names and do not stand for 1. A
        // reader that converts keys to numbers has to reject leading zeros.
        QTest::newRow("leading zeros name other keys") << list + "01=x\r\n1=a\r\n02=y\r\n0=z\r\n"
                                                       << QStringList{"a"};
        QTest::newRow("only a leading zero") << list + "01=x\r\n2=b\r\n" << QStringList{};
        // "2 2" and "+3" are other keys, while "3 " is 3 after trimming. Accepting the first two
        // would put x into the list, as they come before the real entries.
        QTest::newRow("not quite a number") << list + "1=a\r\n2 2=x\r\n+3=x\r\n2=b\r\n3 =c\r\n"
                                            << QStringList{"a", "b", "c"};
        QTest::newRow("lines that hold no key") << list + ";1=x\r\n1\r\n[1=x\r\n\r\n1=a\r\n"
                                                << QStringList{"a"};
        // The quotes are removed before the test for emptiness, so the third entry is empty and
        // ends the list.
        QTest::newRow("quotes and equals signs") << list + "1=\"a b\"\r\n2=k=v\r\n3=\"\"\r\n"
                                                 << QStringList{"a b", "k=v"};
        QTest::newRow("Windows-1252") << list + "1=\x80uro \xe6\xf8\xe5\r\n"
                                      << QStringList{QString::fromUtf8("€uro æøå")};
        QTest::newRow("a long entry is cut") << list + "1=" + QByteArray(1030, 'x') + "\r\n2=b\r\n"
                                             << QStringList{QString(1023, u'x'), "b"};
        QTest::newRow("LF") << QByteArray("[AlleBoss]\n1=a\n2=b\n") << QStringList{"a", "b"};
        QTest::newRow("CR") << QByteArray("[AlleBoss]\r1=a\r2=b\r") << QStringList{"a", "b"};
        QTest::newRow("mixed, no final line end")
            << QByteArray("[AlleBoss]\r1=a\n\r\n2=b\r\n3=c") << QStringList{"a", "b", "c"};
        QTest::newRow("section named in other letters")
            << QByteArray("[ alleboss ]\r\n1=a\r\n") << QStringList{"a"};
        QTest::newRow("only the first of two sections")
            << list + "1=a\r\n[Other]\r\n2=x\r\n[ALLEBOSS]\r\n2=b\r\n"
            << QStringList{"a"};
        QTest::newRow("no such section") << QByteArray("[Boss]\r\n1=a\r\n") << QStringList{};
        // 4294967297 is 2 to the power of 32 plus 1, which would wrap to 1 in 32 bits. It stands
        // before the real entry 1, so a wrapped number would win and put y into the list.
        QTest::newRow("a number too large for any list")
            << list + "99999999999999999999=x\r\n4294967297=y\r\n1=a\r\n"
            << QStringList{"a"};
        QByteArray many = list;
        QStringList names;
        for (int n = 1; n <= 10000; ++n) {
            names << QStringLiteral("Udbyder %1").arg(n);
            many += QByteArray::number(n) + "=Udbyder " + QByteArray::number(n) + "\r\n";
        }
        QTest::newRow("10000 entries") << many << names;
    }

    // The list is read as a readString per number would read it, until the first missing or
    // empty entry, whether or not its section was used before, and the file stays as it was.
    void numberedValuesAsReadOneByOne() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        put(file(), bytes);
        IniFile one(file());
        QStringList oneByOne;
        // The default is empty, so a missing key and an empty value end the loop alike. The result
        // is compared with the table first, which makes sure that the slow way is right before the
        // fast one is measured against it.
        for (int n = 1;; ++n) {
            const QString value = one.readString("AlleBoss", QString::number(n), {});
            if (value.isEmpty())
                break;
            oneByOne << value;
        }
        QCOMPARE(oneByOne, expected);

        // A new object has not yet used the section, while the other has looked up every number in
        // it. The list can thus be read from a section in either state, and both must give the
        // same.
        IniFile fresh(file());
        QCOMPARE(fresh.readNumberedValues("AlleBoss"), expected);
        QCOMPARE(one.readNumberedValues("AlleBoss"), expected); // its section already read
        QCOMPARE(contents(file()), bytes);
    }

    void numberedValuesSeeTheFileAsItIsNow() {
        put(file(), "[AlleBoss]\r\n1=a\r\n");
        IniFile ini(file());
        QCOMPARE(ini.readNumberedValues("AlleBoss"), QStringList{"a"});
        // The file is changed behind the object's back after a first reading, so the list may not
        // be kept from one call to the next.
        put(file(), "[AlleBoss]\r\n1=a\r\n2=b\r\n");
        QCOMPARE(ini.readNumberedValues("AlleBoss"), (QStringList{"a", "b"}));
        ini.writeString("AlleBoss", "3", "c");
        QCOMPARE(ini.readNumberedValues("AlleBoss"), (QStringList{"a", "b", "c"}));
        {
            IniFile::Batch batch(ini);
            ini.writeString("AlleBoss", "4", "d");
            // The list includes writes still pending in a batch. Once the batch is dropped at the
            // end of the block, the fourth entry disappears again.
            QCOMPARE(ini.readNumberedValues("AlleBoss"), (QStringList{"a", "b", "c", "d"}));
        }
        QCOMPARE(ini.readNumberedValues("AlleBoss"), (QStringList{"a", "b", "c"}));
    }
};

// Provides a main function without a GUI application, as these tests need neither fonts nor a
// display. The generated moc code is included at the end because the class with Q_OBJECT is
// defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
