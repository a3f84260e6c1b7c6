#pragma once

// A transfer whose cores talk to no device: every frame written is recorded with its port and
// thread, and every read answers the next scripted reply of its port (or, with the queue
// empty, what the responder makes of the last frame written; with neither, a time-out). The
// tests of the transport base and of the board driver script boards with it.

#include "transfer/Transfer.h"
#include "transfer/TransferPackage.h"

#include <deque>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace sdktest {

using Bytes = std::vector<unsigned char>;

struct CoreEvent
{
    enum Kind { Write, Read, Silence };
    Kind kind;
    Transfer::PortType port;
    Bytes bytes;
    std::thread::id thread;
};

class ScriptedTransfer : public Transfer
{
public:
    // The reply to a read, given the port and the last frame written to it; nullopt: silence.
    using Responder = std::function<std::optional<Bytes>(Transfer::PortType port, const Bytes &lastWritten)>;

    explicit ScriptedTransfer(CommType type = CommTypeUdp, bool headTail = true, bool enlarge = false);

    bool isOpen() const override { return m_open || m_bVirtual; }
    bool openDev() override;
    void closeDev() override;

    void queueReply(Transfer::PortType port, Bytes reply);
    void queueSilence(Transfer::PortType port);
    void setResponder(Responder responder);
    // The next writes fail, as a broken link's would.
    void setWriteFails(bool fails);

    std::vector<Bytes> written(Transfer::PortType port) const;
    std::vector<CoreEvent> events() const;
    int reads() const;

    unsigned seqCmd() const { return getSeqCmd(); }
    unsigned seqData() const { return getSeqData(); }
    int errCount() const { return m_nErrCount; }
    // Takes the transfer's own lock, as a subclass's open or close would.
    void withLock(const std::function<void()> &body);

protected:
    bool readPortCore(Transfer::PortType port, TransferPackage *frame) override;
    bool writePortCore(Transfer::PortType port, TransferPackage *frame) override;

private:
    bool m_open = true;
    bool m_writeFails = false;
    std::deque<std::optional<Bytes>> m_queue[2];
    Bytes m_lastWritten[2];
    Responder m_responder;
    std::vector<CoreEvent> m_events;
};

// A frame as the board sends it: payload framed (and padded when enlarge), then byte 4 and
// byte 5 written after the checksum, which does not cover them.
Bytes boardFrame(const Bytes &payload, bool enlarge, unsigned char byte4, unsigned char byte5 = 0);

// The reply of a board that echoes the command's code and sequence number with the payload.
Bytes echoReply(const Bytes &written, const Bytes &payloadTail = {}, bool enlarge = false);

} // namespace sdktest
