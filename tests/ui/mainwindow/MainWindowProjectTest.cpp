// The project file commands on the offscreen main window, in a scratch home: save with its
// formats, dialog and the whole-file replace (also under a kill), a writer that fails part way, open with its questions and
// device switch, the close question, the command port's loads, drops by kind and the device
// list after a dropped profile. Dialogs, imports and the writer are scripted on the window.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/RectShape.h"
#include "document/text/VariableText.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/SerialPortList.h"
#include "support/Oracle.h"
#include "support/PortWindowBed.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/QDeviceComboBox.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include <csignal>
#include <unistd.h>

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;
using Shown = testsupport::ScriptedMessageBoxes::Shown;

// The window under test with its outside contacts replaced. The file dialog, the project writer,
// the importer, the notes and the bundle dialog are overridden to record the call and give the
// scripted result, so a test drives MainWindow's own save, open and drop code and then reads what
// reached these five places.
class ProjectWindow : public testsupport::PortWindow
{
public:
    // What one dialog was asked for, kept by value so that a test can check it after the call has
    // returned. The entries are filled by position in runProjectFileDialog, so the order of the
    // members must follow the order there.
    struct DialogRequest
    {
        QString caption;
        QStringList filters;
        // -1 records that the caller passed no filter index at all, which a test can then tell
        // from index 0.
        int filterIndex = -1;
        QString folder;
        int mode = -1;
        QString fileName;
    };
    // One call of importIntoDocument, filled by position like DialogRequest. recordUndo tells the
    // callers apart: a dropped file passes true, the command port false.
    struct Import
    {
        QString path;
        QPointF point;
        bool recordUndo = false;
    };

    // Grows by one entry for each dialog, so its size shows whether a save asked or went straight
    // to the known path.
    QList<DialogRequest> dialogs;
    // One answer per dialog, in order; once they are used up the dialog is cancelled.
    QList<QStringList> dialogAnswers;
    // Run while a dialog is open, before it answers.
    std::function<void()> duringDialog;
    // When empty, the project is written by MainWindow itself. When set, it takes over the whole
    // write, and its result is the one the save acts on. It is not given the format version or the
    // device name, so a scripted writer has to pass its own to LaserDocument::saveProject.
    std::function<bool(LaserDocument &, QIODevice *)> writer;
    QList<Import> imports;
    int notesShown = 0;
    QStringList bundles;

    using MainWindow::closeEvent;

protected:
    // The filter index is read but not written back, so the caller goes on with the index it had
    // preselected. An answer therefore chooses the format through the extension of its path alone.
    QStringList runProjectFileDialog(const QString &caption, const QStringList &filters, int *filterIndex,
                                     const QString &folder, int mode, const QString &fileName,
                                     const QString &) override
    {
        // Recorded before duringDialog runs, so that the hook already finds this request as the
        // last one in the list.
        dialogs.append({caption, filters, filterIndex ? *filterIndex : -1, folder, mode, fileName});
        if (duringDialog)
            duringDialog();
        // Each answer is used up once. An empty list means cancelled, whether the answers have run
        // out or a test scripted an empty answer on purpose to put a cancel before a later choice.
        return dialogAnswers.isEmpty() ? QStringList() : dialogAnswers.takeFirst();
    }
    bool writeProjectFile(LaserDocument &doc, QIODevice *device, int32_t formatVersion,
                          const QString &deviceName) override
    {
        // The choice is made at each write, so a test can change or clear the writer between two
        // saves on the same window.
        return writer ? writer(doc, device) : MainWindow::writeProjectFile(doc, device, formatVersion, deviceName);
    }
    // An import that places one rectangle, as an importer would.
    bool importIntoDocument(const QString &path, const QPointF &point, bool recordUndo) override
    {
        // The file itself is not read: its content is irrelevant here, and the document gains one
        // shape for each call. That shape is why a project dropped after an import finds work to
        // ask about.
        imports.append({path, point, recordUndo});
        auto *rect = new RectShape;
        rect->cutSetting = cutSettingAt(3, false);
        rect->halfWidth = 4;
        rect->halfHeight = 2;
        appGlobals.document->addShape(rect, true);
        return true;
    }
    void showProjectNotes() override { ++notesShown; }
    void showDroppedBundle(const QString &path) override { bundles << path; }
};

// KF_TEST_DATA_DIR has to be a string literal from the build, because it is joined to the rest at
// compile time.
QString projectFixture()
{
    return QStringLiteral(KF_TEST_DATA_DIR "/project/fixture.kfpj2");
}

// The project's shapes as canonical XML: equal for documents that hold equal shapes.
QByteArray canonicalShapes(LaserDocument &doc)
{
    // The document keeps its shapes in an intrusive list, so the nodes are the shapes themselves.
    // The list made here only borrows them, in document order, and a changed order therefore
    // counts as a difference.
    QList<Shape *> list;
    for (MinNode *n = doc.shapes.head; n; n = n->next)
        list << static_cast<Shape *>(n);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Written in one format whatever the document was read from.
    const int32_t formatVersion = std::exchange(doc.formatVersion, 1);
    doc.writeShapes(&buffer, list);
    doc.formatVersion = formatVersion;
    // Canonical XML evens out attribute order and quoting, so two texts differ only where the
    // content does. A failed run gives a fixed marker, and two such markers compare equal, so a
    // caller must first make sure that xmllint runs, as the round trip test does.
    const testsupport::ToolResult c14n = testsupport::runTool(QStringLiteral("xmllint"), {"--c14n", "-"}, bytes);
    return c14n.started && c14n.exitCode == 0 ? c14n.out : QByteArray("<xmllint failed>");
}

QString rootAttribute(const QByteArray &xml, const char *name)
{
    const QRegularExpression re(QStringLiteral("<KerforaProject[^>]* %1=\"([^\"]*)\"").arg(QLatin1String(name)));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
}

// Gives each test a new window with an empty scratch home, no serial ports and scripted message
// boxes. The order of the members matters: the scratch home is made first and goes last, and boxes
// must come before installed, which refers to it.
class MainWindowProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // The port script is shared by the whole process, so it is reset before and after each
        // test to keep one test's script from reaching the next.
        testsupport::portScript() = testsupport::PortScript();
        // An empty port list keeps the ports of the machine running the tests out of the window.
        // It is set before the window is made, so that the window never looks at the real ones.
        setSerialPortSource([] { return QList<QSerialPortInfo>(); }, {});
        resetSerialPortListState();
        window = std::make_unique<ProjectWindow>();
        // Several tests read from autoSaveTimerId whether the tick runs, so the interval is set
        // here and not left to a default.
        appGlobals.prefs->AutoSaveSeconds = 120;
        folder = home.root() + QStringLiteral("/projects");
        ASSERT_TRUE(QDir().mkpath(folder));
        // A save with neither a name nor a remembered folder starts its dialog in the documents
        // folder, so that folder is made to exist in the scratch home.
        ASSERT_TRUE(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    }
    void TearDown() override
    {
        // The window goes first, while the scripted port source is still in place. Only then are
        // the globals it worked with cleared for the next test.
        window.reset();
        appGlobals.device = nullptr;
        setSerialPortSource({}, {});
        resetSerialPortListState();
        testsupport::portScript() = testsupport::PortScript();
    }

    // Read from the global at each call, because New, Open and Close replace the document. A
    // pointer kept across one of them may refer to a document that is gone.
    LaserDocument *doc() const { return appGlobals.document; }
    // Adds two shapes with different cut settings and marks the project modified. Tests count on
    // both facts: shapeCount() rises by 2, and the save question needs shapes as well as the
    // modified mark.
    void addShapes()
    {
        auto *rect = new RectShape;
        rect->cutSetting = cutSettingAt(1, false);
        rect->halfWidth = 10;
        rect->halfHeight = 5;
        rect->cornerRadius = 1.5f;
        doc()->addShape(rect, true);
        auto *ellipse = new EllipseShape;
        ellipse->cutSetting = cutSettingAt(2, false);
        ellipse->halfWidth = 8;
        ellipse->halfHeight = 4.5f;
        doc()->addShape(ellipse, true);
        doc()->modified = true;
    }
    QString at(const QString &name) const { return folder + QLatin1Char('/') + name; }
    // The fixture project with its root's AppVersion and DeviceName replaced.
    QString projectWith(const QString &name, const QString &appVersion, const QString &deviceName)
    {
        QString text = QString::fromUtf8(readBytes(projectFixture()));
        text.replace(QRegularExpression(QStringLiteral("AppVersion=\"[^\"]*\"")),
                     QStringLiteral("AppVersion=\"%1\"").arg(appVersion));
        text.replace(QRegularExpression(QStringLiteral("DeviceName=\"[^\"]*\"")),
                     QStringLiteral("DeviceName=\"%1\"").arg(deviceName));
        const QString path = at(name);
        EXPECT_TRUE(writeBytes(path, text.toUtf8()));
        return path;
    }
    // Hidden files are listed too, so that a temporary file with a leading dot would be noticed.
    // Folders are left out, and the sorting by name lets the result be compared with a fixed list.
    QStringList filesInFolder() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    bool shownTitle(const QString &title) const
    {
        // Searches all boxes since the list was last cleared, so a loop has to clear boxes.shown
        // before each round to learn what that round showed.
        return std::any_of(boxes.shown.cbegin(), boxes.shown.cend(), [&](const Shown &s) { return s.title == title; });
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    std::unique_ptr<ProjectWindow> window;
    QString folder;
};

// Follows one project through save, close, open and a second save over the same file. The shapes
// are compared as canonical XML taken before the first save and after the load, so a value lost in
// writing or in reading shows up.
TEST_F(MainWindowProjectTest, SavedClosedAndOpenedAgainTheShapesAreTheSameAndNoBackupIsLeft)
{
    // Without xmllint both comparison texts would be the same failure marker and the test would
    // pass without comparing anything, so it is skipped instead.
    if (!testsupport::runTool(QStringLiteral("xmllint"), {"--version"}).started)
        GTEST_SKIP() << "xmllint is not installed";
    addShapes();
    const QByteArray before = canonicalShapes(*doc());
    const QString path = at(QStringLiteral("round.kfpj2"));
    // The outer braces are the list of answers and the inner ones the paths chosen in one dialog.
    // The new project has no name yet, so even a plain save asks.
    window->dialogAnswers = {{path}};
    ASSERT_TRUE(window->saveProject(false));
    EXPECT_FALSE(doc()->modified);
    EXPECT_EQ(appGlobals.prefs->RecentFiles.value(0), path);
    EXPECT_EQ(appGlobals.prefs->LastProjectPath, folder);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("round.kfpj2")});

    // The project was just saved, so closing asks nothing. The check for an empty boxes.shown
    // further down covers this step as well as the load.
    ASSERT_TRUE(window->closeProject());
    EXPECT_EQ(appGlobals.document, nullptr);
    window->openProject(path, true, true, false);
    ASSERT_NE(doc(), nullptr);
    EXPECT_EQ(doc()->filePath, path);
    EXPECT_FALSE(doc()->modified);
    EXPECT_EQ(doc()->shapeCount(), 2);
    EXPECT_EQ(canonicalShapes(*doc()), before);
    EXPECT_TRUE(boxes.shown.isEmpty());
    const QList<QPair<QString, int>> loaded = window->queuedMessages();
    ASSERT_FALSE(loaded.isEmpty());
    // The load time differs from run to run, so the message is matched by its form and not by its
    // text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Project loaded in \\d+ milliseconds$"))
                    .match(loaded.last().first)
                    .hasMatch())
        << loaded.last().first.toStdString();
    EXPECT_EQ(loaded.last().second, 0);

    // Saving over the file leaves it alone beside nothing: the copy made first is gone again.
    // The tick stays stopped until the project changes again.
    doc()->modified = true;
    // The timer is started by hand so that the save has a running tick to stop. An id of 0 means
    // no timer, and without the check before the save the 0 after it would prove nothing.
    window->startAutoSaveTimer();
    ASSERT_NE(window->autoSaveTimerId, 0);
    ASSERT_TRUE(window->saveProject(false));
    EXPECT_EQ(window->autoSaveTimerId, 0);
    // Still the one dialog of the first save: the document now has a path, and saveProject(false)
    // writes there without asking.
    EXPECT_EQ(window->dialogs.size(), 1);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("round.kfpj2")});
    const QList<QPair<QString, int>> messages = window->queuedMessages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), qMakePair(QStringLiteral("Project file saved as round."), -1));
}

// saveProject(true) asks although the document has a name from the second round on. The format is
// read back from the file on disk and compared with the version recorded in the preferences. The
// two differ in one case: notes.txt is written as format 0 while 1 is recorded.
TEST_F(MainWindowProjectTest, SaveAsWritesTheFormatOfTheExtensionAndRecordsIt)
{
    struct Case
    {
        const char *name;
        const char *formatVersion; // in the written file
        int projectSaveVersion;
    };
    const Case cases[] = {
        {"upper.KFPJ2", "1", 1},
        {"legacy.kfpj", "0", 0},
        {"Legacy.KFPJ", "0", 0},
        // Not a project extension: the legacy format, but nothing says the user wants it.
        {"notes.txt", "0", 1},
    };
    addShapes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 7 is none of the expected values, so a save that left the preference untouched would
        // fail in each case.
        appGlobals.prefs->ProjectSaveVersion = 7;
        window->dialogAnswers = {{at(QString::fromLatin1(c.name))}};
        ASSERT_TRUE(window->saveProject(true));
        EXPECT_EQ(rootAttribute(readBytes(at(QString::fromLatin1(c.name))), "FormatVersion"),
                  QString::fromLatin1(c.formatVersion));
        EXPECT_EQ(appGlobals.prefs->ProjectSaveVersion, c.projectSaveVersion);
        EXPECT_EQ(window->dialogs.last().caption, QStringLiteral("Save Project"));
        // The mode is a plain number passed on to the dialog: 2 for saving here, 0 where the open
        // dialog is checked.
        EXPECT_EQ(window->dialogs.last().mode, 2);
    }
}

// The extension of the current path decides the preselected filter only while ProjectSaveVersion
// is 1: old.kfpj then gives index 0 and new.kfpj2 index 1. With 0 recorded, old.kfpj gives index 1
// as well, and so does a path with another extension such as art.svg.
TEST_F(MainWindowProjectTest, TheSaveDialogPreselectsFromThePathOnlyAfterAProjectSave)
{
    struct Case
    {
        const char *path;
        int projectSaveVersion;
        int filterIndex;
    };
    const Case cases[] = {
        {"old.kfpj", 1, 0},
        {"old.KFPJ", 1, 0},
        {"new.kfpj2", 1, 1},
        {"old.kfpj", 0, 1},
        {"new.kfpj2", 0, 1},
        {"art.svg", 1, 1},
    };
    addShapes();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " " << c.projectSaveVersion);
        appGlobals.prefs->ProjectSaveVersion = c.projectSaveVersion;
        doc()->filePath = at(QString::fromLatin1(c.path));
        // No answers are scripted, so each dialog counts as cancelled. The save returns false and
        // writes nothing, which the empty folder after the loop confirms.
        EXPECT_FALSE(window->saveProject(true));
        // A reference into the list, valid until the next dialog is added. It is used up within
        // the round.
        const ProjectWindow::DialogRequest &asked = window->dialogs.last();
        EXPECT_EQ(asked.filterIndex, c.filterIndex);
        EXPECT_EQ(asked.filters, (QStringList{QStringLiteral("Kerfora Legacy Project (*.kfpj)"),
                                              QStringLiteral("Kerfora Project (*.kfpj2)")}));
        EXPECT_EQ(asked.folder, folder);
        // Only the last extension is cut off. The name is proposed without one, since the filter
        // chosen in the dialog stands for it.
        EXPECT_EQ(asked.fileName, QFileInfo(QString::fromLatin1(c.path)).completeBaseName());
    }
    EXPECT_TRUE(filesInFolder().isEmpty());
}

// An empty path and kUntitledPath both count as having no name. A plain save must then open the
// dialog with an empty name field, and when that is cancelled the project stays modified.
TEST_F(MainWindowProjectTest, AnUntitledProjectAsksForANameInsteadOfWritingOneCalledUntitled)
{
    addShapes();
    appGlobals.prefs->LastProjectPath = folder;
    for (const QString &path : {QString(), QString::fromLatin1(MainWindow::kUntitledPath)}) {
        SCOPED_TRACE(path.toStdString());
        doc()->filePath = path;
        window->dialogs.clear();
        EXPECT_FALSE(window->saveProject(false));
        ASSERT_EQ(window->dialogs.size(), 1);
        EXPECT_EQ(window->dialogs[0].folder, folder);
        EXPECT_EQ(window->dialogs[0].fileName, QString());
        EXPECT_TRUE(doc()->modified);
    }
    // kUntitledPath is a relative path, so a save that took it literally would write into the
    // current directory and not into the test's folder. Both places are checked.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QString::fromLatin1(MainWindow::kUntitledPath))));
    EXPECT_TRUE(filesInFolder().isEmpty());

    // With no folder remembered the dialog starts in the documents folder.
    appGlobals.prefs->LastProjectPath.clear();
    window->dialogAnswers = {{at(QStringLiteral("named.kfpj2"))}};
    ASSERT_TRUE(window->saveProject(false));
    EXPECT_EQ(window->dialogs.last().folder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(doc()->filePath, at(QStringLiteral("named.kfpj2")));
}

// A save to a path that cannot be created: the box with the system's reason, the tick running
// again, nothing on disk.
void expectCannotCreate(ProjectWindow &w, LaserDocument &doc, testsupport::ScriptedMessageBoxes &boxes,
                        const QString &path, const char *reason)
{
    // Earlier boxes are dropped, so that the count and the first entry below belong to this save
    // alone.
    boxes.shown.clear();
    // The tick is stopped first, so that a nonzero id after the failed save can only come from the
    // save starting it again.
    w.stopAutoSaveTimer();
    // With a path already set, the save does not ask, and the failure comes from creating the
    // file.
    doc.filePath = path;
    EXPECT_FALSE(w.saveProject(false));
    // A fatal check leaves only this helper, and the calling test goes on. Such checks need a
    // function that returns void.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], Shown(QStringLiteral("critical"), QStringLiteral("Save failed"),
                                    QStringLiteral("Kerfora was unable to create '%1'\n%2").arg(path, QLatin1String(reason))));
    EXPECT_NE(w.autoSaveTimerId, 0);
    EXPECT_TRUE(doc.modified);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The folder "gone" is not created, so the system itself refuses the new file and its wording ends
// up on the second line of the box.
TEST_F(MainWindowProjectTest, APathInAMissingFolderReportsAndRestartsTheAutoSaveTick)
{
    addShapes();
    expectCannotCreate(*window, *doc(), boxes, at(QStringLiteral("gone/p.kfpj2")), "No such file or directory");
}

// Runs in one of two roles. An ordinary user, or the unprivileged child, does the real check. A
// root process only starts that child and judges its result, because the permission bits would not
// stop root from writing.
TEST_F(MainWindowProjectTest, AReadOnlyFolderReportsAndRestartsTheAutoSaveTick)
{
    // The test for the child comes in addition to the user id, so that a child does the check
    // itself and does not start another child.
    if (geteuid() != 0 || testsupport::inTestChild()) {
        addShapes();
        const QString locked = at(QStringLiteral("locked"));
        ASSERT_TRUE(QDir().mkpath(locked));
        // Read and execute without write: the folder can still be entered and listed, but no file
        // can be made in it.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        expectCannotCreate(*window, *doc(), boxes, locked + QStringLiteral("/p.kfpj2"), "Permission denied");
        // Write permission is given back so that the scratch home can be cleaned up afterwards.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Tells the parent that the check was really reached. The exit code alone would not, since
        // a skipped test ends with 0 as well.
        testsupport::reportToParent("done", QStringLiteral("1"));
        return;
    }
    // Root writes through any permission: the folder is tried by an unprivileged child.
    const QString why = testsupport::unprivilegedChildUnavailable();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    testsupport::ChildOptions options;
    options.unprivileged = true;
    // The child is found by this full test name, so renaming the test means changing the string
    // too.
    const testsupport::ToolResult r = testsupport::runTestChild(
        QStringLiteral("MainWindowProjectTest.AReadOnlyFolderReportsAndRestartsTheAutoSaveTick"), options);
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(testsupport::reportedValue(r.out, "done"), "1") << r.out.toStdString();
}

// Covers two failures after the new file has been started: the writer gives up part way, and the
// finished file cannot take its name. In both, the error box appears, the project stays modified
// and no extra file is left in the folder.
TEST_F(MainWindowProjectTest, AWriterThatFailsHalfwayLeavesThePreviousFileAndNoCopy)
{
    addShapes();
    const QString path = at(QStringLiteral("kept.kfpj2"));
    const QByteArray previous = readBytes(projectFixture());
    ASSERT_TRUE(writeBytes(path, previous));
    doc()->filePath = path;
    // Half of a real project is written before the failure is reported, so the new file has
    // content when the save has to drop it. The old file must still be there byte for byte.
    window->writer = [](LaserDocument &d, QIODevice *device) {
        QByteArray bytes;
        QBuffer whole(&bytes);
        whole.open(QIODevice::WriteOnly);
        d.saveProject(&whole, 1, QString());
        device->write(bytes.left(bytes.size() / 2));
        return false;
    };
    window->stopAutoSaveTimer();
    EXPECT_FALSE(window->saveProject(false));
    EXPECT_EQ(readBytes(path), previous);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("kept.kfpj2")});
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], Shown(QStringLiteral("critical"), QStringLiteral("Save failed"),
                                    QStringLiteral("Kerfora encountered an error when saving '%1'").arg(path)));
    EXPECT_NE(window->autoSaveTimerId, 0);
    EXPECT_TRUE(doc()->modified);

    // The new file is refused its name (a folder with something in it took the name while the
    // project was written): the save fails, the folder is as it was, and no ".new" is left.
    boxes.shown.clear();
    // Here the writer succeeds, so the failure can only come from putting the new file in place. A
    // file cannot be renamed onto a folder, and the one made here also has a folder inside it, so
    // it does not count as empty either.
    window->writer = [&](LaserDocument &d, QIODevice *device) {
        QFile::remove(path);
        QDir().mkpath(path + QStringLiteral("/inside"));
        return d.saveProject(device, 1, QString());
    };
    EXPECT_FALSE(window->saveProject(false));
    EXPECT_TRUE(QFileInfo(path).isDir());
    // The list leaves out folders, so the one now holding the project's name does not appear. An
    // empty list means that the new file was removed.
    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(' ').toStdString();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], Shown(QStringLiteral("critical"), QStringLiteral("Save failed"),
                                    QStringLiteral("Kerfora encountered an error when saving '%1'\nIs a directory").arg(path)));
    EXPECT_TRUE(doc()->modified);
    QDir(path).removeRecursively();
}

// Loads a project, then an import, then the project again by force. The project goes into the
// recent files and sets the project folder, while the import leaves the recent list and the import
// folder as they were.
TEST_F(MainWindowProjectTest, TheCommandPortLoadsProjectsRememberedAndImportsNot)
{
    // The upper-case extension must still be taken for a project and not sent to the importer.
    const QString project = projectWith(QStringLiteral("a.KFPJ2"), QStringLiteral("2.0.01"), QString());
    const QString svg = at(QStringLiteral("art.svg"));
    ASSERT_TRUE(writeBytes(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));

    ASSERT_TRUE(window->loadFileCommand(project, false));
    EXPECT_EQ(doc()->filePath, project);
    EXPECT_GT(doc()->shapeCount(), 0);
    // The fixture asks for its notes on opening.
    ASSERT_EQ(doc()->notesShowOnLoad, 1);
    EXPECT_EQ(window->notesShown, 1);
    EXPECT_EQ(appGlobals.prefs->RecentFiles, QStringList{project});
    EXPECT_EQ(appGlobals.prefs->LastProjectPath, folder);

    ASSERT_TRUE(window->loadFileCommand(svg, false));
    ASSERT_EQ(window->imports.size(), 1);
    const Point2 size = appGlobals.workspace.workspaceSize;
    // The command brings no position, so the import is placed at half the workspace size in both
    // directions.
    EXPECT_EQ(window->imports[0].point, QPointF(size.x / 2.0, size.y / 2.0));
    EXPECT_FALSE(window->imports[0].recordUndo);
    // The import replaced the project that was open and leaves the document without a name, so a
    // following save would ask for one.
    EXPECT_EQ(doc()->filePath, QString());
    EXPECT_EQ(appGlobals.prefs->RecentFiles, QStringList{project});
    EXPECT_TRUE(appGlobals.prefs->LastImportPath.isEmpty());

    // A forced load asks nothing about the modified project it replaces.
    doc()->modified = true;
    ASSERT_TRUE(window->loadFileCommand(project, true));
    EXPECT_EQ(doc()->filePath, project);
    EXPECT_FALSE(shownTitle(QStringLiteral("Save Project?")));
    // Still 1 from the first load: the forced load opens the same project, which asks for its
    // notes, without showing them.
    EXPECT_EQ(window->notesShown, 1);
}

// The question needs a newer version that has three parts. So 99.0.0 asks, while 99.0 loads at
// once although its numbers are higher, and 1.2 loads too. Answering no gives an empty document
// and not a null one.
TEST_F(MainWindowProjectTest, OnlyANewerThreePartVersionAsksAndNoLeavesAnEmptyDocument)
{
    struct Case
    {
        const char *version;
        bool asks;
        bool answer;
        bool loaded;
    };
    const Case cases[] = {
        {"99.0.0", true, false, false},
        {"99.0.0", true, true, true},
        {"1.2", false, false, true},
        {"99.0", false, false, true},
        {"2.0.01", false, false, true},
        {"1.9.9", false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " answer " << c.answer);
        const QString path = projectWith(QStringLiteral("v.kfpj2"), QString::fromLatin1(c.version), QString());
        boxes.shown.clear();
        // Set anew in each round, so that an answer left unused by a version that does not ask
        // cannot reach the next round.
        boxes.yesNoAnswers = {c.answer};
        window->openProject(path, true, true, false);
        ASSERT_NE(doc(), nullptr);
        EXPECT_EQ(shownTitle(QStringLiteral("Project created with newer version")), c.asks);
        if (c.asks) {
            EXPECT_EQ(boxes.shown[0].icon, QStringLiteral("warning"));
            EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("No"));
            EXPECT_EQ(boxes.shown[0].text,
                      QStringLiteral("This file was saved with a newer version of Kerfora (%1).\nIt may not load "
                                     "correctly and resaving it could cause data loss.\nContinue?")
                          .arg(QString::fromLatin1(c.version)));
        }
        EXPECT_EQ(doc()->shapeCount() > 0, c.loaded);
        // After a refusal the path is empty too, so a later save asks for a name and does not
        // write over the newer file.
        EXPECT_EQ(doc()->filePath, c.loaded ? path : QString());
    }
}

// The switch is offered when the file names another device of the list, spelled exactly the same.
// A silent open switches without asking: its case scripts the answer no and still ends on Shop
// Laser. An unknown name or the current device changes nothing.
TEST_F(MainWindowProjectTest, AProjectOfAnotherListedDeviceOffersTheSwitch)
{
    window->addDevice(QStringLiteral("Desk Laser"), ConnectionKindId::TCP);
    DeviceDefinition *shop = window->addDevice(QStringLiteral("Shop Laser"), ConnectionKindId::TCP);
    struct Case
    {
        const char *fileDevice;
        bool silent;
        bool answer;
        bool asks;
        const char *deviceAfter;
    };
    const Case cases[] = {
        {"Shop Laser", false, true, true, "Shop Laser"},
        {"Shop Laser", false, false, true, "Desk Laser"},
        {"Shop Laser", true, false, false, "Shop Laser"},
        {"shop laser", false, true, false, "Desk Laser"}, // the names must match exactly
        {"Garage Laser", false, true, false, "Desk Laser"},
        {"Desk Laser", false, true, false, "Desk Laser"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileDevice << (c.silent ? " silent" : " asked"));
        // Goes back to the first entry, Desk Laser, since an earlier round may have switched. The
        // two checks after it make sure that the list really set the active device.
        window->ui->cbDeviceList->setCurrentIndex(0);
        ASSERT_NE(appGlobals.device, nullptr);
        ASSERT_EQ(appGlobals.device->DisplayName, QStringLiteral("Desk Laser"));
        const QString path = projectWith(QStringLiteral("d.kfpj2"), QStringLiteral("2.0.01"),
                                         QString::fromLatin1(c.fileDevice));
        boxes.shown.clear();
        boxes.yesNoAnswers = {c.answer};
        window->openProject(path, true, true, c.silent);
        EXPECT_EQ(shownTitle(QStringLiteral("Switch devices?")), c.asks);
        if (c.asks) {
            EXPECT_EQ(boxes.shown[0], Shown(QStringLiteral("question"), QStringLiteral("Switch devices?"),
                                            QStringLiteral("This file was created for the device called Shop Laser\n"
                                                           "Would you like to switch to that device?"),
                                            {QStringLiteral("Yes"), QStringLiteral("No")}, QStringLiteral("Yes")));
        }
        ASSERT_NE(appGlobals.device, nullptr);
        EXPECT_EQ(appGlobals.device->DisplayName, QString::fromLatin1(c.deviceAfter));
        // The project is opened whatever the answer was: the question concerns the device and not
        // the load.
        EXPECT_EQ(doc()->filePath, path);
    }
    EXPECT_NE(shop, nullptr);
}

// A file that cannot be opened, or holds no project, is told with the reason before anything
// is closed: the open project stays as it was, under its name.
TEST_F(MainWindowProjectTest, AFileThatIsNoProjectSaysWhyAndKeepsTheOpenProject)
{
    struct Case
    {
        const char *name;
        QByteArray bytes; // not written for the missing file
        const char *title;
        const char *said;
    };
    // The noise is given with its length because it holds a zero byte, at which a plain C string
    // would end. Its expected text stops after the colon, leaving the parser's own reason open.
    const Case cases[] = {
        {"nowhere.kfpj2", {}, "Project not found", "could not be found\nNo such file or directory"},
        {"empty.kfpj2", "", "Project not opened", "could not be opened.\nThe file is empty."},
        {"other.kfpj2", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n",
         "Project not opened", "could not be opened.\nThe file is not a project."},
        {"noise.kfpj2", QByteArray("\x8f\x01\xfe\x00\x7fgarbage\xff", 14), "Project not opened",
         "could not be opened.\nThe file is not a project: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts again with a new project of exactly two shapes, a name and the
        // modified mark. These three are what must survive the refused open.
        window->newProject();
        addShapes();
        const QString own = at(QStringLiteral("own.kfpj2"));
        doc()->filePath = own;
        boxes.shown.clear();
        const QString path = at(QString::fromLatin1(c.name));
        // The first case needs a file that does not exist, so nothing is written for it.
        if (QLatin1String(c.name) != QLatin1String("nowhere.kfpj2"))
            ASSERT_TRUE(writeBytes(path, c.bytes));
        window->openProject(path, true, true, false);
        ASSERT_NE(doc(), nullptr);
        EXPECT_EQ(doc()->shapeCount(), 2);
        EXPECT_EQ(doc()->filePath, own);
        EXPECT_TRUE(doc()->modified);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].icon, QStringLiteral("critical"));
        EXPECT_EQ(boxes.shown[0].title, QLatin1String(c.title));
        EXPECT_TRUE(boxes.shown[0].text.contains(path)) << boxes.shown[0].text.toStdString();
        EXPECT_TRUE(boxes.shown[0].text.contains(QLatin1String(c.said))) << boxes.shown[0].text.toStdString();
        // A file that could not be opened must not be offered again in the recent list.
        EXPECT_TRUE(appGlobals.prefs->RecentFiles.isEmpty());
    }
}

// A project damaged part way opens with what could be read, says how much, and is kept
// unsaved under a new name: the next Save asks, proposing "<name> (recovered)", and the damaged
// file is never written over.
TEST_F(MainWindowProjectTest, AProjectReadOnlyInPartIsNeverSavedOverItsFile)
{
    // Two shapes for each call, six in all, which is the number the damaged load has to stay
    // below.
    for (int i = 0; i < 3; ++i)
        addShapes();
    const QString path = at(QStringLiteral("sign.kfpj2"));
    doc()->filePath = path;
    ASSERT_TRUE(window->saveProject(false));
    QByteArray bytes = readBytes(path);
    // One bad byte in the fourth of the six shapes.
    qsizetype at4 = -1;
    // Each search starts one byte after the last hit, so four rounds end on the fourth "<Shape" in
    // the file. The check stops the test if the saved text holds fewer.
    for (int i = 0, from = 0; i < 4; ++i) {
        at4 = bytes.indexOf("<Shape", from);
        ASSERT_GE(at4, 0);
        from = int(at4) + 1;
    }
    // Offset 3 of "<Shape" is the letter a, so the tag becomes "<Sh&pe". An ampersand cannot stand
    // in a tag name, so the XML reader stops there after having passed the shapes before it.
    bytes[at4 + 3] = '&';
    ASSERT_TRUE(writeBytes(path, bytes));

    window->openProject(path, true, true, false);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Project file warnings:"));
    // The count is taken from the document and then looked for in the message. The test fixes only
    // that fewer than six shapes came through and that the user is told the same number.
    const int read = doc()->shapeCount();
    EXPECT_LT(read, 6);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(
        QStringLiteral("Only %1 shape(s) could be read: the rest of the file is damaged.").arg(read)))
        << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("'sign (recovered).kfpj2' is proposed")));
    EXPECT_TRUE(doc()->modified);

    // Save asks, with the new name; declined, nothing is written.
    window->dialogs.clear();
    window->dialogAnswers = {{}};
    EXPECT_FALSE(window->saveProject(false));
    ASSERT_EQ(window->dialogs.size(), 1);
    EXPECT_EQ(window->dialogs[0].fileName, QStringLiteral("sign (recovered)"));
    // Compared with the damaged bytes and not with the first save: the file must stay exactly as
    // it was found, even while the document is marked as modified.
    EXPECT_EQ(readBytes(path), bytes);
    // Saved under the new name, the next save goes there without asking.
    window->dialogAnswers = {{at(QStringLiteral("sign (recovered).kfpj2"))}};
    ASSERT_TRUE(window->saveProject(false));
    ASSERT_TRUE(window->saveProject(false));
    // One dialog was cancelled and one gave the new name. The third save found the name settled
    // and did not ask.
    EXPECT_EQ(window->dialogs.size(), 2);
    EXPECT_EQ(readBytes(path), bytes);
}

// A Save As that fails leaves the document's name as it was: the title keeps it, and the next
// Save asks again instead of writing to the refused name.
TEST_F(MainWindowProjectTest, AFailedSaveAsKeepsTheNameAndTheNextSaveAsksAgain)
{
    // Two dialogs are scripted: the first chooses a path in a folder that does not exist, the
    // second is cancelled. If the document had taken over the refused path, the second save would
    // go straight there and the dialog count would stay at 1.
    addShapes();
    const QString before = doc()->filePath;
    window->dialogAnswers = {{at(QStringLiteral("gone/p.kfpj2"))}, {}};
    EXPECT_FALSE(window->saveProject(true));
    EXPECT_EQ(doc()->filePath, before);
    EXPECT_FALSE(window->windowTitle().contains(QLatin1String("p.kfpj2"))) << window->windowTitle().toStdString();
    EXPECT_FALSE(window->windowTitle().contains(QLatin1String("gone"))) << window->windowTitle().toStdString();
    EXPECT_FALSE(window->saveProject(false));
    EXPECT_EQ(window->dialogs.size(), 2);
}

// Goes through the answers to the save question by their place in the button list: 0 is Save, 1
// Discard and 2 Cancel. New continues after Discard or after a save that was carried out, and
// otherwise the same document stays open.
TEST_F(MainWindowProjectTest, TheSaveQuestionComesOnlyForModifiedShapesAndCancelKeepsEverything)
{
    // Modified but empty: nothing to lose, nothing asked.
    doc()->modified = true;
    LaserDocument *first = doc();
    window->on_action_New_triggered();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_NE(doc(), nullptr);
    EXPECT_FALSE(doc()->modified);
    (void)first;

    addShapes();
    LaserDocument *drawn = doc();
    // The whole box is compared, including the order of its buttons, because the numeric answers
    // below refer to that order.
    const Shown question(QStringLiteral("warning"), QStringLiteral("Save Project?"),
                         QStringLiteral("Your project has been modified\n\nWould you like to save before closing?"),
                         {QStringLiteral("&Save"), QStringLiteral("&Discard"), QStringLiteral("&Cancel")},
                         QStringLiteral("&Save"));
    // Cancel (and a closed box) keeps the document; so does a save that is not carried out.
    for (QList<int> answers : {QList<int>{2}, QList<int>{}, QList<int>{0}}) {
        // The three rounds are Cancel, a box without an answer, and Save. In the last, no dialog
        // answer is scripted, so the save is cancelled at the file dialog, and that must keep the
        // document just as Cancel does.
        boxes.shown.clear();
        boxes.choiceAnswers = answers;
        window->on_action_New_triggered();
        ASSERT_FALSE(boxes.shown.isEmpty());
        EXPECT_EQ(boxes.shown[0], question);
        // The pointers are compared, so a new document with the same content would not pass.
        EXPECT_EQ(doc(), drawn);
        EXPECT_EQ(doc()->shapeCount(), 2);
    }
    // The window refuses to close the same way, and takes up its mode label again.
    boxes.choiceAnswers = {2};
    // A close event starts out accepted, so finding it not accepted shows that the window refused
    // it.
    QCloseEvent refused;
    window->closeEvent(&refused);
    EXPECT_FALSE(refused.isAccepted());
    // The flag must be down again after a refusal, since the window stays in use.
    EXPECT_FALSE(MainWindow::windowClosing);
    EXPECT_EQ(doc(), drawn);

    // Save writes the file first, then the new document follows.
    boxes.choiceAnswers = {0};
    window->dialogAnswers = {{at(QStringLiteral("saved.kfpj2"))}};
    window->on_action_New_triggered();
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("saved.kfpj2"))));
    EXPECT_EQ(doc()->shapeCount(), 0);

    addShapes();
    boxes.choiceAnswers = {1};
    window->on_action_New_triggered();
    EXPECT_EQ(doc()->shapeCount(), 0);
    // The undo steps belong to the document that was discarded, so none may remain for the empty
    // one.
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

// Opening box.svg proposes box.kfpj2 as the project's path. Because a file of that name is already
// there, the first plain save asks in spite of the path, and only a confirmed dialog lets it
// write. For fresh.svg no such file exists and the save goes straight through.
TEST_F(MainWindowProjectTest, AnImportDoesNotReplaceAProjectOfTheSameNameUnasked)
{
    const QString existing = at(QStringLiteral("box.kfpj2"));
    const QByteArray oldBytes = readBytes(projectFixture());
    ASSERT_TRUE(writeBytes(existing, oldBytes));
    const QString svg = at(QStringLiteral("box.svg"));
    ASSERT_TRUE(writeBytes(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));

    window->openProject(svg, true, true, false);
    EXPECT_EQ(doc()->filePath, existing);
    EXPECT_EQ(appGlobals.prefs->LastImportPath, folder);
    EXPECT_EQ(appGlobals.prefs->RecentFiles, QStringList{svg});

    // The first Save shows the dialog on the proposed name; the old bytes stay while it is open
    // and after it is cancelled.
    QByteArray whileAsked;
    // Reads the file while the dialog is open, so a save that wrote first and asked afterwards
    // would be caught.
    window->duringDialog = [&] { whileAsked = readBytes(existing); };
    EXPECT_FALSE(window->saveProject(false));
    ASSERT_EQ(window->dialogs.size(), 1);
    EXPECT_EQ(window->dialogs[0].folder, folder);
    EXPECT_EQ(window->dialogs[0].fileName, QStringLiteral("box"));
    EXPECT_EQ(whileAsked, oldBytes);
    EXPECT_EQ(readBytes(existing), oldBytes);

    // Confirmed in the dialog, it is written; later saves go there without asking.
    window->dialogAnswers = {{existing}};
    ASSERT_TRUE(window->saveProject(false));
    EXPECT_NE(readBytes(existing), oldBytes);
    doc()->modified = true;
    ASSERT_TRUE(window->saveProject(false));
    // The cancelled dialog and the confirmed one. After the confirmation the path counts as the
    // user's own choice, so the third save adds none.
    EXPECT_EQ(window->dialogs.size(), 2);

    // Without a file of that name the proposed path is simply used.
    const QString fresh = at(QStringLiteral("fresh.svg"));
    ASSERT_TRUE(writeBytes(fresh, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    window->openProject(fresh, true, true, false);
    ASSERT_TRUE(window->saveProject(false));
    EXPECT_EQ(window->dialogs.size(), 2);
    EXPECT_TRUE(QFileInfo::exists(at(QStringLiteral("fresh.kfpj2"))));
}

// The caller owns the returned event. The event only refers to the data, which must live until the
// event has been delivered.
QDropEvent *dropOf(QMimeData *data, const QPoint &at)
{
    return new QDropEvent(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
}

// The drop holds an unknown kind, an image, a project and another image, in this order. The first
// is passed over, the second imported, the project opened, and the list ends there, so the last
// image does not arrive.
TEST_F(MainWindowProjectTest, DroppedFilesGoByKindAndAProjectOrBundleEndsTheList)
{
    // The window gets a fixed size and is shown, so that its views are laid out before window
    // positions are turned into scene positions.
    window->resize(1000, 700);
    window->show();
    const QString first = at(QStringLiteral("one.svg"));
    const QString project = projectWith(QStringLiteral("p.kfpj2"), QStringLiteral("2.0.01"), QString());
    const QString second = at(QStringLiteral("two.svg"));
    const QString text = at(QStringLiteral("readme.unknownkind"));
    for (const QString &path : {first, second, text})
        ASSERT_TRUE(writeBytes(path, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(first), QUrl::fromLocalFile(project),
                  QUrl::fromLocalFile(second)});
    // The application hands a drop to the widget that accepted the drag before it, so the enter
    // event has to be sent first.
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // The imported shapes are new work: the project that follows asks about them first.
    boxes.choiceAnswers = {1};
    std::unique_ptr<QDropEvent> drop(dropOf(&data, QPoint(300, 300)));
    QApplication::sendEvent(window.get(), drop.get());
    EXPECT_TRUE(shownTitle(QStringLiteral("Save Project?")));

    ASSERT_EQ(window->imports.size(), 1);
    EXPECT_EQ(window->imports[0].path, first);
    EXPECT_TRUE(window->imports[0].recordUndo);
    // The expected place is worked out through the same two steps, from the window to the edit
    // view and from there to the scene, because the view does not begin at the window's corner.
    const Point2 scene = window->ewEdit->mapToScene(window->ewEdit->mapFrom(window.get(), QPoint(300, 300)));
    EXPECT_EQ(window->imports[0].point, QPointF(scene.x, scene.y));
    EXPECT_EQ(doc()->filePath, project);

    // A bundle goes to its dialog, whatever the case of its extension, and ends the list too.
    const QString bundle = at(QStringLiteral("Set.KFZIP"));
    ASSERT_TRUE(writeBytes(bundle, "PK"));
    QMimeData bundleData;
    bundleData.setUrls({QUrl::fromLocalFile(bundle), QUrl::fromLocalFile(second)});
    QDragEnterEvent bundleEnter(QPoint(300, 300), Qt::CopyAction, &bundleData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &bundleEnter);
    std::unique_ptr<QDropEvent> bundleDrop(dropOf(&bundleData, QPoint(300, 300)));
    QApplication::sendEvent(window.get(), bundleDrop.get());
    EXPECT_EQ(window->bundles, QStringList{bundle});
    // Still the one import from the drop before: two.svg stood behind the bundle and was not
    // reached.
    EXPECT_EQ(window->imports.size(), 1);

    // Data without files is not taken.
    QMimeData plain;
    plain.setText(QStringLiteral("hello"));
    QDragEnterEvent plainEnter(QPoint(300, 300), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    // Marked as ignored beforehand, so that an accepted event could only come from the window's
    // own handler.
    plainEnter.ignore();
    QApplication::sendEvent(window.get(), &plainEnter);
    EXPECT_FALSE(plainEnter.isAccepted());
}

// Drops a profile whose display name is already in use, then one with a free name. The first
// becomes "Shop Laser (1)" and is reported with a note on the counter, the second keeps its name.
// Both become the active device.
TEST_F(MainWindowProjectTest, ADroppedProfileWithATakenNameIsActivatedAndReportedWithItsCounter)
{
    // The profiles name this device type, so it must be registered before they are dropped. The
    // same list refresh that keeps them removes the unregistered Ghost.
    testsupport::registerPortDeviceType();
    window->addDevice(QStringLiteral("Shop Laser"), ConnectionKindId::TCP);
    // A device of a controller this build does not know goes when the list is refreshed.
    auto *unknown = new DeviceDefinition;
    unknown->Name = QStringLiteral("No Such Controller");
    unknown->DisplayName = QStringLiteral("Ghost");
    // Added directly to the preferences, past addDevice, so that the entry stands in the list
    // until the drop refreshes it.
    appGlobals.prefs->DeviceList.append(unknown);

    const QString profile = at(QStringLiteral("shop.kfdev"));
    ASSERT_TRUE(writeBytes(profile, QByteArray(R"({"DeviceList":[{"Name":")") + testsupport::kPortDeviceType
                                        + R"(","Type":"TCP","DisplayName":"Shop Laser"}]})"));
    QMimeData data;
    // later.svg is not written to disk. The profile ends the list, so the path is not used, and
    // the empty import list below confirms it.
    data.setUrls({QUrl::fromLocalFile(profile), QUrl::fromLocalFile(at(QStringLiteral("later.svg")))});
    window->openDroppedFiles(&data, QPointF());

    QStringList listed;
    for (int i = 0; i < window->ui->cbDeviceList->count(); ++i)
        listed << window->ui->cbDeviceList->itemText(i);
    // Exactly two entries: Ghost is gone, and the dropped profile stands beside the device whose
    // name it shared.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Shop Laser"), QStringLiteral("Shop Laser (1)")}));
    ASSERT_NE(appGlobals.device, nullptr);
    EXPECT_EQ(appGlobals.device->DisplayName, QStringLiteral("Shop Laser (1)"));
    // The imported name and the droppedDevice pointer serve only for the report, and both must be
    // cleared once it has been shown, so that the next drop starts afresh.
    EXPECT_TRUE(appGlobals.device->ImportedDisplayName.isEmpty());
    EXPECT_EQ(window->droppedDevice, nullptr);
    EXPECT_TRUE(window->imports.isEmpty());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0],
              Shown(QStringLiteral("info"), QStringLiteral("Device Profile Imported"),
                    QStringLiteral("<p>The provided device profile has been imported as \"Shop Laser (1)\" and is now "
                                   "activated.</p><p>Note: A counter has been appended to your device name because "
                                   "\"Shop Laser\" already exists. </p>")));

    // A name of its own is reported with the success box and no note.
    const QString other = at(QStringLiteral("desk.kfdev"));
    ASSERT_TRUE(writeBytes(other, QByteArray(R"({"DeviceList":[{"Name":")") + testsupport::kPortDeviceType
                                      + R"(","Type":"TCP","DisplayName":"Desk Laser"}]})"));
    boxes.shown.clear();
    data.setUrls({QUrl::fromLocalFile(other)});
    window->openDroppedFiles(&data, QPointF());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].icon, QStringLiteral("success"));
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("<p>The provided device profile has been imported as \"Desk Laser\" and is now "
                             "activated.</p>"));
    EXPECT_EQ(appGlobals.device->DisplayName, QStringLiteral("Desk Laser"));
}

// A save never opens the project itself: while the new project is written the file holds the
// previous one whole, and afterwards the new one, with the rights it had and nothing beside it.
TEST_F(MainWindowProjectTest, ASaveReplacesTheFileWholeAndLeavesNothingBesideIt)
{
    addShapes();
    const QString path = at(QStringLiteral("sign.kfpj"));
    const QByteArray previous = readBytes(projectFixture());
    ASSERT_TRUE(writeBytes(path, previous));
    // Read and write for the owner and read for the group. The new file must take over exactly
    // these rights from the one it replaces.
    const QFileDevice::Permissions rights = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, rights));
    doc()->filePath = path;
    QByteArray duringWrite;
    QStringList besideDuringWrite;
    QByteArray written;
    // Writes in two halves and looks at the folder in between. At that moment the target must hold
    // the old project whole, with the unfinished one beside it under ".new". The bytes are kept in
    // written, so that the final file can be compared exactly.
    window->writer = [&](LaserDocument &d, QIODevice *device) {
        QBuffer buffer(&written);
        buffer.open(QIODevice::WriteOnly);
        d.saveProject(&buffer, 0, QString());
        const qsizetype half = written.size() / 2;
        const bool ok = device->write(written.left(half)) == half;
        duringWrite = readBytes(path);
        besideDuringWrite = filesInFolder();
        return ok && device->write(written.mid(half)) == written.size() - half;
    };
    ASSERT_TRUE(window->saveProject(false));
    EXPECT_EQ(duringWrite, previous);
    EXPECT_EQ(besideDuringWrite, (QStringList{QStringLiteral("sign.kfpj"), QStringLiteral("sign.kfpj.new")}));
    EXPECT_EQ(readBytes(path), written);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("sign.kfpj")});
    // Qt also reports the rights of the current user, which were not part of what was set. They
    // are masked out, which leaves owner, group and others to compare.
    const QFileDevice::Permissions user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    EXPECT_EQ(QFile::permissions(path) & ~user, rights);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_FALSE(doc()->modified);
    // A plain save records the format as well: the .kfpj extension gives 0.
    EXPECT_EQ(appGlobals.prefs->ProjectSaveVersion, 0);
}

// A save killed at any moment while the project is written leaves the file with the previous
// project whole; one that ends leaves the new one. The save runs in a child process that kills
// itself once the given share of the project's bytes has been written.
TEST_F(MainWindowProjectTest, ASaveKilledPartWayLeavesThePreviousProjectWhole)
{
    // The test plays both parts. With this variable set in a child process it performs the save on
    // the parent's file, otherwise it is the parent that starts the children and examines what
    // they leave.
    const QByteArray target = qgetenv("KF_KILLED_SAVE_TARGET");
    if (testsupport::inTestChild() && !target.isEmpty()) {
        // A few thousand shapes: a project of some hundreds of kilobytes, written in pieces.
        for (int i = 0; i < 3000; ++i) {
            auto *rect = new RectShape;
            rect->cutSetting = cutSettingAt(i % 5, false);
            rect->halfWidth = 1.0f + float(i % 17);
            rect->halfHeight = 2.0f + float(i % 11);
            // Spreads the 3000 shapes over 300 columns and 10 rows. For example, shape 601 goes to
            // column 1 and row 2.
            rect->setTransform(Matrix2x3::fromTranslation({float(i % 300), float(i / 300)}));
            doc()->addShape(rect, false);
        }
        doc()->modified = true;
        doc()->filePath = QString::fromLocal8Bit(target);
        const double share = qEnvironmentVariable("KF_KILLED_SAVE_SHARE").toDouble();
        window->writer = [share](LaserDocument &d, QIODevice *device) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            d.saveProject(&buffer, 1, QString());
            // A negative share means that the save runs to its end. Otherwise, with 400000 bytes
            // and a share of 0.5, killAt is 200000: 48 pieces, or 196608 bytes, are written, and
            // the next piece would pass the mark. A share of 0 kills before the first piece.
            const qsizetype killAt = share < 0 ? -1 : qsizetype(double(bytes.size()) * share);
            constexpr qsizetype kPiece = 4096;
            for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
                if (killAt >= 0 && at + kPiece > killAt) {
                    // Flushed first, so that the bytes written so far are in the file when the
                    // process dies. SIGKILL cannot be caught, so no destructor or cleanup of the
                    // save runs after it.
                    static_cast<QFileDevice *>(device)->flush();
                    ::kill(::getpid(), SIGKILL);
                }
                if (device->write(bytes.mid(at, kPiece)) < 0)
                    return false;
                // Without this the pieces could wait in Qt's buffer, and the file would not grow
                // step by step. The cast relies on the save handing its writer a file device.
                static_cast<QFileDevice *>(device)->flush();
            }
            return true;
        };
        EXPECT_TRUE(window->saveProject(false));
        // Reached only when the save was not killed. The parent asks for this value to be sure
        // that the child really took this branch.
        testsupport::reportToParent("saved", QStringLiteral("1"));
        return;
    }
    // A child without a target must not go on, or it would act as the parent and start children of
    // its own.
    if (testsupport::inTestChild())
        GTEST_SKIP() << "a child of another test";
    const QString path = at(QStringLiteral("big.kfpj2"));
    const QByteArray previous = readBytes(projectFixture());
    ASSERT_FALSE(previous.isEmpty());
    for (const double share : {0.0, 0.001, 0.1, 0.5, 0.9, 0.999, -1.0}) {
        SCOPED_TRACE("killed at " + std::to_string(share));
        // Each round starts from the previous project again. A ".new" left by a killed child is
        // not removed in between, so the next save has to cope with finding one.
        ASSERT_TRUE(writeBytes(path, previous));
        testsupport::ChildOptions options;
        options.setEnv = {{QStringLiteral("KF_KILLED_SAVE_TARGET"), path},
                          {QStringLiteral("KF_KILLED_SAVE_SHARE"), QString::number(share)}};
        const testsupport::ToolResult r = testsupport::runTestChild(
            QStringLiteral("MainWindowProjectTest.ASaveKilledPartWayLeavesThePreviousProjectWhole"), options);
        if (share >= 0) {
            // The exit code shows that the child did not end normally. Without it, a save that
            // never reached the kill mark could go unnoticed.
            EXPECT_NE(r.exitCode, 0);
            EXPECT_EQ(readBytes(path), previous);
            continue;
        }
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(testsupport::reportedValue(r.out, "saved"), "1");
        // The new project, whole: it opens with every shape.
        window->openProject(path, false, false, true);
        int shapes = 0;
        for (MinNode *n = doc()->shapes.head; n; n = n->next)
            ++shapes;
        EXPECT_EQ(shapes, 3000);
        // Checked besides the count, because the reader keeps what it could read from a damaged
        // file. The flag shows that it reached the end.
        EXPECT_FALSE(doc()->loadStoppedOnXmlError);
    }
    // Clears away what a killed save may have left beside the project.
    QFile::remove(path + QStringLiteral(".new"));
}

// Sets the mirror, the alignment and the variable text to values other than those expected after
// New, so that each reset can be seen. The mirror is set differently for X and Y, so that swapped
// axes would show.
TEST_F(MainWindowProjectTest, NewStartsFromTheViewMirrorWithoutAlignmentOrVariableTextState)
{
    appGlobals.prefs->ViewMirrorX = true;
    appGlobals.prefs->ViewMirrorY = false;
    window->ui->actionAlign_Output_to_Targets->setChecked(true);
    variableText.start = 5;
    variableText.current = 17;
    variableText.end = 20;
    variableText.increment = 3;
    variableText.autoAdvance = true;
    variableText.fileName = QStringLiteral("names.csv");
    variableText.rows = {{QStringLiteral("a")}};
    addShapes();
    // addShapes marks the project modified. Left so, New would ask, and with no scripted answer it
    // would keep the old document.
    doc()->modified = false;

    window->on_action_New_triggered();
    ASSERT_NE(doc(), nullptr);
    EXPECT_EQ(doc()->shapeCount(), 0);
    EXPECT_TRUE(doc()->filePath.isEmpty());
    EXPECT_FALSE(doc()->modified);
    EXPECT_TRUE(doc()->shareGeometry);
    EXPECT_TRUE(doc()->fileHasMirror);
    EXPECT_TRUE(doc()->fileMirrorX);
    EXPECT_FALSE(doc()->fileMirrorY);
    EXPECT_FALSE(window->ui->actionAlign_Output_to_Targets->isChecked());
    EXPECT_EQ(variableText.start, 0);
    EXPECT_EQ(variableText.current, 0);
    EXPECT_EQ(variableText.end, 999);
    EXPECT_EQ(variableText.increment, 1);
    EXPECT_FALSE(variableText.autoAdvance);
    EXPECT_TRUE(variableText.fileName.isEmpty());
    EXPECT_TRUE(variableText.rows.isEmpty());
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

// Opens the same project once through the dialog and once through the recent menu. The first
// dialog has no scripted answer and is therefore cancelled, which must leave the very same
// document in place.
TEST_F(MainWindowProjectTest, TheOpenDialogAndTheRecentMenuOpenWhatWasChosen)
{
    const QString project = projectWith(QStringLiteral("menu.kfpj2"), QStringLiteral("2.0.01"), QString());
    appGlobals.prefs->LastProjectPath = folder;

    // Cancelled: the document stays as it was.
    LaserDocument *before = doc();
    window->on_action_Open_triggered();
    ASSERT_EQ(window->dialogs.size(), 1);
    // A reference into the list that a second dialog may invalidate, so it is used up before the
    // next Open.
    const ProjectWindow::DialogRequest &asked = window->dialogs[0];
    EXPECT_EQ(asked.caption, QStringLiteral("Open Project"));
    EXPECT_EQ(asked.mode, 0);
    EXPECT_EQ(asked.folder, folder);
    EXPECT_EQ(asked.filterIndex, 0);
    ASSERT_FALSE(asked.filters.isEmpty());
    EXPECT_EQ(asked.filters[0], QStringLiteral("Kerfora Files (*.kfpj2 *.kfpj *.grnd )"));
    EXPECT_EQ(doc(), before);

    window->dialogAnswers = {{project}};
    window->on_action_Open_triggered();
    EXPECT_EQ(doc()->filePath, project);
    EXPECT_EQ(appGlobals.prefs->RecentFiles, QStringList{project});

    window->on_action_New_triggered();
    ASSERT_TRUE(doc()->filePath.isEmpty());
    ASSERT_FALSE(window->recentProjectActions.isEmpty());
    // The action carries the full path as its data, and triggering it opens that path.
    EXPECT_EQ(window->recentProjectActions[0]->data().toString(), project);
    window->recentProjectActions[0]->trigger();
    EXPECT_EQ(doc()->filePath, project);
    // Two dialogs from the two Open commands. The recent entry opened its project without one.
    EXPECT_EQ(window->dialogs.size(), 2);
}

} // namespace
