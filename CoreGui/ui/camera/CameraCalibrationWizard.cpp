/*
 * Guides the operator through a lens calibration in four steps: setup, sample capture, model
 * choice and save. Leaving setup starts the camera stream; frames become queued jobs that either
 * look for tags or apply the selected lens model, and jobDone puts their result on the form.
 * Captured tag samples gather in working, and leaving the capture page calibrates three models
 * from copies of it. The model picked in the list becomes selected, which corrects the live
 * preview and is what save writes to the device. The page number drives all this: Next and Back do
 * the work of the page being left, then setPage sets the widgets for the new one.
 */
#include "ui/camera/CameraCalibrationWizard.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "laser/Core_MachineControl.h"
#include "laser/Protocol.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/LensCalibrationWizard.h"
#include "ui/camera/Ui_CameraCalibrationWizard.h"
#include "ui/image/BitmapInteractionWidget.h"
#include "vision/VisionStreamer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

constexpr float kXYDistanceMm = 10.0f, kXYMaxMm = 100.0f;
constexpr float kZDistanceMm = 1.0f, kZMaxMm = 10.0f;
constexpr float kStepMm = 1.0f;
constexpr float kFirstBestError = 1000.0f;

// Fills a length box from millimetres. Value, maximum and step are all multiplied by the display
// factor, so the box holds display units and the jog methods must divide by the same factor. With
// a factor of 0.1, 10 mm shows as 1 and a maximum of 100 mm as 10.
void lengthField(QDoubleSpinBox *box, QLabel *units, float valueMm, float maxMm)
{
    const DisplayUnits &u = appGlobals.displayUnits;
    const float f = u.lengthFactor;
    DisplayUnits::applySpinBoxSettings(box, valueMm * f, 0.0f, maxMm * f, kStepMm * f, DisplayUnits::decimalsFor(1, f));
    units->setText(u.lengthAbbrev);
}

QString modelItem(const char *text)
{
    return CameraCalibrationWizard::tr(text, "Lens Calibration Model Type");
}

} // namespace

CameraCalibrationWizard::CameraCalibrationWizard(QWidget *parent)
    : QDialog(parent), jobs(QStringLiteral("CAMERA_CALIBRATION: processCapturedFrame cancelled, !dialog_exists")),
      form(new Ui_CameraCalibrationWizard)
{
    qInfo().noquote() << "CAMERA_CALIBRATION: start";
    form->setupUi(this);
    // Collects the samples and is never calibrated itself; buildModels copies it for each model.
    working = std::make_shared<CameraCalibration>();
    working->calibrationFlags = CameraCalibration::kDefaultCalibrationFlags;
    working->mapScale = 1.0;
    markers = std::make_shared<VisionMarkersInteractionLayer>();
    // The view gets a plain pointer while the shared pointer keeps ownership, so the destructor
    // empties this list before the form goes.
    form->bmPreview->layers.append(markers.get());
    markers->historyLength = form->cbSamples->currentText().toInt();
    lengthField(form->sbDistance, form->lbDistUnits, kXYDistanceMm, kXYMaxMm);
    lengthField(form->sbZDistance, form->lbZDistUnits, kZDistanceMm, kZMaxMm);
    form->lblLabsIcon->setPixmap(QPixmap(QStringLiteral(":/res/icons/labs_128.png")));
    const char *const pictures[] = {":/res/graphics/camera-calibration-step1.png",
                                    ":/res/graphics/camera-calibration-step2.png",
                                    ":/res/graphics/camera-calibration-step3.png"};
    QLabel *const pictureLabels[] = {form->lbStep1, form->lbStep2, form->lbStep3};
    // A picture that fails to load leaves its label as the form set it up.
    for (int i = 0; i < 3; ++i) {
        const QPixmap p(QString::fromLatin1(pictures[i]));
        if (!p.isNull())
            pictureLabels[i]->setPixmap(p.scaled(pictureLabels[i]->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    form->swTagProperties->setCurrentIndex(0);
    // Links the slots by the object names of the widgets, so renaming a widget or a slot on one
    // side only drops the connection without a compile error.
    QMetaObject::connectSlotsByName(this);
    page = kSetupPage;
    setPage();
}

CameraCalibrationWizard::~CameraCalibrationWizard()
{
    qInfo().noquote() << "CAMERA_CALIBRATION: end";
    // Comes before the form is deleted, because the frame callback and the finished jobs hold this
    // wizard and write to its widgets.
    StopStream();
    form->bmPreview->layers.clear();
    delete form;
    form = nullptr;
    standardModel.reset();
    extendedModel.reset();
    fisheyeModel.reset();
    deviceModel.reset();
    selected.reset();
    captureStream.reset();
    lastJob.reset();
    // The job queue goes last, with the members declared before all others.
}

// The constructor is given no device, so the stored calibration is read when the dialog is shown.
// It becomes the "Original Calibration" choice beside the newly built models.
void CameraCalibrationWizard::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    deviceModel = std::make_shared<CameraCalibration>();
    deviceModel->load(device);
    deviceModel->clearSamples();
}

// Sets buttons and panels for the current page. Setup has a stack page of its own; the other three
// share stack page 1 and differ in the tag panel: 1 for capture, 2 for model choice, 0 for save.
// Next and Back step by one, so the page constants must stay consecutive in that order.
void CameraCalibrationWizard::setPage()
{
    Ui_CameraCalibrationWizard &f = *form;
    switch (page) {
    case kSetupPage:
        f.pbBack->setEnabled(false);
        f.pbNext->setEnabled(true);
        f.pbCapture->setEnabled(false);
        f.pbDiscard->setEnabled(false);
        f.swPages->setCurrentIndex(0);
        f.lbStatus->clear();
        break;
    case kCapturePage: {
        // True again when the operator comes back from the model page, so earlier samples can
        // still be discarded or used at once.
        const bool captured = working->captureCount != 0;
        f.pbBack->setEnabled(true);
        f.pbNext->setEnabled(captured);
        // Stays off until jobDone reports a frame with enough tags.
        f.pbCapture->setEnabled(false);
        f.pbDiscard->setEnabled(captured);
        f.swPages->setCurrentIndex(1);
        f.swTagProperties->setCurrentIndex(1);
        break;
    }
    case kModelPage:
        f.pbBack->setEnabled(true);
        f.pbNext->setEnabled(true);
        // Needed on the way back from the save page, which renames this button to Save.
        f.pbNext->setText(tr("Next"));
        f.pbCapture->setEnabled(false);
        f.pbDiscard->setEnabled(false);
        f.swPages->setCurrentIndex(1);
        f.swTagProperties->setCurrentIndex(2);
        break;
    case kSavePage:
        // Saving is possible only with a model whose calibration succeeded. Back, Capture and
        // Discard are not set here, since they keep the state the model page gave them.
        f.pbNext->setEnabled(selected && selected->calibrated);
        f.pbNext->setText(tr("Save"));
        f.swPages->setCurrentIndex(1);
        f.swTagProperties->setCurrentIndex(0);
        break;
    default:
        break;
    }
    if (page >= kCapturePage)
        updateInstructions();
}

void CameraCalibrationWizard::updateInstructions()
{
    QString text;
    switch (page) {
    case kCapturePage:
        if (sampleCount == 0) {
            text = tr("Capture a series of samples. Try to keep the same tags in view but in a range of positions and "
                      "orientations.");
        } else {
            text = tr("%1 samples captured.").arg(sampleCount) + QLatin1Char(' ')
                + (sampleCount >= kEnoughSamples
                       ? tr("You have enough, but can continue collecting more for increased accuracy.")
                       : tr("Try to capture more."))
                + QLatin1Char(' ') + tr("Press Next when done.");
        }
        break;
    case kModelPage:
        text = tr("Choose the camera model which seems least distorted, especially around the corners. If you are "
                  "unsure, the lower error is often correct.");
        break;
    case kSavePage:
        text = tr("Calibration complete. Check the view and then Save if acceptable.");
        break;
    default:
        break;
    }
    form->lblInstructions->setText(text);
}

// The work of the page being left runs before the page number moves, so setPage already sees its
// results. Saving closes the dialog and therefore returns without another setPage.
void CameraCalibrationWizard::on_pbNext_clicked()
{
    switch (page) {
    case kSetupPage:
        StartStream();
        break;
    case kCapturePage:
        buildModels();
        break;
    case kSavePage:
        save();
        return;
    default:
        break;
    }
    if (page < kSavePage)
        ++page;
    setPage();
}

void CameraCalibrationWizard::buildModels()
{
    // The image size comes from a finished detection job and the calibration needs samples. If
    // either is lacking, the models and the list stay as they were and the error shows as a dash.
    if (!lastJob || sampleCount <= 0) {
        form->lbErrorValue->setText(QStringLiteral("-"));
        return;
    }
    working->setImageSize(QSize(int(lastJob->width), int(lastJob->height)));
    // Clearing a filled list reports index -1 to the selection slot, which matches no model and so
    // keeps the current selection.
    form->cbCameraModel->clear();
    QElapsedTimer timer;
    timer.start();
    struct Kind
    {
        const char *building;
        const char *log;
        const char *item;
        const char *data;
        bool fisheye;
        bool extended;
        std::shared_ptr<CameraCalibration> *model;
    };
    // The order must match the indexes returned by initialModelIndex: 0 standard, 1 extended, 2
    // fisheye. The data strings must match those compared in on_cbCameraModel_currentIndexChanged.
    const Kind kinds[] = {
        {QT_TR_NOOP("Building Standard camera model"), "standard", QT_TR_NOOP("Standard Camera"), "standard", false, false, &standardModel},
        {QT_TR_NOOP("Building Extended camera model"), "extended", QT_TR_NOOP("Extended Camera"), "extended", false, true, &extendedModel},
        {QT_TR_NOOP("Building Fisheye camera model"), "fisheye", QT_TR_NOOP("Fisheye Camera"), "fisheye", true, false, &fisheyeModel},
    };
    for (const Kind &k : kinds) {
        form->lblInstructions->setText(tr(k.building));
        // Calibration blocks the GUI thread, so pending events are run here to let the new message
        // appear first.
        QCoreApplication::processEvents();
        // Each model gets its own copy, so its type and flags change neither working nor the next
        // model, and more samples can be added to working after going back.
        auto model = std::make_shared<CameraCalibration>(*working);
        model->isFisheye = k.fisheye;
        if (k.extended)
            model->calibrationFlags = kExtendedCalibrationFlags;
        timer.restart();
        model->calibrate();
        qInfo().noquote() << QStringLiteral("CAMERA_CALIBRATION: %1 calibration in").arg(QLatin1String(k.log))
                          << timer.elapsed() << "ms";
        *k.model = model;
        // The first item added to an empty list becomes current at once and runs the selection
        // slot, so the model pointer has to be stored before this call.
        form->cbCameraModel->addItem(modelItem(k.item), QLatin1String(k.data));
    }
    form->cbCameraModel->addItem(modelItem(QT_TR_NOOP("Original Calibration")),
                                 QStringLiteral("device"));
    form->lblInstructions->setText(tr("complete"));

    const int index = initialModelIndex(standardModel->averageError, extendedModel->averageError,
                                        fisheyeModel->averageError);
    form->cbCameraModel->setCurrentIndex(index);
    // Index 0 of a refilled list emits nothing when it was 0 before the clear.
    on_cbCameraModel_currentIndexChanged(index);
}

int CameraCalibrationWizard::initialModelIndex(float standardError, float extendedError, float fisheyeError)
{
    float best = kFirstBestError;
    int index = 0;
    if (standardError != 0.0f)
        best = standardError;
    const float later[] = {extendedError, fisheyeError};
    for (int i = 0; i < 2; ++i) {
        if (later[i] != 0.0f && later[i] < best) {
            best = later[i];
            index = i + 1;
        }
    }
    return index;
}

// Writes the selected model to the device definition first and then, for machines that keep lens
// data, to the machine. A failed machine copy is reported but does not undo the device settings,
// and the dialog is still accepted.
void CameraCalibrationWizard::save()
{
    if (selected && device) {
        selected->save(device);
        if (protocol && machineKeepsLensData(protocol->GetName())) {
            machineCopyMade = protocol->WriteLensData();
            // The camera dock restores the lens data from the machine on the events below; the
            // operator must know that the machine still holds the old calibration.
            if (!machineCopyMade)
                MessageBoxes::installed().showWarningMessage(
                    tr("Camera Calibration Wizard"),
                    tr("The calibration is stored in the device settings but could not be copied to the machine."),
                    false, false);
        }
    }
    // Sent after both writes, so that whoever reacts finds the new calibration in the device
    // definition.
    sendLaserEvent(LaserEventType::SettingsChanged);
    sendLaserEvent(LaserEventType::CameraSettingsChanged);
    accept();
}

void CameraCalibrationWizard::on_pbBack_clicked()
{
    // Only the step back to setup ends the stream, because Next on that page starts a new one.
    // Between the later pages the preview keeps running.
    if (page == kCapturePage)
        StopStream();
    if (page >= kCapturePage) {
        --page;
        setPage();
    }
}

void CameraCalibrationWizard::on_pbCancel_clicked()
{
    reject();
}

// Stores the averaged markers, not those of a single frame, as one sample. One commit goes with
// one step of sampleCount, since Discard rolls back one commit and counts down by one.
void CameraCalibrationWizard::on_pbCapture_clicked()
{
    TagDetections averaged;
    markers->averagedMarkers(averaged);
    working->addTagSamples(averaged);
    working->commitSamples();
    ++sampleCount;
    updateInstructions();
    form->pbDiscard->setEnabled(sampleCount > 0);
    form->pbNext->setEnabled(sampleCount > 0);
}

void CameraCalibrationWizard::on_pbDiscard_clicked()
{
    // Keeps the count from going below zero and avoids a rollback when nothing was committed.
    if (sampleCount < 1)
        return;
    working->rollbackSamples(true);
    --sampleCount;
    updateInstructions();
    form->pbDiscard->setEnabled(sampleCount > 0);
    form->pbNext->setEnabled(sampleCount > 0);
}

// Chooses by the item's data, because the visible text is translated. Data that matches no model
// leaves the selection alone. Frames submitted afterwards carry the new model, so the preview
// follows the choice without further work.
void CameraCalibrationWizard::on_cbCameraModel_currentIndexChanged(int index)
{
    const QString which = form->cbCameraModel->itemData(index).toString();
    if (which == QLatin1String("standard"))
        selected = standardModel;
    else if (which == QLatin1String("extended"))
        selected = extendedModel;
    else if (which == QLatin1String("fisheye"))
        selected = fisheyeModel;
    else if (which == QLatin1String("device"))
        selected = deviceModel;
    if (selected) {
        // An error of 0 stands for no result, as in initialModelIndex, and is shown as a dash.
        const float e = selected->averageError;
        form->lbErrorValue->setText(e == 0.0f ? QStringLiteral("-") : QString::number(double(e), 'g', 6));
    }
}

void CameraCalibrationWizard::on_cbSamples_currentIndexChanged(int index)
{
    Q_UNUSED(index);
    // The number is read from the item's text, so the list entries must be plain integers; other
    // text would give 0.
    markers->historyLength = form->cbSamples->currentText().toInt();
}

// Takes a direction of -1, 0 or 1 per axis and multiplies it by the box's distance, turned back
// into millimetres. With a display factor of 0.1, a box value of 2 and a direction of (0, -1) move
// Y by -20 mm.
void CameraCalibrationWizard::jogXY(float dx, float dy)
{
    Core_MachineControl *control = Core_MachineControl::instance();
    ToolSettings *tool = appGlobals.toolModel.settings();
    // The tool's own jog distance is noted before the move and put back after it, so jogging from
    // this wizard leaves that setting as it was.
    const float kept = tool->jogDistance();
    const float mm = float(form->sbDistance->value()) / appGlobals.displayUnits.lengthFactor;
    if (control)
        control->JogRelative(dx * mm, dy * mm, 0.0f);
    tool->setJogDistance(kept, this);
}

// Works like jogXY, with the separate Z distance box and the tool's Z jog distance kept across the
// move.
void CameraCalibrationWizard::jogZ(float dz)
{
    Core_MachineControl *control = Core_MachineControl::instance();
    ToolSettings *tool = appGlobals.toolModel.settings();
    const float kept = tool->jogZDistance();
    const float mm = float(form->sbZDistance->value()) / appGlobals.displayUnits.lengthFactor;
    if (control)
        control->JogRelativeZ(dz * mm);
    tool->setJogZDistance(kept, this);
}

void CameraCalibrationWizard::on_pbYRear_clicked() { jogXY(0, 1); }
void CameraCalibrationWizard::on_pbYFront_clicked() { jogXY(0, -1); }
void CameraCalibrationWizard::on_pbRight_clicked() { jogXY(1, 0); }
void CameraCalibrationWizard::on_pbLeft_clicked() { jogXY(-1, 0); }
void CameraCalibrationWizard::on_pbJogZPos_clicked() { jogZ(1); }
void CameraCalibrationWizard::on_pbJogZNeg_clicked() { jogZ(-1); }

void CameraCalibrationWizard::on_pbHomeXY_clicked()
{
    if (Core_MachineControl *control = Core_MachineControl::instance())
        control->HomeXY_clicked();
}

void CameraCalibrationWizard::updatePreviewBitmap(QImage img)
{
    previewImage = img;
    BitmapInteractionWidget *view = form->bmPreview;
    if (view->hasImage()) {
        view->updateImage(previewImage);
    } else {
        view->setImage(previewImage);
        // Set with the first image only; later frames just replace the picture. It marks the image
        // centre in view coordinates, where rows count downwards as negative y: a 1920 x 1080
        // frame gives (960, -540).
        view->markers = {QPointF(previewImage.width() / 2.0, -previewImage.height() / 2.0)};
    }
    view->update();
}

// Gives the run a token that travels with its frames. The callback tests the token before it
// touches the wizard, so frames of a cancelled run are dropped.
void CameraCalibrationWizard::StartStream()
{
    const Cancellable token = jobs.start();
    if (captureStream)
        qInfo().noquote() << "CAMERA_CALIBRATION: warning: capture stream already existed";
    captureStream = cameraCap.Stream(
        0, 0, 0,
        [this, token](VisionFrame frame) {
            if (token.isCancelled()) {
                qInfo().noquote() << "CAMERA_CALIBRATION: container went away!";
                return;
            }
            processCapturedFrame(frame, token);
        },
        [] { qInfo().noquote() << "CAMERA_CALIBRATION: capture stream closed"; });
}

// Stops the job queue before the stream that feeds it. It may be called with no stream open, as
// the destructor does after a cancel on the setup page; then only the queue is stopped.
void CameraCalibrationWizard::StopStream()
{
    jobs.stop();
    if (captureStream) {
        captureStream->Stop();
        captureStream.reset();
        cameraCap.LogDiagnostics();
    }
}

// Packs a frame with the state it needs, so the job works on the page and lens as they were at
// submission. The capture page asks for tag detection, the model and save pages for correction if
// a model is selected, and setup for neither.
void CameraCalibrationWizard::processCapturedFrame(VisionFrame frame, Cancellable can)
{
    if (can.isCancelled())
        return;
    auto job = std::make_shared<FrameProcessingJob>();
    job->frame = frame;
    job->token = can;
    job->markers = markers;
    job->lens = selected;
    job->detect = page == kCapturePage;
    job->undistort = (page == kModelPage || page == kSavePage) && selected != nullptr;
    jobs.submit<FrameProcessingJob>(
        can, job, [](FrameProcessingJob &j) { runFrameJob(j); },
        [this](const std::shared_ptr<FrameProcessingJob> &done, bool, unsigned long ms) { jobDone(done, ms); });
}

// Forwards to the free function of the same name; the leading :: is essential, as without it the
// method would call itself without end.
void CameraCalibrationWizard::processCapturedTags(FrameProcessingJob *job)
{
    ::processCapturedTags(job);
}

// Takes a finished job back into the form. The branch follows the job's own detect flag, not the
// current page, because the page may have changed while the job was queued.
void CameraCalibrationWizard::jobDone(const std::shared_ptr<FrameProcessingJob> &job, unsigned long elapsedMs)
{
    if (!job->preview.isNull())
        updatePreviewBitmap(job->preview);
    markers->visible = true;
    if (job->detect) {
        form->lbStatus->setText(tr("found ") + QString::number(job->tagCount) + tr(" calibration tags in ")
                                + QString::number(elapsedMs) + QStringLiteral("ms"));
        // Only detection jobs are kept, and buildModels later takes the image size from the last
        // of them.
        lastJob = job;
        // The test is strict: a frame with exactly kMinCaptureTags tags is not enough.
        form->pbCapture->setEnabled(job->tagCount > kMinCaptureTags);
    } else {
        markers->clear();
        form->pbCapture->setEnabled(false);
        form->lbStatus->clear();
    }
}
