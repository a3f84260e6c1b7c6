#include "utils/network/ModbusSlave.h"

#include "utils/log/UtilsLog.h"
#include "utils/network/SocketBase.h"
#include "utils/platform/SerialPorts.h"
#include "utils/thread/Thread.h"

#include <modbus/modbus.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace utils {

struct ModbusSlaveState
{
    ModbusParam param;
    modbus_t *context = nullptr;
    modbus_mapping_t *tables = nullptr;
    int link = -1;      // the client socket (TCP) or the port (RTU); -1 before the link is up
    int listening = -1; // TCP: the socket that waits for a client
    std::atomic<std::uint8_t> forcedException{0};
};

} // namespace utils

using utils::ModbusMapping;
using utils::ModbusReuqest;
using utils::ModbusSlave;
using utils::ModbusSlaveState;

namespace {

constexpr std::uint32_t kClientWaitMs = 500;
// After a step that did not serve, the receive thread pauses so a dead link cannot spin it.
constexpr std::uint32_t kRetryPauseMs = 500;
constexpr int kListenBacklog = 1;
constexpr std::size_t kRequestBufferBytes = MODBUS_TCP_MAX_ADU_LENGTH;

constexpr std::uint16_t kMaxReadBits = 2000;
constexpr std::uint16_t kMaxReadRegisters = 125;
constexpr std::uint16_t kMaxWriteBits = 1968;
constexpr std::uint16_t kMaxWriteRegisters = 123;
constexpr std::uint8_t kReportServerId = 17;

constexpr std::uint8_t kIllegalFunction = 1;
constexpr std::uint8_t kIllegalDataAddress = 2;
constexpr std::uint8_t kIllegalDataValue = 3;
constexpr std::uint8_t kServerDeviceFailure = 4;

std::uint8_t defaultCallback(const ModbusReuqest &, ModbusMapping &)
{
    return kServerDeviceFailure;
}

void setTimeout(modbus_t *context, std::uint32_t ms, int (*set)(modbus_t *, std::uint32_t, std::uint32_t))
{
    set(context, ms / 1000, (ms % 1000) * 1000);
}

std::uint16_t bigEndian(const std::uint8_t *bytes)
{
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

bool inRange(std::uint16_t address, std::uint16_t quantity, int start, int count)
{
    const int last = static_cast<int>(address) + static_cast<int>(quantity) - 1;
    return address >= start && last <= start + count - 1;
}

// Decodes the request at query[offset] (the unit id) into request; answers the exception code
// or 0 to go on, or 1 (illegal function) where only a broadcast is refused.
std::uint8_t checkRequest(const ModbusSlaveState &state, const std::uint8_t *query, int length, int offset, bool rtu,
                          ModbusReuqest &request)
{
    const modbus_mapping_t &t = *state.tables;
    const std::uint8_t *body = query + offset + 2;
    const auto readCheck = [&](std::uint16_t max, int start, int count) -> std::uint8_t {
        request.address = bigEndian(body);
        request.quantity = bigEndian(body + 2);
        if (request.quantity > max)
            return kIllegalDataValue;
        if (!inRange(request.address, request.quantity, start, count))
            return kIllegalDataAddress;
        return request.isBroadcastRequest() ? kIllegalFunction : 0;
    };
    const auto writeMany = [&](std::uint16_t max, int start, int count) -> std::uint8_t {
        request.address = bigEndian(body);
        request.quantity = bigEndian(body + 2);
        const std::ptrdiff_t received = std::max<std::ptrdiff_t>(0, query + length - (body + 5));
        const std::size_t bytes = std::min<std::size_t>({body[4], ModbusReuqest::kValueBytes,
                                                         static_cast<std::size_t>(received)});
        std::memcpy(request.value.bytes, body + 5, bytes);
        if (request.quantity > max)
            return kIllegalDataValue;
        return inRange(request.address, request.quantity, start, count) ? 0 : kIllegalDataAddress;
    };
    switch (request.function) {
    case MODBUS_FC_READ_COILS:
        return readCheck(kMaxReadBits, t.start_bits, t.nb_bits);
    case MODBUS_FC_READ_DISCRETE_INPUTS:
        return readCheck(kMaxReadBits, t.start_input_bits, t.nb_input_bits);
    case MODBUS_FC_READ_HOLDING_REGISTERS:
        return readCheck(kMaxReadRegisters, t.start_registers, t.nb_registers);
    case MODBUS_FC_READ_INPUT_REGISTERS:
        return readCheck(kMaxReadRegisters, t.start_input_registers, t.nb_input_registers);
    case MODBUS_FC_WRITE_SINGLE_COIL:
        request.address = bigEndian(body);
        request.quantity = 1;
        request.value.bytes[0] = body[2];
        if (body[2] != 0x00 && body[2] != 0xFF)
            return kIllegalDataValue;
        return inRange(request.address, 1, t.start_bits, t.nb_bits) ? 0 : kIllegalDataAddress;
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
        request.address = bigEndian(body);
        request.quantity = 1;
        request.value.words[0] = bigEndian(body + 2);
        return inRange(request.address, 1, t.start_registers, t.nb_registers) ? 0 : kIllegalDataAddress;
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
        return writeMany(kMaxWriteBits, t.start_bits, t.nb_bits);
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
        return writeMany(kMaxWriteRegisters, t.start_registers, t.nb_registers);
    case kReportServerId:
        return rtu && !request.isBroadcastRequest() ? 0 : kIllegalFunction;
    case MODBUS_FC_READ_EXCEPTION_STATUS:
    case 8:  // diagnostics
    case 11: // get comm event counter
    case 12: // get comm event log
        return kIllegalFunction;
    default:
        return 0;
    }
}

void replyException(ModbusSlaveState &state, const std::uint8_t *query, bool broadcast, std::uint8_t code)
{
    if (!broadcast)
        modbus_reply_exception(state.context, query, code);
}

// Serves one request of an established link.
SdkError serveOne(ModbusSlaveState &state, const ModbusSlave::RequestCallback &callback)
{
    utils::Thread::setStopPoint();
    const utils::UnstoppableGuard noStops;
    const bool rtu = state.param.linkType == ModbusParam::kLinkRtu;

    std::uint8_t query[kRequestBufferBytes] = {};
    const int length = modbus_receive(state.context, query);
    if (length < 0) {
        const int error = errno;
        UTILS_LOG(LogLevel::Info, "modbus connection lost.");
        // A client that went away is dropped, so the next step listens for another one; a
        // quiet client that is still there keeps its link.
        const bool gone = error == ECONNRESET || error == EPIPE || error == ENOTCONN || error == ECONNABORTED
                          || error == EBADF;
        if (!rtu && gone) {
            modbus_close(state.context);
            state.link = -1;
        }
        return SdkError::Failed;
    }
    if (length == 0)
        return SdkError::Success; // a frame for another slave on the line, ignored by libmodbus

    const int offset = modbus_get_header_length(state.context) - 1;
    ModbusReuqest request;
    request.slave = query[offset];
    request.function = query[offset + 1];
    const bool broadcast = request.isBroadcastRequest();

    const std::uint8_t forced = state.forcedException.load();
    if (forced != 0) {
        replyException(state, query, broadcast, forced);
        return SdkError::Success;
    }
    if (request.slave != 0 && request.slave != state.param.slaveId) {
        replyException(state, query, broadcast, kServerDeviceFailure);
        return SdkError::Success;
    }
    const std::uint8_t refused = checkRequest(state, query, length, offset, rtu, request);
    if (refused != 0) {
        replyException(state, query, broadcast, refused);
        return SdkError::Success;
    }
    if (request.function == kReportServerId) {
        modbus_reply(state.context, query, length, state.tables);
        return SdkError::Success;
    }
    ModbusMapping mapping;
    mapping.state = &state;
    mapping.bits = state.tables->tab_bits;
    mapping.inputBits = state.tables->tab_input_bits;
    mapping.registers = state.tables->tab_registers;
    mapping.inputRegisters = state.tables->tab_input_registers;
    const std::uint8_t answer = callback ? callback(request, mapping) : kServerDeviceFailure;
    if (answer != 0)
        replyException(state, query, broadcast, answer);
    else if (!broadcast)
        modbus_reply(state.context, query, length, state.tables);
    return SdkError::Success;
}

// Lends the listening descriptor to the socket base's wait without handing it over.
class BorrowedSocket
{
public:
    explicit BorrowedSocket(int fd)
        : m_socket(static_cast<std::uint64_t>(fd))
    {
    }
    ~BorrowedSocket() { m_socket.setNativeSocket(utils::SocketBase::kInvalidSocket); }
    BorrowedSocket(const BorrowedSocket &) = delete;
    BorrowedSocket &operator=(const BorrowedSocket &) = delete;
    utils::SocketBase &operator*() { return m_socket; }

private:
    utils::SocketBase m_socket;
};

SdkError receiveTcp(ModbusSlaveState *state, const ModbusSlave::RequestCallback &callback)
{
    if (state->link >= 0)
        return serveOne(*state, callback);

    if (state->listening < 0) {
        state->listening = modbus_tcp_listen(state->context, kListenBacklog);
        if (state->listening < 0) {
            UTILS_LOG(LogLevel::Error, "modbusSlave listen error: %s", modbus_strerror(errno));
            return SdkError::OpenFailed;
        }
    }
    for (;;) {
        utils::Thread::setStopPoint();
        BorrowedSocket listener(state->listening);
        const SdkError waited = (*listener).waitForRead(kClientWaitMs);
        if (waited == SdkError::Success)
            break;
        if (waited != SdkError::Timeout) {
            // The listener stays what it is; it never becomes the link.
            UTILS_LOG(LogLevel::Error, "modbusSlave listen error: 0x%08x", static_cast<unsigned>(waited));
            return SdkError::OpenFailed;
        }
    }
    const int client = modbus_tcp_accept(state->context, &state->listening);
    if (client < 0) {
        UTILS_LOG(LogLevel::Error, "modbusSlave accept error: %s", modbus_strerror(errno));
        return SdkError::OpenFailed;
    }
    // One client at a time: nobody else is let in until this one has gone.
    ::close(state->listening);
    state->listening = -1;
    state->link = client;
    return SdkError::Success;
}

SdkError receiveRtu(ModbusSlaveState *state, const ModbusSlave::RequestCallback &callback)
{
    if (state->link >= 0)
        return serveOne(*state, callback);
    if (modbus_connect(state->context) != 0) {
        UTILS_LOG(LogLevel::Error, "modbusSlave connect error: %s", modbus_strerror(errno));
        return SdkError::OpenFailed;
    }
    state->link = modbus_get_socket(state->context);
    return SdkError::Success;
}

SdkError notOpenReceive(ModbusSlaveState *, const ModbusSlave::RequestCallback &)
{
    return SdkError::NotInitialized;
}

void destroy(ModbusSlaveState *state)
{
    if (state == nullptr)
        return;
    if (state->tables != nullptr)
        modbus_mapping_free(state->tables);
    if (state->listening >= 0)
        ::close(state->listening);
    if (state->context != nullptr) {
        modbus_close(state->context);
        modbus_free(state->context);
    }
    delete state;
}

std::uint32_t patternOf(float value)
{
    std::uint32_t pattern = 0;
    std::memcpy(&pattern, &value, sizeof pattern);
    return pattern;
}

float floatOf(std::uint32_t pattern)
{
    float value = 0;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

std::uint16_t swapped(std::uint16_t word)
{
    return static_cast<std::uint16_t>((word << 8) | (word >> 8));
}

std::uint16_t high(std::uint32_t pattern)
{
    return static_cast<std::uint16_t>(pattern >> 16);
}

std::uint16_t low(std::uint32_t pattern)
{
    return static_cast<std::uint16_t>(pattern & 0xFFFF);
}

float joined(std::uint16_t highWord, std::uint16_t lowWord)
{
    return floatOf((static_cast<std::uint32_t>(highWord) << 16) | lowWord);
}

} // namespace

// ---- ModbusParam ----

ModbusParam::ModbusParam()
    : ModbusParam(1, 1000, ModbusErrorRecoveryNone)
{
}

ModbusParam::ModbusParam(std::uint8_t slaveId, std::uint32_t timeoutMs, ModbusErrorRecoveryMode mode)
    : slaveId(slaveId)
    , byteTimeoutMs(timeoutMs)
    , responseTimeoutMs(timeoutMs)
    , indicationTimeoutMs(timeoutMs)
    , errorRecoveryMode(mode)
{
}

ModbusParam::ModbusParam(const std::string &address, std::uint16_t port, std::uint8_t slaveId,
                         std::uint32_t timeoutMs, ModbusErrorRecoveryMode mode)
    : ModbusParam(slaveId, timeoutMs, mode)
{
    setTCP(address, port);
}

ModbusParam::ModbusParam(const std::string &portName, SerialBaudRate baudRate, SerialDataBit dataBit,
                         SerialParity parity, SerialStopBit stopBit, std::uint8_t slaveId, std::uint32_t timeoutMs,
                         ModbusErrorRecoveryMode mode)
    : ModbusParam(slaveId, timeoutMs, mode)
{
    tcpAddress = "0.0.0.0";
    tcpPort = 0;
    setRTU(portName, baudRate, dataBit, parity, stopBit);
}

void ModbusParam::setTCP(const std::string &address, std::uint16_t port)
{
    linkType = kLinkTcp;
    tcpAddress = address;
    tcpPort = port;
}

void ModbusParam::setRTU(const std::string &portName, SerialBaudRate baudRate, SerialDataBit dataBit,
                         SerialParity parity, SerialStopBit stopBit)
{
    linkType = kLinkRtu;
    serial = SerialAddr(portName, baudRate, dataBit, parity, stopBit, FlowNone);
}

// ---- ModbusMapping ----

void ModbusMapping::setBits(std::uint8_t *table, std::uint8_t index, std::uint8_t byte)
{
    for (int i = 0; i < 8; ++i)
        table[index + i] = (byte >> i) & 1;
}

void ModbusMapping::setBits(std::uint8_t *table, std::uint16_t index, std::uint16_t count, const std::uint8_t *packed)
{
    for (int i = 0; i < count; ++i)
        table[index + i] = (packed[i / 8] >> (i % 8)) & 1;
}

std::uint8_t ModbusMapping::getBit(const std::uint8_t *table, std::uint16_t index, std::uint16_t count)
{
    std::uint8_t byte = 0;
    for (int i = 0; i < std::min<int>(count, 8); ++i)
        if (table[index + i] != 0)
            byte = static_cast<std::uint8_t>(byte | (1 << i));
    return byte;
}

// reg0 = C D, reg1 = A B
float ModbusMapping::getFloat(const std::uint16_t *r) { return joined(r[1], r[0]); }
// reg0 = A B, reg1 = C D
float ModbusMapping::getFloatABCD(const std::uint16_t *r) { return joined(r[0], r[1]); }
// reg0 = D C, reg1 = B A
float ModbusMapping::getFloatDCBA(const std::uint16_t *r) { return joined(swapped(r[1]), swapped(r[0])); }
// reg0 = B A, reg1 = D C
float ModbusMapping::getFloatBADC(const std::uint16_t *r) { return joined(swapped(r[0]), swapped(r[1])); }
// reg0 = C D, reg1 = A B
float ModbusMapping::getFloatCDAB(const std::uint16_t *r) { return joined(r[1], r[0]); }

void ModbusMapping::setFloat(float value, std::uint16_t *r)
{
    const std::uint32_t p = patternOf(value);
    r[0] = low(p);  // C D
    r[1] = high(p); // A B
}

void ModbusMapping::setFloatABCD(float value, std::uint16_t *r)
{
    const std::uint32_t p = patternOf(value);
    r[0] = swapped(high(p)); // B A
    r[1] = swapped(low(p));  // D C
}

void ModbusMapping::setFloatDCBA(float value, std::uint16_t *r)
{
    const std::uint32_t p = patternOf(value);
    r[0] = low(p);  // C D
    r[1] = high(p); // A B
}

void ModbusMapping::setFloatBADC(float value, std::uint16_t *r)
{
    const std::uint32_t p = patternOf(value);
    r[0] = high(p); // A B
    r[1] = low(p);  // C D
}

void ModbusMapping::setFloatCDAB(float value, std::uint16_t *r)
{
    const std::uint32_t p = patternOf(value);
    r[0] = swapped(low(p));  // D C
    r[1] = swapped(high(p)); // B A
}

// ---- ModbusSlave ----

ModbusSlave::ModbusSlave()
    : IoBase(nullptr)
    , m_callback(defaultCallback)
    , m_receive(notOpenReceive)
    , m_thread(std::make_shared<ThreadMaker<SdkError>>([this] { return threadBody(); }))
{
}

ModbusSlave::~ModbusSlave()
{
    close();
    m_thread.reset();
}

bool ModbusSlave::isOpen() const
{
    return nativeSocket() != nullptr && nativeSocket()->context != nullptr;
}

SdkError ModbusSlave::open(const ModbusParam &param)
{
    auto *state = new ModbusSlaveState;
    state->param = param;
    SdkError result = SdkError::InvalidArgument;
    if (param.linkType == ModbusParam::kLinkTcp)
        result = openTCP(param, state);
    else if (param.linkType == ModbusParam::kLinkRtu)
        result = openSerial(param, state);
    if (result != SdkError::Success) {
        destroy(state);
        return result;
    }
    close();
    setNativeSocket(state);
    m_receive = param.linkType == ModbusParam::kLinkTcp ? ReceiveFunction(receiveTcp) : ReceiveFunction(receiveRtu);
    return SdkError::Success;
}

namespace {

SdkError finishOpen(const ModbusParam &param, ModbusSlaveState *state)
{
    modbus_t *context = state->context;
    modbus_set_slave(context, param.slaveId);
    modbus_set_error_recovery(context, static_cast<modbus_error_recovery_mode>(param.errorRecoveryMode));
    setTimeout(context, param.byteTimeoutMs, modbus_set_byte_timeout);
    if (param.responseTimeoutMs != 0)
        setTimeout(context, param.responseTimeoutMs, modbus_set_response_timeout);
    setTimeout(context, param.indicationTimeoutMs, modbus_set_indication_timeout);
    state->tables = modbus_mapping_new_start_address(param.startBits, param.nbBits, param.startInputBits,
                                                     param.nbInputBits, param.startRegisters, param.nbRegisters,
                                                     param.startInputRegisters, param.nbInputRegisters);
    if (state->tables == nullptr) {
        modbus_free(context);
        state->context = nullptr;
        return SdkError::OutOfMemory;
    }
    return SdkError::Success;
}

} // namespace

SdkError ModbusSlave::openTCP(const ModbusParam &param, ModbusSlaveState *state)
{
    if (state == nullptr)
        return SdkError::InvalidArgument;
    state->context = modbus_new_tcp(param.tcpAddress.c_str(), param.tcpPort);
    if (state->context == nullptr)
        return SdkError::OutOfMemory;
    return finishOpen(param, state);
}

SdkError ModbusSlave::openSerial(const ModbusParam &param, ModbusSlaveState *state)
{
    if (state == nullptr)
        return SdkError::InvalidArgument;
    // Mark and space parity have no letter in libmodbus; they go out as none.
    static constexpr char kParityLetters[] = {'N', 'O', 'E', 'N', 'N'};
    const char parity = param.serial.parity <= ParitySpace ? kParityLetters[param.serial.parity] : 'N';
    const std::string path = platform::serial::devicePath(param.serial.portName);
    state->context = modbus_new_rtu(path.c_str(), static_cast<int>(param.serial.baudRate), parity,
                                    param.serial.dataBit, param.serial.stopBit);
    if (state->context == nullptr)
        return SdkError::OutOfMemory;
    return finishOpen(param, state);
}

void ModbusSlave::setOnReceiveRequest(RequestCallback callback)
{
    const std::lock_guard<std::mutex> lock(m_callbackLock);
    m_callback = callback ? std::move(callback) : RequestCallback(defaultCallback);
}

SdkError ModbusSlave::receiveOnce(const RequestCallback &callback)
{
    if (!isOpen())
        return SdkError::NotOpen;
    // Attached counts as running: the new thread may not have marked itself running yet.
    if (m_thread->isRunning() || m_thread->joinable())
        return SdkError::Busy;
    return m_receive(nativeSocket(), callback);
}

SdkError ModbusSlave::threadBody()
{
    while (!Thread::shouldStop()) {
        RequestCallback callback;
        {
            const std::lock_guard<std::mutex> lock(m_callbackLock);
            callback = m_callback;
        }
        if (m_receive(nativeSocket(), callback) != SdkError::Success)
            Thread::stoppableSleep(kRetryPauseMs);
    }
    return SdkError::Success;
}

SdkError ModbusSlave::startReceiveThread()
{
    if (!isOpen())
        return SdkError::NotOpen;
    return m_thread->start();
}

void ModbusSlave::stopReceiveThread()
{
    if (m_thread->isRunning() || m_thread->joinable())
        m_thread->stopAndJoin();
}

void ModbusSlave::setException(std::uint8_t code)
{
    if (isOpen())
        nativeSocket()->forcedException.store(code);
}

void ModbusSlave::close()
{
    stopReceiveThread();
    destroy(nativeSocket());
    setNativeSocket(nullptr);
    m_receive = notOpenReceive;
}
