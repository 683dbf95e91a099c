#pragma once

// Exact comparison of amounts and prices. QCOMPARE forgives floating-point values a relative
// 1e-5, which at 100000.00 is more than a whole currency unit; a charged amount must come out
// to the last bit. Header-only, so that suites linking only the platform library can use it.
//
//   COMPARE_EXACT(f.meter.SessionAmount, 20.5f);
//
// Both sides must have the same type: a float amount compared with a double literal is a
// mistake in the test, not a tolerance.

#include <QByteArray>
#include <QString>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace taksivo::test {

template <class T> auto exactBits(T x) {
    static_assert(std::is_floating_point_v<T> && (sizeof(T) == 4 || sizeof(T) == 8));
    using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Every digit that tells two values of the type apart, and the bits themselves.
template <class T> QByteArray exactText(T x) {
    return QByteArray::number(double(x), 'g', std::numeric_limits<T>::max_digits10) + " (0x" +
           QByteArray::number(qulonglong(exactBits(x)), 16).rightJustified(2 * sizeof(T), '0') +
           ")";
}

template <class Actual, class Expected>
bool compareExact(Actual actual, Expected expected, const char* actualCode,
                  const char* expectedCode, const char* file, int line) {
    static_assert(std::is_same_v<Actual, Expected>,
                  "compare a float with a float and a double with a double");
    if (exactBits(actual) == exactBits(expected))
        return true;
    const QByteArray message = QByteArray("Compared values are not the same to the last bit\n") +
                               "   Actual   (" + actualCode + "): " + exactText(actual) + "\n" +
                               "   Expected (" + expectedCode + "): " + exactText(expected);
    QTest::qFail(message.constData(), file, line);
    return false;
}

} // namespace taksivo::test

#define COMPARE_EXACT(actual, expected)                                                            \
    do {                                                                                           \
        if (!::taksivo::test::compareExact((actual), (expected), #actual, #expected, __FILE__,     \
                                           __LINE__))                                              \
            return;                                                                                \
    } while (false)
