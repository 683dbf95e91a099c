#pragma once

// Reads printed PDFs back as text through pdftotext. Header-only, so that suites linking only
// the platform library can use it too.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace taksivo::test {

inline constexpr char PdfToTextMissing[] =
    "pdftotext (Debian package poppler-utils; scripts/install-deps --tests) reads the printed "
    "PDF";

inline bool havePdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

enum class BlankLines {
    Drop, // only the lines with text
    Keep, // a blank line as "", the empty lines after the last text left off
};

// The text lines of a PDF as pdftotext lays them out, trailing blanks and page breaks left off.
inline QStringList pdfLines(const QString& path, BlankLines blanks) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed: %1>")
                    .arg(QString::fromLocal8Bit(process.readAllStandardError()))};
    QStringList lines;
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\f'));
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (!line.isEmpty() || blanks == BlankLines::Keep)
            lines.append(line);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace taksivo::test
