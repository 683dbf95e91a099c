#pragma once

#include <cstdint>

namespace taksivo {

// Volume is billed in decimal units, as providers count it.
inline constexpr std::uint64_t BytesPerMegabyte = 1000000;
inline constexpr double MegabytesPerGigabyte = 1000.0;

// A provider's price for data: per GB beyond an allowance per billing period. A price of 0
// charges nothing, whatever the allowance.
struct VolumePrice {
    float perGigabyte = 0.0f;
    std::uint64_t allowanceMegabytes = 0;
};

// The megabytes charged for a period's volume: each started MB beyond the allowance.
std::uint64_t chargedMegabytes(const VolumePrice& price, std::uint64_t periodBytes);

// `amount` with the volume that took the period's bytes from `periodBytesBefore` to
// `periodBytesNow` added: each MB this starts beyond the allowance, at a thousandth of the
// price per GB, computed in double and stored in single precision. Counted over the period,
// so two sessions of half a MB each start one MB, not two. When no MB is started (no price,
// within the allowance, or no bytes), `amount` comes back as it was, to the last bit.
float withVolume(float amount, const VolumePrice& price, std::uint64_t periodBytesBefore,
                 std::uint64_t periodBytesNow);

} // namespace taksivo
