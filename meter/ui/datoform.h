#pragma once

#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

#include <QDate>

class QCalendarWidget;
class QFrame;
class QLabel;
class QPushButton;

namespace taksivo {

// The working date: a month calendar with buttons that step the month and the year. It starts
// on the day the program started and follows the calendar past midnight until the user moves
// it; a date the user chose stays. The calendar itself
// is made when it is first needed (the window's first showing, as a rule); until then the
// window holds the date alone.
class TDatoForm : public FormDialog {
    Q_OBJECT
public:
    TDatoForm(Forms& forms, const Services& services, QWidget* parent = nullptr);

    void FormActivate() override;
    void Calendar1Change();
    void Button2Click(); // previous month
    void Button3Click(); // next month
    void Button4Click(); // previous year
    void Button5Click(); // next year
    void Button6Click(); // close

    // The working date, as "dd-mm-yyyy", and its weekday from 1 (Sunday) to 7 (Saturday).
    QDate date() const;
    QString dateText() const;
    int weekday() const;
    // Moves the working date to `today` unless the user has chosen a date; true if it moved.
    bool followToday(const QDate& today);

    // The month calendar, made by the first call.
    QCalendarWidget* Calendar1();

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;

protected:
    // The panel fills the window at any size.
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves to the same day in another month or year; a day the target month lacks is refused.
    void stepTo(int year, int month);
    bool isOtherMonthCell(const QPoint& viewportPos) const;

    Forms& m_forms;
    const Services& m_services;
    QDate m_date;
    bool m_chosen = false;    // the user moved the date
    bool m_following = false; // the date is being moved to the new day
    QCalendarWidget* m_calendar = nullptr;
    QWidget* m_calendarViewport = nullptr;
};

} // namespace taksivo
