#pragma once

namespace taksivo {

class TForm1;
class TKronerIaltForm;
class TKronerIaltForm1;
class TBeregningForm;
class TBossSelectionForm;
class TInfoForm;
class TDatoForm;
class TTidBrugtForm;
class THelpForm;
class TOmForm;
class TStartForm;
class TCreditForm;
class TNavneForm;
class TSplashForm;

// Every window of the meter, each created once at start in this order. A window's handlers
// may use every window; the main window's constructor may use none but itself.
struct Forms {
    TForm1* Form1 = nullptr;
    TKronerIaltForm* KronerIaltForm = nullptr;
    TKronerIaltForm1* KronerIaltForm1 = nullptr;
    TBeregningForm* BeregningForm = nullptr;
    TBossSelectionForm* BossSelectionForm = nullptr;
    TInfoForm* InfoForm = nullptr;
    TDatoForm* DatoForm = nullptr;
    TTidBrugtForm* TidBrugtForm = nullptr;
    THelpForm* HelpForm = nullptr;
    TOmForm* OmForm = nullptr;
    TStartForm* StartForm = nullptr;
    TCreditForm* CreditForm = nullptr;
    TNavneForm* NavneForm = nullptr;
    // Shown while the program starts; the main window's start-up removes it.
    TSplashForm* SplashForm = nullptr;
};

} // namespace taksivo
