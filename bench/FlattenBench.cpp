// Flattening a job into a cut plan: the 25,000-shape job (a text of 5,000 letters and 20,000
// small circles on two layers), beside converting the same shapes to paths alone, the floor
// the walk, the run splitting, the gap joining and the job-local settings add to.

#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/TextShape.h"
#include "planning/CutBuilder.h"

#include <benchmark/benchmark.h>

#include <QFontDatabase>

#include <memory>
#include <vector>

namespace {

const QString kFontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
constexpr int kLetters = 5000;
constexpr int kCircles = 20000;
constexpr int kCircleColumns = 200;
constexpr float kCirclePitch = 3.0f; // mm
constexpr float kCircleRadius = 1.0f;

FontEntry pinnedFont()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(kFontFile);
        return id >= 0 ? QFontDatabase::applicationFontFamilies(id).value(0) : QString();
    }();
    FontEntry e;
    e.name = e.displayName = family;
    e.font = QFont(family);
    return e;
}

// Exactly `letters` letters in words, lines of about 60 characters.
QString words(int letters)
{
    const QString pool = QStringLiteral("laser cut engrave kerf focus power speed ");
    QString s;
    int column = 0;
    int count = 0;
    for (int i = 0; count < letters; ++i) {
        const QChar c = pool.at(i % pool.size());
        if (c == QLatin1Char(' ')) {
            s += column >= 60 ? QLatin1Char('\n') : c;
            column = column >= 60 ? 0 : column + 1;
            continue;
        }
        s += c;
        ++column;
        ++count;
    }
    return s;
}

// The document side of the job, built once; the text's outline is laid out before timing, as
// a document's is before a build.
struct Job
{
    Job()
    {
        auto text = std::make_unique<TextShape>();
        text->font = pinnedFont();
        text->height = 5;
        text->alignH = TextShape::AlignLeft;
        text->alignV = TextShape::AlignTop;
        text->setText(words(kLetters));
        text->cutSetting = cutSettingAt(0, false);
        text->outlinePath();
        shapes.push_back(std::move(text));
        for (int i = 0; i < kCircles; ++i) {
            auto circle = std::make_unique<EllipseShape>();
            circle->halfWidth = circle->halfHeight = kCircleRadius;
            circle->cutSetting = cutSettingAt(1, false);
            circle->setTransform(Matrix2x3::fromTranslation(
                {float(i % kCircleColumns) * kCirclePitch, 400.0f + float(i / kCircleColumns) * kCirclePitch}));
            circle->outlinePath();
            shapes.push_back(std::move(circle));
        }
    }
    std::vector<std::unique_ptr<Shape>> shapes;
};

Job &job()
{
    static Job j;
    return j;
}

void BM_FlattenJob(benchmark::State &state)
{
    Job &j = job();
    qsizetype paths = 0;
    for (auto _ : state) {
        CutBuilder plan;
        for (const auto &s : j.shapes)
            plan.flattenShape(s.get(), Matrix2x3::identity());
        paths = plan.output.size();
        benchmark::DoNotOptimize(paths);
    }
    state.SetItemsProcessed(state.iterations() * qsizetype(j.shapes.size()));
    state.counters["paths"] = double(paths);
    state.SetLabel("5,000 letters + 20,000 circles; plan built and freed");
}
BENCHMARK(BM_FlattenJob)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToPathsAlone(benchmark::State &state)
{
    Job &j = job();
    const double tolerance = DocumentPrefs::outputTolerance();
    for (auto _ : state) {
        for (const auto &s : j.shapes) {
            std::unique_ptr<Shape> converted(s->toPaths(tolerance, Matrix2x3::identity()));
            benchmark::DoNotOptimize(converted.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * qsizetype(j.shapes.size()));
    state.SetLabel("the same shapes converted and freed");
}
BENCHMARK(BM_ToPathsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
