// The camera preview's frame-to-pixmap latency: from a frame handed to the camera service by
// the capture backend to its scaled pixmap on the preview label (the frame's decode and scale
// on the task queue, the pixmap made and shown on the GUI thread), at 1920x1080 and
// 3840x2160 into a 640x360 label. Beside it, QImage::scaled alone on the same picture, the
// floor. The camera is the tests' scripted capture backend; the preview runs without its rate
// limit, so each frame is drawn.

#include "core/AppGlobals.h"
#include "core/ProgramPorts.h"
#include "support/ScriptedCaptureBackend.h"
#include "ui/camera/CameraCap.h"
#include "ui/prefs/AppPrefs.h"
#include "vision/VisionDeviceSource.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const QSize kSizes[] = {QSize(1920, 1080), QSize(3840, 2160)};
const QSize kLabelSize(640, 360);
constexpr int kWaitMs = 10000;

template<typename Done>
bool spinUntil(Done done, int ms = kWaitMs)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// A BGRA frame with a gradient, in one buffer kept for the whole run.
struct BenchFrame
{
    explicit BenchFrame(QSize size) : pixels(std::make_shared<std::vector<uchar>>(size_t(size.width() * size.height() * 4)))
    {
        const int w = size.width(), h = size.height();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uchar *p = pixels->data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
                p[0] = uchar(x);
                p[1] = uchar(y);
                p[2] = uchar(x + y);
                p[3] = 255;
            }
        }
        arrived.size = size;
        arrived.subtype = "BGRA";
        arrived.bytes = pixels->data();
        arrived.capacity = int(pixels->size());
        arrived.planes = {{0, w, h, w * 4}};
        arrived.keepAlive = pixels;
    }
    std::shared_ptr<std::vector<uchar>> pixels;
    RTCaptureBackend::ArrivedFrame arrived;
};

// The camera service previewing one scripted camera of the given size.
class PreviewBed
{
public:
    explicit PreviewBed(QSize size) : scope(&backend)
    {
        previousPrefs = appGlobals.prefs;
        appGlobals.prefs = &prefs;
        prefs.CameraPreviewFps = 0; // no rate limit: every frame is drawn
        // Discovery on a port of the system's choosing, never the cameras' own.
        ProgramPorts ports = programPorts();
        ports.cameraDiscovery = 0;
        setProgramPorts(ports);

        ScriptedCaptureBackend::Camera camera;
        camera.id = QStringLiteral("bench");
        camera.name = QStringLiteral("Bench");
        camera.formats = {{"BGRA", size, 30, 1}};
        backend.addCamera(camera);

        stack.addWidget(new QWidget);
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(page);
        label->setFixedSize(kLabelSize);
        layout->addWidget(label);
        stack.addWidget(page);
        stack.resize(kLabelSize);

        cap.SetUseWinRT(true);
        cap.InitSources();
        backend.completeEnumeration();
        cap.sourceList.sources[0]->enumerateDevices();
        if (!spinUntil([&] { return cap.RefreshCameraList() >= 1; }))
            return;
        bool ready = false;
        QObject::connect(&cap, &CameraCap::readyForCapture, [&ready](bool r) { ready = r; });
        if (!cap.SelectCamera(QStringLiteral("bench")) || !spinUntil([&] { return ready; }))
            return;
        if (!cap.StartPreview(&stack, cancel) || !spinUntil([&] { return cap.previewStreamer != nullptr; }))
            return;
        ok = true;
    }

    ~PreviewBed()
    {
        cancel.cancel();
        cap.StopCamera(nullptr);
        cap.CloseCamera();
        cap.ClearSources();
        appGlobals.prefs = previousPrefs;
    }

    // Until the worker has started the mode, frames are dropped: hands frames over every 20 ms
    // until one is shown.
    bool warmUp(const RTCaptureBackend::ArrivedFrame &frame)
    {
        QDeadlineTimer deadline(kWaitMs);
        while (!deadline.hasExpired()) {
            const qint64 before = label->pixmap().cacheKey();
            backend.deliver(QStringLiteral("bench"), frame);
            if (spinUntil([&] {
                    const QPixmap shown = label->pixmap();
                    return !shown.isNull() && shown.cacheKey() != before;
                }, 20))
                return true;
        }
        return false;
    }

    // Hands one frame over and waits until its pixmap is shown.
    bool showOne(const RTCaptureBackend::ArrivedFrame &frame)
    {
        const qint64 before = label->pixmap().cacheKey();
        backend.deliver(QStringLiteral("bench"), frame);
        return spinUntil([&] {
            const QPixmap shown = label->pixmap();
            return !shown.isNull() && shown.cacheKey() != before;
        });
    }

    bool ok = false;
    QLabel *label = nullptr;

private:
    AppPrefs prefs;
    AppPrefs *previousPrefs = nullptr;
    ScriptedCaptureBackend backend;
    ScopedCaptureBackend scope;
    CameraCap cap;
    QStackedWidget stack;
    Cancellable cancel;
};

void BM_PreviewFrameToPixmap(benchmark::State &state)
{
    const QSize size = kSizes[state.range(0)];
    const BenchFrame frame(size);
    PreviewBed bed(size);
    if (!bed.ok) {
        state.SkipWithError("the scripted camera did not start its preview");
        return;
    }
    // The first frame makes the task queue's thread and the label's first pixmap.
    if (!bed.warmUp(frame.arrived)) {
        state.SkipWithError("no pixmap for the first frame");
        return;
    }
    for (auto _ : state) {
        if (!bed.showOne(frame.arrived)) {
            state.SkipWithError("a frame was never drawn");
            return;
        }
    }
    const QSize shown = bed.label->pixmap().size();
    state.SetLabel(QStringLiteral("%1x%2 -> %3x%4")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(shown.width())
                       .arg(shown.height())
                       .toStdString());
}
BENCHMARK(BM_PreviewFrameToPixmap)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the scaling step alone, on the picture the preview decodes the frame into.
void BM_QImageScaledFloor(benchmark::State &state)
{
    const QSize size = kSizes[state.range(0)];
    const BenchFrame frame(size);
    const QImage image(frame.pixels->data(), size.width(), size.height(), size.width() * 4, QImage::Format_ARGB32);
    for (auto _ : state) {
        QImage scaled = image.scaled(kLabelSize, Qt::KeepAspectRatio, Qt::FastTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
}
BENCHMARK(BM_QImageScaledFloor)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace
