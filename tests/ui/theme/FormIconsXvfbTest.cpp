// The window's pictures on a real X server, in the light and the dark built-in theme: the
// theme and its picture set chosen as the start-up chooses them, then the main window on a
// fresh settings folder. The window, its tool column and the Tools and Draw Shape menus are
// kept as screenshots under screenshots/ (FormIcons-<theme>-*.png) to be looked at; the test
// checks that the tool buttons draw dark ink on the light theme and light ink on the dark
// one. Each theme runs in a run of its own under xvfb-run; skipped where it is not installed.

#include "core/AppGlobals.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/theme/Core_Theme.h"
#include "ui/theme/FormIconSet.h"
#include "ui/theme/StartupTheme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

const char *const kChildVariable = "KF_FORM_ICONS_XVFB_CHILD";
const char *const kThemeVariable = "KF_FORM_ICONS_THEME"; // the display name to start with
constexpr int kShownMs = 5000;
// Lightness (0-255) that ink must be below on the light theme and above on the dark one.
constexpr int kDarkInk = 100;
constexpr int kLightInk = 160;

// The darkest and the lightest pixel of a tool button's picture.
struct InkRange
{
    int darkest = 255;
    int lightest = 0;
};

InkRange inkOf(QToolBar *bar, QAction *action)
{
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
    InkRange range;
    if (!button)
        return range;
    const QImage shot = button->grab().toImage();
    // The middle, where the picture is and the button frame is not.
    const int margin = shot.width() * 15 / 100;
    const QRect middle = shot.rect().adjusted(margin, margin, -margin, -margin);
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const int gray = qGray(shot.pixel(x, y));
            range.darkest = std::min(range.darkest, gray);
            range.lightest = std::max(range.lightest, gray);
        }
    return range;
}

QImage keepMenuShot(QMenu *menu, QWidget *window, const QString &name)
{
    menu->popup(window->mapToGlobal(QPoint(200, 60)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu, kShownMs));
    QApplication::processEvents();
    const QImage shot = testsupport::keepWidgetShot(menu, name.toUtf8().constData());
    menu->hide();
    return shot;
}

void showTheWindowInTheChosenTheme()
{
    const QString chosen = qEnvironmentVariable(kThemeVariable);
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    scratch.prefs.setTheme(chosen);
    ASSERT_EQ(scratch.prefs.ThemeName, chosen);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    // As the start-up does: the theme, then the pictures that go with it.
    const bool dark = applyStartupTheme(ColorScheme::Light);
    ASSERT_EQ(appGlobals.theme.name(), chosen);
    ASSERT_TRUE(useDarkFormIcons(dark));

    auto window = std::make_unique<MainWindow>();
    window->move(0, 0);
    window->resize(1600, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
    window->activateWindow();
    QApplication::processEvents();

    QString tag = chosen;
    tag.remove(QLatin1Char(' '));
    const auto name = [&tag](const char *part) { return QStringLiteral("FormIcons-%1-%2.png").arg(tag, QLatin1String(part)); };
    testsupport::keepScreenShot(*window, name("window").toUtf8().constData());
    testsupport::keepWidgetShot(window->ui->tbTools, name("tools").toUtf8().constData());
    testsupport::keepWidgetShot(window->ui->tbBoolTools, name("shapetools").toUtf8().constData());
    keepMenuShot(window->ui->menuTools, window.get(), name("toolsmenu"));
    keepMenuShot(window->ui->menuDraw_Shape, window.get(), name("drawshapemenu"));

    // Enabled commands only: a disabled picture is drawn faded on purpose.
    for (QToolBar *bar : {window->ui->tbMain, window->ui->tbTools}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        int checked = 0;
        for (QAction *action : bar->actions()) {
            if (action->isSeparator() || !action->isEnabled() || action->icon().isNull())
                continue;
            SCOPED_TRACE(action->objectName().toStdString());
            const InkRange ink = inkOf(bar, action);
            if (dark)
                EXPECT_GT(ink.lightest, kLightInk);
            else
                EXPECT_LT(ink.darkest, kDarkInk);
            ++checked;
        }
        EXPECT_GE(checked, 3);
    }
    window.reset();
    useDarkFormIcons(false);
}

} // namespace

TEST(FormIconsXvfb, BothBuiltInThemesShowTheirPictures)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        showTheWindowInTheChosenTheme();
        return;
    }
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    for (const char *theme : {"Classic Light", "Classic Dark"}) {
        SCOPED_TRACE(theme);
        qputenv(kThemeVariable, theme);
        testsupport::runUnderXvfb(kChildVariable, QStringLiteral("FormIconsXvfb.*"), QStringLiteral("1700x1100x24"));
    }
    qunsetenv(kThemeVariable);
}
