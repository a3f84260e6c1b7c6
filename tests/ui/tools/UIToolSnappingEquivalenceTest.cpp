// The document's spatial index must not change any answer of the tools' queries: on a random
// document, between random edits, every query is run with the index and with the plain walk
// over the whole list, and the two answers must be identical.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "document/CutSetting.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "ui/tools/UITool.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/tools/UIToolWithGuides.h"

#include <gtest/gtest.h>

#include <QList>

#include <array>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kShapeCount = 10000;
constexpr float kSide = 2000.0f;
constexpr int kRounds = 400;

// Set by ask() before each group of queries, so that the indexed run and the plain walk see the
// same keys.
Qt::KeyboardModifiers heldModifiers = Qt::NoModifier;
Qt::KeyboardModifiers fakeKeyboard()
{
    return heldModifiers;
}

class RandomDocument
{
public:
    // Gives the four layers distinct priorities 0 to 3 and makes layers 0 and 2 fill, so that
    // shapes on different kinds of layer meet in the queries.
    explicit RandomDocument(LaserDocument &doc) : document(doc)
    {
        for (size_t i = 0; i < layers.size(); ++i) {
            layers[i].priority = static_cast<int32_t>(i);
            if (i % 2 == 0)
                layers[i].subLayers[0].type = CutType::Fill;
        }
    }

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    // Gives 0 to n - 1, so n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // Returns a shape that belongs to the caller; the callers here hand it straight to the
    // document. Position, size, kind, layer and lock are all drawn from rng.
    Shape *makeShape()
    {
        const Point2 at(uniform(0.0f, kSide), uniform(0.0f, kSide));
        // A few shapes span much of the scene, as a frame or a sheet outline does.
        const float size = below(200) == 0 ? uniform(300.0f, 1500.0f) : uniform(1.0f, 30.0f);
        Shape *shape = nullptr;
        switch (below(5)) {
        case 0: {
            QList<Point2> points;
            // Two to six points, left open or closed with equal chance.
            const int n = 2 + below(5);
            for (int i = 0; i < n; ++i)
                points.append(at + Point2(uniform(0.0f, size), uniform(0.0f, size)));
            shape = fixtures::polyline(points, below(2) == 0).release();
            break;
        }
        case 1: {
            auto path = std::make_unique<PathShape>();
            PathVertex a = PathVertex::at(at);
            PathVertex b = PathVertex::at(at + Point2(size, uniform(-size, size)));
            a.setC0(at + Point2(uniform(0.0f, size), uniform(-size, size)));
            b.setC1(at + Point2(uniform(0.0f, size), uniform(-size, size)));
            path->verts.append(a);
            path->verts.append(b);
            path->prims.append(PathPrimitive{PathPrimitive::Cubic, 0, 1});
            // Leads back from the second vertex to the first, so the curve and its chord form a
            // closed outline.
            path->prims.append(PathPrimitive{PathPrimitive::Line, 1, 0});
            shape = path.release();
            break;
        }
        case 2: {
            auto e = std::make_unique<EllipseShape>();
            e->halfWidth = size * 0.5f;
            e->halfHeight = uniform(0.2f, 1.0f) * size * 0.5f;
            Matrix2x3 m;
            m.rotate(uniform(0.0f, 3.0f));
            m.translate(at);
            e->setTransform(m);
            shape = e.release();
            break;
        }
        case 3: {
            auto r = std::make_unique<RectShape>();
            r->halfWidth = size * 0.5f;
            r->halfHeight = uniform(0.2f, 1.0f) * size * 0.5f;
            Matrix2x3 m;
            m.translate(at);
            r->setTransform(m);
            shape = r.release();
            break;
        }
        default: {
            auto g = std::make_unique<GroupShape>();
            // The bound is drawn anew on each pass: the first two always run, and a third runs
            // half the time. A group therefore has two or three members and is never empty, which
            // edit() relies on when it takes firstChild().
            for (int i = 0; i < 2 + below(2); ++i) {
                const Point2 o = at + Point2(uniform(0.0f, size), uniform(0.0f, size));
                g->addChild(fixtures::polyline({o, o + Point2(uniform(1.0f, 10.0f), uniform(1.0f, 10.0f))}, false)
                                .release(),
                            true);
            }
            shape = g.release();
            break;
        }
        }
        // About a quarter of the shapes other than groups get one of the layers; the rest keep the
        // setting they were built with.
        if (below(4) == 0 && shape->kind() != ShapeKind::Group)
            shape->cutSetting = &layers[static_cast<size_t>(below(static_cast<int>(layers.size())))];
        if (below(20) == 0)
            shape->setState(ShapeState::locked, true);
        return shape;
    }

    // Walks a random number of links from the head of the list. The document must not be empty, as
    // below() needs a positive count. The test keeps to that: 400 rounds of at most three edits
    // delete at most 1200 of the 10000 shapes.
    Shape *randomShape()
    {
        Shape *s = document.firstShape();
        for (int n = below(document.shapes.count); n > 0 && s; --n)
            s = s->nextShape();
        return s;
    }

    // One edit of the kinds a user makes: a move (now and then far outside the scene), a
    // member's move, a deletion, a new shape on top or somewhere in the middle.
    void edit()
    {
        Shape *s = randomShape();
        switch (below(6)) {
        case 0:
            s->translate({uniform(-20.0f, 20.0f), uniform(-20.0f, 20.0f)});
            break;
        case 1:
            // One time in ten the shape jumps 6000 to the right, beyond the whole scene; otherwise
            // it moves up to 200 either way.
            s->translate({below(10) == 0 ? 3.0f * kSide : uniform(-200.0f, 200.0f), uniform(-5.0f, 5.0f)});
            break;
        case 2:
            // Moves a member without touching the group itself, so the group's extent changes from
            // below and the index has to follow. For other kinds this edit does nothing.
            if (s->kind() == ShapeKind::Group)
                static_cast<GroupShape *>(s)->firstChild()->translate({uniform(-30.0f, 30.0f), 0.0f});
            break;
        case 3:
            // Taken out of the document before it is deleted, so that the list never links to a
            // freed shape.
            document.removeShape(s, false);
            delete s;
            break;
        case 4:
            document.addShape(makeShape(), false);
            break;
        default:
            document.insertShapeAfter(makeShape(), false, below(8) == 0 ? nullptr : s);
            break;
        }
    }

    LaserDocument &document;
    // A fixed seed, so a failing round comes back when the same build is run again.
    std::mt19937 rng{104104};
    // Shapes keep pointers to these elements; an array of fixed size never moves them.
    std::array<CutSetting, 4> layers;
};

// Everything one round of queries answers, in a form that compares field by field.
struct Answers
{
    Point2 snapped;
    SnapResult snap;
    Point2 wideSnapped;
    SnapResult wideSnap;
    QList<Shape *> click;
    QList<Shape *> band;
    SegmentHit segment;
    float segmentDistance = 0.0f;
    SnapResult guide;

    // Floats are compared exactly on purpose: both runs should reach the same shape by the same
    // arithmetic, and a tolerance could hide a different choice. The pick lists compare by pointer
    // and in order, so the same shapes in another order also count as a difference.
    bool operator==(const Answers &o) const
    {
        const auto same = [](const SnapResult &a, const SnapResult &b) {
            return a.shape == b.shape && a.index == b.index && a.x == b.x && a.y == b.y && a.kind == b.kind
                   && a.secondIndex == b.secondIndex && a.candidateShape == b.candidateShape
                   && a.distance == b.distance;
        };
        return snapped == o.snapped && same(snap, o.snap) && wideSnapped == o.wideSnapped
               && same(wideSnap, o.wideSnap) && click == o.click && band == o.band
               && segment.shape == o.segment.shape && segment.segment == o.segment.segment
               && segment.t == o.segment.t && segmentDistance == o.segmentDistance && same(guide, o.guide);
    }
};

// Runs two snaps, two picks, the nearest segment and the alignment guide for one cursor position.
// It sets the held keys itself, so two calls with the same arguments differ only in the state the
// caller changed between them.
Answers ask(Point2 p, Point2 bandEnd, bool excludeSelected)
{
    Answers a;
    a.snapped = p;
    // Cleared first, so that a query that finds nothing leaves the same values in both runs.
    a.snap.clear();
    heldModifiers = Qt::NoModifier;
    snapPointWith(a.snapped, true, true, nullptr, -1, -1, &a.snap, SnapFlag::NoControlPoints, excludeSelected);
    a.wideSnapped = p;
    a.wideSnap.clear();
    // The second snap runs with Alt held and without flags, to take it through other choices than
    // the first. The keys are released again before the picks.
    heldModifiers = Qt::AltModifier;
    snapPointWith(a.wideSnapped, true, false, nullptr, -1, -1, &a.wideSnap, 0, excludeSelected);
    heldModifiers = Qt::NoModifier;
    // All three points are the same, which makes this a click; the next call stretches a band from
    // p to bandEnd.
    pickShapes(a.click, 0.0f, p, p, p);
    pickShapes(a.band, 100.0f, p, p, bandEnd);
    a.segmentDistance = nearestDocumentSegment(p, a.segment, 10.0f, excludeSelected);
    a.guide.clear();
    findAlignmentGuide(excludeSelected, p, a.guide);
    return a;
}

TEST(SnappingIndex, AnswersAsTheWalkOverTheWholeListDoesBetweenRandomEdits)
{
    testsupport::EditWindowBed bed;
    ToolKeyboard::setQuery(&fakeKeyboard);
    bed.prefs.setGridSnap(5.0f);
    bed.prefs.setGridSnapEnabled(true);
    bed.prefs.setObjSnapDistance(10.0f);
    bed.prefs.setObjSnapEnabled(true);
    RandomDocument random(bed.document);
    for (int i = 0; i < kShapeCount; ++i)
        bed.document.addShape(random.makeShape(), false);

    int differing = 0;
    int hits = 0;
    for (int round = 0; round < kRounds; ++round) {
        // None to three edits, made while the index is switched on, so it has to keep up with them
        // instead of being built afresh for a finished document.
        for (int e = random.below(4); e > 0; --e)
            random.edit();
        // Changes the zoom, and with it how far a distance in pixels reaches in the document.
        viewPixelSize = std::array<float, 3>{0.25f, 1.0f, 4.0f}[static_cast<size_t>(random.below(3))];
        bed.prefs.FilledView = random.below(2) == 0;
        bed.prefs.ViewMirrorX = random.below(4) == 0;
        // Half the queries start at a shape's corner, where there is something to find.
        Point2 p(random.uniform(-50.0f, kSide + 50.0f), random.uniform(-50.0f, kSide + 50.0f));
        if (random.below(2) == 0) {
            const Rect2 &b = random.randomShape()->bounds();
            p = Point2(b.x + random.uniform(-2.0f, 2.0f), b.y + random.uniform(-2.0f, 2.0f));
        }
        // One band in three may reach 400 each way, the others 40. The offsets take either sign,
        // so bands are dragged in all directions.
        const float reach = random.below(3) == 0 ? 400.0f : 40.0f;
        const Point2 bandEnd = p + Point2(random.uniform(-reach, reach), random.uniform(-reach, reach));
        const bool excludeSelected = random.below(3) == 0;
        if (excludeSelected) {
            bed.selection.clear();
            bed.selection.add(random.randomShape());
        }

        bed.document.spatialIndexEnabled = true;
        const Answers indexed = ask(p, bandEnd, excludeSelected);
        // Nothing but this switch changes between the two runs, so any difference comes from the
        // index.
        bed.document.spatialIndexEnabled = false;
        const Answers walked = ask(p, bandEnd, excludeSelected);
        // Back on before the next round's edits.
        bed.document.spatialIndexEnabled = true;
        if (!(indexed == walked)) {
            ++differing;
            // Reports the round and goes on, so one run shows how many rounds differ.
            ADD_FAILURE() << "round " << round << " at (" << p.x << ", " << p.y << ")";
        }
        // Adds up to 5 a round, one for each kind of query that found something. Grid snaps do not
        // count, since they need no shape. The plain walk is counted because it is the yardstick.
        hits += (walked.snap.kind != SnapNone && walked.snap.kind != SnapGrid) + !walked.click.isEmpty()
                + !walked.band.isEmpty() + (walked.segment.shape != nullptr) + (walked.guide.kind != SnapNone);
    }
    EXPECT_EQ(differing, 0);
    // The rounds must have found things, or the comparison proves little.
    EXPECT_GT(hits, kRounds);
    // The selection may still hold a shape of the last rounds, so it is emptied before the bed is
    // taken down.
    bed.selection.clear();
    ToolKeyboard::setQuery(nullptr);
}

} // namespace
