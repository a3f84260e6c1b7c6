// Start-up and shutdown of a JCZ board: firmware download for a loader board, board detection
// from the status signature, the handshakes of the board families, the start-up parameters with
// the lens-correction upload, and the shutdown sequence.

#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include "laser/connections/Connection_LibUSB.h"
#include "laser/galvo/JczOpcode.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

constexpr uint8_t kVendorOut = 0x40;
constexpr uint8_t kFirmwareRequest = 0xA0;
constexpr uint16_t kResetRegister = 0xE600;
// One table holds 65 * 65 = 4225 entries. setCorrectionTables accepts only lists of exactly this
// length, and uploadCorrection indexes up to it without another check, so the two must keep using
// the same constant.
constexpr int kTableSize = 65 * 65;

// The board names of the kinds 1 to 7, as the detection tells them.
const char *const kFoundTexts[] = {
    "",
    QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found LMC2-Lite"),
    QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found LMC2-Lite-Digital"),
    QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found USB-Lite"),
    QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found LMC4"),
    QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found LMC4 Digital"),
    QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found LMC-Dynamic"),
    QT_TRANSLATE_NOOP("jcz_fiber_thread", "Found USB-Lite dual-source"),
};

QString hexOf(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Decides which sources get CmdFiberPrepare during the handshakes. The loop code holds the same
// list for startJob, so a new source has to be added in both places.
bool fiberSourceNeedsPrepare(int32_t source)
{
    return source == 1 || source == 2 || source == 3; // JPT, IPG_YLP, IPG_YLPM
}

// A subset of the sources above. For these, sendSharedParams sends two extra commands and may
// switch the master oscillator on.
bool mopaSource(int32_t source)
{
    return source == 1 || source == 3; // JPT, IPG_YLPM
}

} // namespace

void Protocol_JCZFiber_Thread::message(const QString &text)
{
    qInfo().noquote() << "JCZ:" << text;
    if (onMessage)
        onMessage(text);
}

// Holds the controller in reset, writes each chunk to its own address and then releases the reset.
// It needs a libusb connection and returns false on any other kind. A true result says only that
// each transfer was accepted; connectPass disconnects in either case.
bool Protocol_JCZFiber_Thread::downloadFirmware(const QList<JczFirmwareChunk> &image)
{
    if (onMessage)
        onMessage(QCoreApplication::translate("gcode_thread", "Flashing card driver..."));
    auto *usb = qobject_cast<Connection_LibUSB *>(m_connection);
    if (!usb)
        return false;
    // The bytes come in by value because controlTransfer takes a mutable pointer: data() then
    // works on this copy, and the caller's chunk stays untouched.
    auto send = [usb](uint16_t value, QByteArray bytes) {
        if (usb->controlTransfer(kVendorOut, kFirmwareRequest, value, 0,
                                 reinterpret_cast<unsigned char *>(bytes.data()),
                                 static_cast<uint16_t>(bytes.size())))
            return true;
        qWarning().noquote() << QStringLiteral("JCZ: firmware transfer to 0x%1 failed")
                                    .arg(value, 4, 16, QLatin1Char('0'));
        return false;
    };
    // A partial image must never run: the controller stays in reset unless every chunk landed.
    if (!send(kResetRegister, QByteArray(1, '\x01')))
        return false;
    for (const JczFirmwareChunk &chunk : image) {
        if (!send(chunk.address, chunk.bytes))
            return false;
    }
    return send(kResetRegister, QByteArray(1, '\x00'));
}

// Returns 0 for a signature it does not know, which detectBoard turns into a fallback. boardByte4
// matters for one signature only.
int32_t Protocol_JCZFiber_Thread::kindOfSignature(uint16_t signature, uint8_t boardByte4)
{
    switch (signature) {
    case 0x8408: return 1;
    case 0x8C20: return 2;
    case 0x8421: case 0x9420: case 0x8402: return 3;
    // With 0x4C02, a fifth byte of 0x0C gives kind 5. Any other value gives kind 4, including the
    // 0 that detectBoard passes when the board reply is too short.
    case 0x4C02: return boardByte4 == 0x0C ? 5 : 4;
    case 0x2302: return 4;
    case 0x2301: return 6;
    case 0xA423: return 7;
    default: return 0;
    }
}

// Returns false only when the status reply is too short. boardKind is then 0 and the state stays
// kDetecting, so loopPass tries again. In other cases it picks a kind, runs the matching handshake
// and returns true, even for an unknown signature. A link failure on the way is not in the result,
// so the caller has to test commFailed as well.
bool Protocol_JCZFiber_Thread::detectBoard()
{
    qInfo().noquote() << "JCZ: Running startup sequence";
    QByteArray a;
    QByteArray b;
    execute(a, CmdQueryBoard);
    execute(b, CmdQueryStatus, 1);
    boardKind = 0;
    if (b.size() < kReplyBytes)
        return false;
    // The low byte comes first: bytes 02 4C at positions 2 and 3 give 0x4C02. The casts to uint8_t
    // stop a byte of 0x80 or more from being sign-extended into the high half.
    const uint16_t signature = static_cast<uint16_t>(static_cast<uint8_t>(b.at(2))
                                                     | (static_cast<uint8_t>(b.at(3)) << 8));
    const uint8_t byte4 = a.size() > 4 ? static_cast<uint8_t>(a.at(4)) : 0;
    int32_t kind = kindOfSignature(signature, byte4);
    QString found;
    if (kind == 0) {
        message(QCoreApplication::translate("jcz_fiber_thread", "Unrecognized board signature: ")
                + hexOf(b));
        // An unknown board is served as kind 3 and gets the USB-Lite handshake. Since found stays
        // empty, no board name is reported after the message above.
        kind = 3;
    } else {
        // The kind is used directly as an index, so a new kind in kindOfSignature also needs an
        // entry in kFoundTexts.
        found = QCoreApplication::translate("jcz_fiber_thread", kFoundTexts[kind]);
        if (kind == 5 && board.laserType == kLaserFiber)
            found = QCoreApplication::translate("jcz_fiber_thread",
                                                "Found LMC4 Digital - Wrong laser type chosen");
    }
    // Must be set before the handshakes, because they and the parameter senders choose their
    // commands by boardKind.
    boardKind = kind;
    QByteArray ignored;
    execute(ignored, CmdQueryBoard);
    if (kind == 1 || kind == 2)
        handshakeLmc2();
    else if (kind == 4 || kind == 5)
        handshakeLmc4();
    else
        handshakeUsbLite();
    if (!found.isEmpty())
        message(found);
    return true;
}

void Protocol_JCZFiber_Thread::fiberPrepare(bool allowed)
{
    if (allowed && board.laserType == kLaserFiber && fiberSourceNeedsPrepare(board.fiberSource)) {
        QByteArray reply;
        execute(reply, CmdFiberPrepare);
    }
}

void Protocol_JCZFiber_Thread::handshakeLmc2()
{
    qInfo().noquote() << "JCZ: Running startup sequence (LMC2_Lite)";
    QByteArray reply;
    // Blocks 0 and 1 read indexes 0 to 55, and blocks 2 and 3 read 0 to 7. The index restarts with
    // each block, which makes 128 reads in all. The data goes only to the debug log.
    for (int block = 0; block < 4; ++block) {
        const int count = block < 2 ? 56 : 8;
        QByteArray data;
        for (int i = 0; i < count; ++i) {
            execute(reply, CmdReadBoardData, static_cast<uint16_t>(i));
            // Each reply carries one word in bytes 2 and 3, low byte first. Appending them swapped
            // makes the hex log read as a number: 34 12 is logged as 1234. A short reply adds
            // nothing, so that log line comes out shorter.
            if (reply.size() > 3) {
                data.append(reply.at(3));
                data.append(reply.at(2));
            }
        }
        qDebug().noquote() << "JCZ: board data" << block + 1 << hexOf(data);
    }
    // Kind 2 is initialised both before and after its queries; kind 1 is initialised once, at the
    // end.
    if (boardKind == 2) {
        execute(reply, CmdInit);
        queryStatus();
        execute(reply, CmdQueryBoard);
        fiberPrepare(true);
        execute(reply, CmdStartup66);
        execute(reply, CmdStartup66);
        for (uint16_t i = 0; i < 8; ++i)
            execute(reply, CmdReadBoardData, i);
        execute(reply, CmdInit);
    } else {
        execute(reply, CmdQueryBoard);
        queryStatus();
        execute(reply, CmdQueryBoard);
        fiberPrepare(true);
        execute(reply, CmdInit);
    }
    if (!commFailed)
        execute(reply, CmdStartup40, 1);
    sendLmc2Params();
}

void Protocol_JCZFiber_Thread::handshakeLmc4()
{
    qInfo().noquote() << (boardKind == 5 ? "JCZ: Running startup sequence (LMC4_Digi)"
                                         : "JCZ: Running startup sequence (LMC4)");
    QByteArray reply;
    for (int round = 0; round < 2; ++round) {
        execute(reply, CmdQueryBoard);
        queryStatus();
        execute(reply, CmdQueryBoard);
        // Kind 5 passes false here, so it skips the prepare command whatever fiber source is set.
        fiberPrepare(boardKind == 4);
    }
    execute(reply, CmdInit);
    sendLmc4Params();
}

// Serves kinds 3, 6 and 7, and so also the unknown boards that detectBoard maps to kind 3.
void Protocol_JCZFiber_Thread::handshakeUsbLite()
{
    qInfo().noquote() << "JCZ: Running startup sequence (USB_Lite)";
    QByteArray reply;
    for (int round = 0; round < 2; ++round) {
        execute(reply, CmdQueryBoard);
        queryStatus();
        execute(reply, CmdQueryBoard);
        fiberPrepare(true);
    }
    execute(reply, CmdInit);
    sendUsbLiteParams();
}

// The part common to the board families. Each family's sender calls it first, and moveAxis calls
// it after a reinitialisation. Which commands go out depends on board.laserType and boardKind, so
// both must be current.
void Protocol_JCZFiber_Thread::sendSharedParams()
{
    qInfo().noquote() << "JCZ: Sending startup params (Shared)";
    uploadCorrection();
    QByteArray reply;
    execute(reply, CmdListComplete, 0);
    const int32_t type = board.laserType;
    // A laser type outside 0 to 3 gets no mode command at all.
    if (type >= 0 && type <= 3)
        execute(reply, CmdLaserMode, type == kLaserCo2 ? 0 : 1);
    execute(reply, CmdStartup17, 1);
    execute(reply, CmdStartup1C, 1);
    sendTickle(board.tickleFrequency, board.tickleSlope, board.tickleEnable);
    execute(reply, CmdStartup1A, 200);
    if ((board.pwmEnabled && type == kLaserCo2) || type == kLaserFiber || type == kLaserUv) {
        const double f = board.maxFrequency;
        // The period word is 10000 / maxFrequency, cut to a whole number: 30 gives 333. A
        // frequency of 0 or less gives 32767, and 20000 gives 0, which the clamp lifts to 1. The
        // clamp comes before the cast because converting an out-of-range double to uint16_t is
        // undefined.
        const double c = f > 0 ? std::trunc(10000.0 / f) : 0x7FFF;
        const auto word = static_cast<uint16_t>(std::clamp(std::isfinite(c) ? c : 0x7FFF,
                                                           1.0, 32767.0));
        execute(reply, CmdPeriodB, word);
        execute(reply, CmdPeriodA, word);
    }
    if (type == kLaserSpi) {
        execute(reply, CmdSpiSimmer, board.simmerWord, board.simmerOn ? 1 : 0);
        execute(reply, CmdStartup23);
    }
    const int32_t kind = boardKind;
    // Kinds 2 and 5 are left out. moveAxis tests the same set before it switches the oscillator
    // off, so the two conditions belong together.
    if ((kind == 1 || kind == 3 || kind == 4 || kind == 6 || kind == 7) && type == kLaserFiber) {
        const bool mopa = mopaSource(board.fiberSource);
        if (mopa) {
            execute(reply, CmdStartup2F, 1);
            execute(reply, CmdStartup30, 0);
            // moOnBoard becomes true for these sources even with the on-demand setting, when the
            // command below sends 0. terminateJob reads the flag to decide whether to send the off
            // command.
            moOnBoard = true;
        }
        execute(reply, CmdMasterOscillator, mopa && !board.oscillatorOnDemand ? 1 : 0);
    }
    if (type == kLaserUv)
        execute(reply, CmdStartup23);
    if (kind == 2 || kind == 4 || kind == 5 || kind == 6)
        execute(reply, CmdStartup2E, 4091, 1, 409, 100);
    const double size = board.fieldSize;
    // Field scale word: 16384 divided by the field size and rounded, so a size of 110 gives 149. A
    // size of 0 or less gives 0.
    const double unit = size > 0 ? std::round(16384.0 / size) : 0.0;
    execute(reply, CmdFieldSetup, 0,
            static_cast<uint16_t>(std::clamp(std::isfinite(unit) ? unit : 0.0, 0.0, 65535.0)),
            1000, 24);
}

// Writes the held outputWord to the port. Some callers have just written 0 there, so this is what
// brings the configured levels back.
void Protocol_JCZFiber_Thread::finishParams(bool readInputsFirst)
{
    queryStatus();
    if (readInputsFirst)
        readInputs();
    QByteArray reply;
    execute(reply, CmdWritePort, outputWord);
    queryStatus();
}

void Protocol_JCZFiber_Thread::sendLmc2Params()
{
    sendSharedParams();
    qInfo().noquote() << "JCZ: Sending startup params (LMC2_Lite)";
    QByteArray reply;
    execute(reply, CmdWritePort, 0);
    execute(reply, CmdStartup3A, 0);
    if (boardKind == 1) {
        execute(reply, CmdStartup31, 4);
        execute(reply, CmdStartup31, 1);
    }
    execute(reply, CmdStartup3A, 0);
    finishParams(true);
}

void Protocol_JCZFiber_Thread::sendLmc4Params()
{
    sendSharedParams();
    qInfo().noquote() << "JCZ: Sending startup params (LMC4)";
    QByteArray reply;
    execute(reply, CmdStartup3A, 0);
    execute(reply, CmdStartupLevel, 2047);
    execute(reply, CmdStartup3A, 0);
    finishParams(false);
}

void Protocol_JCZFiber_Thread::sendUsbLiteParams()
{
    sendSharedParams();
    qInfo().noquote() << "JCZ: Sending startup params (USB_Lite)";
    QByteArray reply;
    execute(reply, CmdStartup3A, 0);
    execute(reply, CmdWritePort, 0);
    execute(reply, CmdStartup3A, 0);
    execute(reply, CmdStartupLevel, 3275);
    finishParams(false);
}

// Sends the parameters again without repeating the handshake. readyPass calls it when
// startupParamsPending is set, so changed settings reach a connected board. The kinds are grouped
// as in detectBoard.
void Protocol_JCZFiber_Thread::sendStartupParams()
{
    const int32_t kind = boardKind;
    if (kind == 1 || kind == 2)
        sendLmc2Params();
    else if (kind == 4 || kind == 5)
        sendLmc4Params();
    else
        sendUsbLiteParams();
}

// Takes both tables or neither: if one list has the wrong length, both are cleared, and the next
// upload sends the null table. Passing empty lists therefore removes the correction. The board
// sees the change only at the next upload.
void Protocol_JCZFiber_Thread::setCorrectionTables(const QList<int16_t> &galvo1,
                                                   const QList<int16_t> &galvo2)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    if (galvo1.size() == kTableSize && galvo2.size() == kTableSize) {
        table1 = galvo1;
        table2 = galvo2;
    } else {
        table1.clear();
        table2.clear();
    }
}

bool Protocol_JCZFiber_Thread::hasCorrectionTables()
{
    std::lock_guard<std::mutex> lock(tableMutex);
    // Testing one table is enough, because the setter fills or clears both together.
    return !table1.isEmpty();
}

void Protocol_JCZFiber_Thread::uploadCorrection()
{
    QList<int16_t> t1;
    QList<int16_t> t2;
    {
        // The lists are copied under the lock and sent after it is released, so
        // setCorrectionTables need not wait for thousands of transfers. QList shares its data,
        // which keeps the copies cheap.
        std::lock_guard<std::mutex> lock(tableMutex);
        t1 = table1;
        t2 = table2;
    }
    QByteArray reply;
    if (!t1.isEmpty()) {
        qInfo().noquote() << "JCZ: Sending correction table";
        execute(reply, CmdCorrectionBegin, 1);
        // Galvo 1 and galvo 2 values travel in pairs. Only the first entry carries 0 as its last
        // word; the rest carry 1. The casts keep the bit pattern, so -1 is sent as 0xFFFF.
        for (int i = 0; i < kTableSize; ++i)
            sendCommand(CmdCorrectionEntry, static_cast<uint16_t>(t1[i]),
                        static_cast<uint16_t>(t2[i]), i == 0 ? 0 : 1);
    } else {
        qInfo().noquote() << "JCZ: Sending null correction table";
        execute(reply, CmdCorrectionBegin, 0);
    }
    execute(reply, CmdCorrectionEnd);
    // The handshakes also come through here, so a resend that was pending at connection time is
    // settled by them and readyPass does not repeat it.
    startupParamsPending = false;
    requestDone = true;
}

// Polls about once a millisecond until the board is idle. Returns false when the link fails or
// waitLimitMs runs out. The limit is tested after a status query, so at least one query is made
// even with a limit of 0.
bool Protocol_JCZFiber_Thread::waitNotBusy(bool withInputs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (withInputs)
            readInputs();
        queryStatus();
        if (commFailed) {
            qWarning().noquote() << "JCZ: the link failed while waiting for the board";
            return false;
        }
        if (!busy)
            return true;
        if (clock.elapsed() >= waitLimitMs) {
            qWarning().noquote() << "JCZ: the board stayed busy; waiting given up";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Called by run when the worker ends with a board still connected. It waits for the current work,
// sends a one-packet list that jumps to the centre, and then switches the outputs off in the order
// of the board kind.
void Protocol_JCZFiber_Thread::shutdownBoard()
{
    qInfo().noquote() << "JCZ: Sending shutdown sequence";
    waitNotBusy(true);
    QByteArray reply;
    execute(reply, CmdListPrepare);
    execute(reply, CmdGetPosition);
    execute(reply, CmdGotoXY, 0x8001, 0x8001);
    queryStatus();
    QByteArray packet;
    packet.reserve(kPacketBytes);
    appendListCommand(packet, ListBegin);
    appendListCommand(packet, ListDelay, 800);
    appendListCommand(packet, ListJumpSpeed, 664);
    appendListCommand(packet, ListJumpDelay, 15);
    appendListCommand(packet, ListJump, kCentreWord, kCentreWord, 0, 1, 0);
    // Write below sends exactly kPacketBytes from this buffer, so the five commands are filled up
    // with no-operation entries.
    while (packet.size() < kPacketBytes)
        appendListCommand(packet, ListNop);
    if (!commFailed && m_connection
        && m_connection->Write(packet.constData(), kPacketBytes) != kPacketBytes)
        commFailed = true;
    execute(reply, CmdPacketWritten, 1);
    execute(reply, CmdRunList);
    execute(reply, CmdListComplete, 1);
    waitNotBusy(false);
    // Kind 1 clears its port last, after the tickle and the oscillator are off, while kinds 3 to 7
    // clear it first. Kind 2 gets no commands here.
    const int32_t kind = boardKind;
    if (kind == 1) {
        execute(reply, CmdWritePort, 0x20);
        sendTickle(board.tickleFrequency, board.tickleSlope, false);
        execute(reply, CmdMasterOscillator, 0);
        execute(reply, CmdWritePort, 0);
    } else if (kind >= 3 && kind <= 7) {
        execute(reply, CmdWritePort, 0);
        sendTickle(board.tickleFrequency, board.tickleSlope, false);
        execute(reply, CmdMasterOscillator, 0);
        execute(reply, CmdStartupLevel, 409);
    }
}
