/*
 * Turns a billing period into the calendar months it touches, the log's records inside it, and one
 * provider's totals over a list of records.
 */
#include "meter/budget/periodusage.h"

#include "meter/log/sessionlog.h"
#include "meter/settings/providerprofile.h"
#include "platform/text.h"

namespace taksivo {

std::vector<Month> monthsOf(const BillingPeriod& period) {
    std::vector<Month> months;
    if (!period.first.isValid() || !period.next.isValid())
        return months;
    // The period's end is exclusive, so its last day is the day before next: 15 January to 15
    // February gives January and February, 1 January to 1 February gives January alone.
    const QDate last = period.next.addDays(-1);
    // The loop ends only by meeting the last month, so next must lie after first.
    for (Month m = Month::of(period.first); m != Month::of(last); m = m.next())
        months.push_back(m);
    months.push_back(Month::of(last));
    return months;
}

std::optional<std::vector<SessionRecord>> periodRecords(SessionLog& log,
                                                        const BillingPeriod& period) {
    std::vector<SessionRecord> records;
    if (!log.forEachRecordOn(std::optional<DateRange>(DateRange{period.first, period.next}),
                             [&](const SessionRecord& r, const StoredTimes&) {
                                 records.push_back(r);
                                 return true;
                             }))
        return std::nullopt;
    return records;
}

PeriodUsage periodUsage(const std::vector<SessionRecord>& records, const QString& provider,
                        const BillingPeriod& period) {
    double amount = 0.0;
    PeriodUsage usage;
    for (const SessionRecord& r : records) {
        // The caller's list may hold other providers and other dates; both are filtered here.
        if (!sameSectionName(r.provider, provider) || !period.contains(r.start.date()))
            continue;
        amount += double(r.amount);
        usage.seconds += r.seconds;
        usage.bytes += std::uint64_t(r.receivedBytes) + std::uint64_t(r.sentBytes);
    }
    usage.amount = toSingle(amount);
    return usage;
}

} // namespace taksivo
