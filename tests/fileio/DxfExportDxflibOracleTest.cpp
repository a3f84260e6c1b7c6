// The DXF export read back by dxflib, the DXF library QCAD reads with: it must find the same
// layers, circles, polylines and vertices the shapes make, with their values, and no ellipse
// (R12 has none).
#include "core/AppGlobals.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/DXFTranslator.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What dxflib hands over, counted.
struct Reader : DL_CreationAdapter
{
    std::vector<std::string> layers;
    std::map<std::string, int> layerColours;
    std::vector<DL_CircleData> circles;
    std::vector<DL_EllipseData> ellipses;
    std::vector<int> polylineFlags;
    std::vector<std::string> polylineLayers;
    std::vector<DL_VertexData> vertices;

    void addLayer(const DL_LayerData &data) override
    {
        layers.push_back(data.name);
        layerColours[data.name] = attributes.getColor();
    }
    void addCircle(const DL_CircleData &data) override { circles.push_back(data); }
    void addEllipse(const DL_EllipseData &data) override { ellipses.push_back(data); }
    void addPolyline(const DL_PolylineData &data) override
    {
        polylineFlags.push_back(data.flags);
        polylineLayers.push_back(attributes.getLayer());
    }
    void addVertex(const DL_VertexData &data) override { vertices.push_back(data); }
};

std::unique_ptr<EllipseShape> ellipse(float rx, float ry, Point2 at, CutSetting *layer)
{
    auto e = std::make_unique<EllipseShape>();
    e->halfWidth = rx;
    e->halfHeight = ry;
    e->cutSetting = layer;
    e->setTransform(Matrix2x3::fromTranslation(at));
    e->markContentChanged();
    return e;
}

// A half disc over the x axis from (cx - r, cy) to (cx + r, cy): one line and two quarter
// cubics, counter-clockwise, closed on vertex 0.
std::unique_ptr<PathShape> halfDisc(Point2 c, float r, CutSetting *layer)
{
    constexpr float kKappa = 0.5522847498f;
    const float k = kKappa * r;
    auto path = std::make_unique<PathShape>();
    PathVertex left = PathVertex::at({c.x - r, c.y});
    PathVertex right = PathVertex::at({c.x + r, c.y});
    PathVertex top = PathVertex::at({c.x, c.y + r});
    right.setC0({c.x + r, c.y + k});
    top.setC1({c.x + k, c.y + r});
    top.setC0({c.x - k, c.y + r});
    left.setC1({c.x - r, c.y + k});
    path->verts.append(left);
    path->verts.append(right);
    path->verts.append(top);
    path->prims.append(PathPrimitive{PathPrimitive::Line, 0, 1});
    path->prims.append(PathPrimitive{PathPrimitive::Cubic, 1, 2});
    path->prims.append(PathPrimitive{PathPrimitive::Cubic, 2, 0});
    path->cutSetting = layer;
    return path;
}

} // namespace

TEST(DxfExportDxflibOracle, DxflibReadsTheLayersAndEntities)
{
    buildDefaultCutLayers();
    DocumentPrefs::setMirror(false, false);
    DocumentPrefs::setDxfUnits(0);
    CutSetting red;
    red.paletteEntry->index = 3;
    red.paletteEntry->color = QColor(255, 0, 0);
    CutSetting blue;
    blue.paletteEntry->index = 7;
    blue.paletteEntry->color = QColor(0, 0, 255);

    auto circle = ellipse(10, 10, {30, 30}, &red);
    auto oval = ellipse(20, 5, {100, 40}, &blue);
    auto half = halfDisc({60, 120}, 15, &red);
    auto group = std::make_unique<GroupShape>();
    auto *rect = fixtures::polyline(fixtures::rectPoints(340, 150, 30, 20), true).release();
    rect->cutSetting = &blue;
    group->addChild(rect, false);
    auto open = fixtures::polyline({{0, 0}, {5, 5}, {10, 0}}, false);
    open->cutSetting = &blue;
    const QList<Shape *> shapes{circle.get(), oval.get(), half.get(), group.get(), open.get()};

    for (bool arcs : {true, false}) {
        SCOPED_TRACE(arcs ? "arcs" : "flattened");
        DocumentPrefs::setDxfExportArcs(arcs);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        DXFTranslator t;
        ASSERT_TRUE(t.exportShapes(shapes, &buffer));

        std::stringstream stream(bytes.toStdString());
        Reader reader;
        DL_Dxf dxf;
        ASSERT_TRUE(dxf.in(stream, &reader));

        EXPECT_EQ(reader.layers, (std::vector<std::string>{"Layer_3", "Layer_7"}));
        EXPECT_EQ(reader.layerColours["Layer_3"], 1);
        EXPECT_EQ(reader.layerColours["Layer_7"], 5);
        ASSERT_EQ(reader.circles.size(), 1u);
        EXPECT_DOUBLE_EQ(reader.circles[0].cx, 30.0);
        EXPECT_DOUBLE_EQ(reader.circles[0].radius, 10.0);
        // R12 has no ELLIPSE: the oval comes as a closed POLYLINE of its own.
        EXPECT_TRUE(reader.ellipses.empty());
        EXPECT_EQ(reader.polylineLayers, (std::vector<std::string>{"Layer_7", "Layer_3", "Layer_7", "Layer_7"}));
        ASSERT_EQ(reader.polylineFlags.size(), 4u);
        EXPECT_EQ(reader.polylineFlags[0] & 1, 1);
        EXPECT_EQ(reader.polylineFlags[1] & 1, 1);
        EXPECT_EQ(reader.polylineFlags[2] & 1, 1);
        EXPECT_EQ(reader.polylineFlags[3] & 1, 0);

        const auto records = size_t(bytes.count("\nVERTEX\n"));
        EXPECT_EQ(reader.vertices.size(), records);
        int bulges = 0;
        for (const DL_VertexData &v : reader.vertices) {
            if (v.bulge != 0.0) {
                ++bulges;
                EXPECT_NEAR(v.bulge, std::tan(M_PI / 8.0), 1e-8);
            }
        }
        if (arcs) {
            // The half disc's three vertices (two quarter arcs), the rectangle's four, three open,
            // and the oval's flattened outline.
            EXPECT_GT(records, 3u + 4u + 3u + 8u);
            EXPECT_EQ(bulges, 2);
        } else {
            // Flattened: the half disc's arcs in many points, the closed runs repeat their first.
            EXPECT_GT(records, 3u + 5u + 3u + 8u);
            EXPECT_EQ(bulges, 0);
        }
    }
    DocumentPrefs::setDxfExportArcs(true);
}
