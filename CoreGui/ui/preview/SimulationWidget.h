#pragma once
// The drawing area of the job preview: replays a cut plan through its own motion simulator up
// to the playback position, draws the finished moves into a cached image a slice at a time and
// marks where the head is. Owned by the preview dialog's form; GUI thread only.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "planning/MotionSimulator.h"

#include <QColor>
#include <QImage>
#include <QPen>
#include <QTransform>
#include <QWidget>

#include <cstdint>

class CutBuilder;
class QPainter;

class SimulationWidget : public QWidget
{
    Q_OBJECT

public:
    // Playback positions count in these units per second of simulated job time.
    static constexpr int kUnitsPerSecond = 200;
    static constexpr float kFitZoom = 0.92f;

    explicit SimulationWidget(QWidget *parent = nullptr);
    ~SimulationWidget() override;

    // Simulates the plan (not owned; it must outlive the widget's use of it) from startPoint
    // and shows all of it; resetView fits the view to the job even when it was fitted before.
    void loadPlan(CutBuilder *plan, Point2 startPoint, bool resetView);
    // Starts the drawing again from the beginning of the job with a cleared picture.
    void resetPlayback();
    void zoomBy(float factor);
    void updateTransform();
    // Writes what is drawn up to the playback position (no workspace frame, no head marker)
    // on a white ground, black when inverted; transparent makes the ground's alpha 0. False
    // when the image writer could not write the file.
    bool saveImage(const QString &path, bool transparent);

    // Draws into the cache every move up to the playback position that is not drawn yet,
    // without the time budget of a paint.
    void drawPending();

    // The colour of the same hue, saturation and alpha whose HSL lightness is 1 minus its own.
    static QColor invertedLightness(const QColor &colour);
    // The cut line of power p (0 to 1) between the ground (0) and the cut colour (1).
    static QColor shadeColour(const QColor &ground, const QColor &cut, float power);

    MotionSimulator simulator;
    CutBuilder *plan = nullptr;
    Point2 startPoint;
    float cutDistance = 0.0f;
    float cutTime = 0.0f;
    float rapidDistance = 0.0f;
    float rapidTime = 0.0f;
    float totalTime = 0.0f;
    bool controllerLimits = false; // the estimate used the controller's reported limits
    float minZoom = 0.001f;
    float maxZoom = 5000.0f;
    float zoom = kFitZoom;
    bool invert = false;
    bool viewFitted = false;
    Rect2 jobBounds;
    Point2 homeSize;
    Point2 viewCentre;
    float mmPerPixel = 1.0f;
    int wheelRemainder = 0;
    bool dragging = false;
    QPoint lastMouse;
    QTransform toWidget;
    QTransform toDesign;
    int maxPosition = 0;
    int position = 0;
    bool showTraversals = true;
    bool shadeByPower = false;
    bool drawingComplete = false;
    bool needsClear = true;
    QImage cache;
    QPen headPen;

    // Whole segments drawn into the cache since construction (the partial one not counted).
    int64_t drawnSegments = 0;
    // Where the head marker was last drawn, in widget pixels.
    QPointF headPoint;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Pens
    {
        QColor ground;
        QColor cut;
        QPen cutPen;
        QPen movePen;
    };
    Pens screenPens() const;
    void clearCache(const Pens &pens);
    // Draws on from where the simulator stands; withBudget stops after the paint budget.
    void drawSegments(const Pens &pens, bool withBudget);
    // One move by the pen rules of the screen drawing; nothing for a hidden rapid move.
    void drawScreenSegment(QPainter &painter, const Pens &pens, Point2 start, Point2 end, float power) const;

    int m_timerId = 0;
    // The last segment the simulator returned, drawn partly on top of the cache.
    Point2 m_lastStart;
    Point2 m_lastEnd;
    float m_lastPower = -1.0f;
    float m_lastFraction = 0.0f;
};
