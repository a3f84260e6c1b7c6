/*
 * Exercises the document as the owner of a shape list: layer use counts, geometry pools, hit
 * tests, links between shapes, numbering, mirroring, the thumbnail and lookups by layer. Most
 * tests build small squares, hand them to a document on the stack and read back its fields. The
 * flag passed when a shape is added or removed decides whether its layer's use count moves, and
 * several tests depend on pairing those flags correctly. Layers, preferences and the current
 * document pointer are shared by all tests, so the fixture resets them and some tests restore
 * further state themselves.
 */
#include "document/LaserDocument.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/UIPrefs.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/VariableText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

// Builds a closed square path with its low corner at (x, y). The caller owns it until it goes to a
// document, a group or a smart pointer, and the layer may be null for tests that need none.
PathShape *square(float x, float y, float size, CutSetting *layer)
{
    auto *p = new PathShape;
    const Point2 corners[4] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    for (int i = 0; i < 4; ++i) {
        p->verts.append(PathVertex::at(corners[i]));
        // The remainder closes the chain: the line from vertex 3 ends at (3 + 1) % 4 = 0.
        p->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % 4});
    }
    p->cutSetting = layer;
    // The vertices, lines and layer were written directly, so the shape has to be told that it
    // changed.
    p->markChanged();
    return p;
}

// Gives each test default layers and no mirroring. The current document pointer is cleared
// afterwards because a test may have aimed it at a document on its own stack, which no longer
// exists by then.
class LaserDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        DocumentPrefs::setMirror(false, false);
    }
    void TearDown() override
    {
        DocumentPrefs::setMirror(false, false);
        appGlobals.document = nullptr;
    }
    CutSetting *layer(int i) { return cutSettingAt(i, false); }
};

TEST_F(LaserDocumentTest, DestroyedDocumentLowersOnlyTheCountsItRaised)
{
    CutSetting *l1 = layer(1);
    // Counts are compared with their starting values, since they live on the shared layer and its
    // palette entry and not in the document.
    const int before = l1->useCount;
    const int slotBefore = l1->paletteEntry->useCount;
    {
        LaserDocument counted;
        counted.addShape(square(0, 0, 10, l1), true);
        counted.addShape(square(20, 0, 10, l1), true);
        // A shape moved in from elsewhere with its count already raised by its old owner.
        counted.addShape(square(40, 0, 10, l1), false);
        EXPECT_EQ(l1->useCount, before + 2);
        EXPECT_EQ(l1->paletteEntry->useCount, slotBefore + 2);
    }
    // Three shapes went with the document but only two had been counted by it; lowering the count
    // for each shape would leave before - 1.
    EXPECT_EQ(l1->useCount, before);
    EXPECT_EQ(l1->paletteEntry->useCount, slotBefore);

    {
        // Read with counting off: nothing raised, nothing lowered.
        LaserDocument uncounted;
        uncounted.addShape(square(0, 0, 10, l1), false);
    }
    EXPECT_EQ(l1->useCount, before);
}

TEST_F(LaserDocumentTest, ShapesMovedOutKeepTheirCountsForTheNewOwner)
{
    CutSetting *l2 = layer(2);
    const int before = l2->useCount;
    LaserDocument target;
    {
        LaserDocument clipboard;
        clipboard.addShape(square(0, 0, 10, l2), true);
        Shape *s = clipboard.firstShape();
        // Passing false takes the shape out without lowering the count, and adding it with false
        // below does not raise it again. The single count from the clipboard thus travels with the
        // shape.
        EXPECT_EQ(clipboard.removeShape(s, false), l2);
        target.addShape(s, false);
    }
    // The temporary document is gone; the count it raised belongs to the shape now.
    EXPECT_EQ(l2->useCount, before + 1);
    std::unique_ptr<Shape> moved(target.firstShape());
    // Passing true gives back the count raised in the clipboard, although this document never
    // raised it. Removal does not delete the shape, which is why a smart pointer holds it.
    target.removeShape(moved.get(), true);
    EXPECT_EQ(l2->useCount, before);
}

TEST_F(LaserDocumentTest, RemovingTheLastUserMarksTheLayerUnused)
{
    CutSetting *l3 = layer(3);
    // Starting from zero makes the square below the only user, so removing it takes the count from
    // 1 to 0 and resets the priority from 4 to -1.
    l3->useCount = 0;
    l3->priority = 4;
    LaserDocument doc;
    doc.addShape(square(0, 0, 10, l3), true);
    std::unique_ptr<Shape> s(doc.firstShape());
    doc.removeShape(s.get(), true);
    EXPECT_EQ(l3->useCount, 0);
    EXPECT_EQ(l3->priority, -1);
}

TEST_F(LaserDocumentTest, LayerTabsAreGeneratedOverTheDocumentsShapes)
{
    CutSetting *l4 = layer(4);
    l4->mainSubLayer().tabsEnabled = true;
    l4->tabs.manualTabs = false;
    // With manual tabs and spacing both off, the fixed count of 4 applies.
    l4->tabs.tabsUseSpacing = false;
    l4->tabs.tabCount = 4;
    l4->tabs.skipInnerTabs = true;
    LaserDocument doc;
    PathShape *part = square(0, 0, 10, l4);
    // Covers 3 to 7 on both axes, wholly within the part's 0 to 10, which makes it an inner shape
    // for skipInnerTabs.
    PathShape *hole = square(3, 3, 4, l4);
    doc.addShape(part, true);
    doc.addShape(hole, true);
    // Asking for one shape's tabs plans the whole layer: the hole inside the part gets none,
    // which it can only know from the part beside it in the document.
    EXPECT_TRUE(hole->tabPoints(true, false, &doc).isEmpty());
    EXPECT_EQ(part->tabs1.size(), 4);
}

TEST_F(LaserDocumentTest, ShapesTakenInJoinTheDocumentsPoolsWhileItSharesGeometry)
{
    for (const bool sharing : {true, false}) {
        SCOPED_TRACE(sharing);
        LaserDocument doc;
        // Set before any shape is added, so the pools have to be joined on the way in and not by a
        // later pass over the list.
        doc.shareGeometry = sharing;
        PathShape *top = square(0, 0, 10, layer(0));
        auto *group = new GroupShape;
        auto *inner = new GroupShape;
        PathShape *nested = square(0, 0, 10, layer(0));
        // Two groups deep, so taking in the outer group must reach further than its direct
        // children.
        inner->addChild(nested, false);
        group->addChild(inner, false);
        PathShape *after = square(0, 0, 10, layer(0));
        doc.addShape(top, false);
        doc.addShape(group, false);
        doc.insertShapeAfter(after, false, nullptr);

        for (PathShape *p : {top, nested, after}) {
            EXPECT_EQ(p->verts.pool, sharing ? &doc.vertexPool : nullptr);
            EXPECT_EQ(p->prims.pool, sharing ? &doc.primPool : nullptr);
        }
        // Equal lists: one copy each in the pools.
        EXPECT_EQ(top->verts.sharesStorageWith(nested->verts), sharing);
        EXPECT_EQ(after->prims.sharesStorageWith(top->prims), sharing);
        // The three squares have identical corners and therefore need one vertex list; without
        // sharing the pool stays empty.
        EXPECT_EQ(doc.vertexPool.size(), sharing ? 1 : 0);
    }
}

TEST_F(LaserDocumentTest, PristineAndCounts)
{
    LaserDocument doc;
    EXPECT_TRUE(doc.isPristine());
    doc.filePath = "/tmp/x.kfpj";
    EXPECT_FALSE(doc.isPristine());
    doc.filePath.clear();
    doc.addShape(square(0, 0, 1, layer(0)), false);
    // A removed shape is no longer the document's to free, so the test takes ownership.
    std::unique_ptr<Shape> s(doc.firstShape());
    doc.removeShape(s.get(), false);
    EXPECT_EQ(doc.shapeCount(), 0);
    EXPECT_FALSE(doc.isPristine()); // modified stays set

    // A group holding a nested group of two shapes and one more shape: 5 in all.
    auto *outer = new GroupShape;
    auto *inner = new GroupShape;
    inner->addChild(square(0, 0, 1, layer(0)), false);
    inner->addChild(square(2, 0, 1, layer(0)), false);
    outer->addChild(inner, false);
    outer->addChild(square(4, 0, 1, layer(0)), false);
    doc.addShape(outer, false);
    // Groups count as well as their members: outer, inner, the two squares in inner and the one
    // beside it.
    EXPECT_EQ(doc.shapeCount(), 5);
    EXPECT_EQ(doc.allShapes(true).size(), 5);
    // With false the two groups are left out and the three squares remain. With true a group comes
    // before its members, hence outer is first.
    EXPECT_EQ(doc.allShapes(false).size(), 3);
    EXPECT_EQ(doc.allShapes(true).first(), outer);
}

TEST_F(LaserDocumentTest, HitTestRunsTopToBottom)
{
    LaserDocument doc;
    PathShape *bottom = square(0, 0, 10, layer(0));
    PathShape *top = square(0, 0, 10, layer(0));
    doc.addShape(bottom, false);
    doc.addShape(top, false);
    QList<Shape *> hits;
    // The point lies on the left edge shared by both squares. The last argument stops the search
    // at the first hit, which is the shape added last.
    EXPECT_TRUE(doc.hitTestShapes({0, 5}, 0.5, hits, false, true));
    EXPECT_EQ(hits, QList<Shape *>{top});
    hits.clear();
    EXPECT_TRUE(doc.hitTestShapes({0, 5}, 0.5, hits, false, false));
    EXPECT_EQ(hits, (QList<Shape *>{top, bottom}));
}

TEST_F(LaserDocumentTest, FindShapeAtAnswersTheGroupAndNeverAnArray)
{
    CutSetting *fill = layer(5);
    // The layer is a fill because the point tested, (5, 5), is 5 units away from each edge of the
    // square and nowhere near its outline.
    fill->subLayers[0].type = CutType::Fill;
    fill->priority = 3;
    fill->hide = false;
    LaserDocument doc;
    auto *group = new GroupShape;
    group->addChild(square(0, 0, 10, fill), false);
    group->cutSetting = fill;
    group->markChanged();
    doc.addShape(group, false);
    auto *array = new ArrayShape;
    doc.addShape(array, false);

    // The priority goes in as the value to beat and comes back as that of the shape found.
    // Starting at -1 lets the layer's 3 qualify.
    int32_t priority = -1;
    EXPECT_EQ(doc.findShapeAt({5, 5}, priority, true), group);
    EXPECT_EQ(priority, 3);
    priority = 3; // equal priority does not qualify
    EXPECT_EQ(doc.findShapeAt({5, 5}, priority, true), nullptr);
    priority = -1;
    EXPECT_EQ(doc.findShapeAt({50, 50}, priority, true), nullptr);
}

TEST_F(LaserDocumentTest, LinksAreTwoWayAndUnlinkRemovesBoth)
{
    LaserDocument doc;
    // The shapes stay with the test and never enter the document; linking works on the pointers
    // alone.
    std::unique_ptr<PathShape> a(square(0, 0, 1, nullptr));
    std::unique_ptr<PathShape> b(square(0, 0, 1, nullptr));
    doc.unlinkShape(a.get()); // nothing linked: nothing happens
    doc.linkShapes(a.get(), b.get());
    EXPECT_EQ(doc.linkedPartner(a.get()), b.get());
    EXPECT_EQ(doc.linkedPartner(b.get()), a.get());
    // Unlinked from the other end than the one named first when linking, and the whole pair must
    // go.
    doc.unlinkShape(b.get());
    EXPECT_TRUE(doc.links.isEmpty());
}

TEST_F(LaserDocumentTest, VersionComparison)
{
    struct Case { const char *version; const char *reference; bool atLeast; };
    // Parts compare as numbers, so 0.10.1 is above 0.9.17. A version without exactly three parts
    // fails even against a lower reference, as 1.2 does against 0.9.17, and so does one with no
    // digits. Text after the third number is tolerated and does not change the outcome here.
    const Case cases[] = {
        {"1.2", "0.9.17", false},
        {"0.9.17", "0.9.17", true},
        {"0.10.1", "0.9.17", true},
        {"1.4.99", "1.5.00", false},
        {"1.5.00", "1.5.00", true},
        {"1.5", "1.5.00", false},
        {"2.0.01-Beta 3", "2.0.00", true},
        {"1.4.99-RC1", "1.5.00", false},
        {"a.b.c", "0.0.0", false},
        {"1.2.3.4", "1.2.3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.version) + " vs " + c.reference);
        EXPECT_EQ(isVersionAtLeast(c.version, c.reference), c.atLeast);
    }
}

TEST_F(LaserDocumentTest, SharingInternsIdenticalPathsOnce)
{
    LaserDocument doc;
    doc.addShape(square(0, 0, 10, layer(0)), false);
    doc.addShape(square(0, 0, 10, layer(0)), false);
    doc.addShape(square(0, 0, 20, layer(0)), false);
    // The shapes are already in the document, so turning sharing on has to go through the existing
    // list.
    doc.setSharedGeometry(true);
    // One list serves both squares of size 10 and another the square of size 20. The lines hold
    // only vertex indices, so size makes no difference to them.
    EXPECT_EQ(doc.vertexPool.size(), 2);
    EXPECT_EQ(doc.primPool.size(), 1); // all three have the same closed chain
    auto *a = static_cast<PathShape *>(doc.firstShape());
    auto *b = static_cast<PathShape *>(a->nextShape());
    EXPECT_TRUE(a->verts.sharesStorageWith(b->verts));
    // A digest that is not in the pool gives -1, which cannot be mistaken for an index.
    EXPECT_EQ(doc.vertexPool.savedIndexOf(QByteArray("no such digest")), -1);
    doc.setSharedGeometry(false);
    EXPECT_EQ(doc.vertexPool.size(), 0);
}

TEST_F(LaserDocumentTest, NumberingCoversLinkedShapesAndArrays)
{
    LaserDocument doc;
    PathShape *path = square(0, 0, 10, layer(0));
    PathShape *plain = square(0, 0, 10, layer(0));
    auto *text = new TextShape;
    // The states are set by hand, without a real link, because numbering picks shapes by these
    // flags.
    path->setState(ShapeState::usedByOther, true);
    text->setState(ShapeState::hasPartner, true);
    doc.addShape(plain, false);
    doc.addShape(path, false);
    doc.addShape(text, false);
    doc.addShape(new ArrayShape, false);
    doc.numberLinkedShapes();
    // Numbers run from 0 in list order over the flagged shapes only: the plain square comes first
    // in the list but uses up no number.
    EXPECT_EQ(doc.shapeIds.value(path, -1), 0);
    EXPECT_EQ(doc.shapeIds.value(text, -1), 1);
    EXPECT_FALSE(doc.shapeIds.contains(plain));
    doc.numberArrays();
    EXPECT_EQ(doc.arrayIds.size(), 1);
}

TEST_F(LaserDocumentTest, ResolveIdLinksTiesTextToItsPath)
{
    LaserDocument doc;
    PathShape *path = square(0, 0, 10, layer(0));
    auto *text = new TextShape;
    doc.addShape(path, false);
    doc.addShape(text, false);
    // Both halves must be known before resolving: which shape has the number 7, and that the text
    // refers to 7.
    doc.shapesById.insert(7, path);
    doc.setUsedShapeId(text, 7);
    doc.resolveIdLinks();
    EXPECT_EQ(text->pathShape, path);
    EXPECT_TRUE(text->hasState(ShapeState::hasPartner));
    // The tie is made at both ends, each with its pointer and its state flag.
    EXPECT_EQ(path->usedBy, text);
    EXPECT_TRUE(path->hasState(ShapeState::usedByOther));
}

TEST_F(LaserDocumentTest, PendingLinksPairByNumber)
{
    // Pending links are kept outside any document, so entries from elsewhere are cleared before
    // the test and its own after it.
    clearPendingLinks();
    std::unique_ptr<PathShape> a(square(0, 0, 1, nullptr));
    PendingLink out;
    EXPECT_FALSE(findPendingLink(3, out));
    addPendingLink({a.get(), nullptr, 3});
    ASSERT_TRUE(findPendingLink(3, out));
    EXPECT_EQ(out.first, a.get());
    // The list holds bare pointers, so a shape's entries have to go before the shape does.
    forgetPendingLinksOf(a.get());
    EXPECT_FALSE(findPendingLink(3, out));
    clearPendingLinks();
}

TEST_F(LaserDocumentTest, ApplyFileMirrorFlipsAboutTheCentre)
{
    LaserDocument doc;
    doc.addShape(square(0, 0, 10, layer(0)), false);
    doc.addShape(square(30, 0, 10, layer(0)), false);
    // Adding shapes marks the document as modified; lowering the flag lets the checks below see
    // what the mirroring alone does.
    doc.modified = false;

    // No mirror attributes in the file: nothing changes.
    doc.applyFileMirror();
    EXPECT_FALSE(doc.modified);

    doc.fileHasMirror = true;
    doc.fileMirrorX = true;
    doc.applyFileMirror();
    EXPECT_TRUE(doc.modified);
    // The file's flag is lowered once the flip has gone into the shapes.
    EXPECT_FALSE(doc.fileMirrorX);
    const Rect2 b = doc.firstShape()->bounds();
    // Together the squares span x 0 to 40, so the flip is about 20 and x becomes 40 - x: the first
    // square moves from 0..10 to 30..40 and keeps its width.
    EXPECT_NEAR(b.x, 30.0f, 1e-4f);
    EXPECT_NEAR(b.width, 10.0f, 1e-4f);
}

TEST_F(LaserDocumentTest, ThumbnailIsA256PixelPng)
{
    LaserDocument doc;
    doc.addShape(square(0, 0, 10, layer(0)), false);
    doc.updateThumbnail();
    ASSERT_TRUE(doc.thumbnail.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(doc.thumbnail, "PNG");
    EXPECT_EQ(image.size(), QSize(256, 256));
    // The square's outline touches the border region: some dark pixel near the left edge.
    bool dark = false;
    // Scans column 2 downwards and stops at the first pixel darker than mid-grey.
    for (int y = 0; y < 256 && !dark; ++y)
        dark = qGray(image.pixel(2, y)) < 128;
    EXPECT_TRUE(dark);
}

TEST_F(LaserDocumentTest, NewDocumentTakesTheJobOptionsFromThePreferences)
{
    UIPrefs prefs;
    prefs.Optimize_ByGroup = 2;
    prefs.Optimize_OverlapDist = 0.5f;
    DocumentPrefs::setOptimizePrefs(prefs);
    DocumentPrefs::setAlignH(2);
    // Built only after the preferences are set, because a document takes over its job options when
    // it is constructed.
    LaserDocument doc;
    EXPECT_EQ(doc.uiPrefs.Optimize_ByGroup, 2);
    EXPECT_FLOAT_EQ(doc.uiPrefs.Optimize_OverlapDist, 0.5f);
    EXPECT_EQ(doc.uiPrefs.AlignH, 2);
    EXPECT_EQ(doc.autoFeedPrefs, AutoFeedPrefs());
    EXPECT_EQ(doc.autoFeedPrefs.Feeder_RepeatCount, 1);
    // The preferences outlive the document, so they are reset for the tests that follow.
    DocumentPrefs::resetProjectPrefs();
}

TEST_F(LaserDocumentTest, ProjectFolderFollowsTheFilePath)
{
    LaserDocument doc;
    // Without a file path there is no folder to name, and the answer is empty.
    EXPECT_TRUE(doc.projectFolder().isEmpty());
    doc.filePath = "/tmp/projects/a.kfpj2";
    EXPECT_EQ(doc.projectFolder(), "/tmp/projects");
}

TEST_F(LaserDocumentTest, VariableTextFindsAMovedCsvBesideTheProject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile csv(dir.filePath("names.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("a,b\nc,d\n");
    // Closing writes out buffered data, so the loader sees the complete file.
    csv.close();
    LaserDocument doc;
    doc.filePath = dir.filePath("job.kfpj2");
    // Loading takes no document argument; the current document's path is what leads it to the
    // project's folder.
    appGlobals.document = &doc;
    const VariableText saved = variableText;
    // The folder does not exist but the file name matches the one in the temporary folder. A
    // successful load also replaces this stale path with the one found.
    variableText.fileName = "/no/such/folder/names.csv";
    EXPECT_EQ(variableText.loadCsv(true), VariableText::LoadOk);
    EXPECT_EQ(QDir::cleanPath(variableText.fileName), QDir::cleanPath(dir.filePath("names.csv")));
    // This is a global, so the copy taken earlier goes back for later tests.
    variableText = saved;
}

TEST_F(LaserDocumentTest, ShapesOnLayerTakesWholeGroups)
{
    LaserDocument doc;
    CutSetting *l0 = layer(0);
    CutSetting *l1 = layer(1);
    auto *same = new GroupShape;
    same->addChild(square(0, 0, 1, l1), false);
    same->addChild(square(2, 0, 1, l1), false);
    auto *mixed = new GroupShape;
    PathShape *onLayer = square(0, 0, 1, l1);
    mixed->addChild(onLayer, false);
    mixed->addChild(square(2, 0, 1, l0), false);
    doc.addShape(same, false);
    doc.addShape(mixed, false);
    QList<Shape *> parents;
    const QList<Shape *> taken = doc.shapesOnLayer(l1->paletteEntry, &parents);
    // Both members of the first group are on the layer, so the group itself is taken in their
    // place. The mixed group gives up only its matching member and is reported as that member's
    // parent.
    EXPECT_EQ(taken, (QList<Shape *>{same, onLayer}));
    EXPECT_EQ(parents, QList<Shape *>{mixed});
    // Counts the single squares on the layer, two in the first group and one in the mixed group,
    // without the groups.
    EXPECT_EQ(doc.shapesUsingCutSetting(l1->paletteEntry).size(), 3);
}

} // namespace
