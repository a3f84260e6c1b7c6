#pragma once

// Serial ports: SerialAddr names a port and its line settings, SerialSocket opens it for its
// owner alone, writes blocks and reads with a total and a gap limit, and lists the ports present.
// One thread per port; the byte counters of utils::IoBase are not used here.

#include "utils_export.h"
#include "utils/functional/SdkError.h"
#include "utils/network/IoBase.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum SerialBaudRate : std::uint32_t {
    Baud110 = 110,
    Baud300 = 300,
    Baud600 = 600,
    Baud1200 = 1200,
    Baud2400 = 2400,
    Baud4800 = 4800,
    Baud9600 = 9600,
    Baud14400 = 14400,
    Baud19200 = 19200,
    Baud38400 = 38400,
    Baud57600 = 57600,
    Baud115200 = 115200,
    Baud128000 = 128000,
    Baud256000 = 256000,
};

enum SerialDataBit : std::uint8_t { DataBits5 = 5, DataBits6 = 6, DataBits7 = 7, DataBits8 = 8 };

enum SerialParity : std::uint8_t { ParityNone = 0, ParityOdd = 1, ParityEven = 2, ParityMark = 3, ParitySpace = 4 };

enum SerialStopBit : std::uint8_t { StopBitsOne = 1, StopBitsTwo = 2, StopBitsOnePointFive = 3 };

enum SerialFlowCtl : std::uint8_t { FlowNone = 0, FlowSoftware = 1, FlowHardware = 2 };

// A port name is a Linux device name ("ttyUSB0"), a path beginning "/dev/", or a Windows device
// path "\\.\NAME", which stands for "/dev/NAME".
struct UTILS_EXPORT SerialAddr
{
    std::string portName = "COM1";
    SerialBaudRate baudRate = Baud115200;
    SerialDataBit dataBit = DataBits8;
    SerialParity parity = ParityNone;
    SerialStopBit stopBit = StopBitsOne;
    SerialFlowCtl flowCtl = FlowNone;

    SerialAddr() = default;
    SerialAddr(std::string portName, SerialBaudRate baudRate, SerialDataBit dataBit, SerialParity parity,
               SerialStopBit stopBit, SerialFlowCtl flowCtl)
        : portName(std::move(portName))
        , baudRate(baudRate)
        , dataBit(dataBit)
        , parity(parity)
        , stopBit(stopBit)
        , flowCtl(flowCtl)
    {
    }
};

struct UTILS_EXPORT SerialDevice
{
    std::string portName;
    std::string friendlyName; // the USB product string, else the port name
    std::string hardwareId;   // "USB\VID_xxxx&PID_yyyy", else the port name
};

namespace utils {
struct SerialPortRecord;
}

class UTILS_EXPORT SerialSocket : public utils::IoBase<utils::SerialPortRecord *>
{
public:
    SerialSocket();
    SerialSocket(SerialSocket &&other) noexcept;
    SerialSocket &operator=(SerialSocket &&other) noexcept;
    ~SerialSocket();

    // Closes an open port first. A port another holder has locked gives 0x270000.
    SdkError open(const SerialAddr &address);
    bool isOpen() const;
    // length: in the bytes to write, out the bytes the port took within its write bound.
    SdkError write(const void *data, std::size_t &length);
    // Returns when length bytes are read, when the line stays quiet gapTimeoutMs after a byte,
    // or (totalTimeoutMs above 0) when the total time is used up. length: out the bytes read.
    SdkError read(void *buffer, std::size_t &length, std::uint32_t totalTimeoutMs, std::uint32_t gapTimeoutMs);
    // 0 does not wait at all: it answers 0x200001 at once.
    SdkError waitForRead(std::uint32_t timeoutMs);
    SdkError close();

    // Replaces list's entries with the ports present; answers their number.
    static std::uint64_t getAllSerialDevice(std::vector<SerialDevice> &list);
    // Case-sensitive, as the device names are.
    static bool isSerialPortExist(const std::string &name);

private:
    SdkError configureSerial(int fd, const SerialAddr &address);
    SdkError waitForReadOnce();
    int fd() const;
};
