// The art library dock beside the offscreen main window: icon sizes, the search over
// libraries and graphics, adding the selection, deleting, the tool tip, libraries that cannot
// be written, the batch import's writes, the preferences and the reload on activation.

#include "ui/art/ArtBrowser.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/LaserDocument.h"
#include "document/art/ArtFileWriter.h"
#include "document/shapes/ShapeSelection.h"
#include "support/ArtLibraryFixtures.h"
#include "support/FullTmpfs.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/art/ArtLibrary.h"
#include "ui/art/Ui_ArtBrowser.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include <sys/stat.h>

using testsupport::addRectGraphic;
using testsupport::fileBytes;

namespace {

// Lies in the range Qt leaves to programs, from QEvent::User (1000) up. It has to equal the number
// the main window handles, or the event would pass without effect.
constexpr int kSavePreferencesEvent = 1026;

// The dock with the seams a test holds: the modifier keys, and a count of the rewrites it starts
// with the names the file holds after each.
class CountingBrowser : public ArtBrowser
{
public:
    // Answers for the real keyboard, so a key held down on the machine running the tests cannot
    // change a result.
    Qt::KeyboardModifiers held = Qt::NoModifier;
    int rewrites = 0;
    QList<QStringList> namesAfterRewrite;

protected:
    Qt::KeyboardModifiers heldModifiers() const override { return held; }
    bool rewriteLibrary(ArtLibrary *library) override
    {
        // Counted before the base class is called, so a rewrite that fails is counted too.
        ++rewrites;
        const bool ok = ArtBrowser::rewriteLibrary(library);
        // A second object loads the file from disk, so the names recorded are those written and
        // not those held in memory.
        ArtLibrary readBack;
        QStringList names;
        if (readBack.load(library->path())) {
            for (const ArtIndexEntry &e : readBack.entries())
                names.append(e.name);
        }
        // An unreadable file adds an empty list instead of nothing, which keeps this list in step
        // with the count of rewrites.
        namesAfterRewrite.append(names);
        return ok;
    }
};

// Two docks exist in these tests: the window's own and the counting one made beside it. Both work
// over the one shared list of open libraries, but library() adds its row to the counting dock
// alone.
class ArtBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
        // Comes before the window and the dock are built, so their questions reach the scripted
        // boxes from the start.
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        browser = std::make_unique<CountingBrowser>();
    }
    void TearDown() override
    {
        // The order matters: the dock goes before the libraries its rows stand for, and the
        // selection and the undo steps go before the shapes they may refer to.
        browser.reset();
        ArtLibrary::closeAll();
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
        appGlobals.document->modified = false;
        window.reset();
        // The boxes are a member of the fixture and end with it, so the pointer is withdrawn here,
        // after the window, the last object that might ask something.
        MessageBoxes::install(nullptr);
    }
    Ui_ArtBrowser &ui() { return *browser->form(); }

    // A library file of the named rectangle graphics, opened into the dock (not selected).
    ArtLibrary *library(const QString &name, const QStringList &graphics, const QString &folder = QString())
    {
        // An empty folder means the test's own temporary one; tests that need a special disk pass
        // its path.
        const QString path = QDir(folder.isEmpty() ? dir.path() : folder).filePath(name + QStringLiteral(".kfart"));
        ArtLibrary made;
        EXPECT_TRUE(made.createEmpty(path));
        for (const QString &g : graphics)
            EXPECT_TRUE(addRectGraphic(made, g));
        EXPECT_TRUE(made.rewrite());
        // The file is opened anew through the shared list, so the tests work on what was read back
        // and not on the object that made it.
        EXPECT_TRUE(ArtLibrary::open(path));
        ArtLibrary *opened = ArtLibrary::find(path);
        EXPECT_TRUE(browser->addLibraryItem(opened, false));
        return opened;
    }
    void select(ArtLibrary *lib)
    {
        QTreeWidgetItem *item = ui().twLibs->topLevelItem(lib->listIndex());
        // Cleared first, so that one library alone is selected and the dock has a definite current
        // one.
        ui().twLibs->clearSelection();
        item->setSelected(true);
    }
    // Leaves out the rows a search has hidden, so this is what a user sees and not what the
    // library holds.
    QStringList shownGraphics()
    {
        QStringList out;
        for (int k = 0; k < ui().lwContent->count(); ++k) {
            if (!ui().lwContent->item(k)->isHidden())
                out.append(ui().lwContent->item(k)->text());
        }
        return out;
    }
    QStringList shownLibraries()
    {
        QStringList out;
        for (int k = 0; k < ui().twLibs->topLevelItemCount(); ++k) {
            if (!ui().twLibs->topLevelItem(k)->isHidden())
                out.append(ui().twLibs->topLevelItem(k)->text(0));
        }
        return out;
    }
    static QStringList names(const ArtLibrary &lib)
    {
        QStringList out;
        for (const ArtIndexEntry &e : lib.entries())
            out.append(e.name);
        return out;
    }
    // A rectangle of the design, selected.
    void selectRectangle(float hw, float hh)
    {
        // The last two arguments are half sizes: a test that passes 40 reads a width of 80 back
        // from the library.
        Shape *rect = testsupport::artRect(50, 50, hw, hh);
        // The document holds the shape from here on, and TearDown removes and deletes it.
        appGlobals.document->addShape(rect, true);
        appGlobals.selection->clear();
        appGlobals.selection->add(rect);
        // The dock keeps its own flag for whether shapes are selected, and the button that adds
        // them depends on it.
        browser->setShapesSelected(true);
    }
    // Picks out the error boxes, so that a question shown along the way does not upset the count.
    QList<testsupport::ScriptedMessageBoxes::Shown> criticals() const
    {
        QList<testsupport::ScriptedMessageBoxes::Shown> out;
        for (const auto &s : boxes.shown) {
            if (s.icon == QLatin1String("critical"))
                out.append(s);
        }
        return out;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir dir;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<CountingBrowser> browser;
};

} // namespace

TEST_F(ArtBrowserTest, IconSizeFollowsTheSlider)
{
    EXPECT_EQ(ui().lblIconSize->text(), QStringLiteral("64 x 64"));
    EXPECT_EQ(ui().lwContent->iconSize(), QSize(64, 64));
    struct Case { int position; const char *label; int pixels; };
    // Each position differs from the one before it. That matters because a slider given the value
    // it already has emits no signal, and the label would then be checked without having been set
    // again.
    const Case cases[] = {{0, "16 x 16", 16}, {8, "256 x 256", 256}, {3, "48 x 48", 48}, {4, "64 x 64", 64}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        ui().hsIconSize->setValue(c.position);
        EXPECT_EQ(ui().lblIconSize->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(ui().lwContent->iconSize(), QSize(c.pixels, c.pixels));
    }
}

TEST_F(ArtBrowserTest, SearchHidesLibrariesAndGraphicsWithoutAMatchAndClearingShowsAll)
{
    // Added out of alphabetical order, while the lists expected below are sorted by name.
    ArtLibrary *shapes = library(QStringLiteral("Shapes"), {QStringLiteral("Star1"), QStringLiteral("BigSTAR"), QStringLiteral("Circle")});
    library(QStringLiteral("Boxes"), {QStringLiteral("Square")});
    library(QStringLiteral("Empty"), {});
    select(shapes);
    ASSERT_EQ(shownGraphics().size(), 3);
    struct Case { const char *text; QStringList libraries; QStringList graphics; };
    // A match may lie anywhere in the name and in any letter case: star finds both Star1 and
    // BigSTAR. With squ the selected library, Shapes, is itself hidden, and so are its three
    // graphics, although Boxes has a match.
    const Case cases[] = {
        {"star", {"Shapes"}, {"BigSTAR", "Star1"}},
        {"squ", {"Boxes"}, {}},
        {"nothing", {}, {}},
        // Every library comes back, the empty one included.
        {"", {"Boxes", "Empty", "Shapes"}, {"BigSTAR", "Circle", "Star1"}},
    };
    // The text is changed from one search to the next without clearing, so each search must also
    // bring back what the previous one hid and now matches.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ui().leSearch->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(shownLibraries(), c.libraries);
        EXPECT_EQ(shownGraphics(), c.graphics);
    }
    // The empty library can still be chosen and filled after the search.
    select(ArtLibrary::find(dir.filePath(QStringLiteral("Empty.kfart"))));
    selectRectangle(4, 2);
    browser->setShapesSelected(true);
    EXPECT_TRUE(ui().pbImportFromProject->isEnabled());
    boxes.nameAnswers = {QStringLiteral("New")};
    ui().pbImportFromProject->click();
    EXPECT_EQ(shownGraphics(), QStringList{QStringLiteral("New")});
}

TEST_F(ArtBrowserTest, AddingTheSelectionAsksANameAndRewritesOnce)
{
    ArtLibrary *lib = library(QStringLiteral("Lib"), {QStringLiteral("Old")});
    select(lib);
    // The suggested name is taken from this path without folder and suffix: My Project.kfproj
    // gives My Project.
    appGlobals.document->filePath = dir.filePath(QStringLiteral("My Project.kfproj"));
    selectRectangle(10, 5);
    // Answers are set before the click, because the click runs through the whole question and the
    // write before it returns.
    boxes.nameAnswers = {QStringLiteral("Fresh")};
    ui().pbImportFromProject->click();
    ASSERT_EQ(boxes.nameRequests.size(), 1);
    EXPECT_EQ(boxes.nameRequests[0].title, QStringLiteral("Enter a name for your graphic"));
    EXPECT_EQ(boxes.nameRequests[0].label, QStringLiteral("Name:"));
    EXPECT_EQ(boxes.nameRequests[0].maxLength, 52);
    EXPECT_EQ(boxes.nameRequests[0].name, QStringLiteral("My Project"));
    EXPECT_EQ(browser->rewrites, 1);
    // Fresh comes before Old although it was added later: the file keeps the graphics sorted by
    // name.
    EXPECT_EQ(browser->namesAfterRewrite.last(), (QStringList{QStringLiteral("Fresh"), QStringLiteral("Old")}));
    EXPECT_EQ(shownGraphics(), (QStringList{QStringLiteral("Fresh"), QStringLiteral("Old")}));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ArtBrowserTest, AClashAnsweredNoKeepsTheOldGraphicAndYesReplacesIt)
{
    ArtLibrary *lib = library(QStringLiteral("Lib"), {QStringLiteral("Logo")});
    select(lib);
    // Half sizes, so this graphic is 80 wide. The width read back at the end therefore tells the
    // replacement from the old one.
    selectRectangle(40, 20);
    const QByteArray before = fileBytes(lib->path());

    boxes.nameAnswers = {QStringLiteral("Logo")};
    boxes.yesNoAnswers = {false};
    ui().pbImportFromProject->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Entry already exists"));
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("A graphic with this name already exists - would you like to replace it?"));
    EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("No"));
    // Both are needed: the bytes show that the file is unchanged, the count that no write was even
    // started.
    EXPECT_EQ(fileBytes(lib->path()), before);
    EXPECT_EQ(browser->rewrites, 0);

    // The rectangle is still selected, so the same graphic is offered again under the same name.
    boxes.nameAnswers = {QStringLiteral("Logo")};
    boxes.yesNoAnswers = {true};
    ui().pbImportFromProject->click();
    ArtLibrary readBack;
    // Read from disk by a fresh object. One entry named Logo shows that the old one was replaced
    // and not kept beside the new.
    ASSERT_TRUE(readBack.load(lib->path()));
    ASSERT_EQ(names(readBack), QStringList{QStringLiteral("Logo")});
    EXPECT_FLOAT_EQ(readBack.entries()[0].width, 80.0f);
    EXPECT_EQ(shownGraphics(), QStringList{QStringLiteral("Logo")});
}

TEST_F(ArtBrowserTest, AnEmptySelectionOrAReadOnlyFileCannotBeAdded)
{
    // Root writes whatever the permissions say; a read-only mount stops it too.
    testsupport::FullTmpfs disk(dir.filePath(QStringLiteral("ro")));
    // On the small disk when it could be mounted, since only there can the read-only remount help;
    // otherwise in the temporary folder, where file permissions have to do.
    ArtLibrary *lib = library(QStringLiteral("Lib"), {QStringLiteral("A")}, disk.mounted ? disk.path : QString());
    select(lib);
    struct Case { const char *name; bool selectShape; bool readOnly; };
    // The read-only case has to stay last, because nothing makes the file writable again
    // afterwards.
    const Case cases[] = {{"empty selection", false, false}, {"read-only file", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the single error expected below belongs to this case.
        boxes.shown.clear();
        appGlobals.selection->clear();
        // A stale flag: the button was offered while shapes were selected.
        browser->setShapesSelected(true);
        if (c.selectShape)
            selectRectangle(3, 3);
        if (c.readOnly) {
            QFile::setPermissions(lib->path(), QFileDevice::ReadOwner);
            // The remount is tried only when the permissions alone did not stop writing. If that
            // does not work either, the condition cannot be produced on this machine and the test
            // is skipped.
            if (lib->isWritable() && !disk.remountReadOnly())
                GTEST_SKIP() << "a read-only file stays writable here: " << disk.why;
            ASSERT_FALSE(lib->isWritable());
        }
        const QByteArray before = fileBytes(lib->path());
        // Assigning replaces an answer the previous case may have left unused, so the cases do not
        // affect each other.
        boxes.nameAnswers = {QStringLiteral("B")};
        ui().pbImportFromProject->click();
        ASSERT_EQ(criticals().size(), 1);
        EXPECT_EQ(criticals()[0].title, QStringLiteral("Could not update library"));
        EXPECT_EQ(criticals()[0].text, QStringLiteral("The selected shapes could not be added to your Art Library"));
        EXPECT_EQ(fileBytes(lib->path()), before);
        EXPECT_EQ(shownGraphics(), QStringList{QStringLiteral("A")});
    }
}

TEST_F(ArtBrowserTest, AFullDiskIsReportedAndTheFileIsUnchanged)
{
    testsupport::FullTmpfs disk(dir.filePath(QStringLiteral("full")));
    // Without the mounted disk there is nothing that can be filled, so the test is skipped rather
    // than failed.
    if (!disk.mounted)
        GTEST_SKIP() << disk.why;
    ArtLibrary *lib = library(QStringLiteral("Lib"), {QStringLiteral("A")}, disk.path);
    // Filled only after the library has been written, because creating it needs room on the same
    // disk.
    disk.fill();
    select(lib);
    const QByteArray before = fileBytes(lib->path());
    selectRectangle(200, 100);
    boxes.nameAnswers = {QStringLiteral("Big")};
    ui().pbImportFromProject->click();
    ASSERT_EQ(criticals().size(), 1);
    EXPECT_EQ(criticals()[0].title, QStringLiteral("Could not update library"));
    // The box has to name the file in the platform's notation and give the reason the library
    // itself recorded, not just a general failure.
    EXPECT_TRUE(criticals()[0].text.contains(QDir::toNativeSeparators(lib->path())));
    EXPECT_TRUE(criticals()[0].text.contains(lib->lastError()));
    EXPECT_FALSE(lib->lastError().isEmpty());
    // The failed write must leave the earlier file whole, not cut short.
    EXPECT_EQ(fileBytes(lib->path()), before);
    // The list shows the library as held, the graphic waiting for the next write.
    EXPECT_EQ(shownGraphics(), (QStringList{QStringLiteral("A"), QStringLiteral("Big")}));
    EXPECT_EQ(lib->pending().size(), 1);
}

TEST_F(ArtBrowserTest, DeletingThreeGraphicsRewritesAfterEachAndAsksOnce)
{
    ArtLibrary *lib = library(QStringLiteral("Lib"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                                      QStringLiteral("D"), QStringLiteral("E")});
    select(lib);
    // Rows 1, 2 and 4 are B, C and E. They are not all adjacent, so row numbers that shift as
    // graphics go would show up as a wrong name.
    for (int row : {1, 2, 4})
        ui().lwContent->item(row)->setSelected(true);
    boxes.yesNoAnswers = {true};
    ui().pbDeleteGraphic->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Delete Graphic?"));
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Are you sure you want to delete the selected graphics from the library?"));
    // The file after each deletion: without B, then without C, then without E. One write at the
    // end would give a single list.
    const QList<QStringList> expected = {
        {"A", "C", "D", "E"}, {"A", "D", "E"}, {"A", "D"}};
    EXPECT_EQ(browser->namesAfterRewrite, expected);
    EXPECT_EQ(shownGraphics(), (QStringList{QStringLiteral("A"), QStringLiteral("D")}));

    // One graphic, answered No: asked by name, nothing goes.
    ui().lwContent->clearSelection();
    // After the deletions row 1 is D, which is the name the question has to show.
    ui().lwContent->item(1)->setSelected(true);
    boxes.shown.clear();
    boxes.yesNoAnswers = {false};
    ui().pbDeleteGraphic->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Are you sure you want to delete 'D' from the library?"));
    // The library itself is checked, since a graphic dropped from memory would be lost at the next
    // write.
    EXPECT_EQ(names(*lib), (QStringList{QStringLiteral("A"), QStringLiteral("D")}));
}

TEST_F(ArtBrowserTest, ControlDeletesWithoutAsking)
{
    ArtLibrary *lib = library(QStringLiteral("Lib"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    select(lib);
    struct Case { const char *how; bool key; };
    // The two ways learn of Ctrl differently: the key press carries it in its event, while the
    // button asks heldModifiers, which the test class answers.
    const Case cases[] = {{"Ctrl+Delete on the list", true}, {"the button with Ctrl held", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // Taken anew each round, because the rounds delete from the same library: 3 becomes 2,
        // then 1.
        const qsizetype count = lib->entries().size();
        ui().lwContent->clearSelection();
        ui().lwContent->item(0)->setSelected(true);
        if (c.key) {
            QTest::keyClick(ui().lwContent, Qt::Key_Delete, Qt::ControlModifier);
        } else {
            browser->held = Qt::ControlModifier;
            ui().pbDeleteGraphic->click();
        }
        // No answer was scripted, and none may be needed: a box here would mean that Ctrl was
        // overlooked.
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_EQ(lib->entries().size(), count - 1);
    }
    // A plain Delete key asks.
    ui().lwContent->item(0)->setSelected(true);
    boxes.yesNoAnswers = {false};
    // The held modifier is still Ctrl from the last round, yet the question comes: for a key press
    // the event's own modifiers decide.
    QTest::keyClick(ui().lwContent, Qt::Key_Delete);
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(lib->entries().size(), 1);
}

TEST_F(ArtBrowserTest, TheToolTipShowsTheNameAsTextWithTheSizeInDisplayUnits)
{
    // A name that looks like markup shows whether the tool tip escapes it.
    ArtLibrary *lib = library(QStringLiteral("Lib"), {QStringLiteral("<b>x</b>")});
    select(lib);
    ASSERT_EQ(ui().lwContent->count(), 1);
    const QString tip = ui().lwContent->item(0)->toolTip();
    // The picture is embedded in the tip as base64 data. Only its beginning is compared, as the
    // data depends on how the graphic is drawn.
    EXPECT_TRUE(tip.startsWith(QStringLiteral("<img src=\"data:image/png;base64,")));
    // The name has to appear as typed, so its angle brackets are escaped. The size follows with
    // two decimals and no unit.
    EXPECT_TRUE(tip.endsWith(QStringLiteral("<br>&lt;b&gt;x&lt;/b&gt; - 10.00 x 6.00"))) << tip.right(60).toStdString();
    EXPECT_FALSE(ui().lwContent->item(0)->icon().isNull());
    // The info line is filled from the current row, so making the row current is enough. It gives
    // the same size as the tip, but with units and without trailing zeros.
    ui().lwContent->setCurrentRow(0);
    EXPECT_EQ(ui().lblGraphicInfo->text(), QStringLiteral("<b>x</b> - 10mm x 6mm"));
    EXPECT_EQ(ui().lblGraphicInfo->textFormat(), Qt::AutoText);
}

TEST_F(ArtBrowserTest, ButtonsFollowTheSelections)
{
    ArtLibrary *lib = library(QStringLiteral("Lib"), {QStringLiteral("A")});
    for (QPushButton *b : {ui().pbUnloadLibrary, ui().pbImportFromFile, ui().pbAddToProject,
                           ui().pbImportFromProject, ui().pbDeleteGraphic})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // With shapes selected but no library chosen there is nowhere to add them, so the button stays
    // off.
    browser->setShapesSelected(true);
    EXPECT_FALSE(ui().pbImportFromProject->isEnabled());
    select(lib);
    EXPECT_TRUE(ui().pbUnloadLibrary->isEnabled());
    EXPECT_TRUE(ui().pbImportFromFile->isEnabled());
    // Choosing the library does not turn this button on by itself; the next report of a shape
    // selection does, as the following lines show.
    EXPECT_FALSE(ui().pbImportFromProject->isEnabled());
    browser->setShapesSelected(true);
    EXPECT_TRUE(ui().pbImportFromProject->isEnabled());
    ui().lwContent->item(0)->setSelected(true);
    EXPECT_TRUE(ui().pbDeleteGraphic->isEnabled());
    EXPECT_TRUE(ui().pbAddToProject->isEnabled());
    // Unloading closes the library, so the pointer to it must not be used after this click.
    ui().pbUnloadLibrary->click();
    EXPECT_EQ(ArtLibrary::count(), 0);
    EXPECT_EQ(ui().twLibs->topLevelItemCount(), 0);
    EXPECT_FALSE(ui().pbUnloadLibrary->isEnabled());
    EXPECT_EQ(ui().lwContent->count(), 0);
}

TEST_F(ArtBrowserTest, ABatchOfSmallFilesIsWrittenOnceAndBigOnesInBetween)
{
    const QString svg = QStringLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' width='20mm' height='20mm' viewBox='0 0 20 20'>"
        "<rect x='%1' y='2' width='5' height='5' fill='none' stroke='black'/></svg>");
    QStringList small;
    for (int k = 0; k < 100; ++k) {
        const QString path = dir.filePath(QStringLiteral("s%1.svg").arg(k));
        // The rectangle's x takes ten values in turn; the files differ by name, which is what
        // keeps 100 separate graphics.
        ASSERT_TRUE(testsupport::writeBytes(path, svg.arg(k % 10).toUtf8()));
        small.append(path);
    }
    ArtLibrary *lib = library(QStringLiteral("Lib"), {});
    select(lib);
    browser->importFiles(small);
    // The files are tiny, so the batch stays below the size that forces a write in between, and a
    // single write at the end covers them.
    EXPECT_EQ(browser->rewrites, 1);
    EXPECT_EQ(browser->namesAfterRewrite.last().size(), 100);
    EXPECT_EQ(ui().lwContent->count(), 100);

    // Bitmaps of noise: each some 6 MiB of graphic data, so the third passes 16 MiB.
    QStringList big;
    for (int k = 0; k < 4; ++k) {
        QImage noise(2400, 2400, QImage::Format_RGB32);
        // A fixed seed for each picture gives the same noise on every run, so the sizes, and with
        // them the number of writes, do not vary. Noise is used because it hardly compresses.
        QRandomGenerator random(quint32(k + 1));
        for (int y = 0; y < noise.height(); ++y)
            random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
        const QString path = dir.filePath(QStringLiteral("big%1.png").arg(k));
        ASSERT_TRUE(noise.save(path));
        big.append(path);
    }
    // Both are reset together, so that index 0 below is the first write of this batch.
    browser->rewrites = 0;
    browser->namesAfterRewrite.clear();
    browser->importFiles(big);
    ASSERT_EQ(browser->rewrites, 2);
    // The first write comes after the third picture, when about 18 MiB are waiting: the 100 small
    // graphics and 3 big ones. The fourth is left for the final write, which makes 104.
    EXPECT_EQ(browser->namesAfterRewrite[0].size(), 103);
    EXPECT_EQ(browser->namesAfterRewrite[1].size(), 104);
}

TEST_F(ArtBrowserTest, TheDockTakesNoClicksWhileABatchImports)
{
    const QString svg = QStringLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg' width='20mm' height='20mm' viewBox='0 0 20 20'>"
        "<rect x='2' y='2' width='5' height='5' fill='none' stroke='black'/></svg>");
    QStringList files;
    for (int k = 0; k < 3; ++k) {
        const QString path = dir.filePath(QStringLiteral("f%1.svg").arg(k));
        ASSERT_TRUE(testsupport::writeBytes(path, svg.toUtf8()));
        files.append(path);
    }
    ArtLibrary *lib = library(QStringLiteral("Lib"), {"Kept"});
    // Copied now, because the library would be gone if the unload went through, and its path could
    // then no longer be asked for.
    const QString libPath = lib->path();
    select(lib);

    // Events run after each file: Unload is clicked while the batch is under way.
    QTimer::singleShot(0, browser.get(), [&] { ui().pbUnloadLibrary->click(); });
    // The timer set above cannot fire before events are processed, and that happens inside this
    // call. The dock is disabled at that moment, and Qt's click() does nothing on a disabled
    // button.
    browser->importFiles(files);

    // The dock has to be usable again once the batch is over.
    EXPECT_TRUE(browser->isEnabled());
    // Compares pointers before the library is read: had it been unloaded, the next lines would use
    // a freed object.
    ASSERT_EQ(ArtLibrary::find(libPath), lib);
    // The three files are in although the click came in the middle. The f names stand before Kept,
    // so the sorting ignores letter case.
    EXPECT_EQ(names(*lib), QStringList({"f0", "f1", "f2", "Kept"}));
    EXPECT_EQ(shownGraphics(), names(*lib));
}

TEST_F(ArtBrowserTest, FilesDialogsRememberTheirFolders)
{
    AppPrefs *prefs = appGlobals.prefs;
    // Emptied so that the first dialog has no remembered folder to start in, and the second one
    // shows what the first left behind.
    prefs->LastArtLibraryPath.clear();
    const QString sub = dir.filePath(QStringLiteral("libs"));
    ASSERT_TRUE(QDir().mkpath(sub));
    // One inner list for each dialog, in the order they are opened.
    boxes.fileAnswers = {{sub + QStringLiteral("/First.kfart")}, {sub + QStringLiteral("/Second.kfart")}};
    ui().pbNewLibrary->click();
    ui().pbNewLibrary->click();
    ASSERT_EQ(boxes.fileRequests.size(), 2);
    EXPECT_EQ(boxes.fileRequests[0].caption, QStringLiteral("Create new Library"));
    EXPECT_EQ(boxes.fileRequests[0].filter, QStringLiteral("Art Library Files (*.kfart)"));
    EXPECT_EQ(boxes.fileRequests[0].suffix, QStringLiteral("kfart"));
    EXPECT_EQ(boxes.fileRequests[0].mode, int(MessageBoxes::SaveFile));
    // Where the first dialog starts is not fixed here; it just must not be the folder that is
    // about to be chosen.
    EXPECT_NE(boxes.fileRequests[0].folder, sub);
    EXPECT_EQ(boxes.fileRequests[1].folder, sub);
    EXPECT_EQ(prefs->LastArtLibraryPath, sub);
    EXPECT_EQ(shownLibraries(), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    // The new one is selected.
    EXPECT_EQ(browser->currentLibrary(), ArtLibrary::find(sub + QStringLiteral("/Second.kfart")));

    const QString designs = dir.filePath(QStringLiteral("designs"));
    ASSERT_TRUE(QDir().mkpath(designs));
    // Imports remember their folder in a preference of their own, apart from the one for
    // libraries.
    prefs->LastImportPath = dir.path();
    // No such file is written: the folder is remembered from the choice itself, whether or not
    // anything could be imported.
    boxes.fileAnswers = {{designs + QStringLiteral("/none.svg")}};
    // The button can be used because the library created last is still selected.
    ui().pbImportFromFile->click();
    EXPECT_EQ(boxes.fileRequests[2].caption, QStringLiteral("Import Files"));
    EXPECT_EQ(boxes.fileRequests[2].folder, dir.path());
    EXPECT_EQ(boxes.fileRequests[2].mode, int(MessageBoxes::OpenFiles));
    EXPECT_EQ(prefs->LastImportPath, designs);
}

TEST_F(ArtBrowserTest, LibrariesComeBackInListOrderWhenTheWindowIsBuiltAgain)
{
    ArtLibrary *zeta = library(QStringLiteral("Zeta"), {QStringLiteral("Z")});
    ArtLibrary *alpha = library(QStringLiteral("Alpha"), {QStringLiteral("A")});
    // Alpha stands first though Zeta was opened first. The paths are kept as strings because both
    // libraries are closed before they are compared again.
    const QStringList paths = {alpha->path(), zeta->path()};
    // The window's own dock holds the same list of libraries.
    // The window's "save preferences" event, as the program sends it.
    QEvent save{QEvent::Type(kSavePreferencesEvent)};
    // sendEvent returns after the window has handled the event, so the preference can be read at
    // once.
    QCoreApplication::sendEvent(window.get(), &save);
    EXPECT_EQ(appGlobals.prefs->ArtLibraries, paths);
    // Both docks go before the libraries are closed. The list is then empty, and only the saved
    // preference can bring the libraries back.
    browser.reset();
    window.reset();
    ArtLibrary::closeAll();
    window = std::make_unique<MainWindow>();
    browser = std::make_unique<CountingBrowser>();
    // The count stays at 2 although the window and a second dock were both built: neither adds the
    // libraries twice.
    ASSERT_EQ(ArtLibrary::count(), 2);
    EXPECT_EQ(ArtLibrary::at(0)->path(), paths[0]);
    EXPECT_EQ(ArtLibrary::at(1)->path(), paths[1]);
    QTreeWidget *tree = window->artBrowserDock->form()->twLibs;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->toolTip(0), paths[0]);
    EXPECT_EQ(tree->topLevelItem(1)->toolTip(0), paths[1]);
    // The libraries come back unselected.
    EXPECT_TRUE(tree->selectedItems().isEmpty());
}

TEST_F(ArtBrowserTest, ActivationReadsLibrariesAnotherProgramRewroteOnlyWithTheSystemClipboard)
{
    // The window's own dock is used, because the activation event is sent to the window.
    ArtBrowser *dock = window->artBrowserDock;
    const QString path = dir.filePath(QStringLiteral("Shared.kfart"));
    {
        ArtLibrary made;
        ASSERT_TRUE(made.createEmpty(path));
        ASSERT_TRUE(addRectGraphic(made, QStringLiteral("One")));
        ASSERT_TRUE(made.rewrite());
    }
    ASSERT_TRUE(ArtLibrary::open(path));
    // Selected as it is added, so that the list shows its graphics and a reload can be seen there.
    ASSERT_TRUE(dock->addLibraryItem(ArtLibrary::find(path), true));
    ASSERT_EQ(dock->form()->lwContent->count(), 1);

    const auto rewriteElsewhere = [&](const QString &name, int secondsLater) {
        // A separate object outside the shared list plays the other program: it changes the file
        // while the open library knows nothing of it.
        ArtLibrary other;
        ASSERT_TRUE(other.load(path));
        ASSERT_TRUE(addRectGraphic(other, name));
        ASSERT_TRUE(other.rewrite());
        QFile f(path);
        // Qt sets a file's time only through an open file. ReadWrite keeps the contents, where
        // WriteOnly would cut the file to nothing.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The time is pushed ahead because the two writes can come so close together that the file
        // system gives them the same time, and the change would not show.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(secondsLater), QFileDevice::FileModificationTime));
    };
    const auto activate = [&] {
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window.get(), &activation);
    };

    appGlobals.prefs->UseSystemClipboard = false;
    // The file now holds two graphics, while the open library still has the one it read.
    rewriteElsewhere(QStringLiteral("Two"), 10);
    activate();
    EXPECT_EQ(ArtLibrary::find(path)->entries().size(), 1);
    EXPECT_EQ(dock->form()->lwContent->count(), 1);

    appGlobals.prefs->UseSystemClipboard = true;
    // The file was not touched again, so this also shows that the activation before did not mark
    // the change as already seen.
    activate();
    EXPECT_EQ(ArtLibrary::find(path)->entries().size(), 2);
    ASSERT_EQ(dock->form()->lwContent->count(), 2);
    EXPECT_EQ(dock->form()->lwContent->item(1)->text(), QStringLiteral("Two"));
    // The reload is silent: nothing is reported in the status bar.
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

// Load Library with a pipe, a device, a file that is no library and a good one: the good one
// is listed, each of the others is told in a box naming why, and nothing waits.
TEST_F(ArtBrowserTest, LoadingFilesThatAreNoLibrarySaysWhyAtOnce)
{
    const QString pipe = dir.filePath(QStringLiteral("Pipe.kfart"));
    // Nothing writes to this pipe, so a plain open for reading would wait without end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("Zero.kfart"));
    // A link with a library's suffix that leads to a device whose data never ends, so reading it
    // to the end would not finish either.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString headless = dir.filePath(QStringLiteral("Headless.kfart"));
    // Three bytes: an ordinary, readable file, refused for its contents alone.
    ASSERT_TRUE(testsupport::writeBytes(headless, "abc"));
    const QString good = dir.filePath(QStringLiteral("Good.kfart"));
    QString why;
    ASSERT_TRUE(ArtFileWriter::writeEmpty(good, &why)) << why.toStdString();
    // One dialog with four files chosen. The good one comes last, so it is listed only if the
    // failures before it do not end the loading.
    boxes.fileAnswers = {{pipe, zero, headless, good}};
    QElapsedTimer clock;
    clock.start();
    ui().pbLoadLibrary->click();
    // A generous limit for four tiny files; it is there to catch waiting on the pipe or the
    // device.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(shownLibraries(), QStringList{QStringLiteral("Good")});
    // In the order the files were chosen, which is the order the boxes have to come in.
    const struct { QString path; const char *reason; } told[] = {
        {pipe, "it is a pipe, not a file"},
        {zero, "it is a device, not a file"},
        {headless, "it has no art library header"},
    };
    // Fatal, because the loop below reads three entries.
    ASSERT_EQ(boxes.shown.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes.shown[i].title, QStringLiteral("Art library not opened"));
        EXPECT_EQ(boxes.shown[i].text, QStringLiteral("The art library %1 could not be opened:\n%2")
                                           .arg(QDir::toNativeSeparators(told[i].path), QLatin1String(told[i].reason)));
    }
}
