#pragma once
// Shared beds of the preview tests: a GRBL device with its simulation keys, small plans, and
// a second simulator that replays the same plan to say where the head must be.

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"
#include "planning/MotionSimulator.h"
#include "support/PathBuilders.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/prefs/AppPrefs.h"

#include "laser/gcode/GCodeJobPlans.h"

#include <QImage>

#include <cmath>
#include <optional>

namespace previewtest {

constexpr float kBedWidth = 100.0f;
constexpr float kBedHeight = 80.0f;

// A GRBL bed with its own motion limits in the "Sim_" keys.
inline void makeGrblDevice(DeviceDefinition &device)
{
    device.Name = QStringLiteral("Preview test");
    device.Width = kBedWidth;
    device.Height = kBedHeight;
    device.isStreaming = true;
    MotionSimSettings limits;
    limits.maxSpeedX = limits.maxSpeedY = 200.0f;
    limits.maxAccelX = limits.maxAccelY = 1000.0f;
    limits.scanAccelX = limits.scanAccelY = 1000.0f;
    limits.rapidSpeed = 200.0f;
    limits.grblMotion = true;
    limits.plannerBlocks = 15;
    limits.save(&device);
}

// A square of side `size` from (x, y) whose lines cut at `power` (0 to 1).
inline PathShape *addSquare(jobplans::Plan &plan, CutSetting *setting, float x, float y, float size, float power)
{
    auto path = fixtures::polyline({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}, true);
    for (int i = 0; i < path->vertCount(); ++i)
        path->verts[i].c0x = power;
    return plan.add(std::move(path), setting);
}

// Two squares, one at full and one at half power, with a rapid move between them.
inline void addTwoSquares(jobplans::Plan &plan)
{
    CutSetting *layer = plan.layer(QStringLiteral("Squares"), CutType::Line, [](SubLayer &l) { l.speed = 50.0f; });
    addSquare(plan, layer, 10, 10, 30, 1.0f);
    addSquare(plan, layer, 55, 10, 30, 0.5f);
}

// The same plan through a simulator of its own, as the preview loads it.
struct Reference
{
    MotionSimulator sim;
    double total = 0.0;

    Reference(CutBuilder &plan, Point2 start, const DeviceDefinition *device)
    {
        sim.loadSettings(device);
        for (Shape *shape : std::as_const(plan.output))
            if (shape && shape->kind() == ShapeKind::Path)
                sim.items.push_back({shape, shape->cutSetting});
        sim.startPoint = start;
        total = sim.run();
    }
    // Where the head is at `seconds`, and how many whole moves lie before it.
    Point2 headAt(double seconds, int *wholeMoves = nullptr)
    {
        sim.restart(false);
        sim.playbackTime = seconds;
        Point2 s, e;
        float power = 0, fraction = 0;
        int whole = 0;
        while (sim.step(s, e, power, fraction))
            ++whole;
        if (wholeMoves)
            *wholeMoves = whole;
        return {s.x + (e.x - s.x) * fraction, s.y + (e.y - s.y) * fraction};
    }
};

// The centre of the pixels of exactly `colour`, or none.
inline std::optional<QPointF> centreOf(const QImage &image, QRgb colour)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n == 0)
        return std::nullopt;
    return QPointF(sx / n, sy / n);
}

// A translucent colour as it shows on an opaque ground.
inline QColor over(const QColor &colour, const QColor &ground)
{
    const double a = colour.alphaF();
    auto mix = [a](int c, int g) { return int(std::lround(c * a + g * (1.0 - a))); };
    return QColor(mix(colour.red(), ground.red()), mix(colour.green(), ground.green()),
                  mix(colour.blue(), ground.blue()));
}

// Whether some pixel within one pixel of p has `colour`, give or take the rounding of a blend.
inline bool colourNear(const QImage &image, QPointF p, const QColor &colour)
{
    constexpr int kChannelTol = 2;
    const int cx = int(std::lround(p.x()));
    const int cy = int(std::lround(p.y()));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = cx + dx, y = cy + dy;
            if (!image.rect().contains(x, y))
                continue;
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= kChannelTol && std::abs(c.green() - colour.green()) <= kChannelTol
                && std::abs(c.blue() - colour.blue()) <= kChannelTol)
                return true;
        }
    return false;
}

inline int countColour(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
                ++n;
    return n;
}

} // namespace previewtest
