#pragma once
// The modal wizard that measures the lens of the selected camera: up to nine scored captures
// of a printed pattern (circle grid or tag board), or a stored preset for a known camera, and
// the resulting camera matrix and distortion stored in the device definition (and copied to
// machines that keep their own copy). Built by the opener for one run. GUI thread.

#include "vision/CameraCalibration.h"
#include "vision/Cancellable.h"
#include "vision/TaskQueue.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>

class DeviceDefinition;
class Protocol;
class Ui_LensCalibrationWizard;
class VisionStreamer;

// The machines that keep their own copy of the lens data, by their driver's name.
bool keepsLensData(const QString &protocolName);

class LensCalibrationWizard : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kSetupPage = 0;
    static constexpr int kCapturePage = 1;
    static constexpr int kFinishPage = 2;
    // The preset table's special entries (width 0): their code.
    static constexpr int kPresetFullCalibration = 0;
    static constexpr int kPresetPrecalibrated = 1;
    static constexpr int kPresetResetResolution = 2;
    static constexpr int kPresetRotateBack = 3;
    static constexpr int kLastStep = 8;

    explicit LensCalibrationWizard(QWidget *parent = nullptr);
    ~LensCalibrationWizard() override;

    Ui_LensCalibrationWizard *ui() const { return form; }

    // Set by the opener before the run.
    Protocol *protocol = nullptr;
    DeviceDefinition *device = nullptr;
    QString cameraId;
    // Set when the operator leaves through Align Camera; read by the opener afterwards.
    bool alignRequested = false;

    CameraCalibration calibration;
    // Whether the machine took the copy of the stored calibration (true when none was due).
    bool machineCopyMade = true;

public slots:
    void readyForCapture(bool ready);
    void processCapturedImage(int requestId, QImage img);
    void imageSaved(int id, QString filename);

protected:
    void showEvent(QShowEvent *ev) override;

private slots:
    void on_pbNext_clicked();
    void on_pbBack_clicked();
    void on_pbCancel_clicked();
    void on_pbCapture_clicked();
    void on_pbAlignCamera_clicked();
    void on_LensCalibrationWizard_accepted();
    void on_label_8_linkActivated(QString link);
    void on_cbHoneycombCheck_stateChanged(int state);

private:
    void StartPreview();
    void updateStep();
    void fillPresetList();
    bool applyPreset();
    int page() const;

    Ui_LensCalibrationWizard *form = nullptr;
    bool shown = false;
    bool isGlowmark2 = false;
    bool honeycombCheck = true;
    std::shared_ptr<VisionStreamer> previewStreamer;
    TaskQueue taskQueue;
    Cancellable cancellable;
};

// What a capture reports: the status line, and whether it was good enough to go on.
struct LensCaptureVerdict
{
    QString line;
    bool good = false;
};
LensCaptureVerdict lensCaptureStatus(int imageCount, QSize size, int patternKind, bool found, int markers,
                                     float score);

// Fills the lens preset table (LensPresets): the four special entries, then the program's
// own cameras with their calibration files.
void fillLensPresets();
