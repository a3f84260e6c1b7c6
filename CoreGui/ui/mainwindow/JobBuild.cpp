/*
 * Supplies the steps of a laser job that work without a window: choosing the shapes that fit the
 * bed, setting the plan's options, and naming and writing the job file. For the bed check,
 * jobMachineRect gives the area, filterShapesInMachineArea sorts the list against it, and
 * collectShapesInMachineArea opens the groups that do not fit whole. The functions keep no state
 * between calls; results come back as return values or through the caller's list and error string.
 */
#include "ui/mainwindow/JobBuild.h"

#include "core/SafeFileWrite.h"
#include "document/UIPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"
#include "laser/Protocol.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <algorithm>
#include <cctype>

namespace {

// The frame flag plays no part in what a job sends; the output flag is the caller's concern.
constexpr bool kAnyOutput = true;
constexpr bool kNoFrameOnly = false;

// The output extent of s; false when it has none.
bool outputExtent(Shape *s, const Matrix2x3 &outputTransform, Rect2 &extent)
{
    bool started = false;
    extent = Rect2();
    s->addToOutputBounds(&outputTransform, extent, started, kAnyOutput, kNoFrameOnly);
    return started;
}

} // namespace

// With a 400 x 300 bed and Y unbounded, the result keeps x from 0 to 400 while y runs from -1e10
// to 1e10, so a shape can then miss the bed only in X.
Rect2 jobMachineRect(Point2 machineSize, UnboundedAxis unbounded)
{
    Rect2 r{0.0f, 0.0f, machineSize.x, machineSize.y};
    if (unbounded == UnboundedAxis::X) {
        r.x = kUnboundedStart;
        r.width = kUnboundedExtent;
    } else if (unbounded == UnboundedAxis::Y) {
        r.y = kUnboundedStart;
        r.height = kUnboundedExtent;
    }
    return r;
}

// The caller must pass a shape of kind Group, since the cast is unchecked. A sub-group that fits
// is appended as one entry; one that does not is searched even when a crossing is already known,
// because the recursive call stands left of the "||". Put on the right, it would be skipped and
// its fitting children lost.
bool collectShapesInMachineArea(Shape *group, QList<Shape *> &shapes, const Rect2 &machine,
                                const Matrix2x3 &outputTransform)
{
    bool crossing = false;
    for (Shape *child = static_cast<GroupShape *>(group)->firstChild(); child;
         child = child->nextShape()) {
        Rect2 extent;
        if (!outputExtent(child, outputTransform, extent))
            continue;
        if (machine.containsWithMargin(extent, kMachineEdgeMargin))
            shapes.append(child);
        else if (child->kind() == ShapeKind::Group)
            crossing = collectShapesInMachineArea(child, shapes, machine, outputTransform) || crossing;
        else if (machine.intersects(extent))
            crossing = true;
    }
    return crossing;
}

bool filterShapesInMachineArea(QList<Shape *> &shapes, const Rect2 &machine,
                               const Matrix2x3 &outputTransform)
{
    bool crossing = false;
    QList<Shape *> queued;
    // Runs backwards because removeAt shifts only the entries after i, which have been handled.
    // Groups are therefore queued last to first: from A, G1, G2 with neither group fitting, G2's
    // children are appended before G1's.
    for (qsizetype i = shapes.size() - 1; i >= 0; --i) {
        Shape *s = shapes[i];
        Rect2 extent;
        if (!s || !outputExtent(s, outputTransform, extent)) {
            shapes.removeAt(i);
            continue;
        }
        if (machine.containsWithMargin(extent, kMachineEdgeMargin))
            continue;
        shapes.removeAt(i);
        if (s->kind() == ShapeKind::Group)
            queued.append(s);
        else if (machine.intersects(extent))
            crossing = true;
    }
    for (Shape *group : std::as_const(queued))
        crossing = collectShapesInMachineArea(group, shapes, machine, outputTransform) || crossing;
    return crossing;
}

uint32_t jobOptionWord(uint32_t current, bool optimizeCuts, bool cutPriority, const UIPrefs &doc,
                       bool preview)
{
    // Bits not named here pass through, and Preview is added but never cleared. Optimisation off
    // turns 0x83 into 0x82. Starting from 0, optimisation with just InnerToOuter and ReduceTravel
    // chosen, plus a preview, gives 0x1 + 0x2 + 0x8 + 0x400 = 0x40B.
    uint32_t word = current;
    if (!optimizeCuts) {
        word &= ~JobOption::OptimizeCuts;
    } else {
        const auto set = [&word](uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); };
        set(JobOption::OptimizeCuts, true);
        set(JobOption::InnerToOuter, doc.Optimize_InnerToOuter);
        set(JobOption::CutPriority, cutPriority);
        set(JobOption::ReduceTravel, doc.Optimize_ReduceTravel);
        set(JobOption::ReduceDirChanges, doc.Optimize_ReduceDirChanges);
        set(JobOption::OptimalEntryPoint, doc.Optimize_OptimalEntryPoint);
        set(JobOption::AllowReverse, doc.Optimize_AllowReverse);
        set(JobOption::RemoveOverlaps, doc.Optimize_RemoveOverlaps);
    }
    if (preview)
        word |= JobOption::Preview;
    return word;
}

bool boundsCheckDue(int kind, int startFrom)
{
    if (kind == JobKind::Prepare || kind == JobKind::Start)
        return true;
    return kind == JobKind::Save
           && (startFrom == JobSetup::StartFromUserOrigin
               || startFrom == JobSetup::StartFromAbsoluteCoords);
}

JobSetup initialJobSetup()
{
    JobSetup s;
    s.startFrom = JobSetup::StartFromAbsoluteCoords;
    s.alignH = 0;
    s.alignV = 2;
    s.rotaryAxis = Protocol::kDefaultRotaryAxis;
    s.rotarySteps = Protocol::kDefaultRotarySteps;
    s.rotaryDiameter = Protocol::kDefaultRotaryDiameter;
    s.rotaryEnabled = false;
    s.feedRepeatCount = 0;
    return s;
}

QByteArray incrementFileName(const QByteArray &name)
{
    qsizetype end = name.size();
    // The cast keeps bytes above 127 from reaching isdigit as negative values, which it does not
    // accept. For A007B this stops at end 4, and the next loop at begin 1.
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    if (end == 0)
        return name;
    qsizetype begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1])))
        --begin;
    const qsizetype width = end - begin;
    bool ok = false;
    // Read as decimal despite leading zeros, so 007 is 7. A run too large for an int fails here
    // and leaves the name unchanged.
    const int value = name.mid(begin, width).toInt(&ok);
    if (!ok)
        return name;
    // Widened before adding, so that 2147483647 does not overflow. The run's width is then
    // restored: 8 becomes 008, while 99 counts to 100 and is cut to 00.
    QByteArray next = QByteArray::number(qint64(value) + 1);
    if (next.size() > width)
        next = next.right(width);
    else if (next.size() < width)
        next.prepend(QByteArray(width - next.size(), '0'));
    QByteArray out = name;
    out.replace(begin, width, next);
    return out;
}

QString jobFileFilter(const QString &typeName, const QStringList &extensions)
{
    QStringList patterns;
    for (const QString &ext : extensions)
        patterns << QStringLiteral("*.") + ext;
    return typeName + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QStringList jobFileExtensions(const QString &filter, const QString &remembered)
{
    QStringList list;
    for (const QString &part : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        list << part.trimmed();
    // A remembered extension the driver does not offer is ignored, so it cannot add a type. From
    // "gc;nc" with nc remembered comes nc, gc.
    if (!remembered.isEmpty() && list.contains(remembered)) {
        list.removeAll(remembered);
        list.prepend(remembered);
    }
    return list;
}

QString jobFileProgressLabel(qint64 written, qint64 total)
{
    // Whole megabytes, rounded down: the first block of 262144 bytes still shows as 0.
    return QCoreApplication::translate("MainWindow", "Writing %1 of %2 Mb...")
        .arg(written / kMegabyte)
        .arg(total / kMegabyte);
}

bool writeJobFile(const QString &path, const QByteArray &data,
                  const std::function<void(int value, const QString &label)> &progress,
                  QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const qint64 total = data.size();
    qint64 written = 0;
    // 600000 bytes go out as 262144, 262144 and 75712. The progress value counts full blocks, so
    // it reads 1, 2 and 2 again. Empty data skips the loop: no progress is reported and an empty
    // file is committed.
    while (written < total) {
        const qint64 chunk = std::min(kJobFileBlock, total - written);
        if (file.write(data.constData() + written, chunk) != chunk) {
            if (error)
                *error = file.errorString();
            file.cancelWriting();
            return false;
        }
        written += chunk;
        if (progress)
            progress(int(written / kJobFileBlock), jobFileProgressLabel(written, total));
    }
    if (!commitSaveFile(file)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
