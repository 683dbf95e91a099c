#pragma once

#include "update/updateservices.h"

#include <QString>

#include <memory>

namespace taksivo::update {

// Creates both windows of the utility and owns them until it ends.
class UpdateApp {
public:
    UpdateApp(const UpdateServices& services, const QString& programPath);
    ~UpdateApp();
    UpdateApp(const UpdateApp&) = delete;
    UpdateApp& operator=(const UpdateApp&) = delete;

    TForm1& form1() { return *m_forms.Form1; }
    TDirForm& dirForm() { return *m_forms.DirForm; }

private:
    Forms m_forms;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TDirForm> m_dirForm;
};

} // namespace taksivo::update
