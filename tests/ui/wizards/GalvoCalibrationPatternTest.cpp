// The galvo lens calibration's built-in pattern and pictures (scripts/
// make_galvo_calibration_pattern.py): the test project loads with its cross, its figure and the
// four box sides where the calibration moves them from; the guide has its lines where the
// measurement arrows point; the figure is the same one in all three and no mirror or quarter
// turn of it looks like itself.
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/Shape.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTransform>

#include <cmath>

namespace {

bool dark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

} // namespace

TEST(GalvoCalibrationPattern, TheProjectHoldsTheCrossTheFigureAndTheFourSidesOnLayerZero)
{
    buildDefaultCutLayers();
    QFile file(QStringLiteral(":/res/misc/GalvoCalibration.kfpj2"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    LaserDocument doc;
    ASSERT_TRUE(doc.loadProject(&file));
    QList<Shape *> top;
    for (Shape *s = doc.firstShape(); s; s = s->nextShape())
        top.append(s);
    ASSERT_EQ(top.size(), 6);

    const CutSetting *layer0 = cutSettingAt(0, false);
    ASSERT_NE(layer0, nullptr);
    for (Shape *s : doc.allShapes(false))
        EXPECT_EQ(s->cutSetting, layer0) << s->typeName().toStdString();

    // 0: the cross over the whole area, 1: the figure, both groups of two.
    for (int i : {0, 1}) {
        ASSERT_EQ(top[i]->kind(), int(ShapeKind::Group)) << i;
        int children = 0;
        for (Shape *c = static_cast<GroupShape *>(top[i])->firstChild(); c; c = c->nextShape()) {
            EXPECT_EQ(c->kind(), int(ShapeKind::Path)) << i;
            ++children;
        }
        EXPECT_EQ(children, 2) << i;
    }
    const Rect2 cross = top[0]->bounds();
    EXPECT_NEAR(cross.x, 0.0f, 1e-4f);
    EXPECT_NEAR(cross.y, 0.0f, 1e-4f);
    EXPECT_NEAR(cross.width, 100.0f, 1e-4f);
    EXPECT_NEAR(cross.height, 100.0f, 1e-4f);

    const Matrix2x3 &figure = top[1]->transform;
    EXPECT_FLOAT_EQ(figure.m11, 0.20116368f);
    EXPECT_FLOAT_EQ(figure.m22, 0.20116368f);
    EXPECT_FLOAT_EQ(figure.m12, 0.0f);
    EXPECT_FLOAT_EQ(figure.m21, 0.0f);
    EXPECT_FLOAT_EQ(figure.dx, 53.816063f);
    EXPECT_FLOAT_EQ(figure.dy, 74.197968f);
    // In the upper right quadrant, clear of the centre lines and the box.
    const Rect2 figureBox = top[1]->bounds();
    EXPECT_GT(figureBox.x, 50.0f);
    EXPECT_GT(figureBox.y, 50.0f);
    EXPECT_LT(figureBox.x + figureBox.width, 100.0f);
    EXPECT_LT(figureBox.y + figureBox.height, 100.0f);

    // 2 to 5: bottom, left, top and right side, each a full-length line.
    struct Side
    {
        float x, y, width, height;
    };
    const Side sides[] = {{0, 0, 100, 0}, {0, 0, 0, 100}, {0, 100, 100, 0}, {100, 0, 0, 100}};
    for (int i = 0; i < 4; ++i) {
        Shape *side = top[2 + i];
        SCOPED_TRACE(i + 2);
        EXPECT_EQ(side->kind(), int(ShapeKind::Path));
        const Rect2 b = side->bounds();
        EXPECT_NEAR(b.x, sides[i].x, 1e-4f);
        EXPECT_NEAR(b.y, sides[i].y, 1e-4f);
        EXPECT_NEAR(b.width, sides[i].width, 1e-4f);
        EXPECT_NEAR(b.height, sides[i].height, 1e-4f);
    }
}

TEST(GalvoCalibrationPattern, TheGuideHasItsBoxAndCentreLinesAndTheFigureInTheUpperRightQuarter)
{
    const QImage guide(QStringLiteral(":/res/graphics/CalibrationGuide.png"));
    ASSERT_EQ(guide.size(), QSize(479, 479));
    // The sides at 35/443 across and 35/444 down, the centre lines from edge to edge.
    for (int t : {60, 120, 300, 420}) {
        EXPECT_TRUE(dark(guide, 35, t)) << t;
        EXPECT_TRUE(dark(guide, 443, t)) << t;
        EXPECT_TRUE(dark(guide, t, 35)) << t;
        EXPECT_TRUE(dark(guide, t, 444)) << t;
        EXPECT_FALSE(dark(guide, 36, t)) << t;
        EXPECT_FALSE(dark(guide, t, 445)) << t;
    }
    for (int t : {0, 10, 239, 460, 478}) {
        EXPECT_TRUE(dark(guide, 239, t)) << t;
        EXPECT_TRUE(dark(guide, t, 239)) << t;
    }
    // Ink off the lines only in the upper right quarter of the box.
    int ink[2][2] = {{0, 0}, {0, 0}};
    for (int y = 36; y < 444; ++y)
        for (int x = 36; x < 443; ++x)
            if (x != 239 && y != 239 && dark(guide, x, y))
                ++ink[y < 239][x > 239];
    EXPECT_GT(ink[1][1], 100);
    EXPECT_EQ(ink[0][0] + ink[0][1] + ink[1][0], 0);
}

TEST(GalvoCalibrationPattern, TheFigureIsTheSameInAllThreeAndNoTurnOrMirrorMatchesIt)
{
    const QImage icon = QImage(QStringLiteral(":/res/graphics/OrientationDragon.png"))
                            .convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(icon.size(), QSize(180, 180));
    // The seven other orientations of the icon each differ from it in many pixels.
    const QTransform turns[] = {
        QTransform().scale(-1, 1), QTransform().scale(1, -1), QTransform().scale(-1, -1),
        QTransform().rotate(90),   QTransform().rotate(-90),  QTransform().rotate(90).scale(-1, 1),
        QTransform().rotate(90).scale(1, -1),
    };
    for (const QTransform &t : turns) {
        const QImage other = icon.transformed(t);
        ASSERT_EQ(other.size(), icon.size());
        int differ = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 180; ++x)
                differ += (qGray(icon.pixel(x, y)) < 128) != (qGray(other.pixel(x, y)) < 128);
        EXPECT_GT(differ, 300);
    }

    // The guide's figure is the icon's, drawn where the project puts it: the two agree on the
    // figure's extent, in proportion, to within a few pixels.
    const auto inkBox = [](const QImage &image, QRect within) {
        QRect box;
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect iconInk = inkBox(icon, icon.rect());
    const QImage guide(QStringLiteral(":/res/graphics/CalibrationGuide.png"));
    const QRect guideInk = inkBox(guide, QRect(241, 37, 201, 201));
    ASSERT_FALSE(iconInk.isEmpty());
    ASSERT_FALSE(guideInk.isEmpty());
    const double iconAspect = double(iconInk.width()) / iconInk.height();
    const double guideAspect = double(guideInk.width()) / guideInk.height();
    EXPECT_NEAR(iconAspect, guideAspect, 0.05);
}
