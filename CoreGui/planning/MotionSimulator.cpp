#include "planning/MotionSimulator.h"

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "document/pathengine/PathWalker.h"

#include <QDebug>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

// An acceleration no axis limit reaches: the start of the per-axis minimum.
constexpr float kUnlimitedAccel = 1e23f;
// Beyond this the move turns back on itself: the corner is taken at the minimum speed. GRBL
// also reads the negative of it as a straight continuation, limited only by the speeds.
constexpr float kReversalCosine = 0.999999f;
// A speed no axis limit reaches: GRBL runs a rapid at what its axes allow along the move.
constexpr float kUnlimitedSpeed = 1e18f;
// GRBL dwells in whole steps of 50 ms, the last one rounded up.
constexpr double kGrblDwellStep = 0.05;
constexpr double kMsPerSecond = 1000.0;
// Scan angles this close to an axis direction are scanned row by row.
constexpr double kAxisAngleTolerance = 1e-5;
// A wobble circle's chord may cut this far inside the circle.
constexpr float kWobbleChordDepth = 0.025f;
constexpr int kMinWobbleSegments = 4;
// Burns a reversed pass over raster rows reads at a time (about 64 kB).
constexpr int kHeldBurnBlock = 1024;
constexpr float kDefaultJumpSpeed = 4000.0f;
constexpr float kFullCircleDegrees = 360.0f;
constexpr float kHalfCircleDegrees = 180.0f;

static_assert((MotionSimulator::kRingSize & (MotionSimulator::kRingSize - 1)) == 0,
              "the ring indices wrap by masking");
constexpr int kRingMask = MotionSimulator::kRingSize - 1;

int nextIndex(int i) { return (i + 1) & kRingMask; }

// How long GRBL stands still for a dwell of `ms` milliseconds.
float grblDwellSeconds(float ms)
{
    if (!(ms > 0.0f))
        return 0.0f;
    return float(std::ceil(double(ms) / kMsPerSecond / kGrblDwellStep - 1e-9) * kGrblDwellStep);
}
int prevIndex(int i) { return (i - 1) & kRingMask; }

Point2 vertexAt(const PathShape &path, int index)
{
    const PathVertex &v = path.verts.at(index);
    return {v.vx, v.vy};
}

// The output paths carry a vertex's power in its first control-point x.
float vertexPower(const PathShape &path, int index)
{
    return path.verts.at(index).c0x;
}

// The angle taken into (-180, 180].
double foldAngle(double degrees)
{
    double a = std::fmod(degrees, double(kFullCircleDegrees));
    if (a <= -kHalfCircleDegrees)
        a += kFullCircleDegrees;
    else if (a > kHalfCircleDegrees)
        a -= kFullCircleDegrees;
    return a;
}

bool near(double a, double b) { return std::fabs(a - b) <= kAxisAngleTolerance; }

// Rows run along x at 0 and 180 degrees, along y at +-90.
bool horizontalRows(const PathShape &path)
{
    const double a = foldAngle(path.scanAngle);
    return near(a, 0.0) || near(a, kHalfCircleDegrees);
}

PendingPoint pendingPoint(Point2 p, float power, float speed, bool on, int primitive)
{
    return PendingPoint{p.x, p.y, power, speed,
                        (on ? PendingPoint::kLaserOn : 0u) | (uint32_t(primitive) & PendingPoint::kPrimitiveMask)};
}

struct Profile
{
    float vIn, vOut, vNom, a, length;
};

} // namespace

MotionSimulator::MotionSimulator()
{
    setGantryDefaults();
    pendingPoints.reserve(kRingSize);
}

void MotionSimulator::applyControllerLimits(const MotionSimSettings &controller)
{
    float speedX = controller.maxSpeedX, speedY = controller.maxSpeedY;
    float accelX = controller.maxAccelX, accelY = controller.maxAccelY;
    if (swappedXY) {
        std::swap(speedX, speedY);
        std::swap(accelX, accelY);
    }
    maxSpeedX = std::min(maxSpeedX, speedX);
    maxSpeedY = std::min(maxSpeedY, speedY);
    maxSpeedZ = std::min(maxSpeedZ, controller.maxSpeedZ);
    maxAccelX = std::min(maxAccelX, accelX);
    maxAccelY = std::min(maxAccelY, accelY);
    maxAccelZ = std::min(maxAccelZ, controller.maxAccelZ);
    scanAccelX = std::min(scanAccelX, accelX);
    scanAccelY = std::min(scanAccelY, accelY);
    scanAccelZ = std::min(scanAccelZ, controller.maxAccelZ);
    rapidSpeed = std::min(rapidSpeed, controller.rapidSpeed);
    fastWhiteScanSpeed = std::min(fastWhiteScanSpeed, maxSpeedX);
    cornerTolerance = std::min(cornerTolerance, controller.cornerTolerance);
    if (controller.grblMotion) {
        grblMotion = true;
        plannerBlocks = controller.plannerBlocks;
        minCornerSpeed = controller.minCornerSpeed;
        stepsPerMmX = swappedXY ? controller.stepsPerMmY : controller.stepsPerMmX;
        stepsPerMmY = swappedXY ? controller.stepsPerMmX : controller.stepsPerMmY;
    }
    controllerLimited = true;
}

void MotionSimulator::loadSettings(const DeviceDefinition *device)
{
    // Undo the swap of an earlier device first, so that loading twice gives the same limits.
    if (swappedXY) {
        std::swap(maxSpeedX, maxSpeedY);
        std::swap(maxAccelX, maxAccelY);
        std::swap(scanAccelX, scanAccelY);
        swappedXY = false;
    }
    // A controller's limits belong to the load they lowered: the next starts from the
    // record's own values, as a fresh simulator does.
    if (controllerLimited) {
        static_cast<MotionSimSettings &>(*this) = MotionSimSettings();
        setGantryDefaults();
    }
    controllerLimited = false;
    isStreaming = false;
    alternatePasses = false;
    dspScan = false;
    galvoMode = false;
    if (device) {
        readDeviceKeys(device);
        isStreaming = device->isStreaming;
        if (device->isGalvo) {
            float jump = kDefaultJumpSpeed;
            if (device->getFloat(QStringLiteral("Default_JumpSpeed"), jump)
                && !(std::isfinite(jump) && jump > 0.0f)) {
                qWarning().noquote()
                    << QStringLiteral("MotionSimulator: ignoring Default_JumpSpeed = %1 (not a positive "
                                      "finite number)")
                           .arg(double(jump));
                jump = kDefaultJumpSpeed;
            }
            rapidSpeed = jump;
            galvoMode = true;
        }
        if (!isStreaming) {
            dspScan = !galvoMode;
        } else {
            bool swap = false;
            if (device->getBool(QStringLiteral("SwapXYOutput"), swap) && swap) {
                std::swap(maxSpeedX, maxSpeedY);
                std::swap(maxAccelX, maxAccelY);
                std::swap(scanAccelX, scanAccelY);
                swappedXY = true;
            }
        }
    }
    workAccelX = maxAccelX;
    workAccelY = maxAccelY;
}

void MotionSimulator::reset(bool resetTotals)
{
    itemIndex = passIndex = primIndex = atEnd = 0;
    scanRowMode = wobbleMode = overcutMode = false;
    pendingIndex = 0;
    pendingPoints.clear();
    totalTime = 0.0;
    if (resetTotals) {
        totalDistance = travelDistance = cutDistance = 0.0;
        cutTime = travelTime = 0.0;
        averageSpeed = 0.0;
        segmentCount = 0;
    }
    consumedCount = 0;
    blockTimeCache = 0.0f;
    alternatePasses = false;
    tail = head = 0;
    nextHead = 1;
    planned = 0;
    prevNominalSq = 0.0f;
    passCount = 1;
    stopPending = false;
    pendingDwell = 0.0f;
    finishAdded = false;
    lastItem = lastPass = lastPrimitive = 0;
    lastSetting = nullptr;
    rasterItem = false;
    rasterBurns = RasterBurnCursor();
    heldBurns.clear();
    heldRows = nullptr;
    // A deeper controller than the ring is planned over the ring's depth.
    capacity = std::clamp(int(plannerBlocks), 1, kRingSize - 1);
}

float MotionSimulator::rapidMoveSpeed() const
{
    return grblMotion ? kUnlimitedSpeed : rapidSpeed;
}

void MotionSimulator::startWalk()
{
    const int count = int(items.size());
    while (itemIndex < count && primCountOf(itemIndex) == 0)
        ++itemIndex;
    if (itemIndex < count)
        startItem(itemIndex);
    prevUnit = Point2();
    currentPosition = startPoint;
}

void MotionSimulator::fillRing()
{
    while (!ringFull()) {
        if (nextBlocks() == 0)
            break;
    }
}

void MotionSimulator::removeOldest()
{
    if (tail == planned)
        planned = nextIndex(planned);
    tail = nextIndex(tail);
}

float MotionSimulator::run()
{
    reset(true);
    startWalk();
    fillRing();
    while (!ringEmpty()) {
        if (!ringFull())
            nextBlocks();
        const MotionBlock &b = blocks[size_t(tail)];
        const double t = blockTime(tail);
        ++segmentCount;
        totalTime += t;
        totalDistance += b.length;
        if (b.power >= 0.0f) {
            cutDistance += b.length;
            cutTime += t;
        } else {
            travelDistance += b.length;
            travelTime += t;
        }
        removeOldest();
    }
    averageSpeed = totalTime > 0.0 ? totalDistance / totalTime : 0.0;
    logTotals();
    return float(totalTime);
}

void MotionSimulator::logTotals() const
{
    // Beyond this the hundredths no longer fit a 64-bit count.
    constexpr double kLargestFormattedTime = 1e15;
    QString timeText;
    if (std::isfinite(totalTime) && totalTime >= 0.0 && totalTime < kLargestFormattedTime) {
        const long long whole = static_cast<long long>(totalTime);
        const long long hundredths = static_cast<long long>(totalTime * 100.0) % 100;
        timeText = QString::asprintf("%lld:%02lld.%02lld", whole / 60, whole % 60, hundredths);
    } else {
        timeText = QString::number(totalTime);
    }
    qInfo().noquote() << "total time:" << timeText << "distance:" << totalDistance
                      << "avg speed:" << averageSpeed << "segments:" << segmentCount;
}

void MotionSimulator::restart(bool resetTotals)
{
    reset(resetTotals);
    startWalk();
    fillRing();
}

PathShape *MotionSimulator::pathOf(int index) const
{
    if (index < 0 || index >= int(items.size()))
        return nullptr;
    Shape *shape = items[size_t(index)].shape;
    return shape ? shape->outlinePath() : nullptr;
}

int MotionSimulator::primCountOf(int index) const
{
    const PathShape *path = pathOf(index);
    return path ? path->outputPrimCount() : 0;
}

void MotionSimulator::startItem(int index)
{
    PathShape *path = pathOf(index);
    CutSetting *setting = index >= 0 && index < int(items.size()) ? items[size_t(index)].setting : nullptr;
    travelSpeed = cutSpeed = rapidMoveSpeed();
    rasterItem = setting && (setting->isImage() || setting->hasScan());
    if (!path || !setting)
        return;
    alternatePasses = false;
    const SubLayer &main = setting->constMainSubLayer();
    if (setting->hasLine() || setting->hasOffsetFill()) {
        cutSpeed = main.speed;
        travelSpeed = rapidMoveSpeed();
        passCount = main.numPasses;
        workAccelX = maxAccelX;
        workAccelY = maxAccelY;
        alternatePasses = isStreaming && passCount >= 2 && !path->allSubpathsClosed();
    } else if (setting->isImage() || setting->hasScan()) {
        cutSpeed = main.speed;
        if (!fastWhiteScan)
            travelSpeed = cutSpeed; // white gaps are crossed at the cut speed
        else if (fastWhiteScanSpeed == 0.0f)
            travelSpeed = rapidSpeed;
        else
            travelSpeed = fastWhiteScanSpeed > cutSpeed ? fastWhiteScanSpeed : rapidSpeed;
        passCount = main.numPasses;
        workAccelX = scanAccelX;
        workAccelY = scanAccelY;
    }
    travelSpeed *= globalFactor;
    cutSpeed *= globalFactor * speedFactor;
}

void MotionSimulator::nextItem()
{
    const int count = int(items.size());
    ++itemIndex;
    while (itemIndex < count && primCountOf(itemIndex) == 0)
        ++itemIndex;
    scanRowMode = false;
    wobbleMode = false;
    overcutMode = false;
    // Every item starts with its own speeds and passes, whichever mode the last one ran in.
    if (itemIndex < count)
        startItem(itemIndex);
}

void MotionSimulator::finishPass()
{
    primIndex = 0;
    atEnd = 0;
    ++passIndex;
    if (passIndex >= passCount) {
        if (grblMotion && !overcutMode && buildOvercut(itemIndex)) {
            // The overcut is the last pass's tail: the item ends once its points are used up.
            overcutMode = true;
            passIndex = passCount - 1;
            primIndex = primCountOf(itemIndex);
            return;
        }
        overcutMode = false;
        passIndex = 0;
        if (grblMotion)
            grblItemEnd(itemIndex);
        nextItem();
    }
}

bool MotionSimulator::buildOvercut(int index)
{
    PathShape *path = pathOf(index);
    const CutSetting *setting = items[size_t(index)].setting;
    if (!path || !setting || setting->isImage() || setting->hasScan())
        return false;
    float remaining = setting->constMainSubLayer().overcut;
    if (!(remaining > 0.0f) || !path->isClosed())
        return false;
    pendingPoints.clear();
    pendingIndex = 0;
    const auto push = [this](Point2 p, float power, float speed, bool on, int primitive) {
        pendingPoints.push_back(pendingPoint(p, power, speed, on, primitive));
    };
    // From the first primitive on, wrapping round, each part measured from where the last one
    // ended; a turn round the path that covers nothing (a path of no length) ends it.
    const int n = path->primCount();
    Point2 last = currentPosition;
    double turnLength = 0.0;
    for (int i = 0; remaining > 0.0f; i = (i + 1) % n) {
        const PathPrimitive &pr = path->prims.at(i);
        const Point2 start = vertexAt(*path, pr.p0);
        if (start != last) {
            push(start, 0.0f, travelSpeed, false, i);
            last = start;
        }
        Point2 end = vertexAt(*path, pr.p1);
        const Point2 d = end - last;
        const float s = std::sqrt(d.x * d.x + d.y * d.y);
        if (remaining < s) {
            end = last + d * (remaining / s);
            remaining = 0.0f;
        } else {
            remaining -= s;
        }
        turnLength += s;
        push(end, vertexPower(*path, pr.p1), cutSpeed, true, i);
        last = end;
        if (i == n - 1) {
            if (turnLength <= 0.0)
                break;
            turnLength = 0.0;
        }
    }
    return !pendingPoints.empty();
}

void MotionSimulator::grblItemStart(int index)
{
    const CutSetting *setting = items[size_t(index)].setting;
    if (!setting)
        return;
    const SubLayer &main = setting->constMainSubLayer();
    // Air assist starts the job off and the power mode dynamic; GRBL finishes the motion in
    // hand before it switches either.
    const bool airBefore = lastSetting ? lastSetting->constMainSubLayer().runBlower : false;
    const bool constantBefore = lastSetting ? lastSetting->constMainSubLayer().forceConstantPower : false;
    if (main.runBlower != airBefore || main.forceConstantPower != constantBefore)
        stopPending = true;
    lastSetting = setting;
}

void MotionSimulator::grblItemEnd(int index)
{
    const CutSetting *setting = items[size_t(index)].setting;
    if (!setting)
        return;
    // A constant-power shape ends with its laser set to 0 on a line of its own, and GRBL
    // finishes the motion in hand before it changes the power outside a move.
    if (setting->constMainSubLayer().forceConstantPower)
        stopPending = true;
    if (!setting->hasLine())
        return;
    const float seconds = grblDwellSeconds(setting->constMainSubLayer().endDelay);
    if (seconds > 0.0f) {
        pendingDwell += seconds;
        dwellItem = index;
        dwellPass = std::max(0, passCount - 1);
        dwellPrimitive = std::max(0, primCountOf(index) - 1);
    }
}

bool MotionSimulator::scanRowAllowed(const CutSetting &setting, const PathShape &path) const
{
    if (!dspScan || !(setting.hasScan() || setting.isImage()))
        return false;
    const double a = foldAngle(path.scanAngle);
    return near(a, 0.0) || near(a, kHalfCircleDegrees) || near(a, 90.0) || near(a, -90.0);
}

bool MotionSimulator::wobbleAllowed(const CutSetting &setting) const
{
    if (!galvoMode)
        return false;
    const SubLayer &main = setting.constMainSubLayer();
    return main.wobbleEnable && main.wobbleSize > 0.0f && main.wobbleStep > 0.0f;
}

int MotionSimulator::nextBlocks()
{
    int added = 0;
    while (added == 0 && (itemIndex < int(items.size()) || pendingDwell > 0.0f)) {
        if (pendingDwell > 0.0f) {
            // A dwell owed by the walk goes before anything after it.
            const float seconds = pendingDwell;
            pendingDwell = 0.0f;
            addDwell(seconds, dwellItem, dwellPass, dwellPrimitive);
            return 1;
        }
        PathShape *path = pathOf(itemIndex);
        CutSetting *setting = items[size_t(itemIndex)].setting;
        const int count = primCountOf(itemIndex);
        const bool pendingLeft = pendingIndex < int(pendingPoints.size());
        if (primIndex >= count && !pendingLeft) {
            finishPass();
            continue;
        }

        if (setting && passIndex == 0 && primIndex == 0 && atEnd == 0 && !scanRowMode && !wobbleMode) {
            if (scanRowAllowed(*setting, *path)) {
                scanRowMode = true;
                startItem(itemIndex);
            } else if (wobbleAllowed(*setting)) {
                wobbleMode = true;
            }
        }

        if (scanRowMode || wobbleMode || overcutMode) {
            if (pendingLeft) {
                const PendingPoint p = pendingPoints[size_t(pendingIndex)];
                ++pendingIndex;
                addBlock(Point2(p.x, p.y), p.power, p.speed, (p.flags & PendingPoint::kLaserOn) != 0,
                         itemIndex, passIndex, int32_t(p.flags & PendingPoint::kPrimitiveMask));
                if (pendingIndex >= int(pendingPoints.size())) {
                    pendingPoints.clear();
                    pendingIndex = 0;
                    if (primIndex >= count)
                        finishPass();
                }
                // A dropped zero-length point still counts: the walk moved on.
                return 1;
            }
            if (scanRowMode)
                buildScanRow(*path, *setting);
            else
                buildWobbleRun(*path, *setting);
            continue;
        }

        const bool reversed = alternatePasses && (passIndex & 1) != 0;
        const int prim = reversed ? count - 1 - primIndex : primIndex;
        const PathVertex &vertex =
            walkVertex(*path, rasterItem && !reversed, prim, (atEnd == 1) != reversed);
        const Point2 target = vertex.pos();
        const bool itemStart = grblMotion && atEnd == 0 && primIndex == 0 && passIndex == 0;
        if (itemStart)
            grblItemStart(itemIndex);
        if (target != currentPosition) {
            if (atEnd == 1) {
                added += addBlock(target, vertex.c0x, cutSpeed, true, itemIndex,
                                  passIndex, prim);
            } else if (primIndex > 0) {
                added += addBlock(target, 0.0f, travelSpeed, false, itemIndex, passIndex, prim);
            } else {
                // The first move of a pass is a rapid; the item's own speeds follow it.
                travelSpeed = cutSpeed = rapidMoveSpeed();
                added += addBlock(target, 0.0f, rapidMoveSpeed(), false, itemIndex, passIndex, prim);
                startItem(itemIndex);
            }
        }
        if (itemStart && setting && setting->hasLine()) {
            // The pierce: GRBL dwells at the start of the item, once, before its first pass.
            const float seconds = grblDwellSeconds(setting->constMainSubLayer().startDelay);
            if (seconds > 0.0f) {
                pendingDwell += seconds;
                dwellItem = itemIndex;
                dwellPass = 0;
                dwellPrimitive = prim;
                if (added == 0) {
                    // Already at the start: the dwell is this call's block.
                    pendingDwell = 0.0f;
                    addDwell(seconds, itemIndex, 0, prim);
                    added = 1;
                }
            }
        }
        if (atEnd == 0) {
            atEnd = 1;
        } else {
            atEnd = 0;
            ++primIndex;
            if (primIndex >= count)
                finishPass();
        }
    }
    if (added == 0 && finishDue()) {
        addFinish();
        added = 1;
    }
    return added;
}

bool MotionSimulator::finishDue() const
{
    return hasFinishPoint && !finishAdded && itemIndex >= int(items.size()) && !(pendingDwell > 0.0f);
}

void MotionSimulator::addFinish()
{
    finishAdded = true;
    // The motion comes to rest first; a job whose last move ends at the finish adds nothing.
    stopPending = true;
    // A rapid of the machine's own, whatever the last item scanned with.
    workAccelX = maxAccelX;
    workAccelY = maxAccelY;
    addBlock(finishPoint, 0.0f, rapidMoveSpeed(), false, lastItem, lastPass, lastPrimitive);
}

const PathVertex &MotionSimulator::walkVertex(const PathShape &path, bool raster, int prim, bool end)
{
    if (!raster && path.rasterRows) {
        const RasterBurn &burn = heldBurn(path, prim);
        return end ? burn.to : burn.from;
    }
    if (!raster) {
        const PathPrimitive &pr = path.prims.at(prim);
        return path.verts.at(end ? pr.p1 : pr.p0);
    }
    if (!(rasterBurns.reads(path) && rasterBurns.primitiveIndex() == prim)) {
        // The walk reads a burn's start, then its end, then the next burn's: anything else
        // (a new item, a pass, a scan row read ahead) starts the cursor there.
        if (!(rasterBurns.reads(path) && rasterBurns.primitiveIndex() + 1 == prim)) {
            rasterBurns = RasterBurnCursor(path);
            rasterBurns.seek(prim);
        }
        rasterBurns.next();
    }
    return end ? rasterBurns.to() : rasterBurns.from();
}

const RasterBurn &MotionSimulator::heldBurn(const PathShape &path, int prim)
{
    const int held = int(heldBurns.size());
    if (heldRows != path.rasterRows.get() || prim < heldFirst || prim >= heldFirst + held) {
        RasterBurnCursor burns(path);
        heldRows = path.rasterRows.get();
        heldFirst = prim - prim % kHeldBurnBlock;
        heldBurns.clear();
        burns.seek(heldFirst);
        while (int(heldBurns.size()) < kHeldBurnBlock && burns.next())
            heldBurns.push_back(RasterBurn{burns.from(), burns.to(), burns.p0(), burns.p1()});
    }
    return heldBurns[size_t(prim - heldFirst)];
}

void MotionSimulator::buildScanRow(const PathShape &path, const CutSetting &setting)
{
    const bool horizontal = horizontalRows(path);
    const auto rowOf = [horizontal](Point2 p) { return horizontal ? p.y : p.x; };

    // The row runs from the burn at primIndex over every burn that ends on its line; one that
    // leads off it is a row alone, so the walk advances. A look-ahead copy finds its end.
    const int first = primIndex;
    RasterBurnCursor burns(path);
    burns.seek(first);
    burns.next();
    RasterBurnCursor ahead = burns;
    Point2 s = burns.from().pos();
    const float row = rowOf(s);
    Point2 e = ahead.to().pos();
    int i = first;
    bool more = true;
    while (more && rowOf(ahead.to().pos()) == row) {
        e = ahead.to().pos();
        ++i;
        more = ahead.next();
    }
    if (i == first)
        i = first + 1;

    const float v = setting.constMainSubLayer().speed;
    const float a = horizontal ? workAccelX : workAccelY;
    const float overscan = v * v / (2.0f * a);
    float &sScan = horizontal ? s.x : s.y;
    float &eScan = horizontal ? e.x : e.y;
    if (eScan >= sScan) {
        sScan -= overscan;
        eScan += overscan;
    } else {
        sScan += overscan;
        eScan -= overscan;
    }

    pendingPoints.clear();
    const auto push = [this](Point2 p, float power, float speed, bool on, int primitive) {
        pendingPoints.push_back(pendingPoint(p, power, speed, on, primitive));
    };
    const bool firstRow = passIndex == 0 && first == 0;
    push(s, 0.0f, firstRow ? travelSpeed : cutSpeed, false, first);
    for (int j = first; j < i; ++j) {
        if (j > first)
            burns.next();
        const PathVertex *ends[2] = {&burns.from(), &burns.to()};
        for (int k = 0; k < 2; ++k) {
            const PathVertex &p = *ends[k];
            const PendingPoint &last = pendingPoints.back();
            if (p.vx == last.x && p.vy == last.y)
                continue;
            push(p.pos(), p.c0x, cutSpeed, k == 1, j);
        }
    }
    push(e, 0.0f, cutSpeed, false, i - 1);

    atEnd = 0;
    primIndex = i;
    pendingIndex = 0;
}

void MotionSimulator::buildWobbleRun(PathShape &path, const CutSetting &setting)
{
    const SubLayer &main = setting.constMainSubLayer();
    const float r = main.wobbleSize / 2.0f;
    int n = kMinWobbleSegments;
    if (r > kWobbleChordDepth) {
        const double theta = std::acos(double((r - kWobbleChordDepth) / r));
        n = std::max(kMinWobbleSegments, int(std::ceil(2.0 * std::numbers::pi / (2.0 * theta))));
    }
    const int m = 4 * (n / 4) + 4;

    pendingPoints.clear();
    const uint32_t primitive = uint32_t(primIndex) & PendingPoint::kPrimitiveMask;
    PathWalker walker(&path);
    do {
        const Point2 p = walker.position();
        const bool fresh = walker.jumped;
        for (int k = 0; k <= m; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / m;
            const bool on = !(k == 0 && fresh);
            pendingPoints.push_back(PendingPoint{p.x + r * float(std::sin(angle)),
                                                 p.y + r * float(std::cos(angle)), main.maxPower,
                                                 on ? cutSpeed : travelSpeed,
                                                 (on ? PendingPoint::kLaserOn : 0u) | primitive});
        }
    } while (walker.advance(main.wobbleStep));

    atEnd = 0;
    primIndex = path.outputPrimCount();
    pendingIndex = 0;
}

Point2 MotionSimulator::onSteps(Point2 p) const
{
    // The job's start is a position the controller holds, so on the grid; so is every target.
    // GRBL takes the product in single precision and rounds it half away from zero: with
    // coordinates of three places and 250 steps per mm a third of them are half a step, and
    // which way each goes moves a job of many short chords by several tenths of a percent.
    const auto snap = [](float v, float start, float perMm) {
        if (!(perMm > 0.0f))
            return v;
        const float steps = (v - start) * perMm;
        return start + float(std::lround(steps)) / perMm;
    };
    return {snap(p.x, startPoint.x, stepsPerMmX), snap(p.y, startPoint.y, stepsPerMmY)};
}

bool MotionSimulator::addBlock(Point2 target, float power, float speed, bool laserOn, int32_t item,
                               int32_t pass, int32_t primitive)
{
    if (grblMotion)
        target = onSteps(target);
    const Point2 d = target - currentPosition;
    const float length = d.length();
    if (length == 0.0f)
        return false;

    MotionBlock &b = blocks[size_t(head)];
    b.length = length;
    b.startX = currentPosition.x;
    b.startY = currentPosition.y;
    b.endX = target.x;
    b.endY = target.y;
    b.item = item;
    b.pass = pass;
    b.primitive = primitive;
    b.power = laserOn ? power : -1.0f;
    b.accel = kUnlimitedAccel;

    const Point2 u = d.normalized();
    float c = 0.0f; // -(u . prevUnit): 1 for a full reversal, -1 straight on
    if (u.x != 0.0f) {
        const float ax = std::fabs(u.x);
        b.accel = std::min(b.accel, workAccelX / ax);
        speed = std::min(speed, maxSpeedX / ax);
        c -= u.x * prevUnit.x;
    }
    if (u.y != 0.0f) {
        const float ay = std::fabs(u.y);
        b.accel = std::min(b.accel, workAccelY / ay);
        speed = std::min(speed, maxSpeedY / ay);
        c -= u.y * prevUnit.y;
    }

    const float minCornerSq = minCornerSpeed * minCornerSpeed;
    float junctionSq;
    b.dwell = 0.0f;
    if (ringEmpty() || stopPending) {
        b.entrySq = 0.0f;
        junctionSq = 0.0f;
    } else if (grblMotion) {
        junctionSq = grblJunctionSq(u, c);
    } else if (c > kReversalCosine) {
        junctionSq = minCornerSq;
    } else {
        const float s = std::sqrt((1.0f - std::max(c, -kReversalCosine)) / 2.0f);
        junctionSq = std::max(b.accel * cornerTolerance * s / (1.0f - s), minCornerSq);
    }
    b.nominalSq = speed * speed;
    b.maxEntrySq = std::min({junctionSq, b.nominalSq, prevNominalSq});

    prevUnit = u;
    prevNominalSq = b.nominalSq;
    stopPending = false;
    lastItem = item;
    lastPass = pass;
    lastPrimitive = primitive;
    currentPosition = target;
    head = nextHead;
    nextHead = nextIndex(nextHead);
    replan();
    return true;
}

float MotionSimulator::grblJunctionSq(Point2 u, float c) const
{
    const float minCornerSq = minCornerSpeed * minCornerSpeed;
    if (c > kReversalCosine)
        return minCornerSq;
    if (c < -kReversalCosine)
        return std::numeric_limits<float>::infinity(); // straight on
    // The corner's acceleration is what the axes allow along the bisector of the turn, not
    // along either move: a right angle between the axes gets sqrt(2) times an axis limit.
    const Point2 j = (u - prevUnit).normalized();
    float accel = kUnlimitedAccel;
    if (j.x != 0.0f)
        accel = std::min(accel, workAccelX / std::fabs(j.x));
    if (j.y != 0.0f)
        accel = std::min(accel, workAccelY / std::fabs(j.y));
    const float s = std::sqrt(0.5f * (1.0f - c));
    return std::max(minCornerSq, accel * cornerTolerance * s / (1.0f - s));
}

void MotionSimulator::addDwell(float seconds, int32_t item, int32_t pass, int32_t primitive)
{
    MotionBlock &b = blocks[size_t(head)];
    b = MotionBlock();
    b.startX = b.endX = currentPosition.x;
    b.startY = b.endY = currentPosition.y;
    b.dwell = seconds;
    b.accel = 1.0f; // no length to accelerate over; kept non-zero for the profile formulas
    b.item = item;
    b.pass = pass;
    b.primitive = primitive;
    lastItem = item;
    lastPass = pass;
    lastPrimitive = primitive;
    head = nextHead;
    nextHead = nextIndex(nextHead);
    replan(); // its entry and limit are 0: the moves before it brake to rest
    stopPending = true;
}

void MotionSimulator::replan()
{
    const int newest = prevIndex(head);
    if (newest == planned)
        return;
    MotionBlock &n = blocks[size_t(newest)];
    n.entrySq = std::min(n.maxEntrySq, 2.0f * n.accel * n.length);

    // Backward: each move may enter no faster than it can brake to its successor's entry.
    for (int i = prevIndex(newest); i != planned; i = prevIndex(i)) {
        MotionBlock &b = blocks[size_t(i)];
        if (b.entrySq != b.maxEntrySq)
            b.entrySq = std::min(b.maxEntrySq, blocks[size_t(nextIndex(i))].entrySq + 2.0f * b.accel * b.length);
    }
    // Forward: no move may enter faster than its predecessor can accelerate to; a move whose
    // entry is fixed by either limit cannot change any more.
    for (int r = planned; r != newest; r = nextIndex(r)) {
        const int si = nextIndex(r);
        const MotionBlock &rb = blocks[size_t(r)];
        MotionBlock &sb = blocks[size_t(si)];
        if (rb.entrySq < sb.entrySq) {
            const float reachable = rb.entrySq + 2.0f * rb.accel * rb.length;
            if (reachable < sb.entrySq) {
                sb.entrySq = reachable;
                planned = si;
            }
        }
        if (sb.entrySq == sb.maxEntrySq)
            planned = si;
    }
}

namespace {

Profile profileOf(const MotionBlock &b, float exitSq)
{
    return {std::sqrt(b.entrySq), std::sqrt(exitSq), std::sqrt(b.nominalSq), b.accel, b.length};
}

} // namespace

// GRBL runs this profile in stepper segments of 10 ms, but each segment covers exactly the
// profile's distance over its time, a ramp that ends inside a segment hands the rest of the
// segment to the next ramp, and a block's last segment is cut short rather than padded: the
// segments add up to the closed-form time, which therefore stands for GRBL's too.
float MotionSimulator::blockTime(int index) const
{
    const MotionBlock &b = blocks[size_t(index)];
    if (b.length == 0.0f)
        return b.dwell;
    const int next = nextIndex(index);
    const float exitSq = next == head ? 0.0f : blocks[size_t(next)].entrySq;
    if (b.entrySq == b.nominalSq && exitSq == b.nominalSq)
        return b.length / std::sqrt(b.nominalSq);
    const Profile p = profileOf(b, exitSq);
    const float ta = (p.vNom - p.vIn) / p.a;
    const float td = (p.vNom - p.vOut) / p.a;
    const float la = (p.a / 2.0f * ta + p.vIn) * ta;
    const float ld = (p.vNom - p.a / 2.0f * td) * td;
    if (p.length >= la + ld)
        return (p.length - la - ld) / p.vNom + ta + td;
    // No cruise: rise from the lower end speed to the higher one, then a symmetric peak.
    const float lo = std::min(p.vIn, p.vOut);
    const float hi = std::max(p.vIn, p.vOut);
    const float tr = (hi - lo) / p.a;
    const float rest = std::max(0.0f, p.length - (lo + hi) / 2.0f * tr);
    const float vp = std::sqrt(rest * p.a + hi * hi);
    return rest / ((vp + hi) / 2.0f) + tr;
}

float MotionSimulator::blockFraction(int index) const
{
    const MotionBlock &b = blocks[size_t(index)];
    const int next = nextIndex(index);
    const float exitSq = next == head ? 0.0f : blocks[size_t(next)].entrySq;
    const double t = playbackTime - totalTime;
    if (b.length <= 0.0f)
        return 1.0f;
    if (b.entrySq == b.nominalSq && exitSq == b.nominalSq)
        return blockTimeCache > 0.0f ? float(std::clamp(t / blockTimeCache, 0.0, 1.0)) : 1.0f;

    const Profile p = profileOf(b, exitSq);
    const double a = p.a;
    double covered;
    const double ta = (p.vNom - p.vIn) / a;
    const double td = (p.vNom - p.vOut) / a;
    const double la = (a / 2.0 * ta + p.vIn) * ta;
    const double ld = (p.vNom - a / 2.0 * td) * td;
    if (p.length >= la + ld) {
        const double cruise = p.length - la - ld;
        const double tc = ta + cruise / p.vNom;
        if (t <= ta)
            covered = a / 2.0 * t * t + p.vIn * t;
        else if (t <= tc)
            covered = (t - ta) * p.vNom + la;
        else
            covered = la + cruise + (t - tc) * p.vNom - a / 2.0 * (t - tc) * (t - tc);
    } else {
        const double lo = std::min(p.vIn, p.vOut);
        const double hi = std::max(p.vIn, p.vOut);
        const double tr = (hi - lo) / a;
        const double half = std::max(0.0, (p.length - (lo + hi) / 2.0 * tr) / 2.0);
        const double vp = std::sqrt(2.0 * half * a + hi * hi);
        const double tp = half / ((vp + hi) / 2.0);
        if (p.vIn >= p.vOut) {
            if (t <= tp)
                covered = a / 2.0 * t * t + hi * t;
            else
                covered = half + (t - tp) * vp - a / 2.0 * (t - tp) * (t - tp);
        } else {
            const double rise = tr + tp;
            if (t <= rise)
                covered = a / 2.0 * t * t + lo * t;
            else
                covered = (lo + hi) / 2.0 * tr + half + (t - rise) * vp - a / 2.0 * (t - rise) * (t - rise);
        }
    }
    return float(std::clamp(covered / p.length, 0.0, 1.0));
}

bool MotionSimulator::step(Point2 &start, Point2 &end, float &power, float &fraction)
{
    if (ringEmpty()) {
        position(start, end, power, fraction);
        return false;
    }
    if (!ringFull())
        nextBlocks();
    blockTimeCache = blockTime(tail);
    position(start, end, power, fraction);
    if (totalTime + blockTimeCache < playbackTime) {
        totalTime += blockTimeCache;
        blockTimeCache = 0.0f;
        removeOldest();
        ++consumedCount;
        return true;
    }
    return false;
}

void MotionSimulator::position(Point2 &start, Point2 &end, float &power, float &fraction) const
{
    if (ringEmpty()) {
        start = end = currentPosition;
        power = -1.0f;
        fraction = 0.0f;
        return;
    }
    const MotionBlock &b = blocks[size_t(tail)];
    start = Point2(b.startX, b.startY);
    end = Point2(b.endX, b.endY);
    power = b.power;
    fraction = blockTimeCache <= playbackTime - totalTime ? 1.0f : blockFraction(tail);
}

bool MotionSimulator::currentIds(int32_t &item, int32_t &pass, int32_t &primitive) const
{
    if (ringEmpty())
        return false;
    const MotionBlock &b = blocks[size_t(tail)];
    item = b.item;
    pass = b.pass;
    primitive = b.primitive;
    return true;
}
