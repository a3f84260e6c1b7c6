// The image page's dither preview of both cut settings editors, offscreen: the sample in the
// chosen mode, the halftone's cell size, the galvo 3D slice, and the description beside it.

#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/cutsettings/CutSettingEditGalvo.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/pathengine/DitherTables.h"
#include "planning/ImageModes.h"
#include "ui/theme/FormIconSet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QStackedWidget>

namespace {

// A gantry editor that records the halftone it is asked to draw.
class RecordingEdit : public CutSettingEdit
{
public:
    mutable QList<float> cellSizes;

protected:
    QImage halftonePreview(const DitherTables &tables, const QImage &sample, float cellSize,
                           float angle) const override
    {
        cellSizes.append(cellSize);
        return CutSettingEdit::halftonePreview(tables, sample, cellSize, angle);
    }
};

CutSetting imageLayer(int mode)
{
    CutSetting s;
    SubLayer sub;
    sub.type = CutType::Image;
    s.subLayers = {sub};
    s.ditherMode = mode;
    return s;
}

QImage sample()
{
    return QImage(QStringLiteral(":/res/icons/DitherPreview.png"))
        .scaled(384, 138, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST(CutSettingEditPreview, HalftoneCellsPerInchGiveTheCellSize)
{
    CutSetting layer = imageLayer(DitherMode::Halftone);
    layer.cellsPerInch = 20.0f;
    RecordingEdit editor;
    editor.setSetting(&layer, nullptr);
    ASSERT_FALSE(editor.cellSizes.isEmpty());
    EXPECT_FLOAT_EQ(editor.cellSizes.last(), 10.0f);
    editor.form()->sbHalftoneCells->setValue(40.0);
    EXPECT_FLOAT_EQ(editor.cellSizes.last(), 5.0f);
    EXPECT_TRUE(editor.form()->sbHalftoneCells->isEnabled());
}

TEST(CutSettingEditPreview, TheSampleIsShownInTheChosenMode)
{
    ASSERT_FALSE(sample().isNull()) << "the sample picture is a resource";
    DitherTables tables;
    tables.init(1.0f);
    for (int mode : {DitherMode::Threshold, DitherMode::Dithered, DitherMode::Stucki}) {
        SCOPED_TRACE(mode);
        CutSetting layer = imageLayer(mode);
        CutSettingEdit editor;
        editor.setSetting(&layer, nullptr);
        const QImage shown = editor.form()->lblDitherPreview->pixmap().toImage();
        const QImage expected = QPixmap::fromImage(ditherImage(tables, sample(), mode, 128)).toImage();
        EXPECT_EQ(shown.size(), QSize(384, 138));
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(editor.form()->lblDitherDesc->text(), CutSetting::ditherModeDescription(mode));
        EXPECT_FALSE(editor.form()->sbHalftoneCells->isEnabled());
    }
}

TEST(CutSettingEditPreview, AGalvo3DSliceShowsBlack)
{
    CutSetting layer = imageLayer(DitherMode::Slice3D);
    CutSettingEditGalvo editor;
    editor.setSetting(&layer, nullptr);
    const QImage shown = editor.form()->lblDitherPreview->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(384, 138));
    for (QPoint p : {QPoint(0, 0), QPoint(200, 70), QPoint(383, 137)})
        EXPECT_EQ(shown.pixelColor(p), QColor(Qt::black));
    EXPECT_EQ(editor.form()->swHalftoneOrDot->currentIndex(), 2);
    EXPECT_TRUE(editor.form()->sbAnglePerPass_Img->isEnabled());
}

// --- The scan-pattern picture ---

namespace {

QImage fillPattern(DeviceDefinition *device)
{
    DeviceDefinition *saved = appGlobals.device;
    appGlobals.device = device;
    CutSetting layer;
    layer.subLayers[0].type = CutType::Fill;
    layer.subLayers[0].angle = 30.0f;
    CutSettingEdit editor;
    editor.setSetting(&layer, nullptr);
    const QImage shot = editor.form()->lblScanVecPattern->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    appGlobals.device = saved;
    return shot;
}

// How many pixels differ by more than a rounding step in any channel.
int differing(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 8 || std::abs(p.green() - q.green()) > 8 || std::abs(p.blue() - q.blue()) > 8)
                ++n;
        }
    return n;
}

} // namespace

TEST(CutSettingEditPreview, OneMirroredAxisMirrorsTheScanPicture)
{
    const QImage plain = fillPattern(nullptr);
    ASSERT_EQ(plain.size(), QSize(110, 110));
    DeviceDefinition one;
    one.MirrorX = true;
    DeviceDefinition both;
    both.MirrorX = both.MirrorY = true;
    const QImage mirrored = fillPattern(&one);
    EXPECT_GT(differing(plain, mirrored), 50) << "an angled picture is not its own mirror image";
    EXPECT_LT(differing(plain.mirrored(true, false), mirrored), 60);
    EXPECT_EQ(differing(plain, fillPattern(&both)), 0);
}

TEST(CutSettingEditPreview, TheScanPictureStandsOutFromTheGroundOnBothThemes)
{
    // The picture's strokes stand out from the button colour behind them: darker than the light
    // theme's ground, lighter than the dark theme's.
    const auto darkestAgainstGround = [](const QImage &light, const QImage &shown) {
        QPoint darkest;
        int least = 256;
        for (int y = 0; y < light.height(); ++y)
            for (int x = 0; x < light.width(); ++x)
                if (light.pixelColor(x, y).lightness() < least) {
                    least = light.pixelColor(x, y).lightness();
                    darkest = QPoint(x, y);
                }
        // The corner is the button colour: the picture is drawn in the middle.
        return shown.pixelColor(darkest).lightness() - shown.pixelColor(0, 0).lightness();
    };
    const QImage light = fillPattern(nullptr);
    EXPECT_LT(darkestAgainstGround(light, light), -60);
    const QPalette savedPalette = QApplication::palette();
    ASSERT_TRUE(appGlobals.theme.loadBuiltIn(true));
    ASSERT_EQ(appGlobals.theme.colorScheme(), Core_Theme::kColorSchemeDark);
    appGlobals.theme.apply();
    const QImage dark = fillPattern(nullptr);
    // The dark theme's start-up also brings in the pictures drawn for it: the one the theme
    // already turned over is not turned back.
    ASSERT_TRUE(useDarkFormIcons(true));
    const QImage darkSet = fillPattern(nullptr);
    useDarkFormIcons(false);
    appGlobals.theme.loadBuiltIn(false);
    QApplication::setPalette(savedPalette);
    EXPECT_GT(darkestAgainstGround(light, dark), 30);
    EXPECT_GT(darkestAgainstGround(light, darkSet), 30);
}
