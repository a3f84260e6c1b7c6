#pragma once
// One per document: holds one image object for all bitmaps of identical content (found by an
// MD5 of the pixels), counts their users and numbers the images before a project is written,
// so that each image's data is stored once. Owns the images it holds. GUI thread only.

#include <QCryptographicHash>
#include <QMap>
#include <QSet>
#include <QString>

class QImage;

class DocumentImageCache
{
public:
    DocumentImageCache();
    ~DocumentImageCache();

    DocumentImageCache(const DocumentImageCache &) = delete;
    DocumentImageCache &operator=(const DocumentImageCache &) = delete;

    // Lowercase hexadecimal MD5 of the size, the pixel ratio and every row's pixel bytes.
    QString hashImage(const QImage &image);
    // Stores image under its hash (written to hash) or, when an identical image is held
    // already, counts one more user of that one and returns it: the caller then deletes its
    // own. addUse counts the caller as an extra user of a new or already-held same image.
    QImage *intern(QImage *image, QString &hash, bool addUse);
    // The image held under hash with one more user, or null (nothing counted).
    QImage *acquire(const QString &hash);
    // One user fewer; the image is deleted with its last user. False (nothing changed) for an
    // image the cache does not hold: its owner deletes it.
    bool release(QImage *image);
    // Moves one user of `image` from `from` into this cache and returns the image that user
    // holds from now on: this cache's own of the same content (a new one sharing the pixels
    // when it had none). Null, and nothing moved, when `from` does not hold the image.
    QImage *takeUseFrom(DocumentImageCache &from, QImage *image);
    // Whether the cache holds this very image object.
    bool holds(const QImage *image) const { return imageHashes.contains(const_cast<QImage *>(image)); }
    // Forgets every image without deleting any: used when a new project starts, after the old
    // shapes have released theirs. Images that still have users stay counted outside any
    // cache (see releaseAnywhere).
    void clear();
    // Numbers the held images "0", "1", ... in hash order; forgets the previous numbering and
    // what was written.
    void numberEntries();

    int useCount(const QString &hash) const { return useCounts.value(hash, 0); }

    // The live cache holding this image object, null when none does. Shapes of a document that
    // is not the current one (being loaded, or closing) find their images' cache this way.
    static DocumentImageCache *holding(const QImage *image);
    // One user fewer in whichever cache holds the image, or among the images of caches that
    // were cleared or destroyed while shapes still used them (shapes kept by undo commands, or
    // a closing document's). False when nothing holds it: its owner deletes it.
    static bool releaseAnywhere(QImage *image);
    // Whether some cache, live or gone, counts users of this image object.
    static bool isShared(const QImage *image);
    int imageCount() const { return static_cast<int>(images.size()); }

    QCryptographicHash hasher{QCryptographicHash::Md5};
    QMap<QString, QImage *> images;
    QMap<QImage *, QString> imageHashes;
    QMap<QString, int> useCounts;
    QMap<QString, QString> numbers;         // hash -> sequence number text
    QMap<QString, QString> hashesByNumber;  // sequence number text -> hash, from the reader
    QSet<QString> writtenHashes;            // image data written in the current save

private:
    // Hands images that still have users over to the process-wide count of orphaned images.
    void orphanHeldImages();
};
