#include "meter/settings/bossselectionform.h"

#include "meter/core/form1.h"
#include "meter/settings/beregningform.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/inifile.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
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
// the mouse picks by a click (itemClicked).
class ProviderList final : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void()> pickedByKey;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool pick = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                          event->key() == Qt::Key_Space;
        if (pick && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentItem()) {
            event->accept();
            if (pickedByKey)
                pickedByKey();
            return;
        }
        QListWidget::keyPressEvent(event);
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
    ListBox1 = list;

    list->pickedByKey = guarded(m_services.messages, [this] { ListBox1Click(); });
    on(list, &QListWidget::itemClicked, [this] { ListBox1Click(); });
}

void TBossSelectionForm::FormActivate() {
    IniFile& file = m_forms.Form1->settingsFile();
    ListBox1->clear();
    // The list ends at the first number without an entry.
    for (int n = 1;; ++n) {
        const QString name = file.readString(QStringLiteral("AlleBoss"), QString::number(n), {});
        if (name.isEmpty())
            break;
        ListBox1->addItem(name);
    }
    ListBox1->setCurrentRow(0);
}

void TBossSelectionForm::ListBox1Click() {
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    m_forms.BeregningForm->Edit1->setText(item->text());
    close();
}

} // namespace taksivo
