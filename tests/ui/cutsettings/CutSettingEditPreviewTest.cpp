// The image page's dither preview of both cut settings editors, offscreen: the sample in the
// chosen mode, the halftone's cell size, the galvo 3D slice, and the description beside it.

#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/cutsettings/CutSettingEditGalvo.h"

#include "document/pathengine/DitherTables.h"
#include "planning/ImageModes.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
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
