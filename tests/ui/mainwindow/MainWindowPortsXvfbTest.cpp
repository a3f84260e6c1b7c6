// The port selector of a shown main window on a real X server, over two USB serial adapters
// emulated by umockdev: its list opened by a click shows the adapters, and a right-click on a
// port opens the menu that offers to exclude it. Screenshots of both are kept under
// screenshots/. The test runs itself again under xvfb-run, and that run again under
// umockdev-wrapper; skipped where either is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "laser/connections/SerialPortList.h"
#include "support/PortWindowBed.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/UmockdevBed.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <iostream>
#include <unistd.h>

namespace {

const char *const kChildVariable = "KF_PORTS_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Only the run under xvfb-run is emulated: the X server it starts must see the real /dev.
const bool kUnderUmockdev = (inChild() ? testsupport::UmockdevBed::reexecUnderWrapper() : void(), true);


// Reads the texts of the first menu shown while it lives, keeps its picture and closes it.
class MenuCatcher final : public QObject
{
public:
    MenuCatcher() { qApp->installEventFilter(this); }
    ~MenuCatcher() override { qApp->removeEventFilter(this); }
    QStringList shown;
    bool shotTaken = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu || event->type() != QEvent::Show || shotTaken)
            return false;
        shotTaken = true;
        for (QAction *action : menu->actions())
            shown << action->text();
        // Pictured and closed once the show is done, from the menu's own loop.
        QTimer::singleShot(0, menu, [menu] {
            testsupport::keepWidgetShot(menu, "port_context_menu.png");
            menu->close();
        });
        return false;
    }
};

TEST(MainWindowPortsXvfb, ThePortListOpenedByAClickShowsTheAdaptersAndARightClickOffersExclude)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowPortsXvfbRun)";
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    setSerialPortSource({}, {});
    resetSerialPortListState();
    DocumentPrefs::setSerialPortExcludes({});
    testsupport::UmockdevBed bed;
    const QString ch340 = QStringLiteral("ttyUSB%1").arg(qint64(getpid()) * 10 + 1);
    const QString ftdi = QStringLiteral("ttyUSB%1").arg(qint64(getpid()) * 10 + 2);
    ASSERT_TRUE(bed.addUsbSerial(ch340.toStdString(), 0x1a86, 0x7523, "QinHeng", "USB Serial", "X1"));
    {
        testsupport::PortWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        window.addDevice(QStringLiteral("Serial laser"), ConnectionKindId::Serial);
        window.ui->cbDeviceList->setCurrentIndex(0);
        QComboBox *ports = window.ui->cbSerialPort;
        ASSERT_TRUE(ports->isVisible());

        // Plugged in after the device was chosen: only the list opening again finds it.
        ASSERT_TRUE(bed.addUsbSerial(ftdi.toStdString(), 0x0403, 0x6001, "FTDI", "FT232R", "X2"));
        QTest::mouseClick(ports, Qt::LeftButton);
        QAbstractItemView *view = ports->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000)) << "the list did not open";
        QTest::qWait(100);
        QStringList listed;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            listed << view->model()->index(row, 0).data().toString();
        EXPECT_TRUE(listed.contains(ch340)) << listed.join(' ').toStdString();
        EXPECT_TRUE(listed.contains(ftdi)) << listed.join(' ').toStdString();
        testsupport::keepWidgetShot(view->window(), "port_popup.png");
        ports->hidePopup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 5000));

        ASSERT_TRUE(window.choosePort(ch340));
        window.realMenu = true;
        // The menu runs modally; it is read, pictured and closed from inside its own loop as
        // soon as it is shown. Caught at its show rather than looked for as the active popup,
        // which a loaded X server may make it only late or never.
        MenuCatcher catcher;
        const QPoint at(ports->width() / 2, ports->height() / 2);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, ports->mapToGlobal(at));
        QApplication::sendEvent(ports, &rightClick);
        EXPECT_TRUE(catcher.shotTaken) << "no menu was shown";
        EXPECT_EQ(catcher.shown, QStringList({"Exclude " + ch340}));
        EXPECT_EQ(window.portMenus, 1);
        EXPECT_TRUE(DocumentPrefs::serialPortExcludes().isEmpty()) << "closing the menu excluded the port";
        ASSERT_TRUE(window.close());
    }
    appGlobals.device = nullptr;
    resetSerialPortListState();
}

TEST(MainWindowPortsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowPortsXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
