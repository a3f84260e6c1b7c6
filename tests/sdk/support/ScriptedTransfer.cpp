/*
 * Answers the transport's port reads and writes from memory, with the script and the event log
 * guarded by the base's m_mtx. A write stores its bytes as the port's last frame, which a later
 * read hands to the responder when no queued entry is waiting. Accepted writes and answered or
 * silent reads join one event list in call order, and the query methods work on copies of it. The
 * two free functions build board frames for tests to queue or to return from a responder.
 */
#include "support/ScriptedTransfer.h"

#include <algorithm>
#include <cstring>

namespace sdktest {

namespace {

// Holds the mutex for one scope, so that the early returns in the cores release it too.
class Held
{
public:
    explicit Held(utils::Mutex &mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~Held() { m_mutex.unlock(); }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

private:
    utils::Mutex &m_mutex;
};

} // namespace

ScriptedTransfer::ScriptedTransfer(CommType type, bool headTail, bool enlarge)
{
    m_commType = type;
    setHeadTail(headTail, enlarge);
}

bool ScriptedTransfer::openDev()
{
    Held held(m_mtx);
    m_open = true;
    return true;
}

void ScriptedTransfer::closeDev()
{
    Held held(m_mtx);
    m_open = false;
}

void ScriptedTransfer::queueReply(Transfer::PortType port, Bytes reply)
{
    Held held(m_mtx);
    m_queue[port].push_back(std::move(reply));
}

void ScriptedTransfer::queueSilence(Transfer::PortType port)
{
    Held held(m_mtx);
    m_queue[port].push_back(std::nullopt);
}

void ScriptedTransfer::setResponder(Responder responder)
{
    Held held(m_mtx);
    m_responder = std::move(responder);
}

void ScriptedTransfer::setWriteFails(bool fails)
{
    Held held(m_mtx);
    m_writeFails = fails;
}

std::vector<Bytes> ScriptedTransfer::written(Transfer::PortType port) const
{
    std::vector<Bytes> out;
    for (const CoreEvent &e : events())
        if (e.kind == CoreEvent::Write && e.port == port)
            out.push_back(e.bytes);
    return out;
}

std::vector<CoreEvent> ScriptedTransfer::events() const
{
    Held held(const_cast<utils::Mutex &>(m_mtx));
    return m_events;
}

int ScriptedTransfer::reads() const
{
    const std::vector<CoreEvent> all = events();
    // Silences count as reads; a read refused for a null frame or a closed transfer leaves no
    // event and is not counted.
    return static_cast<int>(std::count_if(all.begin(), all.end(),
                                          [](const CoreEvent &e) { return e.kind != CoreEvent::Write; }));
}

void ScriptedTransfer::withLock(const std::function<void()> &body)
{
    Held held(m_mtx);
    body();
}

bool ScriptedTransfer::readPortCore(Transfer::PortType port, TransferPackage *frame)
{
    Held held(m_mtx);
    if (frame == nullptr || !m_open)
        return false;
    std::optional<Bytes> reply;
    // A queued entry wins over the responder, and a queued nullopt is used up as one silence
    // without asking the responder.
    if (!m_queue[port].empty()) {
        reply = std::move(m_queue[port].front());
        m_queue[port].pop_front();
    } else if (m_responder) {
        reply = m_responder(port, m_lastWritten[port]);
    }
    if (!reply) {
        m_events.push_back({CoreEvent::Silence, port, {}, std::this_thread::get_id()});
        return false;
    }
    // A reply longer than the frame is cut to its capacity, while the event keeps all of its
    // bytes.
    const std::size_t n = std::min(reply->size(), frame->getCapacity());
    std::memcpy(frame->getDataPtr(), reply->data(), n);
    frame->setPackageLenCore(static_cast<unsigned short>(n));
    m_events.push_back({CoreEvent::Read, port, *reply, std::this_thread::get_id()});
    return true;
}

bool ScriptedTransfer::writePortCore(Transfer::PortType port, TransferPackage *frame)
{
    Held held(m_mtx);
    // A refused write leaves neither an event nor a new last frame behind.
    if (frame == nullptr || !m_open || m_writeFails)
        return false;
    const auto *data = reinterpret_cast<const unsigned char *>(frame->getDataPtr());
    Bytes bytes(data, data + frame->getPackageLen());
    m_lastWritten[port] = bytes;
    m_events.push_back({CoreEvent::Write, port, std::move(bytes), std::this_thread::get_id()});
    return true;
}

Bytes boardFrame(const Bytes &payload, bool enlarge, unsigned char byte4, unsigned char byte5)
{
    TransferPackage frame;
    frame.init(payload.data(), static_cast<int>(payload.size()), enlarge);
    TransferPackage::UnionChar c;
    c.value = byte4;
    frame.setSeqReCh(c);
    frame.getDataPtr()[5] = static_cast<char>(byte5);
    const auto *data = reinterpret_cast<const unsigned char *>(frame.getDataPtr());
    return Bytes(data, data + frame.getPackageLen());
}

Bytes echoReply(const Bytes &written, const Bytes &payloadTail, bool enlarge)
{
    Bytes payload;
    // Bytes 6 and 7 follow the six-byte head and hold the code: FE FF 00 0A 82 00 01 23 00 48 with
    // the tail 00 07 gives the payload 01 23 00 07 and byte 4 0x82. A frame under 8 bytes gives
    // the tail alone.
    if (written.size() >= 8)
        payload.assign(written.begin() + 6, written.begin() + 8);
    payload.insert(payload.end(), payloadTail.begin(), payloadTail.end());
    const unsigned char byte4 = written.size() > 4 ? written[4] : 0;
    return boardFrame(payload, enlarge, byte4);
}

} // namespace sdktest
