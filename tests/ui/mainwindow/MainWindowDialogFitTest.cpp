// The dialogs of the Laser Tools menu on a 1366 x 768 screen (the offscreen platform given one
// such screen): each one that opens lies within the screen, and its OK or Cancel button can be
// reached. Device Settings, the tallest, is also checked for its own minimum and kept as a
// screenshot (screenshots/ beside the test binary).
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Before the application object exists: the offscreen platform's one screen is 1366 x 768.
const bool kLaptopScreen = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return false;
    return qputenv("QT_QPA_PLATFORM",
                   QByteArray("offscreen:configfile=") + KF_TEST_DATA_DIR "/offscreen-1366x768-screen.json");
}();

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kWatchMs = 20;

// What one modal window looked like when it came up.
struct Seen
{
    QString action;
    QString window;
    QRect frame;
    QRect button; // OK, else Cancel, else Close, in screen coordinates; empty when none
};

std::string rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

QRect reachableButton(QWidget *w)
{
    for (auto *box : w->findChildren<QDialogButtonBox *>()) {
        for (const auto role : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Close}) {
            QPushButton *b = box->button(role);
            if (b && b->isVisible())
                return QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
        }
    }
    return {};
}

class MainWindowDialogFitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kLaptopScreen) << "needs the offscreen platform";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(kScreenWidth, kScreenHeight));
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        device.Name = QStringLiteral("GRBL");
        device.DisplayName = QStringLiteral("Fit test");
        device.connectionKind = ConnectionKindId::Serial;
        device.Width = 400.0f;
        device.Height = 300.0f;
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
    }
    void TearDown() override
    {
        window->activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        window.reset();
    }

    // Triggers `action`; every modal window that comes up meanwhile is noted and closed.
    void runAndClose(QAction *action)
    {
        const QString name = action->text().remove(u'&');
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            seen.append({name, modal->windowTitle(), modal->frameGeometry(), reachableButton(modal)});
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
            else
                modal->close();
        });
        watch.start(kWatchMs);
        action->trigger();
        watch.stop();
        QCoreApplication::processEvents();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    DeviceDefinition device;
    std::unique_ptr<MainWindow> window;
    QList<Seen> seen;
};

} // namespace

TEST_F(MainWindowDialogFitTest, DeviceSettingsFitsTheScreenWithOkOnIt)
{
    bool opened = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *d = qobject_cast<DeviceSettingsDialog *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || opened)
            return;
        opened = true;
        const QRect screen = d->screen()->availableGeometry();
        EXPECT_LE(d->minimumSizeHint().height(), kScreenHeight);
        EXPECT_LE(d->minimumSizeHint().width(), kScreenWidth);
        EXPECT_TRUE(screen.contains(d->frameGeometry())) << rectText(d->frameGeometry()) << " on " << rectText(screen);
        QPushButton *ok = d->ui()->buttonBox->button(QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        // Every page is there to scroll to, the tallest included.
        for (int i = 0; i < d->ui()->twTabs->count(); ++i) {
            d->ui()->twTabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())))
                << d->ui()->twTabs->tabText(i).toStdString();
        }
        testsupport::keepWidgetShot(d, "device_settings_1366x768.png");
        QTest::mouseClick(d->ui()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    watch.start(kWatchMs);
    window->ui->actionDevice_Settings->trigger();
    watch.stop();
    EXPECT_TRUE(opened);
}

TEST_F(MainWindowDialogFitTest, EveryDialogOfTheLaserToolsMenuFitsTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QList<QAction *> actions;
    const std::function<void(QMenu *)> collect = [&](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->menu())
                collect(a->menu());
            else if (!a->isSeparator())
                actions.append(a);
        }
    };
    collect(window->ui->menuLaser_Tools);
    ASSERT_GT(actions.size(), 10);
    for (QAction *a : std::as_const(actions)) {
        if (!a->isVisible() || !a->isEnabled() || a->isCheckable())
            continue;
        runAndClose(a);
    }
    ASSERT_FALSE(seen.isEmpty());
    for (const Seen &s : std::as_const(seen)) {
        SCOPED_TRACE((s.action + QStringLiteral(" -> ") + s.window).toStdString());
        EXPECT_TRUE(screen.contains(s.frame)) << rectText(s.frame) << " on " << rectText(screen);
        if (!s.button.isEmpty())
            EXPECT_TRUE(screen.contains(s.button)) << rectText(s.button);
    }
    QStringList opened;
    for (const Seen &s : std::as_const(seen))
        opened << s.action + QStringLiteral(" -> ") + s.window;
    std::cout << "opened: " << opened.join(QStringLiteral("; ")).toStdString() << std::endl;
}
