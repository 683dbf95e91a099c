#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;
class QMenuBar;

namespace taksivo {

// Keyboard mnemonics: the underlined letter that Alt and the letter (or the letter alone in an
// open menu) presses. The text a user reads stays as it is; only the underline is added.

// The captions of one window or one menu, each with an "&" before its mnemonic: the first
// letter of a word whose letter no caption before it took, else any such letter, else none.
// Letter case does not count ("Start" after "Sprog" takes the "t"). An "&" of a caption stands
// as "&&". Captions that already carry a mnemonic are read without it first.
QStringList withMnemonics(const QStringList& captions);

// A caption as the user reads it: "&Luk" gives "Luk", "A && B" gives "A & B".
QString withoutMnemonic(const QString& caption);

// Gives the titles of a menu bar's menus mnemonics, and the items of each menu and submenu
// theirs, each menu on its own. Run again after the captions have changed.
void setMenuMnemonics(QMenuBar& bar);
void setMenuMnemonics(QMenu& menu);

// Keeps Alt and a letter from typing into a field. A key press with Alt that no mnemonic or
// shortcut took reaches the field with the plain letter as its text; installed on the
// application, this filter drops such presses on the way to any text field.
class AltKeysFilter final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace taksivo
