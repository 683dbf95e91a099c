/*
 * Checks that provider values survive the trip through a section of the settings file, and what
 * becomes of text that doesn't fit its type. Each test starts without a file at the shared path;
 * it either writes raw lines there and reads them into a profile, or stores a profile and looks at
 * the bytes or at a second reading. The data functions feed their tests one row at a time, so a
 * row is a complete case of its own. Expected values are spelled out here as text, so a change in
 * reading or writing shows up as a failed row.
 */
#include "meter/settings/providerprofile.h"
#include "platform/inifile.h"
#include "tests/support/exact.h"
#include "tests/support/files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

// A provider profile read from and written to the settings file, with every value encoding.
class TestProfile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void missingSectionGivesDefaults();
    void encodings_data();
    void encodings();
    void amountsAreWrittenAsMoneyText_data();
    void amountsAreWrittenAsMoneyText();
    void roundTrip();
    void sectionsMatchWithoutLetterCase();

private:
    // Lives as long as the test object, so all tests share one directory, which Qt removes with
    // its contents at the end. Isolation between tests therefore comes from init(), not from the
    // directory.
    QTemporaryDir m_dir;
    QString m_path;
};

// Qt Test calls this before each test function and again before each data row. Removing the file
// keeps lines written by one row from being read by the next; removing a file that isn't there
// does no harm, as the result is not looked at.
void TestProfile::init() {
    m_path = m_dir.path() + QStringLiteral("/taksivo.Ini");
    QFile::remove(m_path);
}

// init() has just removed the file, so neither file nor section exists and each value compared
// below must come from the reader's defaults. Other tests lean on these defaults: an unusable
// port, for instance, falls back to the 4 seen here.
void TestProfile::missingSectionGivesDefaults() {
    IniFile file(m_path);
    const ProviderProfile p = readProviderProfile(file, NoProvider);
    QCOMPARE(p.start, QStringLiteral("0.12"));
    QCOMPARE(p.minute, QStringLiteral("0.47"));
    // Floats are compared exactly because a default passes through no arithmetic; a tolerance
    // would hide a changed constant.
    COMPARE_EXACT(p.total, 0.0f);
    QCOMPARE(p.valuta, QStringLiteral("Kroner"));
    QCOMPARE(p.besked, QStringLiteral("20"));
    QCOMPARE(p.port, 4);
#ifdef Q_OS_WIN
    QCOMPARE(p.prcheck3, true);
#else
    // Elsewhere than on Windows no program is named or offered at start.
    QCOMPARE(p.prcheck3, false);
    for (const QString& text : {p.program, p.program1, p.program2, p.navn1, p.navn2, p.navn3})
        QCOMPARE(text, QString());
#endif
    QVERIFY(!p.prcheck && !p.prcheck1 && !p.prcheck2);
    QCOMPARE(p.startbutton, true);
    QCOMPARE(p.periods[0].FromHour, 24);
    QCOMPARE(p.periods[0].FromMinute, 1);
    COMPARE_EXACT(p.periods[0].Price, 0.24f);
    QCOMPARE(p.periods[2].FromHour, 19);
    QCOMPARE(p.periods[2].ToHour, 7);
    COMPARE_EXACT(p.periods[2].Price, 0.32f);
#ifdef Q_OS_WIN
    QCOMPARE(p.navn2, QStringLiteral("MS-Explore"));
#endif
}

// Each row holds one line for the [Net] section, the name under which encodings() looks up the
// result, and the expected text. The field name is usually the key itself, but not for the third
// period.
void TestProfile::encodings_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");

    QTest::newRow("hexadecimal integer") << QByteArray("delay=0x10") << "delay"
                                         << "16";
    QTest::newRow("dollar hexadecimal") << QByteArray("delay=$20") << "delay"
                                        << "32";
    // Unreadable text in delay gives 0, while the same kind of text in port gives its default 4.
    // The two keys follow different rules, so neither row can stand in for the other.
    QTest::newRow("integer that is no number") << QByteArray("delay=abc") << "delay"
                                               << "0";
    QTest::newRow("empty integer") << QByteArray("port=") << "port"
                                   << "4";
    QTest::newRow("port out of range is kept") << QByteArray("port=300") << "port"
                                               << "300";
    QTest::newRow("negative port is kept") << QByteArray("port=-1") << "port"
                                           << "-1";
    QTest::newRow("port that is no number") << QByteArray("port=COM2") << "port"
                                            << "4";
    QTest::newRow("yes/no other than 0 is yes") << QByteArray("radio1=2") << "radio1"
                                                << "1";
    QTest::newRow("yes/no that is no number") << QByteArray("startbutton=x") << "startbutton"
                                              << "1";
    QTest::newRow("yes/no 0 hides the Start button") << QByteArray("startbutton=0") << "startbutton"
                                                     << "0";
    // Nine characters are stored, but only the first eight are converted, so 123456.78 loses its
    // last digit and becomes 123456.7.
    QTest::newRow("amount cut to 8 characters") << QByteArray("total=123456.78") << "total"
                                                << "123456.7";
    QTest::newRow("amount that is no number") << QByteArray("total=abc") << "total"
                                              << "0";
    // An empty amount is present, not missing. It gives 0 and not the default price of 0.24 that
    // the first period gets when the key is absent.
    QTest::newRow("empty amount is the conversion's 0") << QByteArray("extra1=") << "extra1"
                                                        << "0";
    QTest::newRow("amount with leading text") << QByteArray("extra1=x0.5") << "extra1"
                                              << "0";
    QTest::newRow("amount with trailing text") << QByteArray("extra1=0.5kr") << "extra1"
                                               << "0.5";
    QTest::newRow("amount with exponent") << QByteArray("total=1.5E2") << "total"
                                          << "150";
    QTest::newRow("counter 65535") << QByteArray("totalhour=65535") << "totalhour"
                                   << "65535";
    // Counters wrap at 16 bits: 65537 - 65536 = 1, and in the row for -1 the result is 65535.
    QTest::newRow("counter modulo 65536") << QByteArray("totalhour=65537") << "totalhour"
                                          << "1";
    QTest::newRow("empty counter") << QByteArray("totalhour=") << "totalhour"
                                   << "0";
    QTest::newRow("negative counter") << QByteArray("totalhour=-1") << "totalhour"
                                      << "65535";
    // The cut comes before the wrap: 123456789 is shortened to 12345678, and 12345678 % 65536 =
    // 24910. Wrapping the full number would give 52501, so the row tells the two orders apart.
    QTest::newRow("counter cut to 8 characters")
        << QByteArray("totalhour=123456789") << "totalhour" << QString::number(12345678 % 65536);
    QTest::newRow("counter that is no number") << QByteArray("totalhour=abc") << "totalhour"
                                               << "0";
    QTest::newRow("price text cut to 8") << QByteArray("start=0.123456789") << "start"
                                         << "0.123456";
    QTest::newRow("quoted price") << QByteArray("minute=\"0.47\"") << "minute"
                                  << "0.47";
    // As with amounts, an empty text counts as a value. The default "Kroner" would appear only if
    // the key were missing.
    QTest::newRow("empty text stays empty") << QByteArray("valuta=") << "valuta"
                                            << "";
    QTest::newRow("empty price text stays empty") << QByteArray("start=") << "start"
                                                  << "";
    QTest::newRow("currency cut to 20")
        << QByteArray("valuta=ABCDEFGHIJKLMNOPQRSTUVWXYZ") << "valuta"
        << "ABCDEFGHIJKLMNOPQRST";
    // The number in the key is one higher than the period it switches on, because check3 belongs
    // to the notice and is kept in a separate field. The two rows together catch a mix-up of these
    // keys.
    QTest::newRow("check4 is the third period") << QByteArray("check4=1") << "period3"
                                                << "1";
    QTest::newRow("check3 is the notice") << QByteArray("check3=1") << "check3"
                                          << "1";
}

void TestProfile::encodings() {
    QFETCH(QByteArray, line);
    QFETCH(QString, field);
    QFETCH(QString, value);
    // The file has to be complete before the IniFile is made on it. The section header comes first
    // so that the line belongs to the name asked for below.
    QVERIFY(writeFile(m_path, "[Net]\r\n" + line + "\r\n"));
    IniFile file(m_path);
    const ProviderProfile p = readProviderProfile(file, QStringLiteral("Net"));
    // Turns fields of different types into text so that one comparison serves all rows. Floats are
    // printed with nine significant digits, enough to tell any two different float values apart. A
    // field name that isn't in this table yields an empty string.
    const QHash<QString, QString> fields{
        {QStringLiteral("delay"), QString::number(p.delay)},
        {QStringLiteral("port"), QString::number(p.port)},
        {QStringLiteral("radio1"), QString::number(p.radio1)},
        {QStringLiteral("startbutton"), QString::number(p.startbutton)},
        {QStringLiteral("total"), QString::number(double(p.total), 'g', 9)},
        {QStringLiteral("extra1"), QString::number(double(p.periods[0].Price), 'g', 9)},
        {QStringLiteral("totalhour"), QString::number(p.totalhour)},
        {QStringLiteral("start"), p.start},
        {QStringLiteral("minute"), p.minute},
        {QStringLiteral("valuta"), p.valuta},
        {QStringLiteral("period3"), QString::number(p.periods[2].Enabled)},
        {QStringLiteral("check3"), QString::number(p.check3)},
    };
    QString expected = value;
    // The expected amount takes the same route through float as the stored one. Thus 123456.7
    // becomes the nearest float, 123456.703125, and both sides print as 123456.703; comparing with
    // the row's own text would fail.
    if (field == QLatin1String("total") || field == QLatin1String("extra1"))
        expected = QString::number(double(float(value.toDouble())), 'g', 9);
    QCOMPARE(fields.value(field), expected);
}

void TestProfile::amountsAreWrittenAsMoneyText_data() {
    QTest::addColumn<float>("total");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("0.1") << 0.1f << QByteArray("total=0.10");
    QTest::newRow("0") << 0.0f << QByteArray("total=0.00");
    QTest::newRow("12.5") << 12.5f << QByteArray("total=12.50");
    // The nearest float is 123456.78125, which two decimals bring back to 123456.78. The written
    // text may be one character longer than the eight the reader converts, so the bytes are
    // checked here and not a value read back.
    QTest::newRow("all nine characters") << 123456.78f << QByteArray("total=123456.78");
    QTest::newRow("negative") << -3.25f << QByteArray("total=-3.25");
}

void TestProfile::amountsAreWrittenAsMoneyText() {
    QFETCH(float, total);
    QFETCH(QByteArray, written);
    IniFile file(m_path);
    ProviderProfile p;
    p.total = total;
    writeProfilePrices(file, QStringLiteral("Net"), p);
    // The file is opened while the IniFile is still alive, so the write must have reached the disk
    // by the time writeProfilePrices returns.
    QFile raw(m_path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The line ends on both sides make this a match of the whole line; without them "total=0.10"
    // would also be found inside a longer value.
    QVERIFY2(raw.readAll().contains("\r\n" + written + "\r\n"), written.constData());
}

void TestProfile::roundTrip() {
    // Many values differ on purpose from the defaults, such as port 2 against 4 and "Dollar"
    // against "Kroner", so a key that was never written can't pass by falling back. Others sit at
    // an edge: 65535 is the highest counter value before the wrap.
    ProviderProfile p;
    p.start = QStringLiteral("0.25");
    p.total = 99.5f;
    p.minute = QStringLiteral("0.60");
    p.totalhour = 65535;
    p.totalminute = 59;
    p.totalsecund = 60;
    p.valuta = QStringLiteral("Dollar");
    p.delay = -7;
    // The order is enabled, weekday, from hour and minute, to hour and minute, price. The prices
    // have at most two decimals, which lets them return as exactly the same float after being
    // written as text.
    p.periods[0] = TariffPeriod{true, 3, 8, 5, 17, 30, 1.5f};
    p.periods[1] = TariffPeriod{false, 7, 24, 0, 6, 0, 0.1f};
    p.periods[2] = TariffPeriod{true, 1, 19, 30, 7, 30, 0.32f};
    p.check3 = true;
    p.besked = QStringLiteral("35");
    p.radio1 = true;
    p.port = 2;
    p.prcheck3 = false;
    p.program = QStringLiteral("/usr/bin/true --flag");
    p.navn1 = QStringLiteral("Post");
    p.startbutton = false;
    {
        // Prices and options are stored by two separate calls into the same section, and both are
        // needed for a whole profile. The block ends this object's life before the next one reads,
        // so the values can only come from the file.
        IniFile file(m_path);
        writeProfilePrices(file, QStringLiteral("Net"), p);
        writeProfileOptions(file, QStringLiteral("Net"), p);
    }
    IniFile file(m_path);
    const ProviderProfile r = readProviderProfile(file, QStringLiteral("Net"));
    QCOMPARE(r.start, p.start);
    COMPARE_EXACT(r.total, p.total);
    QCOMPARE(r.minute, p.minute);
    QCOMPARE(r.totalhour, p.totalhour);
    QCOMPARE(r.totalminute, p.totalminute);
    QCOMPARE(r.totalsecund, p.totalsecund);
    QCOMPARE(r.valuta, p.valuta);
    QCOMPARE(r.delay, p.delay);
    for (std::size_t i = 0; i < 3; ++i) {
        QCOMPARE(r.periods[i].Enabled, p.periods[i].Enabled);
        QCOMPARE(r.periods[i].FromHour, p.periods[i].FromHour);
        QCOMPARE(r.periods[i].FromMinute, p.periods[i].FromMinute);
        QCOMPARE(r.periods[i].ToHour, p.periods[i].ToHour);
        QCOMPARE(r.periods[i].ToMinute, p.periods[i].ToMinute);
        COMPARE_EXACT(r.periods[i].Price, p.periods[i].Price);
    }
    QCOMPARE(r.periods[0].Weekday, 3);
    QCOMPARE(r.periods[1].Weekday, 7);
    QCOMPARE(r.check3, true);
    QCOMPARE(r.besked, p.besked);
    QCOMPARE(r.radio1, true);
    QCOMPARE(r.port, 2);
    QCOMPARE(r.prcheck3, false);
    QCOMPARE(r.program, p.program);
    QCOMPARE(r.navn1, p.navn1);
    QCOMPARE(r.startbutton, false);
}

void TestProfile::sectionsMatchWithoutLetterCase() {
    // The section in the file is spelled differently from the name the program uses, which is what
    // happens when a provider is typed in other letters.
    QVERIFY(writeFile(m_path, "[NET]\r\nminute=0.99\r\n"));
    IniFile file(m_path);
    QCOMPARE(readProviderProfile(file, QStringLiteral("Net")).minute, QStringLiteral("0.99"));
    ProviderProfile p;
    p.minute = QStringLiteral("0.11");
    // Must change the existing [NET] section. Adding a [Net] section beside it would leave two
    // profiles for one provider, which the last check rules out.
    writeProfilePrices(file, QStringLiteral("Net"), p);
    QCOMPARE(readProviderProfile(file, QStringLiteral("NET")).minute, QStringLiteral("0.11"));
    QFile raw(m_path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // The header keeps its old spelling and the changed key keeps its place directly below it;
    // keys that were not there before may follow.
    QVERIFY(bytes.startsWith("[NET]\r\nminute=0.11\r\n"));
    QVERIFY(!bytes.contains("[Net]"));
}

// Sets up no application object, which is enough here because these tests use files and values but
// no widgets or event loop.
QTEST_APPLESS_MAIN(TestProfile)
#include "tst_profile.moc"
