/*
 * Keeps one selected camera and turns its frames into a live preview, single photos and streams
 * for callers. InitSources has to run first; SelectCamera then starts the device, and its callback
 * runs chooseMode, which sets the modeIndex and modeRate that the later StreamMode calls use.
 * Preview frames go from the stream to a task queue for decoding and scaling, and come back to a
 * label in the caller's stack. One error text and a timer restarted by arriving frames decide
 * whether that label shows a picture or a message. ClearSources ends the streams and drops the
 * selection before the sources go.
 */
#include "ui/camera/CameraCap.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "ui/prefs/AppPrefs.h"
#include "vision/HTTPVisionDeviceSource.h"
#include "vision/ModeList.h"
#include "vision/Qt6VisionDeviceSource.h"
#include "vision/RTVisionDeviceSource.h"
#include "vision/VisionDevice.h"
#include "vision/VisionMetaTypes.h"
#include "vision/VisionStreamer.h"
#include "vision/VisionWorker.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>
#include <cstring>

CameraCap cameraCap;

bool hasSelectedCamera()
{
    return cameraCap.HasCamera();
}

namespace {

// PreviewLabel turns the stack to this page before it looks for the label, so a caller's stack has
// to hold its preview QLabel here.
constexpr int kPreviewPage = 1;
constexpr float kPreviewFpsFallback = 2.5f;
// Rates this close count as the same: a preferred 29.97 matches a camera's 30 and gets no second
// entry in the list.
constexpr float kSameFpsTolerance = 0.1f;
constexpr const char *kPreferredFpsKey = "preferredCameraFPS";

// The precision counts significant digits, not decimals: 29.97 gives "29.97" with 6 and "30" with
// 2.
QString fpsText(double rate, int precision)
{
    return QString::number(rate, 'g', precision);
}

// Without a device definition the result is false and out keeps its value, so callers set a
// default before the call.
bool preferredFps(float &out)
{
    return appGlobals.device && appGlobals.device->getFloat(QLatin1String(kPreferredFpsKey), out);
}

} // namespace

CameraCap::CameraCap() : taskQueue(std::make_unique<TaskQueue>())
{
    // UpdateSettings sends a VisionCameraSettings through a queued call, which Qt can do only for
    // types its meta-type system knows.
    registerVisionMetaTypes();
    m_frameWatch.setSingleShot(true);
    connect(&m_frameWatch, &QTimer::timeout, this, &CameraCap::showNotAnswering);
}

CameraCap::~CameraCap()
{
    // The queue goes first, while the members its completion callbacks use, such as
    // m_captureError, still exist.
    taskQueue.reset();
    // Released without stopping: their devices go with the sources just below.
    captureStreamer.reset();
    previewStreamer.reset();
    sourceList.clear();
}

bool CameraCap::event(QEvent *e)
{
    // Events of this type are reported as handled and go no further; the others take the normal
    // QObject path.
    if (int(e->type()) == kSwallowedEventType)
        return true;
    return QObject::event(e);
}

void CameraCap::devicesChanged()
{
    // A source keeps the device of a camera that went away (its stream resumes if the camera
    // comes back), so the preview would go on showing its last frame without a word.
    if (previewStreamer && currentDevice && currentDevice->worker && !currentDevice->worker->isPresent())
        showNotAnswering();
}

void CameraCap::watchFrames()
{
    // Three frame intervals of a slow camera, but never more than a minute.
    constexpr double kIntervalsMs = 3000.0;
    constexpr double kLongestWaitMs = 60000.0;
    int wait = frameWatchMs;
    // The longer wait wins: at 30 fps three intervals are 100 ms, so the default 5000 ms stands;
    // at 0.1 fps they are about 30 seconds and replace it. The cap is applied before the
    // conversion to int, so a tiny rate cannot overflow it.
    if (modeRate > 0.0f)
        wait = std::max(wait, int(std::min(kLongestWaitMs, kIntervalsMs / double(modeRate))));
    m_frameWatch.start(wait);
}

void CameraCap::showNotAnswering()
{
    // An open failure already named stays; the watch is for a camera that was streaming.
    if (!previewStreamer || !currentDevice || !m_captureError.isEmpty())
        return;
    // Setting the text also stops a repeat, because the check above returns while it is set. The
    // next frame shown by previewFrame clears it again.
    m_captureError = tr("Camera not answering") + QStringLiteral(": ") + currentDevice->name;
    qDebug().noquote() << "CAMERA:" << m_captureError;
    showCaptureError(m_previewStack);
}

void CameraCap::InitSources()
{
    // sourceList outlives ClearSources, so a second InitSources would connect the same slot twice
    // without the unique flag.
    connect(&sourceList, &VisionSourceList::deviceChange, this, &CameraCap::devicesChanged, Qt::UniqueConnection);
    // The choice is read only here; SetUseWinRT has no effect on sources already made.
    if (useWinRT)
        sourceList.addSource(new RTVisionDeviceSource);
    else
        sourceList.addSource(new Qt6VisionDeviceSource);
    networkSource = new HTTPVisionDeviceSource;
    // This has to follow the creation of networkSource, because SetFixedCameraAddresses returns at
    // once without it, and it comes before discovery and the first enumeration so that both find
    // the addresses set.
    if (const AppPrefs *prefs = appGlobals.prefs)
        SetFixedCameraAddresses(prefs->FixedCameraMachineAddress, prefs->FixedCameraLocalAddress);
    networkSource->checkTimer.setTimerType(Qt::CoarseTimer);
    networkSource->checkTimer.start(kCheckIntervalMs);
    networkSource->StartDiscovery();
    sourceList.addSource(networkSource);
    // Installed only now that networkSource exists: AddNetworkCamera drops a camera announced
    // before that.
    NetworkCameras::install(this);
    for (VisionDeviceSource *source : sourceList.sources)
        source->enumerateDevices();
}

void CameraCap::ClearSources()
{
    // Only this object's own registration is taken back; another installed receiver stays in
    // place.
    if (&NetworkCameras::installed() == this)
        NetworkCameras::install(nullptr);
    QObject::disconnect(m_openFailedConnection);
    // The selection and the streams refer to devices about to go.
    StopPreview();
    StopCapture();
    // Both are plain pointers to objects that clear() takes away. Once they are null, HasCamera
    // answers false and the network camera methods do nothing until the next InitSources.
    currentDevice = nullptr;
    networkSource = nullptr;
    sourceList.clear();
}

int CameraCap::RefreshCameraList()
{
    cameras.clear();
    for (VisionDeviceSource *source : sourceList.sources) {
        for (VisionDevice *device : source->devices) {
            // A source keeps the devices of cameras that have gone, so the list takes only those
            // whose worker reports them present.
            if (device->worker && device->worker->isPresent())
                cameras.append({device->name, device->id});
        }
    }
    return cameras.size();
}

void CameraCap::LogDiagnostics() const
{
    sourceList.logDiagnostics();
}

bool CameraCap::SelectCamera(const QString &id)
{
    VisionDevice *device = sourceList.FindDeviceId(id, true);
    if (!device) {
        qDebug() << "camera" << id << "not available yet";
        // The wanted id is remembered, but currentDevice stays as it was. CurrentCameraId
        // therefore returns this id only while no device is selected.
        cameraId = id;
        return false;
    }
    qDebug() << "camera" << id << "found";
    return SelectCamera(device);
}

bool CameraCap::SelectCamera(VisionDevice *device)
{
    if (!device)
        return false;
    // Zero until chooseMode has run, so GetFrameSize fails instead of giving the previous camera's
    // size.
    frameWidth = 0;
    frameHeight = 0;
    cameraId = device->id;
    currentDevice = device;
    qDebug().noquote() << "CAMERA: stream" << device->name;
    // Connected before Start, so that a failure during opening is not missed.
    watchOpenFailure(device);
    // The start completes through a callback, and the device may be gone by then; the guard turns
    // null in that case. The true returned below means only that the start was requested, while
    // readyForCapture tells that a mode was looked for.
    QPointer<VisionDevice> guard(device);
    device->Start([this, guard](ModeList *) {
        if (guard)
            chooseMode(guard);
    });
    return true;
}

void CameraCap::watchOpenFailure(VisionDevice *device)
{
    // One connection is kept at a time, so failures of the camera selected before no longer arrive
    // here.
    QObject::disconnect(m_openFailedConnection);
    m_captureError.clear();
    if (!device->worker)
        return;
    QPointer<VisionDevice> guard(device);
    m_openFailedConnection = connect(device->worker, &VisionWorker::openFailed, this, [this, guard](QString name) {
        // A queued report can still arrive after the selection has changed; it must not put its
        // error on the new camera.
        if (!guard || guard != currentDevice)
            return;
        m_captureError = tr("Camera could not be opened") + QStringLiteral(": ") + name;
        emit displayCaptureError(m_captureError);
        showCaptureError(m_previewStack);
    }, Qt::QueuedConnection);
}

void CameraCap::showCaptureError(QStackedWidget *stack)
{
    if (!stack || m_captureError.isEmpty())
        return;
    // The text stays in m_captureError as well, so a failure that came before any preview was open
    // is shown as soon as Preview gets a stack.
    stack->setToolTip(m_captureError);
    if (QLabel *label = PreviewLabel(stack)) {
        label->setPixmap(QPixmap());
        label->setText(m_captureError);
    }
}

void CameraCap::chooseMode(VisionDevice *device)
{
    QStringList names;
    if (device->modes) {
        for (const CameraMode *mode : device->modes->modes)
            names << mode->name;
    }
    qDebug().noquote() << "CAMERA: modes " + names.join(QStringLiteral(", "));
    // A rate of 0 means "not set" at each step: the device definition's preferred rate comes
    // first, then the program preference, then kFallbackModeFps. With no preferred rate and a
    // preference of 5 the result is 5; with both at 0 it is 1.
    modeRate = 0;
    preferredFps(modeRate);
    if (modeRate == 0.0f)
        modeRate = appGlobals.prefs ? appGlobals.prefs->CameraModeFps : kFallbackModeFps;
    if (modeRate == 0.0f)
        modeRate = kFallbackModeFps;
    modeIndex = device->modes ? device->modes->bestMode(modeRate) : -1;
    if (modeIndex >= 0) {
        const CameraMode *mode = device->modes->modes[size_t(modeIndex)];
        qDebug().noquote() << "CAMERA: capture mode " + mode->name + QLatin1Char(' ') + fpsText(mode->maxRate, 6) +
                                  QStringLiteral("fps");
        frameWidth = mode->size.width();
        frameHeight = mode->size.height();
        // A camera that gave modes has opened: an earlier failure no longer stands.
        m_captureError.clear();
    } else {
        frameWidth = 0;
        frameHeight = 0;
        qDebug().noquote() << "CAMERA: no available capture mode";
    }
    // Sent even when no mode was found; a listener can tell by GetFrameSize returning false.
    emit readyForCapture(true);
}

QString CameraCap::CurrentCameraId() const
{
    return currentDevice ? currentDevice->id : cameraId;
}

// Both outputs are written in either case, as 0 on failure. Before the first selection the member
// defaults of 400 x 300 count as a valid size.
bool CameraCap::GetFrameSize(int &width, int &height) const
{
    if (frameWidth < 1 || frameHeight < 1) {
        width = 0;
        height = 0;
        return false;
    }
    width = frameWidth;
    height = frameHeight;
    return true;
}

// For callers with a queue of their own. The stream is handed to onStream and not kept here, so
// the caller has to hold and stop it, and the queue must outlive it because only a plain pointer
// is captured. After a cancel onStream is not called.
void CameraCap::StartPreview(QStackedWidget *stack, TaskQueue *queue, Cancellable cancel,
                             std::function<void(std::shared_ptr<VisionStreamer>)> onStream)
{
    if (!currentDevice)
        return;
    QPointer<QStackedWidget> stackGuard(stack);
    currentDevice->Start([this, stackGuard, queue, cancel, onStream](ModeList *) {
        if (cancel.isCancelled())
            return;
        auto streamer = Preview(stackGuard, queue, cancel);
        if (onStream)
            onStream(streamer);
    });
}

bool CameraCap::StartPreview(QStackedWidget *stack, Cancellable &cancel)
{
    if (!currentDevice)
        return false;
    QPointer<QStackedWidget> stackGuard(stack);
    // The callback can run after this function has returned, so it takes a copy and not the
    // caller's reference.
    Cancellable request = cancel;
    currentDevice->Start([this, stackGuard, request](ModeList *) {
        if (request.isCancelled()) {
            qDebug().noquote() << "CAMERA: preview stream took too long, camera changed.";
            return;
        }
        // This overload uses the service's own queue and keeps the stream, which StopPreview later
        // stops.
        previewStreamer = Preview(stackGuard, taskQueue.get(), request);
    });
    return true;
}

std::shared_ptr<VisionStreamer> CameraCap::Preview(QStackedWidget *stack, TaskQueue *queue, Cancellable cancel)
{
    qDebug().noquote() << "CAMERA: preview stream started";
    if (!currentDevice)
        return {};
    // Remembered so that errors and the frame watch reach the stack previewed last; a null stack
    // streams without either.
    m_previewStack = stack;
    if (stack) {
        const ModeList *modes = currentDevice->modes;
        if (modes && modeIndex >= 0 && size_t(modeIndex) < modes->modes.size()) {
            const CameraMode *mode = modes->modes[size_t(modeIndex)];
            float rate = 0;
            // The tooltip names the rate the mode really offers nearest to the wanted one, not the
            // wanted one itself.
            mode->nearestRate(modeRate, nullptr, &rate);
            stack->setToolTip(mode->name + QLatin1Char(' ') + fpsText(rate, 6) + QStringLiteral("fps"));
        } else {
            stack->setToolTip(QStringLiteral("Invalid Mode"));
        }
        // Comes after the tooltip is set, because a standing error has to replace the mode text.
        showCaptureError(stack);
        watchFrames();
    }
    const float maxFps = appGlobals.prefs ? appGlobals.prefs->CameraPreviewFps : kPreviewFpsFallback;
    QPointer<QStackedWidget> stackGuard(stack);
    return currentDevice->StreamMode(
        modeIndex, modeRate, 0, 0, maxFps,
        [this, stackGuard, queue, cancel](VisionFrame frame) { previewFrame(stackGuard, queue, cancel, frame); },
        [stackGuard, cancel]() {
            // A cancelled preview leaves the stack alone, since a newer one may already be drawing
            // in it.
            if (cancel.isCancelled())
                return;
            if (stackGuard) {
                stackGuard->setToolTip(QString());
                if (QLabel *label = PreviewLabel(stackGuard)) {
                    label->setPixmap(QPixmap());
                    label->setText(QString());
                }
            }
        });
}

void CameraCap::previewFrame(QStackedWidget *stack, TaskQueue *queue, const Cancellable &cancel, VisionFrame frame)
{
    if (cancel.isCancelled() || !stack)
        return;
    // Restarted before the busy check below: a frame that gets dropped still proves that the
    // camera is answering.
    if (stack == m_previewStack)
        watchFrames();
    // Frames that arrive while the queue is busy are dropped, so the preview skips pictures but
    // does not lag. If one frame takes 100 ms, at most ten a second are shown, whatever the camera
    // sends.
    if (!queue || !queue->isIdle())
        return;
    QLabel *label = PreviewLabel(stack);
    if (!label)
        return;
    // Read here because the work on the queue must not touch widgets. For the same reason it
    // returns a QImage, and the QPixmap is made in the completion callback.
    const QSize target = label->size();
    QPointer<QStackedWidget> stackGuard(stack);
    queue->enqueue(
        [frame, target]() -> void * {
            const QImage image = frame.data ? frame.data->getImage() : QImage();
            if (image.isNull())
                return nullptr;
            // Ownership passes through the void pointer to the completion callback, which deletes
            // the image even when the preview was cancelled or the stack has gone.
            return new QImage(image.scaled(target, Qt::KeepAspectRatio, Qt::FastTransformation));
        },
        [this, stackGuard, cancel](void *result, bool, unsigned long) {
            auto *image = static_cast<QImage *>(result);
            if (!image)
                return;
            if (!cancel.isCancelled() && stackGuard) {
                if (QLabel *shown = PreviewLabel(stackGuard)) {
                    shown->setScaledContents(false);
                    shown->setPixmap(QPixmap::fromImage(*image));
                    // A label with a pixmap otherwise asks for at least the pixmap's size, and the
                    // window could grow but not shrink again.
                    shown->setMinimumSize(1, 1);
                    // A shown frame proves that the camera works, so the standing error ends here.
                    if (!m_captureError.isEmpty()) {
                        m_captureError.clear();
                        stackGuard->setToolTip(QString());
                    }
                }
            }
            delete image;
        });
}

// Has a side effect: it switches the stack to the preview page, so even a call that only wants the
// label changes what the user sees. The result is null when the page has no label.
QLabel *CameraCap::PreviewLabel(QStackedWidget *stack)
{
    if (!stack)
        return nullptr;
    stack->setCurrentIndex(kPreviewPage);
    QWidget *page = stack->currentWidget();
    return page ? page->findChild<QLabel *>() : nullptr;
}

void CameraCap::StopPreview()
{
    // Stopped first, so that a preview ended on purpose is not reported as a camera not answering.
    m_frameWatch.stop();
    if (previewStreamer) {
        previewStreamer->Stop();
        previewStreamer.reset();
    }
}

void CameraCap::StopCapture()
{
    if (captureStreamer) {
        captureStreamer->Stop();
        captureStreamer.reset();
    }
}

QImage ownedImageCopy(const QImage &image)
{
    QImage copy(image.width(), image.height(), image.format());
    if (!image.isNull()) {
        // The two buffers may pad their rows differently, so rows are copied one by one and only
        // up to the shorter length. With a source row of 320 bytes and a copy row of 304, 304 are
        // copied; one block copy would shift each following row.
        const qsizetype rowBytes = std::min(copy.bytesPerLine(), image.bytesPerLine());
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(copy.scanLine(y), image.constScanLine(y), size_t(rowBytes));
        // Indexed formats store only table positions, so the pixels mean nothing without their
        // colours.
        copy.setColorTable(image.colorTable());
    }
    return copy;
}

bool CameraCap::TakePhoto(int skipFrames)
{
    if (!currentDevice)
        return false;
    // The counter starts at 1, so the first photo carries id 2.
    ++photoRequestId;
    captureStreamer = currentDevice->StreamMode(
        modeIndex, modeRate, skipFrames, 1, 0,
        [this](VisionFrame frame) {
            // A copy of its own: the camera's buffer goes back as soon as the frame is released.
            const QImage photo = ownedImageCopy(frame.data ? frame.data->getImage() : QImage());
            // A frame without data gives a null image here, and receivers have to check for it.
            emit processCapturedImage(photoRequestId, photo);
        },
        [this]() { captureStreamer.reset(); });
    return true;
}

// The caller owns the returned stream; StopPreview and StopCapture do not know of it. An empty
// result means that no camera is selected, and then neither callback runs.
std::shared_ptr<VisionStreamer> CameraCap::Stream(int skipFrames, int frameCount, float maxFps,
                                                  std::function<void(VisionFrame)> onFrame,
                                                  std::function<void()> onStopped)
{
    if (!currentDevice)
        return {};
    return currentDevice->StreamMode(modeIndex, modeRate, skipFrames, frameCount, maxFps, std::move(onFrame),
                                     std::move(onStopped));
}

// The selection stays, so a preview can be started again afterwards. With no camera selected
// onStopped runs at once, so a caller waiting for it is not left hanging.
void CameraCap::StopCamera(std::function<void()> onStopped)
{
    StopPreview();
    StopCapture();
    if (currentDevice)
        currentDevice->Stop(std::move(onStopped));
    else if (onStopped)
        onStopped();
}

bool CameraCap::CloseCamera()
{
    // Sent first, while currentDevice is still set for directly connected listeners. Unlike
    // StopCamera, this method then forgets the selection and the id and does not call the device's
    // Stop.
    emit readyForCapture(false);
    StopPreview();
    StopCapture();
    QObject::disconnect(m_openFailedConnection);
    currentDevice = nullptr;
    cameraId.clear();
    return true;
}

void CameraCap::RequestSettings()
{
    if (!currentDevice || currentDevice->state != VisionDevice::Running)
        return;
    // The answer comes later, when another camera may be selected, so it carries the id of the
    // camera that was asked. The callback is added before the request goes out, so the answer
    // finds it.
    const QString askedId = currentDevice->id;
    currentDevice->settingsCallbacks.push_back(
        [this, askedId](VisionCameraSettings settings) { emit settingsUpdate(askedId, settings); });
    QMetaObject::invokeMethod(currentDevice->worker, "requestSettings", Qt::QueuedConnection);
}

void CameraCap::UpdateSettings(const QString &id, const VisionCameraSettings &settings)
{
    // The id check drops changes made for a camera that is no longer the selected one.
    if (!currentDevice || currentDevice->id != id || currentDevice->state != VisionDevice::Running)
        return;
    QMetaObject::invokeMethod(currentDevice->worker, "updateSettings", Qt::QueuedConnection,
                              Q_ARG(VisionCameraSettings, settings));
}

void CameraCap::FillFpsCombo(QComboBox *box) const
{
    // Filling the box must not look like a choice by the user. The earlier blocking state is put
    // back at the end, so a caller's own block survives.
    const bool blocked = box->blockSignals(true);
    box->clear();
    box->addItem(QStringLiteral("-"), QVariant());
    float rate = 0;
    if (appGlobals.device) {
        if (preferredFps(rate) && rate != 0.0f) {
            box->addItem(fpsText(rate, 2) + QStringLiteral(" fps"), QVariant(double(rate)));
            box->setCurrentIndex(1);
        } else {
            box->setCurrentIndex(0);
        }
    }
    box->blockSignals(blocked);
}

void CameraCap::FillModeFpsCombo(QComboBox *box) const
{
    const bool blocked = box->blockSignals(true);
    box->clear();
    box->addItem(QStringLiteral("-"), QVariant());
    if (appGlobals.device && currentDevice && currentDevice->modes && modeIndex >= 0 &&
        size_t(modeIndex) < currentDevice->modes->modes.size()) {
        const CameraMode *mode = currentDevice->modes->modes[size_t(modeIndex)];
        QList<float> rates = currentDevice->modes->ratesForSize(mode->size);
        float preferred = 0;
        const bool havePreferred = preferredFps(preferred);
        // A preferred rate the camera does not list is added, unless it is practically zero. With
        // 15 and 30 listed and 24 preferred the entries become "-", 15, 24, 30 and index 2 is
        // chosen; with 29.97 preferred nothing is added and 30 is chosen.
        if (havePreferred && std::fabs(preferred) > kSameFpsTolerance &&
            std::none_of(rates.begin(), rates.end(),
                         [&](float r) { return std::fabs(r - preferred) <= kSameFpsTolerance; }))
            rates.append(preferred);
        std::sort(rates.begin(), rates.end());
        int chosen = 0;
        for (float rate : rates) {
            box->addItem(fpsText(rate, 2) + QStringLiteral(" fps"), QVariant(double(rate)));
            if (havePreferred && std::fabs(rate - preferred) <= kSameFpsTolerance)
                chosen = box->count() - 1;
        }
        box->setCurrentIndex(chosen);
    }
    box->blockSignals(blocked);
}

void CameraCap::AddNetworkCamera(const QString &name, const QString &host)
{
    if (!networkSource)
        return;
    // The id is the prefix plus the host, and RemoveNetworkCamera builds the same text to find the
    // device, so both have to change together.
    networkSource->CreateHTTPCamera(QStringLiteral("KFUDP:") + host, name + QStringLiteral(" @ ") + host,
                                    QStringLiteral("http://") + host + QStringLiteral(":8001/streamJpg/2"),
                                    QStringLiteral("JPG"), 2.0f);
}

void CameraCap::RemoveNetworkCamera(const QString &host)
{
    if (!networkSource)
        return;
    VisionDevice *device = networkSource->deviceById(QStringLiteral("KFUDP:") + host);
    if (!device || !device->worker || !device->worker->isPresent())
        return;
    device->Stop(nullptr);
    // The device stays in its source and is only marked absent, which makes RefreshCameraList
    // leave it out. The cast relies on the network source's devices having an HTTPVisionWorker.
    static_cast<HTTPVisionWorker *>(device->worker)->present = false;
    networkSource->UpdateDeviceList();
}

void CameraCap::SetFixedCameraAddresses(const QString &machineAddress, const QString &localAddress)
{
    if (!networkSource)
        return;
    networkSource->fixedMachineAddress = machineAddress.trimmed();
    networkSource->fixedLocalAddress = localAddress.trimmed();
}
