// A camera frame handed to 1, 4 and 16 subscribers of one device mode (the queued hop from the
// worker through its mailbox, the delivery and count passes, and the accept call queued back
// when the last copy goes), beside a bare queued mailbox call carrying the same frame handle as
// the floor.
#include "vision/VisionDevice.h"
#include "vision/VisionStreamer.h"
#include "vision/VisionWorker.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

namespace {

// A worker on the benchmark's own thread that answers start at once and does nothing else.
class IdleWorker : public VisionWorker
{
public:
    bool isPresent() const override { return true; }
    void start() override
    {
        modes.clear();
        modes.addMode(0, QSize(1280, 720), QStringLiteral("YUYV"), 30.0f, true);
        announceStarted(&modes);
    }
    void stop() override { emit finished(); }
    void startMode(int) override {}
    void stopMode(int) override {}
    void accepted(void *) override { ++acceptedCount; }
    void requestSettings() override {}
    void updateSettings(VisionCameraSettings) override {}

    // A source whose frames go back to another worker never sees them returned, so it holds
    // no count of frames out.
    void offer(const VisionFrame &frame)
    {
        framesInFlight = 0;
        offerFrame(0, frame);
    }

    ModeList modes;
    int64_t acceptedCount = 0;
};

VisionFrame newFrame()
{
    auto data = std::make_shared<VisionFrameData>();
    data->size = QSize(1280, 720);
    data->ref = reinterpret_cast<void *>(quintptr(1));
    return VisionFrame(std::move(data));
}

void BM_DeviceDelivery(benchmark::State &state)
{
    const int subscribers = int(state.range(0));
    IdleWorker worker;
    IdleWorker source; // stands for the worker's thread: its frameReady reaches the device queued
    VisionDevice device;
    device.worker = &worker;
    device.Start(nullptr);
    QCoreApplication::sendPostedEvents();
    if (device.state != VisionDevice::Running) {
        state.SkipWithError("the device did not start");
        return;
    }
    QObject::connect(
        &source, &VisionWorker::frameReady, &device,
        [&source, &device] {
            int mode = 0;
            VisionFrame frame;
            if (source.takeFrame(mode, frame))
                device.workerFrameReady(mode, std::move(frame));
        },
        Qt::QueuedConnection);
    int64_t delivered = 0;
    std::vector<std::shared_ptr<VisionStreamer>> streams;
    for (int i = 0; i < subscribers; ++i)
        streams.push_back(device.Stream(0, 0, 0, 0, [&delivered](VisionFrame) { ++delivered; }, nullptr));
    QCoreApplication::sendPostedEvents();
    for (auto _ : state) {
        source.offer(newFrame());
        QCoreApplication::sendPostedEvents(); // the delivery, then the accept call
    }
    QCoreApplication::sendPostedEvents(); // an accept call posted by the last round
    if (worker.acceptedCount != int64_t(state.iterations()) || delivered != int64_t(state.iterations()) * subscribers) {
        const std::string counts = "a frame was not delivered or not given back: " +
                                   std::to_string(delivered) + " delivered, " + std::to_string(worker.acceptedCount) +
                                   " accepted of " + std::to_string(state.iterations());
        state.SkipWithError(counts.c_str());
    }
    for (auto &streamer : streams)
        streamer->Stop();
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_DeviceDelivery)->Arg(1)->Arg(4)->Arg(16);

void BM_BareQueuedFrameCall(benchmark::State &state)
{
    IdleWorker source;
    QObject receiver;
    int64_t received = 0;
    QObject::connect(
        &source, &VisionWorker::frameReady, &receiver,
        [&source, &received] {
            int mode = 0;
            VisionFrame frame;
            if (source.takeFrame(mode, frame))
                ++received;
            benchmark::DoNotOptimize(frame.data.get());
        },
        Qt::QueuedConnection);
    for (auto _ : state) {
        source.offer(newFrame());
        QCoreApplication::sendPostedEvents();
    }
    if (received != int64_t(state.iterations()))
        state.SkipWithError("a frame was not received");
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_BareQueuedFrameCall);

} // namespace
