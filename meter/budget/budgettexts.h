/*
 * Holds the texts of the budget window and its notifications in Danish and English and hands out
 * one of the two sets by language number. Callers fill the numbered markers with QString::arg, so
 * both languages must use the same markers in a text, though the words around them may differ in
 * order. A reference already held keeps its language, so a change of language means asking for the
 * set again.
 */
#pragma once

#include <QString>

#include <cstdint>

namespace taksivo {

// The budget window's texts, its menu item's and its notifications', in one language.
struct BudgetTexts {
    // Both lists below fill these fields by position, so the declaration order is part of the
    // data: a new field needs its text at the same place in both, or the texts after it move into
    // the wrong fields.
    QString menuItem, caption;
    // The captions of the checked fields end in a colon, which the window takes off when it names
    // a field in a refusal.
    QString periodDay, periodDayUnit, amount, time, timeUnit, volume, volumeUnit, levels,
        levelsUnit, gbPrice, allowance, allowanceUnit, command, browse, ok, cancel;
    // Beside the limit.
    QString period, spend, remaining, forecast, noForecast;
    // Refusals; %1 is the field's name without its colon.
    QString notWhole, notAmount, amountTooLarge, badLevels, badCommand;
    // Notifications and the tray: %1 level, %2 provider, %3 spend, %4 budget, %5 currency.
    QString alert, alertTime, alertVolume, trayLine;
    QString commandFailed, chooseCommand, programFilter;
};

// Both sets are built at the first call and last to the program's end, so a caller may keep the
// reference.
inline const BudgetTexts& budgetTexts(std::int32_t language) {
    // The percent sign after %1 stands before a blank, not a digit, so arg leaves it alone: level
    // 80 turns "%1 % af" into "80 % af". The 1000 in the alert levels' refusal is spelled out in
    // both languages and must follow HighestAlertLevel.
    static const BudgetTexts danish{
        QStringLiteral("Budget..."),
        QStringLiteral("Budget"),
        QStringLiteral("Perioden starter den:"),
        QStringLiteral(". i måneden"),
        QStringLiteral("Budget pr. periode:"),
        QStringLiteral("Online tid:"),
        QStringLiteral("minutter (0 = ingen)"),
        QStringLiteral("Datamængde:"),
        QStringLiteral("MB (0 = ingen)"),
        QStringLiteral("Besked ved:"),
        QStringLiteral("% af budgettet"),
        QStringLiteral("Pris pr. GB:"),
        QStringLiteral("Inkluderet data:"),
        QStringLiteral("MB pr. periode"),
        QStringLiteral("Kommando ved 100 %:"),
        QStringLiteral("..."),
        QStringLiteral("OK"),
        QStringLiteral("Fortryd"),
        QStringLiteral("Periode: %1 - %2"),
        QStringLiteral("Brugt: %1"),
        QStringLiteral("Tilbage: %1"),
        QStringLiteral("Ved periodens slut: %1"),
        QStringLiteral("Ved periodens slut: (første dag)"),
        QStringLiteral("%1 skal være et helt tal fra %2 til %3."),
        QStringLiteral("%1 skal være et beløb med punktum, fra 0 til %2."),
        QStringLiteral("%1 kan højst være %2."),
        QStringLiteral("Besked ved skal være hele procenter fra 1 til 1000, adskilt af komma, "
                       "f.eks. 80,100."),
        QStringLiteral("Kommandoen kan ikke deles i program og argumenter."),
        QStringLiteral("%1 % af budgettet for %2 er brugt: %3 af %4 %5"),
        QStringLiteral("%1 % af online tiden for %2 er brugt: %3 af %4"),
        QStringLiteral("%1 % af datamængden for %2 er brugt: %3 af %4"),
        QStringLiteral("Perioden: %1 af %2 %3"),
        QStringLiteral("Programmet: %1 kunne ikke opstartes"),
        QStringLiteral("Vælg kommando"),
        QStringLiteral("Programmer (*)"),
    };
    // Same order and markers as the Danish list; the compiler checks neither, as each entry is a
    // QString.
    static const BudgetTexts english{
        QStringLiteral("Budget..."),
        QStringLiteral("Budget"),
        QStringLiteral("The period starts on day:"),
        QStringLiteral("of the month"),
        QStringLiteral("Budget per period:"),
        QStringLiteral("Online time:"),
        QStringLiteral("minutes (0 = none)"),
        QStringLiteral("Data volume:"),
        QStringLiteral("MB (0 = none)"),
        QStringLiteral("Alert at:"),
        QStringLiteral("% of the budget"),
        QStringLiteral("Price per GB:"),
        QStringLiteral("Included data:"),
        QStringLiteral("MB per period"),
        QStringLiteral("Command at 100 %:"),
        QStringLiteral("..."),
        QStringLiteral("OK"),
        QStringLiteral("Cancel"),
        QStringLiteral("Period: %1 - %2"),
        QStringLiteral("Spent: %1"),
        QStringLiteral("Remaining: %1"),
        QStringLiteral("At the period's end: %1"),
        QStringLiteral("At the period's end: (first day)"),
        QStringLiteral("%1 must be a whole number from %2 to %3."),
        QStringLiteral("%1 must be an amount with a point, from 0 to %2."),
        QStringLiteral("%1 can be at most %2."),
        QStringLiteral("Alert at must be whole percents from 1 to 1000, separated by commas, "
                       "e.g. 80,100."),
        QStringLiteral("The command cannot be split into a program and its arguments."),
        QStringLiteral("%1 % of the budget for %2 is used: %3 of %4 %5"),
        QStringLiteral("%1 % of the online time for %2 is used: %3 of %4"),
        QStringLiteral("%1 % of the data volume for %2 is used: %3 of %4"),
        QStringLiteral("Period: %1 of %2 %3"),
        QStringLiteral("Unable to run program: %1"),
        QStringLiteral("Choose command"),
        QStringLiteral("Programs (*)"),
    };
    // Any number but 0 gives English, so an unknown language still has a full set.
    return language == 0 ? danish : english;
}

} // namespace taksivo
