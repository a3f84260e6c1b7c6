#include "support/BenchScenes.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/shapes/EllipseShape.h"

#include <QFontDatabase>

namespace {

const QString kFontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
constexpr int kLettersPerLine = 60;
constexpr int kCircleColumns = 200;
constexpr float kCirclePitch = 3.0f; // mm
constexpr float kCircleRadius = 1.0f;
constexpr float kCirclesTop = 400.0f; // mm, below the text

} // namespace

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

QString words(int letters)
{
    const QString pool = QStringLiteral("laser cut engrave kerf focus power speed ");
    QString s;
    int column = 0;
    int count = 0;
    for (int i = 0; count < letters; ++i) {
        const QChar c = pool.at(i % pool.size());
        if (c == QLatin1Char(' ')) {
            s += column >= kLettersPerLine ? QLatin1Char('\n') : c;
            column = column >= kLettersPerLine ? 0 : column + 1;
            continue;
        }
        s += c;
        ++column;
        ++count;
    }
    return s;
}

LettersAndCircles::LettersAndCircles(int letters, int circles)
{
    auto text = std::make_unique<TextShape>();
    text->font = pinnedFont();
    text->height = 5;
    text->alignH = TextShape::AlignLeft;
    text->alignV = TextShape::AlignTop;
    text->setText(words(letters));
    text->cutSetting = cutSettingAt(0, false);
    text->outlinePath();
    shapes.push_back(std::move(text));
    for (int i = 0; i < circles; ++i) {
        auto circle = std::make_unique<EllipseShape>();
        circle->halfWidth = circle->halfHeight = kCircleRadius;
        circle->cutSetting = cutSettingAt(1, false);
        circle->setTransform(Matrix2x3::fromTranslation(
            {float(i % kCircleColumns) * kCirclePitch, kCirclesTop + float(i / kCircleColumns) * kCirclePitch}));
        circle->outlinePath();
        shapes.push_back(std::move(circle));
    }
    for (const auto &s : shapes)
        list.append(s.get());
}
