// An array over a cropped image: the crop shape is a source of the array however the array came
// to be (built here, read back from a project file, duplicated). This file is its own
// executable and builds no text, so nothing a text would set up is there to help.

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeCopier.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <memory>

namespace {

// 100 x 100 pixels at 10000 dots per metre: a 10 mm square image.
constexpr int kImagePixels = 100;
constexpr int kDotsPerMetre = 10000;
constexpr int kColumns = 3;

bool isAuxiliary(const Shape *s)
{
    return (s->extraFlags & ShapeExtra::auxiliarySource) != 0;
}

bool isCroppedBy(const BitmapShape *image, const Shape *crop)
{
    return image->cropShape == crop && image->hasState(ShapeState::hasPartner)
           && crop->hasState(ShapeState::usedByOther) && crop->usedBy == image;
}

template <typename T>
T *firstOfKind(const LaserDocument &doc, int kind)
{
    for (Shape *s : doc.allShapes(false)) {
        if (s->kind() == kind)
            return static_cast<T *>(s);
    }
    return nullptr;
}

class ArrayCropSources : public testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        DocumentPrefs::setMirror(false, false);
        DocumentPrefs::setImageCacheOn(true);

        image = new BitmapShape;
        QImage pixels(kImagePixels, kImagePixels, QImage::Format_Grayscale8);
        for (int y = 0; y < kImagePixels; ++y)
            for (int x = 0; x < kImagePixels; ++x)
                pixels.scanLine(y)[x] = uchar((x * 7 + y * 3) & 0xFF);
        pixels.setDotsPerMeterX(kDotsPerMetre);
        pixels.setDotsPerMeterY(kDotsPerMetre);
        ASSERT_TRUE(image->setImage(pixels, false, false, false, &doc.imageCache));
        image->cutSetting = cutSettingAt(0, true);

        crop = new RectShape;
        crop->halfWidth = 3.0f;
        crop->halfHeight = 2.0f;
        crop->cutSetting = cutSettingAt(0, false);
        crop->setTransform(image->transform);

        image->setPartner(crop);
        image->setState(ShapeState::hasPartner, true);
        crop->setState(ShapeState::usedByOther, true);
        crop->usedBy = image;

        array = new ArrayShape;
        array->params.numCols = kColumns;
        doc.addShape(image, true);
        doc.addShape(crop, true);
        // The image alone is given, as the array command gives the selection.
        array->addSources({image});
        doc.addShape(array, true);
    }

    // Every source is tied to `owner`, the image is a regular source and the crop is listed.
    static void expectTiedSources(ArrayShape *owner, BitmapShape *img, Shape *cropShape)
    {
        ASSERT_EQ(owner->sources.size(), 2);
        EXPECT_TRUE(owner->sources.contains(img));
        EXPECT_TRUE(owner->sources.contains(cropShape));
        EXPECT_EQ(img->arrayOwner, owner);
        EXPECT_EQ(cropShape->arrayOwner, owner);
        EXPECT_FALSE(isAuxiliary(img));
        EXPECT_TRUE(isCroppedBy(img, cropShape));
    }

    LaserDocument doc;
    BitmapShape *image = nullptr; // the document's
    RectShape *crop = nullptr;
    ArrayShape *array = nullptr;
};

} // namespace

TEST_F(ArrayCropSources, TheImageBringsItsCropShapeAsAnAuxiliarySource)
{
    expectTiedSources(array, image, crop);
    EXPECT_EQ(array->sources.first(), image);
    EXPECT_TRUE(isAuxiliary(crop));
    // Only the image is laid out: its copies bring their own crop shapes.
    array->updateArray(true);
    EXPECT_EQ(array->params.sources, QList<Shape *>{image});
}

TEST_F(ArrayCropSources, AProjectFileReadsBackWithTheCropShapeTiedToTheArray)
{
    for (const int32_t formatVersion : {0, 1}) {
        SCOPED_TRACE(formatVersion);
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(doc.saveProject(&out, formatVersion, QString()));

        LaserDocument loaded;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        ASSERT_TRUE(loaded.loadProject(&in));
        EXPECT_TRUE(loaded.loadWarnings.isEmpty()) << loaded.loadWarnings.join('\n').toStdString();
        auto *readImage = firstOfKind<BitmapShape>(loaded, ShapeKind::Bitmap);
        auto *readCrop = firstOfKind<RectShape>(loaded, ShapeKind::Rect);
        auto *readArray = firstOfKind<ArrayShape>(loaded, ShapeKind::Array);
        ASSERT_TRUE(readImage && readCrop && readArray);
        ASSERT_NE(readImage->image, nullptr);
        expectTiedSources(readArray, readImage, readCrop);
        EXPECT_EQ(readArray->params.numCols, kColumns);
    }
}

TEST_F(ArrayCropSources, CopiesOfTheArrayKeepTheCropShape)
{
    // Copied as a shape, the array runs over copies of the image and its crop shape, and the
    // originals stay the original array's.
    {
        ShapeCopier copier;
        copier.document = &doc;
        copier.copyShapes({array}, 0);
        copier.relinkCopies();
        ASSERT_EQ(copier.copies.size(), 3);
        std::unique_ptr<Shape> copy(copier.copies[0]);
        std::unique_ptr<Shape> imageCopy(copier.copies[1]);
        std::unique_ptr<Shape> cropCopy(copier.copies[2]);
        ASSERT_EQ(imageCopy->kind(), ShapeKind::Bitmap);
        expectTiedSources(static_cast<ArrayShape *>(copy.get()), static_cast<BitmapShape *>(imageCopy.get()),
                          cropCopy.get());
        EXPECT_TRUE(isAuxiliary(cropCopy.get()));
        expectTiedSources(array, image, crop);
    }

    // Duplicated, the way the duplicate command does: its regular sources copied (the copier
    // brings the crop shape), then a new array of the same layout over the image's copy.
    QList<Shape *> regular;
    for (Shape *s : std::as_const(array->sources)) {
        if (!isAuxiliary(s))
            regular.append(s);
    }
    ShapeCopier copier;
    copier.document = &doc;
    copier.copyShapes(regular, 0);
    copier.relinkCopies();
    ASSERT_EQ(copier.copies.size(), 2);
    std::unique_ptr<Shape> imageCopy(copier.copies[0]);
    std::unique_ptr<Shape> cropCopy(copier.copies[1]);
    ASSERT_EQ(imageCopy->kind(), ShapeKind::Bitmap);
    std::unique_ptr<ArrayShape> duplicate(array->duplicateLayout());
    duplicate->addSources({imageCopy.get()});
    expectTiedSources(duplicate.get(), static_cast<BitmapShape *>(imageCopy.get()), cropCopy.get());
    EXPECT_TRUE(isAuxiliary(cropCopy.get()));
    duplicate->detachSources();

    // Made real for output: every placement but the first gets a cropped image of its own.
    const QList<Shape *> instances = array->takeInstances();
    ASSERT_EQ(instances.size(), 2 * (kColumns - 1));
    for (qsizetype i = 0; i < instances.size(); i += 2) {
        SCOPED_TRACE(i);
        ASSERT_EQ(instances[i]->kind(), ShapeKind::Bitmap);
        EXPECT_TRUE(isCroppedBy(static_cast<BitmapShape *>(instances[i]), instances[i + 1]));
    }
    qDeleteAll(instances);
}
