/*
 * Keeps one working date in m_date and shows it in a month calendar made on demand. The date moves
 * by three routes: a selection in the calendar, the step buttons through stepTo, and followToday
 * when the day changes. The first two set m_chosen, after which followToday leaves the date alone.
 * m_following marks the third route, so that the selection signal it causes does not count as the
 * user's choice. An event filter keeps the mouse off the blank cells.
 */
#include "meter/ui/datoform.h"

#include "meter/core/form1.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/text.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>

namespace taksivo {

namespace {
// The years the year buttons go through; past either end they wrap to the other.
constexpr int FirstYear = 1996;
constexpr int LastYear = 2099;

QString dayMonthYearText(int day, int month, int year) {
    return twoDigitText(day) + QLatin1Char('-') + twoDigitText(month) + QLatin1Char('-') +
           twoDigitText(year);
}

// A month calendar whose cells of the neighbouring months stay empty: the calendar itself
// draws them grey, whatever their text format says.
class MonthCalendar final : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
        if (date.month() != monthShown() || date.year() != yearShown()) {
            // The cell is filled rather than merely skipped, so it shows the calendar's background
            // colour.
            painter->fillRect(rect, palette().brush(QPalette::Base));
            return;
        }
        QCalendarWidget::paintCell(painter, rect, date);
    }
};

} // namespace

TDatoForm::TDatoForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Dato"));
    setFont(sansFont(10));
    resize(361, 246);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(rect());

    // Set here so that date() is valid before any calendar exists; Calendar1 later starts on this
    // date.
    m_date = m_services.clock.now().date();

    Label1 = new QLabel(QStringLiteral("Måned"), Panel1);
    Label1->setGeometry(13, 185, 68, 16);
    Label2 = new QLabel(QStringLiteral("År"), Panel1);
    Label2->setGeometry(84, 185, 68, 16);

    const auto button = [this](const QString& text, int x, int width) {
        auto* b = new QPushButton(text, Panel1);
        b->setGeometry(x, 205, width, 25);
        return b;
    };
    Button2 = button(QStringLiteral("-"), 11, 25);
    Button3 = button(QStringLiteral("+"), 35, 25);
    Button4 = button(QStringLiteral("-"), 84, 25);
    Button5 = button(QStringLiteral("+"), 108, 25);
    Button6 = button(QStringLiteral("Luk"), 265, 81);

    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    on(Button3, &QPushButton::clicked, [this] { Button3Click(); });
    on(Button4, &QPushButton::clicked, [this] { Button4Click(); });
    on(Button5, &QPushButton::clicked, [this] { Button5Click(); });
    on(Button6, &QPushButton::clicked, [this] { Button6Click(); });
}

QCalendarWidget* TDatoForm::Calendar1() {
    if (m_calendar)
        return m_calendar;
    m_calendar = new MonthCalendar(Panel1);
    m_calendar->setGeometry(1, 1, 360, 175);
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setDateEditEnabled(false);
    // Must come before selectionChanged is connected below. Otherwise this first selection could
    // reach Calendar1Change and count as a choice by the user, and the date would stop following
    // the day.
    m_calendar->setSelectedDate(m_date);
    if (auto* view =
            m_calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        // The day cells belong to a table view inside Qt's calendar, found by its object name, and
        // mouse events arrive at its viewport. If the view is not found, the calendar works
        // without the filter.
        m_calendarViewport = view->viewport();
        m_calendarViewport->installEventFilter(this);
    }
    // Made last, it still comes before the buttons in the (circular) focus order; and it takes
    // the first focus, as the first-made control would.
    if (!focusWidget())
        m_calendar->setFocus();
    on(m_calendar, &QCalendarWidget::selectionChanged, [this] { Calendar1Change(); });
    // A child added to a window already on screen stays hidden until it is shown explicitly.
    if (isVisible())
        m_calendar->show();
    return m_calendar;
}

QDate TDatoForm::date() const {
    return m_date;
}

QString TDatoForm::dateText() const {
    const QDate d = date();
    return dayMonthYearText(d.day(), d.month(), d.year());
}

int TDatoForm::weekday() const {
    // Qt counts from Monday = 1 to Sunday = 7.
    return date().dayOfWeek() % 7 + 1;
}

void TDatoForm::FormActivate() {
    // Makes the calendar on the first activation; later calls only return it.
    Calendar1();
    setWindowTitle(dateText());
}

void TDatoForm::Calendar1Change() {
    m_date = Calendar1()->selectedDate();
    // Qt sends the signal for selections made by code too, so the flag is needed to tell
    // followToday's move from one by the user.
    if (!m_following)
        m_chosen = true;
    setWindowTitle(dateText());
}

bool TDatoForm::followToday(const QDate& today) {
    // False also covers an invalid day and a day that is already the working date.
    if (m_chosen || !today.isValid() || today == m_date)
        return false;
    m_date = today;
    if (m_calendar) {
        // The signal runs Calendar1Change inside setSelectedDate, so the flag needs to stand only
        // around this call.
        m_following = true;
        m_calendar->setSelectedDate(today);
        m_following = false;
    }
    // A hidden window gets its title from FormActivate at the next showing.
    if (isVisible())
        setWindowTitle(dateText());
    return true;
}

void TDatoForm::Button2Click() {
    const QDate d = date();
    // The month wraps within the same year: one step back from January gives December of that
    // year, not of the year before.
    stepTo(d.year(), d.month() == 1 ? 12 : d.month() - 1);
}

void TDatoForm::Button3Click() {
    const QDate d = date();
    stepTo(d.year(), d.month() == 12 ? 1 : d.month() + 1);
}

void TDatoForm::Button4Click() {
    const QDate d = date();
    stepTo(d.year() - 1 < FirstYear ? LastYear : d.year() - 1, d.month());
}

void TDatoForm::Button5Click() {
    const QDate d = date();
    stepTo(d.year() + 1 > LastYear ? FirstYear : d.year() + 1, d.month());
}

void TDatoForm::Button6Click() {
    close();
}

void TDatoForm::stepTo(int year, int month) {
    const int day = date().day();
    // The day is never shortened to fit. From 31 January, a step to February reports 31-02 of that
    // year as invalid and leaves the date as it was. Form1 must exist by then, since its Language
    // selects the message text.
    if (!QDate::isValid(year, month, day)) {
        const QString target = dayMonthYearText(day, month, year);
        m_services.messages.generalError(m_forms.Form1->Language == 0
                                             ? target + QStringLiteral(" er ikke en gyldig dato")
                                             : target + QStringLiteral(" is not a valid date"));
        return;
    }
    Calendar1()->setSelectedDate(QDate(year, month, day));
    // Read back from the calendar, so that m_date holds the date it really selected.
    m_date = Calendar1()->selectedDate();
    m_chosen = true;
    setWindowTitle(dateText());
}

// A cell is a neighbouring month's day when a late day number stands in the first two week
// rows or an early one in the last three: the shown month's days 1-14 always fill the first
// rows and its days from the 15th the last ones.
bool TDatoForm::isOtherMonthCell(const QPoint& viewportPos) const {
    // Called only from eventFilter after the watched object has matched the viewport, so the
    // pointer is not null here.
    const auto* view = qobject_cast<const QTableView*>(m_calendarViewport->parentWidget());
    if (!view)
        return false;
    const QModelIndex index = view->indexAt(viewportPos);
    if (!index.isValid())
        return false;
    const int week = index.row() - 1; // row 0 holds the day names
    if (week < 0)
        return false;
    const int day = index.data(Qt::DisplayRole).toInt();
    // A 30 in week 0 or a 3 in week 5 is another month's day. Week 2 needs no test, as it holds
    // only days of the shown month.
    return (week < 2 && day > 14) || (week >= 3 && day < 15);
}

bool TDatoForm::eventFilter(QObject* watched, QEvent* event) {
    // The blank cells of the neighbouring months cannot be chosen.
    if (watched == m_calendarViewport) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Returning true ends the event here, before the calendar sees it. Moves and releases
            // are stopped as well as presses, so a drag begun on a real day cannot act on a blank
            // cell.
            if (isOtherMonthCell(mouse->position().toPoint()))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDatoForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Panel1 is null until the constructor has made it, and the constructor sizes the window
    // before that.
    if (Panel1)
        Panel1->setGeometry(rect());
}

} // namespace taksivo
