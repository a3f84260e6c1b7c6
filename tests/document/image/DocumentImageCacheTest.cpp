// Sharing, counting and numbering of the document's images.

#include "document/image/DocumentImageCache.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>

namespace {

QImage *greyImage(int w, int h, uchar seed)
{
    auto *img = new QImage(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img->scanLine(y)[x] = uchar(seed + x + 3 * y);
    return img;
}

TEST(DocumentImageCache, InternSharesIdenticalImagesAndReleaseFreesWithTheLastUser)
{
    DocumentImageCache cache;
    QImage *first = greyImage(8, 4, 1);
    QString h1;
    EXPECT_EQ(cache.intern(first, h1, false), first);
    EXPECT_EQ(h1.size(), 32);
    EXPECT_EQ(cache.useCount(h1), 1);

    // Identical content in another object: the held one comes back, the caller frees its own.
    QImage *second = greyImage(8, 4, 1);
    QString h2;
    EXPECT_EQ(cache.intern(second, h2, false), first);
    EXPECT_EQ(h2, h1);
    EXPECT_EQ(cache.useCount(h1), 2);
    delete second;

    // The held object itself with addUse counts one more.
    QString h3;
    EXPECT_EQ(cache.intern(first, h3, true), first);
    EXPECT_EQ(cache.useCount(h1), 3);

    EXPECT_EQ(cache.acquire(h1), first);
    EXPECT_EQ(cache.useCount(h1), 4);
    EXPECT_EQ(cache.acquire(QStringLiteral("0123")), nullptr);
    EXPECT_EQ(cache.imageCount(), 1);

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cache.release(first));
    EXPECT_TRUE(cache.holds(first));
    EXPECT_TRUE(cache.release(first)); // the last user: deleted (ASan checks it happens once)
    EXPECT_FALSE(cache.holds(first));
    EXPECT_EQ(cache.imageCount(), 0);
    EXPECT_EQ(cache.useCount(h1), 0);
}

TEST(DocumentImageCache, NewImageWithAddUseStartsAtTwoAndForeignImagesAreNotReleased)
{
    DocumentImageCache cache;
    QImage *img = greyImage(3, 3, 9);
    QString hash;
    cache.intern(img, hash, true);
    EXPECT_EQ(cache.useCount(hash), 2);

    QImage foreign(3, 3, QImage::Format_Grayscale8);
    EXPECT_FALSE(cache.release(&foreign));
    EXPECT_EQ(cache.useCount(hash), 2);

    cache.release(img);
    cache.release(img);
    EXPECT_EQ(cache.imageCount(), 0);
}

TEST(DocumentImageCache, HashSeesSizePixelsPaletteAndPixelRatio)
{
    DocumentImageCache cache;
    QImage *made = greyImage(6, 4, 0);
    const QImage base = made->copy();
    delete made;
    const QString h = cache.hashImage(base);

    QImage onePixel = base.copy();
    onePixel.scanLine(3)[5] ^= 1;
    QImage transposed = QImage(4, 6, QImage::Format_Grayscale8);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            transposed.scanLine(y)[x] = base.constScanLine(x)[y];
    QImage hiDpi = base.copy();
    hiDpi.setDevicePixelRatio(2.0);
    QImage otherDpm = base.copy();
    otherDpm.setDotsPerMeterX(5000);

    EXPECT_NE(cache.hashImage(onePixel), h);
    EXPECT_NE(cache.hashImage(transposed), h);
    EXPECT_NE(cache.hashImage(hiDpi), h);
    EXPECT_EQ(cache.hashImage(otherDpm), h); // resolution is not content
    EXPECT_EQ(cache.hashImage(base), h);     // the hasher is reset between images

    // 24-bit colour: the last two thirds of a row count too.
    QImage rgb(6, 2, QImage::Format_RGB888);
    rgb.fill(Qt::black);
    const QString rgbHash = cache.hashImage(rgb);
    rgb.setPixel(5, 1, qRgb(0, 0, 9));
    EXPECT_NE(cache.hashImage(rgb), rgbHash);

    // Indexed images differ by their palette as well.
    QImage indexed(4, 4, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    indexed.fill(1);
    QImage repainted = indexed.copy();
    repainted.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
    EXPECT_NE(cache.hashImage(indexed), cache.hashImage(repainted));

    // 1-bit rows are shorter than their width in bytes: hashing reads only what is there.
    QImage mono(1000, 3, QImage::Format_Mono);
    mono.fill(0);
    EXPECT_EQ(cache.hashImage(mono).size(), 32);
}

TEST(DocumentImageCache, NumberEntriesCountsInHashOrderAndResetsTheSaveState)
{
    DocumentImageCache cache;
    QList<QString> hashes;
    for (uchar seed : {10, 20, 30}) {
        QString h;
        cache.intern(greyImage(5, 5, seed), h, false);
        hashes.append(h);
    }
    cache.writtenHashes.insert(hashes.first());
    cache.hashesByNumber.insert(QStringLiteral("7"), hashes.first());
    cache.numberEntries();
    std::sort(hashes.begin(), hashes.end());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cache.numbers.value(hashes.at(i)), QString::number(i));
    EXPECT_TRUE(cache.writtenHashes.isEmpty());
    EXPECT_TRUE(cache.hashesByNumber.isEmpty());

    // clear forgets the images without deleting them: their users still hold them and
    // release them outside the cache; the last user frees each.
    QList<QImage *> held = cache.images.values();
    QString extra;
    cache.intern(held.first(), extra, true);
    cache.clear();
    EXPECT_EQ(cache.imageCount(), 0);
    for (QImage *img : held) {
        EXPECT_FALSE(cache.release(img));
        EXPECT_TRUE(DocumentImageCache::isShared(img));
        EXPECT_TRUE(DocumentImageCache::releaseAnywhere(img));
    }
    EXPECT_TRUE(DocumentImageCache::releaseAnywhere(held.first())); // its second user
    QImage foreign;
    EXPECT_FALSE(DocumentImageCache::releaseAnywhere(&foreign));
}

TEST(DocumentImageCache, ImagesAreReleasedToTheCacheHoldingThemAndOutliveADestroyedCache)
{
    DocumentImageCache a;
    auto b = std::make_unique<DocumentImageCache>();
    QImage *inA = greyImage(4, 4, 1);
    QImage *inB = greyImage(4, 4, 2);
    QString h;
    a.intern(inA, h, false);
    b->intern(inB, h, true); // two users
    EXPECT_EQ(DocumentImageCache::holding(inA), &a);
    EXPECT_EQ(DocumentImageCache::holding(inB), b.get());

    EXPECT_TRUE(DocumentImageCache::releaseAnywhere(inA)); // a's last user: freed
    EXPECT_EQ(a.imageCount(), 0);

    b.reset(); // its image still has two users
    EXPECT_EQ(DocumentImageCache::holding(inB), nullptr);
    EXPECT_TRUE(DocumentImageCache::releaseAnywhere(inB));
    EXPECT_TRUE(DocumentImageCache::releaseAnywhere(inB)); // freed here, once
    EXPECT_FALSE(DocumentImageCache::isShared(inB));
}

} // namespace

TEST(DocumentImageCache, UsersMoveToAnotherCacheOneByOne)
{
    auto from = std::make_unique<DocumentImageCache>();
    DocumentImageCache to;
    QImage *shared = greyImage(6, 6, 9);
    QString hash;
    from->intern(shared, hash, true); // two users
    QImage *heldThere = greyImage(5, 5, 2);
    QString otherHash;
    to.intern(heldThere, otherHash, false);
    QImage *sameAsHeld = greyImage(5, 5, 2);
    from->intern(sameAsHeld, otherHash, false);

    // New content: the first user gets a new object of the target; the second the same one.
    QImage *moved = to.takeUseFrom(*from, shared);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, shared);
    EXPECT_EQ(*moved, *shared);
    EXPECT_EQ(to.useCount(hash), 1);
    EXPECT_EQ(from->useCount(hash), 1);
    EXPECT_EQ(to.takeUseFrom(*from, shared), moved); // frees the source's object
    EXPECT_EQ(to.useCount(hash), 2);
    EXPECT_EQ(from->useCount(hash), 0);

    // Content the target holds already: its object, one more user.
    EXPECT_EQ(to.takeUseFrom(*from, sameAsHeld), heldThere);
    EXPECT_EQ(to.useCount(otherHash), 2);
    EXPECT_EQ(from->imageCount(), 0);

    // An image the source does not hold moves nothing.
    QImage own(2, 2, QImage::Format_Grayscale8);
    EXPECT_EQ(to.takeUseFrom(*from, &own), nullptr);
    EXPECT_EQ(to.takeUseFrom(to, moved), nullptr);

    from.reset();
    EXPECT_EQ(moved->width(), 6); // still alive after the source cache went
    EXPECT_TRUE(to.release(moved));
    EXPECT_TRUE(to.release(moved));
    EXPECT_TRUE(to.release(heldThere));
    EXPECT_TRUE(to.release(heldThere));
    EXPECT_EQ(to.imageCount(), 0);
}
