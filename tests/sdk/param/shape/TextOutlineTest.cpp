/*
 * Follows outlined text through its three levels: characters, lines of characters, and a text made
 * of lines. Each level keeps a range, and an operation on the text updates the characters first
 * and unites their ranges upwards. Ranges come either from what the caller set on the characters
 * or from the outlines, and the tests fix which operation uses which source. Merging, counting and
 * finding the widest or tallest line are checked as well, including ties and an empty text.
 */
#include "param/shape/CharBasePath.h"
#include "param/shape/ContentBasePaths.h"
#include "param/shape/LineBasePaths.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::string shown(const OutlineRect &r)
{
    // Adding 0.0 turns a negative zero into a positive one; otherwise it would print as
    // "-0.000000" and fail to match an equal rectangle.
    return "(" + std::to_string(r.x + 0.0) + ", " + std::to_string(r.y + 0.0) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + ")";
}

// The character has a range but no outline, so operations that read the outline find nothing in
// it.
CharBasePath charWithRange(OutlineRect r)
{
    CharBasePath ch(u'a');
    ch.range = r;
    return ch;
}

// One drawing path over (0, 0), (2, 1) and one marker path over (10, 10), (20, 20).
CharBasePath outlinedChar()
{
    CharBasePath ch(u'\u00e9');
    // The points come first and the path type second in this initialiser.
    ch.charPath.paths.push_back({{{0, 0}, {2, 1}}, 1});
    ch.charPath.paths.push_back({{{10, 10}, {20, 20}}, 16});
    return ch;
}

const OutlineRect kEmpty;

TEST(CharBasePath, RangeOperations)
{
    CharBasePath plain;
    EXPECT_EQ(shown(plain.range), shown(kEmpty));
    EXPECT_EQ(plain.code, 0);
    // Even an empty range is moved: the corner becomes (5, 7) while the extents stay -1, so it
    // remains invalid. The matrix records the same offset in elements 4 and 5.
    EXPECT_EQ(shown(plain.translate(5, 7)), shown(OutlineRect(5, 7, -1, -1)));
    EXPECT_EQ(plain.matrix[4], 5);
    EXPECT_EQ(plain.matrix[5], 7);
    EXPECT_EQ(plain.matrix[0], 1);

    CharBasePath fromPath = outlinedChar();
    // The marker path reaches (20, 20) but its type 16 keeps it out of the range.
    EXPECT_EQ(shown(fromPath.updateRangeFromCharPath()), shown(OutlineRect(0, 0, 2, 1)));
    EXPECT_EQ(shown(fromPath.range), shown(OutlineRect(0, 0, 2, 1)));

    CharBasePath scaled = outlinedChar();
    // A transform maps the points of every path, markers included, and then takes the range from
    // the new outline: (2, 1) becomes (4, 2). The range did not have to be set beforehand.
    EXPECT_EQ(shown(scaled.transform(Matrix2d::makeScale(2, 2, 0, 0))), shown(OutlineRect(0, 0, 4, 2)));
    EXPECT_EQ(scaled.charPath.paths[1].points[0].x, 20);
    EXPECT_EQ(scaled.charPath.paths[1].points[1].y, 40);
    EXPECT_EQ(scaled.matrix[0], 2);

    // The transform composes after what was applied before.
    scaled.transform(Matrix2d::makeTranslate(3, 4));
    // Applied before the scale, the offset would have been doubled to 6.
    EXPECT_EQ(scaled.matrix[4], 3);
    EXPECT_EQ(scaled.matrix[0], 2);

    CharBasePath moved = outlinedChar();
    // Unlike transform, translate shifts the stored range and does not rebuild it. Nothing had set
    // the range here, so it stays invalid although the character has an outline.
    EXPECT_EQ(shown(moved.translate(1, 1)), shown(OutlineRect(1, 1, -1, -1)));
    EXPECT_EQ(moved.charPath.paths[1].points[0].x, 11);
    EXPECT_EQ(moved.charPath.paths[0].points[1].y, 2);

    // A space: its caller-set range survives the range read and a move, not a transform or a
    // rebuild from its (absent) outline.
    const OutlineRect space(0, 0, 3, 10);
    EXPECT_EQ(shown(charWithRange(space).updateRangeFromCharRange()), shown(space));
    EXPECT_EQ(shown(charWithRange(space).translate(1, 2)), shown(OutlineRect(1, 2, 3, 10)));
    EXPECT_EQ(shown(charWithRange(space).transform(Matrix2d())), shown(kEmpty));
    EXPECT_EQ(shown(charWithRange(space).updateRangeFromCharPath()), shown(kEmpty));

    // The copy owns its points, so a later change to the source does not reach it.
    CharBasePath copied = outlinedChar();
    copied.extra = 77;
    const CharBasePath copy = copied;
    copied.charPath.paths[0].points[0].x = 9;
    EXPECT_EQ(copy.charPath.paths[0].points[0].x, 0);
    EXPECT_EQ(copy.extra, 77u);
}

TEST(TextOutline, LineAndTextRangesAccumulate)
{
    struct Case
    {
        const char *name;
        ContentBasePaths text;
        // A plain function pointer is enough because the lambdas below capture nothing. The
        // operation changes the text in place and returns the new range.
        OutlineRect (*operation)(ContentBasePaths &);
        OutlineRect textRange;
        OutlineRect firstLineRange;
    };
    const auto byRange = [](ContentBasePaths &t) { return t.updateRangeFromCharRange(); };
    const auto byPath = [](ContentBasePaths &t) { return t.updateRangeFromCharPath(); };
    // The digits in the name are the x and y offsets: this one moves by (1, 0), the next by (5,
    // 7).
    const auto moveBy10 = [](ContentBasePaths &t) { return t.translate(1, 0); };
    const auto moveBy57 = [](ContentBasePaths &t) { return t.translate(5, 7); };
    const auto scaleBy2 = [](ContentBasePaths &t) { return t.transform(Matrix2d::makeScale(2, 2, 0, 0)); };

    // These unite to x from 0 to 7 and y from 0 to 4; the next pair reaches x = 4 and y = 2.
    const LineBasePaths twoRanges = {charWithRange({0, 0, 2, 3}), charWithRange({5, 1, 2, 3})};
    const LineBasePaths unitedTo42 = {charWithRange({0, 0, 1, 2}), charWithRange({3, 1, 1, 1})};
    const LineBasePaths withInvalid = {charWithRange({0, 0, 1, 1}), charWithRange({50, 50, -1, -1})};
    const LineBasePaths outlines = {outlinedChar(), CharBasePath(u' ')};
    // An empty line leaves its own range empty and does not disturb that of the text. Two moved
    // empty characters end at (5, 7, -1, -1) and not at the default, because uniting two empty
    // rectangles takes the other one. In "from outlines" the second line has ranges but no
    // outlines, so its ranges are discarded and the first line alone sets the result.
    Case cases[] = {
        {"two characters", {twoRanges}, byRange, {0, 0, 7, 4}, {0, 0, 7, 4}},
        {"moved line", {twoRanges}, moveBy10, {1, 0, 7, 4}, {1, 0, 7, 4}},
        {"two empty characters moved", {LineBasePaths(2)}, moveBy57, {5, 7, -1, -1}, {5, 7, -1, -1}},
        {"empty line first", {LineBasePaths(), unitedTo42}, byRange, {0, 0, 4, 2}, kEmpty},
        {"invalid after valid adds nothing", {withInvalid}, byRange, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {"from outlines", {outlines, twoRanges}, byPath, {0, 0, 2, 1}, {0, 0, 2, 1}},
        {"scaled outlines", {outlines}, scaleBy2, {0, 0, 4, 2}, {0, 0, 4, 2}},
        {"no lines", {}, byRange, kEmpty, kEmpty},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OutlineRect result = c.operation(c.text);
        EXPECT_EQ(shown(result), shown(c.textRange));
        EXPECT_EQ(shown(c.text.range), shown(c.textRange));
        // The case without lines has no first line to look at.
        if (!c.text.empty()) {
            EXPECT_EQ(shown(c.text[0].range), shown(c.firstLineRange));
        }
    }
}

TEST(TextOutline, MergeCountAndWidestLine)
{
    LineBasePaths line(3);
    // The x values number the paths from 0 to 4 in the expected order, character by character and
    // path by path. The middle character has no outline and must leave no gap.
    line[0].charPath.paths = {{{{0, 0}}, 1}, {{{1, 1}}, 16}};
    line[2].charPath.paths = {{{{2, 2}}, 3}, {{{3, 3}}, 4}, {{{4, 4}}, 5}};
    line.extra1 = 5;
    const OutlinePaths merged = line.merge();
    ASSERT_EQ(merged.paths.size(), 5u);
    EXPECT_EQ(merged.type, 0);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(merged.paths[i].points[0].x, static_cast<double>(i));
    EXPECT_EQ(merged.paths[1].type, 16);

    ContentBasePaths text = {line, LineBasePaths(), LineBasePaths(4)};
    // The count is 3 + 0 + 4 = 7 characters, whether or not they have outlines; the merge still
    // finds just five paths.
    EXPECT_EQ(text.totalCharCount(), 7u);
    EXPECT_EQ(text.merge().paths.size(), 5u);
    EXPECT_EQ(text[0].extra1, 5u);

    const auto lineOfSize = [](double w, double h) {
        LineBasePaths l;
        l.range = {0, 0, w, h};
        return l;
    };
    const ContentBasePaths widths = {lineOfSize(3, 9), lineOfSize(5, 1), lineOfSize(5, 9)};
    // Addresses are compared because the result must refer to the line inside the text, not to a
    // copy. On a tie the earlier line wins: widths 3, 5, 5 give index 1 and heights 9, 1, 9 give
    // index 0.
    EXPECT_EQ(&widths.widestLine(), &widths[1]);
    EXPECT_EQ(&widths.tallestLine(), &widths[0]);
    // No extent exceeds zero, so the first line is returned for both, even though the second has
    // the larger height, 0 against -1.
    const ContentBasePaths flat = {lineOfSize(0, -1), lineOfSize(-1, 0)};
    EXPECT_EQ(&flat.widestLine(), &flat[0]);
    EXPECT_EQ(&flat.tallestLine(), &flat[0]);

    const ContentBasePaths none;
    // There is no line to refer to, so callers must check for an empty text or handle the
    // exception.
    EXPECT_THROW(none.widestLine(), std::out_of_range);
    EXPECT_THROW(none.tallestLine(), std::out_of_range);
}

} // namespace
