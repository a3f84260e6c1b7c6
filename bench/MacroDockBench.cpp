// The macro dock built for a device at the most macros a device record keeps: the fresh dock
// filled from the record, then shown and laid out, as a device switch does. The figure is
// the time a user waits for the dock at that bound.

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "ui/docks/MacroDock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

void BM_MacroDockAtTheMacroBound(benchmark::State &state)
{
    // Read through the record, as the preferences are: more than the bound, so it applies.
    QJsonArray macros;
    for (int i = 0; i < 20000; ++i)
        macros.append(QJsonObject{{QStringLiteral("Label"), QStringLiteral("Macro %1").arg(i)},
                                  {QStringLiteral("Content"), QStringLiteral("G0 X%1").arg(i)}});
    QJsonObject record{{QStringLiteral("Name"), QStringLiteral("GRBL")}, {QStringLiteral("Type"), QStringLiteral("Serial")}};
    record.insert(QStringLiteral("Macros"), macros);
    DeviceDefinition device;
    device.fromJson(record);
    if (device.Macros.size() != DeviceDefinition::kMaxMacros) {
        state.SkipWithError("the macro bound was not applied");
        return;
    }
    DeviceDefinition *previous = appGlobals.device;
    appGlobals.device = &device;
    for (auto _ : state) {
        auto dock = std::make_unique<MacroDock>();
        dock->resize(300, 400);
        dock->refresh();
        dock->show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dock.get());
        dock.reset();
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }
    appGlobals.device = previous;
    state.counters["macros"] = double(device.Macros.size());
}
BENCHMARK(BM_MacroDockAtTheMacroBound)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
