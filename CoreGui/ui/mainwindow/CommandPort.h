#pragma once

#include "core/ProgramPorts.h"

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QString>

class QObject;
class QUdpSocket;

// What the commands of the local command port ask of the program. Each operation answers
// whether it ran; the defaults answer false, which the port reports as "!", so a command whose
// operation the program does not have yet is refused rather than pretended.
class CommandPortTarget
{
public:
    virtual ~CommandPortTarget() = default;

    // A modal box or the window's modeless dialog is open: every command but "PING" is refused.
    virtual bool dialogOpen() const;
    // "LOADFILE:" (force false) and "FORCELOAD:" (force true).
    virtual bool loadFile(const QString& path, bool force);
    virtual bool importFile(const QString& path);
    // "LASER:": false when no device shows this name.
    virtual bool selectDevice(const QString& name);
    // A protocol is current and not busy ("STATUS", and the condition of "START").
    virtual bool deviceReady() const;
    // "START" once deviceReady() holds: false when the program cannot start jobs yet.
    virtual bool startJob();
    // "CLOSE": the normal close, with its questions. "FORCECLOSE": the event loop ends.
    virtual void closeAll();
    virtual void quit();
};

// The program's local command port: datagrams on 127.0.0.1:port (19840 unless moved), each
// answered with "OK", "!" or "?" to replyPort (19841) of the sender. Only datagrams sent from
// a socket of this user are served; the others are dropped unanswered. It lives on the GUI
// thread and is polled by the window's housekeeping tick; no signal of the socket is used, so
// a command never runs in the middle of other work.
class CommandPort
{
public:
    // The socket belongs to owner (a QObject child), so it goes with the window. The window
    // passes the ports in force (core/ProgramPorts.h).
    explicit CommandPort(QObject* owner, quint16 port = kDefaultCommandPort,
                         quint16 replyPort = kDefaultReplyPort);

    quint16 port() const { return commandPort; }
    quint16 replyPort() const { return answerPort; }

    // Binds the socket; false (and no socket) when the port is taken.
    bool bind();
    bool isBound() const;
    QUdpSocket* socket() const;

    // One housekeeping tick: while there is no socket, a bind is tried on the first tick and on
    // every eighth after it (every 2 s at 250 ms); then the pending datagrams are served.
    void tick(CommandPortTarget& target);

    // A datagram as the log shows it: its first kLoggedCharacters characters, with control
    // characters, backslashes and bytes that are not UTF-8 written as escapes ("\x1b").
    static constexpr int kLoggedCharacters = 80;
    static QString loggedText(const QByteArray& datagram);

    // Reads and answers every pending datagram of this user. Stops after "CLOSE" and
    // "FORCECLOSE": what is queued behind them waits.
    void readPending(CommandPortTarget& target);

private:
    void reply(const QHostAddress& to, const char* text);

    QObject* owner;
    quint16 commandPort;
    quint16 answerPort;
    QPointer<QUdpSocket> commandSocket;
    int udpRetryCounter = 0;
};
