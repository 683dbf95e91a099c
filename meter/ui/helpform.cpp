/*
 * Shows a help text as a list of lines, read from disk again whenever the window is activated.
 * FormActivate picks the file by the main window's language, readHelpFile fetches its bytes within
 * a size limit, and the decoded text is cut into rows by helpLines. When reading fails, a message
 * names the file and the list keeps the rows it had.
 */
#include "meter/ui/helpform.h"

#include "meter/core/form1.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace taksivo {

namespace {
// A file of exactly 1,048,576 bytes is still read; one byte more and it is refused.
constexpr qint64 HelpFileLimit = 1024 * 1024;

// Reads a help file: a regular file of at most HelpFileLimit bytes. Anything else (a pipe,
// a device, a directory, a larger file) would hang the window or fill memory.
bool readHelpFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
#ifdef Q_OS_UNIX
    // Opened without waiting, so that a pipe cannot block, and checked on what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The tests run from left to right, so the file object gets the descriptor only after the type
    // and size have passed. Once open() succeeds, the file object closes it; on the failing paths
    // it is still ours and is closed here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > HelpFileLimit ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
#else
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > HelpFileLimit || !file.open(QIODevice::ReadOnly))
        return false;
#endif
    // Asks for one byte beyond the limit, so a file that has grown since its size was checked is
    // refused and not silently cut off.
    bytes = file.read(HelpFileLimit + 1);
    return file.error() == QFileDevice::NoError && bytes.size() <= HelpFileLimit;
}
} // namespace

// For "a", CR, LF, LF, "b" the CR at 1 ends "a" and the LF at 2 is skipped with it; the LF at 3
// ends an empty line; "b" has no line end and is added after the loop. An empty text gives no
// lines.
QStringList helpLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

THelpForm::THelpForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Hjælp"));
    resize(486, 295);

    ListBox1 = new QListWidget(this);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setFont(sansFont(11));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListBox1);
}

void THelpForm::FormActivate() {
    const TForm1& form1 = *m_forms.Form1;
    const bool danish = form1.Language == 0;
    const QString file = danish ? QStringLiteral("dansk.hjp") : QStringLiteral("english.hjp");
    setWindowTitle(danish ? QStringLiteral("Hjælp") : QStringLiteral("Help"));

    QByteArray bytes;
    if (!readHelpFile(form1.Locations.dataFile(file), bytes)) {
        const QString lead = danish ? QStringLiteral("Kunne ikke finde filen: ")
                                    : QStringLiteral("Could not find the file: ");
        m_services.messages.information(this, lead + QLatin1Char('"') + file + QLatin1Char('"'));
    } else {
        // addItems appends, so without clearing first each opening would add the text once more.
        ListBox1->clear();
        ListBox1->addItems(helpLines(fromWindows1252(bytes)));
    }
    // Every opening starts at the top, wherever the last one was left.
    ListBox1->scrollToTop();
}

} // namespace taksivo
