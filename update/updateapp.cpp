/*
 * Builds both windows and publishes each in the shared Forms.
 */
#include "update/updateapp.h"

#include "update/dirform.h"
#include "update/main.h"

namespace taksivo::update {

UpdateApp::UpdateApp(const UpdateServices& services, const QString& programPath) {
    // Both pointers in m_forms are still null while this constructor runs.
    m_form1 = std::make_unique<TForm1>(m_forms, services, programPath);
    m_forms.Form1 = m_form1.get();
    m_dirForm = std::make_unique<TDirForm>(services);
    m_forms.DirForm = m_dirForm.get();
}

// Deleting through unique_ptr needs the complete window types included here.
UpdateApp::~UpdateApp() = default;

} // namespace taksivo::update
