#pragma once

#include "meter/log/sessionstats.h"

#include <QWidget>
#include <QtPlugin>

namespace taksivo {

// The session window's bar chart of a month's amounts per day, stacked by provider. It is
// made by a module of its own (daychart/), loaded when the session window is first made: its
// chart library would otherwise be loaded, and take memory, at every start of the meter.
class DayChart : public QWidget {
public:
    using QWidget::QWidget;
    virtual void setTitle(const QString& title) = 0;
    virtual void setAmounts(const DayAmounts& amounts) = 0;
};

// The module's root object.
class DayChartMaker {
public:
    virtual ~DayChartMaker() = default;
    virtual DayChart* makeDayChart(QWidget* parent) = 0;
};

// The module's file name, without the system's prefix and suffix.
inline QString dayChartModule() {
    return QStringLiteral("taksivo_daychart");
}

} // namespace taksivo

#define TAKSIVO_DAYCHART_IID "dk.quorvel.taksivo.DayChartMaker/1"
Q_DECLARE_INTERFACE(taksivo::DayChartMaker, TAKSIVO_DAYCHART_IID)
