// The window pictures: every ":/res/icons/..." and ":/res/glowmark/..." name the sources use
// (scripts/make_form_icons.py's own scan, which also fails on a name its table lacks) has a
// picture in the light set and in the dark one, large enough for the largest tool-bar size and
// none of them a lettered plate; the dark set takes the names over and gives them back; and no
// two commands of the main tool bar or the tool column look alike.

#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/theme/FormIconSet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QToolBar>

#include <memory>

namespace {

// Twice the largest tool-bar icon (step 6 of the Settings dialog's slider: 64 pixels), so
// every size offered is drawn by scaling down.
constexpr int kPictureSize = 128;
constexpr int kLargestToolBarIcon = 64;
// The lettered plates filled their square up to a 2-pixel margin of 64; theme pictures and
// our own line pictures leave most of their border ring clear.
constexpr double kBorderRingInset = 0.08;
constexpr double kPlateRingCover = 0.9;
constexpr int kOpaque = 128;

struct ScannedName
{
    QString resource; // ":/res/icons/play-128.png"
    QString source;   // the table's column: a Breeze name or "own:..."
};

std::vector<ScannedName> scannedNames(std::string *error)
{
    const testsupport::ToolResult run =
        testsupport::runTool(QStringLiteral(KF_PYTHON3),
                             {QStringLiteral(KF_TEST_DATA_DIR "/../../scripts/make_form_icons.py"), QStringLiteral("--list")});
    std::vector<ScannedName> names;
    if (!run.started || run.exitCode != 0) {
        *error = "make_form_icons.py --list failed: " + run.err.toStdString();
        return names;
    }
    for (const QByteArray &line : run.out.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 2)
            names.push_back({QStringLiteral(":/res/") + QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1])});
    }
    return names;
}

// The share of a ring just inside the border that is opaque: a plate covers all of it.
double borderRingCover(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int inset = static_cast<int>(image.width() * kBorderRingInset);
    const int far = image.width() - 1 - inset;
    int opaque = 0;
    int total = 0;
    for (int i = inset; i <= far; ++i) {
        for (const QPoint p : {QPoint(i, inset), QPoint(i, far), QPoint(inset, i), QPoint(far, i)}) {
            ++total;
            opaque += qAlpha(image.pixel(p)) >= kOpaque ? 1 : 0;
        }
    }
    return total ? double(opaque) / total : 0.0;
}

bool looksLikeAPlate(const QImage &picture)
{
    return borderRingCover(picture) >= kPlateRingCover;
}

// The mean lightness (0-255) of the opaque pixels, or -1 for a picture with none.
int inkLightness(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) >= kOpaque) {
                sum += qGray(p);
                ++count;
            }
        }
    return count ? int(sum / count) : -1;
}

class FormIconSet : public ::testing::Test
{
protected:
    void TearDown() override { useDarkFormIcons(false); }
};

TEST_F(FormIconSet, ThePlateTestCatchesTheOldLetteredPlates)
{
    // A plate of the former generator ("Sa", Save) beside a theme picture of the same name.
    const QImage plate(testsupport::dataPath(QStringLiteral("formicons/lettered-plate.png")));
    ASSERT_FALSE(plate.isNull());
    EXPECT_TRUE(looksLikeAPlate(plate));
    EXPECT_FALSE(looksLikeAPlate(QImage(QStringLiteral(":/res/icons/save-128.png"))));
}

TEST_F(FormIconSet, EveryNameTheSourcesUseHasAPictureInBothSets)
{
    std::string error;
    const std::vector<ScannedName> names = scannedNames(&error);
    ASSERT_TRUE(error.empty()) << error;
    // The window alone names more than a hundred pictures; an empty scan is a broken scan.
    ASSERT_GT(names.size(), 100u);

    QHash<QString, QImage> light;
    for (const ScannedName &name : names) {
        SCOPED_TRACE((name.resource + QLatin1Char(' ') + name.source).toStdString());
        const QImage picture(name.resource);
        ASSERT_FALSE(picture.isNull());
        EXPECT_GE(picture.width(), 2 * kLargestToolBarIcon);
        EXPECT_EQ(picture.size(), QSize(kPictureSize, kPictureSize));
        EXPECT_FALSE(looksLikeAPlate(picture)) << "ring cover " << borderRingCover(picture);
        light.insert(name.resource, picture);
    }

    ASSERT_TRUE(useDarkFormIcons(true));
    EXPECT_TRUE(darkFormIconsInUse());
    int lighterInDark = 0;
    for (const ScannedName &name : names) {
        SCOPED_TRACE(name.resource.toStdString());
        const QImage picture(name.resource);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(kPictureSize, kPictureSize));
        EXPECT_FALSE(looksLikeAPlate(picture));
        // Breeze's line pictures, and ours, turn from dark ink to light; the coloured ones
        // (the switches, a green picture frame) are the same in both.
        if (inkLightness(picture) > inkLightness(light.value(name.resource)))
            ++lighterInDark;
    }
    EXPECT_GT(lighterInDark, int(names.size()) * 3 / 4);

    ASSERT_TRUE(useDarkFormIcons(false));
    EXPECT_EQ(QImage(QStringLiteral(":/res/icons/play-128.png")), light.value(QStringLiteral(":/res/icons/play-128.png")))
        << "the light set answers again";
}

// The tool bars of the window's top row and its left column, by their object names.
class FormIconToolBars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
    }
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
};

TEST_F(FormIconToolBars, NoTwoCommandsOfTheMainToolBarOrTheToolColumnLookAlike)
{
    auto window = std::make_unique<MainWindow>();
    std::vector<QToolBar *> bars{window->ui->tbMain};
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        if (window->toolBarArea(bar) == Qt::LeftToolBarArea)
            bars.push_back(bar);
    ASSERT_GE(bars.size(), 2u) << "the main tool bar and at least one of the tool column";

    QHash<QByteArray, QAction *> seen; // across the bars: a tool and a main command may not match
    for (QToolBar *bar : bars) {
        SCOPED_TRACE(bar->objectName().toStdString());
        int pictured = 0;
        for (QAction *action : bar->actions()) {
            if (action->isSeparator() || action->icon().isNull())
                continue;
            const QImage image = action->icon().pixmap(kLargestToolBarIcon).toImage();
            ASSERT_FALSE(image.isNull()) << action->objectName().toStdString();
            const QByteArray key = QCryptographicHash::hash(
                QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()),
                QCryptographicHash::Sha1);
            ++pictured;
            QAction *other = seen.value(key);
            EXPECT_TRUE(other == nullptr || other == action)
                << action->objectName().toStdString() << " looks like " << other->objectName().toStdString();
            seen.insert(key, action);
        }
        EXPECT_GE(pictured, 3);
    }
}

} // namespace
