/*
 * Turns what the doubles see into test failures. A test announces error boxes and queues window
 * scripts in advance; each one used leaves its list, and the destructors complain about what
 * remains. They stay silent when the running test has already failed, since an early return
 * explains the remainder. The constructor at the end joins the doubles into services.
 */
#include "tests/support/testservices.h"

#include <QMetaObject>
#include <QPrinter>
#include <QTest>

namespace taksivo::test {

namespace {
QString shortClassName(const QDialog& dialog) {
    QString name = QString::fromLatin1(dialog.metaObject()->className());
    // "a::B" gives "B". Without a colon lastIndexOf gives -1, so mid(0) keeps the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}
} // namespace

namespace {
// Fails the running test; outside a test run (the screenshots, a benchmark) it can only warn.
void failTest(const QString& message) {
    if (QTest::runningTest())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    else
        qCritical("%s", qPrintable(message));
}
} // namespace

RecordingMessages::~RecordingMessages() {
    if (!m_expectedGeneral.isEmpty() && !(QTest::runningTest() && QTest::currentTestFailed()))
        failTest(QStringLiteral("the general error box never showed \"%1\"")
                     .arg(m_expectedGeneral.join(QStringLiteral("\", \""))));
}

void RecordingMessages::generalError(const QString& text) {
    boxes.push_back({QStringLiteral("general"), {}, text});
    // Takes away one entry, so a text announced twice allows two boxes.
    if (m_expectedGeneral.removeOne(text))
        return;
    failTest(QStringLiteral("unexpected general error box: \"%1\"").arg(text));
}

ScriptedModals::~ScriptedModals() {
    if (!m_scripts.empty() && !(QTest::runningTest() && QTest::currentTestFailed()))
        failTest(
            QStringLiteral("%1 window(s) the test scripted never showed").arg(m_scripts.size()));
}

void ScriptedModals::showModal(QDialog& dialog) {
    m_shown.append(shortClassName(dialog));
    dialog.show();
    // The first script for the window's exact dynamic type runs, even when scripts for other types
    // were queued before it.
    for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
        if (std::string_view(it->type) == typeid(dialog).name()) {
            auto run = std::move(it->run);
            // Erased before it runs: the script may show another window or queue a script, which
            // would change the deque under the iterator.
            m_scripts.erase(it);
            run(dialog);
            break;
        }
    }
    if (dialog.isVisible())
        dialog.close();
}

BuildModules::BuildModules() : m_built({QStringLiteral(TAKSIVO_BUILD_MODULES)}) {}

TestServices::TestServices()
    : printing([this](QPrinter& printer, QWidget*) {
          if (pdfPath.isEmpty())
              return false;
          printer.setOutputFormat(QPrinter::PdfFormat);
          printer.setOutputFileName(pdfPath);
          return true;
      }),
      services{clock,    carrier, programs,  messages, modals,       title,
               printing, files,   saveFiles, modules,  notifications} {}

} // namespace taksivo::test
