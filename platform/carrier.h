#pragma once

#include <QString>

#include <map>

namespace taksivo {

// Which device each port number stands for. COM1 to COM4 are /dev/ttyS0 to /dev/ttyS3
// unless mapped; a mapping names another serial device ("/dev/ttyACM0", "/dev/ttyUSB0") or,
// as "net:IFACE", a network interface that is up while the connection is.
struct PortMap {
    std::map<int, QString> mapped;

    // The device of `port`: its mapping, else the standard serial device, else empty.
    QString device(int port) const;
};

// The network interface a device text "net:IFACE" names; empty for a serial device.
QString networkInterfaceOf(const QString& device);

// The carrier-detect line of the ports.
class CarrierLine {
public:
    virtual ~CarrierLine() = default;
    // True while the line of COM`port` is asserted. Never blocks and never fails: a port
    // without a device, a missing device or one we may not read reads as no carrier.
    virtual bool carrierDetected(int port) = 0;
    // The devices the port numbers stand for from now on.
    virtual void usePorts(const PortMap& ports) { (void)ports; }
};

// The modem lines of serial devices.
class SerialDevices {
public:
    virtual ~SerialDevices() = default;
    // True while the carrier-detect line of the device at `path` is asserted.
    virtual bool carrierDetected(const QString& path) = 0;
};

// The state of the network interfaces.
class NetworkInterfaces {
public:
    virtual ~NetworkInterfaces() = default;
    // True while the interface `name` exists, is up and running.
    virtual bool isUp(const QString& name) = 0;
};

// Samples the device a port stands for: a serial device's carrier-detect line, or whether a
// network interface is up.
class MappedCarrierLine final : public CarrierLine {
public:
    MappedCarrierLine(SerialDevices& devices, NetworkInterfaces& interfaces)
        : m_devices(devices), m_interfaces(interfaces) {}
    bool carrierDetected(int port) override;
    void usePorts(const PortMap& ports) override { m_ports = ports; }

private:
    SerialDevices& m_devices;
    NetworkInterfaces& m_interfaces;
    PortMap m_ports;
};

// Reads the line without disturbing the dial-up software that owns the port: the device is
// opened read-only and non-blocking, the modem lines are read, and it is closed at once. No
// terminal setting is changed and no lock file is taken. While no other program holds the
// port, that open and close raise and drop DTR; holding it open instead would keep the modem
// from hanging up after the dial-up software has closed the port.
class SystemSerialDevices final : public SerialDevices {
public:
    bool carrierDetected(const QString& path) override;
};

// True when `name` can only name an interface: not empty, at most 15 bytes, no '/', ':' or
// white space, not "." or "..".
bool isPlainInterfaceName(const QString& name);

// Asks the system about an interface (on Linux its entry under /sys/class/net; elsewhere
// every interface reads as down). A name that is not plain is never looked up.
class SystemNetworkInterfaces final : public NetworkInterfaces {
public:
    bool isUp(const QString& name) override;
};

// The real carrier line of the desktop.
class SerialCarrierLine final : public CarrierLine {
public:
    bool carrierDetected(int port) override { return m_line.carrierDetected(port); }
    void usePorts(const PortMap& ports) override { m_line.usePorts(ports); }

private:
    SystemSerialDevices m_devices;
    SystemNetworkInterfaces m_interfaces;
    MappedCarrierLine m_line{m_devices, m_interfaces};
};

} // namespace taksivo
