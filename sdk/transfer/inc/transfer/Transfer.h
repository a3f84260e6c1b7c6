#pragma once

// The transport between the SDK and one galvo board: framing, per-channel sequence numbers,
// resends and the command and data exchanges the board driver uses. A concrete transport
// supplies open, close, the open test and the two cores that move one frame's bytes. Whoever
// creates a transfer owns it; any thread may call it, one exchange at a time (m_mtx).

#include "transfer/TransferRecords.h"
#include "transfer_export.h"

#include "utils/thread/Mutex.h"

#include <cstdint>
#include <map>
#include <string>

class TransferPackage;

class TRANSFER_EXPORT Transfer
{
public:
    enum UsbSpped : std::int32_t {
        UsbSpeedNone = 0,
        UsbSpeedHigh = 1,
        UsbSpeedFull = 2,
    };

    enum PortType : std::int32_t {
        PortCmd = 0,
        PortData = 1,
    };

    Transfer();
    Transfer(const Transfer &other);
    Transfer &operator=(const Transfer &other);
    virtual ~Transfer();

    virtual bool isOpen() const = 0;
    virtual bool openDev() = 0;
    virtual void closeDev() = 0;
    // The result says whether a block arrived; ok says whether it is usable.
    virtual bool readPort(PortType port, unsigned char *dst, int dstLen, int &outLen, unsigned char &outSeq, bool &ok,
                          bool check);
    virtual bool writeData(const unsigned char *data, int len, int retry);
    virtual bool writeCmd(const unsigned char *data, int len, int retry);
    virtual void setLogData(bool on);
    virtual void setVirtual(bool on);
    virtual bool isVirtual();
    virtual bool writeAndReadCmd(unsigned char *cmd, int cmdLen, unsigned char *reply, int &replyLen, bool checkCmd);
    virtual bool writeAndReadData(unsigned char *data, int dataLen, unsigned char *reply, int &replyLen,
                                  bool checkCmd);
    virtual const std::string &getDevPath() const;
    virtual CommType getTransferType();
    virtual UsbSpped getUsbSpeedType();
    virtual bool isTypeUSB() const;
    virtual bool isTypeUDP() const;
    virtual bool isTypeTCP() const;
    virtual bool isHeadTail() const;
    virtual bool isEnlarge() const;
    virtual void setHeadTail(bool headTail, bool enlarge);

protected:
    virtual bool readPortCore(PortType port, TransferPackage *frame) = 0;
    virtual bool writePortCore(PortType port, TransferPackage *frame) = 0;
    virtual void setDevPath(const std::string &path);
    virtual unsigned getSeqCmd() const;
    virtual unsigned getSeqData() const;

public:
    // The transport of a board from the parameter record of its kind (null for other kinds or a
    // record of another kind), closed, framed when the kind is UDP or the protocol 1, enlarged
    // for protocol 1. The caller owns it.
    static Transfer *create(CommType type, TransferParamBase *param, BOARD_PROTOCOL protocol);
    // The boards of a kind added to devices (never cleared here): UDP by discovery on every
    // interface from local port, USB from the driver's devices, the virtual card as one record.
    // The kind's own result; -1 for a kind that cannot be listed.
    static int getDeviceList(CommType type, std::map<std::string, DevPar> &devices, bool check, unsigned short port);
    // The number of boards of a kind; 0 for kinds that cannot be counted.
    static int getDeviceCount(CommType type, unsigned short port);

    // Serialises every listing and count in the process; taken after a transfer's own lock.
    static utils::Mutex m_mtxList;

protected:
    CommType m_commType = static_cast<CommType>(-1);
    std::string m_strDevPath;
    bool m_bEnlarge = true;
    bool m_bHeadTail = false;
    UsbSpped m_eUsbSpeed = UsbSpeedNone;
    bool m_bVirtual = false;
    bool m_bLogData = false;
    std::uint32_t m_dwSeqCmd = 0;
    std::uint32_t m_dwSeqData = 0;
    utils::Mutex m_mtx;
    std::int32_t m_nErrCount = 0;

private:
    struct Channel;
    static const Channel &commandChannel();
    static const Channel &dataChannel();
    bool writeBlock(const Channel &channel, const unsigned char *data, int len, int retry);
    bool exchange(const Channel &channel, unsigned char *block, int blockLen, unsigned char *reply, int &replyLen,
                  bool checkCmd);
};
