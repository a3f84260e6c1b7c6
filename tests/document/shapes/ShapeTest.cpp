/*
 * Exercises what the shape base class does for its kinds: cached bounds and inverse, nested
 * transforms, properties, change notices between linked shapes, layer use counts, cloning and tab
 * lists. A small probe kind supplies the required overrides and counts the calls that reach it,
 * which makes caching and notification visible. Many tests first clear the stale marks a new shape
 * starts with, because a mark that is already set can neither show a change nor let a notice
 * through. Warnings are checked by routing Qt's messages into a list.
 */
#include "document/CutSetting.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace {

// A minimal kind: a fixed local rectangle, counting how often its caches are rebuilt and
// how often it is told that something it depends on changed.
class ProbeShape : public Shape
{
public:
    // Reports itself as a rectangle, so base class queries that go by kind, such as
    // isBasicGeometry, treat it as one.
    int kind() const override { return ShapeKind::Rect; }
    PathShape *outlinePath() override { return nullptr; }
    bool isClosed() override { return true; }
    // copyBaseFrom carries over the base fields; the probe's own counters start at 0 in the copy.
    // The caller owns the result.
    Shape *clone(CloneObserver *observer) override
    {
        auto *copy = new ProbeShape;
        copy->copyBaseFrom(*this);
        if (observer)
            observer->shapeCloned(copy, this);
        return copy;
    }
    // Maps two opposite corners of the 2 by 1 rectangle, which is exact for the move under which
    // the tests read the bounds.
    void updateBounds() override
    {
        ++boundsUpdates;
        const Matrix2x3 w = worldTransform();
        cachedBounds = Rect2(w.map({0, 0}), w.map({2, 1}));
        // Both boxes are filled in one pass, so asking for either leaves the other ready without a
        // second rebuild.
        cachedControlBounds = cachedBounds;
    }
    void addToOutputBounds(const Matrix2x3 *, Rect2 &, bool &, bool, bool) override {}
    void collectHits(Point2, float, QList<ShapeHit> &, int) override {}
    // Counts the call and then hands it on, so that shapes depending on this one still hear of the
    // change.
    void notifyDependents() override
    {
        ++notified;
        Shape::notifyDependents();
    }

    // The kind's rebuild of a stale outline.
    void rebuildOutline() { cacheFlags &= static_cast<uint8_t>(~ShapeCache::outlineDirty); }

    int boundsUpdates = 0;
    int notified = 0;
};

// Collects debug messages while alive.
class LogCapture
{
public:
    // Starts from an empty list, then swaps in the handler and keeps the previous one for the
    // destructor to put back.
    LogCapture()
    {
        lines().clear();
        previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
    static QStringList &lines()
    {
        // Qt takes a plain function pointer as handler, with no room for an object, so the lines
        // have to live in static storage.
        static QStringList l;
        return l;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg) { lines().append(msg); }
    QtMessageHandler previous = nullptr;
};

TEST(Shape, NewShapeHasDocumentedStateAndCountsItself)
{
    const int before = Shape::liveShapeCount;
    {
        ProbeShape s;
        EXPECT_EQ(Shape::liveShapeCount, before + 1);
        // The flag bytes are compared as a whole, so a changed default of a single bit shows up
        // here.
        EXPECT_EQ(s.cacheFlags, 0xFA);
        EXPECT_EQ(s.stateFlags, 0xB0);
        EXPECT_EQ(s.extraFlags, 0);
        EXPECT_EQ(s.shapeIndex, -1);
        EXPECT_EQ(s.powerScale, 1.0f);
        EXPECT_TRUE(s.transform.isIdentity());
        EXPECT_EQ(s.cutSetting, nullptr);
        EXPECT_EQ(s.parent, nullptr);
        EXPECT_TRUE(s.activeTabsManual());
    }
    EXPECT_EQ(Shape::liveShapeCount, before);
}

TEST(Shape, BoundsAreComputedOnceUntilMarkedChanged)
{
    ProbeShape s;
    const Rect2 first = s.bounds();
    EXPECT_EQ(s.bounds(), first);
    s.controlBounds();
    // Two calls of bounds and one of controlBounds share a single rebuild.
    EXPECT_EQ(s.boundsUpdates, 1);
    EXPECT_EQ(first, Rect2(0, 0, 2, 1));

    // Without this the outline would still be stale from construction, and the check after the
    // move could not tell who marked it.
    s.rebuildOutline();
    s.translate({5, 7});
    EXPECT_FALSE(s.hasCache(ShapeCache::outlineDirty)); // position only, outline untouched
    EXPECT_EQ(s.transform, Matrix2x3::fromTranslation({5, 7}));
    EXPECT_EQ(s.bounds(), Rect2(5, 7, 2, 1));
    EXPECT_EQ(s.boundsUpdates, 2);
}

TEST(Shape, InverseIsCachedUntilTheTransformChanges)
{
    ProbeShape s;
    s.setTransform(Matrix2x3(2, 0, 0, 4, 1, 1));
    // The matrix maps x to 2x + 1 and y to 4y + 1, so (3, 5) comes back as (1, 1).
    EXPECT_EQ(s.inverseTransform().map({3, 5}), Point2(1, 1));
    s.transform = Matrix2x3(); // bypassing setTransform leaves the cache as it was
    // 0.5 belongs to the earlier scale of 2; the inverse of the identity now in place would give
    // 1.
    EXPECT_EQ(s.inverseTransform().m11, 0.5f);
    s.setTransform(Matrix2x3());
    EXPECT_EQ(s.inverseTransform(), Matrix2x3()); // IEEE equality: the inverse carries -0.0
}

TEST(Shape, WorldTransformAppliesParentsAfterOwn)
{
    GroupShape outer;
    auto *inner = new GroupShape;
    auto *leaf = new ProbeShape;
    outer.addChild(inner, false);
    inner->addChild(leaf, false);
    // The transforms are set after the nesting is built, so the world transform has to be put
    // together from the current values. Applied from the outermost inwards, they would give (21,
    // 1) instead.
    outer.setTransform(Matrix2x3::fromTranslation({10, 0}));
    inner->setTransform(Matrix2x3::fromScale(2));
    leaf->setTransform(Matrix2x3::fromTranslation({1, 1}));
    // (0,0) -> leaf (1,1) -> inner (2,2) -> outer (12,2)
    EXPECT_EQ(leaf->worldTransform().map({0, 0}), Point2(12, 2));
}

TEST(Shape, BasePropertiesReadAndWrite)
{
    ProbeShape s;
    // Outline and bounds marks are cleared first, so the checks below prove that the property
    // setter set them.
    s.rebuildOutline();
    s.cacheFlags &= static_cast<uint8_t>(~ShapeCache::kAnyBoundsDirty);

    // The property is one bit: a non-zero value sets it, and reading it back gives 1, not 5.
    EXPECT_TRUE(s.setIntProperty(ShapeProperty::Locked, 5));
    EXPECT_TRUE(s.isLocked());
    int i = -1;
    EXPECT_TRUE(s.getIntProperty(ShapeProperty::Locked, i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(s.hasCache(ShapeCache::outlineDirty));
    EXPECT_TRUE(s.hasCache(ShapeCache::boundsDirty));

    EXPECT_TRUE(s.setFloatProperty(ShapeProperty::PowerScale, 50));
    // The property is in percent and the field is a fraction, so 50 is stored as 0.5 and read back
    // as 50.
    EXPECT_EQ(s.powerScale, 0.5f);
    float f = 0;
    EXPECT_TRUE(s.getFloatProperty(ShapeProperty::PowerScale, f));
    EXPECT_EQ(f, 50.0f);

    EXPECT_TRUE(s.setFloatProperty(ShapeProperty::CutOrder, 9));
    // Setting an int property through the float setter reports true but leaves the value alone.
    EXPECT_EQ(s.cutOrder, 0);
    EXPECT_TRUE(s.setIntProperty(ShapeProperty::CutOrder, -3));
    EXPECT_EQ(s.cutOrder, -3);

    const int notifiedBefore = s.notified;
    // With the flags at 0 and the notice count saved, a refused id that still marked or notified
    // something would be seen.
    s.cacheFlags = 0;
    EXPECT_FALSE(s.setIntProperty(3, 1));
    EXPECT_FALSE(s.setFloatProperty(-1, 1));
    EXPECT_FALSE(s.getIntProperty(7, i));
    EXPECT_EQ(s.cacheFlags, 0);
    EXPECT_EQ(s.notified, notifiedBefore);
}

TEST(Shape, PropertyInfoHonoursToolLayers)
{
    CutSetting tool;
    tool.mainSubLayer().type = CutType::Tool;
    CutSetting line;

    struct Case
    {
        const char *name;
        CutSetting *layer;
        int id;
        bool offered;
    };
    // The ids are 0 for cut order, 1 for power scale and 2 for locked. A tool layer withholds the
    // first two but still offers the lock.
    const Case cases[] = {
        {"no layer, cut order", nullptr, 0, true},   {"no layer, power", nullptr, 1, true},
        {"line layer, power", &line, 1, true},       {"tool layer, cut order", &tool, 0, false},
        {"tool layer, power", &tool, 1, false},      {"tool layer, locked", &tool, 2, true},
        {"unknown id", nullptr, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProbeShape s;
        s.cutSetting = c.layer;
        ShapePropertyInfo info;
        EXPECT_EQ(s.propertyInfo(c.id, info), c.offered);
        // The id is filled in even when the property is not offered.
        EXPECT_EQ(info.id, c.id);
    }

    ProbeShape s;
    ShapePropertyInfo info;
    ASSERT_TRUE(s.propertyInfo(ShapeProperty::CutOrder, info));
    EXPECT_EQ(info.name, "Cut Order Priority");
    EXPECT_EQ(info.type, PropertyType::Int);
    // The range is not symmetric: the minimum reaches one step further than the maximum. Both fit
    // a 32-bit int.
    EXPECT_EQ(info.minInt, -2000000001);
    EXPECT_EQ(info.maxInt, 2000000000);
    ASSERT_TRUE(s.propertyInfo(ShapeProperty::PowerScale, info));
    EXPECT_EQ(info.type, PropertyType::Float);
    EXPECT_EQ(info.minFloat, -1.0f);
    EXPECT_EQ(info.maxFloat, 100.0f);
}

TEST(Shape, TypeNames)
{
    struct Case
    {
        int kind;
        const char *name;
    };
    // The numbers 12 and -1 lie just outside the known kinds and give an empty string.
    const Case cases[] = {{0, "Path"}, {6, "DualStar"}, {8, "BarCode"}, {11, "VirtualArray"}, {12, ""}, {-1, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Shape::typeNameOf(c.kind), QString::fromLatin1(c.name));
    }
}

TEST(Shape, PartnerIsNotifiedOnceUntilItRebuilds)
{
    PathShape path;
    path.addLine({0, 0}, {10, 0});
    ProbeShape text;
    // A partner whose outline is stale is not told again, so it has to be fresh for the first
    // notice to get through.
    text.rebuildOutline();
    path.setState(ShapeState::usedByOther, true);
    // The link takes both parts, the usedByOther bit and the pointer to the partner.
    path.usedBy = &text;

    path.markChanged();
    EXPECT_TRUE(text.hasCache(ShapeCache::outlineDirty));
    EXPECT_TRUE(text.hasCache(ShapeCache::boundsDirty));
    // One change may reach the partner through more than one call, so the count is kept as a unit
    // instead of being assumed to be 1.
    const int afterFirst = text.notified;
    EXPECT_GT(afterFirst, 0);

    path.markContentChanged();
    path.translate({1, 0});
    EXPECT_EQ(text.notified, afterFirst);

    text.rebuildOutline();
    path.markChanged();
    // Once the partner has rebuilt, the next change reaches it with the same number of calls as
    // the first.
    EXPECT_EQ(text.notified, 2 * afterFirst);
}

TEST(Shape, PartnerCycleEnds)
{
    ProbeShape a;
    ProbeShape b;
    // Both outlines start fresh, so the notice really travels from a to b and back to a, where the
    // stale mark stops it.
    a.rebuildOutline();
    b.rebuildOutline();
    a.setState(ShapeState::usedByOther, true);
    a.usedBy = &b;
    b.setState(ShapeState::usedByOther, true);
    b.usedBy = &a;
    a.markChanged(); // would recurse forever without the stale-outline guard
    EXPECT_TRUE(a.hasCache(ShapeCache::outlineDirty));
    EXPECT_TRUE(b.hasCache(ShapeCache::outlineDirty));
}

TEST(Shape, UseCountsGoBelowZeroOnlyWithALogLine)
{
    CutSetting layer;
    layer.useCount = 1;
    // A value other than -1, so the reset is visible when the last use goes away.
    layer.priority = 4;
    layer.paletteEntry->useCount = 1;
    ProbeShape s;
    s.cutSetting = &layer;

    LogCapture log;
    s.adjustUseCounts(-1);
    EXPECT_EQ(layer.useCount, 0);
    EXPECT_EQ(layer.priority, -1);
    EXPECT_EQ(layer.paletteEntry->useCount, 0);
    // Going from 1 to 0 is the normal end of use and logs nothing.
    EXPECT_TRUE(LogCapture::lines().isEmpty());

    s.adjustUseCounts(-1);
    EXPECT_EQ(layer.useCount, -1);
    EXPECT_EQ(layer.paletteEntry->useCount, -1);
    // The layer and its palette entry keep separate counts, and each one logs its own line on
    // falling below 0.
    EXPECT_EQ(LogCapture::lines(), QStringList({"Cut RefCount < 0", "Layer RefCount < 0"}));

    s.adjustUseCounts(+2);
    EXPECT_EQ(layer.useCount, 1);
}

TEST(Shape, GroupPassesUseCountsToItsChildren)
{
    CutSetting layer;
    GroupShape g;
    for (int i = 0; i < 3; ++i) {
        auto *c = new ProbeShape;
        c->cutSetting = &layer;
        g.addChild(c, false);
    }
    g.cutSetting = &layer; // the group's own layer is not counted
    g.adjustUseCounts(1);
    // Three members give 3; counting the group's own layer as well would give 4.
    EXPECT_EQ(layer.useCount, 3);
}

TEST(Shape, OutputDirtyFollowsTheLayerMark)
{
    CutSetting layer;
    ProbeShape s;
    s.cutSetting = &layer;
    // Cleared first, so the marks checked at the end can only come from markOutputDirty.
    s.clearOutputDirty();
    EXPECT_FALSE(s.hasState(ShapeState::outputDirty));
    EXPECT_FALSE(layer.changed);
    s.markOutputDirty();
    EXPECT_TRUE(s.hasState(ShapeState::outputDirty));
    EXPECT_TRUE(layer.changed);
}

TEST(Shape, CopyBaseKeepsTabsAndManualBitsButNoLinks)
{
    CutSetting layer;
    ProbeShape src;
    src.cutSetting = &layer;
    src.cutOrder = 3;
    src.tag = 42;
    src.setState(ShapeState::tabsManual1, false); // list 1 automatic, list 2 manual
    src.tabs1 = {{1, 1}};
    src.tabs2 = {{2, 2}, {3, 3}};
    // These three bits describe the source's own links and use, and the checks below expect them
    // unset in the copy.
    src.setState(ShapeState::selected | ShapeState::usedByOther | ShapeState::useTabSet2, true);
    src.setConvertedCopy(true);
    // Read after src was marked, so the clone alone accounts for the extra one.
    const int converted = Shape::liveConvertedCount;

    std::unique_ptr<Shape> copy(src.clone(nullptr));
    EXPECT_EQ(Shape::liveConvertedCount, converted + 1);
    EXPECT_FALSE(copy->hasState(ShapeState::tabsManual1));
    EXPECT_TRUE(copy->hasState(ShapeState::tabsManual2));
    EXPECT_EQ(copy->tabs1, src.tabs1);
    EXPECT_EQ(copy->tabs2, src.tabs2);
    EXPECT_FALSE(copy->isSelected());
    EXPECT_FALSE(copy->hasState(ShapeState::usedByOther));
    EXPECT_FALSE(copy->usesTabSet2());
    EXPECT_EQ(copy->cutSetting, &layer);
    EXPECT_EQ(copy->cutOrder, 3);
    EXPECT_EQ(copy->tag, 42u);
    copy.reset();
    // Destroying the copy took its share of the converted count back.
    EXPECT_EQ(Shape::liveConvertedCount, converted);
    src.setConvertedCopy(false);
}

TEST(Shape, TabListsWorkOnTheActiveList)
{
    ProbeShape s;
    // The first argument picks list 2, the second says whether to copy the points of the list
    // being left.
    s.selectTabSet(true, false);
    s.addTabPoint({1, 2}, true);
    s.addTabPoint({3, 4}, true);
    s.addTabPoint({1, 2}, true);
    EXPECT_TRUE(s.tabs1.isEmpty());
    EXPECT_EQ(s.tabs2.size(), 3);
    s.removeTabPoint({1, 2}, true);
    // Removing a point drops each entry equal to it, so both copies of (1, 2) go.
    EXPECT_EQ(s.tabs2, QList<Point2>({{3, 4}}));

    // The false makes the active list automatic. List 1 keeps its manual bit, since the two lists
    // have one each.
    s.setTabPoints({{7, 7}}, false);
    EXPECT_FALSE(s.hasState(ShapeState::tabsManual2));
    EXPECT_TRUE(s.hasState(ShapeState::tabsManual1));

    // Back to list 1 with copy: list 1 takes list 2's points and its manual bit.
    s.selectTabSet(false, true);
    EXPECT_EQ(s.tabs1, QList<Point2>({{7, 7}}));
    EXPECT_FALSE(s.hasState(ShapeState::tabsManual1));

    s.tabs1 = {{9, 9}};
    s.selectTabSet(true, false);
    s.setTabsAutomatic(false); // list 2 manual again, starting from list 1
    EXPECT_EQ(s.tabs2, QList<Point2>({{9, 9}}));
    EXPECT_TRUE(s.hasState(ShapeState::tabsManual2));

    s.clearTabPoints();
    EXPECT_TRUE(s.tabs2.isEmpty());
    // Clearing touches the active list 2; the point in list 1 stays.
    EXPECT_EQ(s.tabs1.size(), 1);
}

TEST(Shape, SharedPropertiesOverListsAndGroups)
{
    ShapePropertyValue locked{PropertyType::Bool, 1, 0};
    // With no shapes there is nothing to disagree, so the answer is true.
    EXPECT_TRUE(Shape::shapesShareProperty(ShapeProperty::Locked, locked, {}));

    ProbeShape a;
    ProbeShape b;
    a.setState(ShapeState::locked, true);
    b.setState(ShapeState::locked, true);
    EXPECT_TRUE(Shape::shapesShareProperty(ShapeProperty::Locked, locked, {&a, &b}));
    b.setState(ShapeState::locked, false);
    EXPECT_FALSE(Shape::shapesShareProperty(ShapeProperty::Locked, locked, {&a, &b}));

    // The value to compare is in the property's unit, percent, not the stored fraction 0.5.
    ShapePropertyValue half{PropertyType::Float, 0, 50.0f};
    a.setFloatProperty(ShapeProperty::PowerScale, 50);
    EXPECT_TRUE(Shape::shapesShareProperty(ShapeProperty::PowerScale, half, {&a}));

    GroupShape g;
    auto *member = new ProbeShape;
    g.addChild(member, false);
    g.setState(ShapeState::locked, true);
    // The group's own lock is not enough, because its members are asked as well.
    EXPECT_FALSE(Shape::shapesShareProperty(ShapeProperty::Locked, locked, {&g})); // member unlocked
    member->setState(ShapeState::locked, true);
    EXPECT_TRUE(Shape::shapesShareProperty(ShapeProperty::Locked, locked, {&g}));
    EXPECT_FALSE(Shape::shapesShareProperty(3, ShapePropertyValue{PropertyType::Float, 0, 0}, {&g}));
}

TEST(Shape, KindQueries)
{
    PathShape path;
    path.addLine({0, 0}, {1, 0});
    path.addLine({1, 0}, {1, 1});
    ProbeShape rect;
    GroupShape g;
    EXPECT_TRUE(path.isBasicGeometry());
    EXPECT_TRUE(rect.isBasicGeometry());
    EXPECT_FALSE(g.isBasicGeometry());
    EXPECT_EQ(path.primitiveCount(), 2);
    // The count comes from path geometry, which the probe does not have.
    EXPECT_EQ(rect.primitiveCount(), 0);
    EXPECT_EQ(path.typeName(), "Path");
}

} // namespace
