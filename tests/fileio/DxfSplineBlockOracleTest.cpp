// Splines and nested block inserts judged by ezdxf: the drawings are written by ezdxf, which
// also says what they hold (its Bézier decomposition and points of every spline, the entity
// counts and bounds of every drawing with inserts); our import must agree.
#include "core/geometry/CubicBezier.h"
#include "core/geometry/Matrix2x3.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/translators/ImportColorMap.h"
#include "fileio/DXFTranslator.h"

#include "support/Oracle.h"
#include "support/ShapeSamples.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

// Exact conversions keep the control points this closely (float storage of ~100 mm values).
constexpr double kExactTol = 1e-5;
// The flattening tolerance of a spline of this size: a quarter of "OutputTolerance".
constexpr double kSplineTol = DocumentPrefs::kDefaultOutputTolerance * 0.25;
// What the arc fitting of a sampled spline may add.
constexpr double kArcFitTol = 0.0125;
// ezdxf's points are taken 2000 to a curve of about 100 mm: their chords miss the curve by
// far less than this.
constexpr double kOracleChordTol = 1e-4;
// Bounds: ezdxf flattens at 1e-4 mm; our arcs are cubics in quarter turns, whose radial error
// is below 3e-4 of the radius (radii up to 10 mm here), and our own samples are this fine.
constexpr double kBoundsTol = 1e-4 + 3e-4 * 10.0 + 1e-4;
using testsupport::SamplePoint;
using testsupport::SampleRun;

const testsupport::PythonFixtureRun &oracle()
{
    static testsupport::PythonFixtureRun run(QStringLiteral("dxf/splines_blocks_oracle.py"));
    return run;
}

struct Imported
{
    DXFTranslator translator;
    std::unique_ptr<GroupShape> root;

    explicit Imported(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = f.readAll();
        root.reset(translator.importData(bytes.constData(), bytes.size()));
    }
};

class DxfOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DocumentPrefs::setDxfUnits(0);
        DocumentPrefs::setDxfAutoDetectUnits(true);
        DocumentPrefs::setDxfAutoClose(0.0f);
        DocumentPrefs::setMirror(false, false);
        DocumentPrefs::setOutputTolerance(DocumentPrefs::kDefaultOutputTolerance);
        if (!oracle().error.isEmpty() || oracle().rows.isEmpty())
            GTEST_SKIP() << "ezdxf not usable: " << oracle().error.toStdString();
    }
    void TearDown() override { DocumentPrefs::setDxfAutoClose(DocumentPrefs::kDefaultDxfAutoClose); }
};

} // namespace

TEST_F(DxfOracle, ExactSplinesKeepEzdxfsBezierPieces)
{
    int checked = 0;
    for (const QJsonValue &v : oracle().rows) {
        const QJsonObject row = v.toObject();
        const QJsonArray pieces = row["pieces"].toArray();
        if (row["kind"] != "spline" || pieces.isEmpty())
            continue;
        SCOPED_TRACE(row["file"].toString().toStdString());
        Imported im(row["file"].toString());
        ASSERT_TRUE(im.root);
        ASSERT_EQ(im.root->firstChild()->kind(), ShapeKind::Path);
        auto *path = static_cast<PathShape *>(im.root->firstChild());
        ASSERT_EQ(path->primCount(), pieces.size());
        for (int i = 0; i < path->primCount(); ++i) {
            const SampleRun want = testsupport::jsonSamples(pieces[i].toArray());
            CubicBezier c;
            const PathPrimitive &prim = path->prims.at(i);
            const bool cubic = path->bezierAt(i, c);
            const Point2 got[4] = {cubic ? c.start : path->vertexPos(prim.p0), c.control1, c.control2,
                                   cubic ? c.end : path->vertexPos(prim.p1)};
            for (int k = 0; k < 4; ++k) {
                if (!cubic && (k == 1 || k == 2))
                    continue;
                EXPECT_NEAR(got[k].x, want[size_t(k)].x, kExactTol) << "piece " << i << " point " << k;
                EXPECT_NEAR(got[k].y, want[size_t(k)].y, kExactTol) << "piece " << i << " point " << k;
            }
        }
        ++checked;
    }
    // open degree 2 and 3 and the doubled steps, in two versions
    EXPECT_EQ(checked, 8);
}

TEST_F(DxfOracle, EverySplineStaysWithinItsToleranceOfEzdxfsCurve)
{
    struct Seen
    {
        int exact = 0, sampled = 0, closed = 0;
    } seen;
    for (const QJsonValue &v : oracle().rows) {
        const QJsonObject row = v.toObject();
        if (row["kind"] != "spline")
            continue;
        SCOPED_TRACE(row["file"].toString().toStdString());
        Imported im(row["file"].toString());
        ASSERT_TRUE(im.root);
        ASSERT_EQ(im.root->countShapes(), 1);
        auto *path = static_cast<PathShape *>(im.root->firstChild());
        // ezdxf writes a closed curve with its first points already repeated and unclamped
        // knots: it must come in closed and on ezdxf's curve all the way round.
        const bool exact = row["exact"].toBool();
        if (row["closed"].toBool()) {
            EXPECT_TRUE(path->isClosed());
            // Exact: one piece per knot span of the curve's own domain, none traced twice.
            if (exact) {
                EXPECT_EQ(path->primCount(), row["spans"].toInt());
            }
        }
        const double tol = (exact ? kSplineTol : kSplineTol + kArcFitTol) + kOracleChordTol;
        const SampleRun ours = testsupport::flatSamples(testsupport::pathSamples(*path));
        const SampleRun theirs = testsupport::jsonSamples(row["points"].toArray());
        EXPECT_LE(testsupport::farthestFrom(ours, theirs), tol);
        EXPECT_LE(testsupport::farthestFrom(theirs, ours), tol);
        ++(exact ? seen.exact : seen.sampled);
        seen.closed += row["closed"].toBool() ? 1 : 0;
    }
    EXPECT_EQ(seen.exact, 12);
    EXPECT_EQ(seen.sampled, 20);
    EXPECT_EQ(seen.closed, 8);
}

TEST_F(DxfOracle, NestedInsertsMatchEzdxfsDecomposition)
{
    int checked = 0;
    for (const QJsonValue &v : oracle().rows) {
        const QJsonObject row = v.toObject();
        if (row["kind"] != "blocks")
            continue;
        SCOPED_TRACE(row["file"].toString().toStdString());
        Imported im(row["file"].toString());
        ASSERT_TRUE(im.root);

        std::map<int, int> kinds;
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (Shape *s : im.root->leafShapes()) {
            ++kinds[s->kind()];
            for (SamplePoint p : testsupport::shapeSamples(s)) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
        const QJsonObject counts = row["counts"].toObject();
        EXPECT_EQ(kinds[ShapeKind::Path],
                  counts["LINE"].toInt() + counts["ARC"].toInt() + counts["LWPOLYLINE"].toInt());
        EXPECT_EQ(kinds[ShapeKind::Ellipse], counts["CIRCLE"].toInt());
        const QJsonArray b = row["bounds"].toArray();
        EXPECT_NEAR(minX, b[0].toDouble(), kBoundsTol);
        EXPECT_NEAR(minY, b[1].toDouble(), kBoundsTol);
        EXPECT_NEAR(maxX, b[2].toDouble(), kBoundsTol);
        EXPECT_NEAR(maxY, b[3].toDouble(), kBoundsTol);

        // The entity with its own colour number is red in every copy, whatever inserts it.
        int red = 0;
        for (const ImportColorGroup &g : im.translator.colorMap().groups())
            if (QColor(g.red, g.green, g.blue) == QColor(255, 0, 0))
                for (Shape *s : g.shapes)
                    red += im.root->isDescendant(s) ? 1 : 0;
        EXPECT_EQ(red, row["red"].toInt());
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}
