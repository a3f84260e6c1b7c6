// The main window on X servers of laptop and desktop screen sizes, with a GRBL device (over a
// connection that never opens), so that the layer, laser and move docks are all there: the
// window asks for no more than the screen's available area, is first shown inside it, and no
// panel is drawn over another or squeezed below what its texts need. And the numeric tool bar's
// fields hold a four-digit negative length whole at the smallest and largest tool-bar icon size.
// Screenshots of each screen and tab are kept under screenshots/. The test runs itself again
// under xvfb-run, once per screen size; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "support/ClosedLinkMainWindow.h"
#include "support/LineEditTextRoom.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/art/ArtBrowser.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/prefs/WindowPlacement.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/QXYControl.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

namespace {

const char *const kChildVariable = "KF_FIT_XVFB_CHILD";
constexpr int kShownMs = 5000;
const QString kWidestNumber = QStringLiteral("-1234.567");

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

QString nameOf(const QWidget *w)
{
    const QString name = w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The least size the widget's layout would give it: an explicit minimum wins over the hint,
// and an ignored direction needs nothing; but a label always needs its whole text.
QSize neededSize(const QWidget *w)
{
    const QSize hint = w->minimumSizeHint().expandedTo(QSize(0, 0));
    if (qobject_cast<const QLabel *>(w))
        return hint;
    QSize need = hint;
    if (w->minimumWidth() > 0)
        need.setWidth(w->minimumWidth());
    if (w->minimumHeight() > 0)
        need.setHeight(w->minimumHeight());
    if (w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        need.setWidth(0);
    if (w->sizePolicy().verticalPolicy() == QSizePolicy::Ignored)
        need.setHeight(0);
    return need;
}

// Every shown child of a laid-out panel, and of the laid-out panels inside it: it lies inside
// its parent, overlaps none of its shown siblings and has at least the size its texts need.
void collectLayoutFaults(const QWidget *container, QStringList &faults)
{
    QList<const QWidget *> shown;
    for (const QObject *o : container->children()) {
        const auto *w = qobject_cast<const QWidget *>(o);
        if (w && !w->isWindow() && w->isVisible())
            shown << w;
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QWidget *w = shown[i];
        const QSize need = neededSize(w);
        if (w->width() < need.width() || w->height() < need.height())
            faults << QStringLiteral("%1 is %2x%3, needs %4x%5")
                          .arg(nameOf(w)).arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height());
        if (!container->rect().contains(w->geometry()))
            faults << QStringLiteral("%1 at %2 leaves %3").arg(nameOf(w), rectText(w->geometry()), nameOf(container));
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            if (w->geometry().intersects(shown[j]->geometry()))
                faults << QStringLiteral("%1 at %2 overlaps %3 at %4")
                              .arg(nameOf(w), rectText(w->geometry()), nameOf(shown[j]), rectText(shown[j]->geometry()));
        }
        if (w->layout() && !qobject_cast<const QAbstractScrollArea *>(w))
            collectLayoutFaults(w, faults);
    }
}

// The window's own parts as they are on the screen: menu bar, tool bars, status bar, the
// design view, the docks in front and their tab bars. None may overlap another.
QStringList windowPartOverlaps(QMainWindow &window)
{
    QList<const QWidget *> parts;
    for (const QObject *o : window.children()) {
        const auto *w = qobject_cast<const QWidget *>(o);
        if (!w || w->isWindow() || !w->isVisible() || !window.rect().intersects(w->geometry()))
            continue;
        if (qobject_cast<const QDockWidget *>(w) || qobject_cast<const QTabBar *>(w) ||
            qobject_cast<const QToolBar *>(w) || qobject_cast<const QMenuBar *>(w) ||
            qobject_cast<const QStatusBar *>(w) || w == window.centralWidget())
            parts << w;
    }
    QStringList faults;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!window.rect().contains(parts[i]->geometry()))
            faults << QStringLiteral("%1 at %2 leaves the window").arg(nameOf(parts[i]), rectText(parts[i]->geometry()));
        for (qsizetype j = i + 1; j < parts.size(); ++j) {
            if (parts[i]->geometry().intersects(parts[j]->geometry()))
                faults << QStringLiteral("%1 at %2 overlaps %3 at %4")
                              .arg(nameOf(parts[i]), rectText(parts[i]->geometry()), nameOf(parts[j]),
                                   rectText(parts[j]->geometry()));
        }
    }
    return faults;
}

DeviceDefinition grblDevice()
{
    DeviceDefinition grbl;
    grbl.Name = QStringLiteral("GRBL");
    grbl.connectionKind = ConnectionKindId::Serial;
    grbl.Width = 400.0f;
    grbl.Height = 300.0f;
    return grbl;
}

class MainWindowFitXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowFitXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
    }
    void TearDown() override
    {
        window.reset();
        appGlobals.device = nullptr;
        appGlobals.displayUnits.setKind(0);
    }
    // Shown as the program shows it: the form's own size and no position given.
    void showWithDevice()
    {
        window = std::make_unique<testsupport::ClosedLinkMainWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        firstFrame = window->frameGeometry();
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), true);
        ASSERT_TRUE(appGlobals.protocol);
        QTest::qWait(100);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device = grblDevice();
    std::unique_ptr<testsupport::ClosedLinkMainWindow> window;
    QRect firstFrame;
};

TEST_F(MainWindowFitXvfb, TheWindowAndEveryDockFitTheScreenWithNothingDrawnOverAnything)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QByteArray screen = QStringLiteral("%1x%2").arg(available.width()).arg(available.height()).toLatin1();
    SCOPED_TRACE(screen.constData());
    showWithDevice();
    Ui_MainWindow &ui = *window->ui;

    EXPECT_TRUE(available.contains(firstFrame)) << rectText(firstFrame).toStdString();
    // The Art Library waits in the Window menu: shown at the first start it would take the
    // design view's room on a small screen.
    EXPECT_FALSE(window->artBrowserDock->isVisible());
    QList<QDockWidget *> docks{ui.dwCuts, ui.dwLaser, window->moveDock};
    for (QDockWidget *dock : docks) {
        EXPECT_FALSE(dock->isHidden()) << nameOf(dock).toStdString();
        EXPECT_TRUE(dock->toggleViewAction()->isChecked()) << nameOf(dock).toStdString();
    }
    // Room is left for the title bar a window manager would add.
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(minimum.width(), available.width());
    EXPECT_LE(minimum.height(), available.height() - kWindowFrameAllowance);
    EXPECT_TRUE(available.contains(window->frameGeometry())) << rectText(window->frameGeometry()).toStdString();
    EXPECT_FALSE(window->isScreenShort());

    for (QDockWidget *dock : docks) {
        SCOPED_TRACE(nameOf(dock).toStdString());
        dock->raise();
        QTest::qWait(50);
        EXPECT_TRUE(window->rect().contains(dock->geometry())) << rectText(dock->geometry()).toStdString();
        EXPECT_EQ(windowPartOverlaps(*window), QStringList());
        QStringList faults;
        collectLayoutFaults(dock->widget(), faults);
        EXPECT_EQ(faults, QStringList());
        const QByteArray shot = "fit_" + screen + "_" + dock->objectName().toLatin1() + ".png";
        testsupport::keepScreenShot(*window, shot.constData());
    }
}

TEST_F(MainWindowFitXvfb, TheNumericBarShowsAFourDigitNegativeLengthWholeAtEachIconSizeFontAndUnit)
{
    showWithDevice();
    Ui_MainWindow &ui = *window->ui;
    const QList<QNumEntry *> entries{window->positionEdit->xEntry(), window->positionEdit->yEntry(),
                                     window->sizeEdit->xEntry(),     window->sizeEdit->yEntry(),
                                     window->scaleEdit->xEntry(),    window->scaleEdit->yEntry()};
    // The smallest and largest tool-bar icon sizes of the Settings dialog; the font size as the
    // UI font setting writes it into the window's style sheet.
    struct Case
    {
        int iconPx;
        int fontPx; // 0: the default font
        int unitKind;
        const char *shot;
    };
    const Case cases[] = {
        {12, 0, 0, "numericbar_icons12_mm.png"},
        {64, 0, 0, "numericbar_icons64_mm.png"},
        {12, 18, 2, "numericbar_icons12_font18_in.png"},
        {64, 18, 2, "numericbar_icons64_font18_in.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shot);
        window->setStyleSheet(c.fontPx ? QStringLiteral("QWidget { font-size: %1px; }").arg(c.fontPx) : QString());
        appGlobals.displayUnits.setKind(c.unitKind);
        window->updateUnitLabels();
        ui.tbNumericEdits->setIconSize(QSize(c.iconPx, c.iconPx));
        QTest::qWait(50);
        ASSERT_EQ(window->positionEdit->xEntry()->unitMode(), c.unitKind == 0 ? QNumEntry::Metric : QNumEntry::Imperial);
        for (QNumEntry *entry : entries) {
            ASSERT_TRUE(entry->isVisible());
            const QLineEdit *edit = entry->lineEdit();
            EXPECT_TRUE(entry->rect().contains(edit->geometry()));
            const int needed = QFontMetrics(edit->font()).horizontalAdvance(kWidestNumber);
            EXPECT_GE(testsupport::lineEditTextRoom(*edit), needed) << "entry " << entries.indexOf(entry) << " font " << edit->font().pixelSize();
            if (c.fontPx)
                EXPECT_EQ(edit->font().pixelSize(), c.fontPx);
        }
        // The text itself, for the eye: the fields are disabled, so it is put in as shown text.
        for (QNumEntry *entry : entries)
            entry->lineEdit()->setText(kWidestNumber);
        testsupport::keepWidgetShot(ui.tbNumericEdits, c.shot);
        for (QNumEntry *entry : entries)
            entry->setValue(entry->value());
    }
    window->setStyleSheet(QString());
}

TEST(MainWindowFitXvfbRun, UnderRealXServersOfLaptopAndDesktopSizes)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    for (const char *screen : {"1366x768x24", "1600x900x24", "1920x1080x24"}) {
        SCOPED_TRACE(screen);
        testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowFitXvfb.*"), QString::fromLatin1(screen));
    }
}

} // namespace
