#pragma once

namespace taksivo {
class FileLayer;
class MessageBoxes;
class ModalRunner;
class ProgramStarter;
class RunningPrograms;
class UserFolders;
} // namespace taksivo

namespace taksivo::update {

class TForm1;
class TDirForm;

// The platform services the utility uses. main() fills it with the real ones, each test with
// doubles. The services outlive both windows.
struct UpdateServices {
    ProgramStarter& programs;
    MessageBoxes& messages;
    ModalRunner& modals;
    FileLayer& files;
    RunningPrograms& running;
    UserFolders& folders;
};

// The utility's two windows, for the handlers that reach from one to the other.
struct Forms {
    TForm1* Form1 = nullptr;
    TDirForm* DirForm = nullptr;
};

} // namespace taksivo::update
