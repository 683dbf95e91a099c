/*
 * Moves a provider's budget settings and alert state between memory and the provider's section of
 * the ini file. Reading brings numbers outside their range back to a default, so the settings it
 * returns hold amounts and counts of 0 or more. Writing goes through writeUnlessDefault, which
 * compares texts, so a value is turned into the text for the file before it is compared with its
 * default.
 */
#include "meter/budget/budgetsettings.h"

#include "meter/settings/providerprofile.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <algorithm>

namespace taksivo {

namespace {
// These names are the file format: a renamed key leaves the value under the old name unread.
const QString PeriodDay = QStringLiteral("periodday");
const QString BudgetKey = QStringLiteral("budget");
const QString BudgetTime = QStringLiteral("budgettime");
const QString BudgetVolume = QStringLiteral("budgetvolume");
const QString BudgetAlerts = QStringLiteral("budgetalerts");
const QString BudgetCommand = QStringLiteral("budgetcommand");
const QString GbPrice = QStringLiteral("gbprice");
const QString Allowance = QStringLiteral("allowance");
const QString BudgetState = QStringLiteral("budgetstate");

// No stored value can be a line end, so this default tells a missing key.
const QString Missing = QStringLiteral("\n");

void writeUnlessDefault(IniFile& file, const QString& section, const QString& key,
                        const QString& value, const QString& def) {
    // A budget of 0 with no key in the file writes nothing; with an older amount already there, 0
    // is written, or the old amount would come back at the next reading.
    if (value != def || file.readString(section, key, Missing) != Missing)
        file.writeString(section, key, value);
}

// Reading takes one pair of enclosing quotes off and trims the rest: in quotes, a text comes
// back as it was written, quotes and blanks of its own included.
QString quoted(const QString& text) {
    return text.isEmpty() ? text : QLatin1Char('"') + text + QLatin1Char('"');
}

float positiveAmount(IniFile& file, const QString& section, const QString& key) {
    const float amount = readAmount(file, section, key, 0.0f);
    // Negative amounts and a NaN fail the comparison and become 0.
    return amount > 0.0f ? amount : 0.0f;
}

std::int32_t positiveInteger(IniFile& file, const QString& section, const QString& key) {
    return std::max(file.readInteger(section, key, 0), 0);
}
} // namespace

Budget BudgetSettings::limits() const {
    // Widened to 64 bits before multiplying, as the bytes of some thousand MB pass 32 bits; 600
    // minutes become 36000 seconds. Both counts must be 0 or more: a negative volume would turn
    // into a huge unsigned limit.
    return Budget{budget, std::int64_t(budgettime) * 60,
                  std::uint64_t(budgetvolume) * BytesPerMegabyte, budgetalerts};
}

VolumePrice BudgetSettings::volumePrice() const {
    return VolumePrice{gbprice, std::uint64_t(allowance)};
}

BudgetSettings readBudgetSettings(IniFile& file, const QString& s) {
    BudgetSettings b;
    b.periodday = validStartDay(file.readInteger(s, PeriodDay, FirstStartDay));
    b.budget = positiveAmount(file, s, BudgetKey);
    b.budgettime = positiveInteger(file, s, BudgetTime);
    b.budgetvolume = positiveInteger(file, s, BudgetVolume);
    b.budgetalerts = alertLevels(file.readString(s, BudgetAlerts, {}));
    b.budgetcommand = file.readString(s, BudgetCommand, {});
    b.gbprice = positiveAmount(file, s, GbPrice);
    b.allowance = positiveInteger(file, s, Allowance);
    return b;
}

void writeBudgetSettings(IniFile& file, const QString& s, const BudgetSettings& b) {
    const BudgetSettings d;
    const auto number = [](std::int32_t n) { return QString::number(n); };
    IniFile::Batch batch(file);
    writeUnlessDefault(file, s, PeriodDay, number(b.periodday), number(d.periodday));
    // Amounts compare by their money text, so one that shows the same as the default counts as the
    // default.
    writeUnlessDefault(file, s, BudgetKey, moneyText(b.budget), moneyText(d.budget));
    writeUnlessDefault(file, s, BudgetTime, number(b.budgettime), number(d.budgettime));
    writeUnlessDefault(file, s, BudgetVolume, number(b.budgetvolume), number(d.budgetvolume));
    writeUnlessDefault(file, s, BudgetAlerts, alertLevelsText(b.budgetalerts),
                       alertLevelsText(d.budgetalerts));
    writeUnlessDefault(file, s, BudgetCommand, quoted(b.budgetcommand), quoted(d.budgetcommand));
    writeUnlessDefault(file, s, GbPrice, moneyText(b.gbprice), moneyText(d.gbprice));
    writeUnlessDefault(file, s, Allowance, number(b.allowance), number(d.allowance));
    batch.commit();
}

AlertState readAlertState(IniFile& file, const QString& section) {
    return alertState(file.readString(section, BudgetState, {}));
}

void writeAlertState(IniFile& file, const QString& section, const AlertState& state) {
    // The default is empty text: an empty state adds no key, but clears one that is there.
    writeUnlessDefault(file, section, BudgetState, alertStateText(state), {});
}

} // namespace taksivo
