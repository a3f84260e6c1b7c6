// The storage kept between rasters: which lists are kept and which rasters they serve, a plan
// whose second raster writes into the first one's pages with the same result, an output the
// caller took over that keeps its storage, the release after an idle while, and the large-page
// advice on freshly reserved photo-sized lists.

#include "planning/RasterBufferPool.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LayerPaletteEntry.h"
#include "document/pathengine/PathTree.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"
#include "planning/LayerGroup.h"

#include "support/FakeProtocol.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTest>

#include <cstdint>
#include <memory>

namespace {

// Vertices and primitives that make one mebibyte and more.
constexpr qsizetype kBigVertices = RasterBufferPool::kMinPooledBytes / qsizetype(sizeof(PathVertex)) + 1;
constexpr qsizetype kBigPrims = RasterBufferPool::kMinPooledBytes / qsizetype(sizeof(PathPrimitive)) + 1;

// Empties the process's pool before and after each test.
class RasterBufferPoolTest : public testing::Test
{
protected:
    RasterBufferPool &pool = RasterBufferPool::instance();
    void SetUp() override
    {
        pool.release();
        pool.idleReleaseMs = RasterBufferPool::kIdleReleaseMs;
    }
    void TearDown() override
    {
        pool.release();
        pool.idleReleaseMs = RasterBufferPool::kIdleReleaseMs;
    }
};

std::unique_ptr<PathShape> rasterPath(qsizetype vertices, qsizetype prims)
{
    auto path = std::make_unique<PathShape>();
    path->plannerFlags |= PathShape::rasterScanOutput;
    path->verts.items.resize(vertices);
    path->prims.items.resize(prims);
    return path;
}

// The VmFlags of the mapping that holds address, from /proc/self/smaps; empty when not found.
QByteArray mappingFlags(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<uintptr_t>(address);
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.startsWith("VmFlags:")) {
            if (inside)
                return line.mid(8).trimmed();
            continue;
        }
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (dash <= 0 || space <= dash)
            continue;
        bool okStart = false;
        bool okEnd = false;
        const qulonglong start = line.left(dash).toULongLong(&okStart, 16);
        const qulonglong end = line.mid(dash + 1, space - dash - 1).toULongLong(&okEnd, 16);
        if (okStart && okEnd)
            inside = at >= start && at < end;
    }
    return {};
}

bool hasFlag(const QByteArray &flags, const char *flag)
{
    return flags.split(' ').contains(QByteArray(flag));
}

} // namespace

TEST_F(RasterBufferPoolTest, KeepsLargeOwnRasterListsAndHandsThemToRastersTheyFit)
{
    struct Case
    {
        const char *name;
        bool raster;         // the discarded path is a raster output
        bool shared;         // another list shares its storage when it goes
        qsizetype keptItems; // vertices of the discarded path (three primitives for each)
        // Room the next raster asks for, from the capacity c of the discarded list.
        qsizetype (*need)(qsizetype c);
        bool reused;
    };
    auto same = [](qsizetype c) { return c; };
    const Case cases[] = {
        {"same size", true, false, kBigVertices, same, true},
        {"a little smaller", true, false, kBigVertices * 3, [](qsizetype c) { return c * 2 / 3; }, true},
        {"exactly half", true, false, kBigVertices * 2, [](qsizetype c) { return (c + 1) / 2; }, true},
        {"under half: fresh, the photo's pages stay here", true, false, kBigVertices * 2,
         [](qsizetype c) { return c / 2 - 1; }, false},
        {"larger than kept", true, false, kBigVertices, [](qsizetype c) { return c + 1; }, false},
        {"small lists are not kept", true, false, kBigVertices / 4, same, false},
        {"shared lists are not kept", true, true, kBigVertices, same, false},
        {"vector paths are not kept", false, false, kBigVertices, same, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pool.release();
        auto old = rasterPath(c.keptItems, 3 * c.keptItems);
        if (!c.raster)
            old->plannerFlags = 0;
        const PathVertex *oldVerts = old->verts.items.constData();
        const PathPrimitive *oldPrims = old->prims.items.constData();
        const qsizetype vertexNeed = c.need(old->verts.items.capacity());
        const qsizetype primNeed = c.need(old->prims.items.capacity());
        // Another path's list sharing the storage, as a clone of the output would.
        QList<PathVertex> sharedVerts;
        QList<PathPrimitive> sharedPrims;
        if (c.shared) {
            sharedVerts = old->verts.items;
            sharedPrims = old->prims.items;
        }
        pool.recycle(*old);
        const bool kept = c.raster && !c.shared && c.keptItems >= kBigVertices;
        EXPECT_EQ(pool.keptLists(), kept ? 2 : 0);
        // A kept path is left empty; the others are untouched.
        EXPECT_EQ(old->verts.size(), kept ? 0 : int(c.keptItems));
        old.reset();

        PathShape next;
        next.plannerFlags |= PathShape::rasterScanOutput;
        pool.reserve(next, vertexNeed, primNeed);
        EXPECT_EQ(next.verts.items.constData() == oldVerts, c.reused);
        EXPECT_EQ(next.prims.items.constData() == oldPrims, c.reused);
        EXPECT_GE(next.verts.items.capacity(), vertexNeed);
        EXPECT_GE(next.prims.items.capacity(), primNeed);
        EXPECT_TRUE(next.verts.isEmpty());
        EXPECT_EQ(pool.keptLists(), kept && !c.reused ? 2 : 0);
    }
}

TEST_F(RasterBufferPoolTest, KeepsOnlyTheLargestListsOfEachKind)
{
    const qsizetype sizes[] = {kBigVertices, kBigVertices * 8, kBigVertices * 4};
    for (const qsizetype n : sizes) {
        auto path = rasterPath(n, kBigPrims);
        pool.recycle(*path);
    }
    EXPECT_EQ(pool.keptLists(), int(2 * RasterBufferPool::kMaxKeptPerKind));
    // The smallest vertex list went: a raster of its size finds nothing to reuse, one of the
    // middle size does.
    PathShape small;
    pool.reserve(small, kBigVertices, 0);
    EXPECT_EQ(pool.keptLists(), int(2 * RasterBufferPool::kMaxKeptPerKind));
    PathShape middle;
    pool.reserve(middle, kBigVertices * 4, 0);
    EXPECT_EQ(pool.keptLists(), int(2 * RasterBufferPool::kMaxKeptPerKind) - 1);
}

namespace {

// One pass of an Image layer holding one grey photo, rasterised by the plan's own stage.
struct PhotoPass
{
    LayerPaletteEntry slot;
    CutBuilder plan;
    PathTree tree;
    DeviceDefinition device;
    testsupport::FakeProtocol protocol;
    CutSetting *layer = nullptr;

    PhotoPass()
    {
        // The pool keeps the storage of rasters held as lists; rows have none to keep.
        plan.rasterRows = false;
        protocol.setDevice(&device);
        slot.owned = false;
        layer = new CutSetting;
        layer->setPaletteEntry(&slot);
        layer->mainSubLayer().type = CutType::Image;
        layer->mainSubLayer().interval = 0.1f;
        layer->ditherMode = DitherMode::Grayscale;
        layer->dpi = 254.0f;
        plan.jobSettings.append(layer);
        auto group = std::make_unique<LayerGroup>();
        group->setting = layer;
        plan.layerGroupList.append(group.get());
        plan.layerGroups[layer] = std::move(group);
        plan.orderGraph.addNode(layer, OrderNode::PlaceholderNode);
        tree.logTiming = false;

        // 400 x 300 px of grey that changes every pixel: each pixel is a stretch of its own.
        QImage pixels(400, 300, QImage::Format_Grayscale8);
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                pixels.scanLine(y)[x] = uint8_t((x * 7 + y * 13) % 200);
        auto *bitmap = new BitmapShape;
        bitmap->halfWidth = 20.0f;
        bitmap->halfHeight = 15.0f;
        bitmap->setImage(pixels, false, false, false);
        bitmap->setTransform(Matrix2x3::fromTranslation({20.0f, 15.0f}));
        bitmap->cutSetting = layer;
        plan.layerGroupList.first()->shapes.append(bitmap);
        plan.orderGraph.addNode(bitmap, OrderNode::ShapeNode);
        plan.orderGraph.addDependency(layer, OrderNode::PlaceholderNode, bitmap, OrderNode::ShapeNode);
    }
    ~PhotoPass() { plan.clear(); }

    // Rasterises; the output becomes the plan's.
    PathShape *raster()
    {
        plan.rasterizeLayers(&protocol, {}, tree, nullptr, 0);
        plan.output = plan.layerGroupList.first()->shapes;
        plan.layerGroupList.first()->shapes.clear();
        return plan.output.size() == 1 && plan.output.first()->kind() == ShapeKind::Path
                   ? static_cast<PathShape *>(plan.output.first())
                   : nullptr;
    }
};

} // namespace

TEST_F(RasterBufferPoolTest, ASecondRasterWritesTheSameOutputIntoTheFirstOnesStorage)
{
    PooledVertexList firstVerts;
    PooledPrimList firstPrims;
    const PathVertex *firstStorage = nullptr;
    {
        PhotoPass first;
        PathShape *out = first.raster();
        ASSERT_NE(out, nullptr);
        ASSERT_GE(out->verts.items.capacity() * qsizetype(sizeof(PathVertex)), RasterBufferPool::kMinPooledBytes);
        firstStorage = out->verts.items.constData();
        // Deep copies, so the plan's own lists stay unshared and go to the pool.
        firstVerts.items = QList<PathVertex>(out->verts.items.cbegin(), out->verts.items.cend());
        firstPrims.items = QList<PathPrimitive>(out->prims.items.cbegin(), out->prims.items.cend());
    }
    EXPECT_EQ(pool.keptLists(), 2);
    PhotoPass second;
    PathShape *out = second.raster();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->verts.items.constData(), firstStorage);
    EXPECT_EQ(pool.keptLists(), 0);
    EXPECT_EQ(out->verts.digest(), firstVerts.digest());
    EXPECT_EQ(out->prims.digest(), firstPrims.digest());
    EXPECT_TRUE(out->hasValidIndices());
}

TEST_F(RasterBufferPoolTest, AnOutputTheCallerTookKeepsItsStorage)
{
    std::unique_ptr<PathShape> taken;
    {
        PhotoPass pass;
        PathShape *out = pass.raster();
        ASSERT_NE(out, nullptr);
        taken.reset(out);
        pass.plan.output[0] = nullptr;
    }
    EXPECT_EQ(pool.keptLists(), 0);
    EXPECT_GT(taken->verts.size(), 0);
    EXPECT_TRUE(taken->hasValidIndices());
}

TEST_F(RasterBufferPoolTest, IdleStorageGoesBackToTheSystem)
{
    pool.idleReleaseMs = 50;
    auto path = rasterPath(kBigVertices, kBigPrims);
    pool.recycle(*path);
    ASSERT_GT(pool.heldBytes(), 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return pool.heldBytes() == 0; }, 5000));
    EXPECT_EQ(pool.keptLists(), 0);

    // Use restarts the wait: storage taken and given back again is kept again.
    pool.idleReleaseMs = RasterBufferPool::kIdleReleaseMs;
    path = rasterPath(kBigVertices, kBigPrims);
    pool.recycle(*path);
    EXPECT_GT(pool.heldBytes(), 0);
    pool.release();
    EXPECT_EQ(pool.heldBytes(), 0);
}

TEST_F(RasterBufferPoolTest, FreshPhotoSizedListsAskForLargePages)
{
    if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
        GTEST_SKIP() << "this system has no transparent large pages";
    const qsizetype vertices = 2 * RasterBufferPool::kLargePageAdviceBytes / qsizetype(sizeof(PathVertex));
    const qsizetype prims = 2 * RasterBufferPool::kLargePageAdviceBytes / qsizetype(sizeof(PathPrimitive));
    PathShape path;
    path.plannerFlags |= PathShape::rasterScanOutput;
    pool.reserve(path, vertices, prims);
    ASSERT_GE(path.verts.items.capacity(), vertices);
    ASSERT_GE(path.prims.items.capacity(), prims);
    EXPECT_TRUE(path.verts.isEmpty());

    const PathVertex *v = path.verts.items.constData();
    const PathPrimitive *p = path.prims.items.constData();
    const QByteArray vertexFlags = mappingFlags(v + vertices / 2);
    const QByteArray primFlags = mappingFlags(p + prims / 2);
    ASSERT_FALSE(vertexFlags.isEmpty());
    EXPECT_TRUE(hasFlag(vertexFlags, "hg")) << vertexFlags.constData();
    EXPECT_TRUE(hasFlag(primFlags, "hg")) << primFlags.constData();

    // The advice changes nothing the list holds: filled to its room it reads back as written.
    for (qsizetype i = 0; i < vertices; ++i)
        path.verts.items.append(PathVertex::at({float(i), float(-i)}));
    EXPECT_EQ(path.verts.items.constData(), v);
    EXPECT_EQ(path.verts.items.at(vertices - 1).pos(), Point2(float(vertices - 1), float(1 - vertices)));
}
