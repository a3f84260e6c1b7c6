// The galvo correction table bench: the tables' words, the bilinear read with its edge cells,
// the previewed distances and the log, the solver check on its fixed sample, and the preview's
// conversions at a field of 0 and far beyond the tables (the sanitizer build checks every float
// to integer conversion of the dialog).
#include "ui/dialogs/GalvoCorrectionTest.h"

#include "support/LogCapture.h"
#include "ui/dialogs/Ui_GalvoCorrectionTest.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kSide = GalvoCorrectionTest::kTableSide;
constexpr int kCentreRow = 32;
constexpr int kLastNode = 64;
constexpr float kDistanceTol = 2e-3f;

int at(int row, int column)
{
    return row * kSide + column;
}

// The first number after `tag` in the captured log, or NaN.
std::pair<double, double> loggedPair(const testsupport::LogCapture &log, const QString &tag)
{
    for (const QString &m : log.messages()) {
        if (!m.startsWith(tag + QLatin1Char(' ')))
            continue;
        const QStringList parts = m.mid(tag.size()).simplified().split(QLatin1Char(' '));
        if (parts.size() >= 2)
            return {parts[0].toDouble(), parts[1].toDouble()};
    }
    return {NAN, NAN};
}

} // namespace

TEST(GalvoCorrectionTest, FormHasTheBoxesRangesAndTabOrder)
{
    GalvoCorrectionTest dialog;
    Ui_GalvoCorrectionTest *ui = dialog.form();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(dialog.size(), QSize(739, 526));
    struct Row
    {
        QDoubleSpinBox *box;
        int decimals;
        double minimum, maximum, step, value;
    };
    const Row rows[] = {
        {ui->sbField, 2, 0, 500, 5, 110},        {ui->sbSize, 2, 0, 500, 5, 80},
        {ui->sbXScale, 2, 0, 200, 1, 100},       {ui->sbXBulge, 3, 0.875, 1.125, 0.005, 1},
        {ui->sbXTrap, 3, 0.875, 1.125, 0.005, 1}, {ui->sbXSkew, 3, 0.875, 1.125, 0.005, 1},
        {ui->sbYScale, 2, 0, 200, 1, 100},       {ui->sbYBulge, 3, 0.875, 1.125, 0.005, 1},
        {ui->sbYTrap, 3, 0.875, 1.125, 0.005, 1}, {ui->sbYSkew, 3, 0.875, 1.125, 0.005, 1},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.box->objectName().toStdString());
        EXPECT_EQ(r.box->decimals(), r.decimals);
        EXPECT_DOUBLE_EQ(r.box->minimum(), r.minimum);
        EXPECT_DOUBLE_EQ(r.box->maximum(), r.maximum);
        EXPECT_DOUBLE_EQ(r.box->singleStep(), r.step);
        EXPECT_DOUBLE_EQ(r.box->value(), r.value);
        if (i + 1 < std::size(rows)) {
            // The next box in the focus chain, past the box's own line edit.
            QWidget *next = r.box->nextInFocusChain();
            while (next != r.box && !qobject_cast<QDoubleSpinBox *>(next))
                next = next->nextInFocusChain();
            EXPECT_EQ(next, rows[i + 1].box);
        }
    }
    EXPECT_EQ(ui->sbField->suffix(), QStringLiteral("mm"));
}

TEST(GalvoCorrectionTest, WordsAreSignMagnitudeClampedAt4095)
{
    EXPECT_EQ(GalvoCorrectionTest::correctionWord(0), 0);
    EXPECT_EQ(GalvoCorrectionTest::correctionWord(-5), 0x8005);
    EXPECT_EQ(GalvoCorrectionTest::correctionWord(4096), 4095);
    EXPECT_EQ(GalvoCorrectionTest::correctionWord(-100000), 0x8FFF);
}

TEST(GalvoCorrectionTest, XBulgeFillsTheCentreRowsEdgeAndAllOnesClearTheTables)
{
    GalvoCorrectionTest dialog;
    dialog.form()->sbXBulge->setValue(1.125);
    const std::uint16_t *tx = dialog.tableX();
    // 4096 x 8 x 0.125 at (x = 1, y = 0), stored as the largest magnitude.
    EXPECT_EQ(tx[at(kCentreRow, kLastNode)], 4095);
    EXPECT_EQ(tx[at(kCentreRow, 0)], 0x8FFF);
    EXPECT_EQ(tx[at(0, kLastNode)], 0);
    EXPECT_EQ(tx[at(kLastNode, kLastNode)], 0);
    EXPECT_EQ(tx[at(kCentreRow, kCentreRow)], 0);
    for (int i = 0; i < GalvoCorrectionTest::kTableWords; ++i)
        ASSERT_EQ(dialog.tableY()[i], 0) << i;

    dialog.form()->sbXBulge->setValue(1.0);
    for (int i = 0; i < GalvoCorrectionTest::kTableWords; ++i) {
        ASSERT_EQ(tx[i], 0) << i;
        ASSERT_EQ(dialog.tableY()[i], 0) << i;
    }
}

TEST(GalvoCorrectionTest, FirstPreviewComesAfterConstructionWithTheDefaultDistances)
{
    testsupport::LogCapture log;
    GalvoCorrectionTest dialog;
    EXPECT_TRUE(dialog.form()->lblImage->pixmap().isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.form()->lblImage->pixmap().isNull(); }, 2000));
    EXPECT_EQ(dialog.form()->lblImage->pixmap().size(), QSize(512, 512));
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(dialog.distances[i], 80.0f, kDistanceTol) << i;
    EXPECT_NEAR(dialog.distances[6], 113.137f, kDistanceTol);
    EXPECT_NEAR(dialog.distances[7], 113.137f, kDistanceTol);
    EXPECT_TRUE(log.messages().contains(QStringLiteral("-------------------------")));
    for (const char *name : {"htop=", "hmid=", "hbot=", "vlft=", "vmid=", "vrgt="})
        EXPECT_TRUE(log.messages().contains(QLatin1String(name) + QStringLiteral("80"))) << name;
    EXPECT_TRUE(log.contains(QStringLiteral("dia\\=113.13")));
    EXPECT_TRUE(log.contains(QStringLiteral("dia/=113.13")));
    // The preview: window colour around an undistorted grid.
    const QImage image = dialog.form()->lblImage->pixmap().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), dialog.palette().color(QPalette::Window));
    EXPECT_NE(image.pixelColor(256, 256), dialog.palette().color(QPalette::Window));
}

TEST(GalvoCorrectionTest, SelfCheckLogsTheSolverResultsOfItsSample)
{
    GalvoCorrectionTest dialog;
    testsupport::LogCapture log;
    dialog.UpdateView();
    const struct
    {
        const char *tag;
        double first, second;
    } rows[] = {{"Bulge", 1.0541, 0.9749}, {"Trapezoid:", 0.9993, 0.9948}, {"Scale", 0.9202, 0.8344}};
    for (const auto &r : rows) {
        const auto [a, b] = loggedPair(log, QLatin1String(r.tag));
        EXPECT_NEAR(a, r.first, 1e-4) << r.tag;
        EXPECT_NEAR(b, r.second, 1e-4) << r.tag;
    }
}

TEST(GalvoCorrectionTest, PointsBeyondTheTablesReadTheEdgeCells)
{
    GalvoCorrectionTest dialog;
    dialog.form()->sbXBulge->setValue(1.125);
    const float far = 1.0e6f;
    const Point2 right = dialog.applyCorrection({far, 0.0f});
    const Point2 left = dialog.applyCorrection({-far, 0.0f});
    EXPECT_FLOAT_EQ(right.x, far + 4095.0f);
    EXPECT_FLOAT_EQ(left.x, -far - 4095.0f);
    EXPECT_FLOAT_EQ(right.y, 0.0f);
    // Halfway between the centre node and the next one the read is the mean of both.
    const std::uint16_t w = dialog.tableX()[at(kCentreRow, kCentreRow + 1)];
    EXPECT_FLOAT_EQ(dialog.applyCorrection({512.0f, 0.0f}).x, 512.0f + 0.5f * w);
}

TEST(GalvoCorrectionTest, XScaleZeroCollapsesThePatternOntoTheVerticalLine)
{
    GalvoCorrectionTest dialog;
    dialog.form()->sbXScale->setValue(0.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(dialog.distances[i], 0.0f) << i;
    for (int i = 3; i < 8; ++i)
        EXPECT_NEAR(dialog.distances[i], 80.0f, kDistanceTol) << i;
}

// A field of 0 would give an infinite board scale, and a 500 mm pattern at 200 % in a 0.01 mm
// field lies far outside the 32-bit range: neither may reach an integer conversion unchecked.
TEST(GalvoCorrectionTest, ExtremeFieldsNeitherOverflowNorDrawNonsense)
{
    GalvoCorrectionTest dialog;
    Ui_GalvoCorrectionTest *ui = dialog.form();
    ui->sbXBulge->setValue(1.125);
    {
        testsupport::LogCapture log;
        ui->sbField->setValue(0.0);
        EXPECT_FALSE(log.messages().contains(QStringLiteral("-------------------------")));
        EXPECT_FALSE(log.contains(QStringLiteral("htop=")));
        for (float d : dialog.distances)
            EXPECT_EQ(d, 0.0f);
        const QImage image = ui->lblImage->pixmap().toImage();
        ASSERT_EQ(image.size(), QSize(512, 512));
        EXPECT_EQ(image.pixelColor(256, 256), dialog.palette().color(QPalette::Window));
    }
    ui->sbField->setValue(0.01);
    ui->sbSize->setValue(500.0);
    ui->sbXScale->setValue(200.0);
    ui->sbYScale->setValue(200.0);
    for (float d : dialog.distances)
        EXPECT_TRUE(std::isfinite(d) && d > 0.0f) << d;
    // Nearly 1000 times the field: the edge cells add at most 4095 units, under a millimetre.
    EXPECT_NEAR(dialog.distances[1], 1000.0f, 1.0f);
    const Point2 huge = dialog.applyCorrection({1.0e12f, -1.0e12f});
    EXPECT_FLOAT_EQ(huge.x, 1.0e12f);
}
