/*
 * Plays a card's filled command list to the board. runHandedOver gives the card and its executor
 * to a Run, which moves the list's entries into its own queue and walks them by index; a command
 * either sends something through the executor, changes the pen, laser or galvo settings that later
 * commands read, or picks the next index. Text and sub-list calls are replaced in the queue by the
 * entries they stand for, and a list end can carry the run over to the other list. Jumps and lines
 * go through cardJump and cardLine, which work out travel times from the card's last position, so
 * points must be sent in drawing order. Progress and errors are left in the card's own fields.
 */
#include "ListRun.h"

#include "CardMarker.h"

#include "gvc2dll/gvc2dll.h"

#include "executor/CalibFunc.h"
#include "executor/Executor.h"
#include "param/ext/MRPara.h"
#include "param/shape/WobblePathProc.h"
#include "utils/Geometry.h"
#include "utils/log/Logger.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace flat {
namespace {

constexpr const char *kModule = "Unknown";
constexpr int kProtocol5 = 5;
constexpr float kMinSpeed = 0.1f;
// Equals kMaxTime in microseconds, the longest travel time that fits the 16-bit time argument.
// pieceLength uses it so that no piece of a line needs a longer time than can be sent.
constexpr float kLongestLineSeconds = 0.065535f;
constexpr double kMicrosPerSecond = 1000000.0;
constexpr double kMaxTime = 65535.0;
constexpr double kMinPointDistance = 0.0001;
// Must stay at or below 65535, because laserOn passes it as a 16-bit delay.
constexpr int kLaserOnChunk = 50000;
constexpr int kPowerWait = 20;
constexpr int kMaxPower = 100;
constexpr std::chrono::milliseconds kPollStep{20};
// Stands for "no list change armed" in autoChangePos and for "no list running" in executedList;
// both are tested as below 0.
constexpr int kNoEntry = -1;

using Point = ListCommand::Point;

// Returns a reference into the card, so what a list sets on the pen stays set after the run.
// penIndex is not range-checked here and must already be a valid index.
PenParam &pen(CardMarker &c)
{
    return c.pens[c.penIndex];
}

// A speed that is not above 0 (or not a number) counts as the slowest.
float usable(float speed)
{
    return speed > 0.0f ? speed : kMinSpeed;
}

// Red light marking uses one speed for jumps and lines alike. The result is above 0 in every case,
// which the divisions in cardJump and cardLine rely on.
float lineSpeed(CardMarker &c, bool jump)
{
    if (c.markCtrl.bRedLightMark)
        return usable(c.lmcParam.redParam.speed);
    return usable(jump ? pen(c).jumpSpeed : pen(c).runSpeed);
}

// Drops the fraction and keeps the time within 1 to 65535: a move of no length still gets 1, and
// 70000.8 becomes 65535.
std::uint16_t clampTime(double t)
{
    return static_cast<std::uint16_t>(std::clamp(std::trunc(t), 1.0, kMaxTime));
}

// Converts and sends one jump or line; the card's position becomes the target either way.
void sendTo(CardMarker &c, double x, double y, std::uint16_t time, std::uint16_t delay, bool jump)
{
    DevPoint dev;
    const MRPara *mr = dynamic_cast<const MRPara *>(c.markCtrl.axisParam.pParam);
    const int converted = CalibFunc::LP2DPEX(c.markCtrl.markType, MmPoint(x, y), dev, c.lmcParam.galvoParam,
                                             c.lmcParam.redParam, c.markCtrl.bRedLightMark, mr);
    // A point the conversion refuses (not finite) is not sent: the board would go to wherever
    // the unconverted record points.
    if (converted) {
        if (jump)
            c.executor->sendMoveToAbs(dev, time, delay);
        else
            c.executor->sendLineToAbs(dev, time, delay);
    }
    // The position is kept in the caller's coordinates, not the converted ones, because the next
    // distance is measured from it in those same units.
    c.position[0] = x;
    c.position[1] = y;
}

class Run
{
public:
    Run(CardMarker &c, Executor &ex) : m_c(c), m_ex(ex), m_step(runStep(ex.getProtVer())) {}

    void run();

private:
    // Relaxed order is enough for a plain progress counter, as no other data is published through
    // it.
    void count() { m_c.executedCount.fetch_add(m_step, std::memory_order_relaxed); }
    ListBuffer &running() { return m_c.lists.list(m_c.executedList); }
    // Clears the change position of both lists, so that a change armed for this run cannot take
    // effect at the end of a later one.
    void disarmAll()
    {
        m_c.lists.list(0).autoChangePos = kNoEntry;
        m_c.lists.list(1).autoChangePos = kNoEntry;
    }
    // A lost flush ends the run: nothing after it reached the board, so the board is stopped
    // rather than left marking on behind the hole.
    void flushFailed()
    {
        m_c.lastError = GVC_LIST_FLUSH_FAILED;
        m_cmds.clear();
        disarmAll();
        m_ex.setStopMark();
        m_failed = true;
    }
    // Runs the command at i; returns the next index.
    std::size_t execute(std::size_t i);
    void insert(std::size_t i, std::vector<ListCommand> seq);
    std::vector<ListCommand> characters(const std::string &text, bool shifted);
    void polyline(const ListCommand &cmd);
    void laserOn(int t);
    std::size_t endOfList(std::size_t i);

    CardMarker &m_c;
    Executor &m_ex;
    const int m_step;
    // The run's own queue. Calls are expanded in it and repeat counters are counted down in it, so
    // indexes refer to the queue as it stands now, not to the list as it was filled.
    std::vector<ListCommand> m_cmds;
    // The entry the last repeated block of this run begins at; entry 0 until one is met.
    std::size_t m_repeatStart = 0;
    // Keeps run() from jumping home and flushing again after a flush was lost.
    bool m_failed = false;
};

void Run::run()
{
    ListBuffer &list = running();
    m_ex.setStartMark();
    // A moved-from vector has no guaranteed content, so it is cleared explicitly; endOfList takes
    // an empty list to mean that nothing new was filled in.
    m_cmds = std::move(list.entries);
    list.entries.clear();
    m_c.executedCount.store(0, std::memory_order_relaxed);
    m_c.currentIndex = m_c.startIndex;
    // A negative start index becomes the end of the queue: no command is run, but the jump home
    // and the final flush below still happen.
    std::size_t index = m_c.startIndex < 0 ? m_cmds.size() : static_cast<std::size_t>(m_c.startIndex);
    while (index < m_cmds.size()) {
        // Tested before the pause, so a stop also ends a run that is paused. Stopping leaves
        // m_failed false, so the jump home and the last flush still follow.
        if (m_c.stopped) {
            m_cmds.clear();
            disarmAll();
            break;
        }
        if (m_c.paused) {
            std::this_thread::sleep_for(kPollStep);
            continue;
        }
        running().executing = true;
        index = execute(index);
        m_c.currentIndex = static_cast<std::int32_t>(std::min<std::size_t>(index, INT32_MAX));
    }
    if (!m_failed) {
        if (!m_c.loopMode && m_c.homeSet) {
            // After a stop the start mark has to be set again before the jump home is sent.
            if (m_ex.isStopRun())
                m_ex.setStartMark();
            cardJump(m_c, m_c.home[0], m_c.home[1]);
            m_ex.sendDelayTime(1);
        }
        if (!m_ex.exeCurCmd(true))
            flushFailed();
    }
    // Must come before executedList is reset, since running() looks the list up by that index. It
    // may be a different list from the one the run began with.
    running().executing = false;
    m_cmds.clear();
    m_c.executedList = kNoEntry;
}

// Replaces the entry at i with seq, which may be empty. Later entries shift: a call replaced by 4
// entries moves those behind it 3 places on. References into m_cmds are invalid afterwards, so
// execute must not touch its cmd again.
void Run::insert(std::size_t i, std::vector<ListCommand> seq)
{
    m_cmds.erase(m_cmds.begin() + static_cast<std::ptrdiff_t>(i));
    m_cmds.insert(m_cmds.begin() + static_cast<std::ptrdiff_t>(i), std::make_move_iterator(seq.begin()),
                  std::make_move_iterator(seq.end()));
}

// Joins the stored entries of each character of the text. When shifted, each character starts
// where the one before it ended: from position (5, 0), a glyph whose last point is (3, 0) ends at
// (8, 0), and the next glyph is moved by (8, 0). The changes are made on copies, so the stored
// characters keep their own coordinates.
std::vector<ListCommand> Run::characters(const std::string &text, bool shifted)
{
    std::vector<ListCommand> seq;
    Point offset(m_c.position[0], m_c.position[1]);
    for (const char byte : text) {
        // The cast gives the same code whether or not char is signed on the platform; byte 0xE9 is
        // looked up as -23.
        const int code = static_cast<signed char>(byte);
        std::vector<ListCommand> glyph = m_c.lists.character(code).entries;
        if (shifted) {
            for (ListCommand &cmd : glyph) {
                if (cmd.type != ListPolyline)
                    continue;
                for (Point &p : cmd.points) {
                    p.first += offset.first;
                    p.second += offset.second;
                }
            }
            // Searches backwards for the last polyline that has points. A glyph without one, such
            // as a pure delay, leaves the offset as it was.
            for (auto it = glyph.rbegin(); it != glyph.rend(); ++it) {
                if (it->type == ListPolyline && !it->points.empty()) {
                    offset = it->points.back();
                    break;
                }
            }
        }
        seq.insert(seq.end(), std::make_move_iterator(glyph.begin()), std::make_move_iterator(glyph.end()));
    }
    return seq;
}

// Jumps to the first point, then draws to each later one, counting once per point sent. Two points
// split into three pieces give one jump and three lines, so four counts. With wobble on, the
// wobbled path replaces the given points before it is split; an empty path sends nothing.
void Run::polyline(const ListCommand &cmd)
{
    PenParam &p = pen(m_c);
    std::vector<Point> points = cmd.points;
    if (p.wobble.bEnable) {
        std::vector<Point2dConcept<double>> in;
        in.reserve(points.size());
        for (const Point &q : points)
            in.emplace_back(q.first, q.second);
        std::vector<Point2dConcept<double>> out;
        WobblePathProc wobble;
        wobble.setWobblePar(p.wobble);
        wobble.doWobble(in, out);
        points.clear();
        for (const auto &q : out)
            points.emplace_back(q.x, q.y);
    }
    if (points.empty())
        return;
    const float s = pieceLength(lineSpeed(m_c, false), p.stepMark.bEnable, p.stepMark.stepLen,
                                m_c.lmcParam.markParam.markLineMaxLen);
    const std::vector<Point> out = subdivide(points, s);
    cardJump(m_c, out[0].first, out[0].second);
    count();
    for (std::size_t k = 1; k < out.size(); ++k) {
        int delay = p.shutDelay;
        // The last piece gets the laser-off delay, the others a corner delay. The position still
        // holds the previous point here because cardLine has not moved it yet, so it serves as the
        // first leg of the angle.
        if (k + 1 < out.size()) {
            delay = p.bChangeCornerDelay
                        ? cornerDelayAt(Point(m_c.position[0], m_c.position[1]), out[k], out[k + 1], p.cornerDelay)
                        : p.cornerDelay;
        }
        cardLine(m_c, out[k].first, out[k].second, delay);
        count();
    }
}

// Keeps the laser on without moving, by sending zero-length relative lines whose delays add up to
// t. A t of 120000 goes out as 50000, 50000 and 20000.
void Run::laserOn(int t)
{
    if (t <= 0)
        return;
    const DevPoint here;
    for (int i = 0; i < t / kLaserOnChunk; ++i)
        m_ex.sendLineToRel(here, 0, kLaserOnChunk);
    if (t % kLaserOnChunk != 0)
        m_ex.sendLineToRel(here, 0, static_cast<std::uint16_t>(t % kLaserOnChunk));
}

// Flushes what was sent so far and picks where to go on. Without an armed change the run moves to
// the entry after this one, which is normally past the end. With one, it goes on at entry a, in
// the other list if that has entries and otherwise in the current queue.
std::size_t Run::endOfList(std::size_t i)
{
    ListBuffer &current = running();
    const int a = current.autoChangePos;
    if (a < 0) {
        if (!m_ex.exeCurCmd(true))
            flushFailed();
        return i + 1;
    }
    if (!m_ex.exeCurCmd(false)) {
        flushFailed();
        // flushFailed has emptied the queue, so any index returned here ends the loop in run().
        return i + 1;
    }
    // In loop mode the change stays armed, so the lists can keep alternating; otherwise it is used
    // up by this one change.
    if (!m_c.loopMode)
        current.autoChangePos = kNoEntry;
    const int other = m_c.executedList == 0 ? 1 : 0;
    ListBuffer &next = m_c.lists.list(other);
    // Waits for the other list to be completely filled before taking its entries. A stop breaks
    // the wait, and run() then drops whatever was taken.
    while (next.beingFilled && !m_c.stopped)
        std::this_thread::sleep_for(kPollStep);
    if (next.entries.empty())
        return static_cast<std::size_t>(a);
    next.executing = true;
    current.executing = false;
    m_c.executedList = other;
    m_cmds = std::move(next.entries);
    next.entries.clear();
    return static_cast<std::size_t>(a);
}

// Entries that only alter settings for later lines, such as speeds, wobble or galvo offset, send
// nothing and are not counted. A text or sub-list call counts once for itself, and the entries it
// expands to then count on their own.
std::size_t Run::execute(std::size_t i)
{
    ListCommand &cmd = m_cmds[i];
    PenParam &p = pen(m_c);
    LaserParam &laser = m_c.lmcParam.laserParam;
    switch (cmd.type) {
    case ListNop:
        break;
    case ListDelay:
        m_ex.sendDelayTime(static_cast<unsigned>(cmd.timeOrValue));
        count();
        break;
    case ListQSwitchDelay:
        Logger(LogLevel::Info, kModule).write("setOpenBehind delay=").write(cmd.timeOrValue);
        p.openBehind = cmd.timeOrValue;
        m_ex.sendLightOnDelay(p);
        count();
        break;
    case ListMarkText:
    case ListMarkTextAbs:
        count();
        insert(i, characters(cmd.text, cmd.type == ListMarkTextAbs));
        // Returning i rather than i + 1 makes the first inserted entry run next, or the following
        // entry if nothing was inserted.
        return i;
    case ListSubCall: {
        count();
        // Taken as a copy, so the stored sub-list can be called again.
        std::vector<ListCommand> seq = m_c.lists.sub(cmd.subNumber).entries;
        insert(i, std::move(seq));
        return i;
    }
    case ListPolyline:
        polyline(cmd);
        break;
    case ListLaserOn:
        laserOn(cmd.timeOrValue);
        count();
        break;
    case ListIncMarkCount:
        m_ex.sendCountOnce();
        count();
        break;
    case ListLaserPower: {
        int power = cmd.power;
        // Out of range is clamped before the low byte is kept: -1 would otherwise be 255.
        if (power < 0 || power > kMaxPower) {
            Logger(LogLevel::Warning, kModule).write("setPower clamped uPower=").write(power);
            power = std::clamp(power, 0, kMaxPower);
        }
        Logger(LogLevel::Info, kModule).write("setPower uPower=").write(power).write(" laserFreq=").write(p.laserFreq);
        p.laserPower = power & 0xFF;
        m_ex.sendFiberPower(laser.laserType, p.laserFreq, p.pulseWidth, static_cast<std::uint16_t>(p.laserPower),
                            kPowerWait);
        count();
        break;
    }
    case ListFirstPulseKiller:
        laser.yagPar.fpsEnable = true;
        laser.yagPar.fpsTime = cmd.firstPulseKiller;
        laser.uvPar.fpsEnable = true;
        laser.uvPar.fpsTime = cmd.firstPulseKiller;
        if (laser.laserType == LaserType_YAG || laser.laserType == LaserType_UV)
            m_ex.sendPreionFPS(laser);
        count();
        break;
    case ListStandbyPulses:
        laser.co2Par.preionEnable = true;
        // Converting a double outside the 32-bit range is undefined, so it is clamped first; 3e9
        // becomes 2147483647.
        laser.co2Par.preionPw = static_cast<std::int32_t>(std::clamp(cmd.pulseLength, -2147483648.0, 2147483647.0));
        laser.co2Par.preionFreq = static_cast<float>(cmd.frequency);
        if (laser.laserType == LaserType_CO2) {
            if (m_ex.getProtVer() == kProtocol5)
                m_ex.sendCO2PreionFPS(laser, p.laserFreq);
            else
                m_ex.sendPreionFPS(laser);
        }
        count();
        break;
    case ListLaserPulses:
        cardLaserTiming(m_c, static_cast<float>(cmd.frequency), static_cast<float>(cmd.pulseLength), cmd.mopaPulse);
        count();
        break;
    case ListMasterOscillatorOn:
    case ListMasterOscillatorOff:
        m_ex.sendMOSignal(cmd.type == ListMasterOscillatorOn, static_cast<std::uint16_t>(cmd.timeOrValue));
        count();
        break;
    case ListOutputPort:
        m_ex.sendOutPortStateAll(static_cast<unsigned>(cmd.portMask), static_cast<unsigned>(cmd.portValue));
        count();
        break;
    case ListAnalogOutput:
        Logger(LogLevel::Info, kModule)
            .write("setDA index=")
            .write(cmd.analogIndex)
            .write(" value=")
            .write(cmd.analogValue);
        if (cmd.analogIndex == 1)
            m_ex.sendDASignal(static_cast<std::uint16_t>(cmd.analogValue), false, false);
        else if (cmd.analogIndex == 2)
            m_ex.sendDA2Signal(static_cast<std::uint16_t>(cmd.analogValue), false, false);
        count();
        break;
    case ListGalvoOffset:
        m_c.lmcParam.galvoParam.offset = Point2dConcept<double>(cmd.offsetX, cmd.offsetY);
        break;
    case ListGalvoAngle:
        m_c.lmcParam.galvoParam.rotateAngle = cmd.angle;
        break;
    case ListCorrectionTable:
        // Just the low byte decides: 256 switches the correction file off, 257 switches it on.
        m_c.lmcParam.galvoParam.bUseCorFile = (cmd.correctionTable & 0xFF) != 0;
        break;
    case ListWobble:
        p.wobble = cmd.wobble;
        break;
    case ListMarkSpeed:
        p.runSpeed = cmd.speed;
        break;
    case ListJumpSpeed:
        p.jumpSpeed = cmd.speed;
        break;
    case ListLaserDelays:
        p.openDelay = cmd.laserOnDelay;
        p.shutDelay = cmd.laserOffDelay;
        m_ex.sendLightOnDelay(p);
        count();
        break;
    case ListScannerDelays:
        p.endDelay = cmd.markDelay;
        p.cornerDelay = cmd.polygonDelay;
        break;
    case ListAxisMove:
        // The position passes through a signed 64-bit integer because converting a negative double
        // straight to unsigned is undefined. This way -5 arrives as 4294967291, the same 32 bits
        // as a signed -5.
        m_ex.sendMovePulse(static_cast<AxisID>(cmd.axis), cmd.toZero != 0, cmd.axisMode != 0,
                           static_cast<unsigned>(static_cast<std::int64_t>(
                               std::clamp(cmd.axisPosition, -2147483648.0, 2147483647.0))),
                           cmd.axisFlag != 0, static_cast<float>(cmd.axisB), static_cast<float>(cmd.axisA),
                           static_cast<std::uint16_t>(cmd.axisTime));
        count();
        break;
    case ListEnd:
        return endOfList(i);
    case ListJumpToEntry:
    case ListJumpRelative: {
        // A relative jump counts from this entry itself: -3 at entry 7 goes to entry 4.
        const std::int64_t target =
            cmd.type == ListJumpToEntry ? cmd.jumpTarget : static_cast<std::int64_t>(i) + cmd.jumpTarget;
        // An entry before the first ends the run like one past the last.
        return target < 0 ? m_cmds.size() : static_cast<std::size_t>(target);
    }
    case ListRepeat:
        m_repeatStart = i + 1;
        break;
    case ListUntil:
        // The count is the number of extra passes: with 2, the block runs three times in all. It
        // is lowered in the queue entry itself, so once at 0 it stays there and a later pass falls
        // through.
        if (cmd.repeatCount > 0) {
            --cmd.repeatCount;
            return m_repeatStart;
        }
        break;
    case ListInputCondition:
        m_c.lmcParam.ioParam.triggerMarkGpi.bEnable = true;
        m_c.lmcParam.ioParam.triggerMarkGpi.index = cmd.portValue;
        m_ex.sendPortPara(m_c.lmcParam.ioParam);
        m_ex.sendHardwareBlock(static_cast<unsigned>(cmd.portValue), false);
        count();
        break;
    }
    return i + 1;
}

} // namespace

// The amount executedCount grows by for each counted command; ten of them make 120 on protocol 5
// and 180 on others.
int runStep(int protVer)
{
    return protVer == kProtocol5 ? 12 : 18;
}

// The shortest of three limits: the distance covered in the longest sendable time, the step length
// if step marking is on, and the maximum line length. Limits of 0 or less are ignored. At speed
// 1000 the first is 65.535, so a step length of 10 gives 10. The result is above 0 as long as the
// speed is usable, which subdivide needs for its division.
float pieceLength(float speed, bool stepMark, float stepLen, float maxLen)
{
    float s = usable(speed) * kLongestLineSeconds;
    if (stepMark && stepLen > 0.0f)
        s = std::min(s, stepLen);
    if (maxLen > 0.0f)
        s = std::min(s, maxLen);
    return s;
}

// Splits each line into equal pieces no longer than s and keeps the original corners. A length of
// 10 with s = 4 gives ceil(2.5) = 3 pieces, with new points at one third and two thirds.
std::vector<Point> subdivide(const std::vector<Point> &points, float s)
{
    std::vector<Point> out;
    if (points.empty())
        return out;
    out.push_back(points[0]);
    Point p = points[0];
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point q = points[i];
        const double d = utils::_impl::distance(q.first - p.first, q.second - p.second);
        // Written as a negation so that a distance that is not a number is skipped too. p stays at
        // the last kept point, so a run of tiny steps is not lost: they add up until one is far
        // enough away.
        if (!(d >= kMinPointDistance))
            continue;
        const double n = std::ceil(d / static_cast<double>(s));
        if (n > 1.0) {
            const auto pieces = static_cast<std::size_t>(n);
            for (std::size_t k = 1; k < pieces; ++k) {
                const double t = static_cast<double>(k) / n;
                out.emplace_back(p.first + t * (q.first - p.first), p.second + t * (q.second - p.second));
            }
        }
        out.push_back(q);
        p = q;
    }
    return out;
}

// Scales the corner delay by the angle at b. With a delay of 100, an angle of pi gives 0, a right
// angle 100 and an angle of 0 gives 200; adding 0.5 rounds to the nearest whole number.
int cornerDelayAt(Point a, Point b, Point c, int cornerDelay)
{
    const double theta = utils::_impl::radianOf3Point(a.first, a.second, b.first, b.second, c.first, c.second);
    return static_cast<int>((1.0 - std::cos(M_PI - theta)) * cornerDelay + 0.5);
}

int cardJump(CardMarker &c, double x, double y)
{
    if (!c.executor)
        return GVC_NOT_READY;
    const PenParam &p = pen(c);
    const double d = utils::_impl::distance(x - c.position[0], y - c.position[1]);
    const std::uint16_t time = clampTime(d * kMicrosPerSecond / lineSpeed(c, true));
    double delay = p.jumpMaxDelay;
    // Short jumps get a delay between the two limits in proportion to distance. With limits 100
    // and 500 and a maximum distance of 10, a jump of 2.5 gets 200. Longer jumps, or a maximum
    // distance of 0, take the full delay.
    if (p.jumpMaxDist > 0.0f && d <= p.jumpMaxDist)
        delay = p.jumpMinDelay + (p.jumpMaxDelay - p.jumpMinDelay) * d / p.jumpMaxDist;
    const auto jumpDelay = static_cast<std::uint16_t>(std::clamp(std::trunc(delay), 0.0, kMaxTime));
    Logger(LogLevel::Debug, kModule).write("moveToAbs ").write(x).write(" ").write(y);
    sendTo(c, x, y, time, jumpDelay, true);
    return GVC_OK;
}

// The caller chooses the delay, because it depends on whether another piece follows; values
// outside 0 to 65535 are clamped.
int cardLine(CardMarker &c, double x, double y, int delay)
{
    if (!c.executor)
        return GVC_NOT_READY;
    const double d = utils::_impl::distance(x - c.position[0], y - c.position[1]);
    const std::uint16_t time = clampTime(d * kMicrosPerSecond / lineSpeed(c, false));
    sendTo(c, x, y, time, static_cast<std::uint16_t>(std::clamp(delay, 0, 65535)), false);
    return GVC_OK;
}

int cardLaserTiming(CardMarker &c, float f, float w, int m)
{
    if (!c.executor)
        return GVC_NOT_READY;
    Executor &ex = *c.executor;
    PenParam &p = pen(c);
    const LaserParam &laser = c.lmcParam.laserParam;
    // Stored before anything is sent, since later power commands send the pen's frequency and
    // pulse width along with the power.
    p.laserFreq = f;
    p.pulseWidth = w;
    if (laser.laserType == LaserType_Mopa)
        ex.sendMOPALaser(LaserType_Mopa, static_cast<std::uint16_t>(m));
    const int version = ex.getProtVer();
    // Protocol 5 takes frequency and width together with the power. Version 7 uses separate
    // signals, with a width of 0 for fiber and MOPA lasers. For other versions the values are kept
    // in the pen without a timing command being sent.
    if (version == kProtocol5) {
        Logger(LogLevel::Info, kModule)
            .write("setPwm sendFiberPower freq")
            .write(f)
            .write(" pulseWidth")
            .write(w)
            .write(" mopaPulse")
            .write(m);
        ex.sendFiberPower(laser.laserType, f, w, static_cast<std::uint16_t>(p.laserPower), kPowerWait);
    } else if (version == 7) {
        if (laser.laserType == LaserType_Fiber || laser.laserType == LaserType_Mopa) {
            Logger(LogLevel::Info, kModule)
                .write("setPwm sendPRRSignal + sendPWMSignal freq")
                .write(f)
                .write(" mopaPulse")
                .write(m);
            ex.sendPRRSignal(laser.laserType, f, 1.0);
            ex.sendPWMSignal(laser, f, 0, false, false);
        } else {
            Logger(LogLevel::Info, kModule)
                .write("setPwm sendPWMSignal freq")
                .write(f)
                .write(" pulseWidth")
                .write(w)
                .write(" mopaPulse")
                .write(m);
            ex.sendPWMSignal(laser, f, w, false, false);
        }
    }
    return GVC_OK;
}

// Runs the list on the calling thread and returns when the run is over.
void runHandedOver(CardMarker &card)
{
    // Cleared before the run starts, so a hand-over flagged while it is going on is not wiped out
    // at its end.
    card.handOver = false;
    if (!card.executor || card.executedList < 0) {
        card.executedList = kNoEntry;
        return;
    }
    Run(card, *card.executor).run();
}

} // namespace flat
