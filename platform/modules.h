#pragma once

#include <QString>
#include <QStringList>

class QObject;

namespace taksivo {

// Code that only some windows need lives in modules of its own, loaded when first asked for,
// so that the libraries it needs cost nothing at every start of the program.
class Modules {
public:
    virtual ~Modules() = default;
    // The root object of the module `name` (its file name without prefix and suffix), loaded
    // once and kept until the program ends; nullptr with `error` saying why it cannot be had.
    virtual QObject* load(const QString& name, QString& error) = 0;
};

// Looks for a module in each folder in turn.
class FolderModules final : public Modules {
public:
    explicit FolderModules(QStringList folders) : m_folders(std::move(folders)) {}
    // Beside the program, as it runs from its build, then where it is installed.
    static QStringList forProgramIn(const QString& programDir);

    QObject* load(const QString& name, QString& error) override;

private:
    QStringList m_folders;
};

} // namespace taksivo
