// The DXF export: a circle byte for byte against a file written by hand, the entities and
// numbers each kind of shape gives, failing devices, array copies, and what our own DXF import
// reads back from an export.
#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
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
#include "document/shapes/ShapeFlags.h"
#include "fileio/DXFTranslator.h"

#include "support/LogCapture.h"
#include "support/Oracle.h"
#include "support/PathBuilders.h"
#include "support/ShapeSamples.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPointF>
#include <QTextStream>

#include <cmath>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One record of the file: a line with the code and a line with its value. The value keeps its
// spaces as written, while the code is trimmed before it is parsed.
struct Group
{
    int code;
    QString value;
};

// The file as its groups; a malformed file gives what was read up to the fault.
std::vector<Group> groupsOf(const QByteArray &bytes)
{
    // Each group takes two lines, so the loop steps by two. The newline at the end of the file
    // leaves one empty piece after the split: "  0\nEOF\n" gives three pieces, and the third has
    // no partner and is skipped by the bound i + 1.
    const QList<QByteArray> lines = bytes.split('\n');
    std::vector<Group> out;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        bool ok = false;
        const int code = lines[i].trimmed().toInt(&ok);
        if (!ok)
            break;
        out.push_back({code, QString::fromUtf8(lines[i + 1])});
    }
    return out;
}

int countOf(const std::vector<Group> &groups, int code, const QString &value)
{
    // Each comparison adds 0 or 1. The match is on the whole value, so "Layer_1" does not count
    // "Layer_10".
    int n = 0;
    for (const Group &g : groups)
        n += g.code == code && g.value == value;
    return n;
}

// The values of every group with the code, in file order.
QStringList valuesOf(const std::vector<Group> &groups, int code)
{
    QStringList out;
    for (const Group &g : groups) {
        if (g.code == code)
            out << g.value;
    }
    return out;
}

// The groups of the first entity of the type, up to the next entity.
std::vector<Group> entity(const std::vector<Group> &groups, const QString &type, int which = 0)
{
    std::vector<Group> out;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].code != 0 || groups[i].value != type || which-- > 0)
            continue;
        // The next group with code 0 ends the record. A POLYLINE therefore gives its own groups
        // without those of its VERTEX records, and a TABLE gives its count without the LAYER
        // entries.
        for (size_t j = i + 1; j < groups.size() && groups[j].code != 0; ++j)
            out.push_back(groups[j]);
        break;
    }
    return out;
}

// The box of every VERTEX in the file: x0, y0, x1, y1.
std::array<double, 4> vertexBox(const std::vector<Group> &groups)
{
    // The limits start inside out, so the first vertex sets both ends of each axis. A file without
    // a VERTEX keeps these huge values and fails every comparison in expectVertexBox.
    std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
    bool inVertex = false;
    for (const Group &g : groups) {
        // Each record start switches the flag on or off, so that codes 10 and 20 of other records,
        // such as the centre of a CIRCLE, stay out of the box.
        if (g.code == 0)
            inVertex = g.value == QLatin1String("VERTEX");
        else if (inVertex && (g.code == 10 || g.code == 20)) {
            const double v = g.value.toDouble();
            // Code 10 is x and fills slots 0 and 2, code 20 is y and fills slots 1 and 3.
            const int axis = g.code == 10 ? 0 : 1;
            box[size_t(axis)] = std::min(box[size_t(axis)], v);
            box[size_t(axis) + 2] = std::max(box[size_t(axis) + 2], v);
        }
    }
    return box;
}

void expectVertexBox(const std::vector<Group> &groups, double x0, double y0, double x1, double y1, double tol)
{
    const std::array<double, 4> b = vertexBox(groups);
    EXPECT_NEAR(b[0], x0, tol);
    EXPECT_NEAR(b[1], y0, tol);
    EXPECT_NEAR(b[2], x1, tol);
    EXPECT_NEAR(b[3], y1, tol);
}

// The marker for a missing group differs from the empty string on purpose: a shape without a layer
// writes group 8 with an empty value, and tests must be able to tell that from no group at all.
QString valueOf(const std::vector<Group> &record, int code)
{
    for (const Group &g : record) {
        if (g.code == code)
            return g.value;
    }
    return QStringLiteral("<none>");
}

// A closed square with rounded corners, each corner one quarter-circle cubic; counter-clockwise
// (y up) unless clockwise is set. Corner cubics start at the odd vertices of the CCW order.
std::unique_ptr<PathShape> roundedSquare(Point2 at, float size, float r, bool clockwise)
{
    // The handle length that makes a cubic follow a quarter circle of radius 1, 4/3 * (sqrt(2) -
    // 1). For r = 5 the handles are about 2.761 long.
    constexpr float kKappa = 0.5522847498f;
    const float k = kKappa * r;
    struct Segment
    {
        Point2 start, c1, c2, end;
        bool arc;
    };
    // Two points for each corner, counter-clockwise from the bottom side. With size 20 and r 5 the
    // list begins (5, 0), (15, 0), (20, 5), (20, 15). The step from an even index is a straight
    // side, the step from an odd one is a corner.
    const Point2 p[8] = {{r, 0}, {size - r, 0}, {size, r}, {size, size - r},
                         {size - r, size}, {r, size}, {0, size - r}, {0, r}};
    // The travel direction along each side. Corner i leaves along direction i / 2 and arrives
    // along the next one, wrapping from the last side to the first.
    const Point2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<Segment> segs;
    for (int i = 0; i < 8; ++i) {
        const Point2 s = p[i] + at;
        const Point2 e = p[(i + 1) % 8] + at;
        if (i % 2 == 0) {
            segs.push_back({s, s, e, e, false});
        } else {
            const Point2 d0 = dirs[(i / 2) % 4];
            const Point2 d1 = dirs[(i / 2 + 1) % 4];
            // For i = 1 with size 20 and r 5 the corner runs from (15, 0) to (20, 5), with handles
            // at about (17.76, 0) and (20, 2.24). The second handle is measured back from the end,
            // hence the minus sign.
            segs.push_back({s, s + d0 * k, e - d1 * k, e, true});
        }
    }
    if (clockwise) {
        std::vector<Segment> reversed;
        // Turning the path round needs both the order of the segments and each segment's own ends
        // and handles swapped. Reversing the order alone would leave segments that no longer join.
        // The first segment is then a corner, so the arcs start at the even vertices here.
        for (auto it = segs.rbegin(); it != segs.rend(); ++it)
            reversed.push_back({it->end, it->c2, it->c1, it->start, it->arc});
        segs = reversed;
    }
    auto path = std::make_unique<PathShape>();
    const int n = int(segs.size());
    // Only the starts are stored, because the end of each segment is the start of the next. The
    // wrap in the loop below closes the path on vertex 0 without a second vertex at the same
    // place, so there are eight vertices in all.
    for (const Segment &s : segs)
        path->verts.append(PathVertex::at(s.start));
    for (int i = 0; i < n; ++i) {
        const int e = (i + 1) % n;
        if (segs[size_t(i)].arc) {
            // A cubic's first handle is kept on its start vertex and its second on its end vertex.
            // No vertex gets two handles here, since corners and straight sides alternate.
            path->verts[i].setC0(segs[size_t(i)].c1);
            path->verts[e].setC1(segs[size_t(i)].c2);
            path->prims.append(PathPrimitive{PathPrimitive::Cubic, i, e});
        } else {
            path->prims.append(PathPrimitive{PathPrimitive::Line, i, e});
        }
    }
    return path;
}

std::unique_ptr<EllipseShape> ellipse(float rx, float ry, const Matrix2x3 &m, CutSetting *layer)
{
    auto e = std::make_unique<EllipseShape>();
    e->halfWidth = rx;
    e->halfHeight = ry;
    e->cutSetting = layer;
    e->setTransform(m);
    e->markContentChanged();
    return e;
}

// Runs the export into memory. The bytes come back whether or not the export succeeded, so a
// caller that cares must pass ok.
QByteArray exportBytes(const QList<Shape *> &shapes, bool *ok = nullptr)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    DXFTranslator t;
    const bool result = t.exportShapes(shapes, &buffer);
    if (ok)
        *ok = result;
    return out;
}

// Takes this many bytes and then fails every write, like a pipe whose reader went away.
class FailingAfter : public QIODevice
{
public:
    // The device opens itself, so a test can hand it straight to the exporter.
    explicit FailingAfter(qint64 limit) : m_limit(limit) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    qint64 taken = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override
    {
        // A write that would cross the limit is refused whole, not cut short: with a limit of 60
        // and 50 bytes taken, a write of 20 returns -1 and taken stays at 50. A write that ends
        // exactly on the limit still passes.
        if (taken + len > m_limit)
            return -1;
        taken += len;
        return len;
    }

private:
    qint64 m_limit;
};

class DxfExport : public testing::Test
{
protected:
    // Preferences and the workspace are global, so each test must set the values it relies on. One
    // test also calls this by hand before every case of its table.
    void SetUp() override
    {
        buildDefaultCutLayers();
        DocumentPrefs::setDxfUnits(0);
        DocumentPrefs::setDxfAutoDetectUnits(true);
        DocumentPrefs::setDxfAutoClose(0.0f);
        DocumentPrefs::setDxfExportArcs(true);
        DocumentPrefs::setMirror(false, false);
        DocumentPrefs::setOutputTolerance(DocumentPrefs::kDefaultOutputTolerance);
        savedWorkArea = appGlobals.workspace.workAreaSize;
        // The mirror tests compute their expected values from this size: in x a point at 10 lands
        // at 390, in y a point at 20 lands at 280.
        appGlobals.workspace.workAreaSize = {400.0f, 300.0f};
        // The slot number ends up in the layer's name, so red is written as Layer_3 and blue as
        // Layer_1. The colours matter separately: pure red has an exact colour number, the blue
        // does not and has to be matched to the nearest.
        red.paletteEntry->index = 3;
        red.paletteEntry->color = QColor(255, 0, 0);
        blue.paletteEntry->index = 1;
        blue.paletteEntry->color = QColor(10, 10, 240);
    }
    void TearDown() override
    {
        DocumentPrefs::setMirror(false, false);
        DocumentPrefs::setDxfUnits(0);
        DocumentPrefs::setDxfExportArcs(true);
        DocumentPrefs::setDxfAutoClose(DocumentPrefs::kDefaultDxfAutoClose);
        appGlobals.workspace.workAreaSize = savedWorkArea;
    }

    CutSetting red;  // slot 3, pure red
    CutSetting blue; // slot 1, nearly pure blue
    Point2 savedWorkArea;
};

} // namespace

TEST_F(DxfExport, ACircleMatchesTheHandWrittenFile)
{
    auto c = ellipse(10.0f, 10.0f, Matrix2x3::fromTranslation({20.0f, 30.0f}), &red);
    // The file fixes header, layer table, number format, handles and line endings all at once. It
    // is read without text conversion, so any deliberate change to the output needs the same
    // change in this file.
    QFile golden(testsupport::dataPath(QStringLiteral("dxf/export-circle.dxf")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    bool ok = false;
    const QByteArray bytes = exportBytes({c.get()}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(QString::fromUtf8(bytes), QString::fromUtf8(golden.readAll()));
}

TEST_F(DxfExport, EntitiesFollowTheShapesUnitsAndMirror)
{
    // One row of the table: prefs runs after the defaults are set, shapes builds the input on the
    // layer it is given, and check reads the groups of the finished file.
    struct Case
    {
        const char *name;
        std::function<void()> prefs;
        std::function<std::vector<std::unique_ptr<Shape>>(CutSetting *)> shapes;
        std::function<void(const std::vector<Group> &)> check;
    };
    // A list of unique_ptr cannot be filled from braces, because initializer lists copy their
    // elements. This helper moves the single shape in instead.
    const auto one = [](std::unique_ptr<Shape> s) {
        std::vector<std::unique_ptr<Shape>> v;
        v.push_back(std::move(s));
        return v;
    };
    const Case cases[] = {
        {"radius in inches", [] { DocumentPrefs::setDxfUnits(4); },
         [&](CutSetting *l) { return one(ellipse(10, 10, Matrix2x3(), l)); },
         [](const std::vector<Group> &g) {
             // 10 / 25.4 in single precision is about 0.393700778, which gives this text. The same
             // quotient in double precision, 0.3937007874, would round to 0.39370079.
             EXPECT_EQ(valueOf(entity(g, "CIRCLE"), 40), "0.39370078");
         }},
        {"circle scaled by (2, 1)", [] {},
         [&](CutSetting *l) { return one(ellipse(10, 10, Matrix2x3{2.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}, l)); },
         [](const std::vector<Group> &g) {
             // R12 has no ELLIPSE: the outline goes out as one closed POLYLINE.
             EXPECT_EQ(countOf(g, 0, "CIRCLE") + countOf(g, 0, "ELLIPSE"), 0);
             EXPECT_EQ(countOf(g, 0, "POLYLINE"), 1);
             EXPECT_EQ(valueOf(entity(g, "POLYLINE"), 70), "1");
             // The radius of 10 doubles in x only. The tolerance is there because the vertices are
             // points picked along the curve and need not hit its extremes.
             expectVertexBox(g, -20, -10, 20, 10, 0.05);
         }},
        {"tall ellipse takes its y radius as the major axis", [] {},
         [&](CutSetting *l) { return one(ellipse(2, 8, Matrix2x3(), l)); },
         [](const std::vector<Group> &g) {
             EXPECT_EQ(countOf(g, 0, "ELLIPSE"), 0);
             expectVertexBox(g, -2, -8, 2, 8, 0.05);
         }},
        {"skewed ellipse goes out as its outline", [] {},
         [&](CutSetting *l) {
             return one(ellipse(10, 5, Matrix2x3{1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f}, l));
         },
         [](const std::vector<Group> &g) {
             EXPECT_EQ(countOf(g, 0, "CIRCLE") + countOf(g, 0, "ELLIPSE"), 0);
             EXPECT_EQ(countOf(g, 0, "POLYLINE"), 1);
             EXPECT_GE(countOf(g, 0, "VERTEX"), 4);
         }},
        {"rectangle flattened", [] { DocumentPrefs::setDxfExportArcs(false); },
         [&](CutSetting *l) {
             std::unique_ptr<Shape> p = fixtures::polyline(fixtures::rectPoints(0, 0, 10, 5), true);
             p->cutSetting = l;
             return one(std::move(p));
         },
         [](const std::vector<Group> &g) {
             EXPECT_EQ(countOf(g, 0, "POLYLINE"), 1);
             EXPECT_EQ(valueOf(entity(g, "POLYLINE"), 70), "1");
             // Four corners and the first one again: the flattened path repeats its start although
             // the closed flag is set. With arcs switched on there is no such repeat, as the
             // rounded square shows with eight vertices.
             ASSERT_EQ(countOf(g, 0, "VERTEX"), 5);
             EXPECT_EQ(valueOf(entity(g, "VERTEX", 4), 10), valueOf(entity(g, "VERTEX", 0), 10));
             EXPECT_EQ(valueOf(entity(g, "VERTEX", 4), 20), valueOf(entity(g, "VERTEX", 0), 20));
             EXPECT_EQ(valueOf(entity(g, "VERTEX", 1), 10), "10");
             EXPECT_EQ(valueOf(entity(g, "VERTEX", 2), 20), "5");
             EXPECT_TRUE(valuesOf(g, 42).isEmpty());
         }},
        {"rounded square counter-clockwise", [] {},
         [&](CutSetting *l) {
             std::unique_ptr<Shape> p = roundedSquare({0, 0}, 20, 5, false);
             p->cutSetting = l;
             return one(std::move(p));
         },
         [](const std::vector<Group> &g) {
             EXPECT_EQ(valueOf(entity(g, "POLYLINE"), 70), "1");
             EXPECT_EQ(countOf(g, 0, "VERTEX"), 8); // no repeat of the first
             // A bulge is the tangent of a quarter of the arc's angle, positive when
             // counter-clockwise. A corner turns 90 degrees, and tan(22.5 degrees) is 0.41421356.
             EXPECT_EQ(valuesOf(g, 42), QStringList(4, "0.41421356"));
             // The arc starts: vertices 1, 3, 5 and 7 carry the bulge.
             EXPECT_EQ(valueOf(entity(g, "VERTEX", 0), 42), "<none>");
             EXPECT_EQ(valueOf(entity(g, "VERTEX", 1), 42), "0.41421356");
             EXPECT_EQ(valueOf(entity(g, "VERTEX", 7), 42), "0.41421356");
         }},
        {"rounded square clockwise", [] {},
         [&](CutSetting *l) {
             std::unique_ptr<Shape> p = roundedSquare({0, 0}, 20, 5, true);
             p->cutSetting = l;
             return one(std::move(p));
         },
         [](const std::vector<Group> &g) {
             EXPECT_EQ(valuesOf(g, 42), QStringList(4, "-0.41421356"));
         }},
        {"counter-clockwise under a mirror in X", [] { DocumentPrefs::setMirror(true, false); },
         [&](CutSetting *l) {
             std::unique_ptr<Shape> p = roundedSquare({0, 0}, 20, 5, false);
             p->cutSetting = l;
             return one(std::move(p));
         },
         [](const std::vector<Group> &g) {
             // One mirror reverses the sense of travel, so the sign must turn along with the
             // points. If only the points were mirrored, every corner would curve inwards.
             EXPECT_EQ(valuesOf(g, 42), QStringList(4, "-0.41421356"));
         }},
        {"counter-clockwise under a mirror in Y", [] { DocumentPrefs::setMirror(false, true); },
         [&](CutSetting *l) {
             std::unique_ptr<Shape> p = roundedSquare({0, 0}, 20, 5, false);
             p->cutSetting = l;
             return one(std::move(p));
         },
         [](const std::vector<Group> &g) {
             EXPECT_EQ(valuesOf(g, 42), QStringList(4, "-0.41421356"));
         }},
        {"counter-clockwise under both mirrors", [] { DocumentPrefs::setMirror(true, true); },
         [&](CutSetting *l) {
             std::unique_ptr<Shape> p = roundedSquare({0, 0}, 20, 5, false);
             p->cutSetting = l;
             return one(std::move(p));
         },
         [](const std::vector<Group> &g) {
             // Two mirrors together are a half turn, which keeps the sense of travel, so the sign
             // is positive again.
             EXPECT_EQ(valuesOf(g, 42), QStringList(4, "0.41421356"));
         }},
        {"mirror in X on a 400 mm work area", [] { DocumentPrefs::setMirror(true, false); },
         [&](CutSetting *l) {
             std::vector<std::unique_ptr<Shape>> v;
             std::unique_ptr<Shape> p = fixtures::polyline({{10, 20}, {30, 20}}, false);
             p->cutSetting = l;
             v.push_back(std::move(p));
             v.push_back(ellipse(3, 3, Matrix2x3::fromTranslation({10, 20}), l));
             return v;
         },
         [](const std::vector<Group> &g) {
             // Mirrored about the work area, x becomes 400 - 10 = 390 and 400 - 30 = 370, while y
             // stays.
             EXPECT_EQ(valueOf(entity(g, "VERTEX", 0), 10), "390");
             EXPECT_EQ(valueOf(entity(g, "VERTEX", 0), 20), "20");
             EXPECT_EQ(valueOf(entity(g, "VERTEX", 1), 10), "370");
             // An open path writes no flag group at all, not a flag of 0.
             EXPECT_EQ(valueOf(entity(g, "POLYLINE"), 70), "<none>");
             EXPECT_EQ(valueOf(entity(g, "CIRCLE"), 10), "390");
         }},
        {"mirror in Y on a 300 mm work area, centimetres", [] {
             DocumentPrefs::setMirror(false, true);
             DocumentPrefs::setDxfUnits(1);
         },
         [&](CutSetting *l) { return one(ellipse(10, 5, Matrix2x3::fromTranslation({10, 20}), l)); },
         [](const std::vector<Group> &g) {
             EXPECT_EQ(countOf(g, 0, "ELLIPSE"), 0);
             // The centre's y becomes 300 - 20 = 280, so the ellipse spans 275 to 285 mm and 0 to
             // 20 mm in x. Divided by ten, that is 27.5 to 28.5 and 0 to 2. The tolerance of 0.005
             // cm equals the 0.05 mm used above.
             expectVertexBox(g, 0, 27.5, 2, 28.5, 0.005);
             // The left edge lies at x = 0, where scaling or mirroring can produce a negative
             // zero. It must be written as plain 0.
             EXPECT_FALSE(valuesOf(g, 10).contains("-0"));
         }},
        {"handles run over the records in file order", [] {},
         [&](CutSetting *l) {
             std::vector<std::unique_ptr<Shape>> v;
             v.push_back(ellipse(1, 1, Matrix2x3(), l));
             std::unique_ptr<Shape> p = fixtures::polyline({{0, 0}, {1, 0}, {1, 1}}, false);
             p->cutSetting = l;
             v.push_back(std::move(p));
             v.push_back(ellipse(1, 2, Matrix2x3(), l));
             return v;
         },
         [](const std::vector<Group> &g) {
             // CIRCLE 90, POLYLINE 91, VERTEX 92-94, SEQEND uses 95, then the ellipse's POLYLINE 96
             // and its vertices.
             const QStringList handles = valuesOf(g, 5);
             ASSERT_GT(handles.size(), 6);
             // The jump from 94 to 96 is intended: SEQEND uses up a number without writing it.
             // Handles are hexadecimal, so the loop below parses them in base 16, where 99 is
             // followed by 9A.
             EXPECT_EQ(handles.mid(0, 6), QStringList({"90", "91", "92", "93", "94", "96"}));
             for (qsizetype i = 6; i < handles.size(); ++i)
                 EXPECT_EQ(handles[i].toInt(nullptr, 16), handles[i - 1].toInt(nullptr, 16) + 1);
             EXPECT_EQ(valueOf(entity(g, "SEQEND"), 5), "<none>");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case begins from the defaults, so that units or mirrors set by the previous one do
        // not carry over.
        SetUp();
        c.prefs();
        const std::vector<std::unique_ptr<Shape>> shapes = c.shapes(&red);
        // The list holds plain pointers, while the vector above owns the shapes and has to stay
        // alive until the export is done.
        QList<Shape *> list;
        for (const auto &s : shapes)
            list << s.get();
        bool ok = false;
        const QByteArray bytes = exportBytes(list, &ok);
        EXPECT_TRUE(ok);
        const std::vector<Group> g = groupsOf(bytes);
        // A failing check prints the whole exported file along with the case name.
        SCOPED_TRACE(bytes.toStdString());
        c.check(g);
        TearDown();
    }
}

TEST_F(DxfExport, LayersAreListedOnceInSlotOrderAndGroupsDissolve)
{
    auto group = std::make_unique<GroupShape>();
    // release() hands each ellipse over to the group, which is why nothing here deletes them.
    group->addChild(ellipse(1, 1, Matrix2x3(), &red).release(), false);
    group->addChild(ellipse(2, 2, Matrix2x3(), &blue).release(), false);
    group->addChild(ellipse(3, 3, Matrix2x3(), &red).release(), false);
    auto noLayer = fixtures::polyline({{0, 0}, {1, 0}}, false);
    const std::vector<Group> g = groupsOf(exportBytes({group.get(), noLayer.get()}));

    EXPECT_EQ(valueOf(entity(g, "TABLE"), 70), "2");
    // Code 2 carries section, table and layer names alike, so one list shows them all in file
    // order. Layer_1 comes before Layer_3 although the red shape stands first, and the shape
    // without a layer adds no entry.
    EXPECT_EQ(valuesOf(g, 2), QStringList({"HEADER", "TABLES", "LAYER", "Layer_1", "Layer_3", "ENTITIES"}));
    EXPECT_EQ(valueOf(entity(g, "LAYER", 0), 62), "5"); // (10, 10, 240) is nearest to blue
    EXPECT_EQ(valueOf(entity(g, "LAYER", 1), 62), "1");
    EXPECT_EQ(countOf(g, 0, "CIRCLE"), 3);
    EXPECT_EQ(countOf(g, 0, "BLOCK") + countOf(g, 0, "INSERT"), 0);
    // The second child is the blue one, so the entities keep the order of the shapes even though
    // the layers are sorted.
    EXPECT_EQ(valueOf(entity(g, "CIRCLE", 1), 8), "Layer_1");
    // A shape without a layer: empty name, colour 0.
    EXPECT_EQ(valueOf(entity(g, "POLYLINE"), 8), "");
    EXPECT_EQ(valueOf(entity(g, "POLYLINE"), 62), "0");
}

TEST_F(DxfExport, ABitmapAloneGivesItsLayerAndNoEntities)
{
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->cutSetting = &red;
    bool ok = false;
    const std::vector<Group> g = groupsOf(exportBytes({bitmap.get()}, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(countOf(g, 2, "Layer_3"), 1);
    // Guards the indexes counted from the end below.
    ASSERT_GE(g.size(), 4u);
    const size_t n = g.size();
    // ENDSEC follows directly on the section's name, so the section is present but holds no
    // entity.
    EXPECT_EQ(g[n - 3].value, "ENTITIES");
    EXPECT_EQ(g[n - 2].value, "ENDSEC");
    EXPECT_EQ(g[n - 1].value, "EOF");
}

TEST_F(DxfExport, NearestColourNumbers)
{
    struct Case { QColor colour; int index; };
    const Case cases[] = {
        {QColor(0, 0, 0), 7},       {QColor(255, 0, 0), 1},     {QColor(254, 1, 0), 1},
        {QColor(0, 0, 255), 5},     {QColor(255, 255, 255), 255}, {QColor(128, 128, 128), 8},
        {QColor(255, 159, 127), 21},
    };
    // The table covers exact colours, one that is off by a step in two channels, (254, 1, 0), and
    // the two ends of the grey scale: black gives 7 and white gives 255.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour.name().toStdString());
        EXPECT_EQ(DXFTranslator::nearestAciIndex(c.colour), c.index);
    }
}

TEST(DxfPair, WritesCodeAndValueLines)
{
    struct Case { QVariant value; const char *text; };
    const Case cases[] = {
        {QVariant(QStringLiteral("Layer_3")), "Layer_3"},
        {QVariant(QStringLiteral("\u00e9t\u00e9")), "\u00e9t\u00e9"},
        {QVariant(42), "42"},
        {QVariant(0.0), "0"},
        {QVariant(-0.0), "0"},
        {QVariant(0.5), "0.5"},
        {QVariant(1.0 / 3.0), "0.33333333"},
        {QVariant(123456789.0), "1.2345679e+08"},
        {QVariant(0.00001), "1e-05"},
        {QVariant(10.0f / 25.4f), "0.39370078"},
        {QVariant(6.283185307179586), "6.2831853"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QByteArray out;
        QTextStream s(&out);
        // Notation and precision belong to the stream, not to the pair. With eight significant
        // digits 1/3 becomes 0.33333333 and 123456789 becomes 1.2345679e+08.
        s.setRealNumberNotation(QTextStream::SmartNotation);
        s.setRealNumberPrecision(8);
        DXFTranslator::writeDxfPair(s, 40, c.value);
        // The text stream buffers, so the byte array would still be empty without this.
        s.flush();
        EXPECT_EQ(QString::fromUtf8(out), QStringLiteral("  40\n") + QString::fromUtf8(c.text) + "\n");
    }
    testsupport::LogCapture log;
    QByteArray out;
    QTextStream s(&out);
    DXFTranslator::writeDxfPair(s, 10, QVariant(QPointF(1, 2)));
    s.flush();
    // A type that cannot be written still gives its code line and an empty value line. That keeps
    // the file in pairs, so a reader does not take the next code for a value.
    EXPECT_EQ(out, QByteArray("  10\n\n"));
    EXPECT_TRUE(log.contains("Invalid DXF property type QPointF")) << log.messages().join('\n').toStdString();
}

TEST_F(DxfExport, FailingDevicesAreReportedAndEmptyListsWriteNothing)
{
    auto c = ellipse(10, 10, Matrix2x3(), &red);
    auto r = roundedSquare({0, 0}, 20, 5, false);
    r->cutSetting = &red;
    const QByteArray whole = exportBytes({c.get(), r.get()});
    // Makes sure that the fixed limits of 60 and 140 bytes below fall inside the file.
    ASSERT_GT(whole.size(), 200);
    testsupport::LogCapture log;
    {
        SCOPED_TRACE("/dev/full");
        // On Linux this device opens normally and refuses every write as if the disk were full. It
        // is opened unbuffered so that the error comes with the write itself and not with a later
        // flush.
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        DXFTranslator t;
        EXPECT_FALSE(t.exportShapes({c.get(), r.get()}, &full));
    }
    {
        SCOPED_TRACE("closed buffer");
        QByteArray bytes;
        // The buffer is never opened, so the export has to notice a device it cannot write to.
        QBuffer closed(&bytes);
        DXFTranslator t;
        EXPECT_FALSE(t.exportShapes({c.get()}, &closed));
        EXPECT_TRUE(bytes.isEmpty());
    }
    // The device goes away in each section in turn: after the header, inside the tables, inside
    // the entities, one byte before the end.
    for (qint64 limit : {qint64(0), qint64(60), qint64(140), whole.size() / 2, whole.size() - 1}) {
        SCOPED_TRACE(limit);
        FailingAfter device(limit);
        DXFTranslator t;
        // With a limit one byte short of the file, the last write is the one refused. The result
        // is only right if the state of the stream is still checked after everything has been
        // sent.
        EXPECT_FALSE(t.exportShapes({c.get(), r.get()}, &device));
    }
    {
        // The counterpart to the failures above: a limit of exactly the file's size lets
        // everything through.
        FailingAfter device(whole.size());
        DXFTranslator t;
        EXPECT_TRUE(t.exportShapes({c.get(), r.get()}, &device));
        EXPECT_EQ(device.taken, whole.size());
    }
    {
        SCOPED_TRACE("empty list");
        // Starts as true, so the false below must come from the export and not from the initial
        // value.
        bool ok = true;
        EXPECT_TRUE(exportBytes({}, &ok).isEmpty());
        EXPECT_FALSE(ok);
    }
}

TEST_F(DxfExport, ArrayInstancesAreWrittenAndFreed)
{
    LaserDocument doc;
    // The global document is put back at the end, because doc is local and must not be left behind
    // in the global pointer.
    LaserDocument *previous = appGlobals.document;
    appGlobals.document = &doc;
    auto *source = fixtures::polyline(fixtures::rectPoints(0, 0, 2, 2), true).release();
    source->cutSetting = &blue;
    auto *array = new ArrayShape;
    // Three columns give three places, and the source already occupies one of them.
    array->params.numCols = 3;
    doc.addShape(source, true);
    array->addSources({source});
    doc.addShape(array, true);

    // The export creates shapes for the copies on the way. Comparing the live count before and
    // after shows whether they were all deleted again.
    const int shapesBefore = Shape::liveShapeCount;
    {
        SCOPED_TRACE("the array alone");
        const std::vector<Group> g = groupsOf(exportBytes({array}));
        // Two copies besides the source's own place; their layer is the source's.
        EXPECT_EQ(countOf(g, 0, "POLYLINE"), 2);
        // Each copy writes its layer on the POLYLINE and on its four VERTEX records: 2 + 2 * 4 =
        // 10.
        EXPECT_EQ(countOf(g, 8, "Layer_1"), 2 + 2 * 4);
        EXPECT_EQ(Shape::liveShapeCount, shapesBefore);
    }
    {
        SCOPED_TRACE("a group of arrays, flattened");
        DocumentPrefs::setDxfExportArcs(false);
        auto *source2 = fixtures::polyline(fixtures::rectPoints(10, 0, 2, 2), true).release();
        source2->cutSetting = &red;
        doc.addShape(source2, true);
        auto *second = new ArrayShape;
        second->params.numCols = 3;
        second->addSources({source2});
        auto group = std::make_unique<GroupShape>();
        group->addChild(second, false);
        const int before = Shape::liveShapeCount;
        const std::vector<Group> g = groupsOf(exportBytes({source, group.get()}));
        // The source itself, then the two copies of the second array.
        EXPECT_EQ(countOf(g, 0, "POLYLINE"), 3);
        // Both copies use the layer, yet the table lists it once.
        EXPECT_EQ(countOf(g, 2, "Layer_3"), 1);
        EXPECT_EQ(Shape::liveShapeCount, before);
        // The group deletes this array at the end of the block, while source2 belongs to the
        // document and lives on, so the two are separated first.
        second->detachSources();
    }
    appGlobals.document = previous;
}

// Our own import reads an export back: the vertices to the file's eight digits, the bulge arcs as
// arcs, each layer as the colour number nearest to its colour.
TEST_F(DxfExport, OurImportReadsTheExportBack)
{
    struct Case { bool mirrorX; bool mirrorY; int units; double mmPerUnit; };
    const Case cases[] = {
        {false, false, 0, 1.0}, {true, false, 4, 25.4}, {false, true, 1, 10.0}, {true, true, 0, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.mirrorX << c.mirrorY << " units " << c.units);
        DocumentPrefs::setMirror(c.mirrorX, c.mirrorY);
        DocumentPrefs::setDxfUnits(c.units);
        auto rounded = roundedSquare({50, 40}, 30, 7.5f, false);
        rounded->cutSetting = &red;
        auto zigzag = fixtures::polyline({{5.125f, 7.0f}, {19.75f, 3.5f}, {33.3f, 21.7f}}, false);
        zigzag->cutSetting = &blue;
        const QByteArray bytes = exportBytes({rounded.get(), zigzag.get()});

        // The import reads the file's units as the same preference says.
        DXFTranslator in;
        // The caller owns the imported tree.
        std::unique_ptr<GroupShape> back(in.importData(bytes.constData(), bytes.size()));
        ASSERT_TRUE(back) << bytes.toStdString();
        const QList<Shape *> leaves = back->leafShapes();
        ASSERT_EQ(leaves.size(), 2) << bytes.toStdString();
        // The file holds the mirrored design on the work area; the import mirrors it back and
        // adds the work area's size on the mirrored axes, so the design comes back in place.
        const auto expected = [&](Point2 p) { return p; };

        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            PathShape *original = i == 0 ? rounded.get() : zigzag.get();
            ASSERT_EQ(leaves[i]->kind(), ShapeKind::Path);
            auto *path = static_cast<PathShape *>(leaves[i]);
            const Matrix2x3 w = path->worldTransform();
            // Every original vertex has an imported one at its place; eight digits of the file
            // value plus float storage of a few hundred millimetres.
            const double vertexTol = 400.0 * 1e-7 + 1e-4;
            for (int v = 0; v < original->vertCount(); ++v) {
                const Point2 want = expected(original->vertexPos(v));
                // The nearest imported vertex is searched for instead of comparing by index, so
                // the import is free to start elsewhere or to add vertices.
                double nearest = 1e9;
                for (int k = 0; k < path->vertCount(); ++k) {
                    const Point2 got = w.map(path->vertexPos(k));
                    nearest = std::min(nearest, double((got - want).length()));
                }
                EXPECT_LT(nearest, vertexTol) << "vertex " << v;
            }
            // The rounded square comes back closed, the zigzag open.
            EXPECT_EQ(path->isClosed(), i == 0);
            // The arcs come back as arcs: the outlines agree along their whole length.
            testsupport::SampleRun want = testsupport::shapeSamples(original);
            for (auto &p : want) {
                const Point2 m = expected(Point2(float(p.x), float(p.y)));
                p = {m.x, m.y};
            }
            // A cubic quarter circle strays from the true arc by up to about 0.00027 of its
            // radius. For a radius of 7.5 that is about 0.002 mm, and the limit comes to 0.00235
            // mm.
            const double arcTol = 3e-4 * 7.5 + 1e-4;
            // The distance is taken in both directions. An import that lost part of the outline
            // would still lie close to the original everywhere, and only the reverse comparison
            // would show the gap.
            EXPECT_LT(testsupport::farthestFrom(testsupport::shapeSamples(path), want), arcTol);
            EXPECT_LT(testsupport::farthestFrom(want, testsupport::shapeSamples(path)), arcTol);
        }

        const auto &groups = in.colorMap().groups();
        const auto colourOf = [&](Shape *s) {
            const int gi = in.colorMap().groupOf(s);
            // A shape in no group gives an invalid colour, which equals neither expected value, so
            // the check fails without an index below zero.
            return gi < 0 ? QColor() : QColor(groups[gi].red, groups[gi].green, groups[gi].blue);
        };
        EXPECT_EQ(colourOf(leaves[0]), QColor(255, 0, 0));
        // The file stores only a colour number, so (10, 10, 240) comes back as the pure blue of
        // number 5.
        EXPECT_EQ(colourOf(leaves[1]), QColor(0, 0, 255));
    }
}
