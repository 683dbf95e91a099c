#pragma once

#include "meter/budget/billingperiod.h"
#include "meter/budget/budgetalerts.h"
#include "meter/log/sessionrecord.h"

#include <QString>

#include <optional>
#include <vector>

namespace taksivo {

class SessionLog;

// The calendar months a period has days in, oldest first: one for the calendar month, two
// otherwise. The log is read by month.
std::vector<Month> monthsOf(const BillingPeriod& period);

// The sessions of every provider that started in the period, oldest first; nothing when the
// log cannot be read.
std::optional<std::vector<SessionRecord>> periodRecords(SessionLog& log,
                                                        const BillingPeriod& period);

// What a provider's sessions that started in the period used. The provider is matched as the
// settings file matches its section, without regard to letter case. The amounts are added up
// in double and stored once in single precision.
PeriodUsage periodUsage(const std::vector<SessionRecord>& records, const QString& provider,
                        const BillingPeriod& period);

} // namespace taksivo
