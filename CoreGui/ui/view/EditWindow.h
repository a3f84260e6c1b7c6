#pragma once
// The design view: shows the document over the workspace and hands scene-millimetre input to
// the one current tool, which it owns. Owned by its parent widget (the main window's centre).

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "ui/view/DrawEntry.h"

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>

class BitmapShape;
class CutSetting;
class PathShape;
class QPainter;
class QPainterPath;
class QPixmap;
class QPrinter;
class Shape;
class ShapeFlattenCache;
struct PathPrimitive;
class UITool;
class ViewHost;

// Scene millimetres per view pixel and its reciprocal, written whenever the view transform is
// rebuilt; the tools turn pixel tolerances into millimetres with them.
extern float viewPixelSize;
extern float viewPixelsPerMm;

class EditWindow : public QWidget
{
    Q_OBJECT

public:
    // Zoom is relative to the scale at which the workspace just fits the view.
    static constexpr float kMinZoom = 0.001f;
    static constexpr float kMaxZoom = 5000.0f;
    static constexpr float kStartZoom = 0.98f;
    static constexpr int kTickMs = 100;
    static constexpr int kFlashTicks = 10;

    explicit EditWindow(QWidget *parent = nullptr);
    ~EditWindow() override;

    // The main-window services; null puts back the stand-in that answers nothing.
    void setHost(ViewHost *host);
    ViewHost &host() const { return *viewHost; }

    // Rebuilds both transforms from the widget size, the zoom, the centre and the mirror flags.
    void updateTransform();
    Point2 mapToScene(QPoint v) const;
    QPointF mapToView(Point2 p) const;

    void zoomAt(QPoint p, float factor);
    void zoomBy(float factor);
    void zoomToRect(Point2 a, Point2 b);
    // `d` in view pixels, already corrected for the mirror flags by the caller.
    void panBy(QPointF d);

    void showCursorPosition(Point2 p);
    void showSnappedCursorPosition(QPoint v);

    void setLaserPosition(Point2 p);
    void setShowLaserPosition(bool on);
    void setOverlayImage(BitmapShape *image);
    void clearOverlayImage();
    void flashCutLayer(CutSetting *layer);

    // The current tool; the view owns it. Writes its view rectangle and tells it the view.
    void setCurrentTool(std::unique_ptr<UITool> newTool, int id);

    // Makes the catalogue's tool for `id` current (no tool for an id outside the catalogue),
    // after ending what the old one held: left-button panning and the keypad jogs.
    void setTool(int id);
    // Ends the current tool's operation in progress (an undo was applied, the project closes).
    void finishToolOperation();
    // The selection, its geometry or its shapes' properties changed: the tool hears of it first,
    // then the view repaints and the cursor readout follows. Nothing without a tool.
    void selectionChanged();
    // Shift, Ctrl, Meta or Alt went down or up: the tool refreshes what depends on them, then
    // the view repaints. Nothing without a tool.
    void keyModifiersChanged();
    // Text pasted while the text tool edits goes into the text; false when the text tool is
    // not current (or takes nothing), and the caller pastes shapes instead.
    bool forwardTextInput(const QString &text);
    // Sends the release of every continuous keypad jog this view started and has not ended.
    void releaseKeypadJogs();

    // One step of the 100 ms timer (the timer calls it; tests call it as their clock).
    void tick();

    // How the Ctrl key is read for the snapped read-out: the keyboard state at that moment.
    std::function<Qt::KeyboardModifiers()> queryModifiers;

    int backgroundGrey = 248;
    Point2 viewCenter;
    float zoom = kStartZoom;
    bool showLaserMarker = false;
    Point2 laserMarkerPos;
    QTransform inverseTransform;
    QTransform viewTransform;
    QTransform itemTransform;
    Rect2 visibleSceneRect;
    Rect2 viewRectF;
    bool panning = false;
    bool leftDragMode = false;
    bool leftButtonPan = false;
    bool spaceGrab = false;
    Point2 lastPanPos;
    Point2 cursorScenePos;
    bool cursorPosValid = false;
    float flattenToleranceSq = 0.0f;
    float dashPhase = 0.0f;
    int wheelRemainder = 0;
    int toolId = 0;
    int returnToolId = 1;
    std::unique_ptr<UITool> tool;
    bool keyboardCaptured = false;
    // While captured, Tab and Delete reach the tool instead of moving the focus or deleting.
    void setKeyboardCaptured(bool on) { keyboardCaptured = on; }
    CutSetting *flashLayer = nullptr;
    int flashTicks = 0;
    QCursor savedCursor;
    QImage backBuffer;
    std::unique_ptr<BitmapShape> overlay;
    float overlayOpacity = 0.5f;
    bool dialogPanMode = false;
    // While a modeless tool dialog is open the view only pans and zooms.
    void setDialogPanMode(bool on) { dialogPanMode = on; }
    bool printing = false;

    // --- Shape rendering (EditWindowRender.cpp). ---
    // Before each shape the callers set itemTransform to the shape's accumulated placement
    // followed by viewTransform; the operations below draw through it.

    // The outline view of a shape list (recursive over groups and arrays).
    void drawShapesOutline(QPainter *painter, Shape *first, const Matrix2x3 &parent, int depth,
                           bool selected, bool insideArrayCopy);
    // The filled view: shapes gathered per layer, layers in ascending priority.
    void drawShapesFilled(QPainter *painter, Shape *first, const Matrix2x3 &parent);
    // Fills layerPaths and layerByIndex; whoever calls it empties both after use.
    void collectLayerEntries(Shape *first, const Matrix2x3 &parent, int depth, bool selected,
                             bool arrayCopy);
    void drawShapeOutline(QPainter *painter, Shape *shape, bool nested, bool selected,
                          bool arrayCopyPass);
    void drawBitmapShape(QPainter *painter, BitmapShape *shape, bool nested, bool selected,
                         bool arrayCopy);
    // Appends the outline, flattened to view pixels, as line segments.
    void addShapeToFillPath(QPainterPath &path, Shape *shape);
    // Flattens one cubic of `path` into scratchPolyline, or breaks the polyline there when
    // the cubic lies off the view.
    void drawCubic(QPainter *painter, const PathShape &path, const PathPrimitive &primitive);
    // Sets what shape drawing reads from the view (visible rectangles, flattening tolerance,
    // statistics, pen cache), then draws the document in the preferred view.
    void paintShapes(QPainter *painter);
    // Whether the shape's scene bounds meet the visible scene rectangle: the culling of both
    // views, one shape at a time.
    bool shapeInView(Shape *shape);

    // --- The paint cycle's furniture (EditWindowPaint.cpp). ---
    // In scene millimetres: the grid, its fine grid fading in from 60 px per spacing, and the
    // centre cross.
    void drawGrid(QPainter *painter);
    // In view pixels, from here on.
    void drawOriginMarker(QPainter *painter);
    void drawOverlayImage(QPainter *painter);
    void drawRulerNumbers(QPainter *painter);
    void drawPrintAndCutTargets(QPainter *painter);
    void drawLaserMarker(QPainter *painter);
    void drawJobOriginMarker(QPainter *painter);
    // The grid and cross lines the last drawGrid drew.
    int32_t gridLinesDrawn = 0;

    QList<QPointF> scratchPolyline;
    QHash<CutSetting *, QList<DrawEntry>> layerPaths;
    QMap<int, CutSetting *> layerByIndex;
    // Off: every outline is flattened afresh (the reference the cache must match).
    bool useFlattenCache = true;
    std::unique_ptr<ShapeFlattenCache> flattenCache;

    // --- Printing (EditWindowPrint.cpp). ---
    // Prints the design through the print dialog: nothing for an empty document or a
    // cancelled dialog. keepColours prints in the layer colours, otherwise in black.
    void printDesign(bool keepColours);
    // Prints on an already configured printer: true size when the design fits the page,
    // otherwise shrunk to fit; only the selected top-level shapes when its range is
    // "Selection". The view's zoom, centre and transforms are as before afterwards.
    void printDesign(QPrinter &printer, bool keepColours);
    // Draws the shape list as the filled view gathers it, in print colours, through the page
    // transform printDesign set; selectedOnly skips the unselected top-level shapes.
    void renderForPrint(QPainter *painter, Shape *first, const Matrix2x3 &parent, bool keepColours,
                        bool selectedOnly = false);
    // Every point of the outline, with the pen the painter holds.
    void printOutline(QPainter *painter, Shape *shape);
    void printBitmap(QPainter *painter, BitmapShape *shape);
    // Shows the print dialog for `printer`; true when accepted. The seam tests replace.
    virtual bool runPrintDialog(QPrinter &printer);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // Input dispatch (EditWindowInput.cpp).
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void afterZoom();
    // The screen directions of the workspace's x (a) and y (c) from the origin: +1 right or
    // down, -1 left or up, following the view's mirror flags.
    void markerDirections(float &a, float &c) const;
    void drawOneOutline(QPainter *painter, Shape *shape, const Matrix2x3 &parent, int depth,
                        bool selected, bool insideArrayCopy);
    void collectOne(Shape *shape, const Matrix2x3 &parent, int depth, bool selected, bool arrayCopy);
    void setItemTransform(const Matrix2x3 &placement);
    void flushPolyline(QPainter *painter);
    void drawDebugBounds(QPainter *painter, Shape *shape);
    const QPixmap *choosePreview(QPainter *painter, BitmapShape *shape, const QTransform &t);

    // Input dispatch helpers (EditWindowInput.cpp).
    void startPan(QMouseEvent *event);
    bool keypadJogPress(QKeyEvent *event);
    bool keypadJogRelease(QKeyEvent *event);
    void nudgeSelection(int key);
    // One bit per continuous keypad jog key whose press this view sent and whose release it
    // owes the machine.
    unsigned heldKeypadJogs = 0;

    ViewHost *viewHost;
    int tickTimer = 0;
};
