#pragma once
// Jobs for the grbl-sim streaming tests: programs the GRBL driver writes for small plans and
// for rasters, what of a program the controller is sent (its counted lines), where it leaves
// the head, and the machine position of a GRBL status report.

#include "GCodeJobPlans.h"

#include "document/CutSetting.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QRegularExpression>

#include <optional>

namespace grblsimjobs {

// The program the GRBL driver writes for `plan` on `device`; empty when it refuses.
inline QByteArray writeProgram(DeviceDefinition &device, jobplans::Plan &plan)
{
    Protocol_GRBL writer(&device);
    writer.LoadSettings();
    QByteArray job;
    QRectF bounds;
    if (!writer.GenerateCuts(&plan.builder, &plan.setup, job, bounds))
        return {};
    return job;
}

// A greyscale raster of `rows` x `cols` pixels at `pitch` mm, with a power pattern that
// changes every pixel so that every segment gets its own line.
inline void rasterPlan(jobplans::Plan &plan, int rows, int cols, float pitch, float speed = 20.0f)
{
    CutSetting *s = plan.layer(QStringLiteral("Photo"), CutType::Image, [speed](SubLayer &l) { l.speed = speed; });
    s->ditherMode = DitherMode::Grayscale;
    jobplans::addRaster(plan, s, rows, cols, pitch,
                        [](int r, int c) { return float((r * 7 + c * 13) % 11 + 1) / 12.0f; });
}

// The lines of `program` the stream sends and the controller answers: neither blank nor
// comments.
inline QList<QByteArray> countedLines(const QByteArray &program)
{
    QList<QByteArray> lines;
    for (const QByteArray &raw : program.split('\n')) {
        const QByteArray text = raw.trimmed();
        if (!text.isEmpty() && !text.startsWith(';'))
            lines.append(text);
    }
    return lines;
}

// `program` with `line` put in as its `index`-th counted line (1-based).
inline QByteArray withLineAt(const QByteArray &program, int index, const QByteArray &line)
{
    QByteArray out;
    int counted = 0;
    bool placed = false;
    for (const QByteArray &raw : program.split('\n')) {
        const QByteArray text = raw.trimmed();
        if (!placed && !text.isEmpty() && !text.startsWith(';') && ++counted == index) {
            out += line + '\n';
            placed = true;
        }
        if (!raw.isEmpty())
            out += raw + '\n';
    }
    return out;
}

// Where the program leaves the head, in machine millimetres, when it starts at `start`: a
// program in absolute coordinates ends where its last move says, a relative one that far
// from its start.
inline Point2 endPoint(const QByteArray &program, Point2 start, bool absolute)
{
    const std::vector<jobplans::Move> moves = jobplans::replay(program);
    if (moves.empty())
        return start;
    const jobplans::Move &last = moves.back();
    if (absolute)
        return Point2(float(last.x), float(last.y));
    return Point2(start.x + float(last.x), start.y + float(last.y));
}

struct StatusReport
{
    QByteArray state; // "Idle", "Run", "Hold:0" ...
    double x = 0.0, y = 0.0, z = 0.0;
};

// The state and machine position of a "<State|MPos:x,y,z|...>" report.
inline std::optional<StatusReport> parseStatus(const QByteArray &line)
{
    static const QRegularExpression form(
        QStringLiteral("^<([A-Za-z]+(?::[0-9])?)\\|MPos:([-0-9.]+),([-0-9.]+),([-0-9.]+)"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(line));
    if (!m.hasMatch())
        return std::nullopt;
    StatusReport r;
    r.state = m.captured(1).toLatin1();
    r.x = m.captured(2).toDouble();
    r.y = m.captured(3).toDouble();
    r.z = m.captured(4).toDouble();
    return r;
}

} // namespace grblsimjobs
