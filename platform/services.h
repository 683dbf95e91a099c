#pragma once

namespace taksivo {

class Clock;
class CarrierLine;
class ProgramStarter;
class MessageBoxes;
class ModalRunner;
class ProgramTitle;
class Printing;
class FileChooser;
class SaveFileDialog;
class Modules;
class Notifications;

// The platform services the windows use. main() fills it with the real ones, each test with
// doubles. The services outlive every window.
struct Services {
    Clock& clock;
    CarrierLine& carrier;
    ProgramStarter& programs;
    MessageBoxes& messages;
    ModalRunner& modals;
    ProgramTitle& title;
    Printing& printing;
    FileChooser& files;
    SaveFileDialog& saveFiles;
    Modules& modules;
    Notifications& notifications;
};

} // namespace taksivo
