// Importing another project: a project saved by the project writer, holding a group, two
// bitmaps of one cached image, an image with its crop and a text on a path, must come back as
// one group whose shapes no longer need the document they were loaded into.
#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/ProjectFile.h"
#include "document/image/DocumentImageCache.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"
#include "document/translators/TranslatorLookup.h"
#include "fileio/KFPJTranslator.h"
#include "fileio/TranslatorTable.h"

#include "document/undo/ShapeUndoScene.h"
#include "support/DocumentSnapshot.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <memory>

using testsupport::DocumentSnapshot;

namespace {

QImage checker()
{
    QImage pixels(undoscene::kImagePixels, undoscene::kImagePixels, QImage::Format_Grayscale8);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            pixels.scanLine(y)[x] = uchar(((x / 4 + y / 4) & 1) ? 230 : 20);
    pixels.setDotsPerMeterX(undoscene::kDotsPerMetre);
    pixels.setDotsPerMeterY(undoscene::kDotsPerMetre);
    return pixels;
}

BitmapShape *checkerAt(LaserDocument &doc, Point2 centre)
{
    auto *b = new BitmapShape;
    b->setUncached(false, true);
    b->setImage(checker(), false, false, false, &doc.imageCache);
    b->cutSetting = cutSettingAt(4, true);
    b->setTransform(Matrix2x3::fromTranslation(centre));
    return b;
}

// Top-level shapes, bottom first: a group of two paths, two bitmaps of one cached image, a crop
// and the image it crops, a path and the text on it.
void fillSource(LaserDocument &doc)
{
    using namespace undoscene;
    auto *group = new GroupShape;
    group->addChild(lineAt(0, 1), false);
    group->addChild(lineAt(5, 2), false);
    doc.addShape(group, true);
    doc.addShape(checkerAt(doc, {60, 20}), true);
    doc.addShape(checkerAt(doc, {70, 20}), true);
    RectShape *crop = rectAt({50, 50}, 3);
    BitmapShape *image = imageCroppedBy(crop, doc, 4);
    doc.addShape(crop, true);
    doc.addShape(image, true);
    doc.linkShapes(image, crop);
    PathShape *path = lineAt(30, 5);
    TextShape *text = textOn(path, 6);
    doc.addShape(path, true);
    doc.addShape(text, true);
    doc.linkShapes(text, path);
}

QByteArray saved(LaserDocument &doc)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ProjectFile::saveProject(doc, &buffer, 1, QString()));
    return bytes;
}

std::unique_ptr<GroupShape> import(const QByteArray &file)
{
    KFPJTranslator t;
    return std::unique_ptr<GroupShape>(t.importData(file.constData(), file.size()));
}

QList<Shape *> children(const GroupShape &g)
{
    QList<Shape *> out;
    for (Shape *s = g.firstChild(); s; s = s->nextShape())
        out.append(s);
    return out;
}

// Hands the group's members to the document, linked as the import command links them.
void adopt(LaserDocument &doc, GroupShape &group)
{
    const QList<Shape *> shapes = children(group);
    for (Shape *s : shapes) {
        group.removeChild(s, false);
        doc.addShape(s, false);
    }
    for (Shape *s : shapes) {
        if (Shape *used = s->partnerInUse())
            doc.linkShapes(s, used);
    }
}

class KFPJTranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        DocumentPrefs::setMirror(false, false);
        DocumentPrefs::setImageCacheOn(true);
        appGlobals.document = nullptr;
    }
    void TearDown() override
    {
        appGlobals.document = nullptr;
        DocumentPrefs::setMirror(false, false);
    }
};

} // namespace

TEST_F(KFPJTranslatorTest, ShapesLeaveTheLoadingDocumentWithAllTheyShare)
{
    struct Case { const char *name; bool currentDocument; };
    const Case cases[] = {{"into the current document", true}, {"with no current document", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_unique<LaserDocument>();
        appGlobals.document = source.get();
        fillSource(*source);
        // The cropped image is one of its own, outside the cache.
        ASSERT_EQ(source->imageCache.imageCount(), 1);
        const QByteArray file = saved(*source);
        const DocumentSnapshot before = DocumentSnapshot::of(*source);

        // What the project loader itself makes of the file, for comparison.
        auto reference = std::make_unique<LaserDocument>();
        appGlobals.document = reference.get();
        {
            QByteArray copy = file;
            QBuffer in(&copy);
            in.open(QIODevice::ReadOnly);
            ASSERT_TRUE(reference->loadProject(&in));
        }
        const DocumentSnapshot loaded = DocumentSnapshot::of(*reference);

        auto target = std::make_unique<LaserDocument>();
        appGlobals.document = c.currentDocument ? target.get() : nullptr;
        const QMap<const void *, int32_t> countsBefore = DocumentSnapshot::of(*target).useCounts;
        std::unique_ptr<GroupShape> g = import(file);
        ASSERT_NE(g, nullptr);
        // Use counts are raised by the command that adds the group, not by the import.
        EXPECT_EQ(DocumentSnapshot::of(*target).useCounts, countsBefore);
        const QList<Shape *> top = children(*g);
        ASSERT_EQ(top.size(), 7);
        for (Shape *s : top)
            EXPECT_EQ(s->ownerDocument, nullptr);

        auto *first = dynamic_cast<GroupShape *>(top[0]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->countShapes(), 2);

        auto *b1 = dynamic_cast<BitmapShape *>(top[1]);
        auto *b2 = dynamic_cast<BitmapShape *>(top[2]);
        ASSERT_TRUE(b1 && b2 && b1->image);
        EXPECT_EQ(b1->image, b2->image);
        EXPECT_EQ(*b1->image, checker());
        auto *cropped = dynamic_cast<BitmapShape *>(top[4]);
        ASSERT_TRUE(cropped && cropped->image);
        EXPECT_EQ(cropped->partnerInUse(), top[3]);
        auto *text = dynamic_cast<TextShape *>(top[6]);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->partnerInUse(), top[5]);
        if (c.currentDocument) {
            EXPECT_TRUE(target->imageCache.holds(b1->image));
            EXPECT_TRUE(target->imageCache.holds(cropped->image));
            EXPECT_EQ(target->imageCache.imageCount(), 2);
        } else {
            EXPECT_TRUE(DocumentImageCache::isShared(b1->image));
        }
        // The source's and the reference's images are untouched by the import.
        EXPECT_EQ(source->imageCache.imageCount(), 1);
        EXPECT_EQ(reference->imageCache.imageCount(), 2);
        EXPECT_FALSE(source->imageCache.holds(b1->image));
        EXPECT_FALSE(reference->imageCache.holds(b1->image));

        if (c.currentDocument) {
            // Placed in the document, the shapes write what the loader's own shapes write.
            adopt(*target, *g);
            g.reset();
            target->formatVersion = reference->formatVersion;
            const DocumentSnapshot after = DocumentSnapshot::of(*target);
            EXPECT_EQ(after.xml, loaded.xml);
            EXPECT_EQ(after.links.size(), before.links.size());
        }

        // The imported bitmaps outlive the source and its cache.
        appGlobals.document = nullptr;
        source.reset();
        reference.reset();
        EXPECT_EQ(*b1->image, checker());
        EXPECT_FALSE(cropped->image->isNull());
    }
}

TEST_F(KFPJTranslatorTest, OtherMirrorSettingsMirrorTheShapes)
{
    LaserDocument source;
    source.addShape(undoscene::lineAt(0, 1), true);   // x 0..40, y 0
    source.addShape(undoscene::rectAt({80, 10}, 2), true); // x 78..82, y 9..11
    const QByteArray file = saved(source);

    DocumentPrefs::setMirror(true, false);
    const std::unique_ptr<GroupShape> g = import(file);
    ASSERT_NE(g, nullptr);
    const QList<Shape *> top = children(*g);
    ASSERT_EQ(top.size(), 2);
    // About the centre of the common bounds, x = 41: the line now runs from 42 to 82.
    const Rect2 line = top[0]->bounds();
    EXPECT_NEAR(line.x, 42.0f, 1e-4f);
    EXPECT_NEAR(line.right(), 82.0f, 1e-4f);
    const Rect2 rect = top[1]->bounds();
    EXPECT_NEAR(rect.x, 0.0f, 1e-4f);
    EXPECT_NEAR(rect.right(), 4.0f, 1e-4f);
    EXPECT_NEAR(rect.center().y, 10.0f, 1e-4f);
}

TEST_F(KFPJTranslatorTest, FilesWithoutShapesGiveNull)
{
    LaserDocument empty;
    QByteArray shapesOnly;
    {
        QBuffer buffer(&shapesOnly);
        buffer.open(QIODevice::WriteOnly);
        ProjectFile::writeShapes(empty, &buffer, {});
    }
    const struct { const char *name; QByteArray file; } cases[] = {
        {"empty", QByteArray()},
        {"not XML", QByteArray("\x89PNG\r\n\x1a\n")},
        {"another XML file", QByteArray("<svg><path d=\"M0 0L1 1\"/></svg>")},
        {"an empty project", saved(empty)},
        {"an empty shapes file", shapesOnly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(import(c.file), nullptr);
    }
}

TEST_F(KFPJTranslatorTest, RegisteredForProjectFiles)
{
    for (const char *extension : {"kfpj", "kfpj2", "grnd"}) {
        SCOPED_TRACE(extension);
        const std::unique_ptr<Translator> t =
            createTranslatorForExtension(QString::fromLatin1(extension), TranslatorDirection::Import);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->name(), QStringLiteral("KFPJ"));
    }
}
