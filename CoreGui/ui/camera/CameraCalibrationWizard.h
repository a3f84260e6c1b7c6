#pragma once
// The modal wizard that calibrates the camera's lens from a printed AprilTag board: live frames
// searched for tags off the GUI thread, the tags averaged over the last frames and captured
// pose by pose, then a standard, an extended and a fisheye model solved from the captures and
// compared on the corrected live image with the device's own calibration; the chosen model is
// saved into the device definition (and copied to the machines that keep their own). GUI thread.

#include "ui/camera/FrameJobQueue.h"
#include "ui/camera/FrameProcessingJob.h"
#include "ui/camera/VisionMarkersInteractionLayer.h"
#include "vision/CameraCalibration.h"
#include "vision/Cancellable.h"
#include "vision/VisionFrame.h"

#include <QDialog>
#include <QImage>

#include <memory>

class DeviceDefinition;
class Protocol;
class Ui_CameraCalibrationWizard;
class VisionStreamer;

class CameraCalibrationWizard : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSetupPage = 0;
    static constexpr int kCapturePage = 1;
    static constexpr int kModelPage = 2;
    static constexpr int kSavePage = 3;
    // Capture wants more board tags than this in the last detection.
    static constexpr int kMinCaptureTags = 12;
    static constexpr int kEnoughSamples = 9;
    // The extended model's solver flags: rational, thin-prism and tilted models with LU.
    static constexpr int kExtendedCalibrationFlags = 0x6C000;

    // The model list's first choice from the standard, extended and fisheye errors: the
    // smallest, an error of 0 never chosen, the earlier of equal ones.
    static int initialModelIndex(float standardError, float extendedError, float fisheyeError);

    explicit CameraCalibrationWizard(QWidget *parent = nullptr);
    ~CameraCalibrationWizard() override;

    Ui_CameraCalibrationWizard *ui() const { return form; }

    // Set by the opener before exec().
    DeviceDefinition *device = nullptr;
    Protocol *protocol = nullptr;
    // Whether the machine took the copy of the saved calibration (true when none was due).
    bool machineCopyMade = true;

    int page = kSetupPage;
    int sampleCount = 0;
    std::shared_ptr<CameraCalibration> working;
    std::shared_ptr<CameraCalibration> standardModel;
    std::shared_ptr<CameraCalibration> extendedModel;
    std::shared_ptr<CameraCalibration> fisheyeModel;
    std::shared_ptr<CameraCalibration> deviceModel;
    std::shared_ptr<CameraCalibration> selected;
    std::shared_ptr<VisionMarkersInteractionLayer> markers;
    std::shared_ptr<FrameProcessingJob> lastJob;
    QImage previewImage;

public slots:
    void processCapturedFrame(VisionFrame frame, Cancellable can);
    void processCapturedTags(FrameProcessingJob *job);
    void updatePreviewBitmap(QImage img);
    void on_pbDiscard_clicked();
    void on_pbCapture_clicked();
    void on_pbCancel_clicked();
    void on_pbBack_clicked();
    void on_pbNext_clicked();
    void on_pbYRear_clicked();
    void on_pbYFront_clicked();
    void on_pbRight_clicked();
    void on_pbLeft_clicked();
    void on_pbJogZNeg_clicked();
    void on_pbJogZPos_clicked();
    void on_pbHomeXY_clicked();
    void on_cbSamples_currentIndexChanged(int index);
    void on_cbCameraModel_currentIndexChanged(int index);

protected:
    void showEvent(QShowEvent *ev) override;

private:
    void StartStream();
    void StopStream();
    void setPage();
    void updateInstructions();
    void buildModels();
    void save();
    void jobDone(const std::shared_ptr<FrameProcessingJob> &job, unsigned long elapsedMs);
    void jogXY(float dx, float dy);
    void jogZ(float dz);

    // First, so it goes last: its end completes a running job into the log only.
    FrameJobQueue jobs;
    Ui_CameraCalibrationWizard *form = nullptr;
    std::shared_ptr<VisionStreamer> captureStream;
};
