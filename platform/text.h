#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

#include <cstdint>
#include <optional>

// The program's text rules for numbers: how amounts and counters are written, and the
// lenient conversions that turn typed or stored text into numbers without ever failing.
namespace taksivo {

// An amount with exactly two decimals, "." as separator whatever the locale, no grouping,
// no blanks, "-" when negative; an exact half is rounded away from zero. Exact for every
// single-precision value: 0.125f gives "0.13", 0.375f gives "0.38". An amount that rounds
// to zero has no sign (-0.001 gives "0.00"); NaN gives "NAN", infinities "INF" and "-INF".
QString moneyText(float amount);

// A counter in decimal with a leading "0" below 10: 7 -> "07", 59 -> "59", 123 -> "123".
// Negative values are written plainly ("-5").
QString twoDigitText(int value);

// Hours ":" minutes "." seconds, each as twoDigitText: 1, 5, 9 -> "01:05.09".
QString elapsedText(int hours, int minutes, int seconds);

// Lenient decimal number with "." as separator whatever the locale: leading blanks (spaces
// and tabs), a sign, digits, a fraction and an exponent introduced by E or e. The longest
// valid start of the text counts ("1.5x" and "1e" read as 1.5 and 1); a text without digits
// gives 0. Correctly rounded. Beyond the double range it gives an infinity, below it 0.
// Never fails.
double decimalNumber(const QString& text);

// A typed price with the decimal comma of Danish typing taken as the point: every "," becomes
// ".". "0,50" gives "0.50".
QString pointedPrice(const QString& typed);

// Whether a typed price, after pointedPrice, is a number as a price field takes it: decimal
// digits with at most one point, blanks (spaces and tabs) on either side. An empty text and a
// lone point count, as a price on its way ("" and "." read as 0); "1.2.3", "1e2", "-1" and
// "abc" do not.
bool isPriceText(const QString& text);

// A double stored into single precision: rounded to nearest, clamped to the largest finite
// float instead of overflowing (infinities too), NaN gives 0. Raises no floating-point
// exception, so a stored amount is always finite.
float toSingle(double value);

// Lenient whole number: leading blanks (spaces and tabs), a sign, then decimal digits, or
// hexadecimal digits after "$" or "0x"/"0X"; the digits up to the first other character
// count; a text without digits gives 0. "0x" not followed by a hex digit is the decimal 0.
// Saturates at the 32-bit limits, hexadecimal too ("$FFFFFFFF" is INT32_MAX, not -1).
// Never fails.
std::int32_t wholeNumber(const QString& text);

// A counter: the lenient whole number taken modulo 65536 ("-1" gives 65535). The modulo is
// of the true value, not of the saturated one: "99999999999" gives 59391.
std::uint16_t counterNumber(const QString& text);

// Strict 32-bit integer: the whole text must be a decimal number with an optional sign,
// or hexadecimal after "$" or "0x"/"0X". Anything else, blanks included, or a value out of
// range, gives nothing.
std::optional<std::int32_t> strictInteger(const QString& text);

// A time format without the time zone it may name: each run of "t" is removed with the blanks
// (ASCII white space) on both sides of it, and the rest trimmed. "HH:mm:ss t" gives "HH:mm:ss".
QString withoutTimeZone(const QString& format);

// The time of day in a time format of `locale`, exactly as QLocale::toString(time, format)
// writes it. The usual forms, hours then two-digit minutes and seconds with one separator
// character between them, in the digits 0 to 9, are written by hand, because the clock is
// written every second; every other form goes to the locale.
class TimeText {
public:
    TimeText(const QLocale& locale, const QString& format);
    QString operator()(QTime time) const;

private:
    QLocale m_locale;
    QString m_format;
    bool m_byHand = false;
    bool m_padHour = false;
    char16_t m_first = 0;
    char16_t m_second = 0;
};

} // namespace taksivo
