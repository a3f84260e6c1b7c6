#pragma once
// A scripted controller on the master end of an emulated serial adapter (UmockdevBed). It sees
// the host open the port when the port's line speed changes from the pseudo-terminal's own,
// and plays the script kept for that speed: a banner a while after the opening (once the
// host's settle is over), replies per received line, or nothing at all. It records every byte
// it receives with the speed it arrived at, and can unplug the adapter (close the master) after
// a given line. The adapter's line speed tells which attempt of a probe it is talking to.

#include <QByteArray>
#include <QList>
#include <QMap>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace testsupport {

class PtyControllerPeer
{
public:
    struct Script
    {
        QByteArray banner;                         // empty: says nothing unasked
        QMap<QByteArray, QList<QByteArray>> answers; // per received line, without its ending
        QList<QByteArray> otherwise;               // the answer to any other line
        QByteArray unplugAfter;                    // closes the master once this line came
    };
    struct Session
    {
        int32_t baud = 0;
        QByteArray received;
    };

    // Plays on `masterFd`, which stays the bed's: the peer closes it only to unplug the adapter.
    // Speeds without a script get silence.
    PtyControllerPeer(int masterFd, QMap<int32_t, Script> scripts);
    ~PtyControllerPeer();
    PtyControllerPeer(const PtyControllerPeer &) = delete;
    PtyControllerPeer &operator=(const PtyControllerPeer &) = delete;

    // Every opening the peer saw, in order, with the bytes it received meanwhile.
    QList<Session> sessions() const;
    QByteArray receivedAll() const;
    bool unplugged() const { return m_unplugged; }

    // How long after the opening the banner comes: past the host's one-second settle when it
    // does not raise DTR.
    static constexpr int kBannerDelayMs = 1200;

private:
    void run();
    void answer(const QByteArray &line, const Script &script);
    void sendLine(const QByteArray &line);

    int m_fd;
    QMap<int32_t, Script> m_scripts;
    mutable std::mutex m_mutex;
    QList<Session> m_sessions;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_unplugged{false};
    std::thread m_thread;
};

} // namespace testsupport
