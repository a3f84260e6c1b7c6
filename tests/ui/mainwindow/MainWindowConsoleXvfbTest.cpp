// The console dock of a shown main window on a real X server, typed into with QTest as a new
// user would: the real GRBL driver talks to a scripted controller. A command goes out as
// exactly its line, and it and the controller's replies show in order; before the handshake
// the command is kept with a dark-red line. The dock's screenshot is kept under screenshots/.
// The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "support/GCodeWorkerWaits.h"
#include "support/GrblTestDevices.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedGrblPeer.h"
#include "support/XvfbRun.h"
#include "ui/docks/ConsoleLineEdit.h"
#include "ui/docks/ConsoleWidget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <iostream>
#include <memory>

namespace {

const char *const kChildVariable = "KF_CONSOLE_XVFB_CHILD";
constexpr int kStartupMs = 8000;
constexpr int kShownMs = 3000;
const QColor kErrorColour(QStringLiteral("darkred"));

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The device's link is a scripted GRBL controller, silent from the start when asked.
class ConsoleWindow : public MainWindow
{
public:
    testsupport::ScriptedGrblPeer *peer = nullptr;
    bool silentPeer = false;

protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        auto link = std::make_unique<testsupport::ScriptedGrblPeer>();
        link->answers["$$"] = {"$0=10", "$1=25", "$130=400.000", "ok"};
        if (silentPeer)
            link->setSilent(true);
        peer = link.get();
        return link;
    }
};

QStringList linesOf(QPlainTextEdit *view)
{
    QStringList out;
    for (QTextBlock b = view->document()->firstBlock(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// The lines shown from `from` on contain `expected` in this order.
bool showsInOrder(QPlainTextEdit *view, qsizetype from, const QStringList &expected)
{
    const QStringList lines = linesOf(view).mid(from);
    qsizetype next = 0;
    for (const QString &line : lines)
        if (next < expected.size() && line == expected.at(next))
            ++next;
    return next == expected.size();
}

void typeCommand(ConsoleLineEdit *line, const QString &text)
{
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

TEST(MainWindowConsoleXvfb, TypedCommandsReachTheControllerAndTheRepliesShowInOrder)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowConsoleXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    DeviceDefinition grbl = testsupport::loopbackGrblDevice();

    ConsoleWindow window;
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    ConsoleWidget *dock = window.consoleDock;
    auto *view = dock->findChild<QPlainTextEdit *>(QStringLiteral("teConsole"));
    auto *line = dock->findChild<ConsoleLineEdit *>(QStringLiteral("leConsoleEntry"));
    ASSERT_TRUE(view && line);

    appGlobals.device = &grbl;
    window.activateDevice(&grbl, QString(), true);
    auto *driver = dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol);
    ASSERT_TRUE(driver);
    ASSERT_TRUE(window.peer);
    ASSERT_TRUE(dock->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::workerStartedUp(*driver), kStartupMs);
    // The start-up's own exchange is shown before anything is typed.
    QTRY_VERIFY_WITH_TIMEOUT(linesOf(view).contains(QStringLiteral("$130=400.000")), kShownMs);
    dock->raise();

    const qsizetype shownBefore = linesOf(view).size();
    const qsizetype writtenBefore = window.peer->written().size();
    typeCommand(line, QStringLiteral("$$"));
    const QStringList expected = {QStringLiteral("$$"), QStringLiteral("$0=10"), QStringLiteral("$1=25"),
                                  QStringLiteral("$130=400.000"), QStringLiteral("ok")};
    QTRY_VERIFY_WITH_TIMEOUT(showsInOrder(view, shownBefore, expected), kShownMs);
    QByteArray sent = window.peer->written().mid(writtenBefore);
    sent.replace('?', QByteArray()); // the driver's real-time status queries
    // A lone line feed, which clean-clone runs on a busy machine have seen arrive in this window,
    // carries no command: the typed command itself must go out as exactly its line.
    QList<QByteArray> commands = sent.split('\n');
    commands.removeAll(QByteArray());
    EXPECT_EQ(commands, QList<QByteArray>{QByteArrayLiteral("$$")}) << sent.toStdString();
    EXPECT_TRUE(sent.endsWith('\n'));
    EXPECT_TRUE(line->text().isEmpty());

    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/console_grbl.png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QImage shot = dock->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(path));
    std::cout << "screenshot: " << path.toStdString() << std::endl;

    // A controller that never greets: the driver takes no command before the handshake.
    window.silentPeer = true;
    window.activateDevice(&grbl, QString(), true);
    ASSERT_TRUE(dock->isVisible());
    const qsizetype silentBefore = window.peer->written().size();
    typeCommand(line, QStringLiteral("$H"));
    QTRY_VERIFY_WITH_TIMEOUT(linesOf(view).last().contains(QStringLiteral("did not take")), kShownMs);
    const QTextBlock last = view->document()->lastBlock();
    ASSERT_FALSE(last.begin().atEnd());
    EXPECT_EQ(last.begin().fragment().charFormat().foreground().color(), kErrorColour);
    EXPECT_EQ(line->text(), QStringLiteral("$H"));
    EXPECT_FALSE(window.peer->written().mid(silentBefore).contains("$H"));

    window.activateDevice(nullptr, QString(), false);
    appGlobals.device = nullptr;
    appGlobals.document->modified = false;
    ASSERT_TRUE(window.close());
}

TEST(MainWindowConsoleXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowConsoleXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace
