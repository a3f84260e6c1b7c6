/*
 * Turns UDP datagrams into calls on a CommandPortTarget and sends back a short text answer.
 * Control enters through tick(), which sees to the socket with bind() and then has readPending()
 * empty the queue. There a datagram passes the sender check, the log and the dialog check, in that
 * order, before its text chooses an operation. The guarded socket pointer and the retry count are
 * what one tick leaves for the next.
 */
#include "ui/mainwindow/CommandPort.h"

#include "platform/SocketOwner.h"

#include <QApplication>
#include <QDebug>
#include <QUdpSocket>

bool CommandPortTarget::dialogOpen() const
{
    return QApplication::activeModalWidget() != nullptr;
}

bool CommandPortTarget::loadFile(const QString&, bool)
{
    return false;
}

bool CommandPortTarget::importFile(const QString&)
{
    return false;
}

bool CommandPortTarget::selectDevice(const QString&)
{
    return false;
}

bool CommandPortTarget::deviceReady() const
{
    return false;
}

bool CommandPortTarget::startJob()
{
    return false;
}

void CommandPortTarget::closeAll()
{
    // Windows get ordinary close events, and one that refuses stops the closing, so the program
    // may still be running afterwards.
    QApplication::closeAllWindows();
}

void CommandPortTarget::quit()
{
    QCoreApplication::quit();
}

CommandPort::CommandPort(QObject* owner, quint16 port, quint16 replyPort)
    : owner(owner), commandPort(port), answerPort(replyPort)
{
}

bool CommandPort::bind()
{
    // A repeated call keeps the socket that is already bound.
    if (commandSocket)
        return true;
    auto* socket = new QUdpSocket(owner);
    // LocalHost keeps the port off the network: only programs on this machine can reach it.
    if (!socket->bind(QHostAddress(QHostAddress::LocalHost), commandPort)) {
        // Without this the owner would collect one more unused child socket with each failed
        // retry.
        delete socket;
        return false;
    }
    // Set only after a successful bind, so for isBound(), tick() and readPending() a non-null
    // pointer means a bound socket.
    commandSocket = socket;
    return true;
}

bool CommandPort::isBound() const
{
    return !commandSocket.isNull();
}

QUdpSocket* CommandPort::socket() const
{
    return commandSocket.data();
}

void CommandPort::tick(CommandPortTarget& target)
{
    if (!commandSocket) {
        if (udpRetryCounter == 0)
            bind();
        // The count runs from 0 to 7 and wraps, so after a try at 0 the next seven ticks skip
        // bind(). It stands still while a socket exists.
        udpRetryCounter = (udpRetryCounter + 1) & 7;
    }
    readPending(target);
}

void CommandPort::reply(const QHostAddress& to, const char* text)
{
    // qstrlen leaves out the terminating zero, so "OK" goes out as two bytes.
    commandSocket->writeDatagram(text, qstrlen(text), to, answerPort);
}

namespace {

// The match is case-sensitive, and rest is written only on success. A bare "LOADFILE:" matches too
// and gives an empty rest.
bool takePrefix(const QByteArray& datagram, const char* prefix, QString& rest)
{
    if (!datagram.startsWith(prefix))
        return false;
    rest = QString::fromUtf8(datagram.mid(qstrlen(prefix)));
    return true;
}

// Whether the socket the datagram came from is this user's. Checked before anything of the
// datagram is used or logged: another user must not load, close or start anything here. A
// sender whose socket has closed by the time of the tick cannot be told from another user
// sending and closing at once, so it is dropped too.
bool fromThisUser(const QHostAddress& sender, quint16 senderPort)
{
    switch (udpSocketOwner(sender, senderPort)) {
    case SocketOwner::ThisUser:
        return true;
    case SocketOwner::AnotherUser:
        qWarning().noquote() << "Command from another user ignored";
        return false;
    case SocketOwner::Unknown:
        break;
    }
    qWarning().noquote() << "Command from an unknown sender ignored";
    return false;
}

} // namespace

// Takes one UTF-8 character per round, or one byte where none decodes, and counts either as one
// towards the limit. The bytes 41 c3 a9 ff give "A", "é" and "\xff": three characters from four
// bytes.
QString CommandPort::loggedText(const QByteArray& datagram)
{
    const auto escaped = [](uchar byte) { return QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0')); };
    QString text;
    int characters = 0;
    qsizetype at = 0;
    while (at < datagram.size() && characters < kLoggedCharacters) {
        const auto lead = uchar(datagram.at(at));
        int length = 1;
        // 0xc0, 0xc1 and 0xf5 upwards begin no valid UTF-8 sequence, so they keep length 1 and end
        // up escaped.
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
            length = 3;
        else if (lead >= 0xf0 && lead <= 0xf4)
            length = 4;
        QString piece;
        if (lead < 0x80) {
            if (lead == '\\')
                piece = QStringLiteral("\\\\");
            else if (lead >= 0x20 && lead < 0x7f)
                piece = QChar(lead);
            else
                piece = escaped(lead);
        } else if (length > 1 && at + length <= datagram.size()) {
            // Overlong forms, surrogates and stray continuation bytes decode to U+FFFD.
            const QString decoded = QString::fromUtf8(datagram.mid(at, length));
            bool printable = !decoded.isEmpty() && !decoded.contains(QChar::ReplacementCharacter);
            // A four-byte form decodes to a surrogate pair, whose halves do not pass isPrint() on
            // their own.
            for (const QChar c : decoded)
                printable = printable && (c.isPrint() || c.isSurrogate());
            if (printable)
                piece = decoded;
            else
                length = 1;
        } else {
            // A stray byte, or a sequence cut off by the end of the datagram: only this byte is
            // escaped and the next one is judged afresh.
            length = 1;
        }
        if (piece.isEmpty())
            piece = escaped(lead);
        text += piece;
        at += length;
        ++characters;
    }
    if (at < datagram.size())
        text += QStringLiteral("... (%1 bytes)").arg(datagram.size());
    return text;
}

void CommandPort::readPending(CommandPortTarget& target)
{
    QByteArray datagram;
    QHostAddress sender;
    quint16 senderPort = 0;
    while (commandSocket && commandSocket->hasPendingDatagrams()) {
        // pendingDatagramSize() can answer -1, which must not become a buffer size.
        datagram.resize(qMax<qint64>(0, commandSocket->pendingDatagramSize()));
        const qint64 got = commandSocket->readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
        if (got < 0)
            break;
        // The read has already taken the empty datagram off the queue, so the loop moves on
        // without answering.
        if (got == 0)
            continue;
        if (!fromThisUser(sender, senderPort))
            continue;
        // Cut to the bytes received, because the comparisons below are exact: "PING" followed by a
        // newline matches no command.
        datagram.resize(got);
        qDebug().noquote() << "DGRec:" << loggedText(datagram);

        if (datagram != "PING" && target.dialogOpen()) {
            reply(sender, "!");
            continue;
        }

        QString rest;
        if (takePrefix(datagram, "LOADFILE:", rest)) {
            reply(sender, target.loadFile(rest, false) ? "OK" : "!");
        } else if (takePrefix(datagram, "FORCELOAD:", rest)) {
            reply(sender, target.loadFile(rest, true) ? "OK" : "!");
        } else if (datagram == "CLOSE") {
            // Answered before closing, which may take the socket down with its owner. The "OK"
            // therefore means accepted, not closed.
            reply(sender, "OK");
            target.closeAll();
            return;
        } else if (datagram == "FORCECLOSE") {
            reply(sender, "OK");
            target.quit();
            return;
        } else if (takePrefix(datagram, "IMPORT:", rest)) {
            reply(sender, target.importFile(rest) ? "OK" : "!");
        } else if (takePrefix(datagram, "LASER:", rest)) {
            reply(sender, target.selectDevice(rest) ? "OK" : "!");
        } else if (datagram == "START") {
            // startJob() is not called unless deviceReady() has just answered true.
            reply(sender, target.deviceReady() && target.startJob() ? "OK" : "!");
        } else if (datagram == "STATUS") {
            reply(sender, target.deviceReady() ? "OK" : "!");
        } else if (datagram == "PING") {
            reply(sender, "OK");
        } else {
            reply(sender, "?");
        }
    }
}
