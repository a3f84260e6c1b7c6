#pragma once
// A current document with the links the shape commands must keep: a text on a path, an image
// cropped by a rectangle, an array over a rectangle, a locked rectangle that is selected; and
// the means to build more such shapes outside it.

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "support/LaserEventRecorder.h"


#include <QImage>
#include <QSet>

#include <vector>

namespace undoscene {

// The document events the shape commands send.
constexpr int kShapesChanged = 1010;
constexpr int kGeometryChanged = 1012;
constexpr int kSelectionChanged = 1013;
constexpr int kCutListChanged = 1015;

inline QSet<Shape *> asSet(const QList<Shape *> &list)
{
    return QSet<Shape *>(list.begin(), list.end());
}

// The main selection as a set, for comparisons that ignore order.
inline QSet<Shape *> selectedSet()
{
    return asSet(appGlobals.selection->shapes);
}

// 20 x 20 pixels at 10000 dots per metre: a 2 mm square image.
constexpr int kImagePixels = 20;
constexpr int kDotsPerMetre = 10000;

inline RectShape *rectAt(Point2 centre, int32_t layer)
{
    auto *r = new RectShape;
    r->halfWidth = 2.0f;
    r->halfHeight = 1.0f;
    r->cutSetting = cutSettingAt(layer, false);
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

inline PathShape *lineAt(float y, int32_t layer)
{
    auto *p = new PathShape;
    p->addLine({0.0f, y}, {40.0f, y});
    p->cutSetting = cutSettingAt(layer, false);
    return p;
}

inline void linkPair(Shape *user, Shape *used)
{
    user->setPartner(used);
    user->setState(ShapeState::hasPartner, true);
    used->setState(ShapeState::usedByOther, true);
    used->usedBy = user;
}

inline TextShape *textOn(Shape *path, int32_t layer)
{
    auto *t = new TextShape;
    t->setText(QStringLiteral("Kerf"));
    t->cutSetting = cutSettingAt(layer, false);
    t->height = 5.0f;
    linkPair(t, path);
    // Built once now: the first build settles the font, which the XML then shows.
    t->outlinePath();
    return t;
}

inline BitmapShape *imageCroppedBy(Shape *crop, LaserDocument &doc, int32_t layer)
{
    auto *image = new BitmapShape;
    QImage pixels(kImagePixels, kImagePixels, QImage::Format_Grayscale8);
    for (int y = 0; y < kImagePixels; ++y)
        for (int x = 0; x < kImagePixels; ++x)
            pixels.scanLine(y)[x] = uchar((x * 11 + y * 5) & 0xFF);
    pixels.setDotsPerMeterX(kDotsPerMetre);
    pixels.setDotsPerMeterY(kDotsPerMetre);
    image->setImage(pixels, false, false, false, &doc.imageCache);
    image->cutSetting = cutSettingAt(layer, true);
    linkPair(image, crop);
    return image;
}

// Top-level shapes of the document, bottom first.
inline QList<Shape *> topLevel(const LaserDocument &doc)
{
    QList<Shape *> out;
    for (Shape *s = doc.firstShape(); s; s = s->nextShape())
        out.append(s);
    return out;
}

inline std::vector<int> types(const std::vector<testsupport::RecordedEvent> &events)
{
    std::vector<int> out;
    for (const auto &e : events)
        out.push_back(e.first);
    return out;
}

// Built and torn down with the object, so that tables can make one per row.
struct Scene
{
    Scene()
    {
        buildDefaultCutLayers();
        appGlobals.document = &doc;
        appGlobals.device = nullptr;

        path = lineAt(0.0f, 1);
        text = textOn(path, 2);
        crop = rectAt({50.0f, 50.0f}, 3);
        image = imageCroppedBy(crop, doc, 4);
        source = rectAt({80.0f, 10.0f}, 5);
        array = new ArrayShape;
        array->params.numCols = 2;
        locked = rectAt({5.0f, 90.0f}, 6);
        locked->setState(ShapeState::locked, true);
        for (Shape *s : QList<Shape *>{path, text, crop, image, source})
            doc.addShape(s, true);
        array->addSources({source});
        doc.addShape(array, true);
        doc.addShape(locked, true);
        doc.linkShapes(text, path);
        doc.linkShapes(image, crop);
        appGlobals.selection->setShapes({locked});
        recorder.take();
    }

    ~Scene()
    {
        appGlobals.selection->clear();
        appGlobals.device = nullptr;
        appGlobals.document = nullptr;
    }

    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    LaserDocument doc; // outlives the recorder and every command of a test
    testsupport::LaserEventRecorder recorder;
    PathShape *path = nullptr; // all of the document's
    TextShape *text = nullptr;
    RectShape *crop = nullptr;
    BitmapShape *image = nullptr;
    RectShape *source = nullptr;
    ArrayShape *array = nullptr;
    RectShape *locked = nullptr;
};

} // namespace undoscene
