#include "platform/printing.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace taksivo {

namespace {

// Point sizes follow the printer's resolution by themselves; a font given in pixels is
// taken as screen pixels (96 per inch) so that it keeps its size on paper.
QFont printerFont(const QFont& font, QPrinter& printer) {
    QFont f(font, &printer);
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        f.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    return f;
}

class QtTextPrintJob final : public TextPrintJob {
public:
    QtTextPrintJob(QPrinter& printer, const QFont& font)
        : m_printer(printer), m_font(printerFont(font, printer)) {
        if (m_painter.begin(&m_printer)) {
            m_painter.setFont(m_font);
            const QFontMetrics metrics(m_font, &m_printer);
            m_y = metrics.ascent();
            m_lineSpacing = metrics.lineSpacing();
        } else {
            m_failed = true;
        }
    }

    ~QtTextPrintJob() override {
        if (!m_finished)
            abortJob();
    }

    bool writeLine(const QString& line) override {
        if (m_failed || m_finished || !printerWorking())
            return fail();
        m_painter.drawText(QPoint(0, m_y), line);
        m_y += m_lineSpacing;
        if (!printerWorking())
            return fail();
        return true;
    }

    bool finish() override {
        if (m_finished)
            return !m_failed;
        if (m_failed || !printerWorking()) {
            abortJob();
            return false;
        }
        m_finished = true;
        const bool ended = m_painter.end();
        bool ok = ended && m_printer.printerState() != QPrinter::Error;
        // The PDF engine does not report a write that the disk refused (a full disk, a size
        // limit): a file cut short is a failed print, and is not left behind.
        if (ok && printsToFile() && !endsWhole(m_printer.outputFileName())) {
            QFile::remove(m_printer.outputFileName());
            ok = false;
        }
        m_failed = !ok;
        return ok;
    }

private:
    bool printsToFile() const {
        return m_printer.outputFormat() == QPrinter::PdfFormat &&
               !m_printer.outputFileName().isEmpty();
    }

    // A PDF written to its end closes with the end-of-file marker.
    static bool endsWhole(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(qMax<qint64>(0, file.size() - 32)))
            return false;
        return file.readAll().contains("%%EOF");
    }

    bool printerWorking() const {
        return m_painter.isActive() && m_printer.printerState() != QPrinter::Error;
    }

    bool fail() {
        m_failed = true;
        return false;
    }

    // Drops the page. The PDF engine cannot abort: it writes what it has when the painter
    // ends, so a file it wrote for this job is removed again.
    void abortJob() {
        m_failed = true;
        m_finished = true;
        if (!m_painter.isActive())
            return;
        const bool aborted = m_printer.abort();
        m_painter.end();
        if (!aborted && printsToFile())
            QFile::remove(m_printer.outputFileName());
    }

    QPrinter& m_printer;
    QFont m_font;
    QPainter m_painter;
    int m_y = 0;
    int m_lineSpacing = 0;
    bool m_failed = false;
    bool m_finished = false;
};

} // namespace

QtPrinting::QtPrinting(Chooser chooser) : m_chooser(std::move(chooser)) {
    if (!m_chooser) {
        m_chooser = [](QPrinter& printer, QWidget* parent) {
            QPrintDialog dialog(&printer, parent);
            return dialog.exec() == QDialog::Accepted;
        };
    }
}

QtPrinting::~QtPrinting() = default;

std::unique_ptr<TextPrintJob> QtPrinting::begin(QWidget* parent, const QFont& font) {
    // Made at the first print: setting up a printer loads the print system, which the
    // program's start need not wait for.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!m_chooser(*m_printer, parent))
        return nullptr;
    return std::make_unique<QtTextPrintJob>(*m_printer, font);
}

} // namespace taksivo
