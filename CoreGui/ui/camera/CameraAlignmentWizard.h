#pragma once
// The modal wizard that aligns a fixed overhead camera to the bed: a target of four numbered
// corner marks is burned in the middle of the bed, one frame is captured, the operator
// double-clicks the marks in their numbered order, and the perspective that turns the
// (lens-corrected) capture into a square-pixel top-down view is stored with its map scale in
// the device definition (and copied to machines that keep their own copy). Built by the main
// window for one run. GUI thread.

#include "vision/CameraCalibration.h"
#include "vision/Cancellable.h"
#include "vision/TaskQueue.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

class DeviceDefinition;
class MainWindow;
class Protocol;
class Ui_CameraAlignmentWizard;
class VisionStreamer;

// What the solver makes of four clicked marks.
struct CameraAlignmentSolution
{
    float edge = 0.0f;     // shortest side of the clicked quadrilateral / scale: pixels per 180 mm
    float mmPerPixel = 0.0f;
    float pixelsPerMm = 0.0f;
    float halfSide = 0.0f; // J: half the side of the square the marks map to
    float mapScale = 0.0f;
    cv::Mat homography;    // 3 x 3, double: capture pixels to the corrected view
};

// Solves the perspective from the marks in view coordinates (pixel (c, r) is (c, -r)) in click
// order, for a capture of `image` pixels, a bed of `bed` mm and the target's scale.
CameraAlignmentSolution solveCameraAlignment(const QList<QPointF> &marks, QSize image, QSizeF bed, float scale,
                                             bool autoCapture);
// True when the four marks walk around their quadrilateral without crossing (either way).
bool alignmentMarkOrderAccepted(const QList<QPointF> &marks);
// The target's scale that fits a bed of w x h mm: round(min(w, h) / 220 x 100) / 100.
float fittedTargetScale(float w, float h);

class CameraAlignmentWizard : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMissingLensPage = 0;
    static constexpr int kCameraPage = 1;
    static constexpr int kTargetPage = 2;
    static constexpr int kCapturePage = 3;
    static constexpr int kAutoCapturePage = 4;
    static constexpr int kMarkersPage = 5;
    static constexpr int kDonePage = 6;

    explicit CameraAlignmentWizard(QWidget *parent = nullptr);
    ~CameraAlignmentWizard() override;

    Ui_CameraAlignmentWizard *ui() const { return form; }
    int page() const;

    // Set by the opener before the run.
    DeviceDefinition *device = nullptr;
    Protocol *protocol = nullptr;
    QString cameraId;

    // The main window the target job runs in; by default the program's own.
    MainWindow *mainWindow = nullptr;

    CameraCalibration calibration;
    QImage capturedImage;
    bool autoCapture = false;
    bool targetLoaded = false;
    bool captureBusy = false;
    bool cameraReady = false;
    bool capturePending = false;
    bool autoCaptureArmed = false;
    // Whether the machine took its copy of the alignment (true when none was due).
    bool machineCopyMade = true;

    // Live for the whole program run, shared by every wizard.
    static float targetScale;
    static bool targetScaleFitted;

    // The automatic capture's waits; tests shorten them.
    int firstPollDelayMs = 250;
    int pollIntervalMs = 500;
    int maxWaitMs = 15000;

public slots:
    void readyForCapture(bool ready);
    void processCapturedImage(int requestId, QImage img);
    void imageSaved(int id, QString filename);
    void AutoGlowmarkCapture();

protected:
    void showEvent(QShowEvent *ev) override;

private slots:
    void on_pbNext_clicked();
    void on_pbBack_clicked();
    void on_pbCancel_clicked();
    void on_sbScale_valueChanged(int value);
    void on_pbScale100_clicked();
    void on_pbScaleFill_clicked();
    void on_pbFrame_clicked();
    void on_pbStart_clicked();
    void on_pbStop_clicked();
    // The bed buttons move the head to a corner or an edge middle of the bed.
    void on_pbBL_clicked();
    void on_pbBM_clicked();
    void on_pbBR_clicked();
    void on_pbML_clicked();
    void on_pbMR_clicked();
    void on_pbFL_clicked();
    void on_pbFM_clicked();
    void on_pbFR_clicked();
    // The arrows jog the head by 20 mm.
    void on_pb_YPos_clicked();
    void on_pb_XNeg_clicked();
    void on_pb_YNeg_clicked();
    void on_pb_XPos_clicked();
    void on_pbCapture_clicked();
    void on_image_doubleClicked(QPointF &pt);
    void on_pbZoomIn_clicked();
    void on_pbZoomOut_clicked();
    void on_pbUndoLast_clicked();
    void on_CameraAlignmentWizard_accepted();

private:
    void SetupPage();
    bool loadTargetJob();
    bool applyTargetSettings();
    void updateMarkerPrompt();
    void moveToBedPosition(int dx, int dy);
    void jog(float dx, float dy);
    void setNextEnabled(bool on, int site);
    MainWindow *window() const;

    Ui_CameraAlignmentWizard *form = nullptr;
    bool firstShowDone = false;
    bool markersConnected = false;
    std::shared_ptr<VisionStreamer> previewStreamer;
    std::shared_ptr<VisionStreamer> captureStreamer;
    TaskQueue taskQueue;
    Cancellable cancellable;
};
