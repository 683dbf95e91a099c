/*
 * Lets the user edit one provider's budget settings and see at once what the typed start day and
 * amount would mean. FormActivate copies the stored settings into the fields; ShowFigures
 * recomputes the figures as the user types, falling back on stored values. OK runs readFields,
 * which stops at the first field it refuses, then writes the file, replaces the settings in Form1
 * and has it check the budget. Until then the stored settings stay as they were. The constructor
 * creates the widgets, while their texts come from ApplyLanguage.
 */
#include "meter/budget/budgetform.h"

#include "meter/budget/budgettexts.h"
#include "meter/core/form1.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filechooser.h"
#include "platform/fonts.h"
#include "platform/inifile.h"
#include "platform/programstart.h"
#include "platform/programtitle.h"
#include "platform/text.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace taksivo {

namespace {
// The file reads an amount from its first 8 characters: 99999.99 is the largest it reads whole.
constexpr double LargestAmount = 99999.99;
constexpr int LargestMinutes = 9999999;
constexpr int LargestMegabytes = 99999999;

// The label's text without its colon, to name the field in a message: "Online time:" gives "Online
// time".
QString caption(const QLabel* label) {
    QString text = label->text();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// With emptyIsZero a blank field reads as 0, provided 0 is within the range; the start day and the
// alert levels turn this off, so a blank there is refused.
std::optional<int> wholeNumber(const QString& text, int lowest, int highest, bool emptyIsZero) {
    const QString t = text.trimmed();
    if (t.isEmpty() && emptyIsZero && lowest <= 0)
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok, 10);
    if (!ok || n < lowest || n > highest)
        return std::nullopt;
    return n;
}

std::optional<float> amount(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0f;
    // A point as separator, whatever the desktop's language, as everywhere in the program.
    for (QChar c : t)
        if (!c.isDigit() && c != u'.')
            return std::nullopt;
    bool ok = false;
    // Text such as "1.2.3" or a lone point passes the character check and is refused by the
    // conversion. A minus sign has already failed above.
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    return toSingle(value);
}

// Unlike alertLevels, which falls back on the defaults, this gives none for unreadable text, so
// that the window can refuse it. An empty field is refused too, as its single empty part is no
// number.
std::optional<AlertLevels> levels(const QString& text) {
    AlertLevels result;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const auto level = wholeNumber(part, 1, HighestAlertLevel, false);
        if (!level)
            return std::nullopt;
        result.push_back(*level);
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}
} // namespace

TBudgetForm::TBudgetForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(sansFont(11));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    int row = 0;
    // The label and edit come in as references to the members, so a call both creates the widgets
    // and fills the pointers. A null unit leaves column 2 empty in that row.
    const auto field = [&](QLabel*& label, QLineEdit*& edit, QLabel** unit, int width) {
        label = new QLabel(this);
        edit = new QLineEdit(this);
        edit->setFixedWidth(width);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        if (unit) {
            *unit = new QLabel(this);
            grid->addWidget(*unit, row, 2);
        }
        ++row;
    };
    field(Label1, Edit1, &Label9, 40);
    field(Label2, Edit2, nullptr, 80);
    field(Label3, Edit3, &Label10, 80);
    field(Label4, Edit4, &Label11, 80);
    field(Label5, Edit5, &Label12, 80);
    field(Label6, Edit6, &Label13, 80);
    field(Label7, Edit7, &Label14, 80);
    Label8 = new QLabel(this);
    Edit8 = new QLineEdit(this);
    Edit8->setMinimumWidth(260);
    Label8->setBuddy(Edit8);
    Button3 = new QPushButton(this);
    Button3->setFixedWidth(28);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(Edit8);
    commandRow->addWidget(Button3);
    grid->addWidget(Label8, row, 0);
    grid->addLayout(commandRow, row, 1, 1, 2);

    // Beside the limit.
    auto* figures = new QGroupBox(this);
    auto* figureLines = new QVBoxLayout(figures);
    for (QLabel** label : {&Label20, &Label21, &Label22, &Label23}) {
        *label = new QLabel(figures);
        (*label)->setTextFormat(Qt::PlainText);
        figureLines->addWidget(*label);
    }
    grid->addWidget(figures, 0, 3, 5, 1, Qt::AlignTop);
    grid->setColumnMinimumWidth(2, 20);

    Button1 = new QPushButton(this);
    Button2 = new QPushButton(this);
    Button1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addSpacing(6);
    page->addLayout(buttons);
    // The window keeps to its layout's size hint, so it follows longer or shorter texts after a
    // language change and cannot be resized by hand.
    page->setSizeConstraint(QLayout::SetFixedSize);

    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    on(Button3, &QPushButton::clicked, [this] { Button3Click(); });
    // textEdited comes from typing, not from setText, so FormActivate can fill the fields without
    // recomputing half-filled figures; it calls ShowFigures itself afterwards.
    for (QLineEdit* e : {Edit1, Edit2})
        on(e, &QLineEdit::textEdited, [this] { ShowFigures(); });
}

void TBudgetForm::ApplyLanguage() {
    const BudgetTexts& t = budgetTexts(m_forms.Form1->Language);
    setWindowTitle(t.caption);
    Label1->setText(t.periodDay);
    Label9->setText(t.periodDayUnit);
    Label2->setText(t.amount);
    Label3->setText(t.time);
    Label10->setText(t.timeUnit);
    Label4->setText(t.volume);
    Label11->setText(t.volumeUnit);
    Label5->setText(t.levels);
    Label12->setText(t.levelsUnit);
    Label6->setText(t.gbPrice);
    Label13->setText(m_forms.Form1->CurrencyText);
    Label7->setText(t.allowance);
    Label14->setText(t.allowanceUnit);
    Label8->setText(t.command);
    Button3->setText(t.browse);
    Button1->setText(t.ok);
    Button2->setText(t.cancel);
    // A hidden window needs no figures yet; FormActivate shows them once it has filled the fields.
    if (isVisible())
        ShowFigures();
}

void TBudgetForm::FormActivate() {
    ApplyLanguage();
    const BudgetSettings& b = m_forms.Form1->ProviderBudget;
    // Replaces whatever was typed before and not stored. ShowFigures reads Edit1 and Edit2, so it
    // has to follow the filling.
    Edit1->setText(QString::number(b.periodday));
    Edit2->setText(moneyText(b.budget));
    Edit3->setText(QString::number(b.budgettime));
    Edit4->setText(QString::number(b.budgetvolume));
    Edit5->setText(alertLevelsText(b.budgetalerts));
    Edit6->setText(moneyText(b.gbprice));
    Edit7->setText(QString::number(b.allowance));
    Edit8->setText(b.budgetcommand);
    ShowFigures();
    Edit1->setFocus();
}

void TBudgetForm::ShowFigures() {
    TForm1& form1 = *m_forms.Form1;
    const BudgetTexts& t = budgetTexts(form1.Language);
    const BudgetSettings& stored = form1.ProviderBudget;
    // While a field does not read, for instance a start day of 45 or an emptied one, the stored
    // value stands in. An emptied amount does read, as 0, and then shows no remainder.
    const int day =
        wholeNumber(Edit1->text(), FirstStartDay, LastStartDay, false).value_or(stored.periodday);
    const float budget = amount(Edit2->text()).value_or(stored.budget);
    const BillingPeriod period = form1.currentPeriod(day);
    const PeriodUsage usage = form1.periodUsage(period);
    const BudgetFigures f =
        budgetFigures(budget, usage.amount, period, form1.services().clock.now().date());
    const QString currency = QLatin1Char(' ') + form1.CurrencyText;
    // next belongs to the following period, so the last day shown is the one before it: 15-03-2026
    // to 14-04-2026 for start day 15.
    Label20->setText(t.period.arg(dateText(period.first), dateText(period.next.addDays(-1))));
    Label21->setText(t.spend.arg(moneyText(f.spend) + currency));
    Label22->setText(
        t.remaining.arg(budget > 0.0f ? moneyText(f.remaining) + currency : QStringLiteral("-")));
    Label23->setText(f.forecast ? t.forecast.arg(moneyText(*f.forecast) + currency) : t.noForecast);
}

void TBudgetForm::refuse(QLineEdit* field, const QString& message) {
    m_services.messages.information(this, message);
    // The focus moves after the message, and with the text selected the next typing replaces it.
    field->setFocus();
    field->selectAll();
}

std::optional<BudgetSettings> TBudgetForm::readFields() {
    const BudgetTexts& t = budgetTexts(m_forms.Form1->Language);
    const auto whole = [&](QLineEdit* edit, const QLabel* label, int lowest, int highest,
                           bool emptyIsZero) {
        const auto n = wholeNumber(edit->text(), lowest, highest, emptyIsZero);
        // Each chained arg fills the lowest marker left, so the name, the lowest and the highest
        // value go to %1, %2 and %3.
        if (!n)
            refuse(edit, t.notWhole.arg(caption(label)).arg(lowest).arg(highest));
        return n;
    };
    const auto money = [&](QLineEdit* edit, const QLabel* label) -> std::optional<float> {
        const auto a = amount(edit->text());
        if (!a) {
            refuse(edit, t.notAmount.arg(caption(label), moneyText(float(LargestAmount))));
            return std::nullopt;
        }
        if (double(*a) > LargestAmount) {
            refuse(edit, t.amountTooLarge.arg(caption(label), moneyText(float(LargestAmount))));
            return std::nullopt;
        }
        return a;
    };

    // Filled field by field in the window's order; an early return drops it, so the caller gets
    // complete settings or none.
    BudgetSettings b;
    const auto day = whole(Edit1, Label1, FirstStartDay, LastStartDay, false);
    if (!day)
        return std::nullopt;
    b.periodday = *day;
    const auto budget = money(Edit2, Label2);
    if (!budget)
        return std::nullopt;
    b.budget = *budget;
    const auto minutes = whole(Edit3, Label3, 0, LargestMinutes, true);
    if (!minutes)
        return std::nullopt;
    b.budgettime = *minutes;
    const auto volume = whole(Edit4, Label4, 0, LargestMegabytes, true);
    if (!volume)
        return std::nullopt;
    b.budgetvolume = *volume;
    const auto alertLevels = levels(Edit5->text());
    if (!alertLevels) {
        refuse(Edit5, t.badLevels);
        return std::nullopt;
    }
    b.budgetalerts = *alertLevels;
    const auto gbPrice = money(Edit6, Label6);
    if (!gbPrice)
        return std::nullopt;
    b.gbprice = *gbPrice;
    const auto allowance = whole(Edit7, Label7, 0, LargestMegabytes, true);
    if (!allowance)
        return std::nullopt;
    b.allowance = *allowance;
    b.budgetcommand = Edit8->text().trimmed();
    // An empty command is allowed and means none. Text that is just a pair of quotes is not empty,
    // yet splits into nothing, and is refused.
    if (!b.budgetcommand.isEmpty() && QProcess::splitCommand(b.budgetcommand).isEmpty()) {
        refuse(Edit8, t.badCommand);
        return std::nullopt;
    }
    return b;
}

void TBudgetForm::Button1Click() {
    const auto settings = readFields();
    if (!settings)
        return;
    TForm1& form1 = *m_forms.Form1;
    // A refused write leaves the window open with what was typed.
    writeBudgetSettings(form1.settingsFile(), form1.ProviderName, *settings);
    // After the write, so that settings the file refused are not taken into use, and before
    // CheckBudget, so that the check finds the new ones in place.
    form1.ProviderBudget = *settings;
    form1.CheckBudget();
    // The tray's tooltip names the budget.
    m_services.title.setTitle(m_services.title.title());
    close();
}

void TBudgetForm::Button2Click() {
    close();
}

void TBudgetForm::Button3Click() {
    const BudgetTexts& t = budgetTexts(m_forms.Form1->Language);
    // The first part of the typed command is handed to the chooser; its arguments are left out.
    const QStringList program = QProcess::splitCommand(Edit8->text());
    const OpenFileRequest request{
        t.chooseCommand, {t.programFilter}, {}, program.isEmpty() ? QString() : program.first()};
    const QString chosen = m_services.files.openFile(this, request);
    if (chosen.isEmpty())
        return;
    // The choice replaces the whole field, typed arguments included, and is stored when OK is
    // pressed.
    Edit8->setText(commandLineFor(QDir::toNativeSeparators(chosen)));
}

} // namespace taksivo
