#pragma once
// Live framing on galvo lasers: while the window is open the beam traces the job's bounds,
// hull or contours over and over, the operator moves, scales and rotates the job from the
// keyboard, and starts, repeats, counts and stops it from the window or from the controller's
// inputs. The caller sets `protocol` (and the job hooks), then setShapes, configure and
// startFraming, runs it modally and reads startAfterClose, startRequested and offset.
// GUI thread only; the galvo worker traces the outline.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QDialog>
#include <QList>
#include <QSet>

#include <array>
#include <functional>
#include <memory>

class ArrowKeyHandler;
class CutBuilder;
class CylinderWarp;
class Protocol;
class Shape;
class Ui_FrameAdvanced;
class UndoMoveShapes;
class UndoRotateShapes;
class UndoScaleShapes;

class FrameAdvanced : public QDialog
{
    Q_OBJECT

public:
    // The seven outline lists, in the order outlines holds them.
    enum Outline {
        Bounds,
        BoundsEach,
        Hull,
        HullEach,
        OuterContours,
        AllContours,
        ToolContours,
        kOutlineCount
    };
    // The outline kinds of setFrameMode.
    static constexpr int kModeBounds = 1;
    static constexpr int kModeHull = 2;
    static constexpr int kModeContour = 3;
    // Flattening tolerance of the framed copies (mm).
    static constexpr double kFlattenTolerance = 0.25;
    // Pixels darker than this are ink for Image Bounds.
    static constexpr int kInkThreshold = 224;
    // How long Start waits for the laser to become idle.
    static constexpr int kReadyWaitMs = 5000;
    static constexpr int kReadyPollMs = 10;
    static constexpr int kSettleMs = 50;
    // Scales below this reset to 1.
    static constexpr float kMinScale = 0.1f;

    explicit FrameAdvanced(QWidget *parent = nullptr);
    ~FrameAdvanced() override;

    const Ui_FrameAdvanced &form() const { return *ui; }

    // Jobs completed from any live-framing window since the program started (or Reset Count).
    static int frameRunCount;
    // Keeps shapes (not owned) and the excluded ones (framed, never moved), sets up the
    // cylinder warp from the protocol and computes the outlines. copies: the array copies
    // among the excluded, which collectCopies replaces.
    void setShapes(const QList<Shape *> &shapes, const QSet<Shape *> &excluded, const QSet<Shape *> &copies = {});
    void configure(bool edit, bool scaleOn, bool rotateOn, bool toDocument, bool repeatOn);
    // Starts the frame-loop tick, resets the driver's outline and shows the mode status.
    void startFraming();
    // 1 Bounds, 2 Hull, 3 Contour, 0 none; any other value is 1.
    void setFrameMode(int mode);
    void selectOutline();
    void computeOutlines();
    // The paths (each with vertices) from (0, 0) on, each next one the one whose first vertex
    // lies nearest the last vertex of the one before; ties keep the earlier path.
    static QList<Shape *> orderNearest(const QList<Shape *> &paths);
    void updateCounter();
    void showModeStatus();
    // Moves by delta and takes the new scale and angle (radians), as the keys do.
    void applyTransform(Point2 delta, float newScale, float newAngle);
    void startJob();

    // How the window builds and runs the job; the main window sets them to its job builder.
    // buildPlan fills a prepared plan (its cancelled and problemShown marks tell a failure);
    // runPlan hands it to the driver and answers whether the driver took it; advanceZSteps
    // answers whether a layer's per-pass Z step changed; planStale whether the job's output
    // changes from run to run (variable text, per-pass steps).
    std::function<void(CutBuilder *)> buildPlan;
    std::function<bool(CutBuilder *)> runPlan;
    std::function<bool()> advanceZSteps;
    std::function<bool()> planStale;
    std::function<CutBuilder *()> makePlan;
    // Regenerates variable text before outlines are collected; null: nothing to regenerate.
    std::function<void()> refreshVariableShapes;
    // Fresh copies of the framed arrays, taken at each recomputation since their sources may
    // have been scaled or turned: answers the copies to frame and appends every copy it made
    // to made (the window deletes them). Null: the copies given stay.
    std::function<QList<Shape *>(QList<Shape *> &made)> collectCopies;

    Protocol *protocol = nullptr; // not owned
    bool startAfterClose = false;
    bool startRequested = false;
    Point2 offset;
    float scale = 1.0f;
    float lastScale = 1.0f;
    float angle = 0.0f;
    float lastAngle = 0.0f;
    bool stoppedByUser = false;
    bool editEnabled = true;
    bool scaleEnabled = true;
    bool rotateEnabled = true;
    bool applyToDocument = true;
    bool repeatControls = true;
    int frameMode = 0;
    bool running = false;
    bool shownPaused = false;
    bool imageBounds = false;
    Point2 rotaryOffset;
    std::unique_ptr<CutBuilder> plan;
    std::array<QList<Point2>, kOutlineCount> outlines;
    const QList<Point2> *selectedOutline = nullptr;
    const QList<Point2> *lastSentOutline = nullptr;
    Rect2 shapesBounds;
    QList<Shape *> topLevelShapes;
    bool cylinderEnabled = false;
    int cylinderAxis = 0;
    // Whether the frame loop's timer runs.
    bool framing() const { return timerId != 0; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private slots:
    void on_FrameAdvanced_finished(int result);
    void on_pbFrame_clicked();
    void on_pbOFrame_clicked();
    void on_pbCFrame_clicked();
    void on_cbIndividually_stateChanged(int state);
    void on_cbOutsideOnly_stateChanged(int state);
    void on_cbToolLayersOnly_stateChanged(int state);
    void on_cbRepeat_stateChanged(int state);
    void on_cbStopAt_stateChanged(int state);
    void on_pbStart_clicked();
    void on_pbPause_clicked();
    void on_pbStop_clicked();
    void on_pbResetCounter_clicked();
    void on_cbImageBounds_stateChanged(int state);

private:
    void updateStartRule();
    bool stopAtReached() const;
    void collectShape(Shape *shape, QList<Shape *> &out);
    void startTick();
    void stopTick();
    // The end of a run that was not stopped: count, notice, and the next repeat if any. False
    // when the window goes back to framing.
    bool finishRun();
    void backToFraming();
    // Hands the plan to the driver; false (the series ended) when it refused it.
    bool runJobOnce();
    void sendOutline();

    std::unique_ptr<Ui_FrameAdvanced> ui;
    ArrowKeyHandler *arrowKeys = nullptr; // child of the dialog
    int timerId = 0;
    QList<Shape *> inputShapes;
    QSet<Shape *> excludedShapes;
    QSet<Shape *> arrayCopies;
    bool copiesGiven = false;
    QList<Shape *> madeCopies; // owned
    QList<Shape *> frameShapes; // owned
    std::unique_ptr<CylinderWarp> cylinderWarp;
    std::unique_ptr<UndoRotateShapes> pendingRotate;
    std::unique_ptr<UndoScaleShapes> pendingScale;
    std::unique_ptr<UndoMoveShapes> pendingMove;
};
