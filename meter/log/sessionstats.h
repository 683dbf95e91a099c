#pragma once

#include "meter/log/sessionrecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What the session window and the export make of the log's records.
namespace taksivo {

// One provider's sessions of a month.
struct ProviderTotal {
    QString provider;
    QString currency; // of its latest session
    std::int64_t sessions = 0;
    std::int64_t seconds = 0;
    double amount = 0.0;    // the sessions' amounts added up as their rows show them
    std::int64_t bytes = 0; // data volume received and sent
};

// Per provider, in the order of their names.
std::vector<ProviderTotal> providerTotals(const std::vector<SessionRecord>& records);

// The amount per day of a month, one row per provider (in the order of their names), one value
// per day; a session counts on the day it started.
struct DayAmounts {
    int days = 0;
    QStringList providers;
    std::vector<std::vector<double>> amounts; // [provider][day - 1]
    QStringList labels;                       // each day's name on the chart; empty: 1 to days
};

DayAmounts dayAmounts(const std::vector<SessionRecord>& records, Month month);
// The same for the days of a billing period, named by their days of the month.
DayAmounts dayAmounts(const std::vector<SessionRecord>& records, const DateRange& days);

// Online time as the meter writes it: hours ":" minutes "." seconds, two digits each at least.
QString durationText(std::int64_t seconds);

// A data volume in decimal units, two decimals: "0.00 MB" up to "999.99 MB", then GB.
QString volumeText(std::uint64_t bytes);

// A price as short as it can be written and still read back as the same single-precision
// value, "." as the decimal point: 0.47f gives "0.47", 0.125f "0.125".
QString priceText(float price);

// The records as CSV: UTF-8, a header row, CR LF line ends, times in ISO 8601, amounts with
// two decimals and prices in full, all with "." as the decimal point, and last the seconds a
// manual session stood stopped by hand. Fields with a comma, a quote or a line break are quoted.
QByteArray sessionsCsv(const std::vector<SessionRecord>& records);
// Its header row, and one record's row appended to `csv`: the same bytes, a row at a time.
QByteArray sessionsCsvHeader();
void appendCsvRow(QByteArray& csv, const SessionRecord& record);
// The same row, with the times as stored where they are plain: the export's way.
void appendCsvRow(QByteArray& csv, const SessionRecord& record, const StoredTimes& times);

} // namespace taksivo
