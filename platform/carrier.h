#pragma once

namespace taksivo {

// The carrier-detect line of the serial ports COM1 to COM4.
class CarrierLine {
public:
    virtual ~CarrierLine() = default;
    // True while the line of COM`port` is asserted. Never blocks and never fails: a port
    // outside 1 to 4, a missing device or one we may not read reads as no carrier.
    virtual bool carrierDetected(int port) = 0;
};

// Samples the line without disturbing the dial-up software that owns the port: the device
// is opened read-only and non-blocking, the modem lines are read, and it is closed at once.
// No terminal setting is changed and no lock file is taken.
class SerialCarrierLine final : public CarrierLine {
public:
    bool carrierDetected(int port) override;
};

} // namespace taksivo
