#pragma once
// Replays a finished cut plan through a model of the motion controller (a look-ahead planner
// with junction-deviation corners and trapezoid timing: 64 moves generically, GRBL's own
// buffer and rules with `grblMotion`) to estimate the job's run time, and plays the job back in
// time for the preview. Its user owns it and fills `items` and `startPoint`; GUI thread only.

#include "core/geometry/Point2.h"
#include "planning/MotionSimSettings.h"
#include "document/shapes/RasterBurnCursor.h"

#include <array>
#include <cstdint>
#include <vector>

class CutSetting;
class DeviceDefinition;
class PathShape;
class Shape;

// One straight move of the look-ahead ring.
struct MotionBlock
{
    float entrySq = 0.0f;    // entry speed squared
    float maxEntrySq = 0.0f; // its limit
    float nominalSq = 0.0f;  // cruise speed squared
    float accel = 0.0f;
    float length = 0.0f;
    float power = -1.0f;     // -1: laser off
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    float dwell = 0.0f;      // seconds the head stands still; such a block has no length
    int32_t item = 0;
    int32_t pass = 0;
    int32_t primitive = 0;
};

// A target of a scan row or a wobble run, consumed one per move.
struct PendingPoint
{
    static constexpr uint32_t kLaserOn = 0x80000000u;
    static constexpr uint32_t kPrimitiveMask = 0x7fffffffu;

    float x = 0.0f;
    float y = 0.0f;
    float power = 0.0f;
    float speed = 0.0f;
    uint32_t flags = 0; // kLaserOn | primitive index
};

// One entry of the plan: an output path and its job-local cut setting (neither owned).
struct MotionSimItem
{
    Shape *shape = nullptr;
    CutSetting *setting = nullptr;
};

class MotionSimulator : public MotionSimSettings
{
public:
    static constexpr int kRingSize = 64;

    MotionSimulator();

    // Takes the device's "Sim_" limits and its streaming and galvo flags. Null: gantry limits
    // as they stand, no device flags.
    void loadSettings(const DeviceDefinition *device);
    // Lowers the loaded limits to those a controller reported of itself (its own axes; the
    // device's X/Y swap is applied here) and takes its motion rules: each speed, acceleration
    // and the corner deviation become the lower of the two. Call after loadSettings.
    void applyControllerLimits(const MotionSimSettings &controller);
    // The last loadSettings was lowered by applyControllerLimits.
    bool controllerLimited = false;
    // Times the whole plan; returns the estimate in seconds and logs the totals.
    float run();
    // Rewinds for playback: the walk starts again and the ring is refilled. The distances,
    // the cut and travel times and the segment count survive unless resetTotals.
    void restart(bool resetTotals);

    // Playback: consumes the oldest move when it ends before `playbackTime` (true), else
    // reports it with the fraction done (false). False with an empty ring.
    bool step(Point2 &start, Point2 &end, float &power, float &fraction);
    void position(Point2 &start, Point2 &end, float &power, float &fraction) const;
    // The indices of the oldest move; false with an empty ring.
    bool currentIds(int32_t &item, int32_t &pass, int32_t &primitive) const;

    // The part of the length of the block at ring index `index` covered `playbackTime` - `totalTime` into it.
    float blockFraction(int index) const;
    // The time of the block at ring index `index` under its trapezoid profile.
    float blockTime(int index) const;

    // The walk (public for the planner's tests; `run` and `step` drive them).
    void startItem(int itemIndex);
    int nextBlocks();
    bool addBlock(Point2 target, float power, float speed, bool laserOn, int32_t item, int32_t pass,
                  int32_t primitive);
    void replan();
    // A pause of the head: the motion before it comes to rest, the motion after it starts from
    // rest (GRBL: a dwell empties the planner first).
    void addDwell(float seconds, int32_t item, int32_t pass, int32_t primitive);

    // Totals. Accumulated in double: a job of millions of moves would lose whole seconds in a
    // float sum.
    double totalDistance = 0.0;
    double travelDistance = 0.0;
    double cutDistance = 0.0;
    double totalTime = 0.0;
    double cutTime = 0.0;
    double travelTime = 0.0;
    double averageSpeed = 0.0;
    int32_t segmentCount = 0;

    std::vector<MotionSimItem> items;
    // Where the job leaves the head once its last item is done: the driver's return to where
    // the job started or to the device's finish position, a rapid from rest (GRBL stops the
    // motion to switch the laser off first). Without it the job ends at its last move.
    bool hasFinishPoint = false;
    Point2 finishPoint;
    std::vector<PendingPoint> pendingPoints; // cleared, never shrunk: one allocation per job
    int32_t pendingIndex = 0;

    float workAccelX = 3000.0f;
    float workAccelY = 3000.0f;
    float travelSpeed = 0.0f;
    float cutSpeed = 0.0f;
    int32_t passCount = 1;

    bool isStreaming = false;
    bool alternatePasses = false;
    bool dspScan = false;
    bool scanRowMode = false;
    bool galvoMode = false;
    bool wobbleMode = false;

    float prevNominalSq = 0.0f;
    Point2 currentPosition; // end of the last move added
    Point2 prevUnit;
    Point2 startPoint;

    std::array<MotionBlock, kRingSize> blocks;
    int32_t tail = 0;
    int32_t head = 0;
    int32_t nextHead = 1;
    int32_t planned = 0;

    int32_t consumedCount = 0;
    int32_t itemIndex = 0;
    int32_t passIndex = 0;
    int32_t primIndex = 0;
    int32_t atEnd = 0;
    float blockTimeCache = 0.0f;
    double playbackTime = 0.0;

private:
    void reset(bool resetTotals);
    int ringCount() const { return (head - tail) & (kRingSize - 1); }
    // The moves the planner sees at once, fixed for a run by `reset`.
    int ringCapacity() const { return capacity; }
    // GRBL runs a rapid at the axes' own rates, the generic model at `rapidSpeed`.
    float rapidMoveSpeed() const;
    // Where GRBL's job stops the motion or pauses before an item's first move and after its
    // last pass: a change of air assist or of power mode empties the planner, so does the end
    // of a constant-power item, and a start or end delay is a dwell.
    void grblItemStart(int index);
    void grblItemEnd(int index);
    // The overcut GRBL's job cuts after the last pass of a closed vector shape, as pending
    // points from where the pass ended; false when the item has none.
    bool buildOvercut(int index);
    // `p` on the controller's steps, where GRBL's planner takes a target: each axis rounded
    // to the nearest whole step from the start; unchanged where the steps are not known.
    Point2 onSteps(Point2 p) const;
    // GRBL's corner limit for the move along unit `u` after `prevUnit`; c = -(u . prevUnit).
    float grblJunctionSq(Point2 u, float c) const;
    void startWalk();
    void fillRing();
    void removeOldest();
    bool ringEmpty() const { return tail == head; }
    bool ringFull() const { return ringCount() >= ringCapacity(); }

    PathShape *pathOf(int index) const;
    int primCountOf(int index) const;
    // Next pass of the current item, or the next item after its last pass.
    void finishPass();
    // The next item that has primitives, with its speeds in force.
    void nextItem();
    bool scanRowAllowed(const CutSetting &setting, const PathShape &path) const;
    bool wobbleAllowed(const CutSetting &setting) const;
    void buildScanRow(const PathShape &path, const CutSetting &setting);
    // The start (or end) vertex of primitive `prim` of the walk: a raster's read through
    // rasterBurns, which moves on with the walk, a vector's from the lists, and a raster held
    // as rows but walked otherwise (a reversed pass) through heldBurns.
    const PathVertex &walkVertex(const PathShape &path, bool raster, int prim, bool end);
    // Burn `prim` of a path holding raster rows, from a block of burns read forward around it,
    // so that a pass walking the burns backwards reads each block once.
    const RasterBurn &heldBurn(const PathShape &path, int prim);
    void buildWobbleRun(PathShape &path, const CutSetting &setting);
    void logTotals() const;

    // The move to finishPoint once the walk is done; false when there is none or it is added.
    bool finishDue() const;
    void addFinish();

    bool swappedXY = false; // the X and Y limits are swapped for the loaded device
    bool finishAdded = false;     // the walk has queued its move to finishPoint
    // The indices of the last move or dwell queued, which the move to the finish takes.
    int32_t lastItem = 0;
    int32_t lastPass = 0;
    int32_t lastPrimitive = 0;
    int32_t capacity = kRingSize - 1;
    bool overcutMode = false;     // the pending points are the current item's overcut
    bool stopPending = false;     // the next move starts from rest
    float pendingDwell = 0.0f;    // seconds of dwell the walk owes before its next move
    int32_t dwellItem = 0;
    int32_t dwellPass = 0;
    int32_t dwellPrimitive = 0;
    const CutSetting *lastSetting = nullptr; // of the last item started, for GRBL's state changes
    bool rasterItem = false;      // the item startItem last started is an image or fill
    RasterBurnCursor rasterBurns; // the raster burn the walk is at
    // The block heldBurn last read: burns heldFirst.. of heldRows.
    std::vector<RasterBurn> heldBurns;
    int heldFirst = 0;
    const RasterRows *heldRows = nullptr;
};
