#pragma once

#include "meter/settings/tariffperiod.h"

#include <QString>

#include <cstdint>

namespace taksivo {

class IniFile;

inline const QString NoProvider = QStringLiteral("Ingen/None");
// Provider and currency names are cut to this many characters, price texts and the limit to
// PriceTextLength.
inline constexpr int NameLength = 20;
inline constexpr int PriceTextLength = 8;

// Until the user names start programs, Windows offers the programs of its desktop at start;
// elsewhere the rows stay empty and nothing is offered.
#ifdef Q_OS_WIN
inline constexpr bool WindowsStartPrograms = true;
#else
inline constexpr bool WindowsStartPrograms = false;
#endif

// The stored settings of one provider: one section of the settings file named after the
// provider. Fields carry the names of their keys; the three periods stand for the keys
// check1 day1 fromT1 fromM1 toT1 toM1 extra1, check2 day2 ... extra2, and check4 fromT3
// fromM3 toT3 toM3 extra3 (the third period has no day key).
struct ProviderProfile {
    QString start = QStringLiteral("0.12");
    float total = 0.0f;
    QString minute = QStringLiteral("0.47");
    std::uint16_t totalhour = 0;
    std::uint16_t totalminute = 0;
    std::uint16_t totalsecund = 0;
    QString valuta = QStringLiteral("Kroner");
    std::int32_t delay = 0;
    TariffPeriods periods = {TariffPeriod{false, 1, 24, 1, 23, 59, 0.24f},
                             TariffPeriod{false, 1, 24, 0, 24, 0, 0.0f},
                             TariffPeriod{false, 1, 19, 30, 7, 30, 0.32f}};
    bool check3 = false; // the price-limit notice
    QString besked = QStringLiteral("20");
    bool radio1 = false; // automatic mode
    std::int32_t port = 4;
    bool radio3 = false; // start minimised
    bool radio7 = false; // large display
    bool selectboss = false;
    bool prcheck = false;
    bool prcheck1 = false;
    bool prcheck2 = false;
    bool prcheck3 = WindowsStartPrograms;
    QString program = WindowsStartPrograms
                          ? QStringLiteral("C:\\WINDOWS\\EXPLORER.EXE /root,c:\\windows\\Internet "
                                           "Mail.{89292102-4755-11cf-9DC2-00AA006C2B84}")
                          : QString();
    QString program1 = WindowsStartPrograms
                           ? QStringLiteral("C:\\Program Files\\Microsoft Internet\\IEXPLORE.EXE")
                           : QString();
    QString program2 = WindowsStartPrograms
                           ? QStringLiteral("C:\\WINDOWS\\EXPLORER.EXE /root,c:\\windows\\Internet "
                                            "News.{89292103-4755-11cf-9DC2-00AA006C2B84}")
                           : QString();
    QString navn1 = WindowsStartPrograms ? QStringLiteral("MS-Mail") : QString();
    QString navn2 = WindowsStartPrograms ? QStringLiteral("MS-Explore") : QString();
    QString navn3 = WindowsStartPrograms ? QStringLiteral("MS-News") : QString();
    bool startbutton = true;
};

// The provider named current in the file ("Boss"/"boss"), cut to NameLength. A missing or
// blank name means no provider.
QString storedProviderName(IniFile& file);

// Whether two provider names name the same section of the settings file, which matches
// names without regard to letter case.
bool sameSectionName(const QString& a, const QString& b);

// Whether a provider name can be a section of its own and be read back as written: not
// empty, no blank at either end, none of [ ] = " or a control character, every character
// one the file's code page holds, and none of the global sections' names.
bool isStorableProviderName(const QString& name);

// Adds a provider to the list of all providers at the first number that holds no entry, so
// that reading the list, which ends there, finds it. Returns the number of entries the list
// then holds.
int addToProviderList(IniFile& file, const QString& name);

// Reads a provider's section; every missing or unreadable value takes its default.
ProviderProfile readProviderProfile(IniFile& file, const QString& section);

// The profile is written in two runs, with the language in between, in the order the old
// program wrote them: prices, totals, periods and the notice first, options and programs after.
void writeProfilePrices(IniFile& file, const QString& section, const ProviderProfile& profile);
void writeProfileOptions(IniFile& file, const QString& section, const ProviderProfile& profile);

// The totals keys: "total", and "totalhour", "totalminute", "totalsecund".
void writeTotalAmount(IniFile& file, const QString& section, float total);
void writeTotalTime(IniFile& file, const QString& section, std::uint16_t hours,
                    std::uint16_t minutes, std::uint16_t seconds);
// Adds money and online time to the totals stored in `section`; nothing is written for none.
void creditTotals(IniFile& file, const QString& section, double money, std::uint32_t seconds);

// Value encodings of the settings file.
float readAmount(IniFile& file, const QString& section, const QString& key, float def);
QString readPriceText(IniFile& file, const QString& section, const QString& key,
                      const QString& def);
std::uint16_t readCounter(IniFile& file, const QString& section, const QString& key,
                          std::uint16_t def);

} // namespace taksivo
