#pragma once

#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

#include <QStringList>

class QListWidget;

namespace taksivo {

// The help text of the current language, read from the program directory at each showing.
class THelpForm : public FormDialog {
    Q_OBJECT
public:
    THelpForm(Forms& forms, const Services& services, QWidget* parent = nullptr);

    void FormActivate() override;

    QListWidget* ListBox1 = nullptr;

private:
    Forms& m_forms;
    const Services& m_services;
};

// The lines of a text: a line ends at CR LF, a lone CR or a lone LF; a line end at the very
// end of the text starts no further line.
QStringList helpLines(const QString& text);

} // namespace taksivo
