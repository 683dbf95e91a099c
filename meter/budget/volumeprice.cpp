/*
 * Prices data by started megabytes, charging the difference between the period's count before and
 * after.
 */
#include "meter/budget/volumeprice.h"

#include "platform/text.h"

namespace taksivo {

std::uint64_t chargedMegabytes(const VolumePrice& price, std::uint64_t periodBytes) {
    // Written as a negation so that a price that is not a number charges nothing either.
    if (!(price.perGigabyte > 0.0f))
        return 0;
    const std::uint64_t allowance = price.allowanceMegabytes * BytesPerMegabyte;
    // Dividing back reveals a product that wrapped around 64 bits; no byte count can exceed such
    // an allowance.
    const bool allowanceTooLarge =
        price.allowanceMegabytes != 0 && allowance / price.allowanceMegabytes != BytesPerMegabyte;
    if (allowanceTooLarge || periodBytes <= allowance)
        return 0;
    const std::uint64_t beyond = periodBytes - allowance;
    // With an allowance of 5 MB, 6200000 bytes leave 1200000 beyond it, which makes 2.
    return beyond / BytesPerMegabyte + (beyond % BytesPerMegabyte != 0 ? 1 : 0);
}

float withVolume(float amount, const VolumePrice& price, std::uint64_t periodBytesBefore,
                 std::uint64_t periodBytesNow) {
    const std::uint64_t before = chargedMegabytes(price, periodBytesBefore);
    const std::uint64_t now = chargedMegabytes(price, periodBytesNow);
    if (now <= before)
        return amount;
    const double perMegabyte = double(price.perGigabyte) / MegabytesPerGigabyte;
    return toSingle(double(amount) + double(now - before) * perMegabyte);
}

} // namespace taksivo
