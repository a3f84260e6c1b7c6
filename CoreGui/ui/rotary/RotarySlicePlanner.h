#pragma once
// Cuts a galvo cut plan into the bands ("slices") a rotary turns under the lens one by one, and
// gives each slice the absolute motor position at which it faces the lens. Pure computation in
// single precision: it reads its inputs and fills `slices`, nothing else. Held by the rotary
// marking and framing windows; GUI thread only (it clones shapes).

#include "document/GalvoRotaryConfig.h"

#include <QList>

#include <vector>

class Shape;

// One band of the job. `from`/`to` are mm along the wrapped direction, measured from the
// workspace centre. The slice owns `clippedShapes` (a subset of `shapes`); the other entries
// of `shapes` are borrowed from the plan. Move-only.
struct RotarySlice
{
    float from = 0.0f;
    float to = 0.0f;
    float centre = 0.0f;
    int steps = 0;
    float stepPosition = 0.0f;
    float stepError = 0.0f;
    QList<Shape *> shapes;
    QList<Shape *> clippedShapes;

    RotarySlice() = default;
    RotarySlice(float bandFrom, float bandTo) : from(bandFrom), to(bandTo) {}
    RotarySlice(RotarySlice &&other) noexcept;
    RotarySlice &operator=(RotarySlice &&other) noexcept;
    RotarySlice(const RotarySlice &) = delete;
    RotarySlice &operator=(const RotarySlice &) = delete;
    ~RotarySlice();

    // Appends other's shapes and clipped shapes to this slice's; other is left empty.
    void takeShapesOf(RotarySlice &other);
};

class RotarySlicePlanner
{
public:
    static constexpr float kPi = 3.1415927f;
    // The motor position wraps after a whole number of turns near this many steps.
    static constexpr int kWrapTarget = 131072;
    // Margin on each side of the Path bounds along the wrapped direction, mm.
    static constexpr float kBoundsMargin = 0.025f;
    // Slices whose step positions lie closer than this (mm) are marked as one.
    static constexpr float kSamePositionTol = 0.0001f;

    // Inputs.
    GalvoRotaryConfig config;
    float circumference = 0.0f; // diameter x pi, mm
    int positionSteps = 0;      // the motor position slice positions are measured from
    float halfWorkspace = 0.0f; // half the device's width (axis 0) or height, mm

    // Results of plan().
    float effectiveStep = 0.0f;
    int wrapSteps = 0;
    float boundsStart = 0.0f;
    float boundsSize = 0.0f;
    std::vector<RotarySlice> slices;

    static float circumferenceOf(float diameter) { return diameter * kPi; }
    // Whole turns of stepsPerUnit (truncated) near kWrapTarget steps; 0 below one step a turn.
    static int wrapStepsFor(float stepsPerUnit);

    // Whether the rotary can be placed at all: a positive, finite circumference and at least
    // one motor step a turn. Nothing is planned or moved otherwise.
    bool canPlace() const;

    // Fills centre, steps, stepPosition and stepError from from and to. Needs wrapSteps set
    // (plan() sets it; the framer sets it through wrapStepsFor) and canPlace().
    void placeSlice(RotarySlice &slice) const;

    // Plans the slices of output (the plan's output list in cut order; null entries skipped).
    // Clears earlier slices first. Returns whether any slice was planned: false when the
    // rotary cannot be placed or no output shape is a path.
    bool plan(const QList<Shape *> &output);

private:
    bool alongX() const { return config.axis == 0; }
    void sliceWholeShapes(const QList<Shape *> &group, std::vector<RotarySlice> &out) const;
    void sliceBands(const QList<Shape *> &group, std::vector<RotarySlice> &out) const;
};
