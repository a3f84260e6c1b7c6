#pragma once

// One frame between the SDK and a galvo board (header FE FF, big-endian length, the
// sequence/retry/channel byte, the flags byte, the payload and a one-byte checksum), or the
// buffer of a raw block when the transport runs without framing. It owns its growable buffer;
// the transport builds one per write and per read.

#include "transfer_export.h"

#include <cstddef>
#include <cstdint>

class TRANSFER_EXPORT TransferPackage
{
public:
    // Byte 4 (sequence, retry, channel) or byte 5 (broadcast, NetERR) read or written whole.
    union UnionChar {
        unsigned char value;
        struct {
            unsigned char low : 4;  // byte 4: sequence number
            unsigned char mid : 3;  // byte 4: retry number
            unsigned char high : 1; // byte 4: channel, 1 command, 0 data
        } seqReCh;
        struct {
            unsigned char bit0 : 1;
            unsigned char netErr : 3;
            unsigned char broadcast : 1;
            unsigned char rest : 3;
        } netErrKeep;
    };

    static constexpr std::size_t kInitialCapacity = 1536;
    static constexpr std::size_t kCapacityStep = 512;
    static constexpr std::size_t kHeaderLen = 6;  // header, length, byte 4, byte 5
    static constexpr std::size_t kFrameExtra = 8; // header plus the two tail bytes
    static constexpr std::size_t kMaxLen = 0xFFFF;
    static constexpr unsigned short kHeader = 0xFFFE;

    TransferPackage();
    TransferPackage(const TransferPackage &other);
    TransferPackage &operator=(const TransferPackage &other);
    virtual ~TransferPackage();

    virtual bool isHeaderOK() const;
    virtual bool isPackageOK() const;
    virtual bool isPackageLenOK() const;
    virtual bool setData(const void *src, std::size_t size, std::size_t pos);
    virtual bool setData(const void *src, std::size_t size);
    virtual bool getData(void *dst, std::size_t size, std::size_t pos) const;
    virtual bool getData(void *dst, std::size_t size) const;

protected:
    virtual void init();

public:
    virtual bool init(const unsigned char *data, int size, bool enlarge);
    virtual void incCapacity(std::size_t need);
    virtual void setCapacity(std::size_t cap);
    virtual char *getDataPtr() const;
    virtual char *getDataPtr();

    std::size_t getCapacity() const { return m_dwCapacity; }
    unsigned short getPackageLen() const { return m_usPackageLen; }

    bool setHeader(unsigned short value);
    bool setPackageLen(unsigned short len);
    bool setPackageLenCore(unsigned short len);
    bool checkData(const void *data, std::size_t size, std::size_t pos) const;
    void calcCheckSum();

    UnionChar getSeqReCh();
    void setSeqReCh(UnionChar value);
    void setSeqReCh(unsigned char channel, unsigned char seq, unsigned char retry);
    unsigned char getMsgChannel() const;
    void setMsgChannel(unsigned char channel, unsigned char retry);
    void incrementRetryNum();

    void setBroadCast();
    UnionChar getNetERRKeep();

    char getPara0() const;
    char getPara1() const;

    bool isMsgReceivedFirst(bool enlarge);
    bool isMsgReceivedNotFirst(bool enlarge);
    bool isMsgReceived(bool enlarge);
    bool isMsgAskResend(bool enlarge);

    // The padded payload length of a payload of size bytes.
    static std::size_t paddedPayload(std::size_t size, bool enlarge);

private:
    unsigned char byteAt(std::size_t pos) const;
    bool matchesAck(const unsigned char enlarged[2], const unsigned char plain[2], bool enlarge) const;

    std::uint16_t m_usPackageLen = 0;
    std::uint32_t m_dwCapacity = 0;
    unsigned char *m_pBuffer = nullptr;
};
