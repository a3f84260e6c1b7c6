// How each built-in theme looks on a real X server: a start with the theme chosen, then a
// small main window (menu bar and a dock) whose screenshot is kept beside the test output and
// whose menu bar and dock show the theme's Window and Base colours. Each theme is started in
// a run of its own under xvfb-run; it is skipped where xvfb-run or xdotool is not installed.

#include "core/AppGlobals.h"
#include "support/ThemeFixtures.h"
#include "support/XvfbRun.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/theme/Core_Theme.h"
#include "ui/theme/StartupTheme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>

#include <iostream>

namespace {

const char *const kChildVariable = "KF_THEME_LOOK_XVFB_CHILD";
const char *const kThemeVariable = "KF_THEME_LOOK_THEME"; // the display name to start with
constexpr int kExposeTimeoutMs = 10000;
const QSize kWindowSize(640, 400);

QString shotPath(const QString &theme)
{
    QString file = theme;
    file.remove(QLatin1Char(' '));
    return QDir::current().absoluteFilePath(QStringLiteral("screenshots/ThemeLook-%1.png").arg(file));
}

QPoint pointFrom(const QImage &shot, const char *key)
{
    const QStringList xy = shot.text(QLatin1String(key)).split(QLatin1Char(','));
    return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1);
}

// The start as the program makes it: the choice recorded, then the start-up theme.
void startWithTheChosenTheme()
{
    const QString chosen = qEnvironmentVariable(kThemeVariable);
    testsupport::ScratchSettingsFolder folder;
    ASSERT_TRUE(folder.isValid());
    {
        AppPrefs prefs;
        prefs.setTheme(chosen);
        ASSERT_EQ(prefs.ThemeName, chosen);
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    applyStartupTheme(ColorScheme::Light);
    ASSERT_EQ(appGlobals.theme.name(), chosen);

    QMainWindow window;
    window.resize(kWindowSize);
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.menuBar()->addMenu(QStringLiteral("&Edit"));
    window.setCentralWidget(new QLabel(QStringLiteral("Design view")));
    auto *dock = new QDockWidget(QStringLiteral("Cuts / Layers"), &window);
    auto *list = new QListWidget(dock);
    dock->setWidget(list);
    window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kExposeTimeoutMs));
    window.repaint();
    QApplication::processEvents();

    QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    // The empty end of the menu bar, and the middle of the dock's empty list.
    const QPoint menu = window.menuBar()->mapTo(
        &window, QPoint(window.menuBar()->width() - 8, window.menuBar()->height() / 2));
    const QPoint base = list->viewport()->mapTo(&window, list->viewport()->rect().center());
    shot.setText(QStringLiteral("menu"), QStringLiteral("%1,%2").arg(menu.x()).arg(menu.y()));
    shot.setText(QStringLiteral("dock"), QStringLiteral("%1,%2").arg(base.x()).arg(base.y()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shotPath(chosen)).path()));
    EXPECT_TRUE(shot.save(shotPath(chosen))) << shotPath(chosen).toStdString();
    std::cout << "screenshot: " << shotPath(chosen).toStdString() << std::endl;

    const QColor windowColour = appGlobals.theme.paletteColor(QPalette::Window, QPalette::Active);
    const QColor baseColour = appGlobals.theme.paletteColor(QPalette::Base, QPalette::Active);
    EXPECT_EQ(testsupport::argbText(shot.pixelColor(menu)), testsupport::argbText(windowColour))
        << "menu bar at " << menu.x() << "," << menu.y();
    EXPECT_EQ(testsupport::argbText(shot.pixelColor(base)), testsupport::argbText(baseColour))
        << "dock at " << base.x() << "," << base.y();
}

} // namespace

TEST(ThemeLookXvfb, EachBuiltInThemeColoursMenuBarAndDock)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        startWithTheChosenTheme();
        return;
    }
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    const QString themes[] = {QStringLiteral("Classic Light"), QStringLiteral("Classic Dark")};
    for (const QString &theme : themes) {
        SCOPED_TRACE(theme.toStdString());
        QFile::remove(shotPath(theme));
        qputenv(kThemeVariable, theme.toUtf8());
        testsupport::runUnderXvfb(kChildVariable, QStringLiteral("ThemeLookXvfb.*"));
    }
    qunsetenv(kThemeVariable);

    const QImage light(shotPath(themes[0]));
    const QImage dark(shotPath(themes[1]));
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(dark.isNull());
    for (const char *key : {"menu", "dock"}) {
        SCOPED_TRACE(key);
        const QPoint p = pointFrom(light, key);
        ASSERT_EQ(p, pointFrom(dark, key)) << "the two windows are laid out alike";
        EXPECT_NE(light.pixel(p), dark.pixel(p));
    }
}
