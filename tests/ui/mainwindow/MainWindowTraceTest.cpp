// Trace Image and Multi Trace on the real window. Trace Image adds the dialog's paths over the
// bitmap as one undo step (deleting the bitmap when asked, never the view's camera image) and
// records nothing when nothing was traced. Multi Trace stops at the first SVG it cannot write,
// never overwrites a file unasked, and stops before the next file when cancelled.
#include "ui/mainwindow/MainWindow.h"

#include "ui/mainwindow/MainWindowTraceBed.h"

using namespace tracebed;

// Adds nothing to TraceBed. GoogleTest builds a new fixture object for each test, so window,
// scratch folders and scripted answers start fresh between tests, but not between the cases looped
// over inside one test.
class MainWindowTraceTest : public TraceBed
{
};

TEST_F(MainWindowTraceTest, TraceImageAddsThePathsOverTheBitmapAsOneStep)
{
    struct Case { const char *name; bool deleteOn; };
    for (const Case &c : {Case{"keeping the bitmap", false}, Case{"deleting the bitmap", true}}) {
        SCOPED_TRACE(c.name);
        clearDocument();
        BitmapShape *bitmap = addBitmap(squareImage(), QStringLiteral("square.png"));
        window->setSelection({bitmap});
        // Drops whatever setting up the bitmap may have recorded, so that the list of undo names
        // checked below holds the trace alone.
        appGlobals.undoStack.clear();
        const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
        // Worked out before the trace, because the deleting case takes the bitmap out of the
        // document.
        const Matrix2x3 expected = tracedPixelTransform(*bitmap, bitmap->image->size());

        window->script = acceptWith(c.deleteOn);
        selectAndTrace(bitmap);
        // The field starts at -1, so a 0 here has to come from runTraceImageDialog having copied
        // the id of a stopped timer.
        EXPECT_EQ(window->autoSaveTimerDuringDialog, 0) << "the auto-save tick pauses for the dialog";
        EXPECT_NE(window->autoSaveTimerId, 0) << "and runs again afterwards";
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Trace Bitmap")});

        const QList<Shape *> top = topLevel();
        // Keeping leaves the bitmap and the new group, deleting leaves the group alone. The bitmap
        // pointer is merely compared afterwards, not followed.
        ASSERT_EQ(top.size(), c.deleteOn ? 1 : 2);
        EXPECT_EQ(top.contains(bitmap), !c.deleteOn);
        // The paths lie over the bitmap, so their group is last in the document's order. The kind
        // is asserted before any group member is used through the cast.
        auto *group = static_cast<GroupShape *>(top.last());
        ASSERT_EQ(group->kind(), ShapeKind::Group);
        EXPECT_EQ(group->transform, expected);
        // squareImage holds a single dark block of 20 by 20 pixels, which gives one path.
        EXPECT_EQ(group->countShapes(), 1);
        EXPECT_EQ(group->firstChild()->cutSetting, currentCutSetting(false));
        EXPECT_EQ(window->currentSelection().shapes, QList<Shape *>{group});

        // Undo has to restore the state before the trace and redo this one, so the added group and
        // the deleted bitmap must travel together in the one step.
        const DocumentSnapshot after = DocumentSnapshot::of(*appGlobals.document);
        appGlobals.undoStack.undo();
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
        appGlobals.undoStack.redo();
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), after);
    }
}

// A blank image traces to nothing: the bitmap stays even with the delete option on, and
// nothing is recorded; a cancelled dialog records nothing either.
TEST_F(MainWindowTraceTest, NothingTracedOrCancelledRecordsNothing)
{
    QImage blank(80, 60, QImage::Format_Grayscale8);
    blank.fill(255);
    struct Case { const char *name; QImage image; bool accept; };
    const Case cases[] = {{"blank image, delete on, OK", blank, true}, {"cancelled", squareImage(), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearDocument();
        BitmapShape *bitmap = addBitmap(c.image, QStringLiteral("case.png"));
        window->setSelection({bitmap});
        appGlobals.undoStack.clear();
        const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
        // An empty function makes runTraceImageDialog reject the dialog. It still waits for the
        // first trace to finish, so the cancelled case has traced paths at hand and drops them.
        window->script = c.accept ? acceptWith(true) : std::function<void(TraceImageDialog &)>();
        selectAndTrace(bitmap);
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
        EXPECT_EQ(topLevel(), QList<Shape *>{bitmap});
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
        EXPECT_NE(window->autoSaveTimerId, 0);
    }
    // Both cases share one window, so 2 shows that the dialog opened each time and that the empty
    // undo list does not come from a command that did nothing.
    EXPECT_EQ(window->dialogsRun, 2);
}

TEST_F(MainWindowTraceTest, TheCameraImageIsTracedButNeverDeleted)
{
    auto *overlay = new BitmapShape;
    ASSERT_TRUE(overlay->setImage(squareImage(), false, false, false));
    window->ewEdit->setOverlayImage(overlay);
    ASSERT_EQ(window->ewEdit->overlay.get(), overlay);
    window->script = acceptWith(true);
    // Called directly instead of through selectAndTrace, since the overlay belongs to the view and
    // is not among the document's shapes. For the same reason the group is the single top-level
    // shape afterwards, despite the delete option being on.
    window->traceBitmap(overlay);
    EXPECT_EQ(window->ewEdit->overlay.get(), overlay);
    ASSERT_EQ(topLevel().size(), 1);
    EXPECT_EQ(topLevel().first()->kind(), ShapeKind::Group);
    appGlobals.undoStack.undo();
    EXPECT_TRUE(topLevel().isEmpty());
    EXPECT_EQ(window->ewEdit->overlay.get(), overlay);
}

TEST_F(MainWindowTraceTest, AnSvgThatCannotBeWrittenStopsTheBatch)
{
    // A folder of its own, so that taking away write permission leaves the shared folder, where
    // after.svg would go, writable.
    QTemporaryDir lockedDir;
    ASSERT_TRUE(lockedDir.isValid());
    const QString locked = writeImage(frameImage(60, 40), QStringLiteral("locked.png"), lockedDir.path());
    const QString after = writeImage(frameImage(60, 40), QStringLiteral("after.png"));
    const QString lockedSvg = lockedDir.filePath(QStringLiteral("locked.svg"));
    // Reading and entering stay allowed, so locked.png still loads and the failure comes from
    // creating the SVG. The image had to be written before this.
    QFile::setPermissions(lockedDir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Opening a new file succeeds here just when the permissions are not enforced.
    QFile probe(lockedDir.filePath(QStringLiteral("probe")));
    if (probe.open(QIODevice::WriteOnly)) {
        // Permissions do not bind this user (root): a folder standing where the file would be
        // written keeps it from being created all the same.
        probe.close();
        probe.remove();
        ASSERT_TRUE(QDir(lockedDir.path()).mkdir(QStringLiteral("locked.svg.new")));
    }
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);

    boxes.fileAnswers = {{locked, after}};
    window->ui->actionMulti_Trace->setEnabled(true);
    window->ui->actionMulti_Trace->trigger();
    // Write permission comes back before the checks, so that QTemporaryDir can delete the folder's
    // contents even if one of them fails.
    QFile::setPermissions(lockedDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(boxes.shown, (QList<ScriptedMessageBoxes::Shown>{
                               {QStringLiteral("critical"), QStringLiteral("Save failed"),
                                QStringLiteral("Kerfora was unable to create '%1'").arg(lockedSvg)}}));
    EXPECT_FALSE(QFileInfo::exists(lockedSvg));
    EXPECT_TRUE(svgFiles(files.path()).isEmpty()) << "the image after it stays untraced";
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
}

TEST_F(MainWindowTraceTest, ExistingSvgFilesAreReplacedOnlyWhenTheUserSaysSo)
{
    const QString image = writeImage(frameImage(60, 40), QStringLiteral("logo.png"));
    const QString other = writeImage(frameImage(50, 50), QStringLiteral("other.png"));
    const QString existing = files.filePath(QStringLiteral("logo.svg"));
    const QByteArray old = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
    struct Case { const char *name; bool yes; QStringList files; bool replaced; };
    // Only logo.png has an SVG in its way. On no, its output goes to logo-1.svg and the old file
    // keeps its bytes; other.svg is written under its plain name in both cases. The lists are in
    // name order, where '-' sorts before '.'.
    const Case cases[] = {
        {"no: new names beside", false, {"logo-1.svg", "logo.svg", "other.svg"}, false},
        {"yes: replaced", true, {"logo.svg", "other.svg"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's output; a leftover other.svg would be a second clash and a
        // leftover logo-1.svg would take the free name.
        for (const QString &f : svgFiles(files.path()))
            QFile::remove(files.filePath(f));
        ASSERT_TRUE(testsupport::writeBytes(existing, old));
        boxes.shown.clear();
        boxes.yesNoAnswers = {c.yes};
        boxes.fileAnswers = {{image, other}};
        window->ui->actionMulti_Trace->setEnabled(true);
        window->ui->actionMulti_Trace->trigger();

        ASSERT_EQ(boxes.shown.size(), 1) << "asked once for the whole batch";
        EXPECT_EQ(boxes.shown[0].icon, QStringLiteral("question"));
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Replace existing files?"));
        EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("No"));
        EXPECT_EQ(svgFiles(files.path()), c.files);
        EXPECT_EQ(testsupport::readBytes(existing) != old, c.replaced);
        // No partly written .new file may stay behind, whichever answer was given.
        EXPECT_TRUE(QDir(files.path()).entryList({QStringLiteral("*.new")}).isEmpty());
    }
}

// Cancel in the progress dialog ends the batch before the next file; what was written stays.
TEST_F(MainWindowTraceTest, CancelStopsTheBatchBeforeTheNextFile)
{
    const QStringList images = {writeImage(frameImage(60, 40), QStringLiteral("a.png")),
                                writeImage(frameImage(60, 40), QStringLiteral("b.png")),
                                writeImage(frameImage(60, 40), QStringLiteral("c.png"))};
    int traced = 0;
    // Runs inside traceFileToSvg's override, after the real method has returned, so a.svg is
    // already written when the click lands. A failed assertion in here leaves the lambda, not the
    // test.
    window->afterFile = [&] {
        if (++traced != 1)
            return;
        auto *progress = window->findChild<QProgressDialog *>();
        ASSERT_NE(progress, nullptr);
        // QProgressDialog normally waits a while before it appears, and a batch this short could
        // end first; showing it makes the button clickable.
        progress->show();
        QPushButton *cancel = progress->findChild<QPushButton *>();
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
    boxes.fileAnswers = {images};
    window->ui->actionMulti_Trace->setEnabled(true);
    window->ui->actionMulti_Trace->trigger();
    // The count goes up once per file handled, so 1 means that b.png was never begun, not merely
    // that its SVG is absent.
    EXPECT_EQ(traced, 1);
    EXPECT_EQ(svgFiles(files.path()), QStringList{QStringLiteral("a.svg")});
    EXPECT_TRUE(boxes.shown.isEmpty());
}
