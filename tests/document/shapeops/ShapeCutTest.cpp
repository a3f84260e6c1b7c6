// Cutting with a cutter shape on small fixtures: lines split into pieces that keep the
// circle's length, filled shapes cut as areas that keep its area, images copied with crops,
// groups entered, images that already carry a crop listed instead of lost, and the document
// left untouched.

#include "document/shapeops/ShapeCut.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "support/BooleanFixtures.h"
#include "support/DocumentSnapshot.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Line and fill layers take different routes through the cut. There are two fill layers so that a
// test can see them cut apart from each other.
constexpr int kLineLayer = 1;
constexpr int kFillLayer = 3;
constexpr int kOtherFillLayer = 4;
constexpr double kPi = std::numbers::pi;

class ShapeCutTest : public ::testing::Test
{
protected:
    // The list has to be built before its settings are looked up. The change of type is made on
    // the shared settings, so it holds for the whole suite; the line layer keeps its default type.
    static void SetUpTestSuite()
    {
        buildDefaultCutLayers();
        cutSettingAt(kFillLayer, false)->mainSubLayer().type = CutType::Fill;
        cutSettingAt(kOtherFillLayer, false)->mainSubLayer().type = CutType::Fill;
    }
};

// Signed area of a ring, closed by the modulo from the last point back to the first. The direction
// decides the sign, so a hole running against its outline subtracts when rings are summed.
double shoelace(const QList<Point2> &ring)
{
    double a = 0.0;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const Point2 p = ring[i];
        const Point2 q = ring[(i + 1) % ring.size()];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a / 2.0;
}

// The absolute value is taken once, after all rings are added. Shapes passed in one call therefore
// add or cancel by direction; areas that must be subtracted for certain are measured in separate
// calls.
double netArea(const QList<Shape *> &shapes)
{
    double a = 0.0;
    for (Shape *s : shapes)
        for (const QList<Point2> &r : fixtures::ringsOf(s))
            a += shoelace(r);
    return std::fabs(a);
}

// Uses the paths' own length, not the flattened rings, so chords cutting across the arcs do not
// blur the comparison.
double totalLength(const QList<Shape *> &shapes)
{
    double l = 0.0;
    for (Shape *s : shapes)
        for (PathShape *p : fixtures::pathsOf(s))
            l += p->length(nullptr);
    return l;
}

// The point halfway along a piece's flattened run.
Point2 middleOf(Shape *piece)
{
    // Kept in a local because the reference below points into it. The piece must have at least one
    // ring.
    const QList<QList<Point2>> rings = fixtures::ringsOf(piece);
    const QList<Point2> &r = rings.constFirst();
    // The first pass measures the run as an open line, without the way back from the last point to
    // the first.
    double length = 0.0;
    for (qsizetype i = 1; i < r.size(); ++i)
        length += (r[i] - r[i - 1]).length();
    double walked = 0.0;
    for (qsizetype i = 1; i < r.size(); ++i) {
        const double step = (r[i] - r[i - 1]).length();
        // The second pass stops in the segment that holds the halfway point. For (0,0), (4,0),
        // (4,6) the length is 10 and half is 5: the first segment ends at 4, the second reaches
        // 10, and (5 - 4) / 6 of the way along it is (4, 1).
        if (walked + step >= length / 2)
            return Point2::lerp(r[i - 1], r[i], float((length / 2 - walked) / step));
        walked += step;
    }
    // Reached when the run is a single point and has no segment to walk.
    return r.constLast();
}

// A square grey image 10 mm wide (100 pixels at 10000 per metre), centred on the given point: its
// own bounds lie around the origin, so the translation alone places it.
std::unique_ptr<BitmapShape> image(Point2 centre)
{
    auto bmp = std::make_unique<BitmapShape>();
    QImage img(100, 100, QImage::Format_Grayscale8);
    img.fill(128);
    img.setDotsPerMeterX(10000); // 10 mm across
    img.setDotsPerMeterY(10000);
    bmp->setImage(img, false, false, false);
    bmp->setTransform(Matrix2x3::fromTranslation(centre));
    return bmp;
}

// The cut of `targets` by `cutterShape`, the cutter last as the command hands it over.
struct Cut
{
    // Runs the cut at once. The targets are copied into a new list, so the caller's stays as it
    // is; the results are read through `cut` while this object lives.
    Cut(const QList<Shape *> &targets, Shape *cutterShape)
    {
        QList<Shape *> selection = targets;
        selection.append(cutterShape);
        cut.setShapes(selection);
        cut.run();
    }
    ShapeCut cut;
};

} // namespace

TEST_F(ShapeCutTest, ACircleOnALineLayerSplitsIntoPiecesThatKeepItsLength)
{
    struct Case
    {
        const char *what;
        std::unique_ptr<Shape> cutter;
        // The band y -2 to 2 crosses the circle four times: the left and right arcs fall inside,
        // the top and bottom ones outside. The other two cutters cross it twice, which leaves one
        // piece per side.
        int insidePieces, outsidePieces;
    };
    Case cases[] = {
        // The circle starts at (5, 0), outside: the two runs that meet there join into one.
        {"rectangle over the left part", fixtures::rect(-10, -10, 12, 20), 1, 1},
        {"band across the middle", fixtures::rect(-10, -2, 20, 4), 2, 2},
        {"circle cutter (not sharp)", fixtures::circle({5, 0}, 4), 1, 1},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto circle = fixtures::circle({0, 0}, 5);
        ASSERT_TRUE(circle->isClosed());
        circle->cutSetting = cutSettingAt(kLineLayer, false);
        Cut run({circle.get()}, c.cutter.get());
        const ShapeCut &cut = run.cut;
        // A shape that crosses the cutter must appear as pieces alone, not also as a whole copy.
        EXPECT_TRUE(cut.inside.isEmpty());
        EXPECT_TRUE(cut.outside.isEmpty());
        ASSERT_EQ(cut.insidePieces.size(), c.insidePieces);
        ASSERT_EQ(cut.outsidePieces.size(), c.outsidePieces);
        // Pieces lost, doubled or overlapping would change the sum, which must stay at the
        // circumference of about 31.416.
        const double pieces = totalLength(cut.insidePieces) + totalLength(cut.outsidePieces);
        EXPECT_NEAR(pieces, circle->length(nullptr), 1e-3);
        // The middle is tested because a piece's ends lie on the cutter's edge, where inside and
        // outside are decided by rounding.
        for (Shape *p : cut.insidePieces) {
            EXPECT_TRUE(c.cutter->containsPoint(middleOf(p)));
            EXPECT_EQ(p->cutSetting, circle->cutSetting);
        }
        for (Shape *p : cut.outsidePieces) {
            EXPECT_FALSE(c.cutter->containsPoint(middleOf(p)));
            EXPECT_EQ(p->cutSetting, circle->cutSetting);
        }
    }
}

TEST_F(ShapeCutTest, FilledShapesAreCutAsAreasOneGroupPerLayer)
{
    // Only the right edge, x = 2, crosses the shapes; the other three lie clear of them.
    auto cutter = fixtures::rect(-10, -10, 12, 20);
    auto a = fixtures::circle({0, 0}, 5);
    auto b = fixtures::circle({1, 1}, 3); // overlaps a: cut together, as one even-odd area
    auto c = fixtures::circle({0, 20}, 4); // wholly outside: copied, not cut
    auto d = fixtures::rect(-2, -2, 8, 4); // another fill layer
    a->cutSetting = cutSettingAt(kFillLayer, false);
    b->cutSetting = cutSettingAt(kFillLayer, false);
    c->cutSetting = cutSettingAt(kFillLayer, false);
    d->cutSetting = cutSettingAt(kOtherFillLayer, false);
    Cut run({a.get(), b.get(), c.get(), d.get()}, cutter.get());
    const ShapeCut &cut = run.cut;
    EXPECT_TRUE(cut.filledStraddling.isEmpty());
    // The far circle is on the same layer as the two that are cut, so whole copies are sorted out
    // shape by shape before a layer is cut as one area.
    ASSERT_EQ(cut.outside.size(), 1);
    EXPECT_EQ(cut.outside[0]->cutSetting, c->cutSetting);
    // Two fill layers, so two results per side, however many shapes a layer held.
    ASSERT_EQ(cut.insidePieces.size(), 2);
    ASSERT_EQ(cut.outsidePieces.size(), 2);

    // Per layer the two sides make up the layer's even-odd area, and each side lies on its
    // side of the cutter's edge at x = 2.
    for (int i = 0; i < 2; ++i) {
        Shape *in = cut.insidePieces[i];
        Shape *out = cut.outsidePieces[i];
        // The layer is read from the piece, so the test does not depend on which layer comes
        // first. It does expect the same index on both sides to mean the same layer, and the loop
        // below checks that.
        CutSetting *layer = fixtures::pathsOf(in).constFirst()->cutSetting;
        SCOPED_TRACE(layer == a->cutSetting ? "circles" : "rectangle");
        for (Shape *side : {in, out})
            for (PathShape *p : fixtures::pathsOf(side))
                EXPECT_EQ(p->cutSetting, layer);
        // b lies within a: under the even-odd rule it is a hole.
        const double whole = layer == a->cutSetting ? netArea({a.get()}) - netArea({b.get()}) : netArea({d.get()});
        // For the circles this is 25 pi - 9 pi, about 50.27. The small circle lies wholly in the
        // large one, as its farthest point is 1.41 + 3 = 4.41 from the centre. The slack covers
        // flattened arcs.
        EXPECT_NEAR(netArea({in}) + netArea({out}), whole, 0.05);
        EXPECT_LE(in->bounds().right(), 2.0f + 1e-3f);
        EXPECT_GE(out->bounds().x, 2.0f - 1e-3f);
    }
    // The rectangle: 4 of its 8 mm lie inside.
    const double rectInside = cut.insidePieces[0]->bounds().width < 4.5f ? netArea({cut.insidePieces[0]})
                                                                          : netArea({cut.insidePieces[1]});
    // The width tells the layers apart: the rectangle's inside part runs from x = -2 to 2 and is 4
    // wide, the circles' from -5 to 2 and is 7 wide. Being 4 high, the rectangle's part covers 16.
    EXPECT_NEAR(rectInside, 16.0, 1e-3);
    // Checks the measure itself against the exact area, since the sums above rely on it.
    EXPECT_NEAR(netArea({a.get()}), kPi * 25, 0.05);
}

TEST_F(ShapeCutTest, WholeShapesAndGroupMembersArePlacedCopies)
{
    auto cutter = fixtures::rect(0, 0, 20, 20);
    auto group = std::make_unique<GroupShape>();
    group->addChild(fixtures::rect(1, 1, 2, 2).release(), true);   // lands at (11, 11): inside
    group->addChild(fixtures::rect(30, 30, 2, 2).release(), true); // far outside
    // Members are sorted by where the group puts them, so this shift decides the outcome: the
    // first moves from (1, 1) to (11, 11), the second from (30, 30) to (40, 40).
    group->setTransform(Matrix2x3::fromTranslation({10, 10}));
    // Bounds that only touch the cutter's still go on to the finer tests.
    auto touching = fixtures::rect(20, 5, 5, 5);
    Cut run({group.get(), touching.get()}, cutter.get());
    const ShapeCut &cut = run.cut;
    ASSERT_EQ(cut.inside.size(), 1);
    ASSERT_EQ(cut.outside.size(), 1);
    // The copies stand alone, without a parent, so the group's shift has to be carried by the
    // copies themselves; the bounds checked below show it.
    for (Shape *s : cut.inside + cut.outside) {
        EXPECT_EQ(s->parent, nullptr);
        EXPECT_NE(s->kind(), ShapeKind::Group);
    }
    // Sorted by bounds alone the touching square would be a whole copy outside; tested
    // further, its side on the cutter's edge comes off as a piece of its own.
    EXPECT_EQ(cut.insidePieces.size(), 1);
    EXPECT_EQ(cut.outsidePieces.size(), 1);
    // The square's outline is 20 mm long. Its left side lies on the cutter's edge and counts as
    // inside with 5 mm; the other three sides make up the 15.
    EXPECT_NEAR(totalLength(cut.insidePieces), 5.0, 1e-4);
    EXPECT_NEAR(totalLength(cut.outsidePieces), 15.0, 1e-4);
    const Rect2 placed = cut.inside[0]->bounds();
    EXPECT_FLOAT_EQ(placed.x, 11.0f);
    EXPECT_FLOAT_EQ(placed.y, 11.0f);
    EXPECT_FLOAT_EQ(cut.outside[0]->bounds().x, 40.0f);
}

TEST_F(ShapeCutTest, AnImageAcrossTheCutterBecomesTwoMaskedCopies)
{
    // Reaches to x = 6, while the image at (5, 0) covers x from 0 to 10, so the edge runs through
    // the image.
    auto cutter = fixtures::circle({0, 0}, 6);
    auto straddling = image({5, 0});
    auto within = image({0, 0});
    within->setTransform(Matrix2x3(0.3f, 0, 0, 0.3f, 0, 0)); // 3 mm across, inside
    Cut run({straddling.get(), within.get()}, cutter.get());
    const ShapeCut &cut = run.cut;
    ASSERT_EQ(cut.inside.size(), 1);
    EXPECT_EQ(cut.inside[0]->kind(), ShapeKind::Bitmap);
    ASSERT_EQ(cut.imageInside.size(), 1);
    ASSERT_EQ(cut.imageOutside.size(), 1);
    CutSetting *crop = cutSettingAt(ShapeCut::kCropLayer, false);

    // Every entry pairs an image copy with the shape that crops it.
    const auto &[inImage, inCrop] = cut.imageInside[0];
    const auto &[outImage, outCrop] = cut.imageOutside[0];
    EXPECT_NE(inImage, outImage);
    for (Shape *img : {inImage, outImage}) {
        EXPECT_EQ(img->kind(), ShapeKind::Bitmap);
        // The pair is handed over unlinked: the copy does not yet have the crop as its partner.
        EXPECT_EQ(img->partnerInUse(), nullptr);
        EXPECT_FLOAT_EQ(img->bounds().center().x, 5.0f);
    }
    EXPECT_EQ(inCrop->kind(), ShapeKind::Path);
    EXPECT_EQ(inCrop->cutSetting, crop);
    EXPECT_NEAR(netArea({inCrop}), kPi * 36, 0.5); // flattened at the output tolerance
    // Unlike the inside crop, which is the cutter's outline alone, this one needs two outlines,
    // and the group is on the crop layer just as its members are.
    ASSERT_EQ(outCrop->kind(), ShapeKind::Group);
    EXPECT_EQ(outCrop->cutSetting, crop);
    const QList<PathShape *> parts = fixtures::pathsOf(outCrop);
    // Stops the test before parts[1] is read. The cutter comes first and the frame second.
    ASSERT_EQ(parts.size(), 2);
    for (PathShape *p : parts)
        EXPECT_EQ(p->cutSetting, crop);
    // The cutter and the image's frame: the frame stands where the image does.
    EXPECT_FLOAT_EQ(parts[1]->bounds().x, 0.0f);
    EXPECT_FLOAT_EQ(parts[1]->bounds().width, 10.0f);
}

TEST_F(ShapeCutTest, AnImageThatAlreadyHasACropIsListedAsPassedOver)
{
    auto cutter = fixtures::rect(-10, -10, 12, 20);
    auto cropped = image({0, 0});
    auto ownCrop = fixtures::rect(-2, -2, 4, 4);
    // Both the partner and the state flag are set, to make this an image with a crop in use.
    cropped->setPartner(ownCrop.get());
    cropped->setState(ShapeState::hasPartner, true);
    // The same image in the same place without a crop, so the crop is the one thing that can
    // explain a different outcome.
    auto plain = image({0, 0});
    Cut run({cropped.get(), plain.get()}, cutter.get());
    const ShapeCut &cut = run.cut;
    EXPECT_EQ(cut.passedOver, QList<Shape *>{cropped.get()});
    // Only the plain image was copied.
    EXPECT_EQ(cut.imageInside.size(), 1);
    EXPECT_EQ(cut.imageOutside.size(), 1);
    EXPECT_TRUE(cut.inside.isEmpty() && cut.outside.isEmpty());
}

TEST_F(ShapeCutTest, TheRunIsTimedInTheLogWhileFileLoggingIsOn)
{
    auto cutter = fixtures::rect(0, 0, 10, 10);
    auto target = fixtures::rect(5, 5, 10, 10);
    // exchange() hands back the old value, which is restored below, so the switch does not leak
    // into other tests.
    const bool was = fileLoggingOn.exchange(true);
    testsupport::LogCapture log;
    {
        // The block ends the run while logging is still on.
        Cut run({target.get()}, cutter.get());
    }
    fileLoggingOn.store(was);
    EXPECT_TRUE(log.contains(QStringLiteral("ShapeCut:")));
    EXPECT_TRUE(log.messages().filter(QStringLiteral("ShapeCut:")).constFirst().endsWith(QStringLiteral("ms")));
}

TEST_F(ShapeCutTest, TheDocumentIsLeftAsItWas)
{
    LaserDocument doc;
    appGlobals.document = &doc;
    // The mix sends the document through the different routes at once: a filled and a line circle
    // inside a shifted group, and an image. With the shift, the circles cover x -4 to 6 and 0 to 8
    // and the image -1 to 9, so the cutter's edge at x = 2 crosses all three.
    auto *group = new GroupShape;
    auto *filled = fixtures::circle({0, 0}, 5).release();
    filled->cutSetting = cutSettingAt(kFillLayer, false);
    auto *line = fixtures::circle({3, 0}, 4).release();
    line->cutSetting = cutSettingAt(kLineLayer, false);
    group->addChild(filled, true);
    group->addChild(line, true);
    group->setTransform(Matrix2x3::fromTranslation({1, 2}));
    Shape *picture = image({4, 0}).release();
    picture->cutSetting = cutSettingAt(kLineLayer, false);
    Shape *cutter = fixtures::rect(-10, -10, 12, 20).release();
    cutter->cutSetting = cutSettingAt(kLineLayer, false);
    doc.addShape(group, true);
    doc.addShape(picture, true);
    doc.addShape(cutter, true);
    const testsupport::DocumentSnapshot before = testsupport::DocumentSnapshot::of(doc);
    {
        // The block destroys the cut and what it still holds before the comparison, so harm done
        // to the document by the clean-up would show too.
        ShapeCut cut;
        cut.setShapes({group, picture, cutter});
        cut.run();
        EXPECT_FALSE(cut.insidePieces.isEmpty());
        EXPECT_EQ(cut.imageInside.size(), 1);
    }
    EXPECT_EQ(testsupport::DocumentSnapshot::of(doc), before);
    // The document is a local, so the global must not keep pointing at it.
    appGlobals.document = nullptr;
}
