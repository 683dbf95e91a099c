#pragma once

#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

class QListView;
class QStringListModel;

namespace taksivo {

// The provider list. Its list box is the program's only copy of the list: filled from the
// settings file and grown by every provider added while the program runs.
class TBossSelectionForm : public FormDialog {
    Q_OBJECT
public:
    TBossSelectionForm(Forms& forms, const Services& services, QWidget* parent = nullptr);

    // Fills the list from the settings file; also run once at start-up without showing.
    void FormActivate() override;
    // The user picked the selected entry: a click on it, or Enter or Space. The arrow keys
    // only move the selection.
    void ListBox1Click();

    // The entries, in order.
    QStringList entries() const;

    // The list box shows ListBox1Items, a list of texts filled in one go: a list of thousands
    // of providers is read at every start.
    QListView* ListBox1 = nullptr;
    QStringListModel* ListBox1Items = nullptr;

private:
    Forms& m_forms;
    const Services& m_services;
};

} // namespace taksivo
