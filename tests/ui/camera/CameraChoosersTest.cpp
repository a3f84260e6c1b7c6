// The camera model chooser and the camera mounting chooser, shown offscreen: the first show
// from the device, the seen area and mounting height by the width/height rule, the product
// page of a double-clicked row, the device left untouched; the mounting kind of each picture
// and of a close without a choice. Each window is kept as a screenshot.
#include "ui/camera/CameraChooser.h"
#include "ui/camera/CameraTypeChooser.h"

#include "core/DeviceTables.h"
#include "document/DeviceDefinition.h"
#include "support/UrlCatcher.h"
#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// The index must match the model's place in CameraModels, since the chooser's rows stand in that
// order. The factor is the seen width divided by the mounting distance, so 600 mm at 1.04 needs
// 600 / 1.04 = 577 mm.
constexpr int kRow4x3Wide = 0;  // "Kerfora Camera 4:3, 55°": aspect 4:3, factor 1.04
constexpr int kRow16x9 = 8;     // "Kerfora Camera 16:9, 74°": aspect 16:9, factor 1.5

void keep(QWidget &w, const char *name)
{
    // A failed save marks the test as failed but lets it go on, so the checks after the screenshot
    // still run.
    EXPECT_TRUE(w.grab().toImage().save(testsupport::screenshotPath(name)));
}

TEST(CameraChooser, FirstShowFillsTheSizeAndEveryModelRow)
{
    DeviceDefinition device;
    device.Width = 600.7f;
    device.Height = 400.2f;
    CameraChooser chooser;
    chooser.device = &device;
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Camera Selection Help"));
    EXPECT_EQ(chooser.sbWidth->value(), 600);
    EXPECT_EQ(chooser.sbHeight->value(), 400);
    // The label is worked out from the whole numbers in the boxes: 600 / 400 gives 1.500, while
    // the device's own 600.7 / 400.2 would give 1.501. The inches are 600 / 25.4 = 23.6 and 400 /
    // 25.4 = 15.7.
    EXPECT_EQ(chooser.lblPageSize->text(), QStringLiteral("(23.6\" x 15.7\") - Aspect ratio: 1.500"));
    ASSERT_EQ(chooser.twTable->topLevelItemCount(), kCameraModelCount);
    for (int i = 0; i < kCameraModelCount; ++i)
        EXPECT_EQ(chooser.twTable->topLevelItem(i)->text(0), QString::fromUtf8(CameraModels[i].name));
    keep(chooser, "camera_chooser.png");
    // A second show does not fetch the device's size again.
    chooser.sbWidth->setValue(1000);
    chooser.hide();
    chooser.show();
    EXPECT_EQ(chooser.sbWidth->value(), 1000);
    chooser.accept();
    EXPECT_FLOAT_EQ(device.Width, 600.7f) << "the chooser never writes the device";
    EXPECT_FLOAT_EQ(device.Height, 400.2f);
}

TEST(CameraChooser, SeenAreaAndMountingHeightByTheLimitingSide)
{
    struct Case
    {
        const char *what;
        int w, h, row;
        const char *aspect, *seen, *height;
    };
    // Width-limited: 600 mm at 4:3 sees 600 / 1.3333 = 450 mm of height. Height-limited: 400 mm at
    // 16:9 sees 400 * 1.7778 = 711 mm of width, and 711.1 / 1.5 = 474 mm of distance. Inches come
    // from the unrounded distance: 1066.67 / 25.4 is 41.99, whereas the rounded 1067 would give
    // 42.01.
    const Case cases[] = {
        {"wider than 4:3: width-limited", 600, 400, kRow4x3Wide, "1.333", "600 mm x 450 mm", "577 mm / 22.71\""},
        {"narrower than 16:9: height-limited", 600, 400, kRow16x9, "1.778", "711 mm x 400 mm", "474 mm / 18.66\""},
        {"exactly 16:9: height-limited", 1600, 900, kRow16x9, "1.778", "1600 mm x 900 mm", "1067 mm / 41.99\""},
        {"no height: every row width-limited", 600, 0, kRow4x3Wide, "1.333", "600 mm x 450 mm", "577 mm / 22.71\""},
        {"no height, 16:9 too", 1600, 0, kRow16x9, "1.778", "1600 mm x 900 mm", "1067 mm / 41.99\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CameraChooser chooser;
        chooser.show();
        EXPECT_EQ(chooser.twTable->topLevelItemCount(), 0) << "no device: empty until a size is typed";
        chooser.sbWidth->setValue(c.w);
        // A spin box sends no change signal when it is set to the value it already has. Going
        // through 10 makes the following 0 a real change, so the table is worked out for a height
        // of zero.
        chooser.sbHeight->setValue(c.h == 0 ? 10 : c.h);
        chooser.sbHeight->setValue(c.h);
        ASSERT_EQ(chooser.twTable->topLevelItemCount(), kCameraModelCount);
        const QTreeWidgetItem *row = chooser.twTable->topLevelItem(c.row);
        EXPECT_EQ(row->text(1), QLatin1String(c.aspect));
        EXPECT_EQ(row->text(2), QLatin1String(c.seen));
        EXPECT_EQ(row->text(3), QString::fromUtf8(c.height));
    }
}

TEST(CameraChooser, DoubleClickOpensTheModelsProductPage)
{
    testsupport::UrlCatcher urls;
    DeviceDefinition device;
    device.Width = 300;
    device.Height = 200;
    CameraChooser chooser;
    chooser.device = &device;
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    QTreeWidget *table = chooser.twTable;
    // The signal is sent directly, with column 1, to show that the page depends on the row and not
    // on the column hit. Row 3 must open the link of CameraModels[3].
    emit table->itemDoubleClicked(table->topLevelItem(3), 1);
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.at(0).toString(), QString::fromUtf8(CameraModels[3].link));
}

TEST(CameraTypeChooser, EachPictureClosesWithItsKindAndClosingChoosesNothing)
{
    {
        CameraTypeChooser chooser;
        chooser.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Choose your camera mounting position"));
        EXPECT_FALSE(chooser.pbOverhead->icon().isNull());
        EXPECT_FALSE(chooser.pbHeadMounted->icon().isNull());
        keep(chooser, "camera_type_chooser.png");
        chooser.close();
        EXPECT_EQ(chooser.mountKind, 0);
        EXPECT_EQ(chooser.result(), QDialog::Rejected);
    }
    struct Case
    {
        const char *what;
        // A pointer to member lets one loop serve both buttons while every case gets its own
        // dialog, because a click closes it. In chooser.*c.button the dot binds first, so c.button
        // is read and then applied to chooser.
        QPushButton *CameraTypeChooser::*button;
        int kind;
    };
    const Case cases[] = {{"overhead", &CameraTypeChooser::pbOverhead, 1},
                          {"head-mounted", &CameraTypeChooser::pbHeadMounted, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CameraTypeChooser chooser;
        chooser.show();
        QTest::mouseClick(chooser.*c.button, Qt::LeftButton);
        EXPECT_EQ(chooser.mountKind, c.kind);
        EXPECT_EQ(chooser.result(), QDialog::Accepted);
        EXPECT_FALSE(chooser.isVisible());
    }
}

} // namespace
