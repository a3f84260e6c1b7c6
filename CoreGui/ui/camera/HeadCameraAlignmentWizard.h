#pragma once
// The modal wizard that aligns a camera riding on the laser head: it burns its own target (a
// millimetre grid for clicks, or a tag board for detection), streams the camera through a
// short series of steps, and stores the camera's scale, offset to the laser, frame size and
// perspective in the device definition. Built by the main window for one run. GUI thread.

#include "core/geometry/Rect2.h"
#include "ui/camera/FrameJobQueue.h"
#include "ui/camera/FrameProcessingJob.h"
#include "ui/camera/GridcrossInteractionLayer.h"
#include "vision/CameraCalibration.h"
#include "vision/VisionFrame.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QString>

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

class CutSetting;
class DeviceDefinition;
class GraphicsViewZoom;
class MainWindow;
class QGraphicsScene;
class Shape;
class Ui_HeadCameraAlignmentWizard;
class VisionMarkersInteractionLayer;
class VisionStreamer;

// The workspace schematic's geometry. A point list runs once around a width x height image,
// clockwise on screen from the top-left pixel centre, `samplesPerSide` points a side; with a
// lens calibration it is lens-corrected into the corrected image's pixels.
std::vector<cv::Point2f> imageBorderOutline(int width, int height, const CameraCalibration *model,
                                            int samplesPerSide);
// Each point (x, y) as (x * scale + offset.x, y * scale + offset.y); NaN points are dropped.
QPolygonF toScenePolygon(const std::vector<cv::Point2f> &points, float scale, QPointF offset);
// The points through the 3 x 3 homography, then placed as toScenePolygon does.
QPolygonF mapToScenePolygon(const cv::Mat &homography, const std::vector<cv::Point2f> &points, float scale,
                            QPointF offset);
// (x, y), (x + w, y), (x + w, y + h), (x, y + h).
std::vector<cv::Point2f> rectCorners(float x, float y, float w, float h);

// The manual road's measurement: the clicked centre and the two predicted grid points (view
// coordinates, pixel (c, r) at (c, -r)) on a W x H preview.
struct HeadCameraManualSolution
{
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float rotation = 0.0f; // degrees
    // Whether both scales are finite and non-zero, so moves may be derived from them.
    bool usable() const;
};
HeadCameraManualSolution solveHeadCameraClicks(QPointF centre, QPointF grid1, QPointF grid2);

class HeadCameraAlignmentWizard : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTargetPage = 0;
    static constexpr int kCameraPage = 1;
    static constexpr int kManualMode = 0;
    static constexpr int kAutomatedMode = 1;
    static constexpr int kFirstManualStep = 0;
    static constexpr int kLastManualStep = 7;
    static constexpr int kFirstAutomatedStep = 8;
    static constexpr int kLastAutomatedStep = 10;

    explicit HeadCameraAlignmentWizard(QWidget *parent = nullptr);
    ~HeadCameraAlignmentWizard() override;

    Ui_HeadCameraAlignmentWizard *ui() const { return form; }

    // Set by the opener before the run.
    DeviceDefinition *device = nullptr;
    QString cameraId; // kept; the camera library's selected camera is the one streamed
    // The main window the target job runs in; by default the program's own.
    MainWindow *mainWindow = nullptr;

    // The target (built by buildTarget, owned).
    CutSetting *gridLineLayer = nullptr;
    CutSetting *labelFillLayer = nullptr;
    QList<Shape *> targetShapes;
    QList<CutSetting *> targetLayers;
    Rect2 targetBounds;

    int mode = kAutomatedMode;
    bool zEnabled = false;
    bool zRelativeOnly = false;
    int page = kTargetPage;
    int step = 0;
    QPointF centre, crossing1, crossing2, gridPoint1, gridPoint2;
    float verifyHalfX = 0.0f, verifyHalfY = 0.0f; // mm
    cv::Mat perspective;
    bool perspectiveValid = false;
    float offsetX = 0.0f, offsetY = 0.0f;       // mm
    float scaleX = 0.0f, scaleY = 0.0f;         // pixels per mm
    float resolutionX = 0.0f, resolutionY = 0.0f;
    float rotation = 0.0f;                      // degrees
    // Whether step 6 found a verification rectangle that fits the picture.
    bool verifyRectFits = false;
    bool readyLatch = false;
    QImage previewImage;
    std::shared_ptr<CameraCalibration> calibration;
    std::shared_ptr<VisionMarkersInteractionLayer> tagOverlay;
    GridcrossInteractionLayer crossOverlay;
    std::shared_ptr<HeadCameraFrameProcessingJob> lastJob;
    QGraphicsScene *schematicScene = nullptr;
    // Whether the machine took its copy of the alignment (true when none was due).
    bool machineCopyMade = true;

    void buildTarget();
    void buildGridTarget();
    void buildTagTarget(float tagSize, float textSize);
    void clearTargetShapes();
    void editTargetSetting(CutSetting *layer, bool isGridLines);
    void runTargetJob(int kind);

public slots:
    void readyForCapture(bool ready);
    void imageSaved(int id, QString filename);
    void processCapturedFrame(VisionFrame frame, Cancellable can);
    void processCapturedTags(HeadCameraFrameProcessingJob *job);
    void updateWorkspaceSchematic(HeadCameraFrameProcessingJob *job);
    void updatePreviewBitmap(QImage img);
    // One processed frame on the GUI thread.
    void showFrameResult(const std::shared_ptr<HeadCameraFrameProcessingJob> &job, bool notBusy,
                         unsigned long elapsedMs);

protected:
    void showEvent(QShowEvent *ev) override;

private slots:
    void do_image_doubleClicked(QPointF &pt);
    void on_pbNext_clicked();
    void on_pbBack_clicked();
    void on_pbPreview_clicked();
    void on_pbSave_clicked();
    void on_pbSend_clicked();
    void on_pbStart_clicked();
    void on_pbFrame_clicked();
    void on_pbStop_clicked();
    void on_pbPause_clicked();
    void on_pbYRear_clicked();
    void on_pbYFront_clicked();
    void on_pbRight_clicked();
    void on_pbLeft_clicked();
    void on_pbJogZPos_clicked();
    void on_pbJogZNeg_clicked();
    void on_pbHomeXY_clicked();
    void on_pbAutoCenter_clicked();
    void on_cbMode_currentIndexChanged(int index);
    void on_cbEnableText_stateChanged(int state);
    void on_pbEditLineMat_clicked();
    void on_pbEditFillMat_clicked();
    void on_sbLinePower_valueChanged(double d);
    void on_sbLineSpeed_valueChanged(double d);
    void on_sbFillPower_valueChanged(double d);
    void on_sbFillSpeed_valueChanged(double d);
    void on_cbSamples_currentIndexChanged(int index);
    void on_sbSupportHeight_valueChanged(double d);
    void on_sbMaterialHeight_valueChanged(double d);

private:
    void setPage(int newPage);
    bool setupStep();
    void clearTagResults();
    void StartStream();
    void StopStream();
    void updateHeightControls();
    void showLayerFields();
    void solveManual();
    void solvePerspective();
    void saveAlignment();
    void jogXY(float dx, float dy);
    void jogZ(float dz);
    // The head moves by (dx, dy) mm relative to where it is.
    void jogRelative(float dx, float dy);
    bool machinePosition(float &x, float &y) const;
    void setSingleMarker(QPointF pt);
    void finishTarget();
    MainWindow *window() const;

    Ui_HeadCameraAlignmentWizard *form = nullptr;
    GraphicsViewZoom *zoom = nullptr;
    std::shared_ptr<VisionStreamer> stream;
    FrameJobQueue jobs{QStringLiteral("processCapturedFrame cancelled, !dialog_exists")};
};
