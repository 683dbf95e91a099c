#include "text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace taksivo {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Value of an ASCII hexadecimal digit, or -1.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

qsizetype skipBlanks(const QString& text, qsizetype i) {
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

// The integer at the start of text, as read by wholeNumber, counterNumber and strictInteger.
struct ScannedInteger {
    bool digits = false;         // at least one digit was read
    bool negative = false;       // a "-" sign was read
    std::uint64_t wrapped = 0;   // magnitude modulo 2^64: exact modulo 65536 for counters
    std::uint64_t magnitude = 0; // magnitude, held at kMagnitudeCap once it gets larger
    qsizetype end = 0;           // index just after the last character read
};

// Anything above 2^31 is out of range for every caller; capping here keeps the
// accumulation from overflowing on long digit strings.
constexpr std::uint64_t kMagnitudeCap = std::uint64_t(1) << 32;

ScannedInteger scanInteger(const QString& text, qsizetype i) {
    ScannedInteger r;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        r.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 2 < text.size() && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X')) &&
               hexValue(text[i + 2]) >= 0) {
        // "0x" only introduces hexadecimal when a hex digit follows; otherwise the "0" is
        // an ordinary decimal zero and the "x" ends the number.
        base = 16;
        i += 2;
    }
    while (i < text.size()) {
        const int d =
            base == 16 ? hexValue(text[i]) : (isDigit(text[i]) ? text[i].unicode() - '0' : -1);
        if (d < 0)
            break;
        r.digits = true;
        r.wrapped = r.wrapped * base + unsigned(d);
        r.magnitude = std::min(r.magnitude * base + unsigned(d), kMagnitudeCap);
        ++i;
    }
    r.end = i;
    return r;
}

// The scanned value if it fits in 32 bits.
std::optional<std::int32_t> inRange(const ScannedInteger& s) {
    constexpr std::uint64_t maxPositive = std::numeric_limits<std::int32_t>::max();
    if (s.negative) {
        if (s.magnitude > maxPositive + 1)
            return std::nullopt;
        return std::int32_t(-std::int64_t(s.magnitude));
    }
    if (s.magnitude > maxPositive)
        return std::nullopt;
    return std::int32_t(s.magnitude);
}

} // namespace

QString moneyText(float amount) {
    if (std::isnan(amount))
        return QStringLiteral("NAN");
    if (std::isinf(amount))
        return amount < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    // Work in cents. The float widened to double is exact, and so is the product with 100:
    // 24 significant bits times 7 bits fit in the 53 of a double. floor() and the
    // difference to it are exact as well, so the half test below sees the true fraction
    // (printf would round an exact half to even).
    const double cents = std::fabs(double(amount)) * 100.0;
    double rounded = std::floor(cents);
    if (cents - rounded >= 0.5)
        rounded += 1.0;

    // The largest float is about 3.4e38, so at most 39 digits plus the cents.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 0);
    QString digits = QString::fromLatin1(buffer, result.ptr - buffer);
    if (digits.size() < 3)
        digits = QString(3 - digits.size(), QLatin1Char('0')) + digits;
    digits.insert(digits.size() - 2, QLatin1Char('.'));
    // An amount that rounds to zero is written without a sign.
    if (amount < 0 && rounded != 0.0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

namespace {
// Writes twoDigitText's characters, at most 11, at `out` and returns their end. By hand, as
// the tick builds these texts every second.
char* writeTwoDigits(char* out, int value) {
    // Negative values never occur for counters; they are written plainly rather than "0-5".
    if (value < 0)
        *out++ = '-';
    else if (value < 10)
        *out++ = '0';
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    char digits[10];
    int count = 0;
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0)
        *out++ = digits[--count];
    return out;
}
} // namespace

QString twoDigitText(int value) {
    char text[12];
    const char* end = writeTwoDigits(text, value);
    return QString::fromLatin1(text, end - text);
}

QString elapsedText(int hours, int minutes, int seconds) {
    char text[36];
    char* out = writeTwoDigits(text, hours);
    *out++ = ':';
    out = writeTwoDigits(out, minutes);
    *out++ = '.';
    out = writeTwoDigits(out, seconds);
    return QString::fromLatin1(text, out - text);
}

double decimalNumber(const QString& text) {
    // Only blanks, a sign and ASCII characters of the accepted form are read, and the
    // conversion is from_chars, which ignores the process and Qt locales and rounds
    // correctly however many digits there are.
    qsizetype i = skipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    std::string number;
    if (negative)
        number += '-';
    bool anyDigit = false;
    bool nonZeroDigit = false;
    // Decimal order of magnitude of the first non-zero digit, for telling an overflow from
    // an underflow below.
    std::int64_t magnitude = 0;
    qsizetype integerDigits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        anyDigit = true;
        if (text[i] != QLatin1Char('0') && !nonZeroDigit) {
            nonZeroDigit = true;
            integerDigits = 0;
        }
        if (nonZeroDigit)
            ++integerDigits;
        number += char(text[i].unicode());
    }
    if (nonZeroDigit)
        magnitude = integerDigits;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        number += '.';
        ++i;
        qsizetype leadingZeros = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            anyDigit = true;
            if (!nonZeroDigit) {
                if (text[i] == QLatin1Char('0')) {
                    ++leadingZeros;
                } else {
                    nonZeroDigit = true;
                    magnitude = -leadingZeros;
                }
            }
            number += char(text[i].unicode());
        }
    }
    if (!anyDigit)
        return 0.0;
    // An exponent counts only when it has at least one digit: "1e" reads as 1.
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) {
            negativeExponent = text[j] == QLatin1Char('-');
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            std::string exponent;
            std::int64_t exponentValue = 0;
            for (; j < text.size() && isDigit(text[j]); ++j) {
                exponent += char(text[j].unicode());
                exponentValue = std::min<std::int64_t>(
                    exponentValue * 10 + (text[j].unicode() - '0'), std::int64_t(1) << 40);
            }
            number += 'e';
            if (negativeExponent)
                number += '-';
            number += exponent;
            magnitude += negativeExponent ? -exponentValue : exponentValue;
        }
    }

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when it does not fit. The order of magnitude
        // tells which way: beyond about 1e308 or below about 1e-324, nothing in between.
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative)
            value = -value;
    }
    return value;
}

QString pointedPrice(const QString& typed) {
    return QString(typed).replace(QLatin1Char(','), QLatin1Char('.'));
}

bool isPriceText(const QString& text) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && blank(text[i]))
        ++i;
    while (end > i && blank(text[end - 1]))
        --end;
    bool point = false;
    for (; i < end; ++i) {
        if (text[i] == u'.' && !point)
            point = true;
        else if (!isDigit(text[i]))
            return false;
    }
    return true;
}

float toSingle(double value) {
    if (std::isnan(value))
        return 0.0f;
    // Converting a double beyond the float range is undefined behaviour, and in practice
    // raises the overflow flag, which traps where floating-point exceptions are unmasked.
    // A store must not raise, and a stored amount must stay finite for later sums.
    if (value > double(FLT_MAX))
        return FLT_MAX;
    if (value < -double(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(value);
}

std::int32_t wholeNumber(const QString& text) {
    const ScannedInteger s = scanInteger(text, skipBlanks(text, 0));
    if (const auto v = inRange(s))
        return *v;
    return s.negative ? std::numeric_limits<std::int32_t>::min()
                      : std::numeric_limits<std::int32_t>::max();
}

std::uint16_t counterNumber(const QString& text) {
    const ScannedInteger s = scanInteger(text, skipBlanks(text, 0));
    // Negation modulo 2^64 keeps the value right modulo 65536.
    const std::uint64_t value = s.negative ? std::uint64_t(0) - s.wrapped : s.wrapped;
    return std::uint16_t(value & 0xFFFF);
}

std::optional<std::int32_t> strictInteger(const QString& text) {
    const ScannedInteger s = scanInteger(text, 0);
    if (!s.digits || s.end != text.size())
        return std::nullopt;
    return inRange(s);
}

QString withoutTimeZone(const QString& format) {
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
    };
    QString kept;
    kept.reserve(format.size());
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] != u't') {
            kept += format[i++];
            continue;
        }
        while (!kept.isEmpty() && blank(kept.back()))
            kept.chop(1);
        while (i < format.size() && format[i] == u't')
            ++i;
        while (i < format.size() && blank(format[i]))
            ++i;
    }
    return kept.trimmed();
}

TimeText::TimeText(const QLocale& locale, const QString& format)
    : m_locale(locale), m_format(format) {
    // [h|hh|H|HH] sep mm sep ss: 24-hour, since there is no AM/PM marker.
    const qsizetype hourDigits =
        format.startsWith(QStringLiteral("hh")) || format.startsWith(QStringLiteral("HH")) ? 2 : 1;
    const QString hour = format.left(hourDigits);
    const QString rest = format.mid(hourDigits);
    const bool hourOk = hour == QStringLiteral("h") || hour == QStringLiteral("H") ||
                        hour == QStringLiteral("hh") || hour == QStringLiteral("HH");
    const auto isSeparator = [](QChar c) {
        return !c.isLetter() && c != QLatin1Char('\'') && !c.isDigit();
    };
    if (hourOk && rest.size() == 6 && isSeparator(rest[0]) &&
        rest.mid(1, 2) == QStringLiteral("mm") && isSeparator(rest[3]) &&
        rest.mid(4, 2) == QStringLiteral("ss") && locale.zeroDigit() == QStringLiteral("0")) {
        m_byHand = true;
        m_padHour = hourDigits == 2;
        m_first = rest[0].unicode();
        m_second = rest[3].unicode();
    }
}

QString TimeText::operator()(QTime time) const {
    if (!m_byHand || !time.isValid())
        return m_locale.toString(time, m_format);
    const auto digit = [](int value) { return QChar(char16_t(u'0' + value)); };
    QString text;
    text.reserve(8);
    const int hour = time.hour();
    if (m_padHour || hour >= 10)
        text += digit(hour / 10);
    text += digit(hour % 10);
    text += QChar(m_first);
    text += digit(time.minute() / 10);
    text += digit(time.minute() % 10);
    text += QChar(m_second);
    text += digit(time.second() / 10);
    text += digit(time.second() % 10);
    return text;
}

} // namespace taksivo
