#pragma once

#include "meter/budget/budgetalerts.h"
#include "meter/budget/volumeprice.h"

#include <QString>

#include <cstdint>

namespace taksivo {

class IniFile;

// A provider's billing period, budget and volume price: keys of the provider's own section,
// each named as its field. A key is written only when its value is not the default or the key
// is already in the file, so that a file whose user set none of them stays as it was, byte
// for byte.
struct BudgetSettings {
    int periodday = 1;             // start day of the billing period, 1 to 31
    float budget = 0.0f;           // amount per period, 0 for none
    std::int32_t budgettime = 0;   // online minutes per period, 0 for none
    std::int32_t budgetvolume = 0; // MB per period, 0 for none
    AlertLevels budgetalerts = DefaultAlertLevels;
    QString budgetcommand;      // run once when 100 % is reached; empty for none
    float gbprice = 0.0f;       // price per GB beyond the allowance
    std::int32_t allowance = 0; // MB per period without the price per GB

    Budget limits() const;
    VolumePrice volumePrice() const;
};

// Every value that is missing or out of range takes its default: a start day outside 1 to 31,
// a negative amount, time or volume, alert levels that do not read whole.
BudgetSettings readBudgetSettings(IniFile& file, const QString& section);
// In one write of the file, or none when nothing is to be written.
void writeBudgetSettings(IniFile& file, const QString& section, const BudgetSettings& settings);

// The alert levels shown in the current period, key "budgetstate"; written as the other keys.
AlertState readAlertState(IniFile& file, const QString& section);
void writeAlertState(IniFile& file, const QString& section, const AlertState& state);

} // namespace taksivo
