// Material test regeneration, which runs on every change of a field: a 40 x 40 grid with its
// labels and border, against the same cells without labels and border as the floor. Goal:
// under 100 ms.

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/shapes/GroupShape.h"
#include "ui/testpatterns/MaterialTest.h"
#include "ui/testpatterns/Ui_MaterialTest.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kCount = 40;

void regeneration(benchmark::State &state, bool labels)
{
    QTemporaryDir settings;
    const QString savedFolder = appGlobals.settingsFolder;
    appGlobals.settingsFolder = settings.path(); // the presets folder is made under it
    CutSetting material, text, border;
    text.doOutput = labels;
    border.doOutput = labels;
    {
        MaterialTest dialog;
        dialog.setBaseSettings({&material, &text, &border});
        dialog.show();
        dialog.form()->sbYCount->setValue(kCount);
        dialog.form()->sbXCount->setValue(kCount);
        for (auto _ : state) {
            dialog.regenerate();
            benchmark::DoNotOptimize(dialog.generatedGroup->bounds());
        }
        state.counters["shapes"] = double(dialog.generatedGroup->leafShapes().size());
    }
    appGlobals.settingsFolder = savedFolder;
}

void BM_MaterialTestLabelsAndBorder(benchmark::State &state)
{
    regeneration(state, true);
}
BENCHMARK(BM_MaterialTestLabelsAndBorder)->Unit(benchmark::kMillisecond);

void BM_MaterialTestCellsOnly(benchmark::State &state)
{
    regeneration(state, false);
}
BENCHMARK(BM_MaterialTestCellsOnly)->Unit(benchmark::kMillisecond);

} // namespace
