/*
 * Moves one provider's settings between its section of the settings file and a ProviderProfile,
 * and keeps the numbered list of provider names. Reading takes each default from a fresh
 * ProviderProfile, and the two write functions put the same keys back. Amounts and counters are
 * stored as text and pass through small readers that cut the text to PriceTextLength before
 * converting it. creditTotals needs no profile: it reads the stored totals, adds to them and
 * writes them back.
 */
#include "meter/settings/providerprofile.h"

#include "meter/core/meterstate.h"
#include "platform/inifile.h"
#include "platform/text.h"

namespace taksivo {

namespace {
// Reading takes one pair of surrounding double quotes off a value: a text that has them of
// its own (a quoted program path) is written inside one pair more, so that it reads back
// whole.
void writeText(IniFile& file, const QString& section, const QString& key, const QString& text) {
    // The trimmed copy only decides whether to wrap; the text is written with its own blanks. The
    // size test keeps a lone quote, which is both first and last character, from counting as a
    // pair, and keeps front() and back() off an empty string.
    const QString bare = text.trimmed();
    const bool quoted = bare.size() >= 2 && bare.front() == u'"' && bare.back() == u'"';
    file.writeString(section, key, quoted ? QLatin1Char('"') + text + QLatin1Char('"') : text);
}
} // namespace

// The default is turned into text first, so a stored amount and a default take the same path to a
// float. Text past eight characters is dropped before the conversion: "123456.78" is read as
// "123456.7".
float readAmount(IniFile& file, const QString& section, const QString& key, float def) {
    const QString text = file.readString(section, key, moneyText(def));
    return toSingle(decimalNumber(text.left(PriceTextLength)));
}

// The price stays text and is not checked for being a number. The cut applies to the default as
// well as to a stored value.
QString readPriceText(IniFile& file, const QString& section, const QString& key,
                      const QString& def) {
    return file.readString(section, key, def).left(PriceTextLength);
}

// Works as readAmount does, but for whole numbers. A 16-bit default has at most five digits, so
// the cut to eight characters can shorten only stored text.
std::uint16_t readCounter(IniFile& file, const QString& section, const QString& key,
                          std::uint16_t def) {
    const QString text = file.readString(section, key, QString::number(def));
    return counterNumber(text.left(PriceTextLength));
}

// Outer blanks and letter case are both ignored, so " BOSS " and "Boss" are the same section.
bool sameSectionName(const QString& a, const QString& b) {
    return a.trimmed().toCaseFolded() == b.trimmed().toCaseFolded();
}

bool isStorableProviderName(const QString& name) {
    // The test for a blank name must come first: front() and back() may not be called on an empty
    // string.
    if (name.trimmed().isEmpty() || name.front().isSpace() || name.back().isSpace())
        return false;
    for (const QChar c : name) {
        // Brackets mark a section header, and a control character such as a line feed would split
        // the line. A quote could be taken off as part of a surrounding pair when the name is read
        // back from a value.
        if (c == u'[' || c == u']' || c == u'=' || c == u'"' ||
            c.category() == QChar::Other_Control)
            return false;
    }
    // These sections hold keys of the program itself; a provider of that name would mix its
    // settings with them. The comparison ignores case, so "WINDOW" is refused too.
    for (const char* global : {"Boss", "AlleBoss", "Window", "Sprog"})
        if (sameSectionName(name, QLatin1String(global)))
            return false;
    // The name must survive the trip through the code page unchanged. A letter that Windows-1252
    // lacks, such as the Polish l with stroke, cannot come back as itself, so the comparison
    // fails.
    return fromWindows1252(toWindows1252(name)) == name;
}

int addToProviderList(IniFile& file, const QString& name) {
    const QString list = QStringLiteral("AlleBoss");
    // The list stores no count. An entry with empty text ends it just as a missing one does.
    const auto entry = [&](int n) { return file.readString(list, QString::number(n), {}); };
    int n = 1;
    while (!entry(n).isEmpty())
        ++n;
    // With entries 1, 2 and 4 present, the name goes to 3 and the loop below moves on to 4, which
    // is returned. The result is therefore the length of the list, not always the number of the
    // new entry. Names already present are not looked for, so adding one twice gives two entries.
    file.writeString(list, QString::number(n), name);
    // Entries after a gap that the new one closes belong to the list now.
    while (!entry(n + 1).isEmpty())
        ++n;
    return n;
}

QString storedProviderName(IniFile& file) {
    // The cut comes before the blank test, so a name whose first twenty characters are blank also
    // ends up as NoProvider. Any other name is returned untrimmed.
    const QString name = file.readString(QStringLiteral("Boss"), QStringLiteral("boss"), NoProvider)
                             .left(NameLength);
    // A blank name, from a hand edit, names no section that a save could write.
    return name.trimmed().isEmpty() ? NoProvider : name;
}

ProviderProfile readProviderProfile(IniFile& file, const QString& s) {
    // Source of every default below, so the default values stand in one place, the struct's
    // initialisers.
    const ProviderProfile d;
    ProviderProfile p;
    p.start = readPriceText(file, s, QStringLiteral("start"), d.start);
    p.total = readAmount(file, s, QStringLiteral("total"), d.total);
    p.minute = readPriceText(file, s, QStringLiteral("minute"), d.minute);
    p.totalhour = readCounter(file, s, QStringLiteral("totalhour"), d.totalhour);
    p.totalminute = readCounter(file, s, QStringLiteral("totalminute"), d.totalminute);
    p.totalsecund = readCounter(file, s, QStringLiteral("totalsecund"), d.totalsecund);
    p.valuta = file.readString(s, QStringLiteral("valuta"), d.valuta).left(NameLength);
    p.delay = file.readInteger(s, QStringLiteral("delay"), d.delay);

    for (int i = 0; i < 3; ++i) {
        // Keys count from 1 and the array from 0: index 1 reads day2, fromT2 and so on. Index 2
        // reads no day, and its Weekday keeps the initial value.
        const QString n = QString::number(i + 1);
        TariffPeriod& t = p.periods[std::size_t(i)];
        const TariffPeriod& td = d.periods[std::size_t(i)];
        if (i < 2)
            t.Weekday = file.readInteger(s, QStringLiteral("day") + n, td.Weekday);
        t.FromHour = file.readInteger(s, QStringLiteral("fromT") + n, td.FromHour);
        t.FromMinute = file.readInteger(s, QStringLiteral("fromM") + n, td.FromMinute);
        t.ToHour = file.readInteger(s, QStringLiteral("toT") + n, td.ToHour);
        t.ToMinute = file.readInteger(s, QStringLiteral("toM") + n, td.ToMinute);
        t.Price = readAmount(file, s, QStringLiteral("extra") + n, td.Price);
    }

    // The switches stay outside the loop because their numbers do not follow the index: index 2 is
    // read from check4.
    p.periods[0].Enabled = file.readBool(s, QStringLiteral("check1"), d.periods[0].Enabled);
    p.periods[1].Enabled = file.readBool(s, QStringLiteral("check2"), d.periods[1].Enabled);
    p.check3 = file.readBool(s, QStringLiteral("check3"), d.check3);
    p.periods[2].Enabled = file.readBool(s, QStringLiteral("check4"), d.periods[2].Enabled);
    p.besked = readPriceText(file, s, QStringLiteral("besked"), d.besked);
    p.radio1 = file.readBool(s, QStringLiteral("radio1"), d.radio1);
    p.port = file.readInteger(s, QStringLiteral("port"), d.port);
    p.radio3 = file.readBool(s, QStringLiteral("radio3"), d.radio3);
    p.radio7 = file.readBool(s, QStringLiteral("radio7"), d.radio7);
    p.selectboss = file.readBool(s, QStringLiteral("selectboss"), d.selectboss);
    p.prcheck = file.readBool(s, QStringLiteral("prcheck"), d.prcheck);
    p.prcheck1 = file.readBool(s, QStringLiteral("prcheck1"), d.prcheck1);
    p.prcheck2 = file.readBool(s, QStringLiteral("prcheck2"), d.prcheck2);
    p.prcheck3 = file.readBool(s, QStringLiteral("prcheck3"), d.prcheck3);
    // Names and programs are read at full length, unlike the currency name above.
    p.navn1 = file.readString(s, QStringLiteral("navn1"), d.navn1);
    p.navn2 = file.readString(s, QStringLiteral("navn2"), d.navn2);
    p.navn3 = file.readString(s, QStringLiteral("navn3"), d.navn3);
    p.program = file.readString(s, QStringLiteral("program"), d.program);
    p.program1 = file.readString(s, QStringLiteral("program1"), d.program1);
    p.program2 = file.readString(s, QStringLiteral("program2"), d.program2);
    p.startbutton = file.readBool(s, QStringLiteral("startbutton"), d.startbutton);
    return p;
}

void writeTotalAmount(IniFile& file, const QString& s, float total) {
    file.writeString(s, QStringLiteral("total"), moneyText(total));
}

// The three keys together make one duration. The values are written as given, with no range check
// and no carrying from one to the next.
void writeTotalTime(IniFile& file, const QString& s, std::uint16_t hours, std::uint16_t minutes,
                    std::uint16_t seconds) {
    file.writeString(s, QStringLiteral("totalhour"), QString::number(hours));
    file.writeString(s, QStringLiteral("totalminute"), QString::number(minutes));
    file.writeString(s, QStringLiteral("totalsecund"), QString::number(seconds));
}

// Money and time are credited independently, and a part that is zero leaves its keys untouched.
// The test is for zero only, so a negative amount lowers the stored total.
void creditTotals(IniFile& file, const QString& s, double money, std::uint32_t seconds) {
    const ProviderProfile d;
    if (money != 0.0) {
        const float stored = readAmount(file, s, QStringLiteral("total"), d.total);
        // The sum is made in double and narrowed once, so the credit is not rounded to float
        // before it is added. A stored 12.50 and a credit of 0.25 give 12.75.
        writeTotalAmount(file, s, toSingle(double(stored) + money));
    }
    if (seconds != 0) {
        // All three parts are read before counting, since the added seconds apply to the duration
        // as a whole.
        std::uint16_t h = readCounter(file, s, QStringLiteral("totalhour"), d.totalhour);
        std::uint16_t m = readCounter(file, s, QStringLiteral("totalminute"), d.totalminute);
        std::uint16_t sec = readCounter(file, s, QStringLiteral("totalsecund"), d.totalsecund);
        countSeconds(h, m, sec, seconds);
        writeTotalTime(file, s, h, m, sec);
    }
}

// The totals are written from the profile too and replace what the section holds, including
// anything creditTotals has added since the profile was read.
void writeProfilePrices(IniFile& file, const QString& s, const ProviderProfile& p) {
    file.writeString(s, QStringLiteral("start"), p.start);
    writeTotalAmount(file, s, p.total);
    file.writeString(s, QStringLiteral("minute"), p.minute);
    writeTotalTime(file, s, p.totalhour, p.totalminute, p.totalsecund);
    // The currency is free text, so it goes through writeText to keep quotes of its own; the price
    // texts are written plainly.
    writeText(file, s, QStringLiteral("valuta"), p.valuta);
    file.writeInteger(s, QStringLiteral("delay"), p.delay);
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        const TariffPeriod& t = p.periods[std::size_t(i)];
        if (i < 2)
            file.writeInteger(s, QStringLiteral("day") + n, t.Weekday);
        file.writeInteger(s, QStringLiteral("fromT") + n, t.FromHour);
        file.writeInteger(s, QStringLiteral("fromM") + n, t.FromMinute);
        file.writeInteger(s, QStringLiteral("toT") + n, t.ToHour);
        file.writeInteger(s, QStringLiteral("toM") + n, t.ToMinute);
        file.writeString(s, QStringLiteral("extra") + n, moneyText(t.Price));
    }
    file.writeBool(s, QStringLiteral("check1"), p.periods[0].Enabled);
    file.writeBool(s, QStringLiteral("check2"), p.periods[1].Enabled);
    file.writeBool(s, QStringLiteral("check3"), p.check3);
    file.writeBool(s, QStringLiteral("check4"), p.periods[2].Enabled);
    file.writeString(s, QStringLiteral("besked"), p.besked);
}

// Mirrors readProviderProfile from radio1 on. A key renamed in only one of the two would make its
// value fall back to the default at the next read.
void writeProfileOptions(IniFile& file, const QString& s, const ProviderProfile& p) {
    file.writeBool(s, QStringLiteral("radio1"), p.radio1);
    file.writeInteger(s, QStringLiteral("port"), p.port);
    file.writeBool(s, QStringLiteral("radio3"), p.radio3);
    file.writeBool(s, QStringLiteral("radio7"), p.radio7);
    file.writeBool(s, QStringLiteral("selectboss"), p.selectboss);
    file.writeBool(s, QStringLiteral("prcheck"), p.prcheck);
    file.writeBool(s, QStringLiteral("prcheck1"), p.prcheck1);
    file.writeBool(s, QStringLiteral("prcheck2"), p.prcheck2);
    file.writeBool(s, QStringLiteral("prcheck3"), p.prcheck3);
    writeText(file, s, QStringLiteral("program"), p.program);
    writeText(file, s, QStringLiteral("program1"), p.program1);
    writeText(file, s, QStringLiteral("program2"), p.program2);
    writeText(file, s, QStringLiteral("navn1"), p.navn1);
    writeText(file, s, QStringLiteral("navn2"), p.navn2);
    writeText(file, s, QStringLiteral("navn3"), p.navn3);
    file.writeBool(s, QStringLiteral("startbutton"), p.startbutton);
}

} // namespace taksivo
