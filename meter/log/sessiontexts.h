/*
 * Holds every text of the session log's user interface in Danish and English, and picks one set by
 * language number. Each set is a single static object, built the first time its function is called
 * and then shared by reference, so callers need not copy it. The sets are filled by position: the
 * order of the members in SessionTexts is the order of the texts in both functions, and a new
 * member needs its text at the same place in each.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace taksivo {

// The texts of the session log's menu items and window in one language.
struct SessionTexts {
    // Neighbours of the same type can be swapped without a compile error, so a change of order
    // here must be made in both languages. exportFailed, chartMissing and noLog hold a %1 for the
    // detail of what went wrong; logFailed has no placeholder.
    QString menuItem, caption, previous, next, allMonths, exportButton, close, exportTitle,
        exportFailed, chartTitle, chartMissing, noLog, logFailed;
    // Counted from 0 while Month::month runs from 1 to 12, so a month's name is at month - 1:
    // December, 12, is at index 11.
    QStringList months;  // January first
    // Ten headings, from provider to how the session ended. The volume heading is kept apart in
    // volumeColumn because it is not needed for every log.
    QStringList columns; // of the session table
    // Five headings, from provider to currency, with the volume again apart, in totalVolume.
    QStringList totalColumns;
    // What the user reads for the words stored in the log: two for the StartedBy names, then six
    // for the EndedBy names. The stored words do not depend on the language, so these texts can
    // change without touching old logs. Carrier needs two texts, since it reads "Automatic" as a
    // start and "Carrier lost" as an end.
    QString startedManual, startedCarrier, endedManual, endedCarrier, endedPanic, endedExit,
        endedRunning, endedInterrupted;
    // %1 takes the length of the stop.
    QString paused;                    // how long a session stood stopped by hand
    // Two forms because the noun changes with the number: "1 session", "2 sessions". In both, %1
    // is the count and %2 the destination.
    QString exportedOne, exportedMany; // the status line after an export: how many, where
    QString billingPeriods;            // the choice of the provider's periods over months
    // %1 is the provider and %2 the day. The genitive ending is part of the text, "%1s" in Danish
    // and "%1's" in English, so the name goes in without one. Filling both in one arg() call keeps
    // a "%2" inside a name from being taken for the day.
    QString periodOf;                  // whose periods are shown, on which day they start
    QString volumeColumn;              // of the session table, where there is volume
    QString totalVolume;               // of the totals, where there is volume
    // %1 is the received volume and %2 the sent one, in both languages.
    QString volumeTip;                 // the main window's status line: the session's volume
};

inline const SessionTexts& danishSessionTexts() {
    // Initialised once even when several threads call at the same time, and valid until the
    // program's statics are destroyed. As the function is inline, all source files that include
    // this header share the one object.
    static const SessionTexts texts{
        QStringLiteral("Sessioner..."),
        QStringLiteral("Sessioner"),
        QStringLiteral("< Forrige"),
        QStringLiteral("Næste >"),
        QStringLiteral("Alle måneder"),
        QStringLiteral("Eksporter..."),
        QStringLiteral("Luk"),
        QStringLiteral("Eksporter sessioner"),
        QStringLiteral("Sessionerne kunne ikke eksporteres: %1"),
        QStringLiteral("Beløb pr. dag"),
        QStringLiteral("Diagrammet kan ikke vises: %1"),
        QStringLiteral("Sessionsloggen kan ikke læses: %1"),
        QStringLiteral("Sessionslog fejlede"),
        // Danish writes the months in lower case: "december 2026".
        {QStringLiteral("januar"), QStringLiteral("februar"), QStringLiteral("marts"),
         QStringLiteral("april"), QStringLiteral("maj"), QStringLiteral("juni"),
         QStringLiteral("juli"), QStringLiteral("august"), QStringLiteral("september"),
         QStringLiteral("oktober"), QStringLiteral("november"), QStringLiteral("december")},
        {QStringLiteral("Udbyder"), QStringLiteral("Start"), QStringLiteral("Slut"),
         QStringLiteral("Tid brugt"), QStringLiteral("Start pris"), QStringLiteral("Minut pris"),
         QStringLiteral("Beløb"), QStringLiteral("Valuta"), QStringLiteral("Startet"),
         QStringLiteral("Stoppet")},
        {QStringLiteral("Udbyder"), QStringLiteral("Sessioner"), QStringLiteral("Tid brugt ialt"),
         QStringLiteral("Beløb ialt"), QStringLiteral("Valuta")},
        QStringLiteral("Manuelt"),
        QStringLiteral("Automatisk"),
        QStringLiteral("Manuelt"),
        QStringLiteral("Forbindelse tabt"),
        QStringLiteral("Panik"),
        QStringLiteral("Afslut"),
        QStringLiteral("Kører"),
        QStringLiteral("Afbrudt"),
        QStringLiteral("Stoppet i %1"),
        QStringLiteral("%1 session eksporteret til %2"),
        QStringLiteral("%1 sessioner eksporteret til %2"),
        QStringLiteral("Faktureringsperioder"),
        QStringLiteral("Perioderne er %1s: de starter den %2. i måneden"),
        QStringLiteral("Data"),
        QStringLiteral("Data ialt"),
        QStringLiteral("Data: %1 modtaget, %2 sendt")};
    return texts;
}

inline const SessionTexts& englishSessionTexts() {
    // The same order as in the Danish set. A text left out at the end would still compile and give
    // an empty string, while one left out in the middle of a run of strings would shift those
    // after it.
    static const SessionTexts texts{
        QStringLiteral("Sessions..."),
        QStringLiteral("Sessions"),
        QStringLiteral("< Previous"),
        QStringLiteral("Next >"),
        QStringLiteral("All months"),
        QStringLiteral("Export..."),
        QStringLiteral("Close"),
        QStringLiteral("Export sessions"),
        QStringLiteral("The sessions could not be exported: %1"),
        QStringLiteral("Amount per day"),
        QStringLiteral("The chart cannot be shown: %1"),
        QStringLiteral("The session log cannot be read: %1"),
        QStringLiteral("Session log failed"),
        {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
         QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
         QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
         QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")},
        {QStringLiteral("Provider"), QStringLiteral("Start"), QStringLiteral("End"),
         QStringLiteral("Time elapsed"), QStringLiteral("Start price"),
         QStringLiteral("Minute price"), QStringLiteral("Amount"), QStringLiteral("Currency"),
         QStringLiteral("Started"), QStringLiteral("Ended")},
        {QStringLiteral("Provider"), QStringLiteral("Sessions"),
         QStringLiteral("Total time elapsed"), QStringLiteral("Total Amount"),
         QStringLiteral("Currency")},
        QStringLiteral("Manual"),
        QStringLiteral("Automatic"),
        QStringLiteral("Manual"),
        QStringLiteral("Carrier lost"),
        QStringLiteral("Panic"),
        QStringLiteral("Exit"),
        QStringLiteral("Running"),
        QStringLiteral("Interrupted"),
        QStringLiteral("Stopped for %1"),
        QStringLiteral("%1 session exported to %2"),
        QStringLiteral("%1 sessions exported to %2"),
        QStringLiteral("Billing periods"),
        QStringLiteral("The periods are %1's: they start on day %2 of the month"),
        QStringLiteral("Data"),
        QStringLiteral("Total data"),
        QStringLiteral("Data: %1 received, %2 sent")};
    return texts;
}

// The texts for the main window's `Language`: 0 Danish, anything else English.
inline const SessionTexts& sessionTexts(int language) {
    // Only the chosen set is built. An unknown or negative number gives English rather than an
    // error, and a change of language takes effect by calling again, since a reference already
    // held stays with its old set.
    return language == 0 ? danishSessionTexts() : englishSessionTexts();
}

} // namespace taksivo
