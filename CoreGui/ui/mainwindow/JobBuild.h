#pragma once
// The parts of building a job that need no window: the kinds of job, the machine-area filter
// of an absolute job, the plan's option word, when the plan's bounds are checked, the job
// set-up's starting values and the job file's name and writing. The main window's job
// builder (MainWindowJob.cpp) calls these; GUI thread only.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "planning/JobSetup.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class Shape;
struct UIPrefs;

// What the builder does with a plan once it is made; a plain int travels through every caller.
namespace JobKind {
constexpr int Prepare = 0; // nothing encoded or sent: the caller holds the plan
constexpr int Start = 1;   // run now
constexpr int Send = 2;    // store in the controller's memory
constexpr int Save = 3;    // write the controller's job file
constexpr int Preview = 4; // show the plan
} // namespace JobKind

// How far a shape may reach over the bed's edge and still be sent: float noise of shapes
// snapped to the edge, not a real overhang.
constexpr float kMachineEdgeMargin = 0.0002f;
// A rotary axis turns without end; its direction is given this much room either way.
constexpr float kUnboundedStart = -1e10f;
constexpr float kUnboundedExtent = 2e10f;

// Which direction of the bed a rotary frees: none, X or Y.
enum class UnboundedAxis { None, X, Y };

// The bed from (0, 0) over machineSize, with the rotary direction unbounded.
Rect2 jobMachineRect(Point2 machineSize, UnboundedAxis unbounded);

// Keeps in shapes those whose output extent (through outputTransform, layer output flag
// ignored) lies on machine within the edge margin. A group that does not is replaced by its
// children that do, its sub-groups searched the same way; they are appended in the order
// their groups were met. A shape with no extent is dropped. Answers whether a dropped shape
// that is not a group touched the bed: it crosses the edge, which the user is asked about.
bool filterShapesInMachineArea(QList<Shape *> &shapes, const Rect2 &machine,
                               const Matrix2x3 &outputTransform);
// The second pass of the filter for one group: appends its children inside, recursing into
// sub-groups; answers whether a child crossed the edge.
bool collectShapesInMachineArea(Shape *group, QList<Shape *> &shapes, const Rect2 &machine,
                                const Matrix2x3 &outputTransform);

// The plan's option bits the builder sets.
namespace JobOption {
constexpr uint32_t OptimizeCuts = 0x1;
constexpr uint32_t InnerToOuter = 0x2;
constexpr uint32_t CutPriority = 0x4;
constexpr uint32_t ReduceTravel = 0x8;
constexpr uint32_t ReduceDirChanges = 0x10;
constexpr uint32_t OptimalEntryPoint = 0x20;
constexpr uint32_t AllowReverse = 0x40;
constexpr uint32_t RemoveOverlaps = 0x80;
constexpr uint32_t Preview = 0x400;
} // namespace JobOption

// The option word from the plan's current one. With optimisation off only its bit is
// cleared: a plan its caller set up keeps the ordering bits it chose. With it on the ordering
// bits follow the preferences and the project. A preview adds its bit.
uint32_t jobOptionWord(uint32_t current, bool optimizeCuts, bool cutPriority, const UIPrefs &doc,
                       bool preview);

// Whether the plan's extent is checked against the bed for this kind and start-from mode:
// a job that runs now, or a file saved for a fixed place on the bed.
bool boundsCheckDue(int kind, int startFrom);

// The set-up before it is filled: zeros, with absolute coordinates, bottom alignment and the
// rotary defaults.
JobSetup initialJobSetup();

// The name with its last run of digits counted up by one, keeping the run's width (JOB9 gives
// JOB0, A007B gives A008B); a name without digits comes back unchanged.
QByteArray incrementFileName(const QByteArray &name);

// A file dialog filter: "Type (*.a *.b)".
QString jobFileFilter(const QString &typeName, const QStringList &extensions);
// The extensions of a driver's filter ("gc;nc") with remembered moved to the front when it is one of them.
QStringList jobFileExtensions(const QString &filter, const QString &remembered);

// The job file is written in blocks of this size, the progress shown after each.
constexpr qint64 kJobFileBlock = 262144;
constexpr qint64 kMegabyte = 1048576;
// "Writing %1 of %2 Mb..." for the bytes written so far of total.
QString jobFileProgressLabel(qint64 written, qint64 total);

// Writes data to path whole or not at all: into a temporary file that replaces path only when
// every block is written. progress hears the block count written and the label after each
// block. False with error set (an existing file of that name stays as it was).
bool writeJobFile(const QString &path, const QByteArray &data,
                  const std::function<void(int value, const QString &label)> &progress,
                  QString *error);
