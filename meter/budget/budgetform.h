#pragma once

#include "meter/budget/budgetsettings.h"
#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace taksivo {

// The provider's billing period, budget and volume price, with the period's spend, what
// remains and the forecast to the period's end beside the limit. "OK" stores what it shows,
// after checking every field; a field that does not read keeps its text and is named.
class TBudgetForm : public FormDialog {
    Q_OBJECT
public:
    TBudgetForm(Forms& forms, const Services& services, QWidget* parent = nullptr);

    // Shows the stored settings and the period's figures.
    void FormActivate() override;
    void ApplyLanguage();
    // "OK": checks, stores and closes; "Fortryd" closes.
    void Button1Click();
    void Button2Click();
    // "...": the command chosen as a file.
    void Button3Click();
    // The figures for the start day and budget as typed, where they read.
    void ShowFigures();
    // The fields as settings, or none with the message shown for the first that does not read.
    std::optional<BudgetSettings> readFields();

    QLineEdit* Edit1 = nullptr; // start day
    QLineEdit* Edit2 = nullptr; // budget amount
    QLineEdit* Edit3 = nullptr; // online minutes
    QLineEdit* Edit4 = nullptr; // data volume, MB
    QLineEdit* Edit5 = nullptr; // alert levels
    QLineEdit* Edit6 = nullptr; // price per GB
    QLineEdit* Edit7 = nullptr; // allowance, MB
    QLineEdit* Edit8 = nullptr; // command at 100 %
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    // Units beside the fields.
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr; // the currency of the price per GB
    QLabel* Label14 = nullptr;
    // Beside the limit: the period, its spend, what remains and the forecast.
    QLabel* Label20 = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* Label22 = nullptr;
    QLabel* Label23 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

private:
    void refuse(QLineEdit* field, const QString& message);

    Forms& m_forms;
    const Services& m_services;
};

} // namespace taksivo
