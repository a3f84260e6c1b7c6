// The barcode shape: its type table, the evaluated content, generation into a centred, scaled
// outline (or the cross of a failure, with its message), the marker tracer, and the Shape
// operations the kind answers itself.

#include "BarCodeTestSupport.h"

#include "core/LogHandler.h"
#include "core/geometry/Units.h"
#include "document/CutSetting.h"
#include "document/shapes/BarCodeTypeTable.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeCopier.h"
#include "document/shapes/TextShape.h"
#include "document/text/VariableText.h"
#include "document/text/VariableTextFormat.h"

#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <opencv2/aruco.hpp>


#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace barcodetest;

namespace {

constexpr float kTol = 1e-3f;

// Whether the outline is the failure cross of a barcode of half-width w.
bool isCross(BarCodeShape &code, float w)
{
    // Asking for the outline also generates it when it is out of date, so callers need no separate
    // step before this check.
    PathShape *path = code.outlinePath();
    if (!path || path->primCount() != 2 || path->vertCount() != 4)
        return false;
    // The ends of the two diagonals of a square with side 2w. The failure cross is as high as it
    // is wide, whatever height the shape was given.
    const Point2 expected[4] = {{-w, -w}, {w, w}, {w, -w}, {-w, w}};
    for (int i = 0; i < 4; ++i) {
        // The cross is centred and reassembled from its two strokes, so compare as a set.
        bool found = false;
        for (int j = 0; j < 4; ++j)
            found = found || (path->vertexPos(j) - expected[i]).length() < kTol;
        if (!found)
            return false;
    }
    return true;
}

// Runs first in this binary: the table is built by whichever of several threads asks first.
TEST(BarCodeTypeTable, ConcurrentFirstUseSeesTheWholeTable)
{
    // The threads spin on the flag until all have been created, which makes it likely that several
    // reach the table at the same moment.
    constexpr int kThreads = 8;
    std::atomic<bool> go{false};
    std::atomic<int> complete{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            // The row count and the content of the row with the highest id are both checked, so a
            // thread that saw a half-filled table is not counted.
            if (barCodeTypeTable.rows().size() == 30 && barCodeTypeTable.lookup(262).markerDictionary == 15)
                ++complete;
        });
    }
    go = true;
    // Joined before the counters they refer to go out of scope, and before the total is read.
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(complete.load(), kThreads);
}

TEST(BarCodeTypeTable, RowsAndTheDefaultRow)
{
    // An explicit build, possibly after the table was already filled by a lookup; the ids must
    // come out the same either way.
    buildBarCodeTypeTable();
    const QList<int32_t> ids = barCodeTypeTable.rows().keys();
    const QList<int32_t> expected = {2,  4,  7,  9,  13, 16, 18, 20,  25,  34,  37,  55,  56,  58,  69,
                                     71, 73, 84, 86, 92, 97, 116, 142, 145, 256, 257, 258, 259, 261, 262};
    EXPECT_EQ(ids, expected);

    // 260 lies in a gap of the table. lookup() still returns a usable row, one that offers no
    // options and has no dictionary, so callers need contains() to tell a missing type.
    const BarCodeTypeInfo &unknown = barCodeTypeTable.lookup(260);
    EXPECT_FALSE(barCodeTypeTable.contains(260));
    EXPECT_FALSE(unknown.option1.offered || unknown.option2.offered || unknown.option3.offered);
    EXPECT_EQ(unknown.markerDictionary, -1);

    // rMQR offers only the levels zint accepts for it.
    const BarCodeOptionInfo &rmqr = barCodeTypeTable.lookup(145).option1;
    EXPECT_EQ(rmqr.values, (QList<int32_t>{2, 4}));
    EXPECT_EQ(rmqr.defaultValue, 2);
    // The argument is an index into the row's values, not the value itself: index 0 is value 2,
    // and index 1 is value 4.
    EXPECT_EQ(rmqr.translatedValueName(0), QStringLiteral("Medium"));
    EXPECT_EQ(rmqr.translatedValueName(1), QStringLiteral("High"));

    const BarCodeOptionInfo &pdf = barCodeTypeTable.lookup(55).option1;
    EXPECT_EQ(pdf.translatedValueName(0), QStringLiteral("Auto"));
    EXPECT_EQ(pdf.translatedValueName(8), QStringLiteral("8"));
    EXPECT_EQ(barCodeTypeTable.lookup(261).translatedName(), QStringLiteral("ArUco MIP 36h11"));
}

TEST(BarCodeShapeSettings, SetTypeTakesTheRowDefaults)
{
    struct Case { int type; int option1, option2, option3; };
    // The numbers are the options expected after the type is set, one per option field.
    const Case cases[] = {
        {71, 0, 0, 100},
        {58, 1, 0, 0},
        {13, 0, 7, 0},
        {145, 2, 0, 0},
        {1000, 9, 8, 7}, // no row: the options stay
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        BarCodeShape code;
        // Start values that differ from the defaults expected for the known types, so an option
        // that was not reset shows up.
        code.settings.option1 = 9;
        code.settings.option2 = 8;
        code.settings.option3 = 7;
        // Cleared so that the flags checked at the end can come only from setBarCodeType.
        code.cacheFlags = 0;
        code.setBarCodeType(c.type);
        EXPECT_EQ(code.settings.type, c.type);
        EXPECT_EQ(code.settings.option1, c.option1);
        EXPECT_EQ(code.settings.option2, c.option2);
        EXPECT_EQ(code.settings.option3, c.option3);
        // A new type changes the outline and with it what is derived from it. The flags are set
        // even for type 1000, which has no row.
        constexpr uint8_t kMarked = ShapeCache::closedDirty | ShapeCache::subpathsClosedDirty
                                  | ShapeCache::outlineDirty | ShapeCache::boundsDirty
                                  | ShapeCache::controlBoundsDirty | ShapeCache::inverseDirty;
        EXPECT_EQ(code.cacheFlags & kMarked, kMarked);
    }
}

TEST(BarCodeShapeContent, ControlCharacterNames)
{
    struct Case { const char *content; bool process; int inputMode; QByteArray expected; };
    // Names are replaced when processing is on and the input mode is not GS1. They must be upper
    // case and closed by ">". An unknown name, an unfinished one or a doubled "<" leaves the text
    // as it is. The literal after \x1d is split because "B" would otherwise be read as another hex
    // digit, and the pair starting with a zero byte needs its length given.
    const Case cases[] = {
        {"A<GS>B", true, BarCodeSettings::InputData, QByteArray("A\x1d" "B")},
        {"A<GS>B", true, BarCodeSettings::InputGs1, "A<GS>B"},
        {"A<GS>B", false, BarCodeSettings::InputData, "A<GS>B"},
        {"A<gs>B", true, BarCodeSettings::InputData, "A<gs>B"},
        {"<ABCDEF>", true, BarCodeSettings::InputData, "<ABCDEF>"},
        {"<<GS>", true, BarCodeSettings::InputData, "<<GS>"},
        {"<NUL><US>", true, BarCodeSettings::InputUnicode, QByteArray("\0\x1f", 2)},
        {"x<CR", true, BarCodeSettings::InputData, "x<CR"},
        {"\xc3\xa9<LF>", true, BarCodeSettings::InputUnicode, "\xc3\xa9\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        BarCodeShape code;
        code.content = c.content;
        code.settings.processControlChars = c.process;
        code.settings.inputMode = c.inputMode;
        EXPECT_EQ(code.evaluatedContent(), c.expected);
    }
}

TEST(BarCodeShapeContent, EvaluationModesUseTheCounterAndOffset)
{
    // The counter and its rows are global, so they are saved here and put back at the end.
    const VariableText saved = variableText;
    variableText.current = 10;
    variableText.rows = {{QStringLiteral("name"), QStringLiteral("id")}, {QStringLiteral("ann"), QStringLiteral("a1")}};
    BarCodeShape code;
    code.content = "SN-0ddd";
    code.setVariableOffset(5);
    code.setEvalMode(BarCodeShape::EvalSerial);
    // The counter 10 plus the shape's offset 5 gives 15, and three d's print it with three digits.
    EXPECT_EQ(code.evaluatedContent(), QByteArray("SN-015"));
    EXPECT_EQ(code.evaluatedContent(), formatSerialNumber(QStringLiteral("SN-0ddd"), 15).toUtf8());

    code.setEvalMode(BarCodeShape::EvalMerge);
    code.content = "%1";
    // Compared with the formatter's own answer for record 15 instead of fixed text, so the check
    // is about which record number is passed on.
    EXPECT_EQ(code.evaluatedContent(), formatMergeFields(QStringLiteral("%1"), 15, false).toUtf8());

    code.setEvalMode(BarCodeShape::EvalNone);
    code.content = "SN-0ddd";
    // The same pattern as above now comes back unchanged, because no evaluation is chosen.
    EXPECT_EQ(code.evaluatedContent(), QByteArray("SN-0ddd"));
    variableText = saved;
}

class BarCodeShapeTest : public BarCodeFixture
{
};

// Each failure shows the cross with its own message; no failure reaches the importer.
TEST_F(BarCodeShapeTest, FailuresShowTheCrossAndTheirMessage)
{
    // An option1 of -2 means that the default of the type's row is kept.
    struct Case { int type; int inputMode; int option1; const char *content; const char *error; };
    // The first two texts could be encoded, but a mere notice about their character set also leads
    // to the cross. For rMQR the level 1 is forced in, though its row offers just 2 and 4. Marker
    // ids are tested just past the end: 587 for type 259 and 30 for type 256, whose last ids are
    // 586 and 29.
    const Case cases[] = {
        {58, BarCodeSettings::InputUnicode, -2, "\xe6\xb1\x89\xe5\xad\x97", "Encoded data includes ECI 26"},
        {58, BarCodeSettings::InputUnicode, -2, "\xd0\x9f\xd1\x80\xd0\xb8", "Converted to Shift JIS but no ECI specified"},
        {13, BarCodeSettings::InputData, -2, "12AB", "Invalid character in data (digits and \"+\" only)"},
        {145, BarCodeSettings::InputData, 1, "AB", "Error correction level L not available in rMQR"},
        {259, BarCodeSettings::InputData, -2, "1x", "Invalid Number"},
        {259, BarCodeSettings::InputData, -2, "-1", "Invalid Tag ID"},
        {259, BarCodeSettings::InputData, -2, "587", "Invalid Tag ID"},
        {256, BarCodeSettings::InputData, -2, "30", "Invalid Tag ID"},
        {261, BarCodeSettings::InputData, -2, "3", "Dictionary not available"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.content);
        BarCodeShape code;
        code.setBarCodeType(c.type);
        code.settings.inputMode = c.inputMode;
        if (c.option1 != -2)
            code.settings.option1 = c.option1;
        code.content = c.content;
        // The height of 50 is given up: the cross is square, so the half height ends as 10, like
        // the half width.
        code.setSize({20.0f, 50.0f});
        EXPECT_TRUE(isCross(code, 10.0f));
        EXPECT_EQ(code.lastError, QString::fromUtf8(c.error));
        EXPECT_FLOAT_EQ(code.halfHeight, 10.0f);
        const Rect2 b = code.bounds();
        EXPECT_NEAR(b.width, 20.0f, kTol);
        EXPECT_NEAR(b.height, 20.0f, kTol);
    }
}

// The ArUco MIP row stays a marker row: a stored 261 never becomes zint's symbology 261.
TEST_F(BarCodeShapeTest, RowWithoutDictionaryNeverReachesZint)
{
    BarCodeShape code;
    // The type is written straight into the settings, as a stored value would be, so the row
    // defaults are not applied.
    code.settings.type = 261;
    code.content = "ABC";
    EXPECT_TRUE(code.buildSymbolSvg("ABC").isEmpty());
    // The text is read as a number before the dictionary is looked up, so "ABC" gets this message
    // and only "3" gets as far as the missing dictionary.
    EXPECT_EQ(code.lastError, QStringLiteral("Invalid Number"));
    // Emptied so that the message checked next must come from the second call.
    code.lastError.clear();
    EXPECT_TRUE(code.buildSymbolSvg("3").isEmpty());
    EXPECT_EQ(code.lastError, QStringLiteral("Dictionary not available"));
}

// No size is set here, so the scale has to be worked out for a width of zero. A division by such a
// size would put infinite or undefined numbers into the vertices, the transform and the bounds.
TEST_F(BarCodeShapeTest, WidthZeroStaysFinite)
{
    struct Case { int type; const char *content; };
    const Case cases[] = {{13, "12AB"}, {259, "x"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        BarCodeShape code;
        code.setBarCodeType(c.type);
        code.content = c.content;
        PathShape *path = code.outlinePath();
        // Even a failure without any size yields a path, so callers get an outline to work with.
        ASSERT_NE(path, nullptr);
        EXPECT_FALSE(code.lastError.isEmpty());
        EXPECT_EQ(code.halfHeight, 0.0f);
        for (int i = 0; i < path->vertCount(); ++i) {
            EXPECT_TRUE(std::isfinite(path->vertexPos(i).x));
            EXPECT_TRUE(std::isfinite(path->vertexPos(i).y));
        }
        const Rect2 b = code.bounds();
        EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) && std::isfinite(b.height));
        const Matrix2x3 &m = path->transform;
        EXPECT_TRUE(std::isfinite(m.m11) && std::isfinite(m.m22) && std::isfinite(m.dx) && std::isfinite(m.dy));
    }
}

TEST_F(BarCodeShapeTest, EmptyContentEncodesOneSpace)
{
    BarCodeShape empty;
    empty.setSize({30.0f, 30.0f});
    BarCodeShape space;
    space.content = " ";
    space.setSize({30.0f, 30.0f});
    PathShape *a = empty.outlinePath();
    PathShape *b = space.outlinePath();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(empty.lastError.isEmpty());
    // More than two segments rules out the failure cross, which would also be the same for both
    // shapes.
    EXPECT_GT(a->primCount(), 2);
    ASSERT_EQ(a->vertCount(), b->vertCount());
    // Exact equality is right here, since both outlines come from the same input through the same
    // steps.
    for (int i = 0; i < a->vertCount(); ++i)
        EXPECT_EQ(a->vertexPos(i), b->vertexPos(i));
}

// Reads every SVG as one rectangle of fixed proportions, wherever it lies.
class FixedRectReader : public SvgTextReader
{
public:
    Shape *readSvgText(const QByteArray &) override
    {
        ++calls;
        // Release hands the rectangle to the caller. It is three times as wide as high and lies
        // away from the origin, so missing centring or scaling would be noticed.
        return returnNothing ? nullptr : fixtures::rect(100.0f, 40.0f, 60.0f, 20.0f).release();
    }
    int calls = 0;
    bool returnNothing = false;
};

TEST_F(BarCodeShapeTest, SymbolIsCentredAndScaledToTheWidth)
{
    FixedRectReader fixed;
    // The barcode gets its reader through the document, so replacing it here controls what
    // generation receives.
    document.svgTextReader = &fixed;
    CutSetting layer;
    BarCodeShape code;
    code.cutSetting = &layer;
    code.cutOrder = 3;
    code.powerScale = 0.5f;
    code.setBarCodeType(20);
    code.content = "ABC";
    // The rectangle is 60 wide, so a width of 30 gives the scale 0.5 and a height of 10. The 99
    // plays no part in the result.
    code.setSize({30.0f, 99.0f});
    code.setTransform(Matrix2x3::fromTranslation({7.0f, 8.0f}));
    PathShape *path = code.outlinePath();
    ASSERT_NE(path, nullptr);
    // One request for the outline reads the SVG exactly once.
    EXPECT_EQ(fixed.calls, 1);
    EXPECT_FLOAT_EQ(code.halfHeight, 5.0f);
    const Rect2 b = code.bounds();
    // The shape's position is the centre of the symbol: x runs from -8 to 22 and y from 3 to 13.
    EXPECT_NEAR(b.x, 7.0f - 15.0f, kTol);
    EXPECT_NEAR(b.y, 8.0f - 5.0f, kTol);
    EXPECT_NEAR(b.width, 30.0f, kTol);
    EXPECT_NEAR(b.height, 10.0f, kTol);
    // The generated path takes over the barcode's layer, cut order and power scale.
    EXPECT_EQ(path->cutSetting, &layer);
    EXPECT_EQ(path->cutOrder, 3);
    EXPECT_EQ(path->powerScale, 0.5f);
    EXPECT_FALSE(path->hasCache(ShapeCache::outlineDirty));

    // Regeneration keeps the path's identity; a clean outline is not regenerated.
    code.setSize({60.0f, 1.0f});
    // The address is the same as before, so a pointer to the path held elsewhere stays valid over
    // a regeneration.
    EXPECT_EQ(code.outlinePath(), path);
    EXPECT_EQ(fixed.calls, 2);
    code.outlinePath();
    EXPECT_EQ(fixed.calls, 2);
    // At width 60 the scale is 1 and the height is the rectangle's own 20.
    EXPECT_NEAR(code.bounds().height, 20.0f, kTol);

    // A move reaches the generated path without a regeneration.
    code.setTransform(Matrix2x3::fromTranslation({-1.0f, 2.0f}));
    EXPECT_EQ(path->transform, code.transform);
    // The centre moved to x -1 and the half width is 30, so the left edge is at -31.
    EXPECT_NEAR(path->bounds().x, -31.0f, kTol);
}

TEST_F(BarCodeShapeTest, UnreadableSvgGivesTheCrossAndIsLogged)
{
    FixedRectReader fixed;
    fixed.returnNothing = true;
    document.svgTextReader = &fixed;
    // Exchange returns the former setting, which is put back once the outline has been generated.
    const bool wasLogging = fileLoggingOn.exchange(true);
    testsupport::LogCapture log;
    BarCodeShape code;
    // A message from earlier is planted to see whether generation touches it.
    code.lastError = QStringLiteral("shown before");
    code.content = "QR";
    code.setSize({10.0f, 10.0f});
    EXPECT_TRUE(isCross(code, 5.0f));
    fileLoggingOn = wasLogging;
    EXPECT_TRUE(log.contains(QStringLiteral("Error loading generated barcode SVG")));
    // The log also holds the SVG text itself, so the rejected input can be looked at afterwards.
    EXPECT_TRUE(log.contains(QStringLiteral("<g id=\"barcode\" fill=\"#000000\">")));
    // Generation never clears the message: the dialog empties it before asking.
    EXPECT_EQ(code.lastError, QStringLiteral("shown before"));

    // A document without a reader shows the cross as well.
    document.svgTextReader = nullptr;
    BarCodeShape unread;
    // The content is empty, which can be encoded, so the cross here comes from the missing reader.
    unread.setSize({4.0f, 4.0f});
    EXPECT_TRUE(isCross(unread, 2.0f));
}

TEST_F(BarCodeShapeTest, SymbolSvgText)
{
    BarCodeShape code;
    code.setBarCodeType(13);
    // Twelve digits go in and the thirteenth is calculated. Modules are two units wide: the first
    // bar starts at 22 after a quiet zone of 11 modules, and the total of 226 is 11 + 95 + 7
    // modules.
    const QString svg = QString::fromUtf8(code.buildSymbolSvg("590123412345"));
    EXPECT_TRUE(svg.startsWith(QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"no\"?>\n"
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
        "<svg width=\"226\" height=\"117\" stroke=\"none\" version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n"
        "<g id=\"barcode\" fill=\"#000000\">\n"
        "  <path d=\"M22 0h2v110h-2ZM26 0h2v110h-2Z")));
    EXPECT_TRUE(svg.contains(QStringLiteral(
        "\"/>\n<text x=\"12\" y=\"116\" text-anchor=\"end\" font-family=\"monospace\" font-size=\"20\">5</text>\n"
        "<text x=\"70\" y=\"116\" text-anchor=\"middle\" font-family=\"monospace\" font-size=\"20\">901234</text>\n")));
    EXPECT_TRUE(svg.endsWith(QStringLiteral("</text>\n</g>\n</svg>\n")));

    // Read back, the first digit stands where its user units say, at the page's 1/96 inch: it
    // ends at x 12 on the baseline y 116, its ink as tall as a digit of font size 20.
    std::unique_ptr<Shape> read(reader.readSvgText(svg.toUtf8()));
    ASSERT_TRUE(read && read->kind() == ShapeKind::Group);
    TextShape *digit = nullptr;
    // The reader returns nested groups, so the search goes through the leaves. The first digit of
    // this symbology is a text of its own, apart from the six digits after it.
    for (Shape *s : static_cast<GroupShape *>(read.get())->leafShapes()) {
        if (s->kind() == ShapeKind::Text && static_cast<TextShape *>(s)->text == QStringLiteral("5"))
            digit = static_cast<TextShape *>(s);
    }
    ASSERT_TRUE(digit);
    // One user unit in millimetres, about 0.2646, so x 12 is 3.175 mm and the font size 20 is
    // about 5.3 mm.
    constexpr float kUserUnit = 25.4f / 96.0f;
    constexpr float kDigitHeight = 0.729f; // DejaVu Sans's figures, in em
    const Rect2 ink = digit->bounds();
    EXPECT_NEAR(ink.x + ink.width, 12 * kUserUnit, 0.05f);
    // The sign turns because y grows downwards in SVG and upwards in the document.
    EXPECT_NEAR(ink.y, -116 * kUserUnit, 0.1f); // the figure dips just below the baseline
    EXPECT_NEAR(ink.height, kDigitHeight * 20 * kUserUnit, 0.1f);

    // Other families name the sans face; the text is escaped.
    code.setBarCodeType(20);
    const QString escaped = QString::fromUtf8(code.buildSymbolSvg("A<&B"));
    EXPECT_TRUE(escaped.contains(QStringLiteral("font-family=\"Arial, sans-serif\"")));
    EXPECT_TRUE(escaped.contains(QStringLiteral(">A&lt;&amp;B</text>")));

    // Without text only the path is written.
    code.setBarCodeType(58);
    const QString qr = QString::fromUtf8(code.buildSymbolSvg("Q"));
    EXPECT_TRUE(qr.endsWith(QStringLiteral("Z\"/>\n</g>\n</svg>\n")));
    EXPECT_FALSE(qr.contains(QStringLiteral("<text")));
}

// The traced rectangles cover exactly the black cells of the marker image turned half a turn.
TEST_F(BarCodeShapeTest, MarkerTraceCoversTheTurnedImage)
{
    // The size counts the cells along one side, border included: 8 for the types 259, 6 for 256
    // and 9 for 262.
    struct Case { int type; const char *id; int size; };
    const Case cases[] = {{259, "0", 8}, {259, "586", 8}, {256, "29", 6}, {262, "999", 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.id);
        BarCodeShape code;
        code.setBarCodeType(c.type);
        const QString svg = QString::fromUtf8(code.buildMarkerSvg(barCodeTypeTable.lookup(c.type), c.id, 1));
        ASSERT_FALSE(svg.isEmpty()) << code.lastError.toStdString();
        // The width in the SVG is cells times cell size, and the coordinates of the rectangles are
        // divided by the same cell size below.
        const int px = c.size * BarCodeShape::kMarkerCellSize;
        EXPECT_TRUE(svg.contains(QStringLiteral("<svg width=\"%1\" height=\"%1\" ").arg(px)));

        // Cells covered by the rectangles, in SVG cell coordinates; overlaps are faults.
        std::vector<int> covered(static_cast<size_t>(c.size * c.size), 0);
        // The pattern accepts whole numbers only, as the trace follows cell borders.
        static const QRegularExpression re(QStringLiteral("M(\\d+) (\\d+)h(\\d+)v(\\d+)h-(\\d+)Z"));
        for (auto it = re.globalMatch(svg); it.hasNext();) {
            const auto m = it.next();
            const int cell = BarCodeShape::kMarkerCellSize;
            const int x = m.captured(1).toInt() / cell;
            const int y = m.captured(2).toInt() / cell;
            const int w = m.captured(3).toInt() / cell;
            const int h = m.captured(4).toInt() / cell;
            // The way back along the bottom must be as long as the way out along the top,
            // otherwise the subpath is no rectangle.
            EXPECT_EQ(m.captured(3), m.captured(5));
            for (int yy = y; yy < y + h; ++yy)
                for (int xx = x; xx < x + w; ++xx)
                    ++covered[static_cast<size_t>(yy * c.size + xx)];
        }
        // The image as OpenCV draws it: SVG cell (x, y) shows image cell (S-1-x, S-1-y).
        cv::Mat image;
        // Drawn with a side of c.size pixels, so each cell is one pixel, and with a border one
        // cell wide.
        cv::aruco::drawMarker(cv::aruco::getPredefinedDictionary(barCodeTypeTable.lookup(c.type).markerDictionary),
                              QByteArray(c.id).toInt(), c.size, image, 1);
        ASSERT_EQ(image.rows, c.size);
        for (int y = 0; y < c.size; ++y) {
            for (int x = 0; x < c.size; ++x) {
                const int count = covered[static_cast<size_t>(y * c.size + x)];
                EXPECT_LE(count, 1);
                // For a marker of 8 cells, the top left SVG cell (0, 0) is compared with image
                // cell (7, 7).
                const bool black = image.at<uchar>(c.size - 1 - y, c.size - 1 - x) == 0;
                // A cell must be covered exactly when it is black, so a rectangle over a white
                // cell fails as well.
                EXPECT_EQ(count == 1, black) << "cell " << x << "," << y;
            }
        }
    }
}

TEST_F(BarCodeShapeTest, MarkerBarcodeIsSquareAtItsWidth)
{
    BarCodeShape code;
    code.setBarCodeType(259);
    code.content = "5";
    // The given height of 3 must not matter, because the marker's own proportions decide it.
    code.setSize({20.0f, 3.0f});
    code.outlinePath();
    EXPECT_TRUE(code.lastError.isEmpty());
    EXPECT_NEAR(code.bounds().width, 20.0f, kTol);
    EXPECT_NEAR(code.bounds().height, 20.0f, kTol);
}

TEST_F(BarCodeShapeTest, CloneCopiesTheRecordButNoGeneratedState)
{
    BarCodeShape code;
    code.setBarCodeType(71);
    code.content = "DM";
    code.setEvalMode(BarCodeShape::EvalSerial);
    code.setVariableOffset(4);
    code.setSize({12.0f, 12.0f});
    code.setTransform(Matrix2x3::fromTranslation({3.0f, 4.0f}));
    // The original is generated first, so that there is a path and a message which a careless
    // clone could take along.
    code.outlinePath();
    code.lastError = QStringLiteral("old");
    code.logoShape = fixtures::rect(0, 0, 1, 1);
    code.logoShape->cutSetting = new CutSetting; // the logo's own; freed with the barcode

    std::unique_ptr<Shape> copy(code.clone(nullptr));
    // The clone comes back as a plain Shape owned by the caller; the cast gives access to the
    // barcode fields.
    auto &c = static_cast<BarCodeShape &>(*copy);
    EXPECT_EQ(c.kind(), ShapeKind::BarCode);
    EXPECT_EQ(c.halfWidth, code.halfWidth);
    EXPECT_EQ(c.halfHeight, code.halfHeight);
    EXPECT_EQ(c.content, code.content);
    EXPECT_EQ(c.evalMode, BarCodeShape::EvalSerial);
    EXPECT_EQ(c.variableOffset, 4);
    EXPECT_EQ(c.settings.type, 71);
    // The default that type 71 took from its row, carried over with the settings.
    EXPECT_EQ(c.settings.option3, 100);
    EXPECT_EQ(c.transform, code.transform);
    // The path belongs to one barcode, so the clone starts without it and builds its own when
    // asked.
    EXPECT_EQ(c.generatedPath, nullptr);
    EXPECT_EQ(c.logoShape, nullptr);
    EXPECT_TRUE(c.lastError.isEmpty());
    ASSERT_NE(c.outlinePath(), nullptr);
    // The clone's own generation has to arrive at the same symbol as the original's.
    EXPECT_EQ(c.outlinePath()->vertCount(), code.outlinePath()->vertCount());
}

// The copier's serial step moves a copy on to its own number and regenerates it.
TEST_F(BarCodeShapeTest, SerialStepRegeneratesTheCopy)
{
    const VariableText saved = variableText;
    variableText.current = 1;
    BarCodeShape code;
    code.content = "0ddd";
    code.setEvalMode(BarCodeShape::EvalSerial);
    code.setSize({20.0f, 20.0f});
    // Generated before copying, so the original's outline is up to date and a dirty flag on the
    // copy must come from the copier.
    ASSERT_NE(code.outlinePath(), nullptr);

    ShapeCopier copier;
    // The 3 is the serial step: the copy's offset becomes 0 + 3, and with the counter at 1 it
    // shows 4, printed as "004".
    copier.copyShapes({&code}, 3);
    ASSERT_EQ(copier.copies.size(), 1);
    // The copies belong to the caller, so this one is taken into a unique_ptr at once.
    std::unique_ptr<Shape> owned(copier.copies.first());
    auto &copy = static_cast<BarCodeShape &>(*owned);
    EXPECT_EQ(copy.variableOffset, 3);
    EXPECT_EQ(copy.evaluatedContent(), QByteArray("004"));
    EXPECT_TRUE(copy.hasCache(ShapeCache::outlineDirty));
    ASSERT_NE(copy.outlinePath(), nullptr);
    EXPECT_GT(copy.outlinePath()->vertCount(), 2);
    // The step is applied to the copy alone, and the original keeps its number.
    EXPECT_EQ(code.variableOffset, 0);
    variableText = saved;
}

TEST_F(BarCodeShapeTest, BoundsAndOutputBounds)
{
    CutSetting layer;
    BarCodeShape code;
    code.cutSetting = &layer;
    // The half sizes are written directly and no outline is generated, so the bounds must come
    // from these fields and the transform.
    code.halfWidth = 2.0f;
    code.halfHeight = 1.0f;
    Matrix2x3 m;
    m.fromRotation(geom::kHalfPi);
    // Set after the rotation so that it is a plain shift in x. The 4 by 2 box stands upright after
    // the quarter turn and covers x 9 to 11 and y -2 to 2.
    m.dx = 10.0f;
    code.setTransform(m);
    const Rect2 b = code.bounds();
    EXPECT_NEAR(b.x, 9.0f, kTol);
    EXPECT_NEAR(b.y, -2.0f, kTol);
    EXPECT_NEAR(b.width, 2.0f, kTol);
    EXPECT_NEAR(b.height, 4.0f, kTol);
    EXPECT_EQ(code.controlBounds(), b);

    // The shape counts if its layer is a frame or anyFrame is given, and also its layer has output
    // on or anyOutput is given. Each flag stands in for one of the two layer settings, and both
    // conditions have to hold.
    struct Case { bool frame, doOutput, anyOutput, anyFrame, counts; };
    const Case cases[] = {
        {true, true, false, false, true},   {false, true, false, false, false},
        {false, true, false, true, true},   {true, false, false, false, false},
        {true, false, true, false, true},
    };
    for (const Case &c : cases) {
        layer.frame = c.frame;
        layer.doOutput = c.doOutput;
        // A rectangle already started far away shows that the barcode is united with it: the shift
        // moves the barcode to y 3 to 7, and the right edge stays at 101.
        Rect2 out(100, 100, 1, 1);
        bool started = true;
        const Matrix2x3 shift = Matrix2x3::fromTranslation({0.0f, 5.0f});
        code.addToOutputBounds(&shift, out, started, c.anyOutput, c.anyFrame);
        if (c.counts) {
            EXPECT_NEAR(out.x, 9.0f, kTol);
            EXPECT_NEAR(out.y, 3.0f, kTol);
            EXPECT_NEAR(out.right(), 101.0f, kTol);
        } else {
            // A shape that does not count leaves the rectangle exactly as it was.
            EXPECT_EQ(out, Rect2(100, 100, 1, 1));
        }
    }
    code.cutSetting = nullptr;
    Rect2 none;
    bool started = false;
    // Without a layer the barcode is left out, even with both flags given.
    code.addToOutputBounds(nullptr, none, started, true, true);
    EXPECT_FALSE(started);
}

} // namespace

namespace {

// A barcode with an evaluation mode follows the variable-text counter like a text does.
TEST_F(BarCodeShapeTest, DocumentRegeneratesVariableBarcodes)
{
    const VariableText saved = variableText;
    variableText.current = 7;
    CutSetting layer;
    layer.doOutput = true;
    // Allocated plainly because it is handed to the document; after its removal at the end the
    // test deletes it itself.
    auto *code = new BarCodeShape;
    code->cutSetting = &layer;
    code->content = "0ddd";
    code->setSize({10.0f, 10.0f});
    document.addShape(code, false);
    // The pattern in the content does not make the barcode variable; that depends on the
    // evaluation mode.
    EXPECT_FALSE(document.hasVariableShapes());

    code->setEvalMode(BarCodeShape::EvalSerial);
    EXPECT_TRUE(document.hasVariableShapes());
    // Reads generatedPath directly instead of calling outlinePath(), which would regenerate an
    // outdated outline and hide a refresh that did nothing.
    const auto vertices = [code] {
        QList<Point2> out;
        for (int i = 0; i < code->generatedPath->vertCount(); ++i)
            out.append(code->generatedPath->vertexPos(i));
        return out;
    };
    // Generates the symbol for "007", which the refreshed one is compared with.
    code->outlinePath();
    const QList<Point2> before = vertices();
    variableText.current = 8;
    document.refreshVariableShapes();
    // The refresh regenerates at once and does not merely mark the outline, so the flag is already
    // clear.
    EXPECT_FALSE(code->hasCache(ShapeCache::outlineDirty));
    EXPECT_EQ(code->evaluatedContent(), QByteArray("008"));
    // The failure cross has four vertices, so more than four shows that a real symbol was there
    // before the counter moved.
    EXPECT_GT(before.size(), 4);
    EXPECT_NE(vertices(), before);
    // Taken out of the document before the delete, so that no pointer to it remains there.
    document.removeShape(code, false);
    delete code;
    variableText = saved;
}

} // namespace
