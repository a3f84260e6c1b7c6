#pragma once

// The plain records and enumerations the board transport shares with its callers: the board
// record that device listing fills, and the parameter records that say how to reach a board.
// Callers read and write their fields directly.

#include "transfer_export.h"

#include <cstdint>
#include <string>

enum CommType : std::int32_t {
    CommTypeUdp = 0,
    CommTypeUsb = 1,
    CommTypeTcp = 2,
    CommTypeVirtual = 100,
};

// The two board generations; protocol 1 boards take enlarged frames.
enum BOARD_PROTOCOL : std::int32_t {
    BOARD_PROTOCOL_0 = 0,
    BOARD_PROTOCOL_1 = 1,
};

// One board, as listed by discovery or the USB driver.
struct TRANSFER_EXPORT DevPar
{
    CommType commType = CommTypeUdp;
    std::string ipAddr = "0.0.0.0";
    std::string mask = "255.255.255.0";
    std::string gateway = "0.0.0.0";
    std::string macAddr = "00-00-00-00-00-00";
    std::string bindIp = "0.0.0.0";
    std::string hostIp = "0.0.0.0";
    std::uint16_t port = 2000;
    std::uint16_t searchMark = 0x7FFF;
    bool bBind = false;
    std::int16_t devIndex = -1;
    std::string devPath;
    BOARD_PROTOCOL protocol = BOARD_PROTOCOL_1;

    // Bound, and to the host address through which the board answered us.
    bool isBoundByThisHost() const;
};

// Base of the records handed to the transport factory; the transport copies what it needs.
struct TRANSFER_EXPORT TransferParamBase
{
    virtual ~TransferParamBase();
};

struct TRANSFER_EXPORT UdpControlParam : TransferParamBase
{
    std::uint32_t hostIp = 0;   // host byte order
    std::uint32_t hostPort = 0; // low 16 bits; 0 lets the system choose
    std::uint32_t devIp = 0;    // host byte order
    std::uint32_t devPort = 2000;
};

struct TRANSFER_EXPORT UsbControlParam : TransferParamBase
{
    std::int16_t devIndex = -1; // the caller sets it
};

struct TRANSFER_EXPORT TcpControlParam : TransferParamBase
{
    bool bBlock = true; // blocking socket before connecting
    std::uint32_t devIp = 0;
    std::uint32_t devPort = 2000;
};
