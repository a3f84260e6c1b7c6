// The main window built and destroyed offscreen in a scratch settings folder: what it
// publishes, its status bar, the LaserEvents it handles, its close handler, its modeless
// dialog and its command port.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/ProgramPorts.h"
#include "document/LaserDocument.h"
#include "document/text/KFFont.h"
#include "document/undo/UndoChangeTextProperty.h"
#include "document/undo/UndoStack.h"
#include "document/shapes/ShapeSelection.h"
#include "laser/Core_MachineControl.h"
#include "laser/GalvoConfigReader.h"
#include "support/DesktopOffscreenScreen.h"
#include "support/FakeProtocol.h"
#include "support/LoggingUndoCommand.h"
#include "support/PathBuilders.h"
#include "core/CurrentProfile.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/UrlCatcher.h"
#include "ui/mainwindow/MainWindowPointer.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/tools/SelectTool.h"
#include "ui/view/EditWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "core/SettingsFolder.h"
#include "ui/prefs/Profiles.h"
#include "ui/widgets/QXYControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMenu>
#include <QSoundEffect>
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QUdpSocket>

namespace {

// The window's layout is checked as it is on a desktop's screen.
const bool kDesktopScreen = testsupport::useDesktopOffscreenScreen();

using testsupport::FakeProtocol;
using testsupport::ScratchPrefsFolder;

class StreamingProtocol : public FakeProtocol
{
public:
    bool IsStreaming() override { return true; }
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
    }
    // The configuration folder (profiles) and the settings folder are both scratch ones.
    testsupport::ScratchHome home;
    ScratchPrefsFolder scratch;
};

// Records the profile it is asked to start instead of starting the program again.
class ProfileRecordingWindow : public MainWindow
{
public:
    QStringList started;

protected:
    void startProfile(const QString& key) override { started << key; }
};

TEST_F(MainWindowTest, ConstructionPublishesTheWindowAndDestructionTakesItBack)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto window = std::make_unique<MainWindow>();
        EXPECT_EQ(theMainWindow, window.get());
        ASSERT_NE(appGlobals.prefs, nullptr);
        ASSERT_NE(appGlobals.document, nullptr);
        EXPECT_TRUE(appGlobals.document->filePath.isEmpty());
        EXPECT_NE(Core_MachineControl::instance(), nullptr);
        EXPECT_NE(appGlobals.selection, &appGlobals.startupSelection);
        EXPECT_NE(appGlobals.recentFonts, nullptr);
        EXPECT_EQ(qobject_cast<QMainWindow*>(window.get()), window.get());
        EXPECT_NE(window->qt_metacast("QXYControlChange"), nullptr);
        EXPECT_EQ(window->qt_metacast("QXYControlChange"), static_cast<QXYControlChange*>(window.get()));
        EXPECT_EQ(window->qt_metacast("ProtocolMsgCallback"), static_cast<ProtocolMsgCallback*>(window.get()));
        window.reset();
        EXPECT_EQ(theMainWindow, nullptr);
        EXPECT_EQ(appGlobals.prefs, nullptr);
        EXPECT_EQ(appGlobals.document, nullptr);
        EXPECT_EQ(Core_MachineControl::instance(), nullptr);
        EXPECT_EQ(appGlobals.selection, &appGlobals.startupSelection);
        EXPECT_EQ(appGlobals.recentFonts, nullptr);
        appGlobals.prefs = &scratch.prefs;
    }
}

TEST_F(MainWindowTest, TheStatusBarAndTheNumericEntriesStartAsTheWindowSetsThem)
{
    MainWindow window;
    const QList<QWidget*> expected{window.cbShowMove,  window.cbShowScale,  window.cbShowRotate, window.cbShowShear,
                                   window.statusLabel, window.statusLabel2, window.statusLabel3};
    QList<QWidget*> inBar;
    for (QWidget* w : window.ui->statusBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (expected.contains(w))
            inBar << w;
    EXPECT_EQ(inBar.size(), 7);
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Left to right, in the order the window builds them.
    for (int i = 1; i < expected.size(); ++i)
        EXPECT_LT(expected[i - 1]->x(), expected[i]->x()) << i;
    for (QCheckBox* box : {window.cbShowMove, window.cbShowScale, window.cbShowRotate, window.cbShowShear})
        EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(window.statusLabel->minimumWidth(), 300);
    EXPECT_FALSE(window.sizeEdit->isEnabled());
    EXPECT_FALSE(window.positionEdit->isEnabled());
    EXPECT_EQ(window.scaleEdit->value(0), 100);
    EXPECT_EQ(window.scaleEdit->value(1), 100);
    // Both form docks are the front tabs, in view.
    EXPECT_FALSE(window.ui->dwCuts->visibleRegion().isEmpty());
    EXPECT_FALSE(window.ui->dwLaser->visibleRegion().isEmpty());
}

TEST_F(MainWindowTest, OnlyServedActionsAreOffered)
{
    MainWindow window;
    EXPECT_TRUE(window.ui->actionExit->isEnabled());
    EXPECT_TRUE(window.ui->actionExport_Prefs->isEnabled());
    EXPECT_TRUE(window.ui->actionToggle_Side_Panels->isEnabled());
    EXPECT_TRUE(window.ui->actionSave_As->isEnabled());
    EXPECT_TRUE(window.ui->actionExport->isEnabled());
    // No command behind it yet.
    EXPECT_FALSE(window.ui->actionConvert_to_Bitmap->isEnabled());
    EXPECT_FALSE(window.ui->pbStart->isEnabled());
    EXPECT_TRUE(window.ui->pbFocus->isEnabled());
}

TEST_F(MainWindowTest, LaserEventsMarkAnExistingDocumentModified)
{
    MainWindow window;
    LaserDocument* document = appGlobals.document;
    ASSERT_NE(document, nullptr);
    for (int type : {1010, 1011, 1012, 1014, 1023}) {
        document->modified = false;
        EXPECT_TRUE(sendLaserEvent(type)) << type;
        EXPECT_TRUE(document->modified) << type;
    }
    for (int type : {1001, 1007, 1013, 1015, 1017, 1025}) {
        document->modified = false;
        EXPECT_TRUE(sendLaserEvent(type)) << type;
        EXPECT_FALSE(document->modified) << type;
    }
    // Without a document they do not fail.
    appGlobals.document = nullptr;
    for (int type : {1010, 1011, 1012, 1014, 1023})
        EXPECT_TRUE(sendLaserEvent(type));
    appGlobals.document = document;
    // Types outside the table go on to QMainWindow and change nothing here.
    for (int type : {1022, 1028, 1029, 1030, 1040}) {
        document->modified = false;
        LaserEvent event(type);
        QCoreApplication::sendEvent(&window, &event);
        EXPECT_FALSE(document->modified) << type;
    }
}

// A step recorded, undone or redone anywhere names itself in the Edit menu at once, whether
// or not it also changed shapes.
TEST_F(MainWindowTest, TheUndoMenuFollowsEveryRecordUndoAndRedo)
{
    MainWindow window;
    UndoStack &stack = appGlobals.undoStack;
    stack.clear();
    window.updateUndoActions();
    ASSERT_FALSE(window.ui->actionUndo->isEnabled());
    QStringList log;
    stack.push(new testsupport::LoggingUndoCommand(QStringLiteral("Nudge"), &log));
    EXPECT_TRUE(window.ui->actionUndo->isEnabled());
    EXPECT_EQ(window.ui->actionUndo->text(), QStringLiteral("Undo Nudge"));
    EXPECT_FALSE(window.ui->actionRedo->isEnabled());
    // A group names itself when it closes.
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Two steps"));
    stack.push(new testsupport::LoggingUndoCommand(QStringLiteral("a"), &log));
    stack.push(new testsupport::LoggingUndoCommand(QStringLiteral("b"), &log));
    stack.endGroup();
    EXPECT_EQ(window.ui->actionUndo->text(), QStringLiteral("Undo Two steps"));
    stack.undo();
    EXPECT_EQ(window.ui->actionUndo->text(), QStringLiteral("Undo Nudge"));
    EXPECT_TRUE(window.ui->actionRedo->isEnabled());
    EXPECT_EQ(window.ui->actionRedo->text(), QStringLiteral("Redo Two steps"));
    stack.undo();
    EXPECT_FALSE(window.ui->actionUndo->isEnabled());
    stack.redo();
    EXPECT_EQ(window.ui->actionUndo->text(), QStringLiteral("Undo Nudge"));
    stack.clear();
    appGlobals.document->modified = false;
}

TEST_F(MainWindowTest, AStreamingJobKeepsTheWindowOpenUnlessTheUserSaysYes)
{
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    StreamingProtocol protocol;
    protocol.answers.insert("IsBusy", true);
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    appGlobals.protocol = &protocol;
    scratch.prefs.WindowState.clear();
    appGlobals.prefs->WindowState.clear();
    appGlobals.prefs->WindowSizeX = -1;

    boxes.yesNoAnswers = {false};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(appGlobals.prefs->WindowState.isEmpty());
    EXPECT_EQ(appGlobals.prefs->WindowSizeX, -1);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "Confirm Close");

    boxes.yesNoAnswers = {true};
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(appGlobals.prefs->WindowState.isEmpty());
    EXPECT_EQ(appGlobals.prefs->WindowSizeX, window.width());
    EXPECT_EQ(appGlobals.prefs->WindowSizeY, window.height());
    appGlobals.protocol = nullptr;

    // Idle: no question.
    MainWindow idle;
    idle.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&idle));
    EXPECT_TRUE(idle.close());
    EXPECT_EQ(boxes.shown.size(), 2);
}

TEST_F(MainWindowTest, OneModelessDialogAndOnlyWhatItTurnedOffComesBack)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Off on purpose before the dialog: it must stay off afterwards.
    window.ui->cbCutOrigin->setEnabled(false);
    ASSERT_TRUE(window.ui->actionExit->isEnabled());

    window.showModeless(nullptr, QList<QWidget*>{}, nullptr);
    EXPECT_EQ(window.currentModelessDialog(), nullptr);

    auto* dialog = new QDialog(&window);
    window.showModeless(dialog, window.ui->dwLaser, nullptr);
    EXPECT_EQ(window.currentModelessDialog(), dialog);
    EXPECT_FALSE(window.ui->dwCuts->isEnabled());
    EXPECT_TRUE(window.ui->dwLaser->isEnabled());
    EXPECT_TRUE(dialog->isVisible());

    auto* second = new QDialog(&window);
    window.showModeless(second, QList<QWidget*>{}, nullptr);
    EXPECT_EQ(window.currentModelessDialog(), dialog) << "a second dialog replaced the first";
    EXPECT_FALSE(second->isVisible());
    delete second;

    dialog->done(5);
    EXPECT_EQ(window.currentModelessDialog(), nullptr);
    EXPECT_TRUE(window.ui->dwCuts->isEnabled());
    EXPECT_FALSE(window.ui->cbCutOrigin->isEnabled()) << "a control off on purpose came back on";
    QTest::qWait(10);
}

TEST_F(MainWindowTest, TheCommandPortAnswersWithinTwoTicksWithoutADevice)
{
    // The window's ports are the test's own pair; the replies are caught before it exists.
    QUdpSocket replies;
    ASSERT_TRUE(replies.bind(QHostAddress(QHostAddress::LocalHost), programPorts().reply));
    MainWindow window;
    const CommandPort& port = window.commandPort();
    ASSERT_EQ(port.port(), programPorts().command);
    ASSERT_EQ(port.replyPort(), programPorts().reply);
    ASSERT_TRUE(port.isBound()) << "127.0.0.1:" << port.port() << " is taken";
    QUdpSocket client;
    for (const QByteArray& command : {QByteArray("PING"), QByteArray("STATUS"), QByteArray("START")})
        client.writeDatagram(command, QHostAddress(QHostAddress::LocalHost), port.port());
    QByteArray got;
    const QDeadlineTimer deadline(2 * 250 + 1000);
    while (got.size() < 4 && !deadline.hasExpired()) {
        QTest::qWait(20);
        while (replies.hasPendingDatagrams()) {
            QByteArray d(int(replies.pendingDatagramSize()), '\0');
            replies.readDatagram(d.data(), d.size());
            got += d;
        }
    }
    EXPECT_EQ(got, "OK!!");
}

TEST_F(MainWindowTest, ATakenPortLeavesTheWindowWithoutASocketAndNoMessage)
{
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    // The test's own port, taken by the test itself before the window binds it.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), programPorts().command));
    MainWindow window;
    EXPECT_FALSE(window.commandPort().isBound());
    EXPECT_TRUE(boxes.shown.isEmpty());
    holder.close();
    // Bound again on the next tick that tries, within 2 s.
    QTRY_VERIFY_WITH_TIMEOUT(window.commandPort().isBound(), 3000);
}

TEST_F(MainWindowTest, EachHelpEntryOpensAWebPage)
{
    MainWindow window;
    testsupport::UrlCatcher catcher;
    QAction* const actions[] = {
        window.ui->actionOnline_Documentation, window.ui->actionPDF_Documentation_Link,
        window.ui->actionOnline_Video_Tutorials, window.ui->actionSupport_Forum,
        window.ui->actionKelvo_Help_Center, window.ui->actionVisit_the_Veskan_Labs_Community,
        window.ui->actionVeskanCommunity, window.ui->actionVisit_the_Veskan_Labs_Help_Center,
        window.ui->actionVeskan_Labs_Help_Center,
    };
    // Two of them belong to one device family and are hidden while no device is active, as
    // they would be for another family; shown, they open their page like the others.
    window.ui->actionVisit_the_Veskan_Labs_Community->setVisible(true);
    window.ui->actionVisit_the_Veskan_Labs_Help_Center->setVisible(true);
    for (QAction* action : actions) {
        SCOPED_TRACE(action->objectName().toStdString());
        const qsizetype before = catcher.opened.size();
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        ASSERT_EQ(catcher.opened.size(), before + 1);
        EXPECT_EQ(catcher.opened.last().scheme(), "https");
    }
}

TEST_F(MainWindowTest, TheProfilesMenuListsTheProfilesAndStartsTheChosenOne)
{
    QDir().mkpath(profileFolder(QString()));
    QFile file(profilesFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"**ShowAtStart**": true, "Zed12345": {"name": "Zed", "icon": "profile_1"},
                   "Abc12345": {"name": "Fiber", "icon": "profile_2"}})");
    file.close();
    ProfileRecordingWindow window;
    QStringList entries;
    for (QAction* action : window.ui->menuProfiles->actions())
        entries << (action->isSeparator() ? QStringLiteral("--") : action->text());
    EXPECT_EQ(entries, (QStringList{window.ui->actionProfile_Manager->text(), "--", "Default", "Fiber", "Zed"}));
    EXPECT_FALSE(window.ui->menuProfiles->menuAction()->isVisible());

    window.ui->menuProfiles->actions().at(2)->trigger();
    window.ui->menuProfiles->actions().at(3)->trigger();
    EXPECT_EQ(window.started, (QStringList{QString(), "Abc12345"}));
}

TEST_F(MainWindowTest, AProfileOtherThanTheDefaultShowsItsOwnIcon)
{
    const CurrentProfile saved = currentProfile;
    const auto iconImage = [](const QIcon& icon) { return icon.pixmap(64, 64).toImage(); };
    currentProfile.isDefault = false;
    currentProfile.icon = "profile_2";
    {
        MainWindow window;
        EXPECT_EQ(iconImage(QApplication::windowIcon()), iconImage(QIcon(":/res/icons/profile_2.svg")));
    }
    currentProfile.isDefault = true;
    {
        MainWindow window;
        EXPECT_EQ(iconImage(QApplication::windowIcon()), iconImage(QIcon(":/res/icons/kerfora-square-256.png")));
        EXPECT_FALSE(iconImage(QApplication::windowIcon()).isNull());
    }
    currentProfile = saved;
}

// Fonts chosen one after another in quick succession (stepping through the font list) reach
// the short recent list only as the one the choosing stopped at, once it stood for 3 s.
TEST_F(MainWindowTest, OnlyTheFontAQuickRunOfChoicesStopsAtBecomesARecentFont)
{
    MainWindow window;
    appGlobals.prefs->FontRecents.clear();
    const auto fontNamed = [](const char* name) {
        KFFont font;
        font.name = QString::fromLatin1(name);
        return font;
    };
    QElapsedTimer clock;
    clock.start();
    // The text property command is what the text options bar pushes for a font change.
    for (const char* name : {"Alpha Sans", "Beta Serif", "Gamma Mono", "Delta Script"})
        appGlobals.undoStack.push(new UndoChangeTextProperty(QList<TextShape*>{}, fontNamed(name)));
    EXPECT_TRUE(appGlobals.prefs->FontRecents.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(appGlobals.prefs->FontRecents.size(), 1, 6000);
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_EQ(appGlobals.prefs->FontRecents.first().name, "Delta Script");
    // Nothing is pending any more: a later tick adds nothing.
    QTest::qWait(50);
    EXPECT_EQ(appGlobals.prefs->FontRecents.size(), 1);
    appGlobals.undoStack.clear();
}

// The two unfinished features carry the Labs icon and mark; a fresh form, and the other
// actions, carry neither.
TEST_F(MainWindowTest, TheUnfinishedFeaturesAreMarkedAsLabs)
{
    const auto iconImage = [](const QIcon& icon) { return icon.pixmap(32, 32).toImage(); };
    const QImage labs = iconImage(QIcon(":/res/icons/labs_128.png"));
    ASSERT_FALSE(labs.isNull());
    QMainWindow plain;
    Ui_MainWindow form;
    form.setupUi(&plain);
    MainWindow window;
    struct Case
    {
        QAction* marked;
        QAction* fresh;
    };
    const Case cases[] = {{window.ui->actionCamera_Calibrate_Lens, form.actionCamera_Calibrate_Lens},
                          {window.ui->actionMulti_Trace, form.actionMulti_Trace}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fresh->objectName().toStdString());
        EXPECT_EQ(c.marked->text(), c.fresh->text() + " (Labs)");
        EXPECT_EQ(c.marked->toolTip(), c.fresh->toolTip() + " (Labs)");
        EXPECT_EQ(iconImage(c.marked->icon()), labs);
        EXPECT_FALSE(c.fresh->text().contains("(Labs)"));
    }
    EXPECT_FALSE(window.ui->actionCamera_Calibrate->text().contains("(Labs)"));
    EXPECT_NE(iconImage(window.ui->actionCamera_Calibrate->icon()), labs);
}

// The window's slots are those of its slot table, in the table's order (other code reaches them
// by signature strings and the form by name), and every action left enabled has one.
TEST_F(MainWindowTest, SlotsFollowTheSlotTableAndServeEveryEnabledAction)
{
    QFile file(QStringLiteral(KF_TEST_DATA_DIR "/mainwindow/slots.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList table;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).object().value("slots").toArray())
        table << v.toString();
    ASSERT_GT(table.size(), 300);

    const QMetaObject& meta = MainWindow::staticMetaObject;
    QStringList windowSlots;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        EXPECT_EQ(method.methodType(), QMetaMethod::Slot) << method.methodSignature().toStdString();
        windowSlots << QString::fromLatin1(method.name());
    }
    ASSERT_FALSE(windowSlots.isEmpty());
    qsizetype at = 0;
    for (const QString& slot : windowSlots) {
        const qsizetype found = table.indexOf(slot, at);
        EXPECT_GE(found, 0) << slot.toStdString() << " is not in the table, or out of its order";
        if (found >= 0)
            at = found + 1;
    }

    MainWindow window;
    for (QAction* action : window.findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name.isEmpty() || action->menu() || !action->isEnabled())
            continue;
        bool served = std::any_of(windowSlots.cbegin(), windowSlots.cend(), [&](const QString& slot) {
            return slot.startsWith("on_" + name + "_");
        });
        // A dock's own actions are served by the dock's slots.
        const QObject* owner = action->parent();
        if (!served && owner && owner != &window) {
            const QMetaObject* ownerMeta = owner->metaObject();
            for (int i = ownerMeta->methodOffset(); i < ownerMeta->methodCount() && !served; ++i)
                served = QString::fromLatin1(ownerMeta->method(i).name()).startsWith("on_" + name + "_");
        }
        EXPECT_TRUE(served) << name.toStdString() << " is enabled with nothing behind it";
    }
}

TEST_F(MainWindowTest, TheTwoSoundsLoadFromTheProgramsOwnFiles)
{
    MainWindow window;
    ASSERT_NE(window.soundJobCompleted, nullptr);
    ASSERT_NE(window.soundTransferError, nullptr);
    EXPECT_EQ(window.soundJobCompleted->source(), QUrl("qrc:/res/audio/JobCompleted.wav"));
    EXPECT_EQ(window.soundTransferError->source(), QUrl("qrc:/res/audio/TransferError.wav"));
    EXPECT_EQ(window.soundJobCompleted->parent(), nullptr);
    // Decoded by Qt's own wave reader: a file it cannot read ends in Error, not Ready.
    QTRY_COMPARE_WITH_TIMEOUT(window.soundJobCompleted->status(), QSoundEffect::Ready, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(window.soundTransferError->status(), QSoundEffect::Ready, 5000);
    // Without a device nothing asks for the completion sound; either event leaves no trace on
    // the document.
    appGlobals.document->modified = false;
    EXPECT_TRUE(sendLaserEvent(1025));
    EXPECT_TRUE(sendLaserEvent(1032));
    EXPECT_FALSE(appGlobals.document->modified);
}

// Whatever changes the selection, its geometry or its shapes' properties tells the window, and
// the window tells the view's tool: the selection tool's handles follow each notice.
TEST_F(MainWindowTest, SelectionNoticesReachTheViewsTool)
{
    MainWindow window;
    ASSERT_NE(window.ewEdit, nullptr);
    window.ewEdit->setTool(SelectionTool::kToolId);
    auto *tool = dynamic_cast<SelectionTool *>(window.ewEdit->tool.get());
    ASSERT_NE(tool, nullptr);
    Shape *box = fixtures::rect(100, 100, 20, 10).release();
    appGlobals.document->addShape(box, false);
    for (int type : {1006, 1013, 1014}) {
        SCOPED_TRACE(type);
        // The list changes silently; only the notice may bring the handles.
        appGlobals.selection->setShapes({box});
        tool->handles.clear();
        EXPECT_TRUE(sendLaserEvent(type));
        EXPECT_FALSE(tool->handles.isEmpty());
        appGlobals.selection->clear();
        EXPECT_TRUE(sendLaserEvent(type));
        EXPECT_TRUE(tool->handles.isEmpty());
    }
    // With no tool the notices reach nothing and still do no harm.
    window.ewEdit->setTool(-1);
    ASSERT_EQ(window.ewEdit->tool, nullptr);
    for (int type : {1006, 1013, 1014})
        EXPECT_TRUE(sendLaserEvent(type));
}

TEST_F(MainWindowTest, TheDesignViewFillsTheCentreAndTalksToTheWindow)
{
    {
        MainWindow window;
        ASSERT_NE(window.ewEdit, nullptr);
        EXPECT_EQ(theEditWindow, window.ewEdit);
        EXPECT_EQ(window.ewEdit->objectName(), "ewEdit");
        EXPECT_TRUE(window.ui->centralWidget->isAncestorOf(window.ewEdit));
        EXPECT_TRUE(window.ewEdit->host().hasMainWindow());
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The view takes the centre between the tool bars and the docks.
        EXPECT_GT(window.ewEdit->width(), 400);
        EXPECT_GT(window.ewEdit->height(), 300);
        window.ewEdit->host().setCursorPositionText("12.00, 34.00 mm  ");
        EXPECT_EQ(window.statusLabel->text(), "12.00, 34.00 mm  ");
    }
    EXPECT_EQ(theEditWindow, nullptr);
}

// The new-device wizard's galvo import page finds the EZCad and TarvoDesk readers once the
// window is up.
TEST_F(MainWindowTest, TheGalvoConfigurationReadersAreRegisteredAtStartUp)
{
    for (const char *type : {"JCZFiber", "TARVOFiber"})
        registerGalvoConfigReader(QLatin1String(type), {});
    auto window = std::make_unique<MainWindow>();
    for (const char *type : {"JCZFiber", "TARVOFiber"})
        EXPECT_NE(makeGalvoConfigReader(QLatin1String(type)), nullptr) << type;
}

} // namespace
