#include "tests/support/testservices.h"

#include <QMetaObject>
#include <QPrinter>

namespace taksivo::test {

namespace {
QString shortClassName(const QDialog& dialog) {
    QString name = QString::fromLatin1(dialog.metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}
} // namespace

void ScriptedModals::showModal(QDialog& dialog) {
    m_shown.append(shortClassName(dialog));
    dialog.show();
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if (std::string_view(it->type) == typeid(dialog).name()) {
            auto run = std::move(it->run);
            m_scripts.erase(it);
            run(dialog);
            break;
        }
    }
    if (dialog.isVisible())
        dialog.close();
}

TestServices::TestServices()
    : printing([this](QPrinter& printer, QWidget*) {
          if (pdfPath.isEmpty())
              return false;
          printer.setOutputFormat(QPrinter::PdfFormat);
          printer.setOutputFileName(pdfPath);
          return true;
      }),
      services{clock, carrier, programs, messages, modals, title, printing} {}

} // namespace taksivo::test
