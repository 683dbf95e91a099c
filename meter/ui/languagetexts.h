/*
 * Holds the windows' fixed captions as two tables of one type, one Danish and one English.
 * ApplyLanguage picks a table and copies its fields one by one into the menus, headings, labels
 * and buttons. The tables are filled by position and not by field name, so the order of the fields
 * in LanguageTexts is what ties a text to its place. A new text therefore needs a field, a value
 * at the same position in both tables, and a line in ApplyLanguage.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace taksivo {

// The fixed texts of every window in one language.
struct LanguageTexts {
    // Main window menus.
    QString Fil, Skiftudbyder, Exit, status, Dato, Belb, Belbdennesession, Belbialt, konf,
        Beregning, Auto, Res, Panik, Om, Hjlp, Udbyder1, Begivenhed1, Sprog1;
    // Column headings of the main window; the third is the provider's currency.
    QString heading0, heading1, heading3, heading4;
    // Setup dialog.
    QString BeregningForm, tab0, tab1, tab2, GroupBox4, GroupBox1, GroupBox2, GroupBox5, GroupBox7,
        GroupBox8, GroupBox15, Label5, Button4, Button2, GroupBox9, Label3, CheckBox7, CheckBox5,
        CheckBox3, GroupBox11, CheckBox6, CheckBox8, OpenDialog, CheckBox9, CheckBox12, Button7;
    // Seven names from Sunday at index 0 to Saturday at index 6. ApplyLanguage writes them over
    // the items of two combo boxes by index, so both tables must keep this order: starting one of
    // them with Monday would rename the days in that language without moving what each item stands
    // for.
    QStringList weekdays;
    // Amount windows.
    QString KronerIaltForm, sessionHeading0, sessionHeading1, KronerIaltForm1, totalHeading0,
        totalHeading1;
    // Confirmation, date and program names windows.
    QString yes, no, month, year, dateClose, NavneForm;
};

// The table is built at the first call and kept until the program ends; later calls only return
// it. Because the function is inline, all source files that include this header share the one
// table.
inline const LanguageTexts& danishTexts() {
    // Values go to the fields in the order of their declaration, which does not follow the numbers
    // in the names: GroupBox4 comes before GroupBox1. The fourth value, "Vis", becomes status, and
    // the nineteenth, "Klokken", becomes heading0. Two strings that change places still compile
    // and simply appear in each other's place on the screen. The inner braces fill the single
    // field weekdays. The spaces around group and tab titles are part of the text.
    static const LanguageTexts texts{
        QStringLiteral("Fil"),
        QStringLiteral("Skift Udbyder"),
        QStringLiteral("Afslut"),
        QStringLiteral("Vis"),
        QStringLiteral("Dato"),
        QStringLiteral("Beløb"),
        QStringLiteral("Beløb denne session"),
        QStringLiteral("Beløb ialt"),
        QStringLiteral("Konfiguration"),
        QStringLiteral("Opsætning"),
        QStringLiteral("Automatisk"),
        QStringLiteral("Nulstil"),
        QStringLiteral("Panik"),
        QStringLiteral("Om"),
        QStringLiteral("Hjælp"),
        QStringLiteral("Udbyder"),
        QStringLiteral("Begivenhed"),
        QStringLiteral("Sprog"),
        QStringLiteral("Klokken"),
        QStringLiteral("Tid Gået"),
        QStringLiteral("Beløb Ialt"),
        QStringLiteral("Start / Minut"),
        QStringLiteral("Opsætning"),
        QStringLiteral(" Udbyder "),
        QStringLiteral(" Begivenhed "),
        QStringLiteral(" Sprog "),
        QStringLiteral(" Udbyder "),
        QStringLiteral(" Start pris "),
        QStringLiteral(" Minut pris "),
        QStringLiteral(" Beløb ialt "),
        QStringLiteral(" Tid brugt ialt "),
        QStringLiteral(" Valuta "),
        QStringLiteral(" Forsinkelses tid "),
        QStringLiteral("sek."),
        QStringLiteral("Fortryd"),
        QStringLiteral("Luk"),
        QStringLiteral(" Begivenhed "),
        QStringLiteral("       Start                        Slut                           Pris"),
        QStringLiteral("Start Automatisk"),
        QStringLiteral("Resten af ugen"),
        QStringLiteral("Besked hvis prisen overstiger:"),
        QStringLiteral(" Besked "),
        QStringLiteral("Minimeret"),
        QStringLiteral("Stort display"),
        QStringLiteral("Åben"),
        QStringLiteral("Vælg udbyder"),
        QStringLiteral("Vælg program"),
        QStringLiteral("Program navne"),
        {QStringLiteral("Søndag"), QStringLiteral("Mandag"), QStringLiteral("Tirsdag"),
         QStringLiteral("Onsdag"), QStringLiteral("Torsdag"), QStringLiteral("Fredag"),
         QStringLiteral("Lørdag")},
        QStringLiteral("Beløb ialt denne session"),
        QStringLiteral("Tid brugt"),
        QStringLiteral("Beløb"),
        QStringLiteral("Beløb ialt"),
        QStringLiteral("Tid brugt ialt"),
        QStringLiteral("Beløb ialt"),
        QStringLiteral("Ja"),
        QStringLiteral("Nej"),
        QStringLiteral("Måned"),
        QStringLiteral("År"),
        QStringLiteral("Luk"),
        QStringLiteral("Program navne")};
    // Returned by reference, so choosing a language copies no table; ApplyLanguage can hold the
    // reference throughout its run.
    return texts;
}

// Serves each value of Language other than 0. It is built only when first asked for, so a run that
// stays in Danish never fills it.
inline const LanguageTexts& englishTexts() {
    // Must match the Danish table position by position. Equal texts are still separate entries:
    // "Total Amount" stands for a menu item, a column heading, a window caption and a heading in
    // that window, and each needs its own value. The heading for Label3 is one string for three
    // columns, with runs of spaces setting the words apart, so a change of wording there also
    // shifts the words after it.
    static const LanguageTexts texts{
        QStringLiteral("File"),
        QStringLiteral("Change provider"),
        QStringLiteral("Exit"),
        QStringLiteral("View"),
        QStringLiteral("Date"),
        QStringLiteral("Amount"),
        QStringLiteral("Amount this session"),
        QStringLiteral("Total Amount"),
        QStringLiteral("Options"),
        QStringLiteral("Configuration"),
        QStringLiteral("Automatic"),
        QStringLiteral("Reset"),
        QStringLiteral("Panic"),
        QStringLiteral("About"),
        QStringLiteral("Help"),
        QStringLiteral("Provider"),
        QStringLiteral("Events"),
        QStringLiteral("Language"),
        QStringLiteral("Time"),
        QStringLiteral("Time Elapsed"),
        QStringLiteral("Total Amount"),
        QStringLiteral("Start / Minute"),
        QStringLiteral("Configuration"),
        QStringLiteral(" Provider "),
        QStringLiteral(" Events "),
        QStringLiteral(" Language "),
        QStringLiteral(" Provider "),
        QStringLiteral(" Start price "),
        QStringLiteral(" Minute price "),
        QStringLiteral(" Total Amount "),
        QStringLiteral(" Total time elapsed "),
        QStringLiteral(" Currency "),
        QStringLiteral(" Delay time "),
        QStringLiteral("sec."),
        QStringLiteral("Cancel"),
        QStringLiteral("Close"),
        QStringLiteral(" Event "),
        QStringLiteral("       Begin                       End                          Prize"),
        QStringLiteral("Start Automatic"),
        QStringLiteral("Rest of the week"),
        QStringLiteral("Warn if the price exceeds:"),
        QStringLiteral(" Message "),
        QStringLiteral("Minimized"),
        QStringLiteral("Big display"),
        QStringLiteral("Open"),
        QStringLiteral("Select provider"),
        QStringLiteral("Select program"),
        QStringLiteral("Program names"),
        {QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"),
         QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
         QStringLiteral("Saturday")},
        QStringLiteral("Total amount this session"),
        QStringLiteral("Time elapsed"),
        QStringLiteral("Amount"),
        QStringLiteral("Total Amount"),
        QStringLiteral("Total time elapsed"),
        QStringLiteral("Total Amount"),
        QStringLiteral("Yes"),
        QStringLiteral("No"),
        QStringLiteral("Month"),
        QStringLiteral("Year"),
        QStringLiteral("Close"),
        QStringLiteral("Program names")};
    // The same object at every call, so the reference stays valid after a switch to the other
    // language and back.
    return texts;
}

} // namespace taksivo
