#pragma once
// Small cut plans for the Ruida job-file tests: job-local layers on palette slots, line and
// closed paths, and raster lines with per-vertex powers, put straight into a CutBuilder the
// way the planner leaves them. Also runs the file decoder under tests/data/dsp.

#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace testsupport {

struct RuidaPlan
{
    RuidaPlan() { buildDefaultCutLayers(); }

    // A job-local setting of the given layer number and type on palette slot `slot`; its
    // document layer is a setting the plan keeps.
    CutSetting *layer(int priority, int type = CutType::Line, int slot = 1)
    {
        sources.push_back(std::make_unique<CutSetting>());
        auto *s = new CutSetting;
        s->subLayers = {SubLayer{}};
        s->mainSubLayer().type = type;
        s->priority = priority;
        s->sourceSetting = sources.back().get();
        s->setPaletteEntry(layerSlot(slot));
        plan.jobSettings.append(s);
        return s;
    }
    PathShape *add(std::unique_ptr<PathShape> path, CutSetting *setting)
    {
        path->cutSetting = setting;
        PathShape *p = path.release();
        plan.output.append(p);
        return p;
    }
    PathShape *line(std::initializer_list<Point2> points, CutSetting *setting, bool closed = false)
    {
        return add(fixtures::polyline(points, closed), setting);
    }
    // A raster path of horizontal burns at y, each burn's end vertex carrying its power
    // fraction.
    PathShape *scanLines(CutSetting *setting, float x0, float x1, float y0, int rows,
                         float pitch, bool varying)
    {
        auto path = std::make_unique<PathShape>();
        for (int r = 0; r < rows; ++r) {
            const float y = y0 + pitch * float(r);
            const bool back = (r & 1) != 0;
            PathVertex a = PathVertex::at(Point2(back ? x1 : x0, y));
            PathVertex b = PathVertex::at(Point2(back ? x0 : x1, y));
            a.c0x = varying ? 0.25f : 1.0f;
            b.c0x = varying ? 0.5f + 0.05f * float(r % 10) : 1.0f;
            const int i = path->verts.size();
            path->verts.append(a);
            path->verts.append(b);
            path->prims.append(PathPrimitive{PathPrimitive::Line, i, i + 1});
        }
        path->plannerFlags |= PathShape::rasterScanOutput;
        return add(std::move(path), setting);
    }

    QByteArray write(Protocol &driver, JobSetup setup = {})
    {
        QByteArray job;
        QRectF bounds;
        driver.GenerateCuts(&plan, &setup, job, bounds);
        return job;
    }

    std::vector<std::unique_ptr<CutSetting>> sources;
    CutBuilder plan;
};

// What a decoder under tests/data/dsp (`script`, run with `args` and the file) reads from a
// plain file; "error" holds why it could not.
inline QJsonObject decodeDspJobFile(const QString &script, const QByteArray &file,
                                    QStringList args = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.bin"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        return QJsonObject{{QStringLiteral("error"), QStringLiteral("cannot write the file")}};
    f.close();
    args.prepend(dataPath(QStringLiteral("dsp/") + script));
    args.append(path);
    const ToolResult r = runTool(QStringLiteral("python3"), args);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    if (o.isEmpty())
        return QJsonObject{{QStringLiteral("error"), QString::fromUtf8(r.err + r.out)}};
    return o;
}

// The decoder's reading of a plain Ruida file for `model`.
inline QJsonObject decodeRuidaFile(const QByteArray &file, int model)
{
    return decodeDspJobFile(QStringLiteral("rd_decode.py"), file,
                            {QStringLiteral("--model"), QString::number(model)});
}

} // namespace testsupport
