// Trace Image and Multi Trace on the real window. Trace Image adds the dialog's paths over the
// bitmap as one undo step (deleting the bitmap when asked, never the view's camera image) and
// records nothing when nothing was traced. Multi Trace writes one SVG beside each image that
// loads, judged by xmllint, rsvg-convert and ImageMagick against the image itself, stops at
// the first SVG it cannot write, never overwrites a file unasked, and leaves the project
// alone.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoStack.h"
#include "planning/BitmapTracer.h"
#include "support/DocumentSnapshot.h"
#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/trace/TraceImageDialog.h"
#include "ui/trace/TracePlacement.h"
#include "ui/trace/Ui_TraceImageDialog.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <iostream>
#include <memory>

namespace {

using testsupport::DocumentSnapshot;
using testsupport::ScriptedMessageBoxes;

constexpr int kTraceWaitMs = 5000;
// Rendered SVG against its image: at most this share of the pixels may differ.
constexpr double kMaxPixelDifference = 0.02;
// The fixtures' resolution: ten pixels per millimetre.
constexpr int kFixtureDotsPerMetre = 10000;
constexpr int kFixtureDpi = 254;

// The dialog answered by a script instead of a user: the script sets the form and ends the
// dialog; without one the dialog is cancelled.
class TraceWindow : public MainWindow
{
public:
    std::function<void(TraceImageDialog &)> script;
    int autoSaveTimerDuringDialog = -1;
    int dialogsRun = 0;
    // Run after each file of a batch, while its progress dialog is up.
    std::function<void()> afterFile;

protected:
    bool traceFileToSvg(const QString &imagePath, const QString &svgPath, Point2 centre, Translator &svg) override
    {
        const bool written = MainWindow::traceFileToSvg(imagePath, svgPath, centre, svg);
        if (afterFile)
            afterFile();
        return written;
    }

    int runTraceImageDialog(TraceImageDialog &dialog) override
    {
        ++dialogsRun;
        autoSaveTimerDuringDialog = autoSaveTimerId;
        dialog.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.traceCount() > 0 && !dialog.tracePending(); },
                                    kTraceWaitMs));
        if (script)
            script(dialog);
        else
            dialog.reject();
        return dialog.result();
    }
};

// Black on white; a frame along every edge, so that the traced paths span the whole image,
// and two blocks in opposite corners of different sizes, so that a flipped or turned file
// cannot pass for the image.
QImage frameImage(int w, int h)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(255);
    const auto block = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                img.setPixel(x, y, qRgb(0, 0, 0));
    };
    block(0, 0, w, 5);
    block(0, h - 5, w, h);
    block(0, 0, 5, h);
    block(w - 5, 0, w, h);
    block(15, 15, 45, 35);
    block(w - 40, h - 25, w - 15, h - 12);
    return img;
}

QImage squareImage()
{
    QImage img(100, 50, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 10; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

class MainWindowTraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(files.isValid());
        MessageBoxes::install(&boxes);
        window = std::make_unique<TraceWindow>();
        clearDocument();
        window->startAutoSaveTimer();
    }
    void TearDown() override
    {
        clearDocument();
        appGlobals.document->modified = false;
        window.reset();
        MessageBoxes::install(nullptr);
    }

    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }

    static QList<Shape *> topLevel()
    {
        QList<Shape *> out;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }

    QString writeImage(const QImage &image, const QString &name, const QString &folder = {})
    {
        const QString path = (folder.isEmpty() ? files.path() : folder) + QLatin1Char('/') + name;
        QImage img = image;
        img.setDotsPerMeterX(kFixtureDotsPerMetre);
        img.setDotsPerMeterY(kFixtureDotsPerMetre);
        EXPECT_TRUE(img.save(path)) << path.toStdString();
        return path;
    }

    // A bitmap of the document, loaded from a file as the import loads it, turned and moved.
    BitmapShape *addBitmap(const QImage &img, const QString &name)
    {
        auto *bitmap = new BitmapShape;
        bitmap->cutSetting = cutSettingAt(0, true);
        EXPECT_TRUE(bitmap->loadFromFile(writeImage(img, name)));
        Matrix2x3 m = Matrix2x3().fromRotation(0.5f);
        m.setTranslation({60.0f, 70.0f});
        bitmap->setTransform(m);
        appGlobals.document->addShape(bitmap, true);
        return bitmap;
    }

    void selectAndTrace(Shape *s)
    {
        window->setSelection({s});
        window->ui->actionTrace_Image->setEnabled(true);
        window->ui->actionTrace_Image->trigger();
    }

    // OK with the threshold slider moved and the delete option as given.
    static std::function<void(TraceImageDialog &)> acceptWith(bool deleteOn)
    {
        return [deleteOn](TraceImageDialog &d) {
            d.form()->hsThreshold->setValue(140);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !d.tracePending(); }, kTraceWaitMs));
            d.form()->cbDeleteImageAfterTrace->setChecked(deleteOn);
            d.accept();
        };
    }

    QStringList svgFiles(const QString &folder) const
    {
        return QDir(folder).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir files;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TraceWindow> window;
};

} // namespace

TEST_F(MainWindowTraceTest, TraceImageAddsThePathsOverTheBitmapAsOneStep)
{
    struct Case { const char *name; bool deleteOn; };
    for (const Case &c : {Case{"keeping the bitmap", false}, Case{"deleting the bitmap", true}}) {
        SCOPED_TRACE(c.name);
        clearDocument();
        BitmapShape *bitmap = addBitmap(squareImage(), QStringLiteral("square.png"));
        window->setSelection({bitmap});
        appGlobals.undoStack.clear();
        const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
        const Matrix2x3 expected = tracedPixelTransform(*bitmap, bitmap->image->size());

        window->script = acceptWith(c.deleteOn);
        selectAndTrace(bitmap);
        EXPECT_EQ(window->autoSaveTimerDuringDialog, 0) << "the auto-save tick pauses for the dialog";
        EXPECT_NE(window->autoSaveTimerId, 0) << "and runs again afterwards";
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Trace Bitmap")});

        const QList<Shape *> top = topLevel();
        ASSERT_EQ(top.size(), c.deleteOn ? 1 : 2);
        EXPECT_EQ(top.contains(bitmap), !c.deleteOn);
        auto *group = static_cast<GroupShape *>(top.last());
        ASSERT_EQ(group->kind(), ShapeKind::Group);
        EXPECT_EQ(group->transform, expected);
        EXPECT_EQ(group->countShapes(), 1);
        EXPECT_EQ(group->firstChild()->cutSetting, currentCutSetting(false));
        EXPECT_EQ(window->currentSelection().shapes, QList<Shape *>{group});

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
        window->script = c.accept ? acceptWith(true) : std::function<void(TraceImageDialog &)>();
        selectAndTrace(bitmap);
        EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
        EXPECT_EQ(topLevel(), QList<Shape *>{bitmap});
        EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
        EXPECT_NE(window->autoSaveTimerId, 0);
    }
    EXPECT_EQ(window->dialogsRun, 2);
}

TEST_F(MainWindowTraceTest, TheCameraImageIsTracedButNeverDeleted)
{
    auto *overlay = new BitmapShape;
    ASSERT_TRUE(overlay->setImage(squareImage(), false, false, false));
    window->ewEdit->setOverlayImage(overlay);
    ASSERT_EQ(window->ewEdit->overlay.get(), overlay);
    window->script = acceptWith(true);
    window->traceBitmap(overlay);
    EXPECT_EQ(window->ewEdit->overlay.get(), overlay);
    ASSERT_EQ(topLevel().size(), 1);
    EXPECT_EQ(topLevel().first()->kind(), ShapeKind::Group);
    appGlobals.undoStack.undo();
    EXPECT_TRUE(topLevel().isEmpty());
    EXPECT_EQ(window->ewEdit->overlay.get(), overlay);
}

TEST_F(MainWindowTraceTest, MultiTraceWritesAnSvgBesideEachImageThatLoads)
{
    // Filled, so that the rendered file can be held against the image pixel for pixel.
    CutSetting *layer = currentCutSetting(false);
    ASSERT_NE(layer, nullptr);
    layer->subLayers[0].type = CutType::Fill;
    const QString first = writeImage(frameImage(120, 80), QStringLiteral("first.png"));
    const QString broken = files.filePath(QStringLiteral("second.png"));
    ASSERT_TRUE(testsupport::writeBytes(broken, "\x89PNG but not really"));
    const QString third = writeImage(frameImage(90, 100), QStringLiteral("third.bmp"));
    BitmapShape *kept = addBitmap(squareImage(), QStringLiteral("kept.png"));
    window->setSelection({kept});
    appGlobals.undoStack.clear();
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
    appGlobals.prefs->LastImportPath = QStringLiteral("/nowhere");

    boxes.fileAnswers = {{first, broken, third}};
    window->ui->actionMulti_Trace->setEnabled(true);
    window->ui->actionMulti_Trace->trigger();

    ASSERT_EQ(boxes.fileRequests.size(), 1);
    EXPECT_EQ(boxes.fileRequests[0].caption, QStringLiteral("Import a file"));
    EXPECT_EQ(boxes.fileRequests[0].folder, QStringLiteral("/nowhere"));
    EXPECT_EQ(boxes.fileRequests[0].mode, int(MessageBoxes::OpenFiles));
    EXPECT_TRUE(boxes.fileRequests[0].filter.startsWith(QStringLiteral("Image files (*.")));
    EXPECT_EQ(appGlobals.prefs->LastImportPath, QFileInfo(first).absolutePath());
    EXPECT_EQ(svgFiles(files.path()), (QStringList{QStringLiteral("first.svg"), QStringLiteral("third.svg")}));
    for (const ScriptedMessageBoxes::Shown &s : boxes.shown)
        EXPECT_NE(s.title, QStringLiteral("Save failed"));

    // The project is as it was.
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    EXPECT_EQ(window->currentSelection().shapes, QList<Shape *>{kept});

    if (QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("compare")).isEmpty())
        GTEST_SKIP() << "xmllint, rsvg-convert or ImageMagick is missing (scripts/install-deps.sh)";
    for (const QString &image : {first, third}) {
        SCOPED_TRACE(image.toStdString());
        const QFileInfo info(image);
        const QString svg = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".svg");
        const testsupport::ToolResult lint = testsupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg});
        EXPECT_EQ(lint.exitCode, 0) << lint.err.constData();

        const QImage source(image);
        const QString rendered = svg + QStringLiteral(".png");
        // At the image's own resolution the file's millimetres come out as the image's pixels.
        const QString dpi = QString::number(kFixtureDpi);
        const testsupport::ToolResult render = testsupport::runTool(
            QStringLiteral("rsvg-convert"), {QStringLiteral("-d"), dpi, QStringLiteral("-p"), dpi, QStringLiteral("-b"),
                                             QStringLiteral("white"), QStringLiteral("-o"), rendered, svg});
        ASSERT_EQ(render.exitCode, 0) << render.err.constData();
        ASSERT_EQ(QImage(rendered).size(), source.size());
        const QString reference = svg + QStringLiteral(".ref.png");
        ASSERT_TRUE(source.convertToFormat(QImage::Format_Grayscale8).save(reference));
        const testsupport::ToolResult bw = testsupport::runTool(
            QStringLiteral("convert"), {rendered, QStringLiteral("-alpha"), QStringLiteral("remove"), QStringLiteral("-colorspace"),
                                        QStringLiteral("Gray"), QStringLiteral("-threshold"), QStringLiteral("50%"), rendered});
        ASSERT_EQ(bw.exitCode, 0) << bw.err.constData();
        const testsupport::ToolResult diff = testsupport::runTool(
            QStringLiteral("compare"), {QStringLiteral("-metric"), QStringLiteral("AE"), reference, rendered,
                                        QStringLiteral("null:")});
        ASSERT_NE(diff.exitCode, 2) << diff.err.constData();
        const double differing = diff.err.trimmed().split(' ').first().toDouble();
        std::cout << "pixels differing: " << differing << std::endl;
        EXPECT_LE(differing, kMaxPixelDifference * source.width() * source.height())
            << differing << " pixels differ";
    }
    layer->subLayers[0].type = CutType::Line;
}

TEST_F(MainWindowTraceTest, AnSvgThatCannotBeWrittenStopsTheBatch)
{
    QTemporaryDir lockedDir;
    ASSERT_TRUE(lockedDir.isValid());
    const QString locked = writeImage(frameImage(60, 40), QStringLiteral("locked.png"), lockedDir.path());
    const QString after = writeImage(frameImage(60, 40), QStringLiteral("after.png"));
    const QString lockedSvg = lockedDir.filePath(QStringLiteral("locked.svg"));
    QFile::setPermissions(lockedDir.path(), QFile::ReadOwner | QFile::ExeOwner);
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
    const Case cases[] = {
        {"no: new names beside", false, {"logo-1.svg", "logo.svg", "other.svg"}, false},
        {"yes: replaced", true, {"logo.svg", "other.svg"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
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
    window->afterFile = [&] {
        if (++traced != 1)
            return;
        auto *progress = window->findChild<QProgressDialog *>();
        ASSERT_NE(progress, nullptr);
        progress->show();
        QPushButton *cancel = progress->findChild<QPushButton *>();
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
    boxes.fileAnswers = {images};
    window->ui->actionMulti_Trace->setEnabled(true);
    window->ui->actionMulti_Trace->trigger();
    EXPECT_EQ(traced, 1);
    EXPECT_EQ(svgFiles(files.path()), QStringList{QStringLiteral("a.svg")});
    EXPECT_TRUE(boxes.shown.isEmpty());
}
