/*
 * Drives a JCZ galvo board along two paths. Immediate commands go through sendCommand and
 * readReply, usually by way of execute, which refreshes the status flags from the answer; once
 * commFailed is set they are dropped. List commands are encoded from settings, jumps and marks,
 * collected in currentPacket and moved to packetQueue under queueMutex, where takePacket fetches
 * them. The encoders skip settings whose cached word is unchanged, so resetQueue belongs before a
 * new job and closeList at its end. Other threads get the galvo position through a ticket that
 * servePositionRequest answers.
 */
#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include "core/LogHandler.h"
#include "laser/connections/Connection.h"
#include "laser/galvo/JczOpcode.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

// Rounds and saturates into lo..hi; a NaN gives lo, so no value from a plan or a setting can
// make an out-of-range conversion.
int64_t saturate(double value, int64_t lo, int64_t hi)
{
    // Written as a negated comparison because every ordered comparison with NaN is false; a plain
    // value < lo would let NaN through to the cast.
    if (!(value >= static_cast<double>(lo)))
        return lo;
    if (value >= static_cast<double>(hi))
        return hi;
    // The cast drops the fraction, so 2.7 gives 2. Callers that want the nearest integer use
    // roundSaturate, which gives 3.
    return static_cast<int64_t>(value);
}

int64_t roundSaturate(double value, int64_t lo, int64_t hi)
{
    return saturate(std::round(value), lo, hi);
}

// Keeps the low 16 bits and does not clamp: 0x10005 would become 5. Values that can exceed a word
// have to be limited before they get here.
uint16_t word(int64_t value)
{
    return static_cast<uint16_t>(value & 0xFFFF);
}

constexpr double kMicrosPer10 = 10.0;
constexpr int64_t kDelayUnitUs = 10;
// Delays beyond this are cut to it: half an hour of list waits, some 2800 commands.
constexpr int64_t kMaxDelayUs = std::numeric_limits<int32_t>::max();
// Speed words: board units per mm/s over a 1000th of the field, and the galvos' step.
constexpr double kSpeedScale = 1.278;
constexpr double kSpeedDivisor = 1000.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kRightAngle = 90.0;
constexpr double kHalfTurn = 180.0;
constexpr double kFullTurn = 360.0;
// Full power, 100 percent, comes to 4095.
constexpr double kFiberPowerPerPercent = 40.95;
constexpr double kOnTimeUnitNs = 50.0;
constexpr double kPercent = 100.0;
constexpr double kUvWordsPerUs = 20.0; // 50 ns units
constexpr double kNsPerUs = 1000.0;
constexpr double kFiberPeriodUnits = 2e7; // 50 ns units per second
constexpr double kPeriodUnits = 1e7;      // 100 ns units per second
constexpr double kNsPerSecond = 1e9;
constexpr double kTickleBase = 10000.0;
constexpr int64_t kTickleMaxPeriod = 0x7FFF;
constexpr double kTicklePulseScale = 1000.0;
constexpr int64_t kTicklePulseUnit = 50;

} // namespace

Protocol_JCZFiber_Thread::Protocol_JCZFiber_Thread(QObject *parent) : QThread(parent)
{
    currentPacket.reserve(kPacketBytes);
    const struct
    {
        InputTrigger *trigger;
        const char *name;
        bool latched;
    } triggers[] = {{&frameTrigger, "Frame", true},
                    {&markTrigger, "Mark", true},
                    {&stopTrigger, "Stop", false},
                    {&doorTrigger, "Door", false}};
    for (const auto &t : triggers) {
        t.trigger->name = QString::fromLatin1(t.name);
        t.trigger->holdMs = kTriggerHoldMs;
        t.trigger->latched = t.latched;
    }
    markTrigger.releaseMode = true;
}

Protocol_JCZFiber_Thread::~Protocol_JCZFiber_Thread()
{
    // Every wait of the loop ends on its own, so the thread is never killed mid-transfer.
    quit = true;
    // A QThread object must not be destroyed while its thread still runs, so the destructor blocks
    // here until the thread has finished.
    wait();
}

// --- Immediate commands. ---

void Protocol_JCZFiber_Thread::sendCommand(uint16_t opcode, uint16_t w1, uint16_t w2, uint16_t w3,
                                           uint16_t w4, uint16_t w5)
{
    // After a failure, or without a connection, the command is dropped silently; the caller learns
    // of it only through commFailed or an empty reply.
    if (commFailed || !m_connection)
        return;
    QByteArray bytes;
    bytes.reserve(kCommandBytes);
    appendListCommand(bytes, opcode, w1, w2, w3, w4, w5);
    if (m_connection->Write(bytes.constData(), kCommandBytes) == kCommandBytes)
        return;
    // One retry with the whole command. Only a second short or failed write counts as a loss of
    // communication.
    if (m_connection->Write(bytes.constData(), kCommandBytes) == kCommandBytes)
        return;
    qWarning().noquote() << QStringLiteral("JCZ: command 0x%1 could not be written")
                                .arg(opcode, 4, 16, QLatin1Char('0'));
    commFailed = true;
}

// Collects an answer that may arrive in several pieces. A closed connection ends the loop without
// setting commFailed, so callers must check the length of the reply and not just the flag.
void Protocol_JCZFiber_Thread::readReply(QByteArray &reply, int minLength)
{
    reply.clear();
    if (!m_connection)
        return;
    while (!commFailed && reply.size() < minLength && m_connection->IsOpen()) {
        const qsizetype before = reply.size();
        // A read that succeeds but adds no bytes counts as no answer; without this check the loop
        // could spin forever.
        if (!m_connection->Read(reply) || reply.size() == before) {
            qWarning().noquote() << "JCZ: the board did not answer";
            commFailed = true;
        }
    }
}

void Protocol_JCZFiber_Thread::refreshStatus(uint8_t status)
{
    busy = (status & kBusyBit) != 0;
    paused = (status & kPausedBit) != 0;
    ready = (status & kReadyBit) != 0;
    const bool moving = (status & kAxisMovingBit) != 0;
    // requestDone is raised only on the change from moving to standing still. An idle axis
    // reported again and again does not raise it a second time.
    if (moving != axisMoving.load()) {
        axisMoving = moving;
        if (!moving)
            requestDone = true;
    }
}

// One command and its answer. On failure the reply comes back empty or short, so each caller that
// reads words from it tests the size first.
void Protocol_JCZFiber_Thread::execute(QByteArray &reply, uint16_t opcode, uint16_t w1,
                                       uint16_t w2, uint16_t w3, uint16_t w4, uint16_t w5)
{
    if (commFailed) {
        // Emptied so that a caller reusing its buffer cannot take an earlier answer for this one.
        reply.clear();
        return;
    }
    sendCommand(opcode, w1, w2, w3, w4, w5);
    readReply(reply, kReplyBytes);
    if (reply.size() >= kStatusReplyBytes)
        refreshStatus(static_cast<uint8_t>(reply.at(kStatusByte)));
}

// The reply itself is not needed, because execute has already copied its status byte into the
// flags.
void Protocol_JCZFiber_Thread::queryStatus()
{
    QByteArray reply;
    execute(reply, CmdQueryStatus, 0);
}

namespace {

uint16_t replyWord(const QByteArray &reply, int offset)
{
    // The low byte comes first: 0x34 0x12 reads as 0x1234. Both bytes go through uint8_t because a
    // signed char of 0x80 or more would otherwise be sign-extended and spoil the high bits.
    return static_cast<uint16_t>(static_cast<uint8_t>(reply.at(offset))
                                 | (static_cast<uint8_t>(reply.at(offset + 1)) << 8));
}

// These are byte offsets into the reply, not word indices.
constexpr int kReplyWord1 = 2;
constexpr int kReplyWord2 = 4;
constexpr int kAxisSignByte = 5;
constexpr uint8_t kAxisSignBit = 0x80;

} // namespace

void Protocol_JCZFiber_Thread::readInputs()
{
    QByteArray reply;
    execute(reply, CmdReadInputs);
    // A short reply leaves inputWord at its last value and does not feed the triggers, so a lost
    // answer is not taken for a change of the inputs.
    if (reply.size() < kReplyBytes)
        return;
    // The inputs are inverted here, so a 0 bit from the board becomes 1: 0xFFFE is stored as
    // 0x0001. The cast is needed because ~ works on int and would set the upper bits.
    const auto word = static_cast<uint16_t>(~replyWord(reply, kReplyWord1));
    inputWord = word;
    if (fileLoggingOn) {
        qInfo().noquote() << QStringLiteral("In: %1 %2")
                                 .arg(word, 4, 16, QLatin1Char('0'))
                                 .arg(word, 16, 2, QLatin1Char('0'));
    }
    feedTriggers();
}

bool Protocol_JCZFiber_Thread::getPosition(uint16_t &x, uint16_t &y)
{
    QByteArray reply;
    execute(reply, CmdGetPosition);
    if (reply.size() < kReplyBytes)
        return false;
    x = replyWord(reply, kReplyWord1);
    y = replyWord(reply, kReplyWord2);
    return true;
}

bool Protocol_JCZFiber_Thread::getAxisPosition(int32_t &position)
{
    QByteArray reply;
    execute(reply, CmdAxisPosition);
    if (reply.size() < kReplyBytes)
        return false;
    // The position is sign and magnitude, not two's complement: three bytes of magnitude, lowest
    // first, then the sign in the top bit of byte 5. The bytes 0x10 0x27 0x00 0x80 give -10000.
    const int32_t magnitude = static_cast<uint8_t>(reply.at(2))
                              | (static_cast<uint8_t>(reply.at(3)) << 8)
                              | (static_cast<uint8_t>(reply.at(4)) << 16);
    position = (static_cast<uint8_t>(reply.at(kAxisSignByte)) & kAxisSignBit) ? -magnitude
                                                                                : magnitude;
    return true;
}

void Protocol_JCZFiber_Thread::sendTickle(float frequency, float pulse, bool enable)
{
    // A frequency of 20 gives a period of 500. A frequency of zero divides to infinity and is held
    // at the longest period, and a negative one ends at 1.
    const uint16_t period = word(saturate(kTickleBase / frequency, 1, kTickleMaxPeriod));
    // The limit is applied before the division by the unit, so the quotient fits a word. A pulse
    // of 1 becomes 1000 and then 20 units.
    const uint16_t width = word(saturate(double(pulse) * kTicklePulseScale, 0,
                                         int64_t(kTicklePulseUnit) * 0xFFFF)
                                / kTicklePulseUnit);
    QByteArray reply;
    execute(reply, CmdTickle, period, width, enable ? 1 : 0);
}

// --- The packet queue. ---

void Protocol_JCZFiber_Thread::appendListCommand(QByteArray &packet, uint16_t opcode,
                                                 uint16_t w1, uint16_t w2, uint16_t w3,
                                                 uint16_t w4, uint16_t w5)
{
    // Six words, each written low byte first whatever the byte order of the host, so opcode 0x8001
    // goes out as 0x01 0x80. Immediate and list commands share this layout.
    const uint16_t words[] = {opcode, w1, w2, w3, w4, w5};
    char bytes[kCommandBytes];
    for (int i = 0; i < 6; ++i) {
        bytes[2 * i] = static_cast<char>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(words[i] >> 8);
    }
    packet.append(bytes, kCommandBytes);
}

// Returns the bytes now in the open packet or, when this command filled it, the request seen by
// flushPacket as an int. The two meanings share one return value, so it can't be read as a size
// without care.
int Protocol_JCZFiber_Thread::addListCommand(uint16_t opcode, uint16_t w1, uint16_t w2,
                                             uint16_t w3, uint16_t w4, uint16_t w5)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        appendListCommand(currentPacket, opcode, w1, w2, w3, w4, w5);
        ++listCommandsAdded;
        if (currentPacket.size() < kPacketBytes)
            return static_cast<int>(currentPacket.size());
    }
    // Called after the inner block has released queueMutex, because flushPacket locks the same
    // non-recursive mutex and would otherwise deadlock.
    return static_cast<int>(flushPacket(false));
}

Protocol_JCZFiber_Thread::JczRequest Protocol_JCZFiber_Thread::flushPacket(bool final)
{
    // Read once, so that the value returned is the same one that decided whether the packet was
    // queued or dropped.
    const JczRequest seen = request.load();
    std::lock_guard<std::mutex> lock(queueMutex);
    if (seen == JczRequest::Stop) {
        // A job being stopped never reaches the board, and the packet never grows past one.
        currentPacket.clear();
        return seen;
    }
    packetQueue.append(JczPacket{currentPacket, final});
    currentPacket.clear();
    ++packetsQueued;
    return seen;
}

// Fills the open packet up with ListNop, since packets are queued at full size, and marks it as
// final. An empty packet becomes one made up of nops alone. With a Stop pending nothing is queued,
// so no final packet follows.
Protocol_JCZFiber_Thread::JczRequest Protocol_JCZFiber_Thread::closeList()
{
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        while (currentPacket.size() < kPacketBytes)
            appendListCommand(currentPacket, ListNop);
    }
    return flushPacket(true);
}

// Forgets the queue, the assumed galvo position and the cached words. With the caches unset, the
// next job sends its settings again instead of relying on what an earlier job left in the board.
void Protocol_JCZFiber_Thread::resetQueue()
{
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        packetQueue.clear();
        currentPacket.clear();
        packetsQueued = 0;
    }
    position = Point2();
    previousPosition = Point2();
    lastAngle = 0.0f;
    packetsSent = 0;
    // lastJumpX and lastJumpY are wider than the 16-bit words they are compared with, so the unset
    // mark can stand for no position. The first jump is therefore sent even when it goes to the
    // centre, where position already stands.
    for (uint32_t *cache : {&periodWord, &periodNs, &laserOnDelay, &laserOffDelay, &jumpSpeedWord,
                            &markSpeedWord, &powerLevel, &onTimeWord, &lastJumpX, &lastJumpY,
                            &polygonDelay, &jumpDelay})
        *cache = kCacheUnset;
}

// Takes packets in the order they were queued; out is left untouched when there is none.
bool Protocol_JCZFiber_Thread::takePacket(JczPacket &out)
{
    std::lock_guard<std::mutex> lock(queueMutex);
    if (packetQueue.isEmpty())
        return false;
    out = packetQueue.takeFirst();
    return true;
}

int Protocol_JCZFiber_Thread::queuedPacketCount()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    return static_cast<int>(packetQueue.size());
}

// Counts the packets queued since resetQueue. Unlike queuedPacketCount, it does not fall when
// takePacket removes one.
int32_t Protocol_JCZFiber_Thread::packetsQueuedCount()
{
    std::lock_guard<std::mutex> lock(queueMutex);
    return packetsQueued;
}

// --- List encoders. ---

void Protocol_JCZFiber_Thread::emitSettingWord(uint16_t opcode, uint32_t value, uint32_t &cache,
                                               bool force)
{
    // The comparison is between encoded words, not the caller's units, so a changed speedFactor
    // makes the same mm/s go out again. With force the word is sent even if unchanged.
    if (value == cache && !force)
        return;
    cache = value;
    addListCommand(opcode, word(value));
}

// Splits a long wait into several commands. The division drops the remainder: 25 µs gives one
// command with the word 2, that is 20 µs, and less than 10 µs adds nothing.
void Protocol_JCZFiber_Thread::listDelay(int64_t microseconds)
{
    int64_t n = std::min(microseconds, kMaxDelayUs) / kDelayUnitUs;
    while (n > 0) {
        const int64_t chunk = std::min<int64_t>(n, kMaxDelayWord);
        addListCommand(ListDelay, word(chunk));
        n -= chunk;
    }
}

double Protocol_JCZFiber_Thread::speedFactorFor(float fieldSizeMm, float scale)
{
    return kUnitsPerField / double(fieldSizeMm) * kSpeedScale * double(scale) / kSpeedDivisor;
}

void Protocol_JCZFiber_Thread::updateSpeedFactor(float fieldSizeMm, float scale)
{
    speedFactor = speedFactorFor(fieldSizeMm, scale);
}

void Protocol_JCZFiber_Thread::listJumpSpeed(float mmPerSecond)
{
    emitSettingWord(ListJumpSpeed,
                    uint32_t(roundSaturate(double(mmPerSecond) * speedFactor, 0, kMaxLength)),
                    jumpSpeedWord);
}

void Protocol_JCZFiber_Thread::listMarkSpeed(float mmPerSecond)
{
    emitSettingWord(ListMarkSpeed,
                    uint32_t(roundSaturate(double(mmPerSecond) * speedFactor, 0, kMaxLength)),
                    markSpeedWord);
}

uint16_t Protocol_JCZFiber_Thread::coordinateWord(float value)
{
    // The value is limited while still centred on zero, before the offset is added, so a point
    // outside the field lands on its edge instead of wrapping to the opposite side.
    return word(roundSaturate(value, -kMaxCoordinate, kMaxCoordinate) + kCentreWord);
}

void Protocol_JCZFiber_Thread::listJump(Point2 point, bool adjustJumpDelay)
{
    const uint16_t X = coordinateWord(point.x);
    const uint16_t Y = coordinateWord(point.y);
    // listMark also updates these two words, so a jump to the point where the last mark ended is
    // left out.
    if (X == lastJumpX && Y == lastJumpY)
        return;
    // Rebuilt from the words sent, not from the requested point, so rounding does not add up over
    // many moves.
    const Point2 target(float(int32_t(X) - kCentreWord), float(int32_t(Y) - kCentreWord));
    const double distance = std::hypot(double(target.x - position.x), double(target.y - position.y));
    const int64_t length = saturate(distance, 0, kMaxLength);
    if (adjustJumpDelay) {
        // Between the shortest and the longest delay in proportion to the jump's length in
        // millimetres, the longest from the distance limit on.
        const double lengthMm = unitsPerMm > 0.0 ? double(length) / unitsPerMm : 0.0;
        double delay = maxJumpDelay;
        // With delays of 100 and 300 µs and a limit of 10 mm, a 5 mm jump gets 200 µs, the word
        // 20. A limit of zero gives the longest delay for every jump.
        if (jumpDistLimit > 0.0f && lengthMm < double(jumpDistLimit))
            delay = minJumpDelay + (maxJumpDelay - minJumpDelay) * (lengthMm / jumpDistLimit);
        // Must precede the jump in the list to apply to it. It shares its cache with
        // listJumpDelay, so either one sees what the other last set.
        emitSettingWord(ListJumpDelay, delayWord(saturate(delay, 0, int64_t(kMaxLength) * kDelayUnitUs)),
                        jumpDelay);
    }
    addListCommand(ListJump, X, Y, 0, word(length));
    position = target;
    // Making both positions equal tells the next listMark that no mark leads up to it, so that
    // mark gets no corner.
    previousPosition = target;
    lastAngle = 0.0f;
    lastJumpX = X;
    lastJumpY = Y;
}

// Unlike a jump, a mark is sent even when it does not move. Such a mark leaves previousPosition
// equal to position, so the one after it has a corner of zero.
void Protocol_JCZFiber_Thread::listMark(Point2 point)
{
    const uint16_t X = coordinateWord(point.x);
    const uint16_t Y = coordinateWord(point.y);
    const Point2 target(float(int32_t(X) - kCentreWord), float(int32_t(Y) - kCentreWord));
    const double dx = double(position.x) - target.x;
    const double dy = double(position.y) - target.y;
    const int64_t length = saturate(std::hypot(dx, dy), 0, kMaxLength);
    double angle = 0.0;
    double corner = 0.0;
    if (length > 0) {
        // The angle points from the target back to the start. That is harmless, as only the
        // difference between two such angles is used.
        angle = std::atan2(dy, dx) * kHalfTurn / kPi;
        if (!(previousPosition == position)) {
            // The turn is the smaller way round, so a small turn across the ±180° seam of the
            // direction stays a small corner.
            double turn = std::fmod(angle - double(lastAngle), kFullTurn);
            if (turn > kHalfTurn)
                turn -= kFullTurn;
            else if (turn < -kHalfTurn)
                turn += kFullTurn;
            corner = std::min(kRightAngle, std::fabs(turn));
        }
    }
    const uint16_t cornerWord = word(std::min<int64_t>(
        saturate(corner * double(kFullCorner) / kRightAngle, 0, kFullCorner), kFullCorner));
    addListCommand(ListMark, X, Y, cornerWord, word(length));
    lastAngle = float(angle);
    previousPosition = position;
    position = target;
    lastJumpX = X;
    lastJumpY = Y;
}

// The meaning of value depends on the laser type: percent for CO2, fiber and SPI, pulse width in
// microseconds for UV. Other types get no command. CO2 and UV derive the on-time from periodNs, so
// listFrequency has to come first, and the power must be listed again after the period changes.
void Protocol_JCZFiber_Thread::listPower(float value, bool force)
{
    const double p = value;
    switch (laser.laserType) {
    case kLaserCo2:
        // At 20 kHz periodNs is 50000, so 50 percent is 25000 ns or 500 units.
        emitSettingWord(ListOnTime,
                        uint32_t(roundSaturate(double(periodNs) * p / kPercent / kOnTimeUnitNs, 0,
                                               kMaxLength)),
                        onTimeWord, force);
        break;
    case kLaserFiber:
    case kLaserSpi:
        emitSettingWord(ListPowerLevel,
                        uint32_t(roundSaturate(p * kFiberPowerPerPercent, 0, kMaxPowerLevel)),
                        powerLevel, force);
        break;
    case kLaserUv: {
        // std::max would return a NaN given as its first argument, so NaN is replaced by the
        // shortest pulse beforehand.
        double t = std::isnan(p) ? double(laser.uvMinPulse) : std::max(p, double(laser.uvMinPulse));
        // Applied after the lower limit, so uvMaxPulse and the period win if the limits conflict.
        // At 200 kHz a 10 µs pulse is cut to 5 µs, the word 100.
        t = std::min({t, double(laser.uvMaxPulse), double(periodNs) / kNsPerUs});
        emitSettingWord(ListOnTime, uint32_t(roundSaturate(t * kUvWordsPerUs, 1, kMaxLength)),
                        onTimeWord, force);
        break;
    }
    default:
        break;
    }
}

void Protocol_JCZFiber_Thread::listFrequency(int32_t hertz)
{
    if (hertz <= 0)
        return; // no period to give; the board keeps the one it has
    const double f = hertz;
    const uint32_t ns = uint32_t(roundSaturate(kNsPerSecond / f, 0, kCacheUnset - 1));
    switch (laser.laserType) {
    case kLaserFiber: {
        // At 20 kHz this gives 1000, while the 100 ns units of the other types give 500.
        const uint32_t w = uint32_t(roundSaturate(kFiberPeriodUnits / f, 0, kMaxLength));
        if (w != periodWord) {
            periodWord = w;
            periodNs = ns;
            addListCommand(ListQSwitchPeriod, word(w));
        }
        break;
    }
    case kLaserSpi: {
        const uint32_t w = uint32_t(roundSaturate(kPeriodUnits / f, 0, kMaxLength));
        if (w != periodWord) {
            periodWord = w;
            periodNs = ns;
            addListCommand(ListPeriod, word(w));
            // Here the on-time equals the whole period; power for this type is set through
            // ListPowerLevel instead. The command bypasses onTimeWord, which the SPI case of
            // listPower does not use.
            addListCommand(ListOnTime, word(w));
        }
        break;
    }
    case kLaserCo2:
    case kLaserUv: {
        const uint32_t w = uint32_t(roundSaturate(kPeriodUnits / f, 0, kMaxLength));
        if (w != periodWord) {
            periodWord = w;
            periodNs = ns;
            addListCommand(ListPeriod, word(w));
        }
        const auto fpk = [&](float percent) {
            return word(roundSaturate(double(periodNs) * percent / kPercent / kOnTimeUnitNs, 0,
                                      kMaxLength));
        };
        // Sent on every call, even with an unchanged period, because these words have no cache.
        // They are shares of periodNs, so the period must be updated first: 10 percent at 20 kHz
        // gives 100.
        addListCommand(ListCo2Fpk, fpk(laser.co2FpkStart), fpk(laser.co2FpkIncrement), 0,
                       laser.co2FpkEnable ? 1 : 0);
        break;
    }
    default:
        break;
    }
}

void Protocol_JCZFiber_Thread::emitLaserDelay(uint16_t opcode, int32_t microseconds,
                                              uint32_t &cache)
{
    // The cache keeps the signed value, so 8 and -8 count as different although their magnitudes
    // match.
    const uint32_t value = static_cast<uint32_t>(microseconds);
    if (value == cache)
        return;
    cache = value;
    // The board gets magnitude and sign apart: -8 goes out as 8 with kNegativeFlag in the second
    // word. Widening to 64 bits first lets even the lowest int32_t be negated without overflow.
    const int64_t magnitude = std::min<int64_t>(std::llabs(int64_t(microseconds)), kMaxLaserDelay);
    addListCommand(opcode, word(magnitude), microseconds < 0 ? kNegativeFlag : 0);
}

void Protocol_JCZFiber_Thread::listLaserOnDelay(int32_t microseconds)
{
    emitLaserDelay(ListLaserOnDelay, microseconds, laserOnDelay);
}

void Protocol_JCZFiber_Thread::listLaserOffDelay(int32_t microseconds)
{
    emitLaserDelay(ListLaserOffDelay, microseconds, laserOffDelay);
}

// Whole tens only: 125 µs gives 12, and anything below 10 µs gives 0.
uint32_t Protocol_JCZFiber_Thread::delayWord(int64_t microseconds)
{
    // The word holds 0..0xFFFF tens of microseconds: a longer delay is the longest, a negative
    // one none, never the low 16 bits of either.
    return uint32_t(std::clamp<int64_t>(microseconds / kDelayUnitUs, 0, kMaxLength));
}

void Protocol_JCZFiber_Thread::listPolygonDelay(int32_t microseconds)
{
    emitSettingWord(ListPolygonDelay, delayWord(microseconds), polygonDelay);
}

void Protocol_JCZFiber_Thread::listJumpDelay(int32_t microseconds)
{
    emitSettingWord(ListJumpDelay, delayWord(microseconds), jumpDelay);
}

// --- The position request. ---

bool Protocol_JCZFiber_Thread::requestPosition(uint16_t &x, uint16_t &y, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(positionMutex);
    // Each call takes its own number. An answer that arrives after an earlier call timed out
    // carries a lower number, so it cannot satisfy this one.
    const uint64_t ticket = ++positionAsked;
    const bool answered = positionServed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return positionAnswered >= ticket;
    });
    // A timeout and a failed board read look the same to the caller, and x and y are not changed
    // in either case.
    if (!answered || !positionValid)
        return false;
    x = positionX;
    y = positionY;
    return true;
}

void Protocol_JCZFiber_Thread::servePositionRequest()
{
    uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(positionMutex);
        if (positionAnswered >= positionAsked)
            return;
        // Noted before the board is read. If 4 and 5 are waiting, one read answers both, while a
        // request 6 made during the read stays open and gets a fresh position on the next call.
        ticket = positionAsked;
    }
    // The board exchange runs outside the lock, so the asking thread only ever waits on it.
    uint16_t x = kCentreWord;
    uint16_t y = kCentreWord;
    const bool ok = getPosition(x, y);
    {
        std::lock_guard<std::mutex> lock(positionMutex);
        positionValid = ok;
        positionX = x;
        positionY = y;
        // Advanced even when the read failed, so the waiting thread returns false at once instead
        // of sitting out its timeout.
        positionAnswered = ticket;
    }
    // Wakes all waiters, since one answer can cover several tickets.
    positionServed.notify_all();
}
