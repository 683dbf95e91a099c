#include "meter/log/sessionerform.h"

#include "meter/core/form1.h"
#include "meter/log/sessionexport.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecorder.h"
#include "meter/log/sessiontexts.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/savefiledialog.h"
#include "platform/text.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

namespace taksivo {

namespace {
constexpr int SortRole = Qt::UserRole + 1;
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

QTableView* table(QStandardItemModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}
} // namespace

TSessionerForm::TSessionerForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services),
      m_month(Month::of(services.clock.now().date())) {
    setWindowTitle(danishSessionTexts().caption);
    resize(820, 640);

    Button1 = new QPushButton(this);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumWidth(140);
    Button2 = new QPushButton(this);
    CheckBox1 = new QCheckBox(this);
    Button3 = new QPushButton(this);
    Button4 = new QPushButton(this);

    Sessions = new QStandardItemModel(this);
    Sessions->setSortRole(SortRole);
    TableView1 = table(Sessions, this);
    Totals = new QStandardItemModel(this);
    Totals->setSortRole(SortRole);
    TableView2 = table(Totals, this);
    TableView2->setMaximumHeight(110);

    Chart1 = new QChart;
    Chart1->legend()->setAlignment(Qt::AlignBottom);
    ChartView1 = new QChartView(Chart1, this);
    ChartView1->setRenderHint(QPainter::Antialiasing);
    ChartView1->setMinimumHeight(240);

    Label2 = new QLabel(this);
    Label2->setWordWrap(true);
    Label2->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(Button1);
    top->addWidget(Label1);
    top->addWidget(Button2);
    top->addStretch();
    top->addWidget(CheckBox1);
    top->addWidget(Button3);
    top->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label2);
    layout->addWidget(TableView1, 3);
    layout->addWidget(TableView2);
    layout->addWidget(ChartView1, 2);

    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    on(Button3, &QPushButton::clicked, [this] { Button3Click(); });
    on(Button4, &QPushButton::clicked, [this] { Button4Click(); });
    ApplyLanguage();
}

TSessionerForm::~TSessionerForm() = default;

int TSessionerForm::language() const {
    return m_forms.Form1 ? m_forms.Form1->Language : 0;
}

void TSessionerForm::FormActivate() {
    ApplyLanguage();
    showMonth(Month::of(m_services.clock.now().date()));
}

void TSessionerForm::ApplyLanguage() {
    const SessionTexts& t = sessionTexts(language());
    setWindowTitle(t.caption);
    Button1->setText(t.previous);
    Button2->setText(t.next);
    CheckBox1->setText(t.allMonths);
    Button3->setText(t.exportButton);
    Button4->setText(t.close);
    Sessions->setHorizontalHeaderLabels(t.columns);
    Totals->setHorizontalHeaderLabels(t.totalColumns);
    Chart1->setTitle(t.chartTitle);
    if (m_month.month >= 1)
        Label1->setText(t.months[m_month.month - 1] + QLatin1Char(' ') +
                        QString::number(m_month.year));
    if (!m_records.empty())
        fillSessions(); // the started and ended texts
}

void TSessionerForm::showMonth(Month month) {
    m_month = month;
    const SessionTexts& t = sessionTexts(language());
    Label1->setText(t.months[month.month - 1] + QLatin1Char(' ') + QString::number(month.year));
    m_records.clear();
    SessionRecorder& recorder = m_forms.Form1->sessionRecorder();
    SessionLog* log = recorder.log();
    std::optional<std::vector<SessionRecord>> read;
    if (log)
        read = log->records(month);
    if (read) {
        m_records = std::move(*read);
        Label2->hide();
    } else {
        Label2->setText(t.noLog.arg(log ? log->error() : recorder.error()));
        Label2->show();
    }
    fillSessions();
    fillTotals();
    fillChart();
}

QString TSessionerForm::endedText(const SessionRecord& r) const {
    const SessionTexts& t = sessionTexts(language());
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

void TSessionerForm::fillSessions() {
    const SessionTexts& t = sessionTexts(language());
    const Qt::Alignment right = Qt::AlignRight;
    Sessions->removeRows(0, Sessions->rowCount());
    for (const SessionRecord& r : m_records) {
        const QString started =
            r.startedBy == StartedBy::Carrier ? t.startedCarrier : t.startedManual;
        Sessions->appendRow({
            cell(r.provider, r.provider.toLower()),
            cell(r.start.toString(ShownTime), r.start),
            cell(r.end.toString(ShownTime), r.end),
            cell(durationText(r.seconds), qlonglong(r.seconds), right),
            cell(moneyText(r.startPrice), r.startPrice, right),
            cell(moneyText(r.minutePrice), r.minutePrice, right),
            cell(moneyText(r.amount), r.amount, right),
            cell(r.currency, r.currency.toLower()),
            cell(started, started),
            cell(endedText(r), endedText(r)),
        });
    }
    TableView1->resizeColumnsToContents();
}

void TSessionerForm::fillTotals() {
    const Qt::Alignment right = Qt::AlignRight;
    Totals->removeRows(0, Totals->rowCount());
    for (const ProviderTotal& p : providerTotals(m_records)) {
        const float amount = toSingle(p.amount);
        Totals->appendRow({
            cell(p.provider, p.provider.toLower()),
            cell(QString::number(p.sessions), qlonglong(p.sessions), right),
            cell(durationText(p.seconds), qlonglong(p.seconds), right),
            cell(moneyText(amount), amount, right),
            cell(p.currency, p.currency.toLower()),
        });
    }
    TableView2->resizeColumnsToContents();
}

void TSessionerForm::fillChart() {
    m_chart = dayAmounts(m_records, m_month);
    Chart1->removeAllSeries();
    for (QAbstractAxis* axis : Chart1->axes()) {
        Chart1->removeAxis(axis);
        delete axis;
    }
    auto* series = new QStackedBarSeries;
    double highest = 0.0;
    std::vector<double> dayTotals(std::size_t(m_chart.days), 0.0);
    for (int p = 0; p < m_chart.providers.size(); ++p) {
        auto* set = new QBarSet(m_chart.providers[p]);
        for (int d = 0; d < m_chart.days; ++d) {
            const double value = m_chart.amounts[std::size_t(p)][std::size_t(d)];
            set->append(value);
            dayTotals[std::size_t(d)] += value;
            highest = std::max(highest, dayTotals[std::size_t(d)]);
        }
        series->append(set);
    }
    Chart1->addSeries(series);
    QStringList days;
    for (int d = 1; d <= m_chart.days; ++d)
        days.append(QString::number(d));
    auto* x = new QBarCategoryAxis;
    x->append(days);
    Chart1->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setRange(0.0, highest > 0.0 ? highest * 1.1 : 1.0);
    y->setLabelFormat(QStringLiteral("%.2f"));
    Chart1->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    Chart1->legend()->setVisible(!m_chart.providers.isEmpty());
}

void TSessionerForm::Button1Click() {
    showMonth(m_month.previous());
}

void TSessionerForm::Button2Click() {
    showMonth(m_month.next());
}

void TSessionerForm::Button3Click() {
    const SessionTexts& t = sessionTexts(language());
    const bool all = CheckBox1->isChecked();
    const QString suggested = all ? QStringLiteral("taksivo-sessions.csv")
                                  : QStringLiteral("taksivo-sessions-%1-%2.csv")
                                        .arg(m_month.year, 4, 10, QLatin1Char('0'))
                                        .arg(m_month.month, 2, 10, QLatin1Char('0'));
    const QString path = m_services.saveFiles.chooseSaveFile(this, t.exportTitle, suggested,
                                                             QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    SessionRecorder& recorder = m_forms.Form1->sessionRecorder();
    SessionLog* log = recorder.log();
    const QString error =
        log ? exportSessions(*log, path, all ? std::nullopt : std::optional<Month>(m_month))
            : recorder.error();
    if (!error.isEmpty())
        m_services.messages.error(this, QStringLiteral("Error"), t.exportFailed.arg(error));
}

void TSessionerForm::Button4Click() {
    close();
}

} // namespace taksivo
