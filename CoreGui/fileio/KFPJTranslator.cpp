#include "fileio/KFPJTranslator.h"

#include "core/SafeFileRead.h"
#include "document/LaserDocument.h"
#include "document/image/DocumentImageCache.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeIterator.h"

#include <QBuffer>
#include <QByteArray>

namespace {

// The bitmaps' images move from the loading document's cache into the current document's, so
// they are shared there like those of any bitmap of the project. Without a current document
// they stay counted once their cache is gone, which keeps them valid too.
void moveImages(LaserDocument &from, GroupShape &group)
{
    DocumentImageCache *to = BitmapShape::currentCache();
    if (!to || to == &from.imageCache)
        return;
    ShapeIterator it(group.firstChild());
    for (Shape *s = it.current(); s; s = it.next(true) ? it.current() : nullptr) {
        if (s->kind() != ShapeKind::Bitmap)
            continue;
        auto *bitmap = static_cast<BitmapShape *>(s);
        if (QImage *moved = to->takeUseFrom(from.imageCache, bitmap->image))
            bitmap->image = moved;
    }
}

} // namespace

KFPJTranslator::KFPJTranslator() = default;

KFPJTranslator::~KFPJTranslator() = default;

QString KFPJTranslator::name() const
{
    return QStringLiteral("KFPJ");
}

qint64 KFPJTranslator::maxImportBytes() const
{
    return kMaxProjectFileBytes;
}

GroupShape *KFPJTranslator::importData(const char *data, qint64 size)
{
    clearImportError();
    if (!data || size <= 0)
        return nullptr;
    QByteArray bytes = QByteArray::fromRawData(data, qsizetype(size));
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly))
        return nullptr;

    LaserDocument loaded;
    // Pooled path lists would point into the loading document's pools.
    loaded.setSharedGeometry(false);
    // Use counts are raised by whoever adds the group to a document, not here.
    loaded.ReadShapes(&device, false);
    device.close();
    if (loaded.shapeCount() == 0) {
        setImportError(reasonText("the file holds no project shapes"));
        return nullptr;
    }
    loaded.applyFileMirror();

    auto group = std::make_unique<GroupShape>();
    while (Shape *shape = loaded.firstShape()) {
        loaded.removeShape(shape, false);
        group->addChild(shape, false);
    }
    // The partners travel on the shapes themselves; the loading document's link map goes.
    loaded.links.clear();
    moveImages(loaded, *group);
    group->markChanged();
    return group.release();
}

std::unique_ptr<Translator> newKFPJTranslator()
{
    return std::make_unique<KFPJTranslator>();
}
