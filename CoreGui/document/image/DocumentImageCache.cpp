#include "document/image/DocumentImageCache.h"

#include <QHash>
#include <QImage>

namespace {
constexpr int kPixelRatioDigits = 6;

// The bytes of one row that hold pixels. Rows are padded to 32 bits and the padding is not
// initialised, so only these take part in the hash.
qsizetype pixelBytesPerRow(const QImage &image)
{
    return (static_cast<qsizetype>(image.width()) * image.depth() + 7) / 8;
}

// Allocated once and never freed, so that documents destroyed late in shut-down still find them.
QSet<DocumentImageCache *> &liveCaches()
{
    static auto *caches = new QSet<DocumentImageCache *>;
    return *caches;
}

// Users of images whose cache was cleared or destroyed before them.
QHash<QImage *, int> &orphanedImages()
{
    static auto *orphans = new QHash<QImage *, int>;
    return *orphans;
}
} // namespace

DocumentImageCache::DocumentImageCache()
{
    liveCaches().insert(this);
}

// Images still held here belong to shapes that outlive the document (in undo commands, say):
// they keep being counted, and the last of those shapes frees each.
DocumentImageCache::~DocumentImageCache()
{
    liveCaches().remove(this);
    orphanHeldImages();
}

void DocumentImageCache::orphanHeldImages()
{
    for (auto it = imageHashes.constBegin(); it != imageHashes.constEnd(); ++it)
        orphanedImages()[it.key()] += useCounts.value(it.value(), 0);
}

DocumentImageCache *DocumentImageCache::holding(const QImage *image)
{
    for (DocumentImageCache *cache : std::as_const(liveCaches()))
        if (cache->holds(image))
            return cache;
    return nullptr;
}

bool DocumentImageCache::isShared(const QImage *image)
{
    return holding(image) || orphanedImages().contains(const_cast<QImage *>(image));
}

bool DocumentImageCache::releaseAnywhere(QImage *image)
{
    if (DocumentImageCache *cache = holding(image))
        return cache->release(image);
    QHash<QImage *, int> &orphans = orphanedImages();
    const auto found = orphans.find(image);
    if (found == orphans.end())
        return false;
    if (--found.value() <= 0) {
        orphans.erase(found);
        delete image;
    }
    return true;
}

QString DocumentImageCache::hashImage(const QImage &image)
{
    hasher.reset();
    hasher.addData(QByteArray::number(image.width()));
    hasher.addData(QByteArray::number(image.height()));
    hasher.addData(QString::number(image.devicePixelRatio(), 'g', kPixelRatioDigits).toUtf8());
    // Every byte of a pixel counts: for formats other than 8 and 32 bits a byte per pixel would
    // leave parts of each row out (and read past the rows of 1-bit images), so different
    // pictures could share one hash and be swapped for each other.
    const qsizetype rowBytes = pixelBytesPerRow(image);
    for (int y = 0; y < image.height(); ++y)
        hasher.addData(QByteArrayView(reinterpret_cast<const char *>(image.constScanLine(y)), rowBytes));
    // Indexed images with the same indices but different palettes are different pictures.
    const QList<QRgb> palette = image.colorTable();
    if (!palette.isEmpty())
        hasher.addData(QByteArrayView(reinterpret_cast<const char *>(palette.constData()),
                                      palette.size() * qsizetype(sizeof(QRgb))));
    const QString digest = QString::fromLatin1(hasher.result().toHex());
    hasher.reset();
    return digest;
}

QImage *DocumentImageCache::intern(QImage *image, QString &hash, bool addUse)
{
    hash = hashImage(*image);
    const auto held = images.constFind(hash);
    if (held != images.constEnd() && held.value() != image) {
        useCounts[hash] += 1;
        return held.value();
    }
    if (held == images.constEnd()) {
        images.insert(hash, image);
        imageHashes.insert(image, hash);
        useCounts.insert(hash, 1);
    }
    if (addUse)
        useCounts[hash] += 1;
    return image;
}

QImage *DocumentImageCache::acquire(const QString &hash)
{
    const auto held = images.constFind(hash);
    if (held == images.constEnd())
        return nullptr;
    useCounts[hash] += 1;
    return held.value();
}

QImage *DocumentImageCache::takeUseFrom(DocumentImageCache &from, QImage *image)
{
    const auto found = from.imageHashes.constFind(image);
    if (found == from.imageHashes.constEnd() || &from == this)
        return nullptr;
    const QString hash = found.value();
    QImage *mine = acquire(hash);
    if (!mine) {
        mine = new QImage(*image);
        images.insert(hash, mine);
        imageHashes.insert(mine, hash);
        useCounts.insert(hash, 1);
    }
    from.release(image);
    return mine;
}

bool DocumentImageCache::release(QImage *image)
{
    const auto found = imageHashes.find(image);
    if (found == imageHashes.end())
        return false;
    const QString hash = found.value();
    int &count = useCounts[hash];
    count -= 1;
    if (count <= 0) {
        imageHashes.erase(found);
        images.remove(hash);
        useCounts.remove(hash);
        delete image;
    }
    return true;
}

void DocumentImageCache::clear()
{
    orphanHeldImages();
    images.clear();
    imageHashes.clear();
    useCounts.clear();
}

void DocumentImageCache::numberEntries()
{
    writtenHashes.clear();
    numbers.clear();
    hashesByNumber.clear();
    int n = 0;
    for (auto it = images.constBegin(); it != images.constEnd(); ++it)
        numbers.insert(it.key(), QString::number(n++));
}
