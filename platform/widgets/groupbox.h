#pragma once

#include <QGroupBox>

namespace taksivo {

// A framed group whose caption stands in the frame's top line, as the old dialogs drew it:
// the frame runs through the middle of the caption, so that controls placed 16 pixels down
// lie inside the frame whatever the desktop's style does with captions.
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit GroupBox(const QString& title, QWidget* parent = nullptr);

    // Where the frame's top line runs, in the group's coordinates.
    int frameTop() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace taksivo
