// The laser panel's job buttons: the checks Start, Frame, Outline frame, Run file and Send make
// before the job builder or the framing takes over, Stop and Pause/Resume, and the job log.

#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/JobStartPrompts.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/CutSetting.h"
#include "document/shapeops/ConvexHull.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/Shape.h"
#include "document/text/VariableText.h"
#include "laser/Core_MachineControl.h"
#include "planning/JobSetup.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/mainwindow/JobLog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QDynamicComboBox.h"

#include <QCheckBox>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

// How long Pause and Resume wait for the driver's worker to report the new state.
constexpr int kPauseConfirmMs = 100;
// The flag is read about twenty times at most within the 100 ms wait.
constexpr int kPausePollMs = 5;
// Non-streaming drivers plan the outline coarser: their controllers smooth it anyway.
constexpr double kBufferedHullToleranceFactor = 4.0;
// The buttons ask for no power of their own: the test-fire rules of the framing decide.
constexpr float kFramePower = 0.0f;
// The connection kind that talks over a serial port.
constexpr int32_t kSerialConnection = 0;

// Matched against the driver's own name in the Run file button; the outcome goes to
// sendMachineFile as a flag.
const QString kGlowmarkPro = QStringLiteral("Glowmark Pro");

// The flag changes just the kind of box, not the words. Start uses the warning when there is no
// driver at all, and the critical box when a driver exists but cannot send.
void showNoPortChosen(bool critical)
{
    const QString title = MainWindow::tr("No communication port chosen");
    const QString text = MainWindow::tr("Please choose a communication port to connect to\nin the drop down "
                                        "that says '(Choose)' in the Laser window.");
    if (critical)
        MessageBoxes::installed().showCriticalMessage(title, text);
    else
        MessageBoxes::installed().showWarningMessage(title, text, false, false);
}

void warnNothingSelected()
{
    MessageBoxes::installed().showWarningMessage(
        MainWindow::tr("Nothing Selected"),
        MainWindow::tr("You have 'Cut Selected Graphics' enabled, but have not selected anything."), false, false);
}

// Offered on a locked controller; Cancel is the default and what Escape answers.
constexpr int kLockedHome = 0;
// The numbers follow the order in which refusedWhileLocked passes its labels, Home first and
// Unlock second. Reordering the labels there without changing these would send the wrong command.
constexpr int kLockedUnlock = 1;
constexpr int kDefaultThirdButton = 1;

// A shape the outline frame follows: its layer frames, or it has none to ask.
bool framesOutline(const Shape *shape)
{
    const CutSetting *layer = shape->cutSetting;
    if (!layer)
        return true;
    // A tool layer needs just its frame switch, while another layer must also be set to output. So
    // a normal layer with frame on and output off is left out, and a tool layer in the same state
    // is followed.
    return layer->frame && (layer->isToolLayer() || layer->doOutput);
}

// Touching edges count as inside, crossing ones do not. In an outer rectangle from 0 to 400, a
// shape at x 350 with width 50 ends at 400 and passes; with width 51 it ends at 401 and fails.
bool insideRect(const Rect2 &inner, const Rect2 &outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
           && inner.y + inner.height <= outer.y + outer.height;
}

} // namespace

// The hint changes the text alone. Start asks for it; framing, Run file and Send use the short
// form.
void showNoDeviceFound(bool withDriverHint)
{
    QString text = MainWindow::tr("The laser does not appear to be connected to your computer");
    if (withDriverHint)
        text = MainWindow::tr("The laser does not appear to be connected to your computer.\nMake sure it is "
                              "plugged in, and any required drivers are installed.");
    MessageBoxes::installed().showCriticalMessage(MainWindow::tr("No device found"), text);
}

void showDoorOpen(bool resuming)
{
    MessageBoxes::installed().showCriticalMessage(
        resuming ? MainWindow::tr("Cannot resume with door open") : MainWindow::tr("Cannot start with door open"),
        MainWindow::tr("Please close door / check the door switch and try again"));
}

// True means go ahead, which is also the answer when there is nothing to ask: no device, the
// setting off, or an empty checklist text. Callers must stop on false, since that is the operator
// declining.
bool checklistConfirmed(const DeviceDefinition *device)
{
    bool ask = false;
    if (device)
        device->getBool(QStringLiteral("Checklist"), ask);
    if (!ask || !device || device->Checklist.isEmpty())
        return true;
    return MessageBoxes::installed().showInfoQuestion(MainWindow::tr("Confirm Start"), device->Checklist, false);
}


// --- Shared checks ---

bool MainWindow::ignoredWhileMonitorOff()
{
    // Both the dark display and the preference are needed to drop a press. The caller returns on
    // true, and the log line is the one trace of it. Start and Resume ask this; Stop and Pause do
    // not.
    if (!monitorOff || !prefs->IgnoreStartIfMonitorOff)
        return false;
    qDebug().noquote() << "Ignoring start button - monitor is off";
    return true;
}

// Compares the data stored with the combo box entry rather than its visible text, so a translated
// label does not matter. Without a device, or with one that is not serial, the answer is false and
// no port message is shown.
bool MainWindow::serialPortUnchosen() const
{
    const DeviceDefinition *device = appGlobals.device;
    return device && device->connectionKind == kSerialConnection
           && ui->cbSerialPort->currentData().toString() == QLatin1String(kChoosePortData);
}

// Polls the driver on the calling thread, so the window is blocked for roughly 100 ms at worst.
// The state is read before the deadline is tested: a driver already in the wanted state returns at
// once, and one more read follows the last sleep. False means not confirmed in time, not that the
// request failed.
bool MainWindow::waitForPausedState(Protocol *protocol, bool paused)
{
    const QDeadlineTimer deadline(kPauseConfirmMs);
    while (true) {
        if (protocol->IsPaused() == paused)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kPausePollMs);
    }
}

// Runs the rotary update once and then returns early for as long as the flag stays set. Framing,
// Start and Send each call it before they hand over, so whichever comes first does the work.
void MainWindow::primeRotaryState()
{
    if (appGlobals.rotaryStateRead)
        return;
    updateRotaryOutput(true);
    appGlobals.rotaryStateRead = true;
}

// --- Start ---

void MainWindow::on_pbStart_clicked()
{
    if (ignoredWhileMonitorOff())
        return;
    Protocol *protocol = appGlobals.protocol;
    if (!protocol) {
        // Without a driver the press is dropped, and the one cause explained to the operator is a
        // serial device whose port has not been picked.
        if (serialPortUnchosen())
            showNoPortChosen(false);
        return;
    }
    if (protocol->IsBusy())
        return;

    // A galvo starts out as needing a frame first and other machines do not; the device's own
    // setting is then read into the same variable and can change that either way.
    bool frameFirst = protocol->IsGalvo();
    if (appGlobals.device)
        appGlobals.device->getBool(QStringLiteral("RequireFrameBeforeStart"), frameFirst);
    // Asked of galvos alone, so on other machines this stays false and cannot cancel a required
    // frame.
    bool rotaryOn = false;
    if (protocol->IsGalvo())
        protocol->GetRotaryEnabled(rotaryOn);
    // The press becomes a Frame press and ends there: confirmAndStartJob is not reached on this
    // path. A galvo with its rotary enabled skips this and goes on to the door check.
    if (frameFirst && !rotaryOn) {
        on_pbFrame_clicked();
        return;
    }
    if (protocol->IsDoorOpen()) {
        showDoorOpen(false);
        return;
    }
    confirmAndStartJob();
}

// True means the caller must stop, and that holds for every answer, even after Home or Unlock was
// sent. The job is not continued on the back of the unlock; the operator has to press Start again.
bool MainWindow::refusedWhileLocked(Protocol *protocol)
{
    int alarmCode = 0;
    if (!protocol->IsControllerLocked(alarmCode))
        return false;
    // Every line of a job would be refused. What frees the controller is the operator's to
    // choose, and it is sent only when chosen.
    const int answer = MessageBoxes::installed().showWarningThreeChoice(
        tr("Controller locked"),
        tr("The controller is locked after an alarm. Home the machine, or unlock it, then start again."),
        tr("Home"), tr("Unlock"), tr("Cancel"), kDefaultThirdButton);
    if (answer == kLockedHome) {
        machineControl->HomeXY_clicked();
    } else if (answer == kLockedUnlock) {
        // An empty command means the driver has none to offer. That is just logged, and the start
        // is refused all the same.
        const QByteArray unlock = protocol->UnlockCommand();
        if (unlock.isEmpty())
            qDebug().noquote() << "Start: the driver has no command that unlocks its controller";
        else
            protocol->SendCommand(unlock, false);
    }
    return true;
}

// True either because the controller does not report laser mode as off, or because the operator
// chose to start anyway. The answer of the message box is the return value, so declining stops the
// job.
bool MainWindow::laserModeAccepted(Protocol *protocol)
{
    if (!protocol->LaserModeOff())
        return true;
    return MessageBoxes::installed().showWarningMessage(
        tr("Laser mode is off"),
        tr("Laser mode is off on the controller ($32=0): the beam stays on during rapid moves between "
           "shapes and will mark the work. Start anyway?"),
        true, false);
}

// The lock is tested first and ends the check, so a locked controller does not also raise the
// laser mode question. confirmAndStartJob calls the two parts separately because the checklist and
// the connection checks go between them.
bool MainWindow::controllerTakesJob(Protocol *protocol)
{
    return !refusedWhileLocked(protocol) && laserModeAccepted(protocol);
}

// The order matters: the lock comes before the checklist, the connection before the laser mode
// question, and test firing is stopped last, just before the job is built. Each refusal returns
// before startJob, so nothing has to be undone.
void MainWindow::confirmAndStartJob()
{
    Protocol *protocol = appGlobals.protocol;
    // Nothing is asked of the operator for a job the controller would refuse.
    if (!protocol || refusedWhileLocked(protocol) || !checklistConfirmed(appGlobals.device))
        return;
    // Being unable to send does not by itself end the start. It is used to find the two causes the
    // operator can act on, a missing device and an unchosen port; in other cases the start goes
    // on.
    if (!protocol->CanSend()) {
        if (!protocol->IsConnectionAvailable()) {
            showNoDeviceFound(true);
            return;
        }
        if (!protocol->SupportsAutoPort() && serialPortUnchosen()) {
            showNoPortChosen(true);
            return;
        }
    }
    if (!laserModeAccepted(protocol))
        return;
    // A beam left on by the test-fire button must not run into the job.
    if (!machineControl->stopTestFire()) {
        qDebug().noquote() << "Start: test firing could not be switched off; the job was not started";
        return;
    }
    primeRotaryState();
    startJob(JobKind::Start, nullptr);
}

void MainWindow::on_actionStartLaser_triggered()
{
    on_pbStart_clicked();
}

// --- Stop, Pause and Resume ---

// Stop is the operator's way out: neither a dark display nor a driver that cannot take new
// work may swallow it, so the driver alone decides what it can still send.
void MainWindow::on_pbStop_clicked()
{
    qDebug().noquote() << "Stop clicked";
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return;
    // pauseShowsPause mirrors the button's label. It is put back before the stop is sent, because
    // a stopped job leaves nothing for a Resume button to continue.
    if (!pauseShowsPause) {
        ui->pbPause->setText(tr("Pause"));
        pauseShowsPause = true;
    }
    protocol->Stop();
}

void MainWindow::on_actionStop_Laser_triggered()
{
    on_pbStop_clicked();
}

// Pausing only ever holds the beam back, so it always goes through and the driver decides what
// it can do; resuming restarts the beam and obeys the display guard as Start does.
void MainWindow::on_pbPause_clicked()
{
    qDebug().noquote() << "Pause clicked";
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return;
    // The driver's state picks the branch, not the button's label. If an earlier confirmation came
    // too late and the label is out of date, the press still does what the machine's state calls
    // for.
    if (protocol->IsPaused()) {
        if (ignoredWhileMonitorOff() || !protocol->CanSend())
            return;
        // On resume the door is asked about for galvos alone, whereas Start asks every driver.
        if (protocol->IsGalvo() && protocol->IsDoorOpen()) {
            showDoorOpen(true);
            return;
        }
        statusLabel2->clear();
        protocol->Resume(false);
        // The label follows the confirmed state. If the driver takes longer than the wait, the
        // button keeps saying Resume although the request has been sent.
        if (waitForPausedState(protocol, false)) {
            ui->pbPause->setText(tr("Pause"));
            pauseShowsPause = true;
        }
        return;
    }
    protocol->Pause();
    // Without confirmation the label stays at Pause. Once the driver does report the pause, the
    // next press takes the resume branch above.
    if (waitForPausedState(protocol, true)) {
        ui->pbPause->setText(tr("Resume"));
        pauseShowsPause = false;
    }
}

void MainWindow::on_actionPause_Laser_triggered()
{
    on_pbPause_clicked();
}

// --- Frame and outline frame ---

void MainWindow::on_pbFrame_clicked()
{
    // Comes before every check, so an edit still in progress is part of what gets measured below.
    commitPendingEdits();
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || protocol->IsBusy())
        return;
    // Both must fail before the device is called missing: a driver that cannot send at the moment
    // but has its connection available carries on.
    if (!protocol->CanSend() && !protocol->IsConnectionAvailable()) {
        showNoDeviceFound(false);
        return;
    }
    variableText.loadCsv(false);
    if (protocol->IsGalvo()) {
        openGalvoFrameDialog();
        return;
    }
    // Variable text is refreshed with this flag on so that the frame is measured around the text
    // the job will use. The flag must be cleared and the shapes refreshed again once measuring is
    // done, or the drawing would keep the job's text.
    variableText.jobOutput = true;
    if (document)
        document->refreshVariableShapes();
    primeRotaryState();

    // Leaving out shapes that are off the bed applies just to absolute coordinates. With another
    // start mode the preference has no effect here.
    const bool discard = startFromMode() == JobSetup::StartFromAbsoluteCoords && prefs->DiscardOutOfBoundsShapes;
    Rect2 jobBounds;
    Rect2 frameRect;
    bool jobOutside = false;
    bool frameOutside = false;
    const bool cutSelected = ui->cbCutSelected->isChecked();
    const bool haveJob = computeOutputBounds(jobBounds, true, discard, jobOutside);
    // The frame is measured after the job bounds succeed. If they fail, frameOutside stays false
    // and the choice of message rests on jobOutside.
    bool haveFrame = haveJob && computeOutputBounds(frameRect, false, discard, frameOutside);
    // The selection's extent is measured whole; a selection lying wholly off the bed has
    // nothing to frame once off-bed shapes are discarded.
    if (haveFrame && cutSelected && discard) {
        const Rect2 bed(0.0f, 0.0f, appGlobals.workspace.workspaceSize.x, appGlobals.workspace.workspaceSize.y);
        // One selected shape lying fully on the bed is enough to keep the frame. A shape that
        // crosses the edge does not count, as insideRect wants the whole of it.
        const bool anyOnBed = std::any_of(selection.shapes.cbegin(), selection.shapes.cend(),
                                          [&](Shape *s) { return insideRect(s->bounds(), bed); });
        if (!anyOnBed) {
            haveFrame = false;
            // Set together with haveFrame so that the code below reports a selection out of bounds
            // instead of claiming that nothing was selected.
            frameOutside = true;
        }
    }
    // Undone before the framing call and before any message box, so neither runs while the shapes
    // still show job text.
    variableText.jobOutput = false;
    if (document)
        document->refreshVariableShapes();
    if (haveJob && haveFrame) {
        frameShapes(jobBounds, frameRect, kFramePower, false);
        return;
    }

    // An empty or absent document gets no message: there is nothing the operator could have set
    // wrongly.
    if (!haveJob && (!document || document->shapeCount() == 0))
        return;
    // With Cut Selected only the selection's own shapes count as left out.
    const bool leftOut = cutSelected ? frameOutside : jobOutside || frameOutside;
    MessageBoxes &boxes = MessageBoxes::installed();
    // Two facts choose among four messages: whether Cut Selected is on, and whether shapes were
    // left out for lying off the bed. A selection wholly off the bed with discarding on gives the
    // first; the same layout with Cut Selected off gives the third.
    if (cutSelected && leftOut)
        boxes.showWarningMessage(tr("Nothing Selected within bounds"),
                                 tr("You have 'Cut Selected Graphics' enabled, but nothing in your\nselection is "
                                    "within the working area of the machine."),
                                 false, false);
    else if (cutSelected)
        warnNothingSelected();
    else if (leftOut)
        boxes.showWarningMessage(tr("No Layers set to Output within bounds"),
                                 tr("None of the shapes in the enabled layers\nare within the working area of the "
                                    "machine."),
                                 false, false);
    else
        boxes.showWarningMessage(tr("No Layers set to Output"), tr("You have no layers in your project set to output."),
                                 false, false);
}

void MainWindow::on_pbOFrame_clicked()
{
    commitPendingEdits();
    Protocol *protocol = appGlobals.protocol;
    // Returning here without a document is what lets the rest of the method, endOutput included,
    // use the pointer without testing it.
    if (!document || document->shapeCount() == 0 || !protocol || protocol->IsBusy())
        return;
    if (!protocol->CanSend() && !protocol->IsConnectionAvailable()) {
        showNoDeviceFound(false);
        return;
    }
    variableText.loadCsv(false);
    if (protocol->IsGalvo()) {
        openGalvoFrameDialog();
        return;
    }
    variableText.jobOutput = true;
    document->refreshVariableShapes();
    primeRotaryState();
    // Every way out below this point has to call this once, the early return for an empty
    // selection too. Otherwise jobOutput stays on and the drawing keeps the job's text.
    const auto endOutput = [this] {
        variableText.jobOutput = false;
        document->refreshVariableShapes();
    };

    ConvexHull hull;
    JobSetup setup = initialJobSetup();
    // A preference of 0.05 stays 0.05 for a streaming driver and becomes 0.2 for a buffered one.
    const double tolerance = double(prefs->OutputTolerance)
                             * (protocol->IsStreaming() ? 1.0 : kBufferedHullToleranceFactor);
    const int startFrom = startFromMode();
    const bool discard = startFrom == JobSetup::StartFromAbsoluteCoords && prefs->DiscardOutOfBoundsShapes;
    Rect2 bounds;
    bool outside = false;
    bool added = false;
    // If nothing can be measured, added stays false and the method ends without a message of its
    // own, after restoring the text.
    if (computeOutputBounds(bounds, true, discard, outside)) {
        // Absolute coordinates need no shift, so the origin is zero. In the other modes it is
        // derived from the measured bounds, which is why they must be known before the setup is
        // filled.
        const Point2 origin = startFrom == JobSetup::StartFromAbsoluteCoords ? Point2{0.0f, 0.0f}
                                                                            : prefs->jobOriginPoint(bounds);
        fillJobSetup(setup, origin, 0.0f, bounds);

        if (ui->cbCutSelected->isChecked()) {
            if (selection.shapes.isEmpty()) {
                warnNothingSelected();
                endOutput();
                return;
            }
            // Remembers partners already added, so two selected shapes that share one add it a
            // single time. A partner that is itself selected may still be added twice, which does
            // not widen the hull.
            QSet<Shape *> linked;
            for (Shape *shape : std::as_const(selection.shapes)) {
                addShapeToHull(hull, shape, tolerance);
                Shape *partner = shape->partnerInUse();
                if (partner && !linked.contains(partner)) {
                    linked.insert(partner);
                    addShapeToHull(hull, partner, tolerance);
                }
            }
            // The selection is followed as it stands: neither the layer switches nor the off-bed
            // test is applied to its shapes, unlike in the branch below.
            added = true;
        } else {
            const Rect2 machine(0.0f, 0.0f, appGlobals.workspace.machineSize.x, appGlobals.workspace.machineSize.y);
            // Shared by plain shapes and array copies so both obey the same two filters. It sets
            // added just for a shape that passes, which later separates an empty result from a
            // usable hull.
            const auto consider = [&](Shape *shape) {
                if (!framesOutline(shape))
                    return;
                if (discard && !insideRect(shape->bounds(), machine))
                    return;
                addShapeToHull(hull, shape, tolerance);
                added = true;
            };
            for (Shape *shape : document->allShapes(false)) {
                if (shape->kind() != ShapeKind::Array) {
                    consider(shape);
                    continue;
                }
                // The copies the array generates frame like shapes of their own.
                std::vector<std::unique_ptr<Shape>> copies;
                // The caller owns the copies it takes, hence the unique_ptr list. They are deleted
                // at the end of this loop pass, so the hull must not hold on to pointers to them.
                for (Shape *copy : static_cast<ArrayShape *>(shape)->takeInstances())
                    copies.emplace_back(copy);
                for (const auto &copy : copies)
                    consider(copy.get());
            }
            if (!added) {
                const QString text = discard ? tr("You have no layers in your project set to output\nor all shapes "
                                                  "are crossing or outside the workspace boundary.")
                                             : tr("You have no layers in your project set to output.");
                MessageBoxes::installed().showWarningMessage(tr("No Layers set to Output"), text, false, false);
            }
        }
        if (added) {
            // Set before compute so that the outline is worked out with the output transform in
            // place.
            hull.transform = outputTransform;
            hull.compute();
        }
    }
    // The hull has been computed by now, so the shapes can go back to their normal text before the
    // framing starts.
    endOutput();
    // The second test covers shapes that were accepted but yielded no outline points.
    if (added && !hull.hull.isEmpty())
        frameOutline(hull.hull, setup, kFramePower, false);
}

// --- Run file, Save and Send ---

void MainWindow::on_pbRunFile_clicked()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || protocol->IsBusy())
        return;
    if (!protocol->CanSend() && !protocol->IsConnectionAvailable()) {
        showNoDeviceFound(false);
        return;
    }
    // As with Start, a beam left on by test firing must be off before a file is run. Failure ends
    // the press with just a log line.
    if (!machineControl->stopTestFire()) {
        qDebug().noquote() << "Run file: test firing could not be switched off; nothing was sent";
        return;
    }
    sendMachineFile(this, protocol->GetName() == kGlowmarkPro);
}

// Goes straight to the job builder without asking for a driver, a connection or the checklist
// here.
void MainWindow::on_pbSaveToUFile_clicked()
{
    startJob(JobKind::Save, nullptr);
}

void MainWindow::on_pbSendFile_clicked()
{
    // Declining ends the press before the driver is looked at or the rotary state is read.
    if (!checklistConfirmed(appGlobals.device))
        return;
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return;
    if (!protocol->CanSend() && !protocol->IsConnectionAvailable()) {
        showNoDeviceFound(false);
        return;
    }
    primeRotaryState();
    startJob(JobKind::Send, nullptr);
}

// --- The job log ---

void MainWindow::writeJobLogLine(const JobLog::Entry &entry)
{
    const QString path = JobLog::filePath();
    if (JobLog::append(path, JobLog::entryLine(entry))) {
        // A successful write arms the console message again. With the results failed, failed,
        // written, failed, the message appears for the first and the fourth.
        jobLogFailureShown = false;
        return;
    }
    qDebug().noquote() << "Job log: could not write to" << path;
    // Once: every job after it would repeat the same line.
    if (jobLogFailureShown)
        return;
    jobLogFailureShown = true;
    appendConsoleMessage(tr("The job log could not be written to %1: the job runs, but it is not logged.")
                             .arg(QDir::toNativeSeparators(path)),
                         true);
}

// The file name decides the route. With one, the job went into the controller's memory and its
// line is written at once; with an empty one, the job is running and its entry stays open until an
// end is known.
void MainWindow::logJob(const QString &fileName)
{
    JobLog::Entry entry;
    // Time, device and project are copied at the start, so switching the project while the job
    // runs does not change its line.
    entry.started = QDateTime::currentDateTime();
    entry.device = appGlobals.device ? appGlobals.device->DisplayName : QString();
    entry.project = document ? document->filePath : QString();
    entry.sentFile = fileName;
    if (!fileName.isEmpty()) {
        // Stored in the controller's memory: what happens to it later is the controller's.
        entry.result = tr("Sent");
        writeJobLogLine(entry);
        return;
    }
    // Only one job runs at a time: one still open here is one its driver never said the end of.
    finishJobLogEntry(tr("Unknown: the driver did not say how the job ended"));
    runningJobLog = std::make_unique<JobLog::Entry>(entry);
    // Job ends are told apart by serial number. If 7 was noted before sending, an end numbered 7
    // belongs to an earlier job and 8 closes this one.
    runningJobEndsAfter = jobEndsBeforeSend;
    // A very short job may have ended before its entry was opened, so the driver is asked once
    // right away.
    if (appGlobals.protocol)
        noticeJobEnd(appGlobals.protocol);
}

// Compares the serial twice for separate purposes: against the last one seen, to show each new end
// once in the status label, and against the mark set in logJob, to close the entry. Keeping them
// apart lets an end that was already shown still close an entry opened after it.
void MainWindow::noticeJobEnd(Protocol *protocol)
{
    const ProtocolJobEnd end = protocol->LastJobEnd();
    if (end.serial != seenJobEndSerial) {
        seenJobEndSerial = end.serial;
        statusLabel2->setText(end.text);
    }
    if (runningJobLog && end.serial > runningJobEndsAfter)
        finishJobLogEntry(end.text);
}

void MainWindow::finishJobLogEntry(const QString &result)
{
    if (!runningJobLog)
        return;
    // Taking the entry out first leaves runningJobLog empty before anything is written, so a
    // further call finds nothing and the job gets one line.
    const std::unique_ptr<JobLog::Entry> entry = std::move(runningJobLog);
    entry->result = result;
    writeJobLogLine(*entry);
}

// An end the driver has reported but nobody has picked up yet is taken first, so the real result
// wins over the two unknown ones below.
void MainWindow::closeJobLogOnRelease(Protocol *protocol)
{
    if (protocol)
        noticeJobEnd(protocol);
    if (!runningJobLog)
        return;
    // A driver that is idle finished without saying how. One that is still busy, or already gone,
    // is logged as let go during the job.
    if (protocol && !protocol->IsBusy())
        finishJobLogEntry(tr("Unknown: the driver did not say how the job ended"));
    else
        finishJobLogEntry(tr("Unknown: the program let the device go while the job ran"));
}
