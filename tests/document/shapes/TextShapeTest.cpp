// Text layout: fields and construction, lines and alignment, maximum width, bending, text on
// a path, welding, variable text and the Shape operations as a text answers them.

#include "document/shapes/TextShape.h"

#include "document/DocumentPrefs.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeCopier.h"
#include "document/text/ShxTestFonts.h"
#include "document/text/TextSwitches.h"
#include "document/text/VariableText.h"
#include "document/text/VariableTextFormat.h"

#include "document/text/PinnedFonts.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>
#include <memory>

namespace {

constexpr float kHeight = 10.0f;
// Ink edges come from the toolkit's bounding boxes at the design size, to a pixel.
constexpr float kInkTol = 0.01f;

// Sets what a fresh TextShape has at zero or set otherwise: height, bottom alignment and no
// welding. The line then starts at the origin with the last baseline on y = 0, and the outline
// holds the untouched glyph contours, whose primitives can be counted.
std::unique_ptr<TextShape> makeText(const QString &s, const KFFont &font)
{
    auto t = std::make_unique<TextShape>();
    t->font = font;
    t->height = kHeight;
    t->alignH = TextShape::AlignLeft;
    t->alignV = TextShape::AlignBottom;
    t->weld = false;
    t->setText(s);
    return t;
}

KFFont dejaVu()
{
    return pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
}

// An SHX font whose "X" is 20 units high, 10 wide, with an advance of 14 (the pen moves on
// 4 units after the strokes).
KFFont shxFont()
{
    // The explicit length keeps the zero bytes inside the data; a length found from the literal
    // alone would stop at the first of them.
    const shxtest::ShapeDef x{'X', "KX",
                              QByteArray("\x08\x0a\x14" "\x02\x08\xf6\x00" "\x01\x08\x0a\xec"
                                         "\x02\x08\x04\x00" "\x00",
                                         16)};
    KFFont e;
    e.flags = FontIsShx;
    e.name = e.displayName = QStringLiteral("wide x");
    e.shx.parse(shxtest::shapesFile(QStringLiteral("Test"), {x}));
    return e;
}

// The toolkit's own line spacing of the font at the design size, in mm for kHeight.
float pitchMm(const KFFont &f)
{
    QFont font = f.font;
    font.setPixelSize(static_cast<int>(TextShape::kDesignSize));
    return static_cast<float>(QFontMetricsF(font).lineSpacing()) * kHeight / TextShape::kDesignSize;
}

// Builds the outline and measures it without the text's placement. The outline is changed for
// this: its transform is reset and its cached bounds are marked stale, without which bounds()
// could return a box computed earlier. The text's own transform stays as it was.
Rect2 localBounds(TextShape &t)
{
    PathShape *o = t.outlinePath();
    o->transform = Matrix2x3();
    o->cacheFlags |= ShapeCache::kAnyBoundsDirty;
    return o->bounds();
}

// Compares the counts and the vertex positions in order; control points and primitive kinds are
// not looked at.
bool sameVertices(const PathShape &a, const PathShape &b)
{
    if (a.vertCount() != b.vertCount() || a.primCount() != b.primCount())
        return false;
    for (int i = 0; i < a.vertCount(); ++i) {
        if (!pointsNearlyEqual(a.vertexPos(i), b.vertexPos(i)))
            return false;
    }
    return true;
}

bool allFinite(const PathShape &p)
{
    for (const PathVertex &v : p.verts.items) {
        for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y}) {
            if (!std::isfinite(f))
                return false;
        }
    }
    return true;
}

// A path of one straight line along x from the origin.
std::unique_ptr<PathShape> straightPath(float length)
{
    auto p = std::make_unique<PathShape>();
    p->addLine({0, 0}, {length, 0});
    return p;
}

// Links both sides, as the text needs its path for the layout and a changed path must reach its
// text. The content mark makes a text that was already laid out start over.
void placeOnPath(TextShape &t, PathShape &path)
{
    t.pathShape = &path;
    t.setState(ShapeState::hasPartner, true);
    path.setState(ShapeState::usedByOther, true);
    path.usedBy = &t;
    t.markContentChanged();
}

class TextShapeTest : public testing::Test
{
protected:
    // The mirror setting is global and turns layouts over, so it is put into a known state before
    // the test body. Without the font, the ASSERT keeps the body from running at all.
    void SetUp() override
    {
        font = dejaVu();
        ASSERT_FALSE(font.name.isEmpty()) << "fonts-dejavu-core is not installed";
        DocumentPrefs::setMirror(false, false);
    }
    // Undoes the global switches that single tests set, also after a failed ASSERT, so that the
    // next test does not inherit them.
    void TearDown() override
    {
        DocumentPrefs::setMirror(false, false);
        evaluateVariableText = false;
        textEditingActive = false;
    }
    KFFont font;
};

} // namespace

// Looks at the object before anything has been set or laid out. The outline is still null, as
// outlinePath() has not been called; the width scale reads 1 but is marked stale, so the value is
// not yet one worked out from a text.
TEST_F(TextShapeTest, EveryFieldHasItsValueAfterConstruction)
{
    const TextShape t;
    EXPECT_EQ(t.kind(), ShapeKind::Text);
    EXPECT_EQ(t.typeName(), QStringLiteral("Text"));
    EXPECT_EQ(t.cacheFlags, ShapeCache::kInitial);
    EXPECT_TRUE(t.font.name.isEmpty());
    EXPECT_EQ(t.font.flags, 0u);
    // Set by every creator, but defined before that too.
    EXPECT_EQ(t.height, 0.0f);
    EXPECT_EQ(t.alignH, TextShape::AlignLeft);
    EXPECT_EQ(t.alignV, TextShape::AlignTop);
    EXPECT_EQ(t.letterSpacing, 0.0f);
    EXPECT_EQ(t.lineSpacing, 0.0f);
    EXPECT_EQ(t.evalMode, TextShape::EvalNormal);
    EXPECT_FALSE(t.italic || t.bold || t.bendDistort || t.rightToLeft || t.oldWidth || t.oldCentering
                 || t.upperCase || t.ignoreEmptyVars || t.bendAvailable || t.bend || t.bendActive
                 || t.usesBackupPath);
    EXPECT_TRUE(t.weld);
    EXPECT_TRUE(t.squeeze);
    EXPECT_EQ(t.maxWidth, 0.0f);
    EXPECT_EQ(t.bendHandle, Point2(100, 0));
    EXPECT_EQ(t.variableOffset, 0);
    EXPECT_EQ(t.designSize, 4096.0f);
    EXPECT_EQ(t.widthScale, 1.0f);
    EXPECT_TRUE(t.widthScaleDirty);
    EXPECT_EQ(t.pathShape, nullptr);
    EXPECT_EQ(t.backupPath, nullptr);
    EXPECT_EQ(t.outline, nullptr);
    EXPECT_TRUE(t.missingFontName.isEmpty());
    EXPECT_EQ(t.missingFontFlags, 0);
    EXPECT_TRUE(t.text.isEmpty());
    EXPECT_EQ(t.lineCount, 0);
    EXPECT_TRUE(t.caretSegments.isEmpty());
    EXPECT_EQ(t.propertyCount(), 6);
}

// The line count is one more than the number of line breaks: "one\ntwo\n" has two, so the final
// break opens a third, empty line, and an empty text still counts as one line.
TEST_F(TextShapeTest, SetTextReplacesTabsAndCountsLines)
{
    struct Case { QString in; QString stored; int lines; };
    const Case cases[] = {
        {QStringLiteral("a\tb"), QStringLiteral("a b"), 1},
        {QStringLiteral("one\ntwo\n"), QStringLiteral("one\ntwo\n"), 3},
        {QString(), QString(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        TextShape t;
        // Cleared so that the dirty mark checked below must come from setText and not from
        // construction.
        t.cacheFlags = 0;
        t.setText(c.in);
        EXPECT_EQ(t.text, c.stored);
        EXPECT_EQ(t.lineCount, c.lines);
        EXPECT_TRUE(t.hasCache(ShapeCache::outlineDirty));
    }
}

// With three lines and pitch p, top alignment puts baseline i at -(i + 1)p, bottom alignment at (2
// - i)p, and middle halfway between: 0.5p for the first line, -1.5p for the last. Line spacing is
// a percentage added to the pitch, so 50 makes it 1.5p and the last baseline -4.5p.
TEST_F(TextShapeTest, BaselinesFollowTheVerticalAlignment)
{
    // "H" stands on its baseline, so the outline's lowest point is the last line's baseline.
    const float pitch = pitchMm(font);
    struct Case { int32_t alignV; float lineSpacing; float lastBaseline; float firstBaseline; };
    const Case cases[] = {
        {TextShape::AlignTop, 0, -3 * pitch, -pitch},
        {TextShape::AlignMiddle, 0, -1.5f * pitch, 0.5f * pitch},
        {TextShape::AlignBottom, 0, 0, 2 * pitch},
        {TextShape::AlignTop, 50, -3 * 1.5f * pitch, -1.5f * pitch},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "alignV " << c.alignV << " spacing " << c.lineSpacing);
        auto t = makeText(QStringLiteral("H\nH\nH"), font);
        t->alignV = c.alignV;
        t->lineSpacing = c.lineSpacing;
        const Rect2 b = localBounds(*t);
        EXPECT_EQ(t->lineCount, 3);
        EXPECT_NEAR(b.y, c.lastBaseline, 1e-3f);
        EXPECT_NEAR(t->lineOrigin(QStringLiteral("H"), 0, -1, nullptr).y, c.firstBaseline, 1e-3f);
        EXPECT_NEAR(t->lineOrigin(QStringLiteral("H"), 2, -1, nullptr).y, c.lastBaseline, 1e-3f);
    }
}

TEST_F(TextShapeTest, LinesAlignByTightWidthOrByAdvanceForShxFonts)
{
    struct Case { const char *name; bool shx; int32_t alignH; float left; float right; };
    // The SHX "X": ink 10 of an advance 14 units, 20 units high, so 5 and 7 mm at 10 mm.
    const Case cases[] = {
        {"system left", false, TextShape::AlignLeft, 0, NAN},
        {"system centre", false, TextShape::AlignCentre, NAN, NAN},
        {"system right", false, TextShape::AlignRight, NAN, 0},
        {"shx left", true, TextShape::AlignLeft, 0, 5},
        {"shx centre", true, TextShape::AlignCentre, -3.5f, 1.5f},
        {"shx right", true, TextShape::AlignRight, -7, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto t = makeText(QStringLiteral("X"), c.shx ? shxFont() : font);
        t->alignH = c.alignH;
        const Rect2 b = localBounds(*t);
        ASSERT_GT(b.width, 0.0f);
        if (!std::isnan(c.left)) {
            EXPECT_NEAR(b.x, c.left, kInkTol);
        }
        if (!std::isnan(c.right)) {
            EXPECT_NEAR(b.right(), c.right, kInkTol);
        }
        if (c.alignH == TextShape::AlignCentre && !c.shx) {
            EXPECT_NEAR(b.center().x, 0.0f, kInkTol);
        }
    }
}

// Two ways to meet a maximum width of half the natural one. Squeezing narrows the lines and leaves
// height and pitch alone; scaling halves all three. A limit of 0, or one wider than the text,
// changes nothing.
TEST_F(TextShapeTest, MaximumWidthSqueezesALineOrScalesTheWholeText)
{
    auto natural = makeText(QStringLiteral("WWWW\nWWWW"), font);
    const Rect2 full = localBounds(*natural);
    const float pitch = pitchMm(font);
    ASSERT_GT(full.width, 20.0f);
    const float limit = full.width / 2;

    struct Case { const char *name; float maxWidth; bool squeeze; float width; float height; float pitch; };
    const Case cases[] = {
        {"no limit", 0, true, full.width, full.height, pitch},
        {"limit larger than the line", full.width * 2, true, full.width, full.height, pitch},
        {"squeezed", limit, true, limit, full.height, pitch},
        {"scaled", limit, false, limit, full.height / 2, pitch / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto t = makeText(QStringLiteral("WWWW\nWWWW"), font);
        ASSERT_TRUE(t->setIntProperty(TextShape::SqueezeProperty, c.squeeze ? 1 : 0));
        ASSERT_TRUE(t->setFloatProperty(TextShape::MaxWidthProperty, c.maxWidth));
        const Rect2 b = localBounds(*t);
        EXPECT_NEAR(b.width, c.width, kInkTol);
        EXPECT_NEAR(b.height, c.height, kInkTol);
        // With two bottom-aligned lines the first baseline stands one pitch above y = 0, so its y
        // is the pitch itself.
        EXPECT_NEAR(t->lineOrigin(QStringLiteral("WWWW"), 0, -1, nullptr).y, c.pitch, 1e-3f);
    }
}

// The handle (x, y) and the origin both lie on the bend circle, whose centre is (0, r) with r =
// (x² + y²) / 2y. (0, 50) gives 2500 / 100 = 25 and (30, -40) gives 2500 / -80 = -31.25. With y =
// 0 there is no such circle, and at a radius of 10^8 the text stays straight as well.
TEST_F(TextShapeTest, BendHandleDecidesWhetherAndAroundWhatTheTextBends)
{
    struct Case { const char *name; Point2 handle; bool active; float centreY; };
    const float far = std::sqrt(2e8f - 1.0f); // r = (far² + 1) / 2 = 10^8
    const Case cases[] = {
        {"handle on the baseline", {100, 0}, false, 0},
        {"handle straight up", {0, 50}, true, 25},
        {"handle below", {30, -40}, true, -31.25f},
        {"radius too large", {far, 1}, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto t = makeText(QStringLiteral("HH"), font);
        t->bend = true;
        // With distortion the points follow the curve one by one, so the feet of "H" end on the
        // circle itself; those of a rigid glyph would stand slightly off it.
        t->bendDistort = true;
        t->bendHandle = c.handle;
        const Rect2 b = localBounds(*t);
        EXPECT_EQ(t->bendActive, c.active);
        EXPECT_EQ(t->bendHandle, c.handle) << "the user's handle stays while bending";
        EXPECT_TRUE(t->bendAvailable);
        if (!c.active) {
            EXPECT_NEAR(b.y, 0.0f, kInkTol);
            continue;
        }
        // The baseline becomes the circle through the origin round (0, r).
        const Point2 centre{0, c.centreY};
        const float r = std::fabs(c.centreY);
        float farthest = 0;
        float nearest = 1e9f;
        for (const PathVertex &v : t->outline->verts.items) {
            const float d = (v.pos() - centre).length();
            farthest = std::max(farthest, d);
            nearest = std::min(nearest, d);
        }
        // Inside the circle, a glyph's height brings its points nearer the centre, so the feet are
        // the farthest points; outside, they are the nearest.
        if (c.centreY > 0)
            EXPECT_NEAR(farthest, r, 1e-3f) << "the glyphs stand inside the circle";
        else
            EXPECT_NEAR(nearest, r, 1e-3f) << "the glyphs stand outside the circle";
    }
}

// While the text is not bent, layout keeps the handle on the baseline at 0.45 of the text's width,
// replacing the initial (100, 0). The outline is built twice, so the value checked is the one a
// repeated layout leaves.
TEST_F(TextShapeTest, IdleBendHandleFollowsTheTextWidth)
{
    auto t = makeText(QStringLiteral("HHH"), font);
    const Rect2 b = localBounds(*t);
    t->cacheFlags |= ShapeCache::outlineDirty;
    t->outlinePath();
    EXPECT_TRUE(t->bendAvailable);
    EXPECT_FALSE(t->bendActive);
    EXPECT_NEAR(t->bendHandle.x, 0.45f * b.width, 1e-3f);
    EXPECT_EQ(t->bendHandle.y, 0.0f);
}

// bendDistort is left off, which makes the glyphs rigid. Their number of primitives has to match
// the straight text, since the loop pairs them by index.
TEST_F(TextShapeTest, RigidBendPlacesUprightGlyphsRoundTheCircle)
{
    auto straight = makeText(QStringLiteral("HHHH"), font);
    const Rect2 flat = localBounds(*straight);
    auto t = makeText(QStringLiteral("HHHH"), font);
    t->bend = true;
    t->bendHandle = {0, 60}; // centre (0, 30)
    t->outlinePath();
    ASSERT_TRUE(t->bendActive);
    EXPECT_EQ(t->outline->primCount(), straight->outline->primCount());
    EXPECT_TRUE(allFinite(*t->outline));
    // Every glyph is moved and turned but keeps its shape: each line and curve keeps its
    // chord length.
    for (int i = 0; i < t->outline->primCount(); ++i) {
        const PathPrimitive &p = t->outline->prims.at(i);
        const PathPrimitive &q = straight->outline->prims.at(i);
        const float bent = (t->outline->vertexPos(p.p1) - t->outline->vertexPos(p.p0)).length();
        const float flat = (straight->outline->vertexPos(q.p1) - straight->outline->vertexPos(q.p0)).length();
        ASSERT_NEAR(bent, flat, 1e-3f) << "primitive " << i;
    }
    const Rect2 b = localBounds(*t);
    EXPECT_LT(b.width, flat.width);
}

namespace {

// The SHX "X" strokes of shxFont() at kHeight, in mm from the start of its cell, y up: the ink
// is 5 mm wide and 10 mm tall in a cell 7 mm wide.
const Point2 kShxXInk[] = {{0, 0}, {5, 10}, {0, 10}, {5, 0}};

// Where a glyph point q (mm, relative to the glyph's cell centre on the baseline, y up) lands
// when the cell centre sits at arc length sigma along the baseline circle of radius d round
// centre c, the glyph standing upright on the circle.
Point2 onBaselineCircle(Point2 c, float d, float sigma, Point2 q)
{
    // Arc length over radius is the angle, counted from the circle's lowest point if the glyphs
    // stand inside and from its highest if they stand outside. With c = (0, 50), d = 50 and sigma
    // = 3.5, theta is 0.07 and the cell centre lands near (3.497, 0.122).
    const float theta = sigma / d;
    // Below a centre above the line the glyphs stand inside the circle, turned with it; above
    // a centre below the line they stand outside it, turned the other way.
    const bool inside = c.y > 0;
    const Point2 p = inside ? Point2(c.x + d * std::sin(theta), c.y - d * std::cos(theta))
                            : Point2(c.x + d * std::sin(theta), c.y + d * std::cos(theta));
    const float a = inside ? theta : -theta;
    // Turns q about the cell centre first and then moves it to p; the other order would swing it
    // round the origin.
    return {p.x + q.x * std::cos(a) - q.y * std::sin(a), p.y + q.x * std::sin(a) + q.y * std::cos(a)};
}

} // namespace

TEST_F(TextShapeTest, RigidBendPutsEachCellCentreAtItsArcLength)
{
    // "XX" in the SHX font: each cell 7 mm, the line 14 mm, one line pitch 11 mm. The handle
    // (0, ±100) bends round (0, ±50). Rigid glyphs start at -width (left), -width/2 (centre)
    // or 0 (right) and flow one cell at a time, backwards for right-to-left. A vertical
    // alignment only moves the baseline (to -11 for top, -5.5 for middle): the cap-height lift
    // of the glyph's pivot is undone by the glyph's own shift. A maximum width narrows the cells
    // but not the glyphs and keeps the unsqueezed start; without squeezing the whole text is
    // half size instead.
    struct Case {
        const char *name;
        float handleY;
        int32_t alignH;
        int32_t alignV;
        bool rtl;
        bool mirrorX;
        float maxWidth;
        bool squeeze;
        // The bend centre lies at y = 50 or -50 and the alignment moves the baseline. Top puts it
        // at -11, so 50 + 11 = 61 from a centre above and 50 - 11 = 39 from one below; middle
        // gives 50 - 5.5 = 44.5 from below.
        float radius;         // of the baseline circle
        // The start plus half a cell, then one cell further. Centred: -7 + 3.5 = -3.5, then 3.5.
        // Right-to-left starts at the other end, 7, and counts down: 3.5, then -3.5. Squeezed
        // cells are 3.5 wide but still start at -7, which gives -5.25 and -1.75.
        float sigma[2];       // arc length of each cell centre
        float halfCell;       // mm
        float glyphScale;
    };
    const Case cases[] = {
        {"centre", 100, TextShape::AlignCentre, TextShape::AlignBottom, false, false, 0, true, 50, {-3.5f, 3.5f}, 3.5f, 1},
        {"left", 100, TextShape::AlignLeft, TextShape::AlignBottom, false, false, 0, true, 50, {-10.5f, -3.5f}, 3.5f, 1},
        {"right", 100, TextShape::AlignRight, TextShape::AlignBottom, false, false, 0, true, 50, {3.5f, 10.5f}, 3.5f, 1},
        {"top", 100, TextShape::AlignCentre, TextShape::AlignTop, false, false, 0, true, 61, {-3.5f, 3.5f}, 3.5f, 1},
        {"middle, centre below", -100, TextShape::AlignCentre, TextShape::AlignMiddle, false, false, 0, true, 44.5f, {-3.5f, 3.5f}, 3.5f, 1},
        {"right, centre below", -100, TextShape::AlignRight, TextShape::AlignBottom, false, false, 0, true, 50, {3.5f, 10.5f}, 3.5f, 1},
        {"rtl centre", 100, TextShape::AlignCentre, TextShape::AlignBottom, true, false, 0, true, 50, {3.5f, -3.5f}, 3.5f, 1},
        {"rtl left", 100, TextShape::AlignLeft, TextShape::AlignBottom, true, false, 0, true, 50, {10.5f, 3.5f}, 3.5f, 1},
        {"rtl right, centre below", -100, TextShape::AlignRight, TextShape::AlignTop, true, false, 0, true, 39, {-3.5f, -10.5f}, 3.5f, 1},
        {"mirrored view, left", 100, TextShape::AlignLeft, TextShape::AlignBottom, false, true, 0, true, 50, {-10.5f, -3.5f}, 3.5f, 1},
        {"squeezed", 100, TextShape::AlignCentre, TextShape::AlignBottom, false, false, 7, true, 50, {-5.25f, -1.75f}, 1.75f, 1},
        {"rtl squeezed", 100, TextShape::AlignCentre, TextShape::AlignBottom, true, false, 7, true, 50, {5.25f, 1.75f}, 1.75f, 1},
        {"scaled", 100, TextShape::AlignCentre, TextShape::AlignBottom, false, false, 7, false, 50, {-1.75f, 1.75f}, 1.75f, 0.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the layout and in each case, so that the mirrored case does not carry over to
        // the ones after it.
        DocumentPrefs::setMirror(c.mirrorX, false);
        auto t = makeText(QStringLiteral("XX"), shxFont());
        t->alignH = c.alignH;
        t->alignV = c.alignV;
        t->rightToLeft = c.rtl;
        t->maxWidth = c.maxWidth;
        t->squeeze = c.squeeze;
        t->bend = true;
        t->bendHandle = {0, c.handleY};
        PathShape *o = t->outlinePath();
        ASSERT_TRUE(t->bendActive);
        // Two strokes of two points for each glyph, so vertex 4 * k + i is point i of character k.
        ASSERT_EQ(o->vertCount(), 8);
        const Point2 centre{0, c.handleY / 2};
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(testing::Message() << "char " << k << " point " << i);
                const Point2 ink = kShxXInk[i] * c.glyphScale;
                // The ink is measured from the cell's left edge, while the glyph turns about the
                // cell's centre. When squeezed, halfCell is 1.75 although the ink stays 5 mm wide.
                Point2 want = onBaselineCircle(centre, c.radius, c.sigma[k], {ink.x - c.halfCell, ink.y});
                // A view mirrored in X shows the same bend, mirrored.
                if (c.mirrorX)
                    want.x = -want.x;
                const Point2 got = o->vertexPos(4 * k + i);
                EXPECT_NEAR(got.x, want.x, 2e-3f);
                EXPECT_NEAR(got.y, want.y, 2e-3f);
            }
        }
    }
}

// When the bend centre lies on a line's baseline, that baseline's circle has radius 0, and an arc
// length divided by it is no finite number. The test brings the first line into exactly that
// position, both distorted and rigid.
TEST_F(TextShapeTest, BaselineThroughTheBendCentreStaysFinite)
{
    for (bool distort : {true, false}) {
        SCOPED_TRACE(distort ? "distorted" : "rigid");
        auto t = makeText(QStringLiteral("HI\nHI"), font);
        t->bend = true;
        t->bendDistort = distort;
        // Bottom alignment puts the first baseline one pitch up; the handle that makes that
        // baseline the centre is found to the float.
        t->lineCount = 2;
        const float b0 = t->lineOrigin(QStringLiteral("HI"), 0, -1, nullptr).y;
        // 2 * b0 is right on paper, but py * py / (2 * py) may round to a neighbour of b0. The
        // loop then moves py one float at a time towards a match, for at most 64 steps, and the
        // ASSERT confirms the match before the layout is tried.
        float py = 2 * b0;
        for (int i = 0; i < 64 && py * py / (2 * py) != b0; ++i)
            py = std::nextafter(py, py * py / (2 * py) < b0 ? 1e9f : -1e9f);
        ASSERT_EQ(py * py / (2 * py), b0);
        t->bendHandle = {0, py};
        t->outlinePath();
        ASSERT_TRUE(t->bendActive);
        ASSERT_GT(t->outline->primCount(), 0);
        EXPECT_TRUE(allFinite(*t->outline));
        const Rect2 b = localBounds(*t);
        EXPECT_TRUE(std::isfinite(b.width) && std::isfinite(b.height));
    }
}

// A left-aligned line starts at x = 0, so mirrored in x its right edge is the one found there. Y
// is not mirrored, and the feet stay on 0.
TEST_F(TextShapeTest, MirroredViewTurnsTheLayoutOver)
{
    DocumentPrefs::setMirror(true, false);
    auto t = makeText(QStringLiteral("HH"), font);
    const Rect2 b = localBounds(*t);
    EXPECT_NEAR(b.right(), 0.0f, kInkTol) << "a left-aligned line runs to -x in a view mirrored in X";
    EXPECT_NEAR(b.y, 0.0f, kInkTol);
}

TEST_F(TextShapeTest, TextOnAPathShorterThanTheTextLosesItsTail)
{
    auto whole = makeText(QStringLiteral("ABCDEFGHIJ"), font);
    const float width = localBounds(*whole).width;

    struct Case { const char *name; float pathLength; bool all; };
    const Case cases[] = {{"long path", width * 2, true}, {"short path", width / 3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto path = straightPath(c.pathLength);
        auto t = makeText(QStringLiteral("ABCDEFGHIJ"), font);
        placeOnPath(*t, *path);
        t->outlinePath();
        // A placed character leaves one caret segment, so their number tells how far the text got.
        const qsizetype placed = t->caretSegments.size();
        if (c.all) {
            EXPECT_EQ(placed, 10);
            EXPECT_EQ(t->outline->primCount(), whole->outline->primCount());
            continue;
        }
        EXPECT_GE(placed, 1);
        EXPECT_LT(placed, 10);
        // The last character placed is the one whose cell reaches the path's end.
        EXPECT_LT(t->caretSegments.last().start.x, c.pathLength);
        const Rect2 b = localBounds(*t);
        // The last glyph may run past the end of the path, but by less than the text height.
        EXPECT_LT(b.right(), c.pathLength + kHeight);
        // Each caret segment stands across the path, as tall as the text.
        for (const TextShape::CaretSegment &s : t->caretSegments) {
            EXPECT_NEAR(s.start.y, 0.0f, 1e-4f);
            EXPECT_NEAR(s.end.y, kHeight, 1e-4f);
            EXPECT_NEAR(s.start.x, s.end.x, 1e-4f);
        }
    }
}

TEST_F(TextShapeTest, TextOnAPathStartsAtItsAlignmentAndHangsAtItsOffset)
{
    // "XX" in the SHX font on a 40 mm path: 14 mm long, so it starts at 0 (left), 13 (centre)
    // or 26 (right); each glyph is centred on its 7 mm cell. Top alignment hangs the capitals
    // (10 mm) below the path, middle centres them on it. A view mirrored in one axis only turns
    // the glyphs over in local coordinates (they read upright on screen). A maximum width
    // narrows the cells, not the glyphs, from the unsqueezed start; without squeezing the text
    // is half size and the caret keeps the full text height.
    struct Case {
        const char *name;
        Point2 pathEnd;
        int32_t alignH;
        int32_t alignV;
        bool mirrorX;
        bool mirrorY;
        float maxWidth;
        bool squeeze;
        // Centred, the text starts at (40 - 14) / 2 = 13; scaled to 7 mm, at (40 - 7) / 2 = 16.5.
        // Squeezed text keeps the 13 and has its second cell 3.5 further on, at 16.5.
        float cellStart[2]; // along the path
        float cell;
        float lift;         // w: the glyphs' baseline across the path
        // Mirroring both axes cancels out, so that case has +1 again.
        float side;         // +1: glyphs stand to the path's left; -1: turned over
        float glyphScale;
    };
    const Case cases[] = {
        {"left bottom", {40, 0}, TextShape::AlignLeft, TextShape::AlignBottom, false, false, 0, true, {0, 7}, 7, 0, 1, 1},
        {"centre top", {40, 0}, TextShape::AlignCentre, TextShape::AlignTop, false, false, 0, true, {13, 20}, 7, -10, 1, 1},
        {"right middle", {40, 0}, TextShape::AlignRight, TextShape::AlignMiddle, false, false, 0, true, {26, 33}, 7, -5, 1, 1},
        {"right middle, path upwards", {0, 40}, TextShape::AlignRight, TextShape::AlignMiddle, false, false, 0, true, {26, 33}, 7, -5, 1, 1},
        {"view mirrored in x", {40, 0}, TextShape::AlignCentre, TextShape::AlignBottom, true, false, 0, true, {13, 20}, 7, 0, -1, 1},
        {"view mirrored in y", {40, 0}, TextShape::AlignRight, TextShape::AlignTop, false, true, 0, true, {26, 33}, 7, -10, -1, 1},
        {"view mirrored in both", {40, 0}, TextShape::AlignLeft, TextShape::AlignMiddle, true, true, 0, true, {0, 7}, 7, -5, 1, 1},
        {"mirrored in x, path upwards", {0, 40}, TextShape::AlignCentre, TextShape::AlignTop, true, false, 0, true, {13, 20}, 7, -10, -1, 1},
        {"squeezed", {40, 0}, TextShape::AlignCentre, TextShape::AlignBottom, false, false, 7, true, {13, 16.5f}, 3.5f, 0, 1, 1},
        {"scaled", {40, 0}, TextShape::AlignCentre, TextShape::AlignTop, false, false, 7, false, {16.5f, 20}, 3.5f, -5, 1, 0.5f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentPrefs::setMirror(c.mirrorX, c.mirrorY);
        PathShape path;
        path.addLine({0, 0}, c.pathEnd);
        auto t = makeText(QStringLiteral("XX"), shxFont());
        t->alignH = c.alignH;
        t->alignV = c.alignV;
        t->maxWidth = c.maxWidth;
        t->squeeze = c.squeeze;
        placeOnPath(*t, path);
        PathShape *o = t->outlinePath();
        ASSERT_EQ(o->vertCount(), 8);
        ASSERT_EQ(t->caretSegments.size(), 2);
        // A frame on the path: u runs along it, v to its left, or to its right where side is -1.
        // For the path to (0, 40), across is (-1, 0), so u = 31 and v = 5 land at (-5, 31).
        const Point2 along = c.pathEnd / c.pathEnd.length();
        const Point2 across{-along.y, along.x};
        auto at = [&](float u, float v) { return along * u + across * (c.side * v); };
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(testing::Message() << "char " << k);
            for (int i = 0; i < 4; ++i) {
                const Point2 ink = kShxXInk[i] * c.glyphScale;
                const Point2 want = at(c.cellStart[k] + ink.x, c.lift + ink.y);
                const Point2 got = o->vertexPos(4 * k + i);
                EXPECT_NEAR(got.x, want.x, 2e-3f) << "point " << i;
                EXPECT_NEAR(got.y, want.y, 2e-3f) << "point " << i;
            }
            // The caret stands in the middle of the cell, not of the ink: a cell that starts at 13
            // and is 7 wide has it at 16.5.
            const TextShape::CaretSegment &s = t->caretSegments.at(k);
            const Point2 start = at(c.cellStart[k] + c.cell / 2, c.lift);
            const Point2 end = at(c.cellStart[k] + c.cell / 2, c.lift + kHeight);
            EXPECT_NEAR(s.start.x, start.x, 2e-3f);
            EXPECT_NEAR(s.start.y, start.y, 2e-3f);
            EXPECT_NEAR(s.end.x, end.x, 2e-3f);
            EXPECT_NEAR(s.end.y, end.y, 2e-3f);
        }
    }
}

// A path without primitives offers no place for a character. An outline is still returned, just an
// empty one, so the result can be used without a null check here.
TEST_F(TextShapeTest, TextOnAPathWithoutPrimitivesPlacesNothing)
{
    PathShape empty;
    auto t = makeText(QStringLiteral("AB"), font);
    placeOnPath(*t, empty);
    EXPECT_EQ(t->outlinePath()->primCount(), 0);
    EXPECT_TRUE(t->caretSegments.isEmpty());
}

TEST_F(TextShapeTest, CopierKeepsACopiedTextOnItsCopiedPath)
{
    auto path = straightPath(100);
    auto t = makeText(QStringLiteral("AB"), font);
    placeOnPath(*t, *path);
    ShapeCopier copier;
    copier.document = nullptr;
    // The text alone is handed over; the copier adds the path it stands on as the second copy. The
    // 3 ends up in the copied text's variable offset, which was 0 in the source.
    copier.copyShapes({t.get()}, 3);
    // A step of its own after the copying: the copied text can point at the copied path, and the
    // path back at it, once both exist.
    copier.relinkCopies();
    ASSERT_EQ(copier.copies.size(), 2) << "the path comes along";
    std::unique_ptr<Shape> textCopy(copier.copies.at(0));
    std::unique_ptr<Shape> pathCopy(copier.copies.at(1));
    ASSERT_EQ(textCopy->kind(), ShapeKind::Text);
    auto *copy = static_cast<TextShape *>(textCopy.get());
    EXPECT_EQ(copy->pathShape, pathCopy.get());
    EXPECT_EQ(pathCopy->usedBy, copy);
    EXPECT_EQ(copy->variableOffset, 3);
    EXPECT_TRUE(copy->hasCache(ShapeCache::outlineDirty));
}

// "ABC" set right to left must equal "CBA" set left to right on a path of the same length. The
// comparison with the forward "ABC" shows that sameVertices does notice the order. Each text has
// its own path, as usedBy holds a single one.
TEST_F(TextShapeTest, RightToLeftOnAPathReversesTheCharacters)
{
    auto path = straightPath(200);
    auto rtl = makeText(QStringLiteral("ABC"), font);
    rtl->rightToLeft = true;
    placeOnPath(*rtl, *path);
    auto reversed = makeText(QStringLiteral("CBA"), font);
    auto path2 = straightPath(200);
    placeOnPath(*reversed, *path2);
    auto forward = makeText(QStringLiteral("ABC"), font);
    auto path3 = straightPath(200);
    placeOnPath(*forward, *path3);
    EXPECT_TRUE(sameVertices(*rtl->outlinePath(), *reversed->outlinePath()));
    EXPECT_FALSE(sameVertices(*rtl->outlinePath(), *forward->outlinePath()));
}

// A text on a path takes its position from the path, so both ways of moving it leave dx and dy at
// 0; an offset kept here would add to the position the path gives.
TEST_F(TextShapeTest, TextOnAPathHoldsItsTranslationAtTheOrigin)
{
    auto path = straightPath(100);
    auto t = makeText(QStringLiteral("A"), font);
    placeOnPath(*t, *path);
    t->setTransform(Matrix2x3(1, 0, 0, 1, 5, 7));
    EXPECT_EQ(t->transform.dx, 0.0f);
    EXPECT_EQ(t->transform.dy, 0.0f);
    t->translate({3, 4});
    EXPECT_EQ(t->transform, Matrix2x3());

    // Changing the path makes the text lay itself out again.
    t->outlinePath();
    // The layout must have cleared the mark first, or finding it set after markChanged would prove
    // nothing.
    EXPECT_FALSE(t->hasCache(ShapeCache::outlineDirty));
    path->markChanged();
    EXPECT_TRUE(t->hasCache(ShapeCache::outlineDirty));
}

// A text that is not on a path does take the translation and passes it on to the backup path,
// which would otherwise stay behind when shown in place of the glyphs.
TEST_F(TextShapeTest, FreeTextTranslatesWithItsBackupPath)
{
    auto t = makeText(QStringLiteral("A"), font);
    t->backupPath = new PathShape;
    t->translate({3, 4});
    EXPECT_EQ(t->transform.dx, 3.0f);
    EXPECT_EQ(t->backupPath->transform.dy, 4.0f);
}

// The loose contours count the shared area of the two rings twice, the welded outline counts it
// once, so the signed area shrinks. The number of primitives changes too, as the rings are cut
// where they cross.
TEST_F(TextShapeTest, WeldUnitesOverlappingGlyphsUnlessEditing)
{
    auto loose = makeText(QStringLiteral("OO"), font);
    loose->letterSpacing = -40;
    const int contours = loose->outlinePath()->primCount();

    auto welded = makeText(QStringLiteral("OO"), font);
    welded->letterSpacing = -40;
    welded->weld = true;
    welded->outlinePath();
    EXPECT_NE(welded->outline->primCount(), contours);
    EXPECT_LT(std::fabs(welded->outline->signedArea()), std::fabs(loose->outline->signedArea()));
    EXPECT_EQ(welded->outline->cutSetting, welded->cutSetting);

    // Has to be on before the layout. The text asks for welding all the same, and must get the
    // loose outline while editing is active.
    textEditingActive = true;
    auto editing = makeText(QStringLiteral("OO"), font);
    editing->letterSpacing = -40;
    editing->weld = true;
    EXPECT_TRUE(sameVertices(*editing->outlinePath(), *loose->outline));
}

// The "X" consists of open strokes, so there is no area to unite or to fill. The two texts differ
// in weld alone, and equal outlines mean that it had no effect.
TEST_F(TextShapeTest, ShxTextIsNeitherWeldedNorFillable)
{
    auto plain = makeText(QStringLiteral("XX"), shxFont());
    plain->letterSpacing = -50;
    auto t = makeText(QStringLiteral("XX"), shxFont());
    t->letterSpacing = -50;
    t->weld = true;
    // Two empty outlines would also compare equal.
    ASSERT_GT(t->outlinePath()->primCount(), 0);
    EXPECT_TRUE(sameVertices(*t->outline, *plain->outlinePath()));
    EXPECT_FALSE(t->isFillable());
    EXPECT_TRUE(makeText(QStringLiteral("X"), font)->isFillable());
}

TEST_F(TextShapeTest, VariableTextShowsItsFormatUntilEvaluated)
{
    const QString format = QStringLiteral("ddd");
    variableText.current = 41;
    auto t = makeText(format, font);
    t->evalMode = TextShape::EvalSerial;
    t->variableOffset = 1;
    auto typed = makeText(format, font);
    // The serial is the current 41 plus the text's offset of 1. It must differ from the format
    // string, or the comparisons below could not tell an evaluated text from an unevaluated one.
    const QString number = formatSerialNumber(format, 42);
    ASSERT_NE(number, format);
    auto evaluated = makeText(number, font);

    EXPECT_EQ(t->evaluatedText(), format);
    EXPECT_TRUE(sameVertices(*t->outlinePath(), *typed->outlinePath()));
    evaluateVariableText = true;
    EXPECT_EQ(t->evaluatedText(), number);
    // evaluatedText follows the global switch at once, but the outline is cached and setting the
    // switch does not mark it; the text has to be marked before it is laid out again.
    t->markContentChanged();
    EXPECT_TRUE(sameVertices(*t->outlinePath(), *evaluated->outlinePath()));

    t->upperCase = true;
    t->evalMode = TextShape::EvalNormal;
    t->setText(QStringLiteral("abc"));
    EXPECT_EQ(t->evaluatedText(), QStringLiteral("ABC"));
}

TEST_F(TextShapeTest, CloneHasItsOwnOutlinesAndNoPath)
{
    auto path = straightPath(100);
    auto t = makeText(QStringLiteral("AB"), font);
    t->backupPath = new PathShape;
    t->backupPath->addLine({0, 0}, {1, 1});
    placeOnPath(*t, *path);
    // Laid out before cloning, so that there are a current outline and caret segments for the
    // clone to take over or leave behind.
    t->outlinePath();
    ASSERT_FALSE(t->caretSegments.isEmpty());

    std::unique_ptr<TextShape> copy(static_cast<TextShape *>(t->clone(nullptr)));
    EXPECT_EQ(copy->text, t->text);
    EXPECT_EQ(copy->height, t->height);
    // A path refers back to a single text, and that is still the original, so the clone starts
    // without path, partner mark or caret segments.
    EXPECT_EQ(copy->pathShape, nullptr);
    EXPECT_FALSE(copy->hasState(ShapeState::hasPartner));
    EXPECT_TRUE(copy->caretSegments.isEmpty());
    ASSERT_NE(copy->outline, nullptr);
    // Different pointers with equal contents: the outlines are copied, so changing those of one
    // text leaves the other's alone.
    EXPECT_NE(copy->outline, t->outline);
    EXPECT_TRUE(sameVertices(*copy->outline, *t->outline));
    ASSERT_NE(copy->backupPath, nullptr);
    EXPECT_NE(copy->backupPath, t->backupPath);
    EXPECT_EQ(copy->backupPath->primCount(), 1);
    EXPECT_FALSE(copy->hasCache(ShapeCache::outlineDirty)) << "the source's outline was current";
}

TEST_F(TextShapeTest, BackupPathIsShownInsteadOfGlyphs)
{
    auto t = makeText(QStringLiteral("AB"), font);
    t->backupPath = new PathShape;
    t->backupPath->addLine({0, 0}, {3, 4});
    t->usesBackupPath = true;
    PathShape *o = t->outlinePath();
    // The outline is a copy and not the backup path itself, so that resetting the outline's
    // transform, as localBounds does, cannot reach the stored path.
    ASSERT_NE(o, t->backupPath);
    EXPECT_EQ(o->primCount(), 1);
    EXPECT_EQ(o->vertexPos(1), Point2(3, 4));
}

TEST_F(TextShapeTest, EmptyTextHasAZeroSizeBoundsAtItsOrigin)
{
    auto t = makeText(QString(), font);
    t->setTransform(Matrix2x3::fromTranslation({12, -3}));
    // bounds() builds the outline by itself. With no points to enclose, the box has no size and
    // sits where the transform puts the origin, at (12, -3) and not at (0, 0).
    const Rect2 b = t->bounds();
    EXPECT_EQ(t->outline->primCount(), 0);
    EXPECT_EQ(b.x, 12.0f);
    EXPECT_EQ(b.y, -3.0f);
    EXPECT_EQ(b.width, 0.0f);
    EXPECT_EQ(b.height, 0.0f);
}

// localBounds leaves the outline with an identity transform. Once the text is moved, bounds() must
// use the new one: the box shifts by (100, 50) and keeps its width.
TEST_F(TextShapeTest, BoundsFollowTheDocumentTransform)
{
    auto t = makeText(QStringLiteral("H"), font);
    const Rect2 local = localBounds(*t);
    t->setTransform(Matrix2x3::fromTranslation({100, 50}));
    const Rect2 b = t->bounds();
    EXPECT_NEAR(b.x, local.x + 100, 1e-3f);
    EXPECT_NEAR(b.y, local.y + 50, 1e-3f);
    EXPECT_NEAR(b.width, local.width, 1e-3f);
}

TEST_F(TextShapeTest, OwnPropertiesAreOfferedReadAndWritten)
{
    TextShape t;
    struct Case { int id; const char *name; int32_t type; };
    const Case cases[] = {
        {TextShape::MaxWidthProperty, "Max Width", PropertyType::Length},
        {TextShape::SqueezeProperty, "Squeeze", PropertyType::Bool},
        {TextShape::IgnoreEmptyVarsProperty, "Ignore Empty Vars", PropertyType::Bool},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShapePropertyInfo info;
        ASSERT_TRUE(t.propertyInfo(c.id, info));
        EXPECT_EQ(info.id, c.id);
        EXPECT_EQ(info.name, QString::fromLatin1(c.name));
        EXPECT_EQ(info.type, c.type);
        EXPECT_FALSE(info.description.isEmpty());
    }
    ShapePropertyInfo info;
    // An id the text does not know is refused, while one from the common ShapeProperty set is
    // still answered.
    EXPECT_FALSE(t.propertyInfo(6, info));
    EXPECT_TRUE(t.propertyInfo(ShapeProperty::Locked, info));

    t.cacheFlags = 0;
    EXPECT_TRUE(t.setFloatProperty(TextShape::MaxWidthProperty, 25));
    EXPECT_TRUE(t.hasCache(ShapeCache::outlineDirty));
    float f = 0;
    EXPECT_TRUE(t.getFloatProperty(TextShape::MaxWidthProperty, f));
    EXPECT_EQ(f, 25.0f);
    int v = -1;
    // The getters are tied to the property's type: a length cannot be read as an int, nor a bool
    // as a float further down.
    EXPECT_FALSE(t.getIntProperty(TextShape::MaxWidthProperty, v));
    EXPECT_TRUE(t.setIntProperty(TextShape::SqueezeProperty, 0));
    EXPECT_FALSE(t.squeeze);
    EXPECT_TRUE(t.getIntProperty(TextShape::SqueezeProperty, v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(t.setIntProperty(TextShape::IgnoreEmptyVarsProperty, 7));
    EXPECT_TRUE(t.ignoreEmptyVars);
    EXPECT_FALSE(t.getFloatProperty(TextShape::SqueezeProperty, f));
}
