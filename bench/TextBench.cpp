// Text layout: a long welded paragraph (the costliest case, the union of every glyph) and a
// line of text placed character by character along a curved path.

#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"

#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

// n characters of words in lines of about 60.
QString paragraph(int n)
{
    const QString words = QStringLiteral("laser cut engrave kerf focus power speed ");
    QString s;
    int column = 0;
    while (s.size() < n) {
        const QChar c = words.at(s.size() % words.size());
        if (column >= 60 && c == QLatin1Char(' ')) {
            s += QLatin1Char('\n');
            column = 0;
            continue;
        }
        s += c;
        ++column;
    }
    return s;
}

std::unique_ptr<TextShape> makeText(const QString &s, bool weld)
{
    auto t = std::make_unique<TextShape>();
    t->font = pinnedFont();
    t->height = 5;
    t->alignH = TextShape::AlignLeft;
    t->alignV = TextShape::AlignTop;
    t->weld = weld;
    t->letterSpacing = -5; // neighbours touch, so the weld has work to do
    t->setText(s);
    return t;
}

void BM_WeldedParagraph(benchmark::State &state)
{
    auto t = makeText(paragraph(1000), true);
    for (auto _ : state) {
        t->markContentChanged();
        benchmark::DoNotOptimize(t->outlinePath());
    }
    state.SetLabel("1000 characters");
}
BENCHMARK(BM_WeldedParagraph)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextOnPath(benchmark::State &state)
{
    // A long wave of cubics, longer than the text.
    PathShape path;
    for (int i = 0; i < 40; ++i) {
        const float x = 40.0f * i;
        path.addCurve({x, 0}, {x + 13, 20}, {x + 27, -20}, {x + 40, 0});
    }
    auto t = makeText(paragraph(200).replace(QLatin1Char('\n'), QLatin1Char(' ')), false);
    t->pathShape = &path;
    t->setState(ShapeState::hasPartner, true);
    for (auto _ : state) {
        t->markContentChanged();
        benchmark::DoNotOptimize(t->outlinePath());
    }
    state.counters["placed"] = static_cast<double>(t->caretSegments.size());
}
BENCHMARK(BM_TextOnPath)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Glyph outlines come from the font engine, and the weld's offset engine may show a progress
// dialog: both need the application object.
