/*
 * Checks the conversions between numbers, times and text used for prices, counters and clocks,
 * mostly by comparing results with tables of expected values. Qt Test calls a slot ending in _data
 * to fill a table, then calls the slot of the same name without that ending once per row. The
 * money tests also sweep large sets of floats, judged by a second calculation done in integers.
 * GermanLocale changes process-wide settings for the length of one test body, so tests that use it
 * depend on its destructor to leave the next test unaffected.
 */
#include "platform/text.h"
#include "tests/support/exact.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <cfenv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace taksivo;

namespace {

// Cents of a finite float with |x| < 2^32, found with integer arithmetic only: the float is
// m * 2^e with a 24-bit m, so 100 * m fits easily and the shift gives the exact quotient
// and remainder. Independent of the floating-point path moneyText takes.
QString referenceMoney(float x) {
    // frexp gives f in [0.5, 1), even for a subnormal, so scaling it by 2^24 yields a whole number
    // and x is exactly m * 2^(e - 24). Zero gives m = 0 and falls through to zero cents.
    int e = 0;
    const float f = std::frexp(std::fabs(x), &e);
    const auto m = static_cast<std::uint64_t>(std::ldexp(f, 24));
    const int shift = e - 24;
    const std::uint64_t scaled = m * 100;
    std::uint64_t cents = 0;
    if (shift >= 0) {
        // With |x| < 2^32 the shift is at most 8, and scaled is below 2^31, so the product stays
        // under 2^39. A larger x could push bits out of the 64-bit value, which is why callers
        // must respect the limit.
        cents = scaled << shift;
    } else if (shift > -64) {
        // Shifting a 64-bit value by 64 or more is undefined, so the branch stops at 63. Anything
        // smaller is below 2^-40, far under half a cent, and keeps the initial zero.
        const int down = -shift;
        const std::uint64_t quotient = scaled >> down;
        const std::uint64_t remainder = scaled - (quotient << down);
        // A remainder of at least half the divisor rounds the magnitude up. For 0.125, m is
        // 8388608 and down is 26: 838860800 >> 26 is 12, the remainder 33554432 is exactly half of
        // 2^26, and the result is 13 cents.
        cents = quotient + (remainder >= (std::uint64_t(1) << (down - 1)) ? 1 : 0);
    }
    // Three digits are the least that leave one before the point: 5 cents becomes "005" and then
    // "0.05".
    QString text = QString::number(cents).rightJustified(3, QLatin1Char('0'));
    text.insert(text.size() - 2, QLatin1Char('.'));
    // The sign depends on the rounded cents, not on x alone, so -0.001 gives "0.00" and not
    // "-0.00".
    if (x < 0 && cents != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

// memcpy reads the representation without breaking the aliasing rules, as a pointer cast would.
std::uint32_t bitsOf(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// The inverse of bitsOf. Any pattern is accepted, so the result may be NaN or infinite and callers
// must filter it.
float floatFromBits(std::uint32_t b) {
    float x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// Runs the test body under a German locale, both Qt's default and the C library's numeric
// one, where "," is the decimal separator.
class GermanLocale {
public:
    GermanLocale() : m_previousQt(QLocale()) {
        // The name has to be copied into a string before the next setlocale call, because the
        // returned pointer refers to storage that call may overwrite.
        if (const char* current = std::setlocale(LC_NUMERIC, nullptr))
            m_previousC = current;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // setlocale returns null and changes nothing when the system lacks this locale. Qt carries
        // its own locale data, so the Qt half of the switch works either way.
        m_cLocaleSet = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    // Runs on an early return too, which matters because a failed QCOMPARE leaves the test
    // function at once.
    ~GermanLocale() {
        QLocale::setDefault(m_previousQt);
        std::setlocale(LC_NUMERIC, m_previousC.c_str());
    }
    // A copy would restore the saved settings a second time, possibly in the middle of another
    // test.
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

    // False means that only Qt's default is German, so a test of the C library's behaviour must
    // check this first.
    bool cLocaleSet() const { return m_cLocaleSet; }

private:
    QLocale m_previousQt;
    // Stays "C", the locale a program starts in, if the query in the constructor returns null.
    std::string m_previousC = "C";
    bool m_cLocaleSet = false;
};

} // namespace

class TextTest : public QObject {
    Q_OBJECT

private slots:
    void moneyText_data();
    void moneyText();
    // Reusing the table means a row added to moneyText_data is checked under both locales.
    void moneyTextUnderGermanLocale_data() { moneyText_data(); }
    void moneyTextUnderGermanLocale();
    void moneyTextNearEveryHalfCent();
    void moneyTextExactEighths();
    void moneyTextRandomFloats();
    void moneyTextAccumulatedTariff();

    void twoDigitText_data();
    void twoDigitText();
    void elapsedText_data();
    void elapsedText();
    void withoutTimeZone_data();
    void withoutTimeZone();
    void timeText_data();
    void timeText();

    void decimalNumber_data();
    void decimalNumber();
    void decimalNumberUnderGermanLocale_data() { decimalNumber_data(); }
    void decimalNumberUnderGermanLocale();
    void decimalNumberUnderGermanCLocale();

    void typedPrice_data();
    void typedPrice();

    void toSingle_data();
    void toSingle();
    void toSingleRaisesNoOverflow();

    void wholeNumber_data();
    void wholeNumber();
    void counterNumber_data();
    void counterNumber();
    void strictInteger_data();
    void strictInteger();
};

// ---- moneyText ---------------------------------------------------------------------------

void TextTest::moneyText_data() {
    // The streamed values must match the column types, hence the f suffixes: a plain 12.5 is a
    // double and would not fit a float column. String literals are turned into QString by Qt Test.
    QTest::addColumn<float>("amount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0.0f << "0.00";
    QTest::newRow("negative zero") << -0.0f << "0.00";
    QTest::newRow("12.5") << 12.5f << "12.50";
    QTest::newRow("one cent") << 0.01f << "0.01";
    QTest::newRow("five cents padded") << 0.05f << "0.05";
    QTest::newRow("0.1f") << 0.1f << "0.10";
    QTest::newRow("123456.78f") << 123456.78f << "123456.78";
    // Exact halves of a cent: printf would round 0.125 and 0.625 down to even.
    QTest::newRow("0.125 half up") << 0.125f << "0.13";
    QTest::newRow("0.375 half up") << 0.375f << "0.38";
    QTest::newRow("0.625 half up, not to even") << 0.625f << "0.63";
    QTest::newRow("-0.125 half away from zero") << -0.125f << "-0.13";
    QTest::newRow("-0.625 half away from zero") << -0.625f << "-0.63";
    // Floats of this size are 1/8 apart, so the half cent is still held exactly.
    QTest::newRow("large exact half") << 1048576.125f << "1048576.13";
    // The float nearest 1.005 is 1.00499999523..., so it rounds down.
    QTest::newRow("1.005f is below the half") << 1.005f << "1.00";
    // The nearest float to 0.005 is about 0.00499999989, while the next one up is about
    // 0.00500000035. These two neighbours therefore land on different cents.
    QTest::newRow("0.005f is below the half") << 0.005f << "0.00";
    QTest::newRow("just above 0.005") << std::nextafter(0.005f, 1.0f) << "0.01";
    QTest::newRow("-0.005f rounds to unsigned zero") << -0.005f << "0.00";
    QTest::newRow("-0.001 rounds to unsigned zero") << -0.001f << "0.00";
    QTest::newRow("smallest subnormal") << std::numeric_limits<float>::denorm_min() << "0.00";
    QTest::newRow("-12.34") << -12.34f << "-12.34";
    QTest::newRow("16777216") << 16777216.0f << "16777216.00";
    // Floats this large are whole multiples of 2^104, so the digits are the exact value and not
    // padding. The amount is far beyond what referenceMoney can hold, so the text is written out
    // here.
    QTest::newRow("3.4e38, every digit") << 3.4e38f << "339999995214436424907732413799364296704.00";
    QTest::newRow("FLT_MAX") << FLT_MAX << "340282346638528859811704183484516925440.00";
    QTest::newRow("-FLT_MAX") << -FLT_MAX << "-340282346638528859811704183484516925440.00";
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << "NAN";
    QTest::newRow("infinity") << std::numeric_limits<float>::infinity() << "INF";
    QTest::newRow("-infinity") << -std::numeric_limits<float>::infinity() << "-INF";
}

void TextTest::moneyText() {
    QFETCH(float, amount);
    QFETCH(QString, expected);
    // The namespace is required: inside the class, the plain name finds the test slot of the same
    // name and hides the function under test.
    QCOMPARE(taksivo::moneyText(amount), expected);
}

void TextTest::moneyTextUnderGermanLocale() {
    QFETCH(float, amount);
    QFETCH(QString, expected);
    const GermanLocale german;
    // Proves that Qt's default really changed, since otherwise the comparison below would pass
    // without testing anything. The C library's locale is not checked here.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    QCOMPARE(taksivo::moneyText(amount), expected);
}

// The floats on either side of every half cent up to 1000: where a rounding shortcut
// (float product, printf, adding 0.005) goes wrong.
void TextTest::moneyTextNearEveryHalfCent() {
    for (int cents = 0; cents < 100000; ++cents) {
        // Most half cents have no exact float, so the nearest one may lie on either side. Taking
        // both neighbours as well ensures values below and above the boundary: for cents = 0,
        // 0.005f gives "0.00" and its upper neighbour "0.01".
        const float half = static_cast<float>((cents + 0.5) / 100.0);
        const float candidates[] = {std::nextafter(half, 0.0f), half,
                                    std::nextafter(half, 2000.0f)};
        for (float x : candidates) {
            // Rounding works on the magnitude, so both signs must give the same digits. The lowest
            // values also check that a negative amount rounding to zero loses its sign.
            for (float signedX : {x, -x}) {
                const QString expected = referenceMoney(signedX);
                // Compared by hand so that a failure names the float that caused it; 17
                // significant digits are enough to identify the value. QFAIL returns, so the sweep
                // stops at the first mismatch.
                if (taksivo::moneyText(signedX) != expected)
                    QFAIL(qPrintable(QStringLiteral("%1: got %2, expected %3")
                                         .arg(double(signedX), 0, 'g', 17)
                                         .arg(taksivo::moneyText(signedX), expected)));
            }
        }
    }
}

// Odd eighths are exactly half a cent past a whole cent.
void TextTest::moneyTextExactEighths() {
    for (int k = 1; k < (1 << 20); k += 2) {
        // k has at most 20 bits and 8 is a power of two, so neither the conversion nor the
        // division rounds. Each x is k * 12.5 cents, a true tie for odd k.
        const float x = float(k) / 8.0f;
        const QString expected = referenceMoney(x);
        // A check on the reference itself: fractions of 1/8, 3/8, 5/8 and 7/8 must round up to 13,
        // 38, 63 and 88 cents. Had it rounded to even, 1/8 would end in 2.
        QVERIFY(expected.endsWith(QLatin1Char('3')) || expected.endsWith(QLatin1Char('8')));
        if (taksivo::moneyText(x) != expected ||
            taksivo::moneyText(-x) != QLatin1Char('-') + expected)
            QFAIL(qPrintable(QStringLiteral("%1: got %2, expected %3")
                                 .arg(double(x), 0, 'g', 17)
                                 .arg(taksivo::moneyText(x), expected)));
    }
}

// Arbitrary bit patterns cover every exponent, subnormals included.
void TextTest::moneyTextRandomFloats() {
    // The fixed seed gives the same sequence on every run and platform, so a failure can be
    // repeated.
    std::mt19937 random(20240611u);
    int checked = 0;
    while (checked < 200000) {
        const float x = floatFromBits(static_cast<std::uint32_t>(random()));
        // Enforces the limit of referenceMoney. Rejected patterns do not count, so 200000 values
        // are really compared; about 62 percent of patterns pass, since 159 of the 256 exponent
        // values lie below 2^32.
        if (!std::isfinite(x) || std::fabs(x) >= 4294967296.0f)
            continue;
        ++checked;
        const QString expected = referenceMoney(x);
        // The bits are printed in hex so that floatFromBits can recreate the exact input.
        if (taksivo::moneyText(x) != expected)
            QFAIL(qPrintable(QStringLiteral("bits %1: got %2, expected %3")
                                 .arg(bitsOf(x), 8, 16, QLatin1Char('0'))
                                 .arg(taksivo::moneyText(x), expected)));
    }
}

// A tariff of 0.47 a minute charged every second, each step computed in double and stored
// into the float total.
void TextTest::moneyTextAccumulatedTariff() {
    const double perSecond = 0.47 * (1.0 / 60.0);
    float total = 0.0f;
    for (int second = 1; second <= 3600; ++second) {
        // The rounding to float at each step is the point of the test: keeping the total in double
        // would lose the drift that the values below record. The ideal sum after an hour is 28.2,
        // and the float total ends about 0.00044 above it.
        total = static_cast<float>(double(total) + perSecond);
        if (second == 60) {
            // 0.46999993920326233: the float sum drifts below 0.47 yet still shows it.
            QCOMPARE(taksivo::moneyText(total), referenceMoney(total));
            QCOMPARE(taksivo::moneyText(total), QStringLiteral("0.47"));
        }
    }
    // The total is exactly 14785151 / 2^19 = 28.2004375457763671875.
    COMPARE_EXACT(total, 14785151.0f / 524288.0f);
    // QCOMPARE accepts floats that are merely close, so the bits are compared as integers. Both
    // 14785151 and 524288 fit in 24 bits and the divisor is 2^19, so the expected quotient is
    // exact.
    QCOMPARE(bitsOf(total), bitsOf(14785151.0f / 524288.0f));
    QCOMPARE(taksivo::moneyText(total), referenceMoney(total));
    QCOMPARE(taksivo::moneyText(total), QStringLiteral("28.20"));
}

// ---- twoDigitText / elapsedText ----------------------------------------------------------

void TextTest::twoDigitText_data() {
    // Two digits are a minimum width, not a limit: longer numbers are written whole, and -5 gets
    // no zero because its sign already fills the second place.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0") << 0 << "00";
    QTest::newRow("7") << 7 << "07";
    QTest::newRow("9") << 9 << "09";
    QTest::newRow("10") << 10 << "10";
    QTest::newRow("59") << 59 << "59";
    QTest::newRow("123") << 123 << "123";
    QTest::newRow("65535") << 65535 << "65535";
    QTest::newRow("negative written plainly") << -5 << "-5";
    QTest::newRow("largest") << 2147483647 << "2147483647";
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type than the column holds.
    QTest::newRow("smallest") << int(-2147483647 - 1) << "-2147483648";
}

void TextTest::twoDigitText() {
    QFETCH(int, value);
    QFETCH(QString, expected);
    QCOMPARE(taksivo::twoDigitText(value), expected);
}

void TextTest::elapsedText_data() {
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");

    QTest::newRow("all padded") << 1 << 5 << 9 << "01:05.09";
    QTest::newRow("zero") << 0 << 0 << 0 << "00:00.00";
    QTest::newRow("hundred hours") << 100 << 10 << 0 << "100:10.00";
    QTest::newRow("last second of the hour") << 0 << 59 << 59 << "00:59.59";
    // Out-of-range parts are not carried over: 60 seconds stays "60" and does not add a minute.
    QTest::newRow("most hours") << 65535 << 7 << 60 << "65535:07.60";
}

void TextTest::elapsedText() {
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    QCOMPARE(taksivo::elapsedText(hours, minutes, seconds), expected);
}

// ---- TimeText --------------------------------------------------------------------------

void TextTest::withoutTimeZone_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("kept");
    QTest::newRow("zone at the end") << "HH:mm:ss t"
                                     << "HH:mm:ss";
    QTest::newRow("long zone name") << "HH:mm:ss tttt"
                                    << "HH:mm:ss";
    QTest::newRow("zone first") << "t HH:mm:ss"
                                << "HH:mm:ss";
    // The blanks before and after the zone go with it, so the neighbouring parts join up: "ss t
    // AP" becomes "ssAP".
    QTest::newRow("zone between, blanks on both sides go") << "h:mm:ss t AP"
                                                           << "h:mm:ssAP";
    QTest::newRow("tab and blanks") << "HH.mm.ss \t t  "
                                    << "HH.mm.ss";
    QTest::newRow("two zones") << "t HH:mm t ss t"
                               << "HH:mmss";
    QTest::newRow("no zone") << "HH:mm:ss"
                             << "HH:mm:ss";
    QTest::newRow("no zone, blanks trimmed") << " h:mm:ss AP "
                                             << "h:mm:ss AP";
    QTest::newRow("only a zone") << " t "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    // The pattern's \s does not match U+00A0 by default, so removing the zone leaves that blank
    // behind, and it is trimmed() that takes it away. A rule that only skips ASCII blanks would
    // fail here.
    QTest::newRow("a blank that is no ASCII, trimmed at the end")
        << QStringLiteral("HH:mm:ss\u00a0t") << QStringLiteral("HH:mm:ss");
    QTest::newRow("a blank that is no ASCII, trimmed at the start")
        << QStringLiteral("t\u00a0HH:mm") << QStringLiteral("HH:mm");
}

// The same as removing the pattern \s*t+\s* and trimming, which the rule replaces because the
// clock's format is made at every start.
void TextTest::withoutTimeZone() {
    QFETCH(QString, format);
    QFETCH(QString, kept);
    QCOMPARE(taksivo::withoutTimeZone(format), kept);
    // Checks the hand-written expectation against the pattern. This has to come after the
    // comparison above, because remove() changes format in place.
    QCOMPARE(kept, format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*"))).trimmed());
}

void TextTest::timeText_data() {
    // An empty locale stands for the default one. An empty format stands for that locale's long
    // format, so a truly empty format is written as "-".
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");

    // Written by hand.
    QTest::newRow("C") << "C"
                       << "HH:mm:ss";
    QTest::newRow("Danish points") << "da_DK"
                                   << "HH.mm.ss";
    QTest::newRow("hour unpadded") << "en_GB"
                                   << "H:mm:ss";
    QTest::newRow("small h is 24-hour without AP") << "C"
                                                   << "h:mm:ss";
    QTest::newRow("small hh") << "C"
                              << "hh:mm:ss";
    QTest::newRow("the user's own long format") << ""
                                                << "";
    // Left to the locale.
    QTest::newRow("AM/PM") << "en_US"
                           << "h:mm:ss AP";
    QTest::newRow("Arabic digits") << "ar_EG"
                                   << "HH:mm:ss";
    QTest::newRow("no seconds") << "C"
                                << "HH:mm";
    QTest::newRow("quoted text") << "C"
                                 << "HH'h'mm:ss";
    QTest::newRow("milliseconds") << "C"
                                  << "HH:mm:ss.zzz";
    QTest::newRow("empty") << "C"
                           << "-";
}

// Whatever the form, the text is the locale's own.
void TextTest::timeText() {
    QFETCH(QString, locale);
    QFETCH(QString, format);
    const QLocale loc = locale.isEmpty() ? QLocale() : QLocale(locale);
    if (format.isEmpty())
        format = loc.timeFormat(QLocale::LongFormat).remove(QStringLiteral(" t")).trimmed();
    // This must follow the isEmpty() test: clearing "-" earlier would make that test replace it
    // with the long format.
    if (format == QStringLiteral("-"))
        format.clear();
    const TimeText text(loc, format);
    // The times cover midnight, padded parts, the step from 9 to 10 hours, noon and the afternoon,
    // where 12-hour and 24-hour forms differ, dropped milliseconds, and an invalid time. Both
    // sides get the same locale and format, so no expected text is needed.
    for (const QTime& t : {QTime(0, 0, 0), QTime(0, 5, 9), QTime(9, 59, 59), QTime(10, 0, 0),
                           QTime(12, 30, 1), QTime(23, 59, 59), QTime(13, 7, 7, 999), QTime()})
        QCOMPARE(text(t), loc.toString(t, format));
}

// ---- decimalNumber -----------------------------------------------------------------------

void TextTest::decimalNumber_data() {
    // The rows describe a prefix reader: blanks, a sign and then the longest valid number are
    // read, the rest is ignored, and a text with no number at the front gives 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    const double inf = std::numeric_limits<double>::infinity();

    QTest::newRow("leading blank") << " 0.47" << 0.47;
    QTest::newRow("leading tab") << "\t2.5" << 2.5;
    QTest::newRow("minus") << "-1.5" << -1.5;
    QTest::newRow("plus") << "+2" << 2.0;
    QTest::newRow("exponent") << "1.5e2" << 150.0;
    QTest::newRow("capital exponent, negative") << "1E-2" << 0.01;
    QTest::newRow("exponent with plus") << "1e+2" << 100.0;
    QTest::newRow("trailing junk") << "1.5x" << 1.5;
    QTest::newRow("trailing junk after exponent") << "1.5e2x" << 150.0;
    QTest::newRow("second point ends it") << "1.5.3" << 1.5;
    QTest::newRow("blank ends it") << "12 34" << 12.0;
    // The "e" belongs to the number only if a digit follows, after an optional sign. Otherwise
    // reading stops before it and the mantissa stands alone.
    QTest::newRow("exponent without digits") << "1e" << 1.0;
    QTest::newRow("exponent sign without digits") << "1e+" << 1.0;
    QTest::newRow("exponent minus without digits") << "1e-x" << 1.0;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("exponent without mantissa") << "e5" << 0.0;
    QTest::newRow("point and exponent without digits") << ".e5" << 0.0;
    QTest::newRow("blank after sign") << "- 1" << 0.0;
    QTest::newRow("two signs") << "--1" << 0.0;
    // Reading stops at the "x", leaving 0. wholeNumber differs here and reads the same text as 16.
    QTest::newRow("hex is not read") << "0x10" << 0.0;
    QTest::newRow("comma is not a separator") << "1,5" << 1.0;
    QTest::newRow("no integer part") << ".5" << 0.5;
    QTest::newRow("negative, no integer part") << "-.5" << -0.5;
    QTest::newRow("no fraction digits") << "5." << 5.0;
    // U+FF11 is a full-width 1 that Unicode counts as a digit, so a test such as QChar::isDigit
    // would wrongly let it in.
    QTest::newRow("non-ASCII digit") << QString(QChar(0xFF11)) << 0.0;
    // Correct rounding, not an accumulation of digits.
    QTest::newRow("0.1") << "0.1" << 0.1;
    QTest::newRow("0.3") << "0.3" << 0.3;
    // This is 2^53 + 1, halfway between two doubles. In the next row a single digit twenty places
    // after the point breaks the tie, so no digit may be dropped before rounding.
    QTest::newRow("tie rounds to even") << "9007199254740993" << 9007199254740992.0;
    QTest::newRow("just above the tie")
        << "9007199254740993.00000000000000000001" << 9007199254740994.0;
    QTest::newRow("smallest normal") << "2.2250738585072014e-308" << DBL_MIN;
    QTest::newRow("subnormal") << "4.9406564584124654e-324"
                               << std::numeric_limits<double>::denorm_min();
    QTest::newRow("largest") << "1.7976931348623157e308" << DBL_MAX;
    // The digits alone mean 1e-401, which is below the double range, but the exponent brings them
    // back to 0.1. Digits and exponent must be combined before the range is judged.
    QTest::newRow("long zero run made up by the exponent")
        << QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1e400") << 0.1;
    QTest::newRow("1e308 through a fraction") << "0.0001e312" << 1e308;
    QTest::newRow("zero with a huge exponent") << "0e99999999999" << 0.0;
    // Beyond the double range: the nearest limit, as a double computation would give.
    QTest::newRow("overflow") << "1e400" << inf;
    // One zero fewer than in the 1e308 row: 0.001e312 is 1e309, just out of range.
    QTest::newRow("overflow through a fraction") << "0.001e312" << inf;
    QTest::newRow("negative overflow") << "-1e400" << -inf;
    // The exponent itself exceeds 64 bits, so it must be capped while being read and not wrap into
    // a small number.
    QTest::newRow("huge exponent") << "1e99999999999999999999" << inf;
    QTest::newRow("underflow") << "1e-400" << 0.0;
    // The value is 1e-325, less than half the smallest subnormal, so it rounds to zero.
    QTest::newRow("underflow with integer digits") << "100000e-330" << 0.0;
}

void TextTest::decimalNumber() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double actual = taksivo::decimalNumber(text);
    if (expected == 0.0)
        COMPARE_EXACT(std::fabs(actual), 0.0); // either sign of zero will do
    else
        COMPARE_EXACT(actual, expected);
}

void TextTest::decimalNumberUnderGermanLocale() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    const GermanLocale german;
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    const double actual = taksivo::decimalNumber(text);
    if (expected == 0.0)
        COMPARE_EXACT(std::fabs(actual), 0.0);
    else
        COMPARE_EXACT(actual, expected);
}

// The C library's own reading changes under this locale; decimalNumber's must not.
void TextTest::decimalNumberUnderGermanCLocale() {
    const GermanLocale german;
    // A missing locale fails rather than skips, so that this never silently stops running.
    QVERIFY2(german.cLocaleSet(),
             "de_DE.UTF-8 is not installed; ./scripts/install-deps --tests generates it");
    // These two lines show that the switch took effect: strtod now takes the comma as the point
    // and stops at "." after reading 0. Without them the checks below could pass under the "C"
    // locale.
    QCOMPARE(std::strtod("1,5", nullptr), 1.5);
    QCOMPARE(std::strtod("0.47", nullptr), 0.0);
    COMPARE_EXACT(taksivo::decimalNumber(QStringLiteral("1,5")), 1.0);
    COMPARE_EXACT(taksivo::decimalNumber(QStringLiteral("0.47")), 0.47);
    COMPARE_EXACT(taksivo::decimalNumber(QStringLiteral("-1.5e2")), -150.0);
    QCOMPARE(taksivo::moneyText(0.125f), QStringLiteral("0.13"));
}

// ---- toSingle ----------------------------------------------------------------------------

// A typed price: the comma is the point, and a text that is no price says so instead of
// becoming another number.
void TextTest::typedPrice_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pointed");
    QTest::addColumn<bool>("price");
    // Compared only when the price column is true, so the 0.0 in rejected rows is just a filler.
    QTest::addColumn<double>("value");
    QTest::newRow("Danish 0,50") << "0,50"
                                 << "0.50" << true << 0.5;
    QTest::newRow("point") << "0.50"
                           << "0.50" << true << 0.5;
    QTest::newRow("comma first") << ",5"
                                 << ".5" << true << 0.5;
    QTest::newRow("comma last") << "12,"
                                << "12." << true << 12.0;
    // Text without digits counts as a price of zero, as do an empty field and a lone point.
    QTest::newRow("lone comma") << ","
                                << "." << true << 0.0;
    QTest::newRow("empty") << ""
                           << "" << true << 0.0;
    QTest::newRow("blanks round") << " 1.25\t"
                                  << " 1.25\t" << true << 1.25;
    QTest::newRow("two commas") << "1,2,3"
                                << "1.2.3" << false << 0.0;
    // The comma becomes a point even as a thousands mark, and the second point then makes the text
    // invalid. decimalNumber alone would stop there and return 1.
    QTest::newRow("comma and point") << "1,000.50"
                                     << "1.000.50" << false << 0.0;
    QTest::newRow("letters") << "abc"
                             << "abc" << false << 0.0;
    QTest::newRow("trailing letter") << "0.5x"
                                     << "0.5x" << false << 0.0;
    QTest::newRow("sign") << "-1"
                          << "-1" << false << 0.0;
    QTest::newRow("exponent") << "1e2"
                              << "1e2" << false << 0.0;
    QTest::newRow("blank inside") << "1 5"
                                  << "1 5" << false << 0.0;
    QTest::newRow("Arabic digits")
        << QString::fromUtf8("\u0661") << QString::fromUtf8("\u0661") << false << 0.0;
}

void TextTest::typedPrice() {
    QFETCH(QString, typed);
    QFETCH(QString, pointed);
    QFETCH(bool, price);
    QFETCH(double, value);
    QCOMPARE(pointedPrice(typed), pointed);
    QCOMPARE(isPriceText(pointed), price);
    // The order of use is pointedPrice, isPriceText, then decimalNumber. The last cannot report
    // bad input: it would read "1.2.3" as 1.2.
    if (price)
        QCOMPARE(taksivo::decimalNumber(pointed), value);
}

void TextTest::toSingle_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<float>("expected");

    const double inf = std::numeric_limits<double>::infinity();

    QTest::newRow("0.1 to nearest") << 0.1 << 0.1f;
    QTest::newRow("0.47") << 0.47 << 0.47f;
    QTest::newRow("-0.47") << -0.47 << -0.47f;
    QTest::newRow("exact") << 12.5 << 12.5f;
    // Nearest, not truncated: just above half an ulp goes up.
    QTest::newRow("above half ulp rounds up")
        << 1.0 + std::ldexp(1.0, -24) + std::ldexp(1.0, -50) << 1.0f + std::ldexp(1.0f, -23);
    QTest::newRow("tie to even, down") << 1.0 + std::ldexp(1.0, -24) << 1.0f;
    QTest::newRow("tie to even, up")
        << 1.0 + 3 * std::ldexp(1.0, -24) << 1.0f + std::ldexp(1.0f, -22);
    QTest::newRow("FLT_MAX") << double(FLT_MAX) << FLT_MAX;
    // Floats near FLT_MAX are 2^104 apart, so an excess of 2^102 is only a quarter step and would
    // round back to FLT_MAX anyway. The next row is far enough out to need the clamp.
    QTest::newRow("above FLT_MAX") << double(FLT_MAX) + std::ldexp(1.0, 102) << FLT_MAX;
    QTest::newRow("would round to infinity") << double(FLT_MAX) * 1.5 << FLT_MAX;
    QTest::newRow("1e300 clamps") << 1e300 << FLT_MAX;
    QTest::newRow("-1e300 clamps") << -1e300 << -FLT_MAX;
    QTest::newRow("DBL_MAX clamps") << DBL_MAX << FLT_MAX;
    QTest::newRow("infinity clamps") << inf << FLT_MAX;
    QTest::newRow("-infinity clamps") << -inf << -FLT_MAX;
    QTest::newRow("NaN is zero") << std::numeric_limits<double>::quiet_NaN() << 0.0f;
    QTest::newRow("tiny is zero") << 1e-50 << 0.0f;
    QTest::newRow("subnormal float") << double(std::numeric_limits<float>::denorm_min())
                                     << std::numeric_limits<float>::denorm_min();
}

void TextTest::toSingle() {
    QFETCH(double, value);
    QFETCH(float, expected);
    COMPARE_EXACT(taksivo::toSingle(value), expected);
}

// Storing an amount must never signal: no overflow and no invalid operation, whatever came in.
void TextTest::toSingleRaisesNoOverflow() {
    const double values[] = {1e39,
                             -1e39,
                             DBL_MAX,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    for (double value : values) {
        // The flags stay set until cleared, so one left by an earlier value or other code would be
        // blamed on this call.
        std::feclearexcept(FE_ALL_EXCEPT);
        const float stored = taksivo::toSingle(value);
        // FE_INVALID covers NaN, since even an ordinary < comparison with NaN can raise it.
        // FE_INEXACT is left out because rounding to float sets it in normal use.
        QVERIFY2(!std::fetestexcept(FE_OVERFLOW | FE_INVALID),
                 qPrintable(QString::number(value, 'g', 17)));
        QVERIFY(std::isfinite(stored));
    }
}

// ---- wholeNumber / counterNumber / strictInteger -----------------------------------------

void TextTest::wholeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    const int max = std::numeric_limits<std::int32_t>::max();
    const int min = std::numeric_limits<std::int32_t>::min();

    QTest::newRow("leading blank") << " 42" << 42;
    QTest::newRow("leading tab") << "\t42" << 42;
    QTest::newRow("minus") << "-7" << -7;
    QTest::newRow("plus") << "+3" << 3;
    QTest::newRow("leading zero is not octal") << "08" << 8;
    QTest::newRow("zeros") << "00" << 0;
    QTest::newRow("many leading zeros") << "000000000000000000000042" << 42;
    QTest::newRow("trailing junk") << "12abc" << 12;
    QTest::newRow("blank ends it") << "12 34" << 12;
    QTest::newRow("decimals are cut off") << "1.9" << 1;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("sign only") << "-" << 0;
    QTest::newRow("two signs") << "--5" << 0;
    QTest::newRow("blank after sign") << "- 5" << 0;
    QTest::newRow("non-ASCII digit") << QString(QChar(0x0663)) << 0;
    QTest::newRow("dollar hex") << "$1F" << 31;
    QTest::newRow("dollar hex, lower case") << "$ff" << 255;
    QTest::newRow("0x hex") << "0x10" << 16;
    QTest::newRow("0X hex") << "0X10" << 16;
    QTest::newRow("negative dollar hex") << "-$10" << -16;
    QTest::newRow("blank then negative 0x") << " -0x1f" << -31;
    // As with decimals, hex reading stops at the first character that does not fit and keeps what
    // came before.
    QTest::newRow("hex stops at non-hex") << "0x1g" << 1;
    QTest::newRow("dollar without digits") << "$" << 0;
    QTest::newRow("sign after dollar") << "$-1" << 0;
    // Without a hex digit after it, "0x" is the decimal 0 followed by junk.
    QTest::newRow("0x without digits") << "0x" << 0;
    QTest::newRow("0x then non-hex") << "0xg" << 0;
    QTest::newRow("largest") << "2147483647" << max;
    QTest::newRow("one past largest saturates") << "2147483648" << max;
    QTest::newRow("huge saturates") << "99999999999" << max;
    QTest::newRow("beyond 64 bits saturates") << "99999999999999999999999999" << max;
    // Keeping only the low 64 bits would give 5, so the limit must be applied while digits are
    // added and not afterwards.
    QTest::newRow("2^64 + 5 saturates, no wrap") << "18446744073709551621" << max;
    QTest::newRow("smallest") << "-2147483648" << min;
    QTest::newRow("one past smallest saturates") << "-2147483649" << min;
    QTest::newRow("huge negative saturates") << "-99999999999" << min;
    QTest::newRow("largest hex") << "$7FFFFFFF" << max;
    QTest::newRow("hex beyond largest saturates") << "$80000000" << max;
    QTest::newRow("all ones hex saturates, no wrap to -1") << "$FFFFFFFF" << max;
    // The magnitude 0x80000000 is valid only with a minus sign, so the limit depends on the sign.
    QTest::newRow("smallest hex") << "-$80000000" << min;
}

void TextTest::wholeNumber() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(taksivo::wholeNumber(text), std::int32_t(expected));
}

void TextTest::counterNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("largest") << "65535" << 65535;
    QTest::newRow("wraps to zero") << "65536" << 0;
    QTest::newRow("minus one") << "-1" << 65535;
    // Values are taken modulo 65536, unlike the saturating wholeNumber: 70000 - 65536 = 4464, and
    // -1 becomes 65535.
    QTest::newRow("70000") << "70000" << 4464;
    QTest::newRow("-65536") << "-65536" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("trailing junk") << " 12abc" << 12;
    QTest::newRow("0x without digits") << "0x" << 0;
    QTest::newRow("hex") << "$1FFFF" << 65535;
    QTest::newRow("hex wraps") << "0x10000" << 0;
    // The true value modulo 65536, not the saturated 32-bit one (which would give 65535).
    QTest::newRow("beyond 32 bits") << "99999999999" << 59391;
    // The remainder of 99999999999 is 59391, so the negative number gives 65536 - 59391 = 6145.
    QTest::newRow("beyond 32 bits, negative") << "-99999999999" << 6145;
    // Wrapping at 64 bits does no harm here, because 65536 divides 2^64 and the remainder stays
    // the same.
    QTest::newRow("2^64 + 1") << "18446744073709551617" << 1;
}

void TextTest::counterNumber() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(taksivo::counterNumber(text), std::uint16_t(expected));
}

void TextTest::strictInteger_data() {
    // Here the whole text must be one number in range. Junk, blanks and overflow, which
    // wholeNumber skips, cuts off or saturates, all give an empty result, and the expected column
    // is then ignored.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");

    QTest::newRow("decimal") << "42" << true << 42;
    QTest::newRow("minus") << "-42" << true << -42;
    QTest::newRow("plus") << "+42" << true << 42;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("minus zero") << "-0" << true << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("dollar hex") << "$10" << true << 16;
    QTest::newRow("dollar hex, lower case") << "$ff" << true << 255;
    QTest::newRow("plus dollar hex") << "+$10" << true << 16;
    QTest::newRow("0x hex") << "0x10" << true << 16;
    QTest::newRow("0X hex") << "0X1F" << true << 31;
    QTest::newRow("negative 0x hex") << "-0x10" << true << -16;
    QTest::newRow("largest") << "2147483647" << true << std::numeric_limits<std::int32_t>::max();
    QTest::newRow("smallest") << "-2147483648" << true << std::numeric_limits<std::int32_t>::min();
    QTest::newRow("largest hex") << "$7FFFFFFF" << true << std::numeric_limits<std::int32_t>::max();
    QTest::newRow("smallest hex") << "-$80000000" << true
                                  << std::numeric_limits<std::int32_t>::min();

    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << " " << false << 0;
    QTest::newRow("leading blank") << " 1" << false << 0;
    QTest::newRow("trailing blank") << "1 " << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("trailing junk") << "12abc" << false << 0;
    QTest::newRow("decimals") << "1.5" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    QTest::newRow("0x without digits") << "0x" << false << 0;
    QTest::newRow("0x then junk") << "0x1g" << false << 0;
    QTest::newRow("dollar without digits") << "$" << false << 0;
    QTest::newRow("double dollar") << "$$1" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    QTest::newRow("two signs") << "--1" << false << 0;
    QTest::newRow("blank after sign") << "- 1" << false << 0;
    QTest::newRow("non-ASCII digit") << QString(QChar(0x0661)) << false << 0;
    QTest::newRow("one past largest") << "2147483648" << false << 0;
    QTest::newRow("one past smallest") << "-2147483649" << false << 0;
    // Rejected although it fits 32 bits as a pattern: hex digits are a magnitude, not the bits of
    // a negative number.
    QTest::newRow("hex one past largest") << "$80000000" << false << 0;
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << false << 0;
    QTest::newRow("2^64 + 5") << "18446744073709551621" << false << 0;
}

void TextTest::strictInteger() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    const std::optional<std::int32_t> actual = taksivo::strictInteger(text);
    // Must come before the value is read: on a mismatch QCOMPARE returns, so the optional is
    // dereferenced only when it holds a number.
    QCOMPARE(actual.has_value(), valid);
    if (valid)
        QCOMPARE(*actual, std::int32_t(expected));
}

// Runs the slots with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file, and it has to follow the class
// definition.
QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
