// The macro dock in the offscreen main window: where it is built, registered and listed, how it
// follows the device's console on device switches, that an accepted macro list outlives the
// window in the preferences while a cancelled one changes nothing, and, with the real GRBL and
// Marlin drivers on a scripted controller, which macros reach the wire and which are stopped
// with a dark-red console line.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "support/ConsoleFakeTypes.h"
#include "support/ConsoleLines.h"
#include "support/GCodeWorkerWaits.h"
#include "support/MacroGrid.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedGrblPeer.h"
#include "ui/docks/ConsoleWidget.h"
#include "ui/docks/MacroDock.h"
#include "ui/docks/MacroEditDialog.h"
#include "ui/docks/MacroManageDialog.h"
#include "ui/docks/MacroWidget.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

using testsupport::macroButtons;
using testsupport::macroGridText;
using testsupport::ScriptedGrblPeer;

namespace {

// Exercises the macro dock through a live window: tests hand a device to activate(), reach the
// buttons through panel(), and edit lists with openManage(), addMacro() and finishDialog(). The
// window, its driver and these helpers meet in appGlobals, which outlives a fixture, so teardown
// clears the device and protocol pointers there. Devices from makeDevice() belong to the fixture
// and have to stay alive while the window uses them. For wire tests the window swaps its
// connection for a scripted peer, and the test compares the bytes that peer recorded with the
// lines shown in the console.
constexpr int kStartupMs = 8000;
// A few housekeeping ticks: the console is fed on the 250 ms tick.
constexpr int kShownMs = 3000;

// With `scripted`, the device's link is a scripted controller of the device's firmware.
class MacroWindow : public MainWindow
{
public:
    // Read when a connection is created, not when the window is, so a test may set it on the
    // window SetUp already built, as long as it does so before activate().
    bool scripted = false;
    bool grblPeer = true;
    // Borrowed, not owned: it points at the link made last, whose owner is whoever called
    // createDeviceConnection(). Read it again after each reconnect, because the earlier link may
    // be gone.
    ScriptedGrblPeer *peer = nullptr;

protected:
    // The base class still makes the link unless the test asked for the scripted one. The greeting
    // and realtime handling are set before the link is handed over, so the driver meets the chosen
    // firmware from its first byte.
    std::unique_ptr<Connection> createDeviceConnection(int32_t kind, bool async) override
    {
        if (!scripted)
            return MainWindow::createDeviceConnection(kind, async);
        auto link = std::make_unique<ScriptedGrblPeer>();
        if (!grblPeer) {
            link->banner = "start";
            link->grblRealtime = false;
        }
        // The raw pointer has to be taken here, since returning the link moves its ownership to
        // the caller.
        peer = link.get();
        return link;
    }
};

class MainWindowMacrosTest : public ::testing::Test
{
protected:
    // The scratch folders are checked before the window is built. A failed assertion here skips
    // the test body but still runs TearDown(), possibly with no window.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MacroWindow>();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        closeWindow();
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
    }
    // Lets go of the device while the window still exists, then marks the document unmodified
    // before close() so that no unsaved change is pending. A second call returns at once, which
    // lets a test close the window itself before TearDown() does.
    void closeWindow()
    {
        if (!window)
            return;
        window->activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window->close();
        window.reset();
    }

    // The type goes into Name, which is what selects the driver. Each device sits behind its own
    // unique_ptr, so pointers returned earlier stay valid when the vector grows.
    DeviceDefinition *makeDevice(const QString &type, int32_t kind, const QList<DeviceMacro> &macros)
    {
        devices.push_back(std::make_unique<DeviceDefinition>());
        DeviceDefinition *d = devices.back().get();
        d->Name = type;
        d->DisplayName = d->Name;
        d->connectionKind = kind;
        d->Info = QStringLiteral("127.0.0.1");
        d->Width = 400.0f;
        d->Height = 300.0f;
        d->Macros = macros;
        return d;
    }
    // Sets the global pointer before the window switches, so both name the same device throughout.
    // Flushing the deferred deletes afterwards removes widgets already given to deleteLater(), so
    // later child searches don't find them.
    void activate(DeviceDefinition *device, bool connectNow = false)
    {
        appGlobals.device = device;
        window->activateDevice(device, QString(), connectNow);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MacroWidget &panel() { return *window->macroDock->macroWidget(); }
    // Returns the first visible list dialog, because a closed one can remain a child until its
    // deferred delete runs. The result is null when the click opened nothing, so callers assert on
    // it.
    MacroManageDialog *openManage()
    {
        // A click reaches the raised tab only.
        window->macroDock->raise();
        QCoreApplication::processEvents();
        auto *manage = panel().findChild<QPushButton *>(QStringLiteral("manageButton"));
        EXPECT_TRUE(manage->isEnabled());
        QTest::mouseClick(manage, Qt::LeftButton);
        for (MacroManageDialog *d : panel().findChildren<MacroManageDialog *>())
            if (d->isVisible())
                return d;
        return nullptr;
    }
    // Clicks the real button rather than calling accept() or reject(), so the dialog's own
    // handling of OK and Cancel is what gets tested. The dialog pointer shouldn't be used
    // afterwards, as the flush may delete it.
    static void finishDialog(QDialog *dialog, bool ok)
    {
        auto *box = dialog->findChild<QDialogButtonBox *>();
        QTest::mouseClick(box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Add on the open list dialog, then OK on the edit dialog with `label` typed and `content`.
    static void addMacro(MacroManageDialog *list, const QString &label, const QString &content)
    {
        QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("pbAdd")), Qt::LeftButton);
        MacroEditDialog *edit = nullptr;
        for (MacroEditDialog *d : list->findChildren<MacroEditDialog *>())
            if (d->isVisible())
                edit = d;
        // A fatal assertion leaves only this helper, not the calling test, which then fails on its
        // own checks of the list.
        ASSERT_TRUE(edit);
        QTest::keyClicks(edit->findChild<QLineEdit *>(QStringLiteral("leLabel")), label);
        edit->findChild<QTextEdit *>(QStringLiteral("teContent"))->setPlainText(content);
        finishDialog(edit, true);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    // Members are destroyed in reverse order, so the window goes before the devices it may point
    // to, and the scratch folders go last.
    std::vector<std::unique_ptr<DeviceDefinition>> devices;
    std::unique_ptr<MacroWindow> window;
};

TEST_F(MainWindowMacrosTest, OneDockIsRegisteredTabbedWithTheLayersAndListedAfterTheLaserPanel)
{
    MacroDock *dock = window->macroDock;
    ASSERT_TRUE(dock);
    EXPECT_EQ(window->findChildren<MacroDock *>().size(), 1);
    EXPECT_EQ(dockRegistry.docks.value(QStringLiteral("DockState_Macros")), dock);
    EXPECT_TRUE(dockRegistry.dockDefaults.value(QStringLiteral("DockState_Macros"), false));
    EXPECT_TRUE(window->tabifiedDockWidgets(window->ui->dwCuts).contains(dock));

    // The Window menu lists the docks by name: console, layers, laser, macros, then the ones
    // built later.
    const QList<QAction *> menu = window->ui->menuWindow->actions();
    const qsizetype console = menu.indexOf(window->consoleDock->toggleViewAction());
    const qsizetype cuts = menu.indexOf(window->ui->dwCuts->toggleViewAction());
    const qsizetype laser = menu.indexOf(window->ui->dwLaser->toggleViewAction());
    const qsizetype macros = menu.indexOf(dock->toggleViewAction());
    // indexOf() gives -1 for an absent entry, so this check and the rising order below also prove
    // presence: a missing layers entry would make the next line compare, say, 0 < -1 and fail.
    ASSERT_GE(console, 0);
    EXPECT_LT(console, cuts);
    EXPECT_LT(cuts, laser);
    EXPECT_EQ(macros, laser + 1);
    EXPECT_EQ(dock->toggleViewAction()->text(), QStringLiteral("Macros"));

    // The registry outlives the window and must not keep its dock.
    closeWindow();
    // Looks up the key only, since the dock pointer taken above dangles once the window is
    // destroyed.
    EXPECT_FALSE(dockRegistry.docks.contains(QStringLiteral("DockState_Macros")));
}

TEST_F(MainWindowMacrosTest, TheDockIsOfferedWithTheConsoleAndShowsTheNewDevicesMacros)
{
    MacroDock *dock = window->macroDock;
    // The window starts on "No Machine".
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(dock->isEnabled());

    DeviceDefinition *first = makeDevice(testsupport::kConsoleFakeType, ConnectionKindId::None,
                                         {{QStringLiteral("Home"), QStringLiteral("$H\n")},
                                          {QStringLiteral("Air"), QStringLiteral("M8\n")}});
    DeviceDefinition *dsp = makeDevice(testsupport::kPlainFakeType, ConnectionKindId::None,
                                       {{QStringLiteral("Never"), QStringLiteral("G0\n")}});
    // Same type as the first device but without macros, so a grid that still reads "Home Air"
    // after the switch would show that the panel kept the old device's list.
    DeviceDefinition *second = makeDevice(testsupport::kConsoleFakeType, ConnectionKindId::None, {});
    struct Step
    {
        const char *name;
        DeviceDefinition *device;
        bool offered;
        QString grid; // when offered
    };
    // The order matters, as each step starts from the state the previous one left: the dock has to
    // disappear and return, and the last two console steps swap a filled grid for the placeholder
    // and back.
    const Step steps[] = {
        {"a console device", first, true, QStringLiteral("Home Air")},
        {"a device without a console", dsp, false, {}},
        {"another console device without macros", second, true, QStringLiteral("(placeholder)")},
        {"back to the first", first, true, QStringLiteral("Home Air")},
        {"no machine", nullptr, false, {}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        activate(s.device);
        EXPECT_EQ(dock->isVisible(), s.offered);
        EXPECT_EQ(dock->isEnabled(), s.offered);
        EXPECT_EQ(window->consoleDock->isVisible(), s.offered);
        if (s.offered)
            EXPECT_EQ(macroGridText(panel()), s.grid);
    }
}

TEST_F(MainWindowMacrosTest, AnAcceptedListOutlivesTheWindowAndACancelledOneChangesNothing)
{
    // Added to the preferences' own device list, unlike the devices of makeDevice(), because
    // savePreferences() below has to write it out.
    DeviceDefinition *device = testsupport::addNamedDevice(*appGlobals.prefs, QStringLiteral("Macro GRBL"));
    device->Macros = {{QStringLiteral("Old"), QStringLiteral("G0 X0\n")}};
    // Copied because the device is looked up by this id in the reloaded list, where the old
    // pointer means nothing.
    const QString guid = device->GUID;
    activate(device);
    ASSERT_TRUE(window->macroDock->isVisible());
    // A QPointer turns null when its button is deleted, so comparing it with the first button
    // later tells a button that was kept from one rebuilt with the same label.
    const QPointer<QPushButton> oldButton = macroButtons(panel()).value(0);
    ASSERT_TRUE(oldButton);

    // Edited, then cancelled: the device and its buttons as they were.
    MacroManageDialog *cancelled = openManage();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->windowModality(), Qt::WindowModal);
    addMacro(cancelled, QStringLiteral("Lost"), QStringLiteral("G0 X9"));
    finishDialog(cancelled, false);
    ASSERT_EQ(device->Macros.size(), 1);
    EXPECT_EQ(device->Macros[0].Label, QStringLiteral("Old"));
    EXPECT_EQ(macroGridText(panel()), QStringLiteral("Old"));
    EXPECT_EQ(macroButtons(panel()).value(0), oldButton.data());

    MacroManageDialog *accepted = openManage();
    ASSERT_TRUE(accepted);
    // Entered with spaces around the label and no line end on the content; the checks below expect
    // "Home" and "$H\n", so both are normalised on the way into the device.
    addMacro(accepted, QStringLiteral(" Home "), QStringLiteral("$H"));
    finishDialog(accepted, true);
    ASSERT_EQ(device->Macros.size(), 2);
    EXPECT_EQ(device->Macros[1].Label, QStringLiteral("Home"));
    EXPECT_EQ(device->Macros[1].Content, QStringLiteral("$H\n"));
    EXPECT_EQ(macroGridText(panel()), QStringLiteral("Old Home"));
    // Accepting a longer list adds a button for the new macro and leaves the existing one in
    // place.
    EXPECT_EQ(macroButtons(panel()).value(0), oldButton.data());

    ASSERT_TRUE(savePreferences(scratch.setup()));
    closeWindow();
    // Built only after the old window is gone and never shown or given a device: the macros
    // checked below come from the reloaded preferences.
    window = std::make_unique<MacroWindow>();
    const DeviceDefinition *read = nullptr;
    for (const DeviceDefinition *d : appGlobals.prefs->DeviceList)
        if (d->GUID == guid)
            read = d;
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Macros.size(), 2);
    EXPECT_EQ(read->Macros[0].Label, QStringLiteral("Old"));
    EXPECT_EQ(read->Macros[0].Content, QStringLiteral("G0 X0\n"));
    EXPECT_EQ(read->Macros[1].Label, QStringLiteral("Home"));
    EXPECT_EQ(read->Macros[1].Content, QStringLiteral("$H\n"));
}

TEST_F(MainWindowMacrosTest, AListEditedForOneDeviceIsNotGivenToTheNext)
{
    DeviceDefinition *first = makeDevice(testsupport::kConsoleFakeType, ConnectionKindId::None,
                                         {{QStringLiteral("One"), QStringLiteral("G0\n")}});
    DeviceDefinition *second = makeDevice(testsupport::kConsoleFakeType, ConnectionKindId::None, {});
    activate(first);
    MacroManageDialog *dialog = openManage();
    ASSERT_TRUE(dialog);
    addMacro(dialog, QStringLiteral("Two"), QStringLiteral("G1\n"));
    // A floating dock's editor leaves the main window free to switch devices.
    activate(second);
    // The dialog opened for the first device has to survive the switch and its flush of deferred
    // deletes. Its accepted list holds One and Two, yet it must reach neither device: the first
    // keeps one macro and the second stays empty.
    finishDialog(dialog, true);
    EXPECT_TRUE(second->Macros.isEmpty());
    EXPECT_EQ(first->Macros.size(), 1);
    EXPECT_EQ(macroGridText(panel()), QStringLiteral("(placeholder)"));
}

// The macro buttons on the real drivers: a character the controller would take as a command of
// its own stops the whole macro before a byte goes out, and the console says so in dark red.
TEST_F(MainWindowMacrosTest, OnlyMacrosTheControllerReadsAsTheirTextReachTheWire)
{
    struct Case
    {
        const char *name;
        const char *driver;
        QString content;
        QByteArray wire;   // a line that must arrive; empty: refused
        QString character; // named in the dark-red line
    };
    // Refused rows carry X7 as a marker, in two of them on a clean line before the bad character,
    // so a partly sent macro would show it. The accepted Marlin rows expect one byte per
    // character: U+00A0 goes out as 0xA0 and U+00E9 as 0xE9.
    const Case cases[] = {
        {"plain lines on GRBL", "GRBL", QStringLiteral("G0 X10\nG0 Y10\n"), "G0 Y10\n", {}},
        {"a pasted non-breaking space on GRBL", "GRBL", QStringLiteral("G0 X7\nG0\u00a0X10\n"), {}, QStringLiteral("U+00A0")},
        {"a bell on GRBL", "GRBL", QStringLiteral("G0 X7\u0007\n"), {}, QStringLiteral("U+0007")},
        {"a non-breaking space on Marlin", "Marlin", QStringLiteral("G0\u00a0X10\n"), "G0\xa0X10\n", {}},
        {"an accent on Marlin", "Marlin", QStringLiteral("M117 caf\u00e9\n"), "M117 caf\xe9\n", {}},
        {"a bell on Marlin", "Marlin", QStringLiteral("G0 X7\n\u0007\n"), {}, QStringLiteral("U+0007")},
    };
    window->scripted = true;
    DeviceDefinition *device = makeDevice(QStringLiteral("GRBL"), ConnectionKindId::TCP, {});
    ConsoleWidget *console = window->consoleDock;
    QString active;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        device->Macros = {{QStringLiteral("Air assist"), c.content}};
        // Rows are grouped by driver, so the six cases need two connections: one at the first GRBL
        // row and one at the first Marlin row.
        if (active != QLatin1String(c.driver)) {
            device->Name = QLatin1String(c.driver);
            // Has to be set before activate(), which is where the link is created and given its
            // firmware's behaviour.
            window->grblPeer = device->Name == QLatin1String("GRBL");
            activate(device, true);
            auto *driver = dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol);
            ASSERT_TRUE(driver && window->peer);
            // Startup traffic has to be over before the byte count is taken below, or it would be
            // counted as the macro's output.
            ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::workerStartedUp(*driver); }, kStartupMs));
            active = QLatin1String(c.driver);
        }
        // The list was assigned straight to the device, and most rows don't activate it again, so
        // the panel has to be told to rebuild its button.
        panel().refresh();
        ScriptedGrblPeer *peer = window->peer;
        // Marks where this row's output begins; mid(before) then leaves out startup bytes and what
        // earlier rows sent.
        const qsizetype before = peer->written().size();
        window->macroDock->raise();
        QCoreApplication::processEvents();
        const QList<QPushButton *> buttons = macroButtons(panel());
        ASSERT_EQ(buttons.size(), 1);
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        if (!c.wire.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return peer->written().mid(before).contains(c.wire); }, kShownMs))
                << peer->written().mid(before).toStdString();
        } else {
            // Both the character and the macro's label have to be in the last line. After the
            // U+00A0 row, the leftover line can't satisfy the bell row, which waits for U+0007.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return testsupport::lastConsoleLineIsError(console, c.character)
                           && testsupport::lastConsoleLineIsError(console, QStringLiteral("Air assist"));
                },
                kShownMs))
                << testsupport::consoleLines(console).join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(peer->written().mid(before).contains("X7")) << peer->written().mid(before).toStdString();
        }
        auto *driver = dynamic_cast<Protocol_GCode_Base *>(appGlobals.protocol);
        // Waits for the worker to finish, so that late bytes of this macro can't land after the
        // next row's mark.
        ASSERT_TRUE(QTest::qWaitFor([&] { return testsupport::workerJobDone(*driver); }, kShownMs));
    }
}

} // namespace
