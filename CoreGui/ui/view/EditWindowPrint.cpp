// Printing the design: the page transform built as the view's own, the filled view's gathering
// drawn in print colours, and the view's state put back whatever the printer answers.

#include "ui/view/EditWindow.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/text/TextSwitches.h"
#include "document/text/VariableText.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/PaintStats.h"

#include <QDebug>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kMmPerPoint = kMmPerInch / 72.0;

// Which top-level shapes a print covers: all but the hidden ones, or only the selected.
bool printsTopLevel(const Shape *shape, bool selectedOnly)
{
    return !shape->isHidden() && (!selectedOnly || shape->isSelected());
}

// The united bounds of what prints; the zero rectangle at the origin when nothing does.
Rect2 printedBounds(Shape *first, bool selectedOnly)
{
    Rect2 bounds;
    bool any = false;
    for (Shape *s = first; s; s = s->nextShape()) {
        if (!printsTopLevel(s, selectedOnly))
            continue;
        if (any) {
            bounds.unite(s->bounds());
        } else {
            bounds = s->bounds();
            any = true;
        }
    }
    return bounds;
}

QColor printColour(const CutSetting *layer, bool keepColours)
{
    if (keepColours && layer->paletteEntry)
        return layer->paletteEntry->color;
    return QColor(Qt::black);
}

// Puts the view's on-screen state back however the print ends.
class ViewStateKeeper
{
public:
    explicit ViewStateKeeper(EditWindow &v)
        : view(v)
        , zoom(v.zoom)
        , centre(v.viewCenter)
        , useCache(v.useFlattenCache)
        , evaluating(evaluateVariableText)
    {
    }
    ~ViewStateKeeper()
    {
        view.printing = false;
        evaluateVariableText = evaluating;
        if (appGlobals.document && appGlobals.document->hasVariableShapes())
            appGlobals.document->refreshVariableShapes();
        view.useFlattenCache = useCache;
        view.zoom = zoom;
        view.viewCenter = centre;
        view.updateTransform();
    }
    ViewStateKeeper(const ViewStateKeeper &) = delete;
    ViewStateKeeper &operator=(const ViewStateKeeper &) = delete;

private:
    EditWindow &view;
    float zoom;
    Point2 centre;
    bool useCache;
    bool evaluating;
};

} // namespace

bool EditWindow::runPrintDialog(QPrinter &printer)
{
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Print your design"));
    const ShapeSelection *selection = appGlobals.selection;
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selection && !selection->isEmpty());
    return dialog.exec() == QDialog::Accepted;
}

void EditWindow::printDesign(bool keepColours)
{
    if (!appGlobals.document || appGlobals.document->shapeCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!runPrintDialog(printer))
        return;
    printDesign(printer, keepColours);
}

void EditWindow::printDesign(QPrinter &printer, bool keepColours)
{
    LaserDocument *document = appGlobals.document;
    if (!document || document->shapeCount() == 0)
        return;
    const bool selectedOnly = printer.printRange() == QPrinter::Selection;
    ViewStateKeeper keeper(*this);

    // The page's printable area in device pixels and in millimetres. Qt derives the pixels from
    // the page in whole points (A4 is 595 x 842 pt, not 595.28 x 841.89), so the millimetres
    // come from those same points: otherwise D would be off by the rounding and a design
    // printed at "true size" would come out shrunk by it.
    const QPageLayout layout = printer.pageLayout();
    const QRect pagePx = layout.paintRectPixels(printer.resolution());
    const QRectF pagePt = layout.paintRect(QPageLayout::Point);
    const double wp = pagePx.width();
    const double hp = pagePx.height();
    const double wm = pagePt.width() * kMmPerPoint;
    const double hm = pagePt.height() * kMmPerPoint;
    if (fileLoggingOn && wm > 0.0) {
        const double dotsPerMm = wp / wm;
        qInfo().noquote() << "Page DPmm:" << dotsPerMm << "DPI:" << dotsPerMm * kMmPerInch;
    }

    variableText.loadCsv(false);
    evaluateVariableText = true;
    if (document->hasVariableShapes())
        document->refreshVariableShapes();

    const Rect2 bounds = printedBounds(document->firstShape(), selectedOnly);
    viewCenter = bounds.center();
    const double s = std::min(wp / std::max<double>(bounds.width, wm), hp / std::max<double>(bounds.height, hm));
    const AppPrefs *prefs = appGlobals.prefs;
    const double sx = (prefs && prefs->ViewMirrorX) ? -s : s;
    const double sy = (prefs && prefs->ViewMirrorY) ? s : -s;
    viewTransform.reset();
    viewTransform.translate(wp * 0.5, hp * 0.5);
    viewTransform.scale(sx, sy);
    viewTransform.translate(-viewCenter.x, -viewCenter.y);
    inverseTransform = viewTransform.inverted();
    viewPixelSize = static_cast<float>(std::fabs(inverseTransform.m11()));
    viewPixelsPerMm = 1.0f / viewPixelSize;

    paintShapeCount = 0;
    paintPointCount = 0;
    const double tolerance = DocumentPrefs::displayTolerance();
    flattenToleranceSq = static_cast<float>(tolerance * tolerance);
    visibleSceneRect = Rect2(Point2::fromQPointF(inverseTransform.map(QPointF(0.0, 0.0))),
                             Point2::fromQPointF(inverseTransform.map(QPointF(wp, hp))));
    viewRectF = Rect2(0.0f, 0.0f, static_cast<float>(wp), static_cast<float>(hp));
    // The cache holds the screen's flattening; the page's would only push it out.
    useFlattenCache = false;

    QPainter painter;
    printing = true;
    if (painter.begin(&printer)) {
        renderForPrint(&painter, document->firstShape(), Matrix2x3::identity(), keepColours, selectedOnly);
        painter.end();
    } else {
        qWarning().noquote() << "Print: the printer could not start a page";
    }
}

void EditWindow::renderForPrint(QPainter *painter, Shape *first, const Matrix2x3 &parent, bool keepColours,
                                bool selectedOnly)
{
    for (Shape *s = first; s; s = s->nextShape()) {
        if (!selectedOnly || s->isSelected())
            collectOne(s, parent, 0, false, false);
    }
    for (auto it = layerByIndex.cbegin(); it != layerByIndex.cend(); ++it) {
        CutSetting *layer = it.value();
        const QList<DrawEntry> &entries = layerPaths[layer];
        const QColor colour = printColour(layer, keepColours);
        if (layer->hasFill()) {
            QPainterPath fill;
            for (const DrawEntry &e : entries) {
                PathShape *outline = e.shape->outlinePath();
                if (!e.shape->isClosed() && !(outline && outline->allSubpathsClosed()))
                    continue;
                setItemTransform(e.transform);
                addShapeToFillPath(fill, e.shape);
            }
            painter->setPen(Qt::NoPen);
            painter->setBrush(QBrush(colour, Qt::SolidPattern));
            painter->drawPath(fill);
        }
        if (layer->hasLine()) {
            painter->setBrush(Qt::NoBrush);
            // Colour prints with hairlines; black prints with exactly one device pixel. Both are
            // cosmetic: the painter holds no transform, so that changes nothing on the page, but
            // the PDF engine writes cosmetic strokes as strokes and outlines any other pen into
            // filled polygons (four times the file, five times the time, for the same look).
            QPen pen(colour, keepColours ? 0 : 1);
            pen.setCosmetic(true);
            painter->setPen(pen);
            for (const DrawEntry &e : entries) {
                setItemTransform(e.transform);
                printOutline(painter, e.shape);
            }
        }
        if (layer->isImage()) {
            for (const DrawEntry &e : entries) {
                if (e.shape->kind() == ShapeKind::Bitmap) {
                    setItemTransform(e.transform);
                    printBitmap(painter, static_cast<BitmapShape *>(e.shape));
                }
                ++paintShapeCount;
            }
        }
    }
    layerPaths.clear();
    layerByIndex.clear();
}
