#pragma once

#include "meter/budget/billingperiod.h"
#include "meter/forms.h"
#include "meter/log/sessionrecord.h"
#include "meter/log/sessionstats.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

#include <QAbstractTableModel>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace taksivo {

class DayChart;

// The month's sessions as a table: each figure written by the meter's text rules when it is
// shown, each column sorted by its value.
class SessionTable : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRecords(std::vector<SessionRecord> records);
    void setLanguage(int language);
    const SessionRecord& record(int row) const {
        return m_records[std::size_t(m_order[std::size_t(row)])];
    }
    // In the order of the log.
    const std::vector<SessionRecord>& records() const { return m_records; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QString text(const SessionRecord& record, int column) const;
    QVariant sortKey(const SessionRecord& record, int column) const;
    // The column's keys of every record, made at the first sort by it.
    void makeKeys(int column);

    std::vector<SessionRecord> m_records;
    std::vector<int> m_order; // row -> record
    int m_language = 0;
    // Per column, one key per record: a text in lower case, or a figure.
    std::vector<std::vector<QString>> m_textKeys;
    std::vector<std::vector<double>> m_figureKeys;
};

// The session log, a month at a time: its sessions, the totals per provider and a bar chart
// of the amount per day, with an export of the month (or of all months) as CSV.
class TSessionerForm : public FormDialog {
    Q_OBJECT
public:
    TSessionerForm(Forms& forms, const Services& services, QWidget* parent = nullptr);
    ~TSessionerForm() override;

    // Opens on the month of today, in the main window's language.
    void FormActivate() override;
    void ApplyLanguage();
    void Button1Click(); // previous month
    void Button2Click(); // next month
    void Button3Click(); // export
    void Button4Click(); // close

    // Reads and shows `month` from the log.
    void showMonth(Month month);
    // What "all months" shows: every session, as the export writes them.
    void showAllMonths();
    void CheckBox1Click();
    // The sessions of a billing period of the main window's provider, instead of a month.
    void showPeriod(const BillingPeriod& period);
    void CheckBox2Click();
    Month month() const { return m_month; }
    const BillingPeriod& period() const { return m_period; }
    bool allMonths() const;
    bool byPeriods() const;
    const std::vector<SessionRecord>& records() const { return Sessions->records(); }
    // The table's text at `row` and `column`, as shown.
    QString sessionText(int row, int column) const;
    // The values behind the bars of the chart.
    const DayAmounts& chartData() const { return m_chart; }

    QPushButton* Button1 = nullptr;
    QLabel* Label1 = nullptr; // the month shown
    QPushButton* Button2 = nullptr;
    QCheckBox* CheckBox2 = nullptr; // billing periods instead of calendar months
    QCheckBox* CheckBox1 = nullptr; // export all months
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QTableView* TableView1 = nullptr; // sessions
    QTableView* TableView2 = nullptr; // totals per provider
    DayChart* Chart1 = nullptr;       // nullptr when its module cannot be loaded
    QLabel* Label3 = nullptr;         // why the chart is missing, in its place
    QLabel* Label2 = nullptr;         // a problem with the log
    QLabel* Label4 = nullptr;         // the status line: what an export wrote
    SessionTable* Sessions = nullptr;
    QStandardItemModel* Totals = nullptr;

private:
    int language() const;
    // Reads the sessions that started on `days` (all when none) and shows them.
    void showSessions(std::optional<DateRange> days);
    // What the view shows: a month, a period or all months.
    QString viewText() const;
    void showViewText();
    // The main window's provider, whose periods the view steps by, and their start day.
    QString periodProvider() const;
    int periodDay() const;
    void fillTotals();
    void fillChart();

    Forms& m_forms;
    const Services& m_services;
    Month m_month;
    BillingPeriod m_period;
    DayAmounts m_chart;
    QString m_chartMissing; // why the chart's module cannot be loaded
};

} // namespace taksivo
