// The Illustrator export: the whole file of one square byte for byte, the paths of the other
// shape kinds, the box under mirroring, and devices that refuse the data.
#include "fileio/AITranslator.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <functional>
#include <memory>

namespace {

// SetUp installs this name and the path below. Both reappear verbatim in the Creator and Title
// lines of kGoldenHeader, so a change here needs the same change there.
const char kDisplayName[] = "Kerfora 9.8.7";
const char kDocumentPath[] = "/home/maker/boxes/red square.kfpj";

// The lines the file holds before and after the shapes.
const char kGoldenHeader[] =
    "%!PS-Adobe-3.0\n"
    "%%Creator: Kerfora 9.8.7\n"
    "%%Title: /home/maker/boxes/red square.kfpj\n"
    "%%BoundingBox: 0 0 29 29\n"
    "%%HiResBoundingBox: 0 0 28.3465 28.3465\n"
    "%%DocumentProcessColors: Cyan Magenta Yellow Black\n"
    "%%DocumentSuppliedResources: procset Adobe_level2_AI5 1.2 0\n"
    "%%+ procset Adobe_typography_AI5 1.0 1\n"
    "%%+ procset Adobe_ColorImage_AI6 1.1 0\n"
    "%%+ procset Adobe_Illustrator_AI5 1.2 0\n"
    "%%+ procset Adobe_cshow 2.0 8\n"
    "%AI3_ColorUsage: Color\n"
    "%AI3_DocumentPreview: None\n"
    "%AI5_NumLayers: 1\n"
    "%AI5_FileFormat 2.0\n"
    "%%EndComments\n"
    "%%BeginProlog\n"
    "%%IncludeResource: procset Adobe_level2_AI5 1.2 0\n"
    "%%IncludeResource: procset Adobe_typography_AI5 1.0 1\n"
    "%%IncludeResource: procset Adobe_ColorImage_AI6 1.1 0\n"
    "%%IncludeResource: procset Adobe_Illustrator_AI5 1.2 0\n"
    "%%IncludeResource: procset Adobe_cshow 2.0 8\n"
    "%%EndProlog\n"
    "%%BeginSetup\n"
    "Adobe_level2_AI5 /initialize get exec\n"
    "Adobe_cshow /initialize get exec\n"
    "Adobe_Illustrator_AI5_vars Adobe_Illustrator_AI5 Adobe_typography_AI5 /initialize get exec\n"
    "Adobe_ColorImage_AI6 /initialize get exec\n"
    "Adobe_Illustrator_AI5 /initialize get exec\n"
    "%%EndSetup\n"
    "%AI5_BeginLayer\n"
    "1 1 1 1 0 0 0 0 0 0 Lb\n"
    "(Layer 1) Ln\n"
    "1 XR\n"
    "0 A\n"
    "0 O\n"
    "0 J 0 j 1 w 10 M []0 d\n";

// The terminate calls run in the reverse order of the initialize calls in the header's setup
// section: level2 is initialized first and terminated last.
const char kGoldenTrailer[] =
    "LB\n"
    "%AI5_EndLayer--\n"
    "%%PageTrailer\n"
    "gsave annotatepage grestore showpage\n"
    "%%Trailer\n"
    "Adobe_Illustrator_AI5 /terminate get exec\n"
    "Adobe_ColorImage_AI6 /terminate get exec\n"
    "Adobe_typography_AI5 /terminate get exec\n"
    "Adobe_cshow /terminate get exec\n"
    "Adobe_level2_AI5 /terminate get exec\n"
    "%%EOF\n";

// This must stay identical to the last line of kGoldenHeader. shapeLines looks for it to find
// where the shapes begin, and if the two drift apart it returns an empty list for every file.
const char kStateEnd[] = "0 J 0 j 1 w 10 M []0 d\n";

// Runs one export into memory. The verdict of exportShapes goes to ok when a pointer is given;
// callers that pass none see only the bytes, so a failed export shows up there as missing lines.
QByteArray exportBytes(const QList<Shape *> &shapes, bool *ok = nullptr)
{
    // Declared before the buffer, which writes straight into it and so has to be destroyed first.
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    AITranslator t;
    const bool result = t.exportShapes(shapes, &buffer);
    if (ok)
        *ok = result;
    return out;
}

// The lines between the graphics state and the layer's end.
QList<QByteArray> shapeLines(const QByteArray &file)
{
    const qsizetype from = file.indexOf(kStateEnd);
    // The match starts at the newline that ends the last shape line. With no shapes at all, that
    // newline is the one closing the state line, so to still lies past from and the body comes out
    // empty.
    const qsizetype to = file.lastIndexOf("\nLB\n");
    if (from < 0 || to < 0 || to < from)
        return {};
    const qsizetype start = from + qstrlen(kStateEnd);
    // The + 1 keeps the final newline in the body. Splitting then yields one empty last element,
    // which is removed below; an empty body also splits into a single empty element and ends as an
    // empty list.
    const QByteArray body = file.mid(start, to + 1 - start);
    QList<QByteArray> lines = body.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Picks the lines whose last word is op, case-sensitively: "0 0 m" counts for "m", and a line that
// is just "s" counts for "s". The space in the pattern stops an operator from matching the tail of
// a longer word.
QList<QByteArray> linesEndingIn(const QList<QByteArray> &lines, const QByteArray &op)
{
    QList<QByteArray> out;
    for (const QByteArray &l : lines) {
        if (l == op || l.endsWith(' ' + op))
            out.append(l);
    }
    return out;
}

// The mirror flags, the display name and the current document are process-wide, so SetUp puts all
// three into a known state and TearDown undoes that for the tests that follow.
class AiExport : public testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        DocumentPrefs::setMirror(false, false);
        // Read before the override on the next line; otherwise TearDown would restore the test's
        // own name.
        savedDisplayName = QGuiApplication::applicationDisplayName();
        QGuiApplication::setApplicationDisplayName(QString::fromLatin1(kDisplayName));
        previousDocument = appGlobals.document;
        // exportShapes is given only shapes and a device, so the title's path reaches it through
        // this global. TearDown puts the old pointer back before doc is destroyed, which leaves no
        // dangling global behind.
        appGlobals.document = &doc;
        doc.filePath = QString::fromLatin1(kDocumentPath);
        red.paletteEntry->color = QColor(255, 0, 0);
    }
    void TearDown() override
    {
        DocumentPrefs::setMirror(false, false);
        QGuiApplication::setApplicationDisplayName(savedDisplayName);
        appGlobals.document = previousDocument;
    }

    // Position and size are in millimetres. The layer may be null, which gives a shape that is
    // exported without a colour line.
    std::unique_ptr<PathShape> square(float x, float y, float size, CutSetting *layer)
    {
        auto p = fixtures::rect(x, y, size, size);
        p->cutSetting = layer;
        return p;
    }

    // Members are destroyed in reverse order of declaration, so this has to stay above doc.
    CutSetting red; // outlives the document's shapes that use it
    LaserDocument doc;
    QString savedDisplayName;
    LaserDocument *previousDocument = nullptr;
};

} // namespace

// Pins number formats as well as structure. 10 mm is 10 * 72 / 25.4 = 28.346457 pt, written with
// eight significant digits in the path and six in the precise box, and rounded outward to 29 in
// the integer box. Pure red becomes the CMYK values 0 1 1 0. The closing edge is written as a line
// of its own before the "s".
TEST_F(AiExport, TheRedSquareIsWrittenByteForByte)
{
    auto s = square(0, 0, 10, &red);
    bool ok = false;
    const QByteArray file = exportBytes({s.get()}, &ok);
    EXPECT_TRUE(ok);
    const QByteArray expected = QByteArray(kGoldenHeader)
                              + "0 1 1 0 K\n"
                                "0 0 m\n"
                                "28.346457 0 L\n"
                                "28.346457 28.346457 L\n"
                                "0 28.346457 L\n"
                                "0 0 L\n"
                                "s\n"
                              + kGoldenTrailer;
    EXPECT_EQ(file.toStdString(), expected.toStdString());
}

TEST_F(AiExport, ShapesBecomeSubpathsOfTheirKind)
{
    struct Case
    {
        const char *what;
        // Puts the shapes into the vector, which owns them, and returns bare pointers in export
        // order. The vector must therefore outlive the export.
        std::function<QList<Shape *>(std::vector<std::unique_ptr<Shape>> &)> make;
        int colourLines; // "K"
        int moves;       // " m"
        int curves;      // " C"
        QList<QByteArray> ends; // the subpath ends in order
    };
    const Case cases[] = {
        {"two closed rectangles in one path",
         [&](auto &keep) {
             auto p = square(0, 0, 10, &red);
             // The second rectangle joins the same PathShape, so it adds a subpath but no second
             // colour line: one "K", two moves, two "s".
             p->appendPath(*fixtures::rect(20, 0, 5, 5));
             keep.push_back(std::move(p));
             return QList<Shape *>{keep.back().get()};
         },
         1, 2, 0, {"s", "s"}},
        {"an open polyline",
         [&](auto &keep) {
             auto p = fixtures::polyline({{0, 0}, {5, 0}, {5, 5}}, false);
             p->cutSetting = &red;
             keep.push_back(std::move(p));
             return QList<Shape *>{keep.back().get()};
         },
         1, 1, 0, {"S"}},
        {"a shape without a layer",
         [&](auto &keep) {
             // Without a layer there is no colour to write, yet the outline itself is still
             // exported.
             keep.push_back(square(0, 0, 3, nullptr));
             return QList<Shape *>{keep.back().get()};
         },
         0, 1, 0, {"s"}},
        {"a group of a bitmap and a circle",
         [&](auto &keep) {
             // Both children have a layer, but a single "K" and a single move are expected: the
             // bitmap contributes neither a colour nor a path. The circle is one closed subpath of
             // four curves.
             auto group = std::make_unique<GroupShape>();
             auto *bitmap = new BitmapShape;
             QImage img(4, 4, QImage::Format_RGB32);
             img.fill(Qt::gray);
             bitmap->setImage(img, false, false, false);
             bitmap->cutSetting = &red;
             auto *circle = new EllipseShape;
             circle->halfWidth = circle->halfHeight = 5;
             circle->cutSetting = &red;
             circle->markContentChanged();
             group->addChild(bitmap, false);
             group->addChild(circle, false);
             keep.push_back(std::move(group));
             return QList<Shape *>{keep.back().get()};
         },
         1, 1, 4, {"s"}},
        {"a single vertex and a path without primitives write nothing",
         [&](auto &keep) {
             // One shape has a vertex but no primitive, the other has two vertices whose
             // primitives are cleared. Neither may leave even a colour line, though both have a
             // layer.
             auto lone = std::make_unique<PathShape>();
             lone->verts.append(PathVertex::at({1, 1}));
             lone->cutSetting = &red;
             auto bare = fixtures::polyline({{0, 0}, {5, 0}}, false);
             bare->prims.items.clear();
             bare->cutSetting = &red;
             keep.push_back(std::move(lone));
             keep.push_back(std::move(bare));
             return QList<Shape *>{keep[0].get(), keep[1].get()};
         },
         0, 0, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<Shape>> keep;
        const QList<Shape *> shapes = c.make(keep);
        bool ok = false;
        const QByteArray file = exportBytes(shapes, &ok);
        EXPECT_TRUE(ok);
        const QList<QByteArray> lines = shapeLines(file);
        EXPECT_EQ(linesEndingIn(lines, "K").size(), c.colourLines) << file.toStdString();
        EXPECT_EQ(linesEndingIn(lines, "m").size(), c.moves) << file.toStdString();
        EXPECT_EQ(linesEndingIn(lines, "C").size(), c.curves) << file.toStdString();
        QList<QByteArray> ends;
        for (const QByteArray &l : lines) {
            if (l == "s" || l == "S")
                ends.append(l);
        }
        EXPECT_EQ(ends, c.ends);
        // A new subpath begins only after the previous one has ended.
        int open = 0;
        for (const QByteArray &l : lines) {
            if (l.endsWith(" m"))
                EXPECT_EQ(open++, 0) << "a subpath begins inside another";
            else if (l == "s" || l == "S")
                --open;
        }
        // A remaining 1 would mean that the last subpath never got its "s" or "S".
        EXPECT_EQ(open, 0);
    }
}

// The transform maps (x, y) to (2x + 4, y). The first control point (1, 2) becomes (6, 2) mm, or
// 17.007874 5.6692914 pt; the second, (3, 4), becomes (10, 4) mm, or 28.346457 11.338583 pt. The
// distinct values expose a swap of the two. With no layer, these three lines are all that is
// written.
TEST_F(AiExport, CurvesTakeTheOutgoingThenTheIncomingControlPoint)
{
    PathShape p;
    p.addCurve({0, 0}, {1, 2}, {3, 4}, {10, 0});
    p.cutSetting = nullptr;
    p.transform = Matrix2x3(2, 0, 0, 1, 4, 0); // the shape's transform is applied first
    const QList<QByteArray> lines = shapeLines(exportBytes({&p}));
    const QList<QByteArray> expected{
        "11.338583 0 m",
        "17.007874 5.6692914 28.346457 11.338583 68.031497 0 C",
        "S",
    };
    EXPECT_EQ(lines, expected);
}

// Mirroring negates coordinates about zero, so the old high edge becomes the new low one: 28.35 ..
// 56.69 turns into -56.69 .. -28.35. The integer box rounds low edges down and high edges up,
// giving -57 and -28.
TEST_F(AiExport, MirroringNegatesTheCoordinatesAndTheBoxFollowsThem)
{
    struct Case
    {
        bool mirrorX;
        bool mirrorY;
        const char *firstMove;
        const char *box;
        const char *hiResBox;
    };
    // A 10 x 5 mm rectangle at (10, 20) mm: 28.35 .. 56.69 by 56.69 .. 70.87 pt.
    const Case cases[] = {
        {false, false, "28.346457 56.692914 m", "%%BoundingBox: 28 56 57 71",
         "%%HiResBoundingBox: 28.3465 56.6929 56.6929 70.8661"},
        {true, false, "-28.346457 56.692914 m", "%%BoundingBox: -57 56 -28 71",
         "%%HiResBoundingBox: -56.6929 56.6929 -28.3465 70.8661"},
        {false, true, "28.346457 -56.692914 m", "%%BoundingBox: 28 -71 57 -56",
         "%%HiResBoundingBox: 28.3465 -70.8661 56.6929 -56.6929"},
        {true, true, "-28.346457 -56.692914 m", "%%BoundingBox: -57 -71 -28 -56",
         "%%HiResBoundingBox: -56.6929 -70.8661 -28.3465 -56.6929"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mirrorX ? "X" : "-") + (c.mirrorY ? "Y" : "-"));
        DocumentPrefs::setMirror(c.mirrorX, c.mirrorY);
        // No layer is set here, so the first shape line is the move and not a "K" line.
        auto p = fixtures::rect(10, 20, 10, 5);
        const QByteArray file = exportBytes({p.get()});
        const QList<QByteArray> all = file.split('\n');
        EXPECT_TRUE(all.contains(c.box)) << file.toStdString();
        EXPECT_TRUE(all.contains(c.hiResBox)) << file.toStdString();
        const QList<QByteArray> lines = shapeLines(file);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), c.firstMove);
    }
}

// Copies made for the array during an export are temporary. The shape and link counts are taken
// once the source and the array are in the document, so any difference afterwards comes from the
// export alone.
TEST_F(AiExport, ArrayCopiesAreWrittenAndFreedWithoutLinksLeft)
{
    auto *source = square(0, 0, 2, &red).release();
    auto *array = new ArrayShape;
    array->params.numCols = 4;
    doc.addShape(source, true);
    array->addSources({source});
    doc.addShape(array, true);

    const int shapesBefore = Shape::liveShapeCount;
    const qsizetype linksBefore = doc.links.size();
    // The source stands in the first cell itself; the array hands over the other three.
    const QList<QByteArray> lines = shapeLines(exportBytes({source, array}));
    EXPECT_EQ(linesEndingIn(lines, "m").size(), 4);
    EXPECT_EQ(linesEndingIn(lines, "K").size(), 4);
    EXPECT_EQ(Shape::liveShapeCount, shapesBefore);
    EXPECT_EQ(doc.links.size(), linksBefore);
}

// A carriage return ends a PostScript comment just as a newline does, so each is replaced by one
// space. Otherwise "erasepage showpage" would stand on its own line and run as code. Finding the
// box at index 3 shows that the title took exactly one line.
TEST_F(AiExport, ALineBreakInTheDocumentPathStaysInsideTheTitleComment)
{
    doc.filePath = QStringLiteral("/tmp/a\nerasepage showpage\r%.kfpj");
    auto s = square(0, 0, 10, &red);
    const QList<QByteArray> lines = exportBytes({s.get()}).split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[2], "%%Title: /tmp/a erasepage showpage %.kfpj");
    EXPECT_TRUE(lines[3].startsWith("%%BoundingBox: "));
}

TEST_F(AiExport, AnEmptyListWritesNothing)
{
    // Starts as true so that the false checked below can only come from the export.
    bool ok = true;
    EXPECT_TRUE(exportBytes({}, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

// QFile buffers its writes, and this small file fits in the buffer, so the device's error may
// surface only at the flush. The result of exportShapes has to account for that too.
TEST_F(AiExport, AFullDeviceFailsTheExport)
{
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "no /dev/full here";
    auto s = square(0, 0, 10, &red);
    AITranslator t;
    EXPECT_FALSE(t.exportShapes({s.get()}, &full));

    // A device that was never opened refuses every write as well.
    QBuffer closed;
    EXPECT_FALSE(t.exportShapes({s.get()}, &closed));
}
