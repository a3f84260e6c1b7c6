#pragma once

// Turns a polyline into a wobble path: while the spot advances along the polyline it runs a
// small repeating pattern (circle, sine, ellipse or figure eight) sized by a pen's wobble
// record. The input is never changed; the wobble path is appended to the output.

#include "param_export.h"

#include "param/pen/WobbleParam.h"
#include "param/shape/MPointF2d.h"
#include "param/shape/Point2dConcept.h"

#include <vector>

struct WobblePathProcPeer;

class PARAM_EXPORT WobblePathProc
{
public:
    WobblePathProc() = default;

    void setWobblePar(WobbleParam par) { wobblePar = par; }

    // Appends nothing when the record is disabled, its space is below 0.001 or `in` is empty.
    // A polyline of length 0 gives its first point once.
    void doWobble(const std::vector<Point2dConcept<double>> &in, std::vector<Point2dConcept<double>> &out) const;
    // The same on x and y; every produced point has tag 0.
    void doWobble(const std::vector<MPointF2d> &in, std::vector<MPointF2d> &out) const;

private:
    friend struct WobblePathProcPeer;
    using Pt = Point2dConcept<double>;

    // Per-segment generators that carry a phase from segment to segment.
    static double calcDistance(Pt a, Pt b);
    static double calcArc(Pt a, Pt b);
    static Pt pointfRotateByArc(Pt p, Pt c, double angle);
    void getPointsOnCircle(Pt start, Pt end, std::vector<Pt> &out, double &phase) const;
    void getPointsOnEllipse(Pt start, Pt end, std::vector<Pt> &out, double &phase) const;
    void getPointsOnSin(Pt start, Pt end, std::vector<Pt> &out, double &phase) const;
    void genSin(const std::vector<Pt> &in, std::vector<Pt> &out) const;
    void genSin(const std::vector<MPointF2d> &in, std::vector<MPointF2d> &out) const;
    void getPointsOnEight(Pt start, Pt end, std::vector<Pt> &out, double &phase, bool flag) const;
    void gen8(std::vector<Pt> in, std::vector<Pt> &out, bool flag) const;
    void gen8(std::vector<MPointF2d> in, std::vector<Pt> &out, bool flag) const;

    WobbleParam wobblePar;
};
