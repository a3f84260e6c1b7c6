#pragma once
// The byte transport between one driver and one machine. Every transport the program speaks
// derives from it; the main window owns the one connection of the active device and hands it
// to the driver. The base answers give the behaviour of a kind that does not override them.
// Kinds never throw and never show a dialog: failure is `IsOpen` false, a short `Write` count
// or `Read` false, with a log line.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // The kind identifier (ConnectionKindId).
    virtual int32_t GetType() = 0;
    // Releases the port, handle, socket or thread; the connection can be opened again.
    virtual void Close();
    // Largest payload of one datagram; 0 when the kind has no datagram limit.
    virtual int32_t MaxDatagramSize();
    // Whether the configured device can be found now, without opening it.
    virtual bool IsAvailable();
    virtual bool IsOpen() = 0;
    // Opens, then waits at most `timeoutMs` for the transport; answers IsOpen.
    virtual bool OpenWait(int32_t timeoutMs) = 0;
    virtual void Open() = 0;
    // Stops at once, dropping queued data.
    virtual void Disconnect() = 0;
    // Stops after queued output has been sent; without a queue of its own, the same as
    // Disconnect.
    virtual void Shutdown();
    // Why the link last failed, in plain words ("connection refused", "port busy"); empty when
    // nothing failed since it last opened, or for a kind that does not tell. Any thread.
    virtual QString GetErrorText();
    // Where the link goes, as the operator names it ("192.168.1.20:23", "/dev/ttyUSB0");
    // empty for a kind that does not tell. Any thread.
    virtual QString TargetText();
    // Resets the link to the machine.
    virtual void Reopen();
    // Sends or queues bytes; answers how many were accepted.
    virtual int32_t Write(const char *data, int32_t length) = 0;
    // Blocks, bounded by the kind, until the output queue can take `bytes` more.
    virtual void WaitForSpace(int32_t bytes);
    virtual void ClearBuffers();
    // Blocks until all queued output has left, at most `timeoutMs`.
    virtual void WaitForWritesDone(int32_t timeoutMs);
    // Appends the bytes available now; true when any were appended.
    virtual bool Read(QByteArray &buffer) = 0;
    // Delivers one received line.
    virtual bool ReadLine(QByteArray &buffer) = 0;
    // The local and the peer's port of a network kind; the other kinds ignore them.
    virtual void setNetworkPorts(uint16_t localPort, uint16_t remotePort);
    // Counts the links made so far. A kind that reconnects by itself counts each new link, so
    // a reader that saw IsOpen all along can still tell a link that dropped and came back.
    // The base counts nothing (0).
    virtual uint64_t LinkGeneration();
    // Bytes written but not yet taken by the other end; 0 for a kind that cannot tell.
    virtual int64_t BytesToWrite();

    // Leases held on this connection; only ConnectionLease reads or writes it, on the thread
    // of the driver operation that holds the lease.
    int32_t userCount = 0;
};
