// The project commands of a shown main window on a real X server, driven by their keys with the
// program's own message boxes: a save whose writer fails never touches the project file (the
// box kept as a screenshot under screenshots/); a damaged project opens marked and is never
// saved over itself; files that are no project leave the open document as it was; a refused
// Save As keeps the name and asks again; a failed auto-save is told and a crash then offers
// the last copy that was written, again after a second crash; a picture that names a device or
// a pipe is not read. The test runs itself again under xvfb-run; skipped where xvfb-run or
// xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/ProcessServices.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/RectShape.h"
#include "support/FullTmpfs.h"
#include "support/Oracle.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/WidgetMessageBoxes.h"
#include "ui/docks/ConsoleWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsLifecycle.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

const char *const kChildVariable = "KF_PROJECT_XVFB_CHILD";
constexpr int kShownMs = 5000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class FailingWriterWindow : public MainWindow
{
public:
    std::function<void()> duringWrite;

protected:
    bool writeProjectFile(LaserDocument &, QIODevice *device, int32_t, const QString &) override
    {
        device->write("<?xml version=\"1.0\"?><KerforaProj");
        if (duringWrite)
            duringWrite();
        return false;
    }
};

// Runs save and answers the box it shows; the box's text, empty when none came.
QString saveFailedText(FailingWriterWindow &window, const char *shot)
{
    QString text;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Save failed"));
        text = box->text();
        QApplication::processEvents();
        testsupport::keepWidgetShot(box, shot);
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start();
    EXPECT_FALSE(window.saveProject(false));
    return text;
}

TEST(MainWindowProjectXvfb, AFailedSaveShowsItsBoxAndNeverTouchesTheProjectFile)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowProjectXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    WidgetMessageBoxes boxes;
    MessageBoxes::install(&boxes);
    const QString folder = home.root() + QStringLiteral("/projects");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/shop sign.kfpj2");
    const QByteArray previous = "<?xml version=\"1.0\"?>\n<KerforaProject FormatVersion=\"1\"/>\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(previous);
    }
    {
        FailingWriterWindow window;
        window.resize(1400, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));
        LaserDocument *doc = appGlobals.document;
        ASSERT_NE(doc, nullptr);
        auto *rect = new RectShape;
        rect->cutSetting = cutSettingAt(1, false);
        rect->halfWidth = 10;
        rect->halfHeight = 5;
        doc->addShape(rect, true);
        doc->modified = true;
        doc->filePath = path;

        // While the project is written, the file still holds the previous one whole; after
        // the failure it still does, the box says the save failed, and nothing is left beside.
        QByteArray duringWrite;
        window.duringWrite = [&] {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                duringWrite = file.readAll();
        };
        const QString text = saveFailedText(window, "save_failed.png");
        EXPECT_EQ(text, QStringLiteral("Kerfora encountered an error when saving '%1'").arg(path));
        EXPECT_EQ(duringWrite, previous);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), previous);
        file.close();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("shop sign.kfpj2")});

        doc->modified = false;
        window.close();
    }
    MessageBoxes::install(nullptr);
}

// --- The project commands through their keys ---

struct Shown
{
    QString title;
    QString text;
};

// Answers every message box the window shows with its default button, from the box's own
// event loop, and keeps what each said; the first one is kept as a screenshot when named.
class BoxAnswers
{
public:
    explicit BoxAnswers(const char *firstShot = nullptr) : shot(firstShot)
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen.append({box->windowTitle(), box->text()});
            if (shot) {
                QApplication::processEvents();
                testsupport::keepWidgetShot(box, shot);
                shot = nullptr;
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        poll.start(20);
    }
    QStringList titles() const
    {
        QStringList list;
        for (const Shown &s : seen)
            list << s.title;
        return list;
    }

    QList<Shown> seen;

private:
    QTimer poll;
    const char *shot;
};

// The window with its file dialog answered from a list and each request kept (the name it
// proposed).
class MenuWindow : public MainWindow
{
public:
    QStringList answers; // used up in order; none left: cancelled
    QStringList proposedNames;

    using MainWindow::updateWindowTitle;

protected:
    QStringList runProjectFileDialog(const QString &, const QStringList &, int *, const QString &, int,
                                     const QString &fileName, const QString &) override
    {
        proposedNames << fileName;
        return answers.isEmpty() ? QStringList() : QStringList{answers.takeFirst()};
    }
    // The help and notes of a first start and the agreement have tests of their own; here the
    // start-up goes on to what this test is about.
    void showHelpAndNotes() override {}
    bool runAgreementViewer() override { return true; }
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool putBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray md5(const QString &path)
{
    return QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Md5).toHex();
}

void addRect(LaserDocument &doc, float half)
{
    auto *rect = new RectShape;
    rect->cutSetting = cutSettingAt(1, false);
    rect->halfWidth = half;
    rect->halfHeight = half / 2;
    doc.addShape(rect, true);
}

// A project file of `shapes` rectangles, written by the reader's own writer.
bool writeProjectFile(const QString &path, int shapes)
{
    LaserDocument doc;
    for (int i = 0; i < shapes; ++i)
        addRect(doc, 2.0f + float(i));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && doc.saveProject(&file, 1, QString());
}

// The key as the user types it into the window. Xvfb has no window manager to give the window
// back its activation once a box has gone, so the test does what one would.
void press(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, kShownMs));
    QTest::keyClick(&window, key, modifiers);
    QApplication::processEvents();
}

// A scratch home and settings folder with the program's real boxes, and a projects folder.
class ProjectKeysXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowProjectXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(QDir().mkpath(documentsFolder()));
        projects = home.root() + QStringLiteral("/projects");
        ASSERT_TRUE(QDir().mkpath(projects));
        MessageBoxes::install(&boxes);
    }
    void TearDown() override { MessageBoxes::install(nullptr); }

    std::unique_ptr<MenuWindow> shownWindow()
    {
        auto window = std::make_unique<MenuWindow>();
        window->resize(1400, 900);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        window->activateWindow();
        QApplication::processEvents();
        return window;
    }
    static void closeUnasked(MenuWindow &window)
    {
        if (appGlobals.document)
            appGlobals.document->modified = false;
        window.removeAutoSaveFiles();
        EXPECT_TRUE(window.close());
    }
    QString at(const QString &name) const { return projects + QLatin1Char('/') + name; }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    WidgetMessageBoxes boxes;
    QString projects;
};

// One bad byte part way through: Ctrl+O opens what could be read and says how much, Ctrl+S
// asks for a name proposing "<name> (recovered)", and the damaged file keeps its bytes.
TEST_F(ProjectKeysXvfb, ADamagedProjectOpensMarkedAndCtrlSNeverWritesOverIt)
{
    const QString path = at(QStringLiteral("sign.kfpj2"));
    auto window = shownWindow();
    ASSERT_TRUE(writeProjectFile(path, 8));
    QByteArray bytes = fileBytes(path);
    qsizetype fifth = -1;
    for (int i = 0, from = 0; i < 5; ++i) {
        fifth = bytes.indexOf("<Shape", from);
        ASSERT_GE(fifth, 0);
        from = int(fifth) + 1;
    }
    bytes[fifth + 3] = '&';
    ASSERT_TRUE(putBytes(path, bytes));
    const QByteArray damaged = md5(path);

    window->answers = {path};
    BoxAnswers answers("project_damaged.png");
    press(*window, Qt::Key_O);
    ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Project file warnings:")});
    LaserDocument *doc = appGlobals.document;
    ASSERT_TRUE(doc);
    const int read = doc->shapeCount();
    EXPECT_GE(read, 1);
    EXPECT_LT(read, 8);
    EXPECT_TRUE(answers.seen[0].text.startsWith(
        QStringLiteral("Only %1 shape(s) could be read: the rest of the file is damaged.").arg(read)))
        << answers.seen[0].text.toStdString();
    EXPECT_TRUE(doc->modified);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("sign (recovered) *")))
        << window->windowTitle().toStdString();

    // Ctrl+S asks; declined, nothing is written. Named, the part read goes to the new file.
    window->proposedNames.clear();
    press(*window, Qt::Key_S);
    EXPECT_EQ(window->proposedNames, QStringList{QStringLiteral("sign (recovered)")});
    EXPECT_EQ(md5(path), damaged);
    const QString recovered = at(QStringLiteral("sign (recovered).kfpj2"));
    window->answers = {recovered};
    press(*window, Qt::Key_S);
    EXPECT_EQ(window->proposedNames.size(), 2);
    EXPECT_EQ(md5(path), damaged);
    ASSERT_TRUE(QFileInfo::exists(recovered));
    EXPECT_FALSE(doc->modified);
    LaserDocument saved;
    QFile file(recovered);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(saved.loadProject(&file));
    EXPECT_EQ(saved.shapeCount(), read);
    EXPECT_EQ(answers.seen.size(), 1);
    closeUnasked(*window);
}

// Ctrl+O on a file that is no project says so, naming the file and why, and the project that
// was open stays open under its own name, unchanged.
TEST_F(ProjectKeysXvfb, FilesThatAreNoProjectLeaveTheOpenProjectAsItWas)
{
    QByteArray noise(4096, '\0');
    QRandomGenerator generator(196);
    for (char &c : noise)
        c = char(generator.bounded(256));
    struct Row
    {
        const char *name;
        QByteArray bytes;
        QString reason; // how the second line of the box starts
    };
    const QList<Row> rows{
        {"empty.kfpj2", {}, QStringLiteral("The file is empty.")},
        {"drawing.kfpj2", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n",
         QStringLiteral("The file is not a project.")},
        {"noise.kfpj2", noise, QStringLiteral("The file is not a project")},
    };
    const QString open = at(QStringLiteral("open.kfpj2"));
    ASSERT_TRUE(writeProjectFile(open, 3));
    auto window = shownWindow();
    {
        window->answers = {open};
        BoxAnswers none;
        press(*window, Qt::Key_O);
        ASSERT_TRUE(none.seen.isEmpty()) << none.seen.value(0).text.toStdString();
    }
    ASSERT_TRUE(appGlobals.document);
    ASSERT_EQ(appGlobals.document->shapeCount(), 3);
    const QString title = window->windowTitle();
    EXPECT_TRUE(title.startsWith(QStringLiteral("open"))) << title.toStdString();
    const QByteArray before = md5(open);

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = at(QString::fromLatin1(row.name));
        ASSERT_TRUE(putBytes(path, row.bytes));
        window->answers = {path};
        BoxAnswers answers(row.bytes.isEmpty() ? "project_not_opened.png" : nullptr);
        press(*window, Qt::Key_O);
        ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Project not opened")});
        const QString text = answers.seen[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("'%1' could not be opened.\n%2").arg(path, row.reason)))
            << text.toStdString();
        LaserDocument *doc = appGlobals.document;
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->filePath, open);
        EXPECT_EQ(doc->shapeCount(), 3);
        EXPECT_FALSE(doc->modified);
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(fileBytes(path), row.bytes);
    }
    // Ctrl+S still saves the open project where it came from.
    addRect(*appGlobals.document, 9.0f);
    appGlobals.document->modified = true;
    {
        BoxAnswers none;
        press(*window, Qt::Key_S);
        EXPECT_TRUE(none.seen.isEmpty());
    }
    EXPECT_NE(md5(open), before);
    LaserDocument saved;
    QFile file(open);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(saved.loadProject(&file));
    EXPECT_EQ(saved.shapeCount(), 4);
    closeUnasked(*window);
}

// Ctrl+Shift+S into a folder nobody may write: the box says why, the title keeps the name it
// had, and the next Ctrl+S asks again instead of writing to the refused name.
// A project name that is a pipe with no writer, a link to /dev/zero or a 3 GB file of nothing:
// Ctrl+O says so at once, the open project stays, and the window answers the next key at once
// (Ctrl+N asks nothing of an unchanged project and empties it).
TEST_F(ProjectKeysXvfb, APipeADeviceOrAHugeFileNamedAsAProjectIsToldAtOnceAndTheWindowAnswers)
{
    const QString open = at(QStringLiteral("open.kfpj2"));
    ASSERT_TRUE(writeProjectFile(open, 3));
    const QString pipe = at(QStringLiteral("pipe.kfpj2"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = at(QStringLiteral("zero.kfpj2"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString huge = at(QStringLiteral("huge.kfpj2"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(3) << 30));
    }
    const struct
    {
        QString path;
        const char *reason;
    } rows[] = {
        {pipe, "it is a pipe, not a file"},
        {zero, "it is a device, not a file"},
        {huge, "it is larger than"},
    };
    auto window = shownWindow();
    window->answers = {open};
    press(*window, Qt::Key_O);
    ASSERT_EQ(appGlobals.document->shapeCount(), 3);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        window->answers = {row.path};
        BoxAnswers answers;
        QElapsedTimer clock;
        clock.start();
        press(*window, Qt::Key_O);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.seen.isEmpty(); }, 2000));
        EXPECT_LT(clock.elapsed(), 2000);
        ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Project not opened")});
        EXPECT_TRUE(answers.seen[0].text.startsWith(QStringLiteral("'%1' could not be opened.\n").arg(row.path)
                                                    + QLatin1String(row.reason)))
            << answers.seen[0].text.toStdString();
        ASSERT_TRUE(appGlobals.document);
        EXPECT_EQ(appGlobals.document->filePath, open);
        EXPECT_EQ(appGlobals.document->shapeCount(), 3);
    }
    QElapsedTimer clock;
    clock.start();
    press(*window, Qt::Key_N);
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_TRUE(appGlobals.document);
    EXPECT_EQ(appGlobals.document->shapeCount(), 0);
    closeUnasked(*window);
}

// A save onto a full disk keeps the previous file and the box says why, in the system's words.
TEST_F(ProjectKeysXvfb, ASaveOntoAFullDiskSaysWhy)
{
    testsupport::FullTmpfs disk(home.root() + QStringLiteral("/fulldisk"));
    if (!disk.mounted)
        GTEST_SKIP() << disk.why;
    const QString path = disk.path + QStringLiteral("/kept.kfpj2");
    ASSERT_TRUE(writeProjectFile(path, 1));
    const QByteArray before = fileBytes(path);
    disk.fill();
    auto window = shownWindow();
    window->answers = {path};
    press(*window, Qt::Key_O);
    ASSERT_EQ(appGlobals.document->filePath, path);
    // Enough shapes that the project cannot fit in what is left.
    for (int i = 0; i < 400; ++i)
        addRect(*appGlobals.document, 3.0f + float(i));
    appGlobals.document->modified = true;
    BoxAnswers answers;
    press(*window, Qt::Key_S);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.seen.isEmpty(); }, 5000));
    ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Save failed")});
    EXPECT_EQ(answers.seen[0].text,
              QStringLiteral("Kerfora encountered an error when saving '%1'\nNo space left on device").arg(path));
    EXPECT_EQ(fileBytes(path), before);
    closeUnasked(*window);
}

TEST_F(ProjectKeysXvfb, ARefusedSaveAsKeepsTheTitleAndCtrlSAsksAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const testsupport::ReadOnlyFolder locked(dir);
    if (locked.path.isEmpty())
        GTEST_SKIP() << locked.why;
    auto window = shownWindow();
    LaserDocument *doc = appGlobals.document;
    ASSERT_TRUE(doc);
    addRect(*doc, 5.0f);
    doc->modified = true;
    window->updateWindowTitle(true);
    const QString title = window->windowTitle();
    EXPECT_TRUE(title.startsWith(QStringLiteral("<untitled> *"))) << title.toStdString();

    const QString refused = locked.path + QStringLiteral("/sign.kfpj2");
    window->answers = {refused};
    BoxAnswers answers("save_as_refused.png");
    press(*window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Save failed")});
    EXPECT_TRUE(answers.seen[0].text.contains(refused)) << answers.seen[0].text.toStdString();
    EXPECT_TRUE(answers.seen[0].text.contains(QLatin1String("Read-only file system"))
                || answers.seen[0].text.contains(QLatin1String("Permission denied")))
        << answers.seen[0].text.toStdString();
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_FALSE(QFileInfo::exists(refused));
    EXPECT_EQ(QDir(locked.path).entryList(QDir::Files | QDir::Hidden), QStringList());

    window->proposedNames.clear();
    press(*window, Qt::Key_S);
    EXPECT_EQ(window->proposedNames.size(), 1);
    EXPECT_EQ(answers.seen.size(), 1);
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_TRUE(doc->modified);
    closeUnasked(*window);
}

// Auto-saves onto a disk that is full: the warning shows in the status line and the console;
// a crash with no copy on disk offers nothing, a crash after a copy was written offers it, and
// after it is restored a second crash offers it again.
TEST_F(ProjectKeysXvfb, AFailedAutoSaveIsToldAndACrashOffersTheLastCopyAgainAndAgain)
{
    testsupport::FullTmpfs disk(home.root() + QStringLiteral("/full"));
    if (!disk.mounted)
        GTEST_SKIP() << disk.why;
    // Devices are known (the restore is offered only then) and no update check goes out.
    appGlobals.prefs = &scratch.prefs;
    testsupport::addNamedDevice(scratch.prefs, QStringLiteral("Shop laser"));
    scratch.prefs.AutoCheckForUpdates = false;
    ASSERT_TRUE(savePreferences());

    const QString path = disk.path + QStringLiteral("/box.kfpj2");
    const QString copy = disk.path + QStringLiteral("/box_backup.kfpj2");
    const QString warning = "Auto-save could not be written to " + copy + ": No space left on device";
    // A crash: the window goes without closing its project, as a killed process leaves it.
    const auto crash = [](std::unique_ptr<MenuWindow> &window) {
        window.reset();
        QApplication::processEvents();
    };
    const auto restart = [&](BoxAnswers &answers) {
        auto window = std::make_unique<MenuWindow>();
        window->scheduleStartupSequence();
        window->resize(1400, 900);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        // A start that offers nothing shows no box: the wait ends with nothing seen.
        (void)QTest::qWaitFor([&] { return !answers.seen.isEmpty(); }, 1500);
        QTest::qWait(100);
        return window;
    };
    {
        auto window = shownWindow();
        appGlobals.prefs->AutoSaveSeconds = 120;
        LaserDocument *doc = appGlobals.document;
        addRect(*doc, 4.0f);
        doc->modified = true;
        window->answers = {path};
        press(*window, Qt::Key_S);
        ASSERT_TRUE(QFileInfo::exists(path));

        // The disk fills; the next change cannot be copied.
        addRect(*doc, 6.0f);
        doc->modified = true;
        disk.fill();
        auto *console = window->consoleDock->findChild<QPlainTextEdit *>(QStringLiteral("teConsole"));
        ASSERT_TRUE(console);
        for (int tick = 0; tick < 2; ++tick) {
            window->autoSaveStartedAt = 0;
            window->autoSaveTick();
        }
        EXPECT_EQ(window->statusLabel2->text(), warning);
        EXPECT_TRUE(window->highlitMessageShown());
        EXPECT_EQ(console->toPlainText().count(warning), 1) << console->toPlainText().toStdString();
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_FALSE(QFileInfo::exists(MainWindow::restoreFilePath()));
        crash(window);
    }
    {
        // Nothing was copied: nothing is offered.
        BoxAnswers answers;
        auto window = restart(answers);
        EXPECT_TRUE(answers.seen.isEmpty()) << answers.titles().join(", ").toStdString();
        closeUnasked(*window);
    }
    {
        // Room again: the copy is written; then the disk fills, a later change is not
        // copied, and the run dies.
        QFile::remove(disk.path + QStringLiteral("/filler"));
        auto window = shownWindow();
        window->answers = {path};
        {
            BoxAnswers none;
            press(*window, Qt::Key_O);
            ASSERT_TRUE(none.seen.isEmpty()) << none.titles().join(", ").toStdString();
        }
        LaserDocument *doc = appGlobals.document;
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->filePath, path);
        ASSERT_EQ(doc->shapeCount(), 1);
        addRect(*doc, 7.0f);
        doc->modified = true;
        window->autoSaveStartedAt = 0;
        window->autoSaveTick();
        ASSERT_TRUE(QFileInfo::exists(copy));
        EXPECT_EQ(fileBytes(MainWindow::restoreFilePath()), (path + "\n" + copy + "\n").toUtf8());
        disk.fill();
        addRect(*doc, 8.0f);
        window->autoSaveStartedAt = 0;
        window->autoSaveTick();
        EXPECT_EQ(window->statusLabel2->text(), warning);
        crash(window);
    }
    QFile::remove(disk.path + QStringLiteral("/filler"));
    for (int run = 0; run < 2; ++run) {
        // The copy written is offered; Yes brings back its shapes under the project's name,
        // unsaved. The run dies again before anything is saved.
        SCOPED_TRACE(run);
        BoxAnswers answers(run == 0 ? "restore_offered.png" : nullptr);
        auto window = restart(answers);
        ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Restore File Found")});
        EXPECT_TRUE(answers.seen[0].text.endsWith("Project: " + path)) << answers.seen[0].text.toStdString();
        LaserDocument *doc = appGlobals.document;
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->filePath, path);
        EXPECT_EQ(doc->shapeCount(), 2);
        EXPECT_TRUE(doc->modified);
        EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("box *"))) << window->windowTitle().toStdString();
        crash(window);
    }
    {
        // Saved at last: the copy and the restore file go, and nothing is offered after.
        BoxAnswers answers;
        auto window = restart(answers);
        ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Restore File Found")});
        press(*window, Qt::Key_S);
        EXPECT_EQ(answers.seen.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_FALSE(QFileInfo::exists(MainWindow::restoreFilePath()));
        LaserDocument saved;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(saved.loadProject(&file));
        EXPECT_EQ(saved.shapeCount(), 2);
        crash(window);
    }
    BoxAnswers answers;
    auto window = restart(answers);
    EXPECT_TRUE(answers.seen.isEmpty()) << answers.titles().join(", ").toStdString();
    closeUnasked(*window);
}

// The resident memory of this process, in bytes.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// A project whose picture is not held in the file but named by it: the reader goes to the name
// given. A device, a FIFO, a folder or a file too large to be a picture is never read: the
// project opens at once with everything else, the picture's shape kept without its image, and
// one box names what was refused.
TEST_F(ProjectKeysXvfb, APictureNamingADeviceOrAPipeOpensAtOnceWithTheRestOfTheProject)
{
    const QString fifo = at(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sparse = at(QStringLiteral("huge.png"));
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(3) << 30));
    }
    struct Row
    {
        const char *name;
        QString picture;
        const char *reason;
    };
    const QList<Row> rows{
        {"/dev/zero", QStringLiteral("/dev/zero"), "it is a device, not a file"},
        {"a FIFO", fifo, "it is a pipe, not a file"},
        {"a folder", projects, "it is a folder, not a file"},
        {"a 3 GB sparse file", sparse, "it is larger than"},
    };
    auto window = shownWindow();
    QByteArray project;
    {
        // One rectangle and one picture, written by the program's writer.
        LaserDocument doc;
        addRect(doc, 3.0f);
        auto *bitmap = new BitmapShape;
        bitmap->cutSetting = cutSettingAt(1, true);
        QImage picture(4, 4, QImage::Format_Grayscale8);
        picture.fill(128);
        ASSERT_TRUE(bitmap->setImage(picture, false, false, false, &doc.imageCache));
        doc.addShape(bitmap, true);
        QBuffer buffer(&project);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(doc.saveProject(&buffer, 1, QString()));
    }
    const QString projectText = QString::fromUtf8(project).remove(QRegularExpression(QStringLiteral(" SourceHash=\"[^\"]*\"")));
    ASSERT_TRUE(projectText.contains(QLatin1String(" Data=\"")));
    const qint64 startBytes = residentBytes();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QString text = projectText;
        text.replace(QRegularExpression(QStringLiteral(" Data=\"[^\"]*\"")), QStringLiteral(" Data=\"\""));
        text.replace(QRegularExpression(QStringLiteral(" File=\"[^\"]*\"")),
                     " File=\"" + row.picture.toHtmlEscaped() + "\"");
        const QByteArray bytes = text.toUtf8();
        const QString path = at(QStringLiteral("picture.kfpj2"));
        ASSERT_TRUE(putBytes(path, bytes));

        window->answers = {path};
        BoxAnswers answers;
        QElapsedTimer clock;
        clock.start();
        press(*window, Qt::Key_O);
        EXPECT_LT(clock.elapsed(), 2000);
        ASSERT_EQ(answers.titles(), QStringList{QStringLiteral("Project file warnings:")});
        const QString told = answers.seen[0].text;
        EXPECT_TRUE(told.contains(QStringLiteral("The image file '%1' was not read: %2").arg(row.picture, row.reason)))
            << told.toStdString();
        LaserDocument *doc = appGlobals.document;
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->filePath, path);
        EXPECT_EQ(doc->shapeCount(), 2);
        EXPECT_LT(residentBytes() - startBytes, qint64(200) << 20);
    }
    closeUnasked(*window);
}

// Zooms the design view so that the picture is 0.8 px high and its top edge lies 0.6 px into a
// pixel row: the picture then covers no pixel centre, where Qt's raster engine, drawing through
// the view's mirrored y axis, reads outside the picture's pixels.
void placePictureBetweenPixelCentres(EditWindow &view, const BitmapShape &picture)
{
    constexpr double kPixelsPerMm = 2.0;
    const QPointF centre = picture.worldTransform().toQTransform().map(QPointF(0.0, 0.0));
    view.viewCenter = Point2::fromQPointF(centre);
    view.zoom = 1.0f;
    view.updateTransform();
    const double perMm = std::abs(view.mapToView(Point2(0.0f, 1.0f)).y() - view.mapToView(Point2(0.0f, 0.0f)).y());
    view.zoom = float(kPixelsPerMm / perMm);
    view.updateTransform();
    const auto topEdge = [&] {
        return view.mapToView(Point2::fromQPointF(centre + QPointF(0.0, picture.halfHeight))).y();
    };
    const double top = topEdge();
    view.viewCenter.y += float(((std::floor(top) + 0.6) - top) / kPixelsPerMm);
    view.updateTransform();
    const double placedTop = topEdge();
    const double placedBottom = view.mapToView(Point2::fromQPointF(centre - QPointF(0.0, picture.halfHeight))).y();
    EXPECT_LT(placedBottom - placedTop, 1.0);
    EXPECT_EQ(std::floor(placedTop + 0.5), std::floor(placedBottom + 0.5)) << "the picture covers a pixel centre";
}

// A project with a picture, opened as the command port's LOADFILE opens it while a device is set
// up (the device gives the view its size, so a small picture far zoomed out maps to less than
// a pixel): its notes box shows over the window, the view paints the picture behind it, and the
// project is there once the box is closed.
TEST_F(ProjectKeysXvfb, AProjectWithAPictureOpensWithADeviceSetUp)
{
    appGlobals.prefs = &scratch.prefs;
    testsupport::addNamedDevice(scratch.prefs, QStringLiteral("Shop laser"));
    scratch.prefs.AutoCheckForUpdates = false;
    ASSERT_TRUE(savePreferences());
    for (const char *name : {"project/fixture.kfpj2", "project/fixture.kfpj"}) {
        SCOPED_TRACE(name);
        auto window = shownWindow();
        const auto firstPicture = [] {
            LaserDocument *doc = appGlobals.document;
            for (Shape *shape : doc ? doc->allShapes(false) : QList<Shape *>()) {
                if (auto *picture = dynamic_cast<BitmapShape *>(shape))
                    return picture;
            }
            return static_cast<BitmapShape *>(nullptr);
        };
        bool notesSeen = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->windowTitle() != QStringLiteral("Project Notes"))
                return;
            poll.stop();
            notesSeen = true;
            // The window behind the box paints the picture while the box is up.
            if (BitmapShape *picture = firstPicture()) {
                placePictureBetweenPixelCentres(*window->ewEdit, *picture);
                window->ewEdit->repaint();
            }
            window->repaint();
            QTest::qWait(200);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        poll.start();
        EXPECT_TRUE(window->loadFileCommand(testsupport::dataPath(QString::fromLatin1(name)), false));
        poll.stop();
        EXPECT_TRUE(notesSeen);
        ASSERT_NE(firstPicture(), nullptr);
        window->ewEdit->repaint();
        QTest::qWait(100);
        closeUnasked(*window);
    }
}

TEST(MainWindowProjectXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowProjectXvfb.*:ProjectKeysXvfb.*"));
}

} // namespace
