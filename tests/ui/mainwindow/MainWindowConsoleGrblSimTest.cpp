// The console dock of the offscreen main window talking to grbl-sim behind an emulated USB
// serial adapter, through the real GRBL driver and serial connection: "$I" typed into the
// command line brings the simulator's version line into the view. Skipped without the
// simulator (KF_GRBL_SIM).
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "support/GCodeWorkerWaits.h"
#include "support/GrblSimAdapter.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/docks/ConsoleLineEdit.h"
#include "ui/docks/ConsoleWidget.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace {

const bool kReexec = testsupport::grblSimReexec();
constexpr int kStartupMs = 15000;
constexpr int kReplyMs = 5000;

// The device's link is the adapter's serial connection; the adapter outlives the window.
class SimWindow : public MainWindow
{
public:
    explicit SimWindow(const testsupport::GrblSimAdapter &adapter) : adapter(adapter) {}

protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override { return adapter.makeConnection(); }

private:
    const testsupport::GrblSimAdapter &adapter;
};

QStringList linesOf(QPlainTextEdit *view)
{
    QStringList out;
    for (QTextBlock b = view->document()->firstBlock(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

// After the echo of `command` (from line `from` on), a line starting with `reply`.
bool repliedAfter(QPlainTextEdit *view, qsizetype from, const QString &command, const QString &reply)
{
    const QStringList lines = linesOf(view).mid(from);
    const qsizetype echo = lines.indexOf(command);
    if (echo < 0)
        return false;
    for (qsizetype i = echo + 1; i < lines.size(); ++i)
        if (lines.at(i).startsWith(reply))
            return true;
    return false;
}

TEST(MainWindowConsoleGrblSim, VersionQueryShowsTheSimulatorsVersionLine)
{
    (void)kReexec;
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    registerConnectionKinds();
    testsupport::GrblSimAdapter adapter;
    std::string error;
    ASSERT_TRUE(adapter.start(testsupport::grblSimBinary(), error)) << error;

    DeviceDefinition grbl;
    grbl.Name = QStringLiteral("GRBL");
    grbl.connectionKind = ConnectionKindId::Serial;
    grbl.Width = 400.0f;
    grbl.Height = 300.0f;
    {
        SimWindow window(adapter);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        appGlobals.device = &grbl;
        window.activateDevice(&grbl, QString(), true);
        auto *driver = dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol);
        ASSERT_TRUE(driver);
        QTRY_VERIFY_WITH_TIMEOUT(testsupport::workerStartedUp(*driver), kStartupMs);

        auto *view = window.consoleDock->findChild<QPlainTextEdit *>(QStringLiteral("teConsole"));
        auto *line = window.consoleDock->findChild<ConsoleLineEdit *>(QStringLiteral("leConsoleEntry"));
        ASSERT_TRUE(view && line);
        // The start-up's own replies were queued before the echo; the echo is the first "$I"
        // shown, as the driver does not echo its own queries.
        const qsizetype before = linesOf(view).size();
        QTest::keyClicks(line, QStringLiteral("$I"));
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(repliedAfter(view, before, QStringLiteral("$I"), QStringLiteral("[VER:1.1")), kReplyMs);
        EXPECT_TRUE(line->text().isEmpty());

        window.activateDevice(nullptr, QString(), false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window.close();
    }
}

} // namespace
