#pragma once
// Small cut plans for the G-code job writer tests: job-local layers and output paths built
// directly into a CutBuilder, and a replay of the written program that follows G90/G91,
// G20/G21 and the X/Y/Z/S words to the head positions it commands.

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "laser/gcode/Protocol_GCode.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"

#include "support/PathBuilders.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jobplans {

// The device's display units for the lifetime of one case.
class ScopedUnitKind
{
public:
    explicit ScopedUnitKind(int kind) : m_saved(appGlobals.deviceUnits.kind)
    {
        appGlobals.deviceUnits.setKind(kind);
    }
    ~ScopedUnitKind() { appGlobals.deviceUnits.setKind(m_saved); }

private:
    int m_saved;
};

struct Plan
{
    CutBuilder builder;
    JobSetup setup;

    // A job-local layer of the given cut type; adjust its main pass through `edit`.
    CutSetting *layer(const QString &name, int32_t type = CutType::Line,
                      const std::function<void(SubLayer &)> &edit = {})
    {
        auto *s = new CutSetting;
        s->name = name;
        SubLayer &main = s->subLayers.first();
        main.type = type;
        main.speed = 20.0f;
        main.maxPower = 50.0f;
        main.minPower = 10.0f;
        main.numPasses = 1;
        if (edit)
            edit(main);
        builder.jobSettings.append(s);
        return s;
    }
    PathShape *add(std::unique_ptr<PathShape> path, CutSetting *setting)
    {
        path->cutSetting = setting;
        builder.output.append(path.get());
        return path.release();
    }
    PathShape *line(std::initializer_list<Point2> points, CutSetting *setting, bool closed = false)
    {
        return add(fixtures::polyline(points, closed), setting);
    }
};

// Two layers: an open line cut twice on one, a closed triangle with an overcut on the other.
inline void addTwoLayerLines(Plan &plan)
{
    CutSetting *cut = plan.layer(QStringLiteral("Outline"), CutType::Line, [](SubLayer &l) { l.numPasses = 2; });
    CutSetting *tri = plan.layer(QStringLiteral("Tri"), CutType::Line, [](SubLayer &l) {
        l.speed = 10.0f;
        l.maxPower = 80.0f;
        l.overcut = 2.0f;
    });
    plan.line({{1, 1}, {11, 1}, {11, 6}}, cut);
    plan.line({{20, 0}, {30, 0}, {20, 10}}, tri, true);
}

// A raster row by row: `rows` lines of `cols` one-pixel segments (pitch mm), left to right,
// each segment's end vertex carrying a power fraction from `fraction(row, col)`.
inline PathShape *addRaster(Plan &plan, CutSetting *setting, int rows, int cols, float pitch,
                            const std::function<float(int, int)> &fraction, Point2 at = {})
{
    auto path = std::make_unique<PathShape>();
    for (int r = 0; r < rows; ++r) {
        const int first = path->vertCount();
        for (int c = 0; c <= cols; ++c) {
            PathVertex v = PathVertex::at({at.x + c * pitch, at.y + r * pitch});
            v.c0x = c == 0 ? 0.0f : fraction(r, c - 1);
            path->verts.append(v);
        }
        for (int c = 0; c < cols; ++c)
            path->prims.append(PathPrimitive{PathPrimitive::Line, first + c, first + c + 1});
    }
    return plan.add(std::move(path), setting);
}

// One commanded move of a replayed program, in millimetres from where the program began.
struct Move
{
    int motion = 0; // 0 G0, 1 G1
    double x = 0.0, y = 0.0, z = 0.0;
    double s = 0.0; // the S value in force
    bool xy = false; // X or Y moved
};

// Follows the program's modal words. A clustered line (S values separated by ':') becomes its
// equal steps, each with its own S value.
inline std::vector<Move> replay(const QByteArray &program)
{
    std::vector<Move> moves;
    bool relative = false;
    double unit = 1.0;
    int motion = 0;
    double x = 0.0, y = 0.0, z = 0.0, s = 0.0;
    for (const QByteArray &raw : program.split('\n')) {
        const QByteArray text = raw.trimmed();
        if (text.isEmpty() || text.startsWith(';'))
            continue;
        bool hasX = false, hasY = false, hasZ = false, moveWord = false;
        double vx = 0.0, vy = 0.0, vz = 0.0;
        std::vector<double> sValues;
        const std::string line = text.toStdString();
        size_t i = 0;
        while (i < line.size()) {
            const char letter = line[i];
            if (letter == ' ') {
                ++i;
                continue;
            }
            char *end = nullptr;
            const double value = std::strtod(line.c_str() + i + 1, &end);
            size_t next = static_cast<size_t>(end - line.c_str());
            if (next == i + 1)
                next = i + 2; // a letter without a number
            switch (letter) {
            case 'G': {
                const int g = static_cast<int>(value);
                if (g == 0 || g == 1) {
                    motion = g;
                    moveWord = true;
                } else if (g == 90) {
                    relative = false;
                } else if (g == 91) {
                    relative = true;
                } else if (g == 20) {
                    unit = 25.4;
                } else if (g == 21) {
                    unit = 1.0;
                }
                break;
            }
            case 'X': hasX = true; vx = value * unit; break;
            case 'Y': case 'A': hasY = true; vy = value * unit; break;
            case 'Z': hasZ = true; vz = value * unit; break;
            case 'S': {
                sValues.push_back(value);
                while (next < line.size() && line[next] == ':') {
                    char *e2 = nullptr;
                    sValues.push_back(std::strtod(line.c_str() + next + 1, &e2));
                    next = static_cast<size_t>(e2 - line.c_str());
                }
                break;
            }
            default: break;
            }
            i = next;
        }
        (void)moveWord;
        if (!hasX && !hasY && !hasZ) {
            if (!sValues.empty())
                s = sValues.back();
            continue;
        }
        const double tx = hasX ? (relative ? x + vx : vx) : x;
        const double ty = hasY ? (relative ? y + vy : vy) : y;
        const double tz = hasZ ? (relative ? z + vz : vz) : z;
        const int steps = sValues.size() > 1 ? static_cast<int>(sValues.size()) : 1;
        for (int k = 1; k <= steps; ++k) {
            if (!sValues.empty())
                s = sValues[static_cast<size_t>(sValues.size() > 1 ? k - 1 : 0)];
            Move m;
            m.motion = motion;
            m.x = x + (tx - x) * k / steps;
            m.y = y + (ty - y) * k / steps;
            m.z = z + (tz - z) * k / steps;
            m.s = s;
            m.xy = hasX || hasY;
            moves.push_back(m);
        }
        x = tx;
        y = ty;
        z = tz;
    }
    return moves;
}

inline int countOf(const QByteArray &text, const QByteArray &part)
{
    return static_cast<int>(text.count(part));
}

} // namespace jobplans
