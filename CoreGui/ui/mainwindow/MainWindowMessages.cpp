// The protocol message queue and the window's periodic work: the drivers' threads only append
// to the queue; the housekeeping tick takes the messages on the GUI thread, keeps the status
// line, the Pause button and the overrides page in step with the machine, and the galvo input
// timer turns the controller's Start and Frame inputs into the job buttons. The tick also shows
// what the driver knows beyond its run state: a locked or silent controller, why the link is
// down, and how the last job ended.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/SecretRedaction.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/LaserStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>

namespace {

// The prompts wait for the event loop rather than open inside the tick.
constexpr int kPromptDelayMs = 50;
// How long a refused external Start stays in the status bar.
constexpr int kRefusalShownMs = 2000;
// A modal widget pushes the auto-save back by one tick of the auto-save timer.
constexpr int64_t kAutoSavePushBackSeconds = 10;
constexpr int kSelectionToolId = 1;
// The status line's states: no machine, idle, running, a galvo job that runs without an
// end time (a frame loop), a job held until Resume, a controller locked after an alarm, and
// one that stopped answering.
constexpr int kStatusNotReady = LaserStatus::Disconnected;
constexpr int kStatusWaiting = LaserStatus::Waiting;
constexpr int kStatusIdle = LaserStatus::Ready;
constexpr int kStatusBusy = LaserStatus::Busy;
constexpr int kStatusOpenEnded = LaserStatus::BusyUntimed;
constexpr int kStatusPaused = LaserStatus::Paused;
constexpr int kStatusLocked = LaserStatus::Locked;
constexpr int kStatusNotAnswering = LaserStatus::NotAnswering;
// The override kind is not looked at by any driver.
constexpr int kAnyOverride = 0;

} // namespace

void MainWindow::ProtocolMessage(const QString &text, int level)
{
    // Controller replies arrive with their line ends; only the end is trimmed, so indented
    // output keeps its shape.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    // A secret on its way to the machine (the echo of a sent line) is masked before it is
    // queued: the console and the status line never hold it.
    const QString trimmed = redactSecrets(text.left(end));
    QMutexLocker lock(&messageMutex);
    pendingMessages.append({trimmed, level});
}

QList<QPair<QString, int>> MainWindow::queuedMessages() const
{
    QMutexLocker lock(&messageMutex);
    return pendingMessages;
}

bool MainWindow::takeMessage(QString &text, int &level)
{
    QMutexLocker lock(&messageMutex);
    if (pendingMessages.isEmpty())
        return false;
    QPair<QString, int> entry = pendingMessages.takeFirst();
    text = std::move(entry.first);
    level = entry.second;
    return true;
}

void MainWindow::routeMessage(Protocol *protocol, const QString &text, int level)
{
    if (!protocol->HasConsole()) {
        statusLabel2->setText(text);
        return;
    }
    if (level > 0) {
        // A job stopped at the travel limit says so itself; the console would only cover the bed.
        if (!protocol->IsTravelLimitError(text))
            showConsole();
    } else if (level == ProtocolMsgCallback::kLevelStatus) {
        statusLabel2->setText(text);
    } else if (level == ProtocolMsgCallback::kLevelMachineSize) {
        callLater(kPromptDelayMs, &MainWindow::ShowMachineSizeMismatch);
    }
    appendConsoleMessage(text, level > 0);
    if (!prefs)
        return;
    if (prefs->ShowAlarm2Helper && text == QLatin1String("ALARM:2"))
        callLater(kPromptDelayMs, &MainWindow::ShowAlarm2Help);
    else if (prefs->ShowConnectionLostHelper && text == connectionLostText)
        callLater(kPromptDelayMs, &MainWindow::ShowConnectionLostHelp);
}

void MainWindow::housekeepingSteps()
{
    if (toolRevertDelayMs > 0 && clockMs() - toolClockStartMs > toolRevertDelayMs)
        selectTool(kSelectionToolId);

    Protocol *protocol = appGlobals.protocol;
    LaserStatus *status = ui->lsLaserStatus;
    if (!protocol) {
        // The queue keeps its messages for the next device.
        status->setState(kStatusNotReady);
        showConnectionProblem(nullptr, false);
        return;
    }

    const bool busy = protocol->IsBusy();
    const bool ready = protocol->IsReady();
    const float progress = protocol->GetJobProgress();
    const float elapsed = protocol->GetElapsedTime();
    const float total = protocol->GetTotalTime();

    if ((!ready || !busy) && !pauseShowsPause) {
        ui->pbPause->setText(tr("Pause"));
        pauseShowsPause = true;
    }
    showMachineState(protocol, ready, busy, elapsed);
    showConnectionProblem(protocol, ready);

    if (protocol->SupportsRotary())
        ui->cbRotaryEnabled->setEnabled(ready || !protocol->RotaryIsOnController());

    if (busy && progress >= 0.0f && protocol->SupportsOverrides(kAnyOverride))
        showMoveOverrides();
    else
        resetMoveOverrides();

    status->setProgress(progress);
    status->setTimes(elapsed, total);

    // One lock per message, released before the message is handled, so a driver thread is
    // never held up by what the window does with its text. A handler that releases the
    // device leaves the rest queued for the next one.
    QString text;
    int level = 0;
    while (appGlobals.protocol && takeMessage(text, level))
        routeMessage(appGlobals.protocol, text, level);
    // After the messages, so the status bar ends on how the job ended, whatever the driver
    // queued before it.
    if (appGlobals.protocol)
        noticeJobEnd(appGlobals.protocol);
}

void MainWindow::showMachineState(Protocol *protocol, bool ready, bool busy, float elapsed)
{
    LaserStatus *status = ui->lsLaserStatus;
    // An open port or socket is no machine: until a controller has spoken on it, nothing is ready.
    if (protocol->AwaitingController()) {
        status->setState(kStatusWaiting);
        return;
    }
    // A driver may count a silent controller as not ready while its link is still up: that is
    // no lost link, and the operator must see that the controller is what went quiet.
    const bool answering = protocol->ControllerAnswering();
    if (!ready && (answering || !protocol->IsConnected())) {
        status->setState(kStatusNotReady);
        return;
    }
    int state = busy ? kStatusBusy : kStatusIdle;
    if (busy && protocol->IsPaused())
        state = kStatusPaused;
    else if (elapsed == -1.0f && protocol->IsGalvo() && busy)
        state = kStatusOpenEnded;
    // The driver's run state alone would call a silent or locked controller ready for work.
    int alarmCode = 0;
    if (!answering)
        state = kStatusNotAnswering;
    else if (protocol->IsControllerLocked(alarmCode))
        state = kStatusLocked;
    status->setAlarmCode(alarmCode);
    status->setState(state);
}

void MainWindow::showConnectionProblem(Protocol *protocol, bool ready)
{
    const QString problem = protocol && !ready ? protocol->ConnectionProblem() : QString();
    LaserStatus *status = ui->lsLaserStatus;
    if (status->toolTip() != problem)
        status->setToolTip(problem);
    // The driver retries many times a second; the console hears of a problem once per change.
    if (problem == shownConnectionProblem)
        return;
    shownConnectionProblem = problem;
    if (!problem.isEmpty() && protocol->HasConsole())
        appendConsoleMessage(problem, false);
}

void MainWindow::autoSaveTick()
{
    LaserDocument *doc = appGlobals.document;
    if (!prefs || !doc || !doc->modified)
        return;
    if (QApplication::activeModalWidget()) {
        // Saving under a dialog would write a project the dialog is still changing.
        autoSaveStartedAt += kAutoSavePushBackSeconds;
        return;
    }
    const int64_t now = timeSource->secondsSinceEpoch();
    if (prefs->AutoSaveSeconds != 0 && now - autoSaveStartedAt >= prefs->AutoSaveSeconds)
        autoSave();
}

bool MainWindow::anyLayerWillOutput()
{
    for (const bool image : {false, true}) {
        for (const CutSetting *layer : cutLayerList(image)) {
            if (layer && layer->priority >= 0 && layer->doOutput && !layer->subLayers.isEmpty()
                && layer->subLayers.first().type != CutType::Tool)
                return true;
        }
    }
    return false;
}

void MainWindow::refuseExternalStart(const QString &why)
{
    // An information line: the external start was refused, nothing succeeded.
    showHighlitMessage(why, false);
    callLater(kRefusalShownMs, &MainWindow::ClearHighlitMessage_Slot);
}

void MainWindow::inputTick()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return;
    if (!jobDialogOpen) {
        // Both are asked every time: each answers true once per edge of its input.
        const bool start = protocol->ExternalStartTriggered();
        const bool frame = protocol->ExternalFrameTriggered();
        if ((start || frame) && !QApplication::activeModalWidget()) {
            if (fileLoggingOn.load()) {
                if (start)
                    qDebug().noquote() << "External start triggered (main)";
                if (frame)
                    qDebug().noquote() << "External frame triggered (main)";
            }
            if (ui->cbCutSelected->isChecked()) {
                if (selection.isEmpty()) {
                    refuseExternalStart(tr("Start Marking triggered, but nothing selected."));
                    return;
                }
            } else if (!anyLayerWillOutput()) {
                refuseExternalStart(tr("Start Marking triggered, but no layers set to output."));
                return;
            }
            if (frame)
                on_pbFrame_clicked();
            else
                on_pbStart_clicked();
            return;
        }
    }
    if (protocol->IsPaused() && pauseShowsPause) {
        if (protocol->IsDoorOpen())
            statusLabel2->setText(tr("Door opened - automatically paused."));
        ui->pbPause->setText(tr("Resume"));
        pauseShowsPause = false;
    }
}

void MainWindow::ClearHighlitMessage_Slot()
{
    clearHighlitMessage();
}

void MainWindow::setClock(const MillisecondClock *clock)
{
    timeSource = clock ? clock : &ownClock;
    restartToolClock();
}

void MainWindow::callLater(int delayMs, DeferredCall member)
{
    QTimer::singleShot(delayMs, this, [this, member] { (this->*member)(); });
}
