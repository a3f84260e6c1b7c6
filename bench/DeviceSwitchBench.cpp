// A device switch on the offscreen main window: release, then activation with the window
// reshaped from the driver's answers. The drivers are the tests' fake, whose Initialize returns
// at once, over the "None" connection, so what is timed is the window's own work. Activation
// without connecting skips the 50 ms settling pause; the connecting case keeps it, to show the
// window's work beside that pause.
#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "support/FakeProtocol.h"
#include "ui/mainwindow/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

Protocol *makeGantry()
{
    return new testsupport::FakeProtocol;
}

Protocol *makeGalvo()
{
    auto *protocol = new testsupport::FakeProtocol;
    protocol->galvo = true;
    return protocol;
}

const ProtocolDescriptor gantryType(QStringLiteral("Bench Gantry"), QString(), ConnectionKindId::None, makeGantry);
const ProtocolDescriptor galvoType(QStringLiteral("Bench Galvo"), QString(), ConnectionKindId::None, makeGalvo);

struct Bed
{
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    DeviceDefinition first;
    DeviceDefinition second;

    Bed(const char *firstType, const char *secondType)
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        appGlobals.settingsFolder = dir.filePath("settings");
        window = std::make_unique<MainWindow>();
        for (DeviceDefinition *d : {&first, &second}) {
            d->connectionKind = ConnectionKindId::None;
            d->Width = 400.0f;
            d->Height = 300.0f;
        }
        first.Name = QLatin1String(firstType);
        second.Name = QLatin1String(secondType);
    }
    ~Bed()
    {
        window.reset();
        appGlobals.device = nullptr;
    }
    void activate(DeviceDefinition &device, bool connectNow)
    {
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), connectNow);
    }
};

void switchDevices(benchmark::State &state, const char *firstType, const char *secondType, bool connectNow)
{
    Bed bed(firstType, secondType);
    bool even = false;
    for (auto _ : state) {
        bed.activate(even ? bed.first : bed.second, connectNow);
        even = !even;
        benchmark::DoNotOptimize(appGlobals.protocol);
    }
}

void BM_SwitchGantryToGantry(benchmark::State &state)
{
    switchDevices(state, "Bench Gantry", "Bench Gantry", false);
}
BENCHMARK(BM_SwitchGantryToGantry)->Unit(benchmark::kMillisecond);

void BM_SwitchGantryAndGalvo(benchmark::State &state)
{
    switchDevices(state, "Bench Gantry", "Bench Galvo", false);
}
BENCHMARK(BM_SwitchGantryAndGalvo)->Unit(benchmark::kMillisecond);

// With the connection attached and initialised: the settling pause is part of it.
void BM_SwitchGantryToGantryConnecting(benchmark::State &state)
{
    switchDevices(state, "Bench Gantry", "Bench Gantry", true);
}
BENCHMARK(BM_SwitchGantryToGantryConnecting)->Unit(benchmark::kMillisecond);

} // namespace
