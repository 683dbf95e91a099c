#include "meter/settings/bossselectionform.h"

#include "meter/core/form1.h"
#include "meter/settings/beregningform.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/inifile.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <functional>

namespace taksivo {

namespace {

// Rows 13 pixels high.
class RowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
    }
};

// A list in which the keys move the selection and Enter or Space picks the entry selected;
// the mouse picks by a click (clicked).
class ProviderList final : public QListView {
public:
    using QListView::QListView;
    std::function<void()> pickedByKey;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool pick = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                          event->key() == Qt::Key_Space;
        if (pick && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            currentIndex().isValid()) {
            event->accept();
            if (pickedByKey)
                pickedByKey();
            return;
        }
        QListView::keyPressEvent(event);
    }
};

} // namespace

TBossSelectionForm::TBossSelectionForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Boss"));
    setFixedSize(130, 118);
    setFont(sansFont(11));

    auto* list = new ProviderList(this);
    list->setGeometry(0, 0, 130, 118);
    list->setItemDelegate(new RowDelegate(list));
    list->setUniformItemSizes(true);
    // Entries are picked, never edited in place.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1Items = new QStringListModel(list);
    list->setModel(ListBox1Items);
    ListBox1 = list;

    list->pickedByKey = guarded(m_services.messages, [this] { ListBox1Click(); });
    on(list, &QListView::clicked, [this] { ListBox1Click(); });
}

void TBossSelectionForm::FormActivate() {
    // The list ends at the first number without an entry. Read and shown in one go: a long
    // list, entry by entry, costs a file check and an item per entry.
    ListBox1Items->setStringList(
        m_forms.Form1->settingsFile().readNumberedValues(QStringLiteral("AlleBoss")));
    ListBox1->setCurrentIndex(ListBox1Items->index(0));
}

void TBossSelectionForm::ListBox1Click() {
    const QModelIndex picked = ListBox1->currentIndex();
    if (!picked.isValid())
        return;
    m_forms.BeregningForm->Edit1->setText(picked.data().toString());
    close();
}

QStringList TBossSelectionForm::entries() const {
    return ListBox1Items->stringList();
}

} // namespace taksivo
