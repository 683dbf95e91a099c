/*
 * Puts an "&" before one letter of each caption where a letter is free, and keeps Alt presses from
 * typing into text fields. Captions are handled in order against a set of lower-case letters
 * already taken, so earlier ones choose first. Menus are walked recursively, and every submenu
 * starts with an empty set. The key filter works apart from this and shares no state with it.
 */
#include "platform/widgets/mnemonics.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>

namespace taksivo {

namespace {

QString escaped(const QString& plain) {
    return QString(plain).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The index in `plain` of the letter to underline, or -1.
qsizetype mnemonicIndex(const QString& plain, const QSet<QChar>& taken) {
    const auto free = [&](qsizetype i) {
        return plain[i].isLetter() && !taken.contains(plain[i].toLower());
    };
    // Word beginnings are tried first: with "s" taken, "Save as" gets the "a" at index 5, not the
    // one at index 1, which only the second loop could pick.
    for (qsizetype i = 0; i < plain.size(); ++i)
        if ((i == 0 || !plain[i - 1].isLetterOrNumber()) && free(i))
            return i;
    for (qsizetype i = 0; i < plain.size(); ++i)
        if (free(i))
            return i;
    return -1;
}

void setActionMnemonics(const QList<QAction*>& actions) {
    QList<QAction*> named;
    QStringList captions;
    // Separators and actions without a text are left out, so that named, captions and marked agree
    // index for index.
    for (QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        named.append(action);
        captions.append(action->text());
    }
    const QStringList marked = withMnemonics(captions);
    for (qsizetype i = 0; i < named.size(); ++i) {
        // A second run over unchanged captions finds the same letters, because old marks are
        // stripped first, and so sets no text.
        if (named[i]->text() != marked[i])
            named[i]->setText(marked[i]);
        if (QMenu* submenu = named[i]->menu())
            setMenuMnemonics(*submenu);
    }
}

bool isTextField(const QObject* object) {
    // A combo box takes typed text only when it is editable; otherwise its key presses pass the
    // filter.
    if (const auto* list = qobject_cast<const QComboBox*>(object))
        return list->isEditable();
    return qobject_cast<const QLineEdit*>(object) ||
           qobject_cast<const QAbstractSpinBox*>(object) ||
           qobject_cast<const QTextEdit*>(object) || qobject_cast<const QPlainTextEdit*>(object);
}

} // namespace

QString withoutMnemonic(const QString& caption) {
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The "&" is skipped and the next character kept whatever it is, which turns "&&" into
        // "&". An "&" at the very end has nothing after it and stays.
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

QStringList withMnemonics(const QStringList& captions) {
    QSet<QChar> taken;
    QStringList marked;
    for (const QString& caption : captions) {
        const QString plain = withoutMnemonic(caption);
        const qsizetype at = mnemonicIndex(plain, taken);
        if (at < 0) {
            marked.append(escaped(plain));
            continue;
        }
        taken.insert(plain[at].toLower());
        // The index counts in the plain text, so the halves are escaped only after the cut. "A &
        // B" with "a" taken is cut at 4 and gives "A && &B".
        marked.append(escaped(plain.left(at)) + QLatin1Char('&') + escaped(plain.mid(at)));
    }
    return marked;
}

void setMenuMnemonics(QMenuBar& bar) {
    setActionMnemonics(bar.actions());
}

void setMenuMnemonics(QMenu& menu) {
    setActionMnemonics(menu.actions());
}

// Returning true ends the event before the field sees it. Presses with Ctrl as well as Alt, or
// without printable text, go on as usual.
bool AltKeysFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isTextField(watched)) {
        const auto* press = static_cast<const QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = press->modifiers();
        // AltGr, which types characters of its own, comes without the Alt modifier here.
        if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !press->text().isEmpty() &&
            press->text().at(0).isPrint())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace taksivo
