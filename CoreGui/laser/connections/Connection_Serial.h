#pragma once
// The common base of the two serial kinds (blocking and with its own I/O thread): both are
// kind 0, both carry the port settings the drivers fill, and both find their port with the
// same search.

#include "laser/connections/Connection.h"
#include "laser/connections/ConnectionFailure.h"
#include "laser/connections/ReconnectBackoff.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QSerialPort;
class QSerialPortInfo;

class Connection_Serial : public Connection
{
    Q_OBJECT

public:
    explicit Connection_Serial(QObject *parent = nullptr);
    ~Connection_Serial() override;

    int32_t GetType() override;
    // True when the port list holds a port of serial hardware; the target-port text is
    // not consulted.
    bool IsAvailable() override;
    // Like ReadLine, waiting at most `timeoutMs` for a whole line.
    virtual bool ReadLineTimeout(QByteArray &buffer, int32_t timeoutMs) = 0;
    // Why the last search found or opened no port, or why the open port went away; cleared
    // when a port opens.
    QString GetErrorText() override;
    // The port asked for ("/dev/ttyUSB0"), the identifier pairs ("USB 1a86:7523"), or
    // "automatic serial port".
    QString TargetText() override;

    // A port name ("COM3", "ttyUSB0") or a ','-separated list of "product:vendor" pairs, each
    // part decimal or "0x" hexadecimal; malformed pairs are skipped. A pair list keeps the
    // earlier port name. Applies at the next open, which is tried at once.
    void setTargetPort(const QString &spec);

    // Milliseconds on the clock the threaded kind's search schedule runs on; any thread.
    int64_t clockMs() const { return clock.elapsed(); }
    // Between the threaded kind's first searches after a working port or a new target.
    static constexpr int32_t kQuickRetryMs = 250;

    // The threaded kind found the target port but could not open it; written by its I/O
    // thread.
    std::atomic<bool> targetPortOpenFailed{false};
    bool useHardwareFlow = false; // RTS/CTS; also keeps RTS from being raised after opening
    bool enableDTR = false;       // raise DTR after opening instead of waiting a second
    bool isTextBased = false;     // traffic lines show text instead of hexadecimal
    void setTextBased(bool on) { isTextBased = on; }
    int32_t baudRate = 115200;
    int32_t writeChunk = 3968;    // largest block the threaded kind writes at once
    QList<uint32_t> usbIds;       // (vendor << 16) | product; 0 in a half accepts any
    QString targetPort;
    QList<QByteArray> manufacturers;
    QString lastPort;             // tried first at the next search
    // The threaded kind's search schedule: used by its I/O thread while that runs, reset by
    // setTargetPort while it does not.
    ReconnectBackoff backoff{kQuickRetryMs};
    ConnectionFailure failure; // noted by the search and the I/O thread

protected:
    struct OpenedPort
    {
        std::unique_ptr<QSerialPort> port;
        std::unique_ptr<QSerialPortInfo> info;
    };
    // How the two kinds differ in the search.
    struct SearchOptions
    {
        bool threaded = false;
        // Tested before the search and before each port; true ends it unsuccessfully.
        std::function<bool()> abandon;
    };

    // Writes the identifier and target lines the search starts with (file logging only).
    void logSearchTargets() const;
    // Finds and opens the first port that fits the settings, in the order of the search;
    // an empty result when none opened. The port is open but not yet set up.
    OpenedPort findAndOpenPort(const SearchOptions &options);
    // The settle after opening: DTR or the wait, RTS, and dropping what arrived meanwhile.
    // `wait` waits the given milliseconds; the threaded kind's stops early on a stop request.
    void settlePort(QSerialPort &port, bool raiseDtr,
                    const std::function<void(int32_t)> &wait) const;

private:
    QElapsedTimer clock;
};
