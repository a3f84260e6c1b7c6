#pragma once
// The fillet tool: rounds (or, with a negative radius, cuts) corners of the selected paths,
// rectangles, polygons and stars with the radius of the main window's entry, and turns a
// fillet arc back into its sharp corner. Created and owned by the design view.

#include "ui/tools/UITool.h"

#include <QList>

#include <cstdint>

class PathShape;

// One straight piece of a segment beside a corner and the same piece moved inward by the
// radius; the shape's own transform applied, parents not.
struct OffsetPiece
{
    Point2 start;
    Point2 end;
    Point2 offsetStart;
    Point2 offsetEnd;
    float t0 = 0.0f;
    float t1 = 0.0f;
    int32_t segment = -1;
};

class FilletTool : public UITool
{
public:
    // Corner check results.
    enum : int32_t {
        FitOk = 0,
        FitNotCorner = 1,
        FitNoRoom = 2,
        FitCurvedNeighbour = 3,
    };

    explicit FilletTool(EditWindow *view);
    ~FilletTool() override;

    void mousePress(Point2 p) override;
    void refresh() override;
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    bool keyPress(QKeyEvent *event) override;
    const char *name() const override { return "Fillet"; }

    // The two-line check of the corner at `node` of the shape's outline for radius r.
    int32_t checkCorner(Shape *shape, int node, float r);
    // The offset-chain check for a positive radius; fills the fit fields.
    int32_t fitGeneral(Shape *shape, int node, float r);
    // Whether `segment` belongs to a run of arcs between two lines that meet beyond it;
    // fills arcFirst and arcLast.
    bool findFilletArc(Shape *shape, int segment);
    void filletAtTarget();
    // Each records one step and answers true, or changes nothing and answers false.
    bool applyCornerFillet();
    bool applyGeneralFillet();
    void removeFillet();
    void offsetPieces(Shape *shape, int segment, float r, QList<OffsetPiece> &list, bool turn, bool backward);
    // Midpoints (with their parameters) of the pieces a flat-enough halving of the cubic gives.
    static void subdivideCurve(Point2 start, Point2 c1, Point2 c2, Point2 end, QList<Point2> &points,
                               QList<float> &params);

    int32_t fitResult = FitNoRoom;
    Point2 hoverPoint;
    Point2 releasePoint;
    Shape *target = nullptr; // owned by the document
    int32_t targetNode = -1;
    int32_t targetSegment = -1;
    int32_t arcFirst = -1;
    int32_t arcLast = -1;
    bool simpleFit = false;
    Point2 fitCentre;
    int32_t fitForwardSegment = -1;
    int32_t fitBackwardSegment = -1;
    float fitForwardT = 0.0f;
    float fitBackwardT = 0.0f;
    bool fitTurn = false;
    QList<OffsetPiece> forwardPieces;
    QList<OffsetPiece> backwardPieces;

private:
    float radius() const;
    void selectAt(Point2 p);
};
