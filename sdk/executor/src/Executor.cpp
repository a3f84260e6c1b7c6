// The executor's factory, its plain accessors, the cached-state reads, start and stop, outputs
// and the bodies the generations may keep.

#include "executor/Executor.h"

#include "ExecutorLog.h"
#include "executor/Executor5.h"
#include "executor/Executor7.h"

#include "param/io/IOParam.h"
#include "transfer/Transfer.h"
#include "utils/log/Logger.h"

#include <cstdio>
#include <new>

namespace {
// What getInPortState reports when the board did not answer: every input high.
constexpr unsigned kInputsUnknown = 0xFFFF;
} // namespace

Executor::Executor(int protVer)
    : m_protVer(protVer)
{
}

Executor::~Executor() = default;

Executor *Executor::create(BOARD_TYPE type, BOARD_PROTOCOL protocol)
{
    (void)type;
    switch (protocol) {
    case BOARD_PROTOCOL_0:
        return new (std::nothrow) Executor5();
    case BOARD_PROTOCOL_1:
        return new (std::nothrow) Executor7();
    }
    return nullptr;
}

void Executor::setBufferSize(unsigned size)
{
    m_bufferSize = size;
}

void Executor::setSRamMaxSize(unsigned size)
{
    m_sramMaxSize = size;
}

void Executor::setEnable(bool enable)
{
    m_bEnable = enable;
}

bool Executor::isEnable()
{
    return isValid() && m_bEnable;
}

bool Executor::isOfflineMode()
{
    return m_bOfflineMode;
}

int Executor::getProtVer()
{
    return m_protVer;
}

bool Executor::isVirtual()
{
    return m_transfer && m_transfer->isVirtual();
}

void Executor::setValid(bool valid)
{
    m_bValid = valid;
}

bool Executor::isValid()
{
    return m_bValid && m_transfer;
}

// Bodies a generation replaces where its board has the command.
void Executor::sendPortPara(const IOParam &) {}
void Executor::sendCO2PreionFPS(const LaserParam &, float) {}
void Executor::sendAPSignal(bool) {}
void Executor::sendPRRSignal(LaserType, float, double) {}
void Executor::sendSpiPower(std::uint16_t, std::uint16_t, std::uint8_t, std::uint8_t, bool) {}
void Executor::sendPWMSignal(const LaserParam &, double, double, bool, bool) {}
void Executor::sendPWM2Signal(const LaserParam &, double, double, bool, bool) {}
void Executor::sendDA2Signal(std::uint16_t, bool, bool) {}
bool Executor::setSPIMode(std::uint8_t)
{
    return true;
}
void Executor::sendLaserEffectTime(std::uint16_t) {}
bool Executor::sendReMarkStart()
{
    return true;
}
bool Executor::sendReMarkEnd()
{
    return true;
}
void Executor::sendMarkInport(unsigned, unsigned, std::uint16_t, bool) {}
void Executor::sendOfflineStopIo(unsigned, unsigned) {}
void Executor::sendOfflineWarnIo(unsigned, unsigned, unsigned, unsigned) {}

std::string Executor::getDevID()
{
    return m_devInfo.sysInfo.devId;
}

bool Executor::getDevInfo(DevInfo &info)
{
    info = m_devInfo;
    return true;
}

bool Executor::getDevOfflineState(bool refresh)
{
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    if (refresh && !getDevState(m_devState, true))
        return false;
    return m_devState.bOffline;
}

bool Executor::getDevFlashState(bool refresh)
{
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    if (refresh && !getDevState(m_devState, true))
        return false;
    return m_devState.bFlashBusy;
}

bool Executor::isStopRun()
{
    return m_bStop;
}

bool Executor::getMarkCount(bool refresh, unsigned long &count)
{
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    if (refresh && !getDevState(m_devState, true)) {
        count = 0;
        return false;
    }
    count = m_devState.markCount;
    return true;
}

bool Executor::getInPortState(unsigned &ports, bool refresh)
{
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    if (refresh && !getDevState(m_devState, true)) {
        ports = kInputsUnknown;
        return false;
    }
    ports = m_devState.inputPorts;
    return true;
}

bool Executor::getOutPortState(unsigned &ports, bool refresh)
{
    std::lock_guard<std::recursive_mutex> lock(m_stateMutex);
    if (refresh && !getDevState(m_devState, true)) {
        ports = 0;
        return false;
    }
    ports = m_devState.outputPorts;
    return true;
}

bool Executor::getLaserState(std::uint8_t &state)
{
    if (!getDevExtState(m_devExtState, true))
        return false;
    state = m_devExtState.laserState;
    return true;
}

bool Executor::setStartMark()
{
    if (!isBindByMe()) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::setStartMark fail not BindByMe");
        return false;
    }
    if (m_bStop || m_bBlockLost)
        clearCmdList();
    m_bBlockLost = false;
    return setRun();
}

bool Executor::setStopMark()
{
    if (!isBindByMe()) {
        Logger(LogLevel::Error, kExecutorModule, "Executor::setStopMark fail not BindByMe");
        return false;
    }
    clearCmdList();
    return setReset();
}

bool Executor::setGpoPar(GpoPar gpo)
{
    if (!gpo.bEnable)
        return false;
    return setOutPortState(static_cast<unsigned>(gpo.index), gpo.bLevel, gpo.outTime);
}

void Executor::sendGpoPar(GpoPar gpo)
{
    if (gpo.bEnable)
        sendOutPortState(static_cast<unsigned>(gpo.index), gpo.bLevel, gpo.outTime);
}

bool Executor::parseMac(const std::string &text, unsigned char out[6])
{
    unsigned char bytes[6] = {};
    char tail = 0;
    const int n = std::sscanf(text.c_str(), "%2hhx-%2hhx-%2hhx-%2hhx-%2hhx-%2hhx%c", &bytes[0], &bytes[1], &bytes[2],
                              &bytes[3], &bytes[4], &bytes[5], &tail);
    if (n != 6 || text.size() != 17)
        return false;
    for (int i = 0; i < 6; ++i)
        out[i] = bytes[i];
    return true;
}
