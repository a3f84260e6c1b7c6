// The references of SVGTranslator: use copies of definitions, embedded images and the crop
// shapes their clip paths give.
#include "fileio/SVGTranslator.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeIterator.h"
#include "fileio/SvgNumbers.h"
#include "fileio/SvgPathData.h"

#include <QDebug>
#include <QDomElement>
#include <QHash>

#include <cmath>
#include <memory>

namespace {

constexpr float kMmPerMetre = 1000.0f;

const QLatin1String kClipUrlStart("url(#");

bool isFinite(const Matrix2x3 &m)
{
    return std::isfinite(m.m11) && std::isfinite(m.m12) && std::isfinite(m.m21) && std::isfinite(m.m22)
        && std::isfinite(m.dx) && std::isfinite(m.dy);
}

Matrix2x3 transformIn(const QDomElement &e, const Matrix2x3 &parent)
{
    Matrix2x3 t;
    parseSvgTransform(e, t);
    Matrix2x3::multiply(t, &t, parent);
    return t;
}

// Shapes plus path vertices of the tree: what one copy of it allocates, near enough.
qint64 copyCostOf(Shape *root)
{
    qint64 cost = 0;
    ShapeIterator it(root);
    const Shape *stop = root->nextShape(); // the walk would go on to root's later siblings
    for (Shape *s = it.current(); s && s != stop; s = it.next(true) ? it.current() : nullptr) {
        ++cost;
        if (s->kind() == ShapeKind::Path)
            cost += static_cast<PathShape *>(s)->vertCount();
    }
    return cost;
}

// Hears every (copy, source) pair of one clone.
class CopyPairs : public CloneObserver
{
public:
    void shapeCloned(Shape *copy, Shape *source) override { copyOf.insert(source, copy); }
    QHash<Shape *, Shape *> copyOf;
};

// A clone keeps its source's partner pointer without the bit that makes it count. A partner
// that was copied along becomes the copy's partner; any other is dropped, since it belongs to
// the definition and may die before the copy.
void relinkCopies(const CopyPairs &pairs)
{
    for (auto it = pairs.copyOf.cbegin(); it != pairs.copyOf.cend(); ++it) {
        Shape *source = it.key();
        Shape *copy = it.value();
        Shape *partner = source->partnerInUse();
        Shape *partnerCopy = partner ? pairs.copyOf.value(partner) : nullptr;
        copy->setPartner(partnerCopy);
        copy->setState(ShapeState::hasPartner, partnerCopy != nullptr);
        if (partnerCopy) {
            partnerCopy->usedBy = copy;
            partnerCopy->setState(ShapeState::usedByOther, true);
            copy->markContentChanged();
        }
    }
}

} // namespace

Shape *SVGTranslator::copyOfDefinition(const QString &id, SvgDefinition &d)
{
    if (d.copyCost < 0)
        d.copyCost = copyCostOf(d.shape);
    if (d.copyCost > kMaxCopiedUnits - m_copiedUnits) {
        qDebug().noquote() << "SVG: copy of" << id << "skipped:" << d.copyCost << "shapes and vertices would take"
                           << "the import's copies past" << kMaxCopiedUnits;
        return nullptr;
    }
    m_copiedUnits += d.copyCost;
    CopyPairs pairs;
    Shape *copy = d.shape->clone(&pairs);
    relinkCopies(pairs);
    return copy;
}

Matrix2x3 SVGTranslator::copyPlacement(const SvgDefinition &d, const Shape &copy, const Matrix2x3 &t)
{
    // The copy keeps its own placement (a rect's position, a group's identity). A shape drawn
    // in the content already holds the transform it was read with, which t replaces;
    // definitions are read in their own user units and need nothing undone.
    Matrix2x3 f = copy.transform;
    if (!d.owned)
        Matrix2x3::multiply(f, &f, d.transform.inverted());
    Matrix2x3::multiply(f, &f, t);
    return f;
}

void SVGTranslator::importImage(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour)
{
    QString href = e.attribute(QStringLiteral("href"));
    if (href.isEmpty())
        href = e.attribute(QStringLiteral("xlink:href"));
    if (!href.startsWith(QLatin1String("data:")))
        return;
    const qsizetype comma = href.indexOf(QLatin1Char(','));
    if (comma < 0 || !QStringView(href).left(comma).contains(QLatin1String(";base64")))
        return;
    // The default decoding skips characters that are not Base64 (line breaks among them).
    const QByteArray bytes = QByteArray::fromBase64(QStringView(href).mid(comma + 1).toLatin1());
    if (bytes.isEmpty())
        return;
    auto image = std::make_unique<BitmapShape>();
    // Bytes that decode to no image import nothing: there would be no size to place.
    if (!image->loadFromData(bytes, false))
        return;
    placeImage(e, parent, target, colour, image.release());
}

void SVGTranslator::placeImage(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour,
                               BitmapShape *image)
{
    std::unique_ptr<BitmapShape> owner(image);
    // Position and size are lengths in the image's user units, like those of the shapes
    // beside it.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    readUserLength(e, "x", SvgAxis::X, x);
    readUserLength(e, "y", SvgAxis::Y, y);
    readUserLength(e, "width", SvgAxis::X, width);
    readUserLength(e, "height", SvgAxis::Y, height);
    const QString clip = e.attribute(QStringLiteral("clip-path"));

    if (!image->image || image->image->isNull())
        return;
    const float naturalWidth = float(image->image->width()) / float(image->image->dotsPerMeterX()) * kMmPerMetre;
    const float naturalHeight = float(image->image->height()) / float(image->image->dotsPerMeterY()) * kMmPerMetre;
    if (!(naturalWidth > 0.0f) || !(naturalHeight > 0.0f))
        return;
    // Without a size the picture's pixels are user units; one side alone gives the other by
    // the picture's aspect, rather than a transform without inverse.
    const float pixelsWide = float(image->image->width());
    const float pixelsHigh = float(image->image->height());
    if (!(width > 0.0f) && !(height > 0.0f)) {
        width = pixelsWide;
        height = pixelsHigh;
    } else if (!(width > 0.0f)) {
        width = height * pixelsWide / pixelsHigh;
    } else if (!(height > 0.0f)) {
        height = width * pixelsHigh / pixelsWide;
    }
    const float box[4] = {0.0f, 0.0f, pixelsWide, pixelsHigh};
    const Matrix2x3 pixelsToUser = fitViewBoxInto(e.attribute(QStringLiteral("preserveAspectRatio")), box, x, y,
                                                  width, height);

    // The bitmap's own frame: centred, in its natural millimetres, y up.
    Matrix2x3 m;
    if (DocumentPrefs::mirrorX())
        m.m11 = -1.0f;
    if (DocumentPrefs::mirrorY())
        m.m22 = -1.0f;
    m.setTranslation({image->halfWidth, -image->halfHeight});
    m.scaleByPoint({pixelsWide / naturalWidth, -(pixelsHigh / naturalHeight)});
    Matrix2x3::multiply(m, &m, pixelsToUser);
    const Matrix2x3 user = transformIn(e, parent);
    Matrix2x3::multiply(m, &m, user);
    if (!isFinite(m))
        return;
    image->setTransform(m);
    image->markChanged();
    colorMap().addShape(*colour, image);

    if (clip.startsWith(kClipUrlStart) && target) {
        const QString id = clip.mid(kClipUrlStart.size(), clip.size() - kClipUrlStart.size() - 1);
        const auto found = m_definitions.find(id);
        if (found != m_definitions.end()) {
            Shape *crop = copyOfDefinition(id, found.value());
            // The clip path is drawn in the image's user space, which maps to the document like
            // the image itself.
            const Matrix2x3 placed = crop ? copyPlacement(found.value(), *crop, user) : Matrix2x3();
            if (crop && !isFinite(placed)) {
                delete crop;
                crop = nullptr;
            }
            if (crop) {
                crop->setTransform(placed);
                ShapeIterator it(crop);
                do {
                    Shape *s = it.current();
                    s->tag = 0; // copied along with the definition's filing, which it does not share
                    if (s->kind() != ShapeKind::Group)
                        s->cutSetting = cutSettingAt(kFirstToolSlot, false);
                } while (it.next(true));
                target->addChild(crop, true);
                image->setPartner(crop);
                image->setState(ShapeState::hasPartner, true);
                crop->usedBy = image;
                crop->setState(ShapeState::usedByOther, true);
                if (appGlobals.document)
                    appGlobals.document->linkShapes(image, crop);
                crop->markChanged();
                image->markContentChanged();
                image->rebuildPreviews();
            }
        }
    }

    addImported(e, owner.release(), target, Matrix2x3());
}

void SVGTranslator::importUse(const QDomElement &e, const Matrix2x3 &parent, GroupShape *target, QColor *colour)
{
    // A use directly in defs has no group to receive its copy: it is kept under its own id,
    // for other uses to copy.
    if (!target) {
        if (!definitionsMode || e.attribute(QStringLiteral("id")).isEmpty())
            return;
        auto group = std::make_unique<GroupShape>();
        importUse(e, parent, group.get(), colour);
        if (Shape *shape = collapseGroup(std::move(group)))
            registerDefinition(e, shape, parent);
        return;
    }

    const auto attribute = [&e](const char *name) { return e.attribute(QLatin1String(name)).trimmed(); };
    // x and y move the copy within the use's own user space: inside its transform and those
    // of its parents, in user units.
    float x = 0.0f;
    float y = 0.0f;
    readUserLength(e, "x", SvgAxis::X, x);
    readUserLength(e, "y", SvgAxis::Y, y);
    Matrix2x3 t = Matrix2x3::fromTranslation({x, y});
    Matrix2x3::multiply(t, &t, transformIn(e, parent));

    // The plain href of newer files wins over xlink:href where both are given.
    QString href = attribute("href");
    if (href.isEmpty())
        href = attribute("xlink:href");
    if (!href.startsWith(QLatin1Char('#')))
        return;
    const QString id = href.mid(1);
    const auto found = m_definitions.find(id);
    if (found == m_definitions.end())
        return;
    SvgDefinition &d = found.value();
    Shape *copied = copyOfDefinition(id, d);
    if (!copied)
        return;
    std::unique_ptr<Shape> copy(copied);
    if (d.hasColour)
        *colour = d.colour;

    // Width and height give a symbol or svg its viewport; on anything else they mean nothing.
    if (!d.viewport.isNull())
        Matrix2x3::multiply(symbolViewport(e, d), &t, t);

    const Matrix2x3 f = copyPlacement(d, *copy, t);
    if (!isFinite(f))
        return;
    copy->setTransform(f);

    if (copy->kind() == ShapeKind::Bitmap) {
        placeImage(e, parent, target, colour, static_cast<BitmapShape *>(copy.release()));
        return;
    }

    bool noPaint = false;
    resolveColour(e, *colour, noPaint);
    if (noPaint && !d.hasColour)
        return;
    ShapeIterator source(d.shape);
    ShapeIterator counterpart(copy.get());
    for (;;) {
        Shape *s = source.current();
        Shape *c = counterpart.current();
        if (!s || !c)
            break;
        if (s->kind() != ShapeKind::Group) {
            const int32_t group = colorMap().groupOf(s);
            if (group >= 0) {
                const ImportColorGroup &g = colorMap().groups().at(group);
                colorMap().addShape(QColor(g.red, g.green, g.blue), c);
            } else {
                colorMap().addShape(*colour, c);
            }
        }
        // The copy's walk ends with its tree; the definition's would go on to its siblings.
        const bool more = counterpart.next(true);
        source.next(true);
        if (!more)
            break;
    }
    target->addChild(copy.release(), true);
}
