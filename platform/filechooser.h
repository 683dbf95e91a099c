#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace taksivo {

// What the file-open dialog is asked to show.
struct OpenFileRequest {
    QString title;
    // Entries "Name (patterns)"; the first is the program filter.
    QStringList filters;
    QString defaultSuffix;
    // The name shown at first; when it is a path, the dialog opens in its folder.
    QString fileName;
};

// The file-open dialog: the user picks one existing file.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen file's full path, or an empty text when the user cancelled.
    virtual QString openFile(QWidget* parent, const OpenFileRequest& request) = 0;
};

class DesktopFileChooser final : public FileChooser {
public:
    QString openFile(QWidget* parent, const OpenFileRequest& request) override;
};

} // namespace taksivo
