// The day chart module: the session window's chart drawn by Qt Charts.
#include "meter/log/daychart.h"

#include <QEvent>
#include <QPen>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

namespace taksivo {
namespace {

// Each setAmounts call discards the previous series and axes and builds new ones, while the chart,
// its title and its legend last as long as the widget. Colours therefore have to be applied again
// after each rebuild, not just when the palette changes.
class StackedDayChart final : public DayChart {
public:
    explicit StackedDayChart(QWidget* parent) : DayChart(parent) {
        m_chart->legend()->setAlignment(Qt::AlignBottom);
        auto* view = new QChartView(m_chart, this);
        view->setRenderHint(QPainter::Antialiasing);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        setMinimumHeight(240);
        followPalette();
    }

    void setTitle(const QString& title) override { m_chart->setTitle(title); }

    void setAmounts(const DayAmounts& amounts) override {
        m_chart->removeAllSeries();
        // removeAllSeries deletes the series, but removeAxis hands the axis back to its caller, so
        // it is deleted here. Without that, each change of view would leave two axes behind.
        for (QAbstractAxis* axis : m_chart->axes()) {
            m_chart->removeAxis(axis);
            delete axis;
        }
        auto* series = new QStackedBarSeries;
        double highest = 0.0;
        // The running height of each day's stack. Two providers with 3.00 and 4.50 on one day
        // reach 7.50, and that sum, not the larger bar, has to fit under the value axis.
        std::vector<double> dayTotals(std::size_t(amounts.days), 0.0);
        for (int p = 0; p < amounts.providers.size(); ++p) {
            auto* set = new QBarSet(amounts.providers[p]);
            for (int d = 0; d < amounts.days; ++d) {
                const double value = amounts.amounts[std::size_t(p)][std::size_t(d)];
                set->append(value);
                dayTotals[std::size_t(d)] += value;
                highest = std::max(highest, dayTotals[std::size_t(d)]);
            }
            series->append(set);
        }
        m_chart->addSeries(series);
        QStringList days = amounts.labels;
        if (days.isEmpty())
            for (int d = 1; d <= amounts.days; ++d)
                days.append(QString::number(d));
        auto* x = new QBarCategoryAxis;
        x->append(days);
        QFont small = x->labelsFont();
        small.setPointSize(7); // room for 31 days
        x->setLabelsFont(small);
        // A series can attach only to an axis that is in the same chart, so addSeries and addAxis
        // both come before attachAxis.
        m_chart->addAxis(x, Qt::AlignBottom);
        series->attachAxis(x);
        auto* y = new QValueAxis;
        // Leaves a tenth of headroom: a highest stack of 20.00 asks for 22.00, which
        // applyNiceNumbers then rounds to even ticks. Without any amount the axis runs from 0 to 1
        // rather than having no height.
        y->setRange(0.0, highest > 0.0 ? highest * 1.1 : 1.0);
        y->applyNiceNumbers();
        y->setLabelFormat(QStringLiteral("%.2f"));
        m_chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(y);
        m_chart->legend()->setVisible(!amounts.providers.isEmpty());
        // The new bar sets and axes start with the theme's colours, so this has to follow their
        // joining the chart.
        followPalette();
    }

protected:
    void changeEvent(QEvent* event) override {
        DayChart::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            followPalette();
    }

private:
    // The chart's own theme is light whatever the desktop's; its colours come from the
    // window's palette instead, so that a dark desktop gets a dark chart.
    void followPalette() {
        const QPalette& p = palette();
        m_chart->setBackgroundBrush(p.brush(QPalette::Base));
        m_chart->setBackgroundPen(QPen(p.color(QPalette::Mid)));
        m_chart->setTitleBrush(p.brush(QPalette::WindowText));
        m_chart->legend()->setLabelColor(p.color(QPalette::Text));
        for (QAbstractSeries* series : m_chart->series())
            if (auto* bars = qobject_cast<QStackedBarSeries*>(series))
                for (QBarSet* set : bars->barSets())
                    set->setBorderColor(p.color(QPalette::Base));
        for (QAbstractAxis* axis : m_chart->axes()) {
            axis->setLabelsBrush(p.brush(QPalette::Text));
            axis->setLinePenColor(p.color(QPalette::Mid));
            QColor grid = p.color(QPalette::Mid);
            grid.setAlpha(100); // faint on a light palette and a dark one alike
            axis->setGridLineColor(grid);
        }
    }

    QChart* m_chart = new QChart; // owned by the view
};

} // namespace

// The plugin's root object. Q_INTERFACES is what lets the session window's qobject_cast find
// DayChartMaker in the loaded module.
class DayChartModule final : public QObject, public DayChartMaker {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TAKSIVO_DAYCHART_IID)
    Q_INTERFACES(taksivo::DayChartMaker)
public:
    DayChart* makeDayChart(QWidget* parent) override { return new StackedDayChart(parent); }
};

} // namespace taksivo

#include "stackeddaychart.moc"
