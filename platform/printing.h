#pragma once

#include <QFont>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace taksivo {

// A text print job: lines written one below the other from the top left of the printable
// area. A job destroyed before finish() is aborted, so the next job starts on an empty page.
class TextPrintJob {
public:
    virtual ~TextPrintJob() = default;
    // False when the printer refused the output; the job is then dead.
    virtual bool writeLine(const QString& line) = 0;
    // Ends the job and sends the page; false when that failed.
    virtual bool finish() = 0;
};

class Printing {
public:
    virtual ~Printing() = default;
    // Shows the print dialog; nothing when the user cancels it. `font` is the job's font.
    virtual std::unique_ptr<TextPrintJob> begin(QWidget* parent, const QFont& font) = 0;
};

// Prints through Qt's print dialog and printer. The printer object is made at the first
// print and then lives as long as this service, so the user's choice of printer carries over
// to the next print.
class QtPrinting final : public Printing {
public:
    // Asks the user for the printer; the default shows QPrintDialog. Tests pass a chooser
    // that sets PDF output, or one that cancels.
    using Chooser = std::function<bool(QPrinter& printer, QWidget* parent)>;

    explicit QtPrinting(Chooser chooser = {});
    ~QtPrinting() override;
    std::unique_ptr<TextPrintJob> begin(QWidget* parent, const QFont& font) override;

private:
    Chooser m_chooser;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace taksivo
