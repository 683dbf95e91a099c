/*
 * Keeps the meter's help texts as one constant object, built on the first call and handed out by
 * reference on that call and later ones. The five strings are matched to the fields of the struct
 * by position alone: description, exportSessions, month, status, json. Since the fields share one
 * type, swapping two strings or reordering the struct still compiles and puts a text under the
 * wrong option. Nothing is parsed or computed here, so a change in the program's behaviour has to
 * be carried into these texts by hand.
 */
#include "meter/commandlinehelp.h"

namespace taksivo {

// The object lives until the program ends, so a caller may keep the reference instead of copying
// the texts.
const MeterHelpTexts& meterHelpTexts() {
    // A local static is built when control first passes here, which also makes the call usable
    // during the start-up of other static objects. A string left out at the end of the list would
    // leave its field empty without a compile error.
    static const MeterHelpTexts texts{
        QStringLiteral(
            "Meters how long a dial-up connection is up and what it costs.\n"
            "\n"
            "Started without options, the meter opens its window. A session is metered by hand\n"
            "(Start/Stop) or automatically by the modem's carrier-detect line on COM1 to COM4\n"
            "(/dev/ttyS0 to /dev/ttyS3). A section [Ports] added to the settings file by hand\n"
            "maps a port to another device (com1=/dev/ttyACM0) or to a network interface\n"
            "(com1=net:ppp0, online while it is up); the meter never writes that section.\n"
            "\n"
            "Every session goes into the session log; \"Vis\" > \"Sessioner...\" (\"View\" >\n"
            "\"Sessions...\") shows it a month at a time, with totals per provider and a chart\n"
            "of the amount per day, and exports the month or all months as CSV. The same\n"
            "export runs without a window with --export-sessions, all sessions or, with\n"
            "--month, one month's. --status prints one line for a panel or a script: the\n"
            "provider, the running session's time and amount, the billing period's spend,\n"
            "budget, forecast and data volume (--status --json: a JSON object), read from the\n"
            "settings file and the log without writing either, also while a meter runs.\n"
            "\n"
            "Where the desktop has a tray, the tray icon's menu starts and stops a session,\n"
            "shows or hides the window and exits; a click on the icon shows or hides the\n"
            "window, and its tooltip shows the running amount and its currency. While the\n"
            "window is minimised or hidden, its title shows the running amount.\n"
            "\n"
            "Files: the settings file taksivo.Ini lies beside the program when it is there\n"
            "already or the program's directory is a writable copy of its own, otherwise in\n"
            "$XDG_CONFIG_HOME/taksivo/ (~/.config/taksivo/); the session log\n"
            "taksivo.sessions.sqlite and the lock taksivo.Ini.lock lie beside the settings.\n"
            "The help texts and the picture are read beside the program or from\n"
            "../share/taksivo/ (/usr/share/taksivo/ when installed).\n"
            "\n"
            "Exit status: 0 when closed, 1 when another meter holds the settings file or the\n"
            "export or the status failed, 2 for a wrong command line."),
        QStringLiteral("Write the session log to FILE as CSV (UTF-8, a header row, CR LF line "
                       "ends) and exit, without a window; - is standard output."),
        QStringLiteral("With --export-sessions: only the sessions of that month."),
        QStringLiteral("Print the provider, the running session, the billing period's spend, "
                       "budget, forecast and volume on one line and exit, without a window."),
        QStringLiteral("With --status: print the same as a JSON object.")};
    return texts;
}

} // namespace taksivo
