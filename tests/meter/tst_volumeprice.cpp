/*
 * Checks how traffic is added to an amount of money: withVolume takes the amount so far, a price
 * with its allowance, and the period's byte count before and now. The rows fix the rule that each
 * megabyte begun beyond the allowance costs a thousandth of the gigabyte price, once. A simulated
 * hour then runs the per-second charge with and without volume and compares the two at every
 * second. Results are compared exactly, so a change in the order of float operations can fail a
 * test.
 */
#include "meter/budget/volumeprice.h"
#include "meter/core/meterstate.h"
#include "tests/support/exact.h"

#include <QTest>

using namespace taksivo;

namespace {
// Decimal units, in 64 bits because sums such as 10 * GB do not fit in 32.
constexpr quint64 MB = 1000000;
constexpr quint64 GB = 1000 * MB;
} // namespace

class TestVolumePrice : public QObject {
    Q_OBJECT
private slots:
    void amounts_data();
    void amounts();
    void sessionWithoutPriceIsUnchanged_data();
    void sessionWithoutPriceIsUnchanged();
};

void TestVolumePrice::amounts_data() {
    QTest::addColumn<float>("amount");
    QTest::addColumn<float>("perGigabyte");
    QTest::addColumn<quint64>("allowance"); // MB
    QTest::addColumn<quint64>("before");    // the period's bytes
    QTest::addColumn<quint64>("now");
    QTest::addColumn<float>("expected");
    QTest::newRow("one byte starts a MB")
        << 0.0f << 2.5f << quint64(0) << quint64(0) << quint64(1) << 0.0025f;
    QTest::newRow("a whole MB is one") << 0.0f << 2.5f << quint64(0) << quint64(0) << MB << 0.0025f;
    QTest::newRow("a byte more is two")
        << 0.0f << 2.5f << quint64(0) << quint64(0) << MB + 1 << 0.005f;
    QTest::newRow("within the allowance")
        << 5.0f << 10.0f << quint64(1000) << quint64(0) << GB << 5.0f;
    // The count before already reaches into megabyte 1000, the last free one; the new count begins
    // 1001, so one is charged: 10 / 1000 = 0.01.
    QTest::newRow("a byte past the allowance")
        << 5.0f << 10.0f << quint64(1000) << GB - 1 << GB + 1 << 5.01f;
    // Only the part past the allowance counts: two whole megabytes and a byte make three begun,
    // 0.03.
    QTest::newRow("crossing the allowance")
        << 5.0f << 10.0f << quint64(1000) << GB - 500 * MB << GB + 2 * MB + 1 << 5.03f;
    QTest::newRow("the MB already started is not charged again")
        << 7.0f << 10.0f << quint64(0) << MB / 2 << MB << 7.0f;
    QTest::newRow("the next one is") << 7.0f << 10.0f << quint64(0) << MB << MB + 1 << 7.01f;
    QTest::newRow("ten GB") << 0.0f << 1.99f << quint64(0) << quint64(0) << 10 * GB << 19.9f;
    QTest::newRow("on a per-second amount")
        << 12.34f << 0.99f << quint64(0) << quint64(0) << quint64(1) << 12.34099f;
    // 1536 megabytes at 0.00499 each add 7.66464.
    QTest::newRow("1.5 GB past a 5 GB allowance")
        << 100.0f << 4.99f << quint64(5000) << quint64(0) << 5 * GB + 1536 * MB << 107.66464f;
    QTest::newRow("a tenth per GB")
        << 0.47f << 0.1f << quint64(0) << quint64(0) << quint64(100) << 0.4701f;
    QTest::newRow("no price, no allowance")
        << 0.47f << 0.0f << quint64(0) << quint64(0) << 10 * GB << 0.47f;
    QTest::newRow("an allowance alone charges nothing")
        << 0.47f << 0.0f << quint64(1) << quint64(0) << 10 * GB << 0.47f;
    QTest::newRow("a negative price charges nothing")
        << 0.47f << -1.0f << quint64(0) << quint64(0) << 10 * GB << 0.47f;
    // The counts are unsigned, so a plain subtraction here would wrap to a huge volume.
    QTest::newRow("bytes that go back charge nothing")
        << 3.0f << 10.0f << quint64(0) << 5 * MB << MB << 3.0f;
    // 2^62 megabytes turned into bytes would overflow 64 bits and wrap to 0, as if there were no
    // allowance. Even the largest byte count must stay free.
    QTest::newRow("an allowance beyond counting")
        << 3.0f << 10.0f << (quint64(1) << 62) << quint64(0) << quint64(-1) << 3.0f;
}

void TestVolumePrice::amounts() {
    QFETCH(float, amount);
    QFETCH(float, perGigabyte);
    QFETCH(quint64, allowance);
    QFETCH(quint64, before);
    QFETCH(quint64, now);
    QFETCH(float, expected);
    COMPARE_EXACT(withVolume(amount, VolumePrice{perGigabyte, allowance}, before, now), expected);
}

// An hour at the per-second rule with a start price, the volume read every minute: without a
// price per GB, or within the allowance, each amount is the one the meter charges without
// volume, to the last bit.
void TestVolumePrice::sessionWithoutPriceIsUnchanged_data() {
    QTest::addColumn<float>("perGigabyte");
    QTest::addColumn<quint64>("allowance");
    QTest::newRow("both 0") << 0.0f << quint64(0);
    // The second reading already passes 100 MB, so from there on it is the zero price that keeps
    // the amount unchanged.
    QTest::newRow("allowance only") << 0.0f << quint64(100);
    // The hour adds about 85,400 MB in all, well below this allowance, so the price never applies.
    QTest::newRow("priced, within the allowance") << 2.5f << quint64(1000000);
}

void TestVolumePrice::sessionWithoutPriceIsUnchanged() {
    QFETCH(float, perGigabyte);
    QFETCH(quint64, allowance);
    const VolumePrice price{perGigabyte, allowance};
    float plain = 0.12f;
    float metered = 0.12f;
    quint64 bytes = 12345;
    for (int second = 1; second <= 3600; ++second) {
        plain = charged(plain, 0.47f, 1);
        metered = charged(metered, 0.47f, 1);
        if (second % 60 == 0) {
            const quint64 more = quint64(second) * 777777;
            metered = withVolume(metered, price, bytes, bytes + more);
            // Moved on only after the charge, so that each reading's end is the next one's start
            // and no bytes are skipped or counted twice.
            bytes += more;
        }
        COMPARE_EXACT(metered, plain);
    }
}

QTEST_GUILESS_MAIN(TestVolumePrice)
#include "tst_volumeprice.moc"
