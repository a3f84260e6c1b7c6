// The plain entities judged by ezdxf: drawings of three versions, with and without extents and
// units in their header, written by ezdxf, which also says what they hold (its bounds and its
// flattening of every entity); our import must agree entity by entity.
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/translators/ImportColorMap.h"
#include "fileio/DXFTranslator.h"

#include "support/CancellingJoin.h"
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
#include <memory>
#include <vector>

using testsupport::CancellingJoin;
using testsupport::SamplePoint;
using testsupport::SampleRun;

namespace {

// ezdxf flattens to 0.01 drawing units: its chords miss the curve by up to that much.
constexpr double kFlattening = 0.01;
// Our arcs are cubics in quarter turns, whose radial error is below 3e-4 of the radius (radii
// up to 10 units here); float storage adds a little.
constexpr double kArcTol = 3e-4 * 10.0;
constexpr double kStorageTol = 1e-4;

const testsupport::PythonFixtureRun &oracle()
{
    static testsupport::PythonFixtureRun run(QStringLiteral("dxf/entities_oracle.py"));
    return run;
}

// An import whose second batch of touching paths is cancelled part-way.
class CancellingSecondJoin : public DXFTranslator
{
public:
    int joins = 0;
    bool cancelled = false;

protected:
    // The import deletes its join after the batch: the join reports on its way out.
    struct ReportingJoin : CancellingJoin
    {
        bool *report = nullptr;
        ~ReportingJoin() override { *report = *report || cancelled; }
    };

    std::unique_ptr<JoinShapes> createJoin() override
    {
        auto join = std::make_unique<ReportingJoin>();
        join->progressIntervalMs = -1;
        join->cancelAt = ++joins == 2 ? 10 : -1;
        join->report = &cancelled;
        return join;
    }
};

template <class Reader = DXFTranslator>
struct Imported
{
    Reader translator;
    std::unique_ptr<GroupShape> root;
    std::vector<Shape *> shapes;

    explicit Imported(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = f.readAll();
        root.reset(translator.importData(bytes.constData(), bytes.size()));
        if (root)
            for (Shape *s = root->firstChild(); s; s = s->nextShape())
                shapes.push_back(s);
    }

    QColor colourOf(Shape *shape) const
    {
        for (const ImportColorGroup &g : translator.colorMap().groups())
            if (g.shapes.contains(shape))
                return QColor(g.red, g.green, g.blue);
        return {};
    }
};

// The oracle's world points as our import places them: less the header's extents, in mm.
struct Placement
{
    double shiftX = 0, shiftY = 0, scale = 1;

    explicit Placement(const QJsonObject &row)
        : shiftX(row["shift"].toArray()[0].toDouble()), shiftY(row["shift"].toArray()[1].toDouble()),
          scale(row["scale"].toDouble())
    {
    }
    SampleRun map(const QJsonArray &points) const
    {
        SampleRun run = testsupport::jsonSamples(points);
        for (SamplePoint &p : run)
            p = {(p.x - shiftX) * scale, (p.y - shiftY) * scale};
        return run;
    }
};

double dashLength(PathShape &path)
{
    double length = 0;
    for (const SampleRun &run : testsupport::pathSamples(path))
        for (size_t i = 0; i + 1 < run.size(); ++i)
            length += std::hypot(run[i + 1].x - run[i].x, run[i + 1].y - run[i].y);
    return length;
}

class DxfEntityOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Paths are joined by layer: the colours must find their layers.
        buildDefaultCutLayers();
        DocumentPrefs::setDxfUnits(0);
        DocumentPrefs::setDxfAutoDetectUnits(true);
        DocumentPrefs::setDxfAutoClose(0.0f);
        DocumentPrefs::setMirror(false, false);
        if (!oracle().error.isEmpty() || oracle().rows.isEmpty())
            GTEST_SKIP() << "ezdxf not usable: " << oracle().error.toStdString();
    }
    void TearDown() override { DocumentPrefs::setDxfAutoClose(DocumentPrefs::kDefaultDxfAutoClose); }
};

} // namespace

TEST_F(DxfEntityOracle, EveryEntityLiesOnEzdxfsFlatteningInEveryVersionAndHeader)
{
    int drawings = 0, scaled = 0, shifted = 0;
    for (const QJsonValue &v : oracle().rows) {
        const QJsonObject row = v.toObject();
        if (row["kind"] != "entities")
            continue;
        SCOPED_TRACE(row["file"].toString().toStdString());
        const Placement place(row);
        scaled += place.scale != 1.0 ? 1 : 0;
        shifted += place.shiftX != 0.0 ? 1 : 0;
        Imported<> im(row["file"].toString());
        ASSERT_TRUE(im.root);
        const QJsonArray entities = row["entities"].toArray();
        ASSERT_EQ(im.shapes.size(), size_t(entities.size()));

        const double tol = (kFlattening + kStorageTol) * place.scale + kArcTol * place.scale;
        for (qsizetype i = 0; i < entities.size(); ++i) {
            const QJsonObject e = entities[i].toObject();
            const QString type = e["type"].toString();
            SCOPED_TRACE(type.toStdString() + " #" + std::to_string(i));
            Shape *shape = im.shapes[size_t(i)];
            const bool ellipse = type == "CIRCLE" || (type == "ELLIPSE" && e["full"].toBool());
            ASSERT_EQ(shape->kind(), ellipse ? ShapeKind::Ellipse : ShapeKind::Path);

            std::vector<SampleRun> theirs;
            for (const QJsonValue &run : e["runs"].toArray())
                theirs.push_back(place.map(run.toArray()));
            const SampleRun ours = testsupport::shapeSamples(shape);
            EXPECT_LE(testsupport::farthestFrom(ours, theirs), tol);
            // A dashed line covers only part of ezdxf's solid one.
            if (!e["dashed"].toBool()) {
                EXPECT_LE(testsupport::farthestFrom(testsupport::flatSamples(theirs), std::vector<SampleRun>{ours}),
                          tol);
            }
        }

        // The drawing's bounds are ezdxf's, moved and scaled as the header says.
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (Shape *s : im.shapes)
            for (SamplePoint p : testsupport::shapeSamples(s)) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        const QJsonArray b = row["bounds"].toArray();
        const double boundsTol = (1e-4 + kArcTol) * place.scale;
        EXPECT_NEAR(minX, (b[0].toDouble() - place.shiftX) * place.scale, boundsTol);
        EXPECT_NEAR(minY, (b[1].toDouble() - place.shiftY) * place.scale, boundsTol);
        EXPECT_NEAR(maxX, (b[2].toDouble() - place.shiftX) * place.scale, boundsTol);
        EXPECT_NEAR(maxY, (b[3].toDouble() - place.shiftY) * place.scale, boundsTol);
        ++drawings;
    }
    EXPECT_EQ(drawings, 6);
    // R12 has no $INSUNITS: of the three drawings with a header, two are in inches.
    EXPECT_EQ(scaled, 2);
    EXPECT_EQ(shifted, 3);
}

TEST_F(DxfEntityOracle, ColoursAndDashesWhereTheImportDiffersFromEzdxf)
{
    int red = 0, trueColours = 0, dashed = 0;
    for (const QJsonValue &v : oracle().rows) {
        const QJsonObject row = v.toObject();
        if (row["kind"] != "entities")
            continue;
        SCOPED_TRACE(row["file"].toString().toStdString());
        const Placement place(row);
        Imported<> im(row["file"].toString());
        ASSERT_TRUE(im.root);
        const QJsonArray entities = row["entities"].toArray();
        ASSERT_EQ(im.shapes.size(), size_t(entities.size()));
        for (qsizetype i = 0; i < entities.size(); ++i) {
            const QJsonObject e = entities[i].toObject();
            SCOPED_TRACE(e["type"].toString().toStdString() + " #" + std::to_string(i));
            Shape *shape = im.shapes[size_t(i)];
            // ezdxf's colour number, the layer's where the entity has none; 7 (white on a dark
            // screen in ezdxf's table) is black on a laser's white bed.
            const int aci = e["aci"].toInt();
            red += aci == 1 ? 1 : 0;
            EXPECT_EQ(im.colourOf(shape), aci == 7 ? QColor(0, 0, 0) : DXFTranslator::aciColour(aci));
            // An entity's true colour is not read: it takes its colour number, here the layer's.
            if (!e["trueColor"].isNull()) {
                const QJsonArray c = e["trueColor"].toArray();
                EXPECT_NE(im.colourOf(shape), QColor(c[0].toInt(), c[1].toInt(), c[2].toInt()));
                ++trueColours;
            }
            if (shape->kind() != ShapeKind::Path || e["type"] != "LINE")
                continue;
            auto *path = static_cast<PathShape *>(shape);
            const SampleRun line = place.map(e["runs"].toArray()[0].toArray());
            const double full = std::hypot(line[1].x - line[0].x, line[1].y - line[0].y);
            if (e["dashed"].toBool()) {
                // Dash 1 and gap 0.5, at the entity's scale 2 over 37 units: twelve whole
                // dashes and a last one cut to 1. $LTSCALE 3 changes nothing.
                EXPECT_EQ(path->primCount(), 13);
                EXPECT_NEAR(dashLength(*path), 25.0 * place.scale, 1e-3 * place.scale);
                ++dashed;
            } else {
                // The line on the dashed layer, like every other line, is drawn solid: ezdxf
                // would dash it by its layer's line type.
                EXPECT_EQ(path->primCount(), 1);
                EXPECT_NEAR(dashLength(*path), full, 1e-3 * place.scale);
            }
        }
    }
    EXPECT_EQ(red, 6);
    EXPECT_EQ(trueColours, 2); // R2018 only
    EXPECT_EQ(dashed, 4);      // R2000 and R2018
}

TEST_F(DxfEntityOracle, TouchingSegmentsOfClosedOutlinesJoinBatchByBatch)
{
    QJsonObject row;
    for (const QJsonValue &v : oracle().rows)
        if (v.toObject()["kind"] == "outlines")
            row = v.toObject();
    ASSERT_FALSE(row.isEmpty());
    const QString file = row["file"].toString();
    const QJsonObject counts = row["counts"].toObject();
    const int outlines = row["outlines"].toInt();
    // Segments of the red (1) and of the blue (5) outlines.
    const int segments[2] = {counts["LINE-1"].toInt() + counts["ARC-1"].toInt(),
                             counts["LINE-5"].toInt() + counts["ARC-5"].toInt()};

    {
        DocumentPrefs::setDxfAutoClose(0.0f);
        Imported<> im(file);
        EXPECT_EQ(im.shapes.size(), size_t(segments[0] + segments[1]));
    }
    DocumentPrefs::setDxfAutoClose(0.01f);
    {
        Imported<> im(file);
        ASSERT_EQ(im.shapes.size(), size_t(outlines));
        for (Shape *s : im.shapes) {
            ASSERT_EQ(s->kind(), ShapeKind::Path);
            EXPECT_TRUE(static_cast<PathShape *>(s)->isClosed());
        }
    }

    // The second batch is cancelled: the first stays joined, the second as it was read, and no
    // segment is lost.
    Imported<CancellingSecondJoin> im(file);
    ASSERT_EQ(im.translator.joins, 2);
    ASSERT_TRUE(im.translator.cancelled);
    int closed = 0, open = 0;
    QColor closedColour, openColour;
    for (Shape *s : im.shapes) {
        ASSERT_EQ(s->kind(), ShapeKind::Path);
        const bool isClosed = static_cast<PathShape *>(s)->isClosed();
        (isClosed ? closed : open) += 1;
        QColor &colour = isClosed ? closedColour : openColour;
        if (!colour.isValid())
            colour = im.colourOf(s);
        EXPECT_EQ(im.colourOf(s), colour);
    }
    EXPECT_EQ(closed, outlines / 2);
    ASSERT_NE(closedColour, openColour);
    EXPECT_EQ(open, segments[openColour == QColor(255, 0, 0) ? 0 : 1]);
}
