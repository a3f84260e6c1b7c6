// File > Export, Save Processed Bitmap and Save Background Capture on the offscreen window, with
// the file-dialog program's stand-in choosing names and scripted message boxes: the dialog's
// filters and preselection, what reaches the translator, the variable texts around the write,
// and the failures that must be told while an earlier file keeps its bytes.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/TextSwitches.h"
#include "document/text/VariableText.h"
#include "document/translators/Translator.h"
#include "support/FullTmpfs.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedFileDialog.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/UnwritableFile.h"
#include "ui/mainwindow/ExportFiles.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <unistd.h>

#include <iostream>
#include <memory>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Triggers the window's actions and compares what reaches the disk, the preferences and the
// message boxes with what a case expects. A test adds shapes, queues the dialog's answer, then
// triggers the action, because the answer has to be waiting when the action asks for a name.
// ExportWindow can put a recording translator in place of the real one where the shapes and texts
// handed over matter more than the file. The document, the preferences and the variable-text state
// are reached through globals, so SetUp and TearDown set or clear the parts the tests touch.
const QString kSvgFilter = QStringLiteral("SVG Files (*.svg)");
// The order counts: a filter index is a position in this list, continued by the picture filters
// where those are offered.
const QStringList kVectorFilters{QStringLiteral("Illustrator Files (*.ai)"), QStringLiteral("AutoCAD DXF Files (*.dxf)"),
                                  kSvgFilter};
const QStringList kPictureFilterTexts{QStringLiteral("PNG file (*.png)"), QStringLiteral("JPG file (*.jpg)"),
                                      QStringLiteral("BMP file (*.bmp)")};
constexpr int kSvgIndex = 2;
// The three vector filters take 0 to 2, so the first picture filter is 3 and the JPG one kPngIndex
// + 1 = 4.
constexpr int kPngIndex = 3;
// Serial format: "0ddd" shows the counter in three digits.
const QString kSerialFormat = QStringLiteral("0ddd");
// Two digits for a three-digit format, so the output value "042" shows the padding and cannot be
// mistaken for the design text "0ddd".
constexpr int kSerialValue = 42;

// What a translator saw while it wrote.
struct Written
{
    // Borrowed pointers, compared by identity and order; they are good only as long as the shapes
    // live.
    QList<Shape *> shapes;
    // Sampled during the write, because the flag is expected to be false again once the export has
    // returned.
    bool evaluating = false;
    QStringList texts;
};

// Writes a few bytes, records what it was given, and answers as told.
class RecordingTranslator : public Translator
{
public:
    // The log is held by reference because the export owns the translator through a unique_ptr;
    // the record has to live in the window to be readable afterwards.
    RecordingTranslator(Written &log, bool succeed) : log(log), succeed(succeed) {}
    QString name() const override { return QStringLiteral("recording"); }
    bool exportShapes(const QList<Shape *> &shapes, QIODevice *device) override
    {
        log.shapes = shapes;
        log.evaluating = evaluateVariableText;
        // Only the shapes handed over directly are looked at; a text inside a group would not be
        // recorded.
        for (Shape *s : shapes) {
            if (s->kind() == ShapeKind::Text)
                log.texts << static_cast<TextShape *>(s)->evaluatedText();
        }
        // Bytes go out before the answer, so a translator told to fail has already begun its
        // output, which is the case where an earlier file could be harmed.
        device->write("partial");
        return succeed;
    }

private:
    Written &log;
    bool succeed;
};

// Replaces the main window's choice of translator while the rest of the export runs unchanged. The
// writer is looked up at each export, so a test can change it between two runs of the same window.
class ExportWindow : public MainWindow
{
public:
    enum class Writer { Registry, Recording, Failing };
    Writer writer = Writer::Registry;
    Written written;

protected:
    std::unique_ptr<Translator> createExportTranslator(const QString &suffix) override
    {
        if (writer == Writer::Registry)
            return MainWindow::createExportTranslator(suffix);
        // The real lookup still decides whether a suffix is known, so an unknown one gives null
        // here too.
        if (!MainWindow::createExportTranslator(suffix))
            return nullptr;
        return std::make_unique<RecordingTranslator>(written, writer == Writer::Recording);
    }
};

// A file that cannot be opened gives an empty array, so a missing file compares equal before and
// after; cases that expect no file need a separate existence check.
QByteArray sha256(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// Steps of 7 across and 31 down make neighbours differ in both directions, so a flipped or shifted
// picture does not compare equal: pixel (1,0) is 7, (0,1) is 31 and (7,3) is 142. Equal red, green
// and blue keep the grey value exact.
QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 31) % 256, (x * 7 + y * 31) % 256, (x * 7 + y * 31) % 256));
    return image;
}

using testsupport::FullTmpfs;

class MainWindowExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<ExportWindow>();
        dialog = std::make_unique<testsupport::ScriptedFileDialog>();
        ASSERT_TRUE(dialog->isValid());
        // The dialog is expected to open in this folder, which the first test reads back from its
        // request.
        prefs().LastExportPath = dir.path();
        evaluateVariableText = false;
        variableText.current = kSerialValue;
    }
    // Selection and modified flag are cleared while the window still exists. The counter goes back
    // to 0 because it is global and would otherwise carry 42 into whatever runs next in the
    // process.
    void TearDown() override
    {
        window->setSelection({});
        appGlobals.document->modified = false;
        dialog.reset();
        window.reset();
        variableText.current = 0;
    }

    AppPrefs &prefs() { return *appGlobals.prefs; }

    // Sizes are half extents, so the defaults give a rectangle of 20 by 10. With a group given,
    // the rectangle becomes its child and is not added to the document itself; the caller adds the
    // group.
    RectShape *addRect(Point2 centre, float halfWidth = 10.0f, float halfHeight = 5.0f, GroupShape *into = nullptr)
    {
        auto *r = new RectShape;
        r->halfWidth = halfWidth;
        r->halfHeight = halfHeight;
        r->cutSetting = cutSettingAt(0, false);
        r->setTransform(Matrix2x3::fromTranslation(centre));
        if (into)
            into->addChild(r, false);
        else
            appGlobals.document->addShape(r, true);
        return r;
    }
    BitmapShape *addBitmap(const QImage &image)
    {
        auto *b = new BitmapShape;
        b->cutSetting = cutSettingAt(0, true);
        // EXPECT, not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(b->setImage(image, false, false, false));
        b->setTransform(Matrix2x3::fromTranslation({50, 50}));
        appGlobals.document->addShape(b, true);
        return b;
    }
    // The stored text stays "0ddd"; evaluatedText() is expected to give "042" only while the
    // export has variable texts switched on.
    TextShape *addSerialText()
    {
        auto *t = new TextShape;
        t->setText(kSerialFormat);
        t->evalMode = TextShape::EvalSerial;
        t->cutSetting = cutSettingAt(0, false);
        t->setTransform(Matrix2x3::fromTranslation({20, 20}));
        appGlobals.document->addShape(t, true);
        return t;
    }

    // Enabled by hand first, since trigger() does nothing on a disabled action. The callers check
    // the results straight after it returns, without running an event loop.
    void runExport()
    {
        window->ui->actionExport->setEnabled(true);
        window->ui->actionExport->trigger();
    }
    // Comparing the whole list with one title also proves that no second box was shown.
    QStringList titles() const
    {
        QStringList out;
        for (const auto &s : boxes.shown)
            out << s.title;
        return out;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir dir;
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed{boxes};
    std::unique_ptr<ExportWindow> window;
    std::unique_ptr<testsupport::ScriptedFileDialog> dialog;
};

TEST_F(MainWindowExportTest, TheDialogOffersPictureFiltersForOneBitmapAloneAndPreselectsTheLastFilter)
{
    BitmapShape *bitmap = addBitmap(gradient(8, 4));
    RectShape *rect = addRect({10, 10});
    struct Case
    {
        const char *what;
        QList<Shape *> selected;
        // Removes the rectangle for good, so such a case has to come after every case that selects
        // it.
        bool onlyBitmapInDocument;
        QString lastType;
        QString caption;
        QStringList filters;
        // Position in the offered filters, or -1 where the remembered one is not among them.
        int preselected;
    };
    const QString selectedCaption = QStringLiteral("Export selected vectors to file");
    const QString projectCaption = QStringLiteral("Export project vectors to file");
    const Case cases[] = {
        {"one bitmap", {bitmap}, false, kSvgFilter, selectedCaption, kVectorFilters + kPictureFilterTexts, kSvgIndex},
        {"a picture filter chosen last", {bitmap}, false, kPictureFilterTexts[1], selectedCaption,
         kVectorFilters + kPictureFilterTexts, kPngIndex + 1},
        {"a bitmap and a rectangle", {bitmap, rect}, false, kSvgFilter, selectedCaption, kVectorFilters, kSvgIndex},
        {"a picture filter no longer offered", {rect}, false, kPictureFilterTexts[0], selectedCaption,
         kVectorFilters, -1},
        {"a filter this build does not have", {rect}, false, QStringLiteral("HPGL Plot Files (*.hpgl *.plt)"),
         selectedCaption, kVectorFilters, -1},
        {"nothing selected, two shapes", {}, false, kSvgFilter, projectCaption, kVectorFilters, kSvgIndex},
        {"nothing selected, the bitmap alone", {}, true, QString(), projectCaption,
         kVectorFilters + kPictureFilterTexts, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.onlyBitmapInDocument && appGlobals.document->containsShape(rect)) {
            // The test deletes the rectangle itself once the document has let go of it. The case
            // before left the selection empty, so no selected pointer to it remains.
            appGlobals.document->removeShape(rect, true);
            delete rect;
        }
        window->setSelection(c.selected);
        prefs().LastExportType = c.lastType;
        // Cancelling still leaves the request to read, and nothing gets written between the cases.
        dialog->cancel();
        runExport();
        const QMap<QString, QString> request = dialog->request();
        // Ends the test here, since without a request the checks below would only report missing
        // values.
        ASSERT_FALSE(request.isEmpty()) << "no dialog ran";
        EXPECT_EQ(request.value("M"), "S");
        EXPECT_EQ(request.value("T"), c.caption);
        EXPECT_EQ(dialog->requestFilters(), c.filters);
        EXPECT_EQ(request.value("I"), QString::number(c.preselected));
        EXPECT_EQ(dialog->requestFolder(), dir.path());
        EXPECT_FALSE(request.contains("N"));
        EXPECT_FALSE(request.contains("E"));
        // Cancelled: the remembered filter stays.
        EXPECT_EQ(prefs().LastExportType, c.lastType);
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// The group has two children, yet three shapes are expected, not four: the group goes out as one
// entry and the translator has to enter it by itself.
TEST_F(MainWindowExportTest, NothingSelectedHandsEveryTopLevelShapeBottomFirstWithGroupsWhole)
{
    RectShape *bottom = addRect({10, 10});
    auto *group = new GroupShape;
    addRect({30, 30}, 5, 5, group);
    addRect({40, 30}, 5, 5, group);
    appGlobals.document->addShape(group, true);
    TextShape *top = addSerialText();
    window->writer = ExportWindow::Writer::Recording;
    const QString path = dir.filePath(QStringLiteral("all.svg"));
    dialog->choose(path, kSvgIndex);
    runExport();
    EXPECT_EQ(window->written.shapes, (QList<Shape *>{bottom, group, top}));
    EXPECT_EQ(prefs().LastExportType, kSvgFilter);
    EXPECT_EQ(prefs().LastExportPath, dir.path());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(boxes.shown.isEmpty());

    // The selection alone, in its order.
    window->written = {};
    // Top before bottom reverses the document's order, so a list sorted bottom first would fail.
    // The record was emptied first, so shapes from the first export cannot pass for these.
    window->setSelection({top, bottom});
    runExport();
    EXPECT_EQ(window->written.shapes, (QList<Shape *>{top, bottom}));
}

TEST_F(MainWindowExportTest, VariableTextsGoOutWithTheirOutputValueAndShowTheirDesignValueAfter)
{
    TextShape *text = addSerialText();
    // Measured before the export, to be compared afterwards: it catches a text whose string is
    // back to "0ddd" but whose outline still has the size of "042".
    const float designWidth = text->bounds().width;
    window->writer = ExportWindow::Writer::Recording;
    dialog->choose(dir.filePath(QStringLiteral("serial.svg")), kSvgIndex);
    runExport();
    EXPECT_TRUE(window->written.evaluating);
    EXPECT_EQ(window->written.texts, QStringList{QStringLiteral("042")});
    EXPECT_FALSE(evaluateVariableText);
    EXPECT_EQ(text->evaluatedText(), kSerialFormat);
    EXPECT_FLOAT_EQ(text->bounds().width, designWidth);
}

TEST_F(MainWindowExportTest, AnExtensionNoFormatWritesIsToldAndNothingIsWritten)
{
    addRect({10, 10});
    // A dialog that reports no filter leaves the typed name alone; with the SVG filter the
    // dialog itself completes an extension it does not offer.
    constexpr int kNoFilter = 9;
    struct Case
    {
        const char *name;
        // A lone rectangle gets three filters, 0 to 2, so 9 matches none of them.
        int filterIndex;
        const char *title; // empty: nothing told
        const char *writtenName; // empty: nothing written
    };
    const Case cases[] = {
        {"plate.xyz", kNoFilter, "Unknown file type", ""},
        // A picture of shapes that are not a bitmap.
        {"plate.png", kNoFilter, "Nothing exported", ""},
        {"plate.xyz", kSvgIndex, "", "plate.xyz.svg"},
    };
    for (const Case &c : cases) {
        // Two cases share the name plate.xyz, so the filter index is needed to tell them apart in
        // a failure.
        SCOPED_TRACE(c.name + std::string(" filter ") + std::to_string(c.filterIndex));
        boxes.shown.clear();
        const QString path = dir.filePath(QLatin1String(c.name));
        dialog->choose(path, c.filterIndex);
        runExport();
        if (*c.title) {
            ASSERT_EQ(titles(), QStringList{QLatin1String(c.title)});
            EXPECT_TRUE(boxes.shown.first().text.contains(path)) << boxes.shown.first().text.toStdString();
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty());
        }
        // Holds for the completed name as well: plate.xyz typed with the SVG filter creates
        // plate.xyz.svg and no plate.xyz beside it.
        EXPECT_FALSE(QFile::exists(path));
        if (*c.writtenName) {
            EXPECT_TRUE(QFile::exists(dir.filePath(QLatin1String(c.writtenName))));
        }
    }
}

TEST_F(MainWindowExportTest, AFailedExportIsToldAndTheEarlierFileKeepsItsBytes)
{
    TextShape *text = addSerialText();
    addRect({10, 10}, 40, 30);
    testsupport::UnwritableFile locked;
    ASSERT_TRUE(locked.valid());
    const QString lockedFolder = QFileInfo(locked.path).absolutePath();
    // A local object, so it is destroyed before the fixture's folder that contains its path.
    FullTmpfs disk(dir.filePath(QStringLiteral("disk")));

    struct Case
    {
        const char *what;
        QString path;
        ExportWindow::Writer writer;
        // Only this case is passed over where the small disk cannot be mounted, with the reason
        // printed; GTEST_SKIP would end the whole test and lose the others.
        bool needsDisk;
    };
    const QString earlier = dir.filePath(QStringLiteral("earlier.svg"));
    const Case cases[] = {
        {"a read-only folder, a new file", lockedFolder + QStringLiteral("/new.svg"), ExportWindow::Writer::Registry,
         false},
        {"a writer that gives up", earlier, ExportWindow::Writer::Failing, false},
        {"a full disk", disk.path + QStringLiteral("/plate.svg"), ExportWindow::Writer::Registry, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsDisk && !disk.mounted) {
            std::cout << "[  SKIPPED ] " << c.what << ": " << disk.why << std::endl;
            continue;
        }
        // Nothing can be put into the read-only folder beforehand, so that case checks instead
        // that no new file appears.
        const bool makeEarlier = !c.path.startsWith(lockedFolder);
        if (makeEarlier) {
            ASSERT_TRUE(testsupport::writeBytes(c.path, QByteArray(2048, 'e')));
        }
        // Filled only after the earlier file is in place, since its 2048 bytes would find no room
        // afterwards.
        if (c.needsDisk)
            disk.fill();
        // Taken once everything is prepared, so a difference later can only come from the export.
        const QByteArray before = sha256(c.path);
        boxes.shown.clear();
        window->writer = c.writer;
        dialog->choose(c.path, kSvgIndex);
        runExport();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first(),
                  ScriptedMessageBoxes::Shown(QStringLiteral("critical"), QStringLiteral("Save failed"),
                                              QStringLiteral("Kerfora was unable to create '%1'").arg(c.path)));
        EXPECT_EQ(sha256(c.path), before);
        if (!makeEarlier) {
            EXPECT_FALSE(QFile::exists(c.path));
        }
        // The failing path has to switch variable texts back as well, or the design view would go
        // on showing output values.
        EXPECT_FALSE(evaluateVariableText);
        EXPECT_EQ(text->evaluatedText(), kSerialFormat);
        // The folder and the filter are remembered all the same.
        EXPECT_EQ(prefs().LastExportPath, QFileInfo(c.path).absolutePath());
        EXPECT_EQ(prefs().LastExportType, kSvgFilter);
    }
    // The file that was already in the read-only folder is checked too, not just the name that was
    // asked for.
    EXPECT_EQ(locked.bytes(), locked.bytesBefore);
}

TEST_F(MainWindowExportTest, APictureIntoAReadOnlyFolderIsToldAndTheEarlierFileKeepsItsBytes)
{
    BitmapShape *bitmap = addBitmap(gradient(8, 4));
    TextShape *text = addSerialText();
    testsupport::UnwritableFile locked;
    ASSERT_TRUE(locked.valid());
    const QString path = QFileInfo(locked.path).absolutePath() + QStringLiteral("/picture.png");
    // With the bitmap alone selected the picture filters are offered, although the document also
    // holds a text.
    window->setSelection({bitmap});
    dialog->choose(path, kPngIndex);
    runExport();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Save failed")});
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(locked.bytes(), locked.bytesBefore);
    EXPECT_EQ(text->evaluatedText(), kSerialFormat);
}

TEST_F(MainWindowExportTest, OneBitmapGoesOutAsThePictureOfItsProcessedImage)
{
    const QImage source = gradient(8, 4);
    BitmapShape *bitmap = addBitmap(source);
    bitmap->brightness = 0.4f;
    // Marks the cached result as stale after the brightness change, so that adjustedImage() works
    // it out anew.
    bitmap->adjustDirty = true;
    const QImage processed = bitmap->adjustedImage();
    // If processing changed nothing, the test could not tell the processed image from the source.
    ASSERT_NE(processed, source);
    window->setSelection({bitmap});
    const QString path = dir.filePath(QStringLiteral("picture"));
    // Typed without extension, the PNG filter chosen.
    dialog->choose(path, kPngIndex);
    runExport();
    EXPECT_TRUE(boxes.shown.isEmpty());
    const QImage written(path + QStringLiteral(".png"));
    ASSERT_FALSE(written.isNull());
    // The exported picture is upside down against the stored image: of four rows, row 0 of the
    // file is row 3 of the processed image. The format is converted first because QImage's
    // comparison also fails on differing formats.
    EXPECT_EQ(written.convertToFormat(QImage::Format_Grayscale8), processed.mirrored(false, true));
    EXPECT_EQ(prefs().LastExportType, kPictureFilterTexts[0]);
}

TEST_F(MainWindowExportTest, SaveProcessedBitmapWritesTheProcessedPixels)
{
    const QImage source = gradient(8, 4);
    addRect({10, 10});
    BitmapShape *bitmap = addBitmap(source);
    bitmap->contrast = 0.5f;
    bitmap->adjustDirty = true;
    const QImage processed = bitmap->adjustedImage();
    ASSERT_NE(processed, source);
    window->setSelection({bitmap});
    // Asserted rather than forced: selecting the bitmap has to enable the action.
    ASSERT_TRUE(window->ui->actionSave_Processed_Bitmap->isEnabled());
    const QString path = dir.filePath(QStringLiteral("processed.png"));
    // This action's file name is answered by the message-box script, not by the file-dialog
    // program used for Export.
    boxes.fileAnswers = {{path}};
    window->ui->actionSave_Processed_Bitmap->trigger();
    ASSERT_EQ(boxes.fileRequests.size(), 1);
    EXPECT_EQ(boxes.fileRequests.first().caption, QStringLiteral("Save bitmap"));
    EXPECT_EQ(boxes.fileRequests.first().folder, dir.path());
    // Compared without mirroring, unlike the export of a bitmap above: this action writes the rows
    // in their stored order.
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_Grayscale8), processed);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(MainWindowExportTest, SaveBackgroundCaptureWritesTheViewsCapturedImage)
{
    auto *capture = new BitmapShape;
    const QImage image = gradient(16, 9);
    ASSERT_TRUE(capture->setImage(image, false, false, false));
    window->ewEdit->setOverlayImage(capture);
    ASSERT_TRUE(window->ui->actionSave_Background_Capture->isEnabled());
    const QString path = dir.filePath(QStringLiteral("capture.bmp"));
    boxes.fileAnswers = {{path}};
    window->ui->actionSave_Background_Capture->trigger();
    ASSERT_EQ(boxes.fileRequests.size(), 1);
    // BMP keeps pixels exactly, so the comparison needs no tolerance.
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_Grayscale8), image);
    EXPECT_EQ(prefs().LastExportPath, dir.path());
    // Done while the window still exists; TearDown does not deal with the overlay.
    window->ewEdit->clearOverlayImage();
}

TEST_F(MainWindowExportTest, PrintAndSaveBackgroundCaptureWithNothingToDoSayWhy)
{
    window->ewEdit->clearOverlayImage();
    ASSERT_EQ(appGlobals.document->shapeCount(), 0);
    struct Case
    {
        // A pointer to member, so the table names the action and the loop resolves it on the
        // window at hand.
        QAction *Ui_MainWindow::*action;
        const char *title;
        const char *says;
    };
    const Case cases[] = {
        {&Ui_MainWindow::actionPrint, "Nothing to print", "no shapes"},
        {&Ui_MainWindow::actionPrint_Color, "Nothing to print", "no shapes"},
        {&Ui_MainWindow::actionSave_Background_Capture, "Nothing to save", "no camera capture"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        boxes.shown.clear();
        QAction *action = window->ui->*c.action;
        // Enabled by hand so that the handler itself has to notice that there is nothing to do.
        action->setEnabled(true);
        action->trigger();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first().title, QLatin1String(c.title));
        EXPECT_TRUE(boxes.shown.first().text.contains(QLatin1String(c.says))) << boxes.shown.first().text.toStdString();
        // The refusal has to come before a file name is asked for.
        EXPECT_TRUE(boxes.fileRequests.isEmpty());
    }
}

} // namespace
