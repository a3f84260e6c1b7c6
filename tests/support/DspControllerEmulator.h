#pragma once
// A Ruida, TopWisdom or Trocen controller for the DSP driver tests, written from the
// controllers' command and reply tables. It serves one link at a time on a thread of its own:
// UDP on a loopback port of its own choosing, a byte-stream link (serial, TCP, USB) through
// a socket pair whose other end it hands out as a Connection, or an emulated USB board
// (UsbdevfsBoard) whose bulk transfers it answers. It keeps a register map, a status word and
// a file memory, records every command it received in plain bytes, and injects the faults
// tests ask for. The test thread and the serving thread share it: every member takes its lock.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class Connection_UDP;
class Protocol;

namespace testsupport {

class UsbdevfsBoard;

enum class DspFamily { Ruida, TopWisdom, Trocen };

// One packet as the controller took it.
struct DspReceived
{
    QByteArray wire;  // as it arrived
    QByteArray plain; // the command: descrambled / un-XORed, without checksum or header
    bool accepted = false; // a Ruida checksum that matched, a TopWisdom/Trocen header of 00 00
};

// A job file the controller would not keep, and why.
struct DspRefusedFile
{
    QString name;
    QString reason;
};

// What the controller does with one packet, by its index among the packets received (0 first).
struct DspFault
{
    enum Kind {
        Silent,       // no acknowledgement, no answer
        Late,         // acknowledgement and answer after delayMs
        Garbage,      // the datagrams in `bytes` go out (as they are) before the acknowledgement
        Answer,       // the plain answer `bytes` replaces the controller's own
        RawAnswer,    // the wire bytes `bytes` replace the acknowledgement and the answer
    };
    Kind kind = Silent;
    int delayMs = 0;
    QList<QByteArray> bytes;
};

class DspControllerEmulator
{
public:
    // Registers every family's detection and status reads use.
    static constexpr uint16_t kStatusRegister = 0x0400;
    static constexpr uint16_t kFileCountRegister = 0x0405;
    static constexpr uint16_t kFreeMemoryRegister = 0x0407;
    static constexpr uint16_t kHardwareRegister = 0x057E;
    static constexpr int32_t kMemorySize = 64 * 1024 * 1024;

    // A hook may answer a command (plain bytes) itself: a list of plain answers to send after
    // the acknowledgement (TopWisdom/Trocen: the bytes after the 4-byte head a datagram starts
    // with; the other links carry these bytes alone), or nothing to
    // let the controller answer as it would. It runs on the serving thread and may use the
    // emulator's state (register map, file memory).
    using CommandHook = std::function<std::optional<QList<QByteArray>>(const QByteArray &plain)>;

    explicit DspControllerEmulator(DspFamily family);
    ~DspControllerEmulator();
    DspControllerEmulator(const DspControllerEmulator &) = delete;
    DspControllerEmulator &operator=(const DspControllerEmulator &) = delete;

    DspFamily family() const { return m_family; }

    // ---- Controller state -------------------------------------------------------------
    // Ruida: the transform key (the acknowledgement is the transform of 0xCC under it).
    // TopWisdom/Trocen: the XOR key byte; the key pair follows as key << 8 | key unless set.
    void setKeyByte(uint8_t key);
    uint8_t keyByte() const;
    uint8_t ackByte() const;
    void setKeyPair(uint16_t pair);
    // The 32-bit value at 0x057E, whose high 16 bits name the board.
    void setHardwareWord(uint32_t value);
    void setRegister(uint16_t address, int32_t value);
    // The register's value (written by the driver or set), nullopt when never set.
    std::optional<int32_t> registerValue(uint16_t address) const;
    // Bit 0: busy.
    void setStatusWord(int32_t value);
    int32_t statusWord() const;
    // The files in controller memory, by name; the file-count and free-memory registers follow.
    void storeFile(const QString &name, const QByteArray &bytes);
    bool removeFile(const QString &name);
    QMap<QString, QByteArray> files() const;
    // A job file that finished arriving, in the form the controller receives it (its XOR key
    // over every byte). Checked by the file's own rules: a TopWisdom file by its head, length
    // field and XOR check record; a Trocen file by its head, cut counter, byte sum and the
    // preview and end records after it. A sound file is stored as received; any other is
    // recorded as refused and leaves the memory as it was. Ruida files are stored unchecked.
    // Returns whether the file was stored; `reason` (when given) says why not.
    bool receiveFile(const QString &name, const QByteArray &bytes, QString *reason = nullptr);
    QList<DspRefusedFile> refusedFiles() const;
    // Answers every command starting with `prefix` (plain bytes); a later hook for the same
    // prefix replaces the earlier one, the longest matching prefix wins.
    void setCommandHook(const QByteArray &prefix, CommandHook hook);

    // ---- Faults -----------------------------------------------------------------------
    void setFault(int packetIndex, const DspFault &fault);
    // No answer to anything from now on (the controller switched off, the cable pulled on UDP).
    void setSilent(bool silent);
    // After this many packets the link goes: a stream's or board's end closes, UDP goes silent.
    void loseLinkAfter(int packets);

    // ---- Record -----------------------------------------------------------------------
    QList<DspReceived> received() const;
    // The plain commands of the accepted packets.
    QList<QByteArray> commands() const;
    void clearRecord();
    // Waits until `count` packets came, at most timeoutMs.
    bool waitForPackets(int count, int timeoutMs) const;

    // ---- Links ------------------------------------------------------------------------
    // Binds 127.0.0.1 on a free port and serves datagrams there; answers go to the sender.
    // The port, 0 when no socket could be bound.
    uint16_t serveUdp();
    uint16_t udpPort() const { return m_udpPort; }
    // A loopback port free now, for the driver's own end.
    static uint16_t freeUdpPort();
    // Opens `link` on the loopback address with the ports `driver` gives (GetUDPPorts: its
    // own, then the controller's, which the test set to a free port and udpPort()).
    static bool attachUdp(Protocol &driver, Connection_UDP &link);
    static bool attachUdp(uint16_t localPort, uint16_t controllerPort, Connection_UDP &link);
    // A link of `kind` (serial, FTDI, TCP, USB: no datagrams) whose other end the emulator
    // serves. Each write reaches the emulator as one packet; reads take every byte waiting.
    std::unique_ptr<Connection> serveStream(int32_t kind);
    // Serves the bulk OUT transfers of an emulated board (FTDI or libusb) and queues the
    // answers on its IN endpoint; the board stays the test bed's.
    void serveBoard(UsbdevfsBoard *board);

    void stop();

private:
    struct Pending
    {
        int64_t dueMs = 0;
        QByteArray bytes;
    };

    void run();
    // One packet from the driver; answers are appended to `out` with their due time.
    void take(const QByteArray &wire, int64_t nowMs, std::vector<Pending> &out);
    QList<QByteArray> answerRuida(const QByteArray &plain);
    QList<QByteArray> answerDsp(const QByteArray &plain);
    std::optional<QList<QByteArray>> hookAnswer(const QByteArray &plain);
    int32_t registerOrZero(uint16_t address) const;
    QByteArray toWire(const QByteArray &plainAnswer) const;
    QByteArray dspHead(const QByteArray &wire) const;
    void send(const QByteArray &bytes);
    void dropLink();
    void startThread();

    const DspFamily m_family;
    mutable std::recursive_mutex m_mutex;
    mutable std::condition_variable_any m_changed;
    uint8_t m_key;
    uint16_t m_keyPair;
    QMap<uint16_t, int32_t> m_registers;
    QMap<QString, QByteArray> m_files;
    QList<DspRefusedFile> m_refusedFiles;
    QMap<QByteArray, CommandHook> m_hooks;
    QMap<int, DspFault> m_faults;
    QList<DspReceived> m_received;
    bool m_silent = false;
    int m_lossAfter = -1;
    bool m_linkLost = false;

    enum class Mode { None, Udp, Stream, Board };
    Mode m_mode = Mode::None;
    int m_fd = -1;      // the UDP socket or the emulator's end of the pair
    int m_wakeFd = -1;  // eventfd that ends the thread's poll
    uint16_t m_udpPort = 0;
    QByteArray m_peer;  // the sockaddr of the last datagram's sender
    UsbdevfsBoard *m_board = nullptr;
    size_t m_boardOuts = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace testsupport
