#pragma once
// One output shape's walk, shared by the G-code job writers: the travels and cuts of a vector
// pass, its overcut and the scans of a plain raster pass, every line through the driver's line
// writers (Protocol_GCode_Base::CutMoveCommand, ScanLineCommand). The writer that owns the job
// holds one walk for the shape it is writing.

#include "core/geometry/Point2.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>

class CutSetting;
class DeviceDefinition;
class PathShape;
struct PathVertex;
class Protocol_GCode_Base;
class Shape;
class JobSetup;

class GCodeShapeWalk
{
public:
    // A layer's power as a program writes it: within 0-100 %, since outside that range the S
    // word would leave the firmware's scale. A power taken in is logged once per layer, power
    // and job, with the layer's name: the layer asked for what the laser cannot give.
    class PowerRange
    {
    public:
        float written(const CutSetting &setting, float percent, const char *what);

    private:
        QSet<QPair<const CutSetting *, QByteArray>> m_reported;
    };

    static Point2 vertexAt(const PathShape &path, int index);
    // The index of the last output shape that writes moves (a path with a layer and at least
    // one primitive), -1 for none: the OptimizeZ return comes after it.
    static qsizetype lastWrittenShape(const QList<Shape *> &output);
    // The job's start point, less the device's process offset when it has one: the origin
    // every target of the program is taken from. Z is the writer's own.
    static void setJobOrigin(Protocol_GCode_Base &p, const JobSetup &jobSetup,
                             const DeviceDefinition *device);

    // Within 0-100 % even when a shape's power scale or a vertex fraction lies outside 0-1.
    float powerAt(int vertex) const;
    // The same for a vertex read from a raster burn.
    float powerOf(const PathVertex &vertex) const;

    // A travel to `vertex` unless the head is already there.
    void travelTo(Protocol_GCode_Base &p, int vertex, QByteArray &out);
    void vectorPass(Protocol_GCode_Base &p, bool backward, QByteArray &out);
    // Cuts on along the closed path from its first primitive until `length` mm more are cut;
    // each part is measured from where the previous one ended. A turn that cuts nothing (a path
    // of zero length) ends it.
    void overcut(Protocol_GCode_Base &p, float length, QByteArray &out);
    // Every scan of the pass as its own line writer call, the burns read from firstSegment on
    // through a RasterBurnCursor; the caller frames the pass.
    void plainScans(Protocol_GCode_Base &p, QByteArray &out);

    const PathShape *path = nullptr;
    float minPower = 0.0f;   // t: the power of white moves
    float powerRange = 0.0f; // (maxPower - t) times the shape's power scale
    int firstSegment = 0;    // of the pass being written
    int lastVertex = -1;     // index of the last vertex written, -1 for none
    Point2 lastPoint;        // where the last cut ended
};
