#pragma once

// A Modbus slave (server) over TCP or a serial line (RTU), on libmodbus. It keeps the four data
// tables, checks each request, shows it to the application's callback with the tables, and
// answers from the tables or with the exception the callback chose. Requests are served one
// step at a time by the caller (receiveOnce) or by one receive thread of the slave's own.

#include "utils_export.h"
#include "utils/functional/SdkError.h"
#include "utils/network/IoBase.h"
#include "utils/network/SerialSocket.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Handed to libmodbus's error recovery unchanged; link and protocol recovery may be combined.
enum ModbusErrorRecoveryMode : std::uint8_t {
    ModbusErrorRecoveryNone = 0,
    ModbusErrorRecoveryLink = 2,
    ModbusErrorRecoveryProtocol = 4,
};

struct UTILS_EXPORT ModbusParam
{
    static constexpr std::int32_t kLinkTcp = 1;
    static constexpr std::int32_t kLinkRtu = 2;

    std::int32_t linkType = kLinkTcp;
    std::string tcpAddress = "127.0.0.1"; // a text beginning with "0" listens on every interface
    std::uint16_t tcpPort = 502;
    SerialAddr serial;                    // flow control is not used
    std::uint8_t slaveId = 1;
    // The time between the bytes of one frame, libmodbus's response time-out (0 keeps its
    // default) and the time a receive waits for the next request; 0 is no limit.
    std::uint32_t byteTimeoutMs = 1000;
    std::uint32_t responseTimeoutMs = 1000;
    std::uint32_t indicationTimeoutMs = 1000;
    ModbusErrorRecoveryMode errorRecoveryMode = ModbusErrorRecoveryNone;
    std::uint16_t nbBits = 0;
    std::uint16_t startBits = 0;
    std::uint16_t nbInputBits = 0;
    std::uint16_t startInputBits = 0;
    std::uint16_t nbInputRegisters = 0;
    std::uint16_t startInputRegisters = 0;
    std::uint16_t nbRegisters = 0;
    std::uint16_t startRegisters = 0;

    ModbusParam();
    ModbusParam(std::uint8_t slaveId, std::uint32_t timeoutMs, ModbusErrorRecoveryMode mode);
    ModbusParam(const std::string &address, std::uint16_t port, std::uint8_t slaveId, std::uint32_t timeoutMs,
                ModbusErrorRecoveryMode mode);
    ModbusParam(const std::string &portName, SerialBaudRate baudRate, SerialDataBit dataBit, SerialParity parity,
                SerialStopBit stopBit, std::uint8_t slaveId, std::uint32_t timeoutMs, ModbusErrorRecoveryMode mode);

    void setTCP(const std::string &address, std::uint16_t port);
    void setRTU(const std::string &portName, SerialBaudRate baudRate, SerialDataBit dataBit, SerialParity parity,
                SerialStopBit stopBit);
};

namespace utils {

struct ModbusSlaveState;

// One decoded request: addresses and quantities in host order.
struct UTILS_EXPORT ModbusReuqest
{
    static constexpr std::size_t kValueBytes = 250;

    union ModbusRquestValue {
        std::uint8_t bytes[kValueBytes];
        std::uint16_t words[kValueBytes / 2];
    };

    std::uint8_t slave;    // 0: a broadcast
    std::uint8_t function;
    std::uint16_t address;
    std::uint16_t quantity;
    // Function 5: bytes[0] is the high byte of the written value; 6: words[0] the value;
    // 15 and 16: the data bytes as received.
    ModbusRquestValue value;

    ModbusReuqest()
        : slave(0)
        , function(0)
        , address(0)
        , quantity(0)
    {
    }
    bool isBroadcastRequest() const { return slave == 0; }
};

// The slave's tables as the callback sees them: entry i is the value at the table's start + i.
struct UTILS_EXPORT ModbusMapping
{
    ModbusSlaveState *state = nullptr; // the slave's own, not for the callback
    std::uint8_t *bits = nullptr;
    std::uint8_t *inputBits = nullptr;
    std::uint16_t *registers = nullptr;
    std::uint16_t *inputRegisters = nullptr;

    // The 8 bits of byte, lowest first, as 0/1 entries from table[index].
    static void setBits(std::uint8_t *table, std::uint8_t index, std::uint8_t byte);
    // count bits of the packed bytes, lowest bit of each byte first, from table[index].
    static void setBits(std::uint8_t *table, std::uint16_t index, std::uint16_t count, const std::uint8_t *packed);
    // Bit i is table[index + i], for i below count (at most 8).
    static std::uint8_t getBit(const std::uint8_t *table, std::uint16_t index, std::uint16_t count);

    // A float in two registers (registers[0] is reg0). The byte orders of the named forms are
    // the ones the devices in the field use; a getter and setter of one name are not inverses
    // except the plain pair.
    static float getFloat(const std::uint16_t *registers);
    static float getFloatABCD(const std::uint16_t *registers);
    static float getFloatDCBA(const std::uint16_t *registers);
    static float getFloatBADC(const std::uint16_t *registers);
    static float getFloatCDAB(const std::uint16_t *registers);
    static void setFloat(float value, std::uint16_t *registers);
    static void setFloatABCD(float value, std::uint16_t *registers);
    static void setFloatDCBA(float value, std::uint16_t *registers);
    static void setFloatBADC(float value, std::uint16_t *registers);
    static void setFloatCDAB(float value, std::uint16_t *registers);
};

template <typename R>
class ThreadMaker;

class UTILS_EXPORT ModbusSlave : public IoBase<ModbusSlaveState *>
{
public:
    // Answers 0 for the normal reply from the tables, else the exception code to send.
    using RequestCallback = std::function<std::uint8_t(const ModbusReuqest &, ModbusMapping &)>;
    using ReceiveFunction = std::function<SdkError(ModbusSlaveState *, const RequestCallback &)>;

    ModbusSlave();
    ~ModbusSlave();

    // A failed open leaves a slave that was open as it was.
    SdkError open(const ModbusParam &param);
    bool isOpen() const;
    // An empty function stores the default, which answers every request with exception 4.
    void setOnReceiveRequest(RequestCallback callback);
    // One step of the link: TCP listens for and accepts a client, or serves one request; RTU
    // connects, or serves one request. 0x220007 while the receive thread runs.
    SdkError receiveOnce(const RequestCallback &callback);
    SdkError startReceiveThread();
    void stopReceiveThread();
    // Every following request is answered with exception code until it is set to 0.
    void setException(std::uint8_t code);
    void close();

private:
    SdkError openTCP(const ModbusParam &param, ModbusSlaveState *state);
    SdkError openSerial(const ModbusParam &param, ModbusSlaveState *state);
    SdkError threadBody();

    // The receive thread copies the callback at each step while the owner may replace it.
    std::mutex m_callbackLock;
    RequestCallback m_callback;
    ReceiveFunction m_receive;
    std::shared_ptr<ThreadMaker<SdkError>> m_thread;
};

} // namespace utils
