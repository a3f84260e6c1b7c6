// Filling the font combo box over 2,000 system families (tiny fonts made for the run and the
// only ones fontconfig sees), beside Qt's own QFontComboBox filling with the same set. Both
// are timed from construction, where each reads the font database and builds its list; ours
// also rescans the families into the font registry.
#include "core/AppGlobals.h"
#include "document/text/FontRegistry.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QKFFontComboBox.h"

#include "support/TinyTrueType.h"

#include <benchmark/benchmark.h>

#include <QFontComboBox>
#include <QFontDatabase>

namespace {

constexpr int kFamilies = 2000;

QStringList familyNames()
{
    QStringList out;
    for (int i = 0; i < kFamilies; ++i)
        out << QStringLiteral("Bench Family %1").arg(i, 4, 10, QLatin1Char('0'));
    return out;
}

testsupport::FixtureFontFolder &fonts()
{
    static testsupport::FixtureFontFolder folder(familyNames());
    return folder;
}

// Before main, so the application's font database is these families alone.
const bool kFontsInstalled = [] {
    if (!fonts().ok())
        return false;
    qputenv("FONTCONFIG_FILE", fonts().configFile().toLocal8Bit());
    return true;
}();

bool ready(benchmark::State &state)
{
    if (!kFontsInstalled || QFontDatabase::families().size() < kFamilies) {
        state.SkipWithError("the benchmark's fonts are not installed");
        return false;
    }
    return true;
}

void BM_QKFFontComboBoxFill(benchmark::State &state)
{
    if (!ready(state))
        return;
    AppPrefs prefs;
    appGlobals.prefs = &prefs;
    for (auto _ : state) {
        QKFFontComboBox box;
        benchmark::DoNotOptimize(box.count());
    }
    state.counters["rows"] = QKFFontComboBox().count();
    appGlobals.prefs = nullptr;
}
BENCHMARK(BM_QKFFontComboBoxFill)->Unit(benchmark::kMillisecond);

// The registry's part of our fill alone: the families as entries, added and sorted.
void BM_FontRegistryRescan(benchmark::State &state)
{
    if (!ready(state))
        return;
    const QStringList families = QFontDatabase::families();
    FontRegistry registry;
    for (auto _ : state) {
        registry.removeSystemFonts();
        for (const QString &family : families) {
            KFFont f;
            f.name = family;
            f.displayName = family;
            f.font = QFont(family);
            registry.addFont(f);
        }
        registry.sortFonts();
        benchmark::DoNotOptimize(registry.fonts().size());
    }
}
BENCHMARK(BM_FontRegistryRescan)->Unit(benchmark::kMillisecond);

void BM_QFontComboBoxFill(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        QFontComboBox box;
        benchmark::DoNotOptimize(box.count());
    }
    state.counters["rows"] = QFontComboBox().count();
}
BENCHMARK(BM_QFontComboBoxFill)->Unit(benchmark::kMillisecond);

} // namespace
