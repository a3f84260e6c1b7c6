// The Laser status line and the console's error lines stay readable in every built-in theme
// (the system palette, Classic Light, Classic Dark): the colours the line and the console take
// from the theme are measured for contrast, the painted pixels are measured as well, and each
// state of the Laser dock is kept as a screenshot (screenshots/ beside the test binary).
#include "ui/mainwindow/MainWindow.h"

#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/docks/ConsoleWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/theme/ColourContrast.h"
#include "ui/theme/Core_Theme.h"
#include "ui/widgets/LaserStatus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace {

using ColourContrast::kReadableRatio;
using ColourContrast::ratio;

struct ThemeCase
{
    const char *name;
    bool builtIn; // false: the system palette the program starts with
    bool dark;
};
const ThemeCase kThemes[] = {
    {"system", false, false},
    {"classic_light", true, false},
    {"classic_dark", true, true},
};

// The highest contrast any pixel of `area` that differs from `fill` has against it: the cores
// of the glyphs drawn there; 0 when nothing but the fill is painted.
double inkContrast(const QImage &image, const QRect &area, const QColor &fill)
{
    double best = 0.0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.rgb() != fill.rgb())
                best = std::max(best, ratio(c, fill));
        }
    return best;
}

class MainWindowStatusContrastTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
    }
    void TearDown() override { QApplication::setPalette(systemPalette); }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    const QPalette systemPalette = QApplication::palette();
};

} // namespace

TEST(ColourContrast, RatiosOfKnownPairsAndTheReadableMix)
{
    struct Case
    {
        const char *a, *b;
        double expected;
    };
    // Black on white is the full range; white text on the old status fills of Ready and Locked.
    const Case cases[] = {
        {"#000000", "#FFFFFF", 21.0},
        {"#777777", "#777777", 1.0},
        {"#FFFFFF", "#99FF9D", 1.2},
        {"#FFFFFF", "#FFC3C1", 1.52},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_NEAR(ratio(QColor(c.a), QColor(c.b)), c.expected, 0.06);
    }
    // A colour that reads stays as it is; one that does not moves only as far as it must.
    EXPECT_EQ(ColourContrast::readableOn(QColor("#8B0000"), QColor("#FFFFFF")), QColor("#8B0000"));
    for (const char *background : {"#2D2D2D", "#99FF9D", "#FFC3C1", "#FFFFFF", "#808080", "#1E1E1E"}) {
        SCOPED_TRACE(background);
        for (const char *wanted : {"#FFFFFF", "#8B0000", "#000000", "#808080"}) {
            SCOPED_TRACE(wanted);
            const QColor out = ColourContrast::readableOn(QColor(wanted), QColor(background));
            EXPECT_GE(ratio(out, QColor(background)), kReadableRatio);
            EXPECT_LT(ratio(out, QColor(background)), ratio(QColor(wanted), QColor(background)) >= kReadableRatio
                                                          ? 22.0
                                                          : kReadableRatio + 0.6);
        }
    }
}

TEST_F(MainWindowStatusContrastTest, EveryStatusStateAndConsoleErrorLineReadsInEveryBuiltInTheme)
{
    const int states[] = {LaserStatus::Disconnected, LaserStatus::Waiting, LaserStatus::Ready,
                          LaserStatus::Busy,         LaserStatus::BusyUntimed, LaserStatus::Paused,
                          LaserStatus::Locked,       LaserStatus::NotAnswering};
    for (const ThemeCase &t : kThemes) {
        SCOPED_TRACE(t.name);
        Core_Theme theme;
        if (t.builtIn) {
            ASSERT_TRUE(theme.loadBuiltIn(t.dark));
            theme.apply();
        } else {
            QApplication::setPalette(systemPalette);
        }
        auto window = std::make_unique<MainWindow>();
        window->resize(1366, 768);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QDockWidget *dock = window->ui->dwLaser;
        dock->show();
        LaserStatus *status = window->ui->lsLaserStatus;
        status->show();
        QCoreApplication::processEvents();
        ASSERT_GT(status->width(), 0);

        for (const int state : states) {
            status->setState(state);
            SCOPED_TRACE(status->text().toStdString());
            const bool running =
                state == LaserStatus::Busy || state == LaserStatus::BusyUntimed || state == LaserStatus::Paused;
            status->setAlarmCode(state == LaserStatus::Locked ? 3 : 0);
            status->setProgress(running ? 0.3f : -1.0f);
            status->setTimes(running ? 30.0f : -1.0f, running ? 100.0f : -1.0f);
            status->repaint();

            EXPECT_GE(ratio(status->textColour(), status->backgroundColour()), kReadableRatio);
            if (running)
                EXPECT_GE(ratio(status->doneTextColour(), status->stateColour()), kReadableRatio);

            // What was painted: the text over the part of the job still to come, and over the part done.
            const QImage shot = status->grab().toImage();
            const QRect area = status->contentsRect();
            const int doneWidth = running ? int(area.width() * 0.3) : 0;
            const QRect done(area.left(), area.top(), doneWidth, area.height());
            const QRect rest(area.left() + doneWidth + 1, area.top(), area.width() - doneWidth - 1, area.height());
            const double restInk = inkContrast(shot, rest.adjusted(0, 2, 0, -2), status->backgroundColour());
            if (restInk > 0.0)
                EXPECT_GE(restInk, kReadableRatio);
            if (running)
                EXPECT_GE(inkContrast(shot, done.adjusted(0, 2, -1, -2), status->stateColour()), kReadableRatio);
            EXPECT_GT(restInk + (running ? 1.0 : 0.0), 0.0) << "no text painted";

            const QString name = QStringLiteral("laser_dock_%1_state%2.png").arg(QLatin1String(t.name)).arg(state);
            testsupport::keepWidgetShot(dock, name.toLatin1().constData());
        }

        // The console's error line against the console's own background.
        ConsoleWidget console;
        console.appendText(QStringLiteral("ALARM:3"), true);
        auto *view = console.findChild<QPlainTextEdit *>(QStringLiteral("teConsole"));
        ASSERT_NE(view, nullptr);
        const QTextBlock last = view->document()->lastBlock();
        ASSERT_FALSE(last.begin().atEnd());
        const QColor ink = last.begin().fragment().charFormat().foreground().color();
        const QColor base = view->palette().color(QPalette::Base);
        EXPECT_GE(ratio(ink, base), kReadableRatio) << ink.name().toStdString() << " on " << base.name().toStdString();
        // Still red: an error line stands out from the plain ones.
        EXPECT_GT(ink.red(), ink.green());
        EXPECT_GT(ink.red(), ink.blue());
    }
}
