/*
 * Shows the session log in a window: a sortable table of sessions, totals by provider and a day
 * chart, for one month, one billing period or the whole log, with export to CSV. The controls lead
 * to showMonth, showPeriod or showAllMonths, which set the view's state before showSessions reads
 * the log into the SessionTable. Totals and chart are then computed from the table's records, so
 * the table has to be filled first. Sorting rearranges a list of record numbers and leaves the
 * records themselves in place.
 */
#include "meter/log/sessionerform.h"

#include "meter/budget/budgetsettings.h"
#include "meter/core/form1.h"
#include "meter/log/daychart.h"
#include "meter/log/sessionexport.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecorder.h"
#include "meter/log/sessiontexts.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/modules.h"
#include "platform/savefiledialog.h"
#include "platform/text.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace taksivo {

namespace {
// Holds a cell's raw value beside its text. Sorted as text, "10" would come before "9"; sorted by
// this role it comes after.
constexpr int SortRole = Qt::UserRole + 1;
// Rows measured for the columns' widths: a month can hold a thousand sessions.
constexpr int ResizeSample = 40;
// Columns 0 to 9 take their headings from the texts' column list and column 10 has its own. The
// switches in text, sortKey and makeKeys, and the column tests in data, rely on these same
// numbers.
constexpr int ColumnCount = 11;
// The data volume received and sent, shown where the sessions have some.
constexpr int VolumeColumn = 10;
// The place of the volume cell in the rows that fillTotals appends.
constexpr int TotalVolumeColumn = 5;
const QString ShownTime = QStringLiteral("dd-MM-yyyy HH:mm:ss");

// A table cell: the text as the meter writes it, sorted by its value.
QStandardItem* cell(const QString& text, const QVariant& sortValue,
                    Qt::Alignment alignment = Qt::AlignLeft) {
    auto* item = new QStandardItem(text);
    item->setData(sortValue, SortRole);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setEditable(false);
    return item;
}

QTableView* table(QAbstractItemModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    // Turning sorting on makes the view sort its model at once, so the model's sort has to cope
    // with a table that has not been filled yet.
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

// Headings on one line, or broken at their blanks onto two.
void wrapHeadings(QHeaderView& header, bool wrap) {
    header.setDefaultAlignment(
        Qt::Alignment(int(Qt::AlignCenter) | (wrap ? int(Qt::TextWordWrap) : 0)));
    header.setTextElideMode(wrap ? Qt::ElideNone : Qt::ElideRight);
    // Two and a half text lines: with a font 16 pixels high, 32 + 8 = 40. Zero lifts the minimum
    // again when the headings return to one line.
    header.setMinimumHeight(
        wrap ? 2 * header.fontMetrics().height() + header.fontMetrics().height() / 2 : 0);
}

// The width each column needs for its cells and its heading: the whole heading, or, when
// `byWord`, its widest word. Only the sorted column keeps room for the sort mark.
std::vector<int> neededWidths(QTableView& view, bool byWord) {
    const QHeaderView& header = *view.horizontalHeader();
    const QFontMetrics fm = header.fontMetrics();
    const int margin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int mark = header.sizeHint().height(); // what the header allows for the sort mark
    std::vector<int> widths;
    for (int c = 0; c < header.count(); ++c) {
        if (header.isSectionHidden(c)) {
            // A hidden column keeps its place with a zero, so that the index into the result stays
            // the column number.
            widths.push_back(0);
            continue;
        }
        const QString heading = view.model()->headerData(c, Qt::Horizontal).toString();
        int text = 0;
        for (const QString& word : byWord ? heading.split(QLatin1Char(' ')) : QStringList{heading})
            text = std::max(text, fm.horizontalAdvance(word));
        // The present width is the upper limit, so the result never widens a column. With cells of
        // 80, a widest word of 50, a margin of 8 and a mark of 20, the need is max(80, 78) = 80,
        // even if the column now has 120. The cast is there because QTableView makes
        // sizeHintForColumn protected, while its base class has it public.
        widths.push_back(
            std::min(header.sectionSize(c),
                     std::max(static_cast<const QAbstractItemView&>(view).sizeHintForColumn(c),
                              text + margin + (c == header.sortIndicatorSection() ? mark : 0))));
    }
    return widths;
}

// Columns as wide as their cells and headings, all within the table. The header keeps room
// for the sort mark in every heading; where that would push the last columns out of sight,
// only the sorted one keeps it, and if that is not enough, the headings take two lines.
void fitColumns(QTableView& view) {
    QHeaderView& header = *view.horizontalHeader();
    // An earlier call may have left the headings on two lines. They go back to one before
    // measuring, so that each view starts from the roomiest layout. The widths set by
    // resizeColumnsToContents then serve neededWidths as its limits.
    wrapHeadings(header, false);
    view.resizeColumnsToContents();
    // Room for a vertical scroll bar that the rows may bring once laid out; the last column
    // stretches over it while there is none.
    const int room =
        view.viewport()->width() -
        (view.verticalScrollBar()->isVisible() ? 0 : view.verticalScrollBar()->sizeHint().width());
    if (header.length() <= room)
        return;
    std::vector<int> widths = neededWidths(view, false);
    const auto sum = [](const std::vector<int>& w) {
        return std::accumulate(w.begin(), w.end(), 0);
    };
    if (sum(widths) > room) {
        widths = neededWidths(view, true);
        wrapHeadings(header, true);
    }
    // What is left over is shared out, rather than all given to the last column, which
    // stretches over what remains, down to the width it is given here.
    const int share = std::max(0, room - sum(widths)) / int(widths.size());
    // With 700 pixels of room, needs of 590 and 11 columns, the share is 110 / 11 = 10 for each
    // column but the last. When even the broken headings do not fit, the share is 0 and the
    // columns keep their needed widths.
    for (int c = 0; c < header.count(); ++c)
        header.resizeSection(c, widths[std::size_t(c)] + (c + 1 < header.count() ? share : 0));
}
} // namespace

void SessionTable::setRecords(std::vector<SessionRecord> records) {
    beginResetModel();
    m_records = std::move(records);
    // The keys are stored by record number, so they cannot outlive the records they were made
    // from. Each column gets an empty slot, which makeKeys fills when the table is first sorted by
    // that column.
    m_textKeys.assign(ColumnCount, {});
    m_figureKeys.assign(ColumnCount, {});
    // The order holds record numbers by row and starts as 0, 1, 2 and so on, the order in which
    // the records were given. A sort chosen earlier is lost here, so the caller has to sort again.
    m_order.resize(m_records.size());
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    endResetModel();
}

void SessionTable::setLanguage(int language) {
    m_language = language;
    // How a session started and ended is sorted by its text in the language.
    if (!m_textKeys.empty()) {
        // Dropping these two columns' keys makes the next sort build them in the new language. The
        // rows keep their present order until then.
        m_textKeys[8].clear();
        m_textKeys[9].clear();
    }
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (!m_records.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int SessionTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_records.size());
}

int SessionTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SessionTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    const SessionTexts& t = sessionTexts(m_language);
    return section < VolumeColumn ? t.columns[section] : t.volumeColumn;
}

QVariant SessionTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SessionRecord& r = record(index.row());
    if (role == Qt::DisplayRole)
        return text(r, index.column());
    // A session stopped and resumed by hand ends its pauses later than its online time.
    if (role == Qt::ToolTipRole && r.pausedSeconds > 0 &&
        (index.column() == 2 || index.column() == 3))
        return sessionTexts(m_language).paused.arg(durationText(r.pausedSeconds));
    if (role == Qt::ToolTipRole && index.column() == VolumeColumn)
        return sessionTexts(m_language)
            .volumeTip.arg(volumeText(std::uint64_t(r.receivedBytes)),
                           volumeText(std::uint64_t(r.sentBytes)));
    if (role == SortRole)
        return sortKey(r, index.column());
    if (role == Qt::TextAlignmentRole) {
        // Columns 3 to 6 are the duration, the two prices and the amount, which line up on the
        // right like the volume.
        const bool figure =
            (index.column() >= 3 && index.column() <= 6) || index.column() == VolumeColumn;
        return int((figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

QString SessionTable::text(const SessionRecord& r, int column) const {
    const SessionTexts& t = sessionTexts(m_language);
    switch (column) {
    case 0:
        return r.provider;
    case 1:
        return r.start.toString(ShownTime);
    case 2:
        return r.end.toString(ShownTime);
    case 3:
        return durationText(r.seconds);
    case 4:
        return moneyText(r.startPrice);
    case 5:
        return moneyText(r.minutePrice);
    case 6:
        return moneyText(r.amount);
    case 7:
        return r.currency;
    case 8:
        // Whatever is stored other than the carrier's mark is shown as a manual start.
        return r.startedBy == StartedBy::Carrier ? t.startedCarrier : t.startedManual;
    case VolumeColumn:
        return volumeText(std::uint64_t(r.receivedBytes + r.sentBytes));
    default:
        break;
    }
    // Only column 9, how the session ended, gets this far. A stored value that matches none of the
    // six known endings is shown as it stands rather than left blank.
    if (r.endedBy == EndedBy::Manual)
        return t.endedManual;
    if (r.endedBy == EndedBy::Carrier)
        return t.endedCarrier;
    if (r.endedBy == EndedBy::Panic)
        return t.endedPanic;
    if (r.endedBy == EndedBy::Exit)
        return t.endedExit;
    if (r.endedBy == EndedBy::Running)
        return t.endedRunning;
    if (r.endedBy == EndedBy::Interrupted)
        return t.endedInterrupted;
    return r.endedBy;
}

// Gives the value behind a cell's text. Names and currencies are lowered so that case does not
// separate them; columns 8 and 9 fall back on the shown text, which makes their order depend on
// the language.
QVariant SessionTable::sortKey(const SessionRecord& r, int column) const {
    switch (column) {
    case 0:
        return r.provider.toLower();
    case 1:
        return r.start;
    case 2:
        return r.end;
    case 3:
        return qlonglong(r.seconds);
    case 4:
        return r.startPrice;
    case 5:
        return r.minutePrice;
    case 6:
        return r.amount;
    case 7:
        return r.currency.toLower();
    case VolumeColumn:
        return qlonglong(r.receivedBytes + r.sentBytes);
    default:
        return text(r, column);
    }
}

// Fills one column's keys, one for each record, as either figures or texts, so that sort compares
// plain doubles or strings instead of making a QVariant for every comparison. Just one of the two
// lists is filled, and sort picks its comparison by which one is not empty.
void SessionTable::makeKeys(int column) {
    // The view can sort before setRecords has ever run, when there are no slots to index yet.
    if (m_textKeys.size() != std::size_t(ColumnCount)) {
        m_textKeys.assign(ColumnCount, {});
        m_figureKeys.assign(ColumnCount, {});
    }
    std::vector<QString>& texts = m_textKeys[std::size_t(column)];
    std::vector<double>& figures = m_figureKeys[std::size_t(column)];
    // Keys made by an earlier sort are still good, since setRecords and setLanguage clear those
    // that are not.
    if (!texts.empty() || !figures.empty() || m_records.empty())
        return;
    // The wall-clock time as shown, in seconds: no time zone is asked in every comparison.
    const auto seconds = [](const QDateTime& t) {
        // Days become seconds and the time of day is added: half a second past noon on Julian day
        // 2460000 gives 212544000000 + 43200.5. A double holds this without losing the
        // milliseconds that matter for the order.
        return double(t.date().toJulianDay()) * 86400.0 +
               double(t.time().msecsSinceStartOfDay()) / 1000.0;
    };
    for (const SessionRecord& r : m_records) {
        switch (column) {
        case 1:
            figures.push_back(seconds(r.start));
            break;
        case 2:
            figures.push_back(seconds(r.end));
            break;
        case 3:
            figures.push_back(double(r.seconds));
            break;
        case 4:
            figures.push_back(double(r.startPrice));
            break;
        case 5:
            figures.push_back(double(r.minutePrice));
            break;
        case 6:
            figures.push_back(double(r.amount));
            break;
        case VolumeColumn:
            figures.push_back(double(r.receivedBytes + r.sentBytes));
            break;
        default:
            texts.push_back(sortKey(r, column).toString());
        }
    }
}

void SessionTable::sort(int column, Qt::SortOrder order) {
    // A column outside the table leaves the rows in the order they have.
    if (column < 0 || column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged();
    makeKeys(column);
    const std::vector<QString>& texts = m_textKeys[std::size_t(column)];
    const std::vector<double>& figures = m_figureKeys[std::size_t(column)];
    // The sort is stable and descending has its own comparison instead of a reversed result, so
    // equal keys keep their previous order both ways. Amounts 5, 2, 5 in the order 0, 1, 2 become
    // 1, 0, 2 ascending, and from there 0, 2, 1 descending. Sorting by start and then by provider
    // thus keeps each provider's sessions in order of start.
    const bool ascending = order == Qt::AscendingOrder;
    if (!texts.empty())
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            const int c = texts[std::size_t(a)].compare(texts[std::size_t(b)]);
            return ascending ? c < 0 : c > 0;
        });
    else if (!figures.empty())
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            const double ka = figures[std::size_t(a)], kb = figures[std::size_t(b)];
            return ascending ? ka < kb : ka > kb;
        });
    emit layoutChanged();
}

// Goes through the model's index, so the row counts in the order now shown, and the text is the
// one the table displays.
QString TSessionerForm::sessionText(int row, int column) const {
    return Sessions->index(row, column).data().toString();
}

TSessionerForm::TSessionerForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services),
      m_month(Month::of(services.clock.now().date())) {
    setWindowTitle(danishSessionTexts().caption);
    resize(1010, 680);

    Button1 = new QPushButton(this);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumWidth(140);
    Button2 = new QPushButton(this);
    CheckBox2 = new QCheckBox(this);
    CheckBox1 = new QCheckBox(this);
    Button3 = new QPushButton(this);
    Button4 = new QPushButton(this);

    Sessions = new SessionTable(this);
    TableView1 = table(Sessions, this);
    TableView1->horizontalHeader()->setResizeContentsPrecision(ResizeSample);
    // Oldest first, as the log keeps them.
    TableView1->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    Totals = new QStandardItemModel(this);
    // Set before the view is made, as table() turns sorting on and so sorts straight away.
    Totals->setSortRole(SortRole);
    TableView2 = table(Totals, this);
    // Four times the row height that table() sets, with the heading taking part of it; further
    // providers are reached by scrolling.
    TableView2->setMaximumHeight(4 * (TableView2->fontMetrics().height() + 6));

    // The chart lives in a module of its own, so the window also works when it cannot be loaded.
    // qobject_cast gives null both for no module and for one without the interface; the second
    // case gets its own reason text.
    QObject* module = m_services.modules.load(dayChartModule(), m_chartMissing);
    if (auto* maker = qobject_cast<DayChartMaker*>(module))
        Chart1 = maker->makeDayChart(this);
    else if (module)
        m_chartMissing = dayChartModule() + QStringLiteral(" makes no chart");
    // From here on there is either Chart1 or Label3, never both. ApplyLanguage and showSessions
    // use Label3 without a check whenever Chart1 is null.
    if (!Chart1) {
        Label3 = new QLabel(this);
        Label3->setWordWrap(true);
        Label3->setTextFormat(Qt::PlainText);
    }

    Label2 = new QLabel(this);
    Label2->setWordWrap(true);
    Label2->hide();
    Label4 = new QLabel(this);
    // This label shows a file path, whose characters must not be read as rich text.
    Label4->setTextFormat(Qt::PlainText);

    auto* top = new QHBoxLayout;
    top->addWidget(Button1);
    top->addWidget(Label1);
    top->addWidget(Button2);
    top->addStretch();
    top->addWidget(CheckBox2);
    top->addWidget(CheckBox1);
    top->addWidget(Button3);
    top->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label2);
    layout->addWidget(TableView1, 3);
    layout->addWidget(TableView2);
    if (Chart1)
        layout->addWidget(Chart1, 2);
    else
        layout->addWidget(Label3);
    layout->addWidget(Label4);

    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    on(Button3, &QPushButton::clicked, [this] { Button3Click(); });
    // The check boxes are tied to clicked, not toggled: showMonth and showPeriod set them by
    // setChecked, which does not emit clicked, so a change made by the code does not start another
    // reading of the log.
    on(CheckBox1, &QCheckBox::clicked, [this] { CheckBox1Click(); });
    on(CheckBox2, &QCheckBox::clicked, [this] { CheckBox2Click(); });
    on(Button4, &QPushButton::clicked, [this] { Button4Click(); });
    // Comes last because it writes to the controls, both models and the chart or its label, all of
    // which have to exist.
    ApplyLanguage();
}

TSessionerForm::~TSessionerForm() = default;

int TSessionerForm::language() const {
    return m_forms.Form1 ? m_forms.Form1->Language : 0;
}

void TSessionerForm::FormActivate() {
    ApplyLanguage();
    Label4->clear();
    // Each opening starts at today's month or period, never at the whole log. The other check box
    // is left alone, since byPeriods reads it just below.
    CheckBox1->setChecked(false);
    // The view keeps its choice of months or periods while the program runs.
    const QDate today = m_services.clock.now().date();
    if (byPeriods())
        showPeriod(billingPeriodOf(today, periodDay()));
    else
        showMonth(Month::of(today));
}

// The two check boxes are themselves the record of which view is on. This one takes precedence:
// while it is ticked, byPeriods tells only which view to return to.
bool TSessionerForm::allMonths() const {
    return CheckBox1->isChecked();
}

bool TSessionerForm::byPeriods() const {
    return CheckBox2->isChecked();
}

QString TSessionerForm::periodProvider() const {
    return m_forms.Form1 ? m_forms.Form1->ProviderName : QString();
}

int TSessionerForm::periodDay() const {
    const TForm1* form1 = m_forms.Form1;
    // Without a main form, periods are taken to start on the first of the month.
    return form1 ? form1->ProviderBudget.periodday : 1;
}

void TSessionerForm::CheckBox1Click() {
    // The box already has its new state when the click arrives. Showing all months leaves m_month
    // and m_period untouched, so clearing the box brings back the view that was there before.
    if (allMonths())
        showAllMonths();
    else if (byPeriods())
        showPeriod(m_period);
    else
        showMonth(m_month);
}

void TSessionerForm::CheckBox2Click() {
    if (!byPeriods()) {
        // A period from 15 March to 14 April goes back to March, the month it starts in. This also
        // leaves the view of all months, as showMonth and showPeriod clear that box.
        showMonth(Month::of(m_period.first));
        return;
    }
    // Today's period from today's month; from another month, the period that starts in it.
    const int day = periodDay();
    const QDate today = m_services.clock.now().date();
    // With periods starting on the 15th and today 10 May, ticking the box in May gives 15 April to
    // 14 May, while ticking it in March gives the period that starts on 15 March.
    showPeriod(m_month == Month::of(today)
                   ? billingPeriodOf(today, day)
                   : billingPeriodOf(periodStartIn(m_month.year, m_month.month, day), day));
}

void TSessionerForm::ApplyLanguage() {
    const SessionTexts& t = sessionTexts(language());
    setWindowTitle(t.caption);
    Button1->setText(t.previous);
    Button2->setText(t.next);
    CheckBox1->setText(t.allMonths);
    CheckBox2->setText(t.billingPeriods);
    Button3->setText(t.exportButton);
    Button4->setText(t.close);
    Sessions->setLanguage(language());
    Totals->setHorizontalHeaderLabels(t.totalColumns + QStringList{t.totalVolume});
    if (Chart1)
        Chart1->setTitle(t.chartTitle);
    else
        Label3->setText(t.chartMissing.arg(m_chartMissing));
    showViewText();
}

void TSessionerForm::showViewText() {
    Label1->setText(viewText());
    Label1->setToolTip(
        byPeriods() && !allMonths()
            ? sessionTexts(language()).periodOf.arg(periodProvider()).arg(m_period.startDay)
            : QString());
}

QString TSessionerForm::viewText() const {
    const SessionTexts& t = sessionTexts(language());
    if (allMonths())
        return t.allMonths;
    // The period's next is the first day after it, so one day is taken off for display: a next of
    // 15 April is shown as the 14th.
    if (byPeriods())
        return m_period.first.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" – ") +
               m_period.next.addDays(-1).toString(QStringLiteral("dd-MM-yyyy"));
    // The month names count from zero, so March, month 3, is entry 2, and a month below 1 would
    // reach before the first name.
    if (m_month.month < 1)
        return {};
    return t.months[m_month.month - 1] + QLatin1Char(' ') + QString::number(m_month.year);
}

void TSessionerForm::showMonth(Month month) {
    // The month and the boxes are set before showSessions, which reads them back through viewText
    // and fillChart.
    m_month = month;
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    showSessions(month.days());
}

void TSessionerForm::showPeriod(const BillingPeriod& period) {
    m_period = period;
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(true);
    // The range includes its first day and ends before next, so adjoining periods do not share a
    // day.
    showSessions(DateRange{period.first, period.next});
}

void TSessionerForm::showAllMonths() {
    CheckBox1->setChecked(true);
    showSessions(std::nullopt);
}

// An empty month means the whole log. The order of steps matters: the records come first, then the
// hidden column and the sorting, then the widths, and last the totals and chart that are drawn
// from the records.
void TSessionerForm::showSessions(std::optional<DateRange> month) {
    const SessionTexts& t = sessionTexts(language());
    showViewText();
    // There is nothing before or after the whole log, so stepping is possible only with a range.
    Button1->setEnabled(bool(month));
    Button2->setEnabled(bool(month));
    // The table holds the records; the month before goes first.
    Sessions->setRecords({});
    SessionRecorder& recorder = m_forms.Form1->sessionRecorder();
    SessionLog* log = recorder.log();
    // Tells a failed reading from one that found nothing. An empty list hides the message and
    // shows an empty table; no value at all shows the error, and records gathered before a failure
    // are dropped rather than passed off as complete.
    std::optional<std::vector<SessionRecord>> read;
    if (log) {
        std::vector<SessionRecord> records;
        if (log->forEachRecordOn(month, [&](const SessionRecord& r, const StoredTimes&) {
                records.push_back(r);
                return true;
            }))
            read = std::move(records);
    }
    if (read) {
        Sessions->setRecords(std::move(*read));
        Label2->hide();
    } else {
        // If the log could not be had, the recorder knows why; if it was there but the reading
        // failed, the log itself does.
        Label2->setText(t.noLog.arg(log ? log->error() : recorder.error()));
        Label2->show();
    }
    // The volume columns where the sessions have some.
    const bool volume = std::any_of(records().begin(), records().end(), [](const SessionRecord& r) {
        return r.receivedBytes + r.sentBytes > 0;
    });
    // Hidden or shown before fitColumns, so that an unused volume column takes no room from the
    // others.
    TableView1->setColumnHidden(VolumeColumn, !volume);
    const QHeaderView& header = *TableView1->horizontalHeader();
    // setRecords put the rows back in the order of reading, so the heading's sort mark is honoured
    // again. This comes before fitColumns, which measures only a sample of the rows.
    Sessions->sort(header.sortIndicatorSection(), header.sortIndicatorOrder());
    fitColumns(*TableView1);
    fillTotals();
    // The chart is of one month's days.
    QWidget* chart = Chart1 ? static_cast<QWidget*>(Chart1) : Label3;
    chart->setVisible(bool(month));
    if (month)
        fillChart();
}

void TSessionerForm::fillTotals() {
    const Qt::Alignment right = Qt::AlignRight;
    Totals->removeRows(0, Totals->rowCount());
    std::int64_t bytes = 0;
    for (const ProviderTotal& p : providerTotals(records())) {
        // Converted once, so that the text shown and the value sorted by come from the same
        // figure.
        const float amount = toSingle(p.amount);
        // The cells follow the order of the headings set in ApplyLanguage, with the volume last.
        // The model takes ownership of them.
        Totals->appendRow({
            cell(p.provider, p.provider.toLower()),
            cell(QString::number(p.sessions), qlonglong(p.sessions), right),
            cell(durationText(p.seconds), qlonglong(p.seconds), right),
            cell(moneyText(amount), amount, right),
            cell(p.currency, p.currency.toLower()),
            cell(volumeText(std::uint64_t(p.bytes)), qlonglong(p.bytes), right),
        });
        bytes += p.bytes;
    }
    TableView2->setColumnHidden(TotalVolumeColumn, bytes == 0);
    TableView2->resizeColumnsToContents();
}

void TSessionerForm::fillChart() {
    // A period goes in as a range of dates, since it can span two months. The result is kept in
    // m_chart even when there is no chart to draw it.
    m_chart = byPeriods() ? dayAmounts(records(), DateRange{m_period.first, m_period.next})
                          : dayAmounts(records(), m_month);
    if (Chart1)
        Chart1->setAmounts(m_chart);
}

void TSessionerForm::Button1Click() {
    // The view of all months needs no case here, because showSessions disables both step buttons
    // for it.
    if (byPeriods())
        showPeriod(m_period.preceding());
    else
        showMonth(m_month.previous());
}

void TSessionerForm::Button2Click() {
    if (byPeriods())
        showPeriod(m_period.following());
    else
        showMonth(m_month.next());
}

void TSessionerForm::Button3Click() {
    const SessionTexts& t = sessionTexts(language());
    const bool all = allMonths();
    const bool periods = !all && byPeriods();
    // March 2024 suggests taksivo-sessions-2024-03.csv, padded so that names sort by date, and a
    // period starting on the 15th suggests taksivo-sessions-2024-03-15.csv.
    const QString suggested = all ? QStringLiteral("taksivo-sessions.csv")
                              : periods
                                  ? QStringLiteral("taksivo-sessions-%1.csv")
                                        .arg(m_period.first.toString(QStringLiteral("yyyy-MM-dd")))
                                  : QStringLiteral("taksivo-sessions-%1-%2.csv")
                                        .arg(m_month.year, 4, 10, QLatin1Char('0'))
                                        .arg(m_month.month, 2, 10, QLatin1Char('0'));
    const QString path = m_services.saveFiles.chooseSaveFile(this, t.exportTitle, suggested,
                                                             QStringLiteral("CSV (*.csv)"));
    // An empty path means the user cancelled, which is no error and leaves the last message
    // standing.
    if (path.isEmpty())
        return;
    TForm1& form1 = *m_forms.Form1;
    SessionRecorder& recorder = form1.sessionRecorder();
    SessionLog* log = recorder.log();
    // The export reads the log again for the same range instead of using the table's rows, so the
    // sorting on screen has no effect on it.
    Exported exported;
    if (log)
        exported = exportSessionsOn(
            *log, ExportTarget::file(path),
            all       ? std::nullopt
            : periods ? std::optional<DateRange>(DateRange{m_period.first, m_period.next})
                      : std::optional<DateRange>(m_month.days()),
            ownFiles(form1.Locations.settingsFile));
    else
        exported.error = recorder.error();
    if (!exported.error.isEmpty()) {
        // An earlier success message must not stay beside a failure.
        Label4->clear();
        m_services.messages.error(this, QStringLiteral("Error"),
                                  t.exportFailed.arg(exported.error));
        return;
    }
    // The path is filled in last, so that a percent sign followed by a digit in it is not taken
    // for a place to put the count.
    Label4->setText((exported.sessions == 1 ? t.exportedOne : t.exportedMany)
                        .arg(exported.sessions)
                        .arg(QDir::toNativeSeparators(path)));
}

void TSessionerForm::Button4Click() {
    close();
}

} // namespace taksivo
