// Caret geometry of a text: index to point and back for straight, bent and on-path text,
// line moves, character widths and the caret segments of a text on a path.

#include "document/shapes/TextShape.h"

#include "document/DocumentPrefs.h"
#include "document/shapes/PathShape.h"

#include "document/text/PinnedFonts.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QFontMetricsF>

#include <cmath>
#include <memory>

namespace {

// Height given to the text in each test built by makeText; Qt pixel metrics become document
// lengths by the factor kHeight / kDesignSize.
constexpr float kHeight = 8.0f;

// Returns a text that is not laid out yet. Tests change its fields first and then call
// outlinePath, directly or through placeOnPath, before they ask for carets.
std::unique_ptr<TextShape> makeText(const QString &s)
{
    auto t = std::make_unique<TextShape>();
    t->font = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    t->height = kHeight;
    t->alignH = TextShape::AlignLeft;
    t->alignV = TextShape::AlignBottom;
    t->weld = false;
    t->setText(s);
    return t;
}

// The font makeText uses, at the design size in pixels, so that widths Qt measures here can be
// scaled to the height of the text under test.
QFont designFont()
{
    QFont f = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans).font;
    f.setPixelSize(static_cast<int>(TextShape::kDesignSize));
    return f;
}

// Distance between two baselines as Qt gives it for the font. Extra line spacing is not included,
// so it serves only texts that leave lineSpacing alone.
float pitchMm()
{
    return static_cast<float>(QFontMetricsF(designFont()).lineSpacing()) * kHeight / TextShape::kDesignSize;
}

// Ties text and path together from both sides, then lays the text out along the path. The links
// are plain pointers that own nothing, so the path has to outlive the text; the tests create the
// path first, which destroys it last.
void placeOnPath(TextShape &t, PathShape &path)
{
    t.pathShape = &path;
    t.setState(ShapeState::hasPartner, true);
    path.setState(ShapeState::usedByOther, true);
    path.usedBy = &t;
    t.markContentChanged();
    // Runs last, when both links are in place; the tests read caretSegments straight after this
    // call.
    t.outlinePath();
}

// The line starts at the origin and runs along positive x, so a position on the path is simply an
// x value.
std::unique_ptr<PathShape> straightPath(float length)
{
    auto p = std::make_unique<PathShape>();
    p->addLine({0, 0}, {length, 0});
    return p;
}

class TextCaretTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A missing font would let Qt measure some other face. A failed assertion in SetUp keeps
        // the test body from running at all.
        ASSERT_FALSE(pinnedfonts::familyOf(pinnedfonts::kDejaVuSans).isEmpty());
        // Mirroring is a preference shared by the whole process, so a value left by another test
        // would flip the expected points.
        DocumentPrefs::setMirror(false, false);
    }
};

} // namespace

// Sends each index to a point and back under several alignments, spacings and transforms. The text
// has an empty line on purpose: index 16 ends "Wide world", 17 is the only caret of the empty line
// and 18 stands before "x".
TEST_F(TextCaretTest, EveryCaretPositionMapsBackToItsIndex)
{
    const QString text = QStringLiteral("Hello\nWide world\n\nxyz");
    struct Case { int32_t alignH; int32_t alignV; float letterSpacing; float lineSpacing; Matrix2x3 m; };
    Matrix2x3 turned;
    turned.fromRotation(0.3f).setTranslation({40, -20});
    const Case cases[] = {
        {TextShape::AlignLeft, TextShape::AlignTop, 0, 0, {}},
        {TextShape::AlignCentre, TextShape::AlignMiddle, 0, 0, {}},
        {TextShape::AlignRight, TextShape::AlignBottom, 0, 0, {}},
        {TextShape::AlignLeft, TextShape::AlignBottom, 25, 40, Matrix2x3::fromTranslation({5, 5})},
        {TextShape::AlignCentre, TextShape::AlignTop, -10, 0, turned},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "align " << c.alignH << "/" << c.alignV << " spacing "
                                        << c.letterSpacing << "/" << c.lineSpacing);
        auto t = makeText(text);
        t->alignH = c.alignH;
        t->alignV = c.alignV;
        t->letterSpacing = c.letterSpacing;
        t->lineSpacing = c.lineSpacing;
        t->setTransform(c.m);
        t->outlinePath();
        // The bound is inclusive because a text of 21 characters has 22 caret positions, the last
        // one after the "z".
        for (int i = 0; i <= text.size(); ++i) {
            SCOPED_TRACE(i);
            // Passing true asks for the point with the transform applied, which is the space
            // characterIndexAt expects; the moved and turned cases would fail otherwise.
            EXPECT_EQ(t->characterIndexAt(t->caretPosition(i, true)), i);
        }
    }
}

// Checks absolute caret positions against Qt's own advance and line spacing. In "Hi\nthere" index
// 2 stands before the line break, at the end of "Hi", and index 3 is already the start of "there".
TEST_F(TextCaretTest, CaretStandsHalfAPitchAboveTheBaseline)
{
    auto t = makeText(QStringLiteral("Hi\nthere"));
    t->outlinePath();
    const float pitch = pitchMm();
    const Point2 first = t->lineOrigin(QStringLiteral("Hi"), 0, -1, nullptr);
    const Point2 second = t->lineOrigin(QStringLiteral("there"), 1, -1, nullptr);
    const float hiAdvance =
        static_cast<float>(QFontMetricsF(designFont()).horizontalAdvance(QStringLiteral("Hi"))) * kHeight
        / TextShape::kDesignSize;

    struct Case { int index; Point2 expected; };
    const Case cases[] = {
        {0, {first.x, first.y + pitch / 2}},
        {2, {first.x + hiAdvance, first.y + pitch / 2}}, // the end of the first line
        {3, {second.x, second.y + pitch / 2}},           // the start of the next
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        const Point2 p = t->caretPosition(c.index, false);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
    }
    // The first baseline has the larger y: y grows upwards and later lines lie lower.
    EXPECT_NEAR(first.y - second.y, pitch, 1e-3f);
}

// The lines start at indices 0, 5 and 10. Moving down from 2 keeps column 2 and gives 5 + 2 = 7;
// from 8, column 3, the last line has only two characters, so the caret stops at 12.
TEST_F(TextCaretTest, LineMovesAndPointsOutsideEveryLine)
{
    auto t = makeText(QStringLiteral("abcd\nabcd\nab"));
    t->outlinePath();
    const float pitch = pitchMm();
    EXPECT_EQ(t->moveCaretLine(2, 1), 7);
    EXPECT_EQ(t->moveCaretLine(7, -1), 2);
    EXPECT_EQ(t->moveCaretLine(8, 1), 12) << "a short last line takes the caret to its end";
    EXPECT_EQ(t->moveCaretLine(2, -1), 0) << "above the first line is index 0";

    // Only y leaves the text here, while x stays within a line. Three pitches clear the whole
    // block of three lines, and a point below it gives index 0 just like one above, not the end of
    // the text.
    const Point2 top = t->caretPosition(1, true);
    EXPECT_EQ(t->characterIndexAt(top + Point2(0, 3 * pitch)), 0);
    const Point2 bottom = t->caretPosition(11, true);
    EXPECT_EQ(t->characterIndexAt(bottom - Point2(0, 3 * pitch)), 0);
}

// With squeeze off, a text wider than maxWidth shrinks as a whole, so its carets are those of the
// unlimited text multiplied by one factor in x and y.
TEST_F(TextCaretTest, UniformScalingMovesTheCarets)
{
    const QString text = QStringLiteral("Scaled line");
    auto plain = makeText(text);
    plain->outlinePath();
    auto scaled = makeText(text);
    scaled->squeeze = false;
    scaled->maxWidth = 20;
    scaled->outlinePath();
    const float l = scaled->widthScaleFactor();
    // Makes sure the width limit really takes effect; with a factor of 1 the comparisons below
    // would hold without any scaling.
    ASSERT_LT(l, 0.9f);
    for (int i = 0; i <= text.size(); ++i) {
        SCOPED_TRACE(i);
        const Point2 a = plain->caretPosition(i, false);
        const Point2 b = scaled->caretPosition(i, false);
        EXPECT_NEAR(b.x, a.x * l, 1e-3f);
        EXPECT_NEAR(b.y, a.y * l, 1e-3f);
        EXPECT_EQ(scaled->characterIndexAt(b), i);
    }
}

// Takes each caret of the straight layout, moves it onto the arc by hand and expects
// characterIndexAt to undo the bend.
TEST_F(TextCaretTest, BentTextFindsTheCharacterAlongTheArc)
{
    const QString text = QStringLiteral("Round the bend");
    struct Case { const char *name; Point2 handle; bool rtl; };
    const Case cases[] = {
        {"centre above", {0, 80}, false},
        {"centre below", {10, -60}, false},
        {"centre above, right to left", {0, 80}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto t = makeText(text);
        t->bend = true;
        t->bendDistort = true;
        t->bendHandle = c.handle;
        t->rightToLeft = c.rtl;
        t->outlinePath();
        // Without an active bend the lookup would run on straight text and the bent points would
        // mean nothing.
        ASSERT_TRUE(t->bendActive);
        // Radius of the circle that passes through the origin and the handle and has its centre on
        // the y axis. Handle (0, 80) gives 6400 / 160 = 40; a handle below gives a negative value,
        // which puts the centre below too.
        const float r = (c.handle.x * c.handle.x + c.handle.y * c.handle.y) / (2 * c.handle.y);
        const Point2 origin = t->lineOrigin(text, 0, -1, nullptr);
        const int n = static_cast<int>(text.size());
        for (int i = 0; i <= n; ++i) {
            SCOPED_TRACE(i);
            // This point is neither bent nor transformed, so the next steps apply the bend first
            // and the transform after it.
            Point2 p = t->caretPosition(i, false);
            TextShape::bendPoint(&p, {0, r}, r - origin.y);
            // Right to left counts from the other end and stops at n - 1. With 14 characters i = 5
            // gives 9, i = 14 gives 0, and i = 0 and i = 1 both give 13.
            const int expected = c.rtl ? std::clamp(n - i, 0, n - 1) : i;
            EXPECT_EQ(t->characterIndexAt(t->transform.map(p)), expected);
        }
    }
}

// On a path the lookup works by caret segments, one for each character here. A point on segment k
// yields the index after that character, a point just ahead of its start the index before it.
TEST_F(TextCaretTest, OnAPathAClickOnACharacterPutsTheCaretAfterIt)
{
    const QString text = QStringLiteral("ABCD");
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        auto path = straightPath(100);
        auto t = makeText(text);
        t->rightToLeft = rtl;
        placeOnPath(*t, *path);
        ASSERT_EQ(t->caretSegments.size(), 4);
        const int n = static_cast<int>(text.size());
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            const TextShape::CaretSegment &s = t->caretSegments.at(k);
            const Point2 onIt = Point2::lerp(s.start, s.end, 0.5f);
            // One tenth of the segment's own extent back from its start, which is still nearer to
            // this character than to the middle of the one before.
            const Point2 beforeIt = s.start - (s.end - s.start) * 0.1f;
            // For four characters read right to left, segment 0 gives 3 and segment 3 gives 0. The
            // clamp changes only the index before segment 0, from 4 to 3, so n itself is not
            // reached in that direction.
            const int after = rtl ? std::clamp(n - (k + 1), 0, n - 1) : k + 1;
            const int at = rtl ? std::clamp(n - k, 0, n - 1) : k;
            EXPECT_EQ(t->characterIndexAt(onIt), after);
            EXPECT_EQ(t->characterIndexAt(beforeIt), at);
            EXPECT_LT(t->characterIndexAt(onIt), rtl ? n : n + 1);
        }
        // An index outside the list is pulled to the nearest end instead of failing.
        EXPECT_EQ(t->caretSegment(99).start, t->caretSegments.last().start);
        EXPECT_EQ(t->caretSegment(-3).start, t->caretSegments.first().start);
        // Segments run along the path in reading order.
        EXPECT_LT(t->caretSegments.first().start.x, t->caretSegments.last().start.x);
    }
}

// An empty text still needs a place for its caret, so layout leaves one segment that starts at the
// path's origin and rises by the text height.
TEST_F(TextCaretTest, EmptyTextOnAPathHasOneSegmentAtItsStart)
{
    auto path = straightPath(50);
    auto t = makeText(QString());
    placeOnPath(*t, *path);
    ASSERT_EQ(t->caretSegments.size(), 1);
    const TextShape::CaretSegment s = t->caretSegment(0);
    EXPECT_NEAR(s.start.x, 0.0f, 1e-4f);
    EXPECT_NEAR(s.start.y, 0.0f, 1e-4f);
    EXPECT_NEAR(s.end.y, kHeight, 1e-4f);
    EXPECT_EQ(t->characterIndexAt({3, 3}), 0) << "never past the end of the typed text";

    // This text has a path but was never laid out, so it holds no segments. Both lookups must cope
    // with the empty list and give index 0 and a zero segment.
    TextShape none;
    none.pathShape = path.get();
    EXPECT_EQ(none.characterIndexAt({0, 0}), 0);
    const TextShape::CaretSegment zero = none.caretSegment(0);
    EXPECT_EQ(zero.start, Point2());
    EXPECT_EQ(zero.end, Point2());
}

// Letter spacing is a percentage of the text height: 10 adds 0.1 * 8 = 0.8 to each character.
// Indices outside the text, here 2 and -1, give 0 without the spacing.
TEST_F(TextCaretTest, CharacterWidthIncludesLetterSpacing)
{
    auto t = makeText(QStringLiteral("Wi"));
    t->letterSpacing = 10;
    t->outlinePath();
    // The integer metrics are used on purpose for the expected values: they round the advance to
    // whole design pixels before it is scaled.
    const QFontMetrics m(designFont());
    struct Case { int index; float expected; };
    const Case cases[] = {
        {0, m.horizontalAdvance(QLatin1Char('W')) * kHeight / TextShape::kDesignSize + 0.1f * kHeight},
        {1, m.horizontalAdvance(QLatin1Char('i')) * kHeight / TextShape::kDesignSize + 0.1f * kHeight},
        {2, 0},
        {-1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_NEAR(t->charAdvanceMm(t->text, c.index), c.expected, 1e-3f);
    }
}
