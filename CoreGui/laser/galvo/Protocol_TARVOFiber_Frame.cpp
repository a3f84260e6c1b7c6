// The Tarvo device's framing: the outline run once with the red pointer, the frame loop the
// card repeats, and the red pointer's setting. Frame lists set the source's power to 0 before
// their first move, so a frame never fires whatever power the last job left.

#include "laser/galvo/Protocol_TARVOFiber.h"

#include "document/DeviceDefinition.h"
#include "laser/galvo/GvcBinding.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

namespace {

constexpr double kFrameJumpLimit = 10.0; // mm
constexpr double kTightFrameSpeed = 4000.0; // mm/s
constexpr int kTightFrameWaitMs = 20;
constexpr int kStopWaitMs = 10;

} // namespace

// Polls IsBusy and sleeps sleepMs between polls, blocking the calling thread without handling
// events. The limit is tested only after a busy answer, so an idle board returns true at once even
// with a limit of 0. With 20 ms sleeps and a 5000 ms limit that makes at most about 250 polls.
bool Protocol_TARVOFiber::waitWhileBusy(int sleepMs, const char *what)
{
    QElapsedTimer waited;
    waited.start();
    while (IsBusy()) {
        if (waited.elapsed() >= guiWaitLimitMs) {
            qWarning().noquote() << QStringLiteral("%1: the board stayed busy for %2 ms, no longer waiting")
                                        .arg(QLatin1String(what))
                                        .arg(guiWaitLimitMs);
            return false;
        }
        QThread::msleep(static_cast<unsigned long>(sleepMs));
    }
    return true;
}

// The speed, power, keepLaserOn and wait arguments are ignored: the outline runs at
// kTightFrameSpeed and the call blocks. It refuses while a job is active because it refills list
// 1, which the job also uses.
bool Protocol_TARVOFiber::ShowTightFrame(const QList<Point2> &outline, const JobSetup &, float,
                                         float, bool, bool)
{
    if (!ensureConnected() || jobActive())
        return false;
    GvcBinding &g = gvcBinding();
    qDebug().noquote() << QStringLiteral("setlasercontrol::ret: ") + QString::number(g.set_laser_control(1));
    qDebug().noquote() << QStringLiteral("setlasermode::ret: ") + QString::number(g.set_laser_mode(kModeFiber, 1));
    // Outline points count from the field's corner, the card's from its centre. On a 110 mm wide
    // field hx is 55, so x = 55 becomes 0.
    const double hx = m_device ? m_device->Width / 2.0 : kDefaultFieldSize / 2.0;
    const double hy = m_device ? m_device->Height / 2.0 : kDefaultFieldSize / 2.0;

    g.set_start_list(1);
    writeOutputBitInList(true, RedLightPortBit, RedLightBitHigh);
    g.set_delay_mode(0, 0, 0, kFrameJumpLimit);
    g.set_scanner_delays(0, 0);
    g.set_laser_delays(0, 0);
    g.set_jump_speed(kTightFrameSpeed);
    g.set_mark_speed(kTightFrameSpeed);
    QElapsedTimer timer;
    timer.start();
    // The time is tested after a run is handed over, so the outline is sent at least once. The
    // pointer, delays and speeds go only into the first list; later lists hold just the zero power
    // and the outline.
    do {
        g.set_laser_power(0);
        for (int k = 0; k < outline.size(); ++k) {
            const Point2 p = outline.at(k);
            if (k == 0)
                g.jump_abs(p.x - hx, p.y - hy);
            else
                g.mark_abs(p.x - hx, p.y - hy);
        }
        g.set_end_of_list();
        g.execute_list(1);
        g.set_start_list(1);
    } while (timer.elapsed() < tightFrameMs);
    // The loop's last step left list 1 open, so the pointer-off command goes out as a short list
    // of its own.
    writeOutputBitInList(false, RedLightPortBit, RedLightBitHigh);
    g.set_end_of_list();
    g.execute_list(1);
    // The result is not needed: laser control is switched off next, whether the board came to rest
    // or the wait ran out.
    waitWhileBusy(kTightFrameWaitMs, "ShowTightFrame");
    qDebug().noquote() << QStringLiteral("setlasercontrol::ret: ") + QString::number(g.set_laser_control(0));
    return true;
}

void Protocol_TARVOFiber::ResetFrameShapes()
{
    if (!ensureConnected() || jobActive())
        return;
    const float width = m_device ? m_device->Width : kDefaultFieldSize;
    const float height = m_device ? m_device->Height : kDefaultFieldSize;
    // Added to a corner-based point, this gives a centre-based one. With a 100 mm field and a
    // pointer offset of 2 it is -48, so x = 50 lands at 2.
    frameOffset = QPointF(RedDotOffsetX - width / 2.0, RedDotOffsetY - height / 2.0);
    framePoints.clear();
    frameLoopActive = false;
}

float Protocol_TARVOFiber::SetFrameShapes(const QList<Point2> &points, QPointF offset)
{
    // Must come before the new points are stored, because StopExecution clears framePoints.
    if (frameLoopActive)
        StopExecution();
    const float width = m_device ? m_device->Width : kDefaultFieldSize;
    const float height = m_device ? m_device->Height : kDefaultFieldSize;
    framePoints = points;
    frameOffset = QPointF(RedDotOffsetX - width / 2.0 + offset.x(),
                          RedDotOffsetY - height / 2.0 + offset.y());
    return width / 2.0f;
}

void Protocol_TARVOFiber::RunFrameLoop()
{
    if (frameLoopActive || framePoints.isEmpty() || !ensureConnected())
        return;
    GvcBinding &g = gvcBinding();
    writeOutputBit(true, BusyPortBit, BusyBitHigh);
    writeOutputBit(false, ReadyPortBit, ReadyBitHigh);
    applyDeviceParameters(1, 1);
    writeOutputBit(true, RedLightPortBit, RedLightBitHigh);
    g.set_start_list(1);
    // The card repeats the list by itself, so this method returns while framing goes on, and
    // StopExecution ends it.
    g.start_loop();
    g.auto_change();
    g.set_jump_speed(FrameSpeed);
    g.set_mark_speed(FrameSpeed);
    g.set_laser_power(0);
    const bool blank = RedLightBlanking && RedLightPortBit != -1;
    const double ox = frameOffset.x();
    const double oy = frameOffset.y();
    for (int k = 0; k < framePoints.size(); ++k) {
        const Point2 p = framePoints.at(k);
        if (p.x < 0.0f) {
            // A move with the pointer off, to (-x, -y).
            if (blank) {
                // The order is wait, pointer off, jump, wait, pointer on. Without the second wait
                // the pointer would light as soon as the jump ends.
                g.long_delay(RedLightJumpDelay);
                writeOutputBitInList(false, RedLightPortBit, RedLightBitHigh);
            }
            // Subtracting the negative coordinates restores the target: with an offset of -50, a
            // stored -30 gives -20, just as a lit point at 30 does.
            g.jump_abs((ox - p.x) * RedDotScaleX, (oy - p.y) * RedDotScaleY);
            if (blank) {
                g.long_delay(RedLightJumpDelay);
                writeOutputBitInList(true, RedLightPortBit, RedLightBitHigh);
            }
            continue;
        }
        // Scaling follows the offset, so it stretches about the field centre: (30 - 50) x 1.02 =
        // -20.4.
        const double x = (p.x + ox) * RedDotScaleX;
        const double y = (p.y + oy) * RedDotScaleY;
        if (k == 0)
            g.jump_abs(x, y);
        else
            g.mark_abs(x, y);
    }
    g.set_end_of_list();
    g.execute_list(1);
    frameLoopActive = true;
}

// The loop flag and points are dropped before the card is tested, so the frame is forgotten even
// when no card answers.
void Protocol_TARVOFiber::StopExecution()
{
    frameLoopActive = false;
    framePoints.clear();
    if (!ensureConnected())
        return;
    GvcBinding &g = gvcBinding();
    g.quit_loop();
    g.stop_execution();
    QThread::msleep(kStopWaitMs);
    waitWhileBusy(kStopWaitMs, "StopExecution");
    g.goto_xy(RedDotRestX, RedDotRestY);
    // The pointer stays lit after framing only if RedLightAlways is set.
    writeOutputBit(RedLightAlways, RedLightPortBit, RedLightBitHigh);
    QThread::msleep(kStopWaitMs);
    g.set_laser_control(0);
    writeOutputBit(false, BusyPortBit, BusyBitHigh);
    writeOutputBit(true, ReadyPortBit, ReadyBitHigh);
}

// Writes no output itself: the flag is kept here and in the device's settings, and StopExecution
// applies it. Without a card nothing is stored.
void Protocol_TARVOFiber::SetRedLight(bool on)
{
    if (!ensureConnected())
        return;
    RedLightAlways = on;
    if (m_device)
        m_device->setBool(QStringLiteral("RedLightAlways"), on);
}
