// The port selector rebuilt as its list opens, over 20 USB serial adapters emulated by
// umockdev (the binary re-runs itself under umockdev-wrapper): with the device's driver
// current, and without one, when a driver is made for the listing and deleted after it. Beside
// them the system's port list alone (availableSerialPorts), which every rebuild reads once:
// the floor.
#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "laser/connections/SerialPortList.h"
#include "support/PortWindowBed.h"
#include "support/UmockdevBed.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <unistd.h>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

constexpr int kAdapters = 20;
// Half the adapters match the driver's ids, so the rebuild filters as well as lists.
constexpr int kCh340 = int(0x1a867523u);

// Plugs the adapters once for the run; false without umockdev.
bool plugged()
{
    static const bool ok = [] {
        if (!testsupport::UmockdevBed::inMockEnvironment())
            return false;
        static testsupport::UmockdevBed bed;
        for (int i = 0; i < kAdapters; ++i) {
            const std::string name = "ttyUSB" + std::to_string(int64_t(getpid()) * 100 + i);
            const bool ch340 = i % 2 == 0;
            if (!bed.addUsbSerial(name, ch340 ? 0x1a86 : 0x0403, ch340 ? 0x7523 : 0x6001, "Bench", "USB Serial",
                                  "S" + std::to_string(i)))
                return false;
        }
        return true;
    }();
    return ok;
}

struct Bed
{
    QTemporaryDir dir;
    std::unique_ptr<testsupport::PortWindow> window;

    Bed()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        appGlobals.settingsFolder = dir.filePath("settings");
        window = std::make_unique<testsupport::PortWindow>();
        testsupport::portScript().usbIds = {kCh340};
        window->addDevice(QStringLiteral("Bench serial"), ConnectionKindId::Serial);
        window->ui->cbDeviceList->setCurrentIndex(0);
    }
    ~Bed()
    {
        window.reset();
        appGlobals.device = nullptr;
    }
};

void BM_AvailableSerialPorts(benchmark::State &state)
{
    if (!plugged()) {
        state.SkipWithError("umockdev-wrapper is not available");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(availableSerialPorts());
    state.counters["ports"] = double(availableSerialPorts().size());
}
BENCHMARK(BM_AvailableSerialPorts)->Unit(benchmark::kMillisecond);

void BM_PortPopupWithDriver(benchmark::State &state)
{
    if (!plugged()) {
        state.SkipWithError("umockdev-wrapper is not available");
        return;
    }
    Bed bed;
    for (auto _ : state)
        bed.window->on_cbSerialPort_popupShown();
    state.counters["items"] = double(bed.window->ui->cbSerialPort->count());
}
BENCHMARK(BM_PortPopupWithDriver)->Unit(benchmark::kMillisecond);

void BM_PortPopupWithoutDriver(benchmark::State &state)
{
    if (!plugged()) {
        state.SkipWithError("umockdev-wrapper is not available");
        return;
    }
    Bed bed;
    bed.window->releaseDevice();
    for (auto _ : state)
        bed.window->on_cbSerialPort_popupShown();
    state.counters["items"] = double(bed.window->ui->cbSerialPort->count());
}
BENCHMARK(BM_PortPopupWithoutDriver)->Unit(benchmark::kMillisecond);

} // namespace
