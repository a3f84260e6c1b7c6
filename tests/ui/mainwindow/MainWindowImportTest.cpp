// Importing files into the window's document, on the offscreen window with scripted boxes:
// the project-file question, placement, grouping, selection and the one undo step, the failures
// each with its message and an unchanged document, a file shortened while it is read, the
// Import command, the image chooser and the command port's "IMPORT:".
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/SafeFileRead.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/MainSelection.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/translators/Translator.h"
#include "document/translators/TranslatorLookup.h"
#include "document/undo/UndoStack.h"
#include "fileio/ImportFileFilters.h"
#include "fileio/PdfPageSupport.h"
#include "fileio/SVGTranslator.h"
#include "fileio/TranslatorTable.h"
#include "support/DeflateBomb.h"
#include "support/PathBuilders.h"
#include "support/RuidaJobBytes.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Tolerance for positions after placement, where centres are computed from float bounds. The
// tighter one below is for matrix entries that should come out practically equal.
constexpr float kTol = 1e-3f;
constexpr float kSamePlaceTol = 1e-6f;

// A translator whose artwork the test builds, or one that throws.
class BuiltTranslator final : public Translator
{
public:
    // The size is written through a pointer the translator does not own; the window that supplies
    // it has to outlive the translator.
    BuiltTranslator(std::function<Shape *()> make, qint64 *receivedSize)
        : make(std::move(make)), receivedSize(receivedSize)
    {
    }
    QString name() const override { return QStringLiteral("built"); }
    // Ignores the bytes, notes how many arrived and hands back whatever the test's function
    // builds, or lets its exception through. The caller owns the returned shape.
    Shape *importData(const char *, qint64 size) override
    {
        *receivedSize = size;
        return make();
    }
    std::function<Shape *()> make;
    qint64 *receivedSize;
};

// A file that is cut short by another thread the first time it is read, as another program
// rewriting it while the import runs would do.
class ShortenedFile final : public QFile
{
public:
    ShortenedFile(const QString &path, qint64 cutTo) : QFile(path), cutTo(cutTo) {}

protected:
    // Cuts the file just before the first read goes to QFile, not at opening, so the import has
    // already met the file at its full length. Later reads pass straight through.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!cut) {
            cut = true;
            const QString path = fileName();
            const qint64 size = cutTo;
            // The other thread opens the path with a QFile of its own, so this object is not told
            // of the change.
            std::thread other([path, size] { QFile(path).resize(size); });
            // Joining first makes the result repeatable: the file is short before a single byte is
            // read.
            other.join();
        }
        return QFile::readData(data, maxSize);
    }

private:
    qint64 cutTo;
    bool cut = false;
};

// The real window with three steps replaced: opening the file, choosing the translator and opening
// a project. The first two fall back to MainWindow unless a test asks for something else; the
// third only records its call, so no project is loaded.
class TestWindow : public MainWindow
{
public:
    QStringList opened;
    // The length in bytes to cut the file to at its first read; negative leaves the reading to
    // MainWindow.
    qint64 shortenTo = -1;
    // Stays at -1 until a translator built by the test has received data.
    qint64 lastReceivedSize = -1;
    // Suffix -> artwork; a suffix not listed goes to the program's own registry.
    QMap<QString, std::function<Shape *()>> artwork;

protected:
    // With a cut requested, the size limit and the result argument go unused, and a file that does
    // not open gives null.
    std::unique_ptr<QIODevice> openImportFile(const QString &path, qint64 maxBytes, FileReadResult &result) override
    {
        if (shortenTo < 0)
            return MainWindow::openImportFile(path, maxBytes, result);
        auto file = std::make_unique<ShortenedFile>(path, shortenTo);
        if (!file->open(QIODevice::ReadOnly))
            return nullptr;
        return file;
    }
    std::unique_ptr<Translator> createImportTranslator(const QString &suffix) override
    {
        // Keys are matched exactly, so the case of a suffix matters here.
        if (artwork.contains(suffix))
            return std::make_unique<BuiltTranslator>(artwork.value(suffix), &lastReceivedSize);
        return MainWindow::createImportTranslator(suffix);
    }
    void openProject(const QString &path, bool remember, bool showNotes, bool) override
    {
        // Flags are recorded as 1 or 0 after the path, as in "/tmp/other.kfpj2 1 1". The fourth
        // argument is not recorded.
        opened << QStringLiteral("%1 %2 %3").arg(path).arg(remember).arg(showNotes);
    }
};

// A group of one 10 x 10 square at (20, 30), on layer 0.
Shape *oneSquareGroup()
{
    auto *group = new GroupShape;
    // The square is released from its smart pointer because the group takes it over. The group
    // itself goes to the caller as a bare pointer to own.
    PathShape *square = fixtures::rect(20, 30, 10, 10).release();
    square->cutSetting = cutSettingAt(0, false);
    group->addChild(square, false);
    return group;
}

// The view box matches the millimetre size, so one unit is 1 mm. Together the rectangles span 10
// to 80 across and 10 to 60 down, which makes them easy to tell from a single shape or a moved
// one.
QByteArray twoRectSvg()
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='200mm' height='100mm' viewBox='0 0 200 100'>"
           "<rect x='10' y='10' width='20' height='10' fill='none' stroke='black'/>"
           "<rect x='50' y='40' width='30' height='20' fill='none' stroke='black'/>"
           "</svg>";
}

// The bounds give a corner and a size: the 10 x 10 square at (20, 30) has its centre at (25, 35).
QPointF centreOf(Shape *s)
{
    const Rect2 &b = s->bounds();
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// Compares each axis on its own, so a diagonal offset may be slightly longer than the tolerance.
bool near(QPointF a, QPointF b)
{
    return std::fabs(a.x() - b.x()) < kTol && std::fabs(a.y() - b.y()) < kTol;
}

class MainWindowImportTest : public ::testing::Test
{
protected:
    // Gives every test the same start: no centring, no grouping, imported shapes selected, and
    // areas of known size. A test that needs another preference sets it itself.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(files.isValid());
        window = std::make_unique<TestWindow>();
        // Taken once the window exists and then checked, since the tests write through this
        // pointer.
        prefs = appGlobals.prefs;
        ASSERT_NE(prefs, nullptr);
        prefs->CenterImportedShapes = false;
        prefs->GroupImportedShapes = false;
        prefs->SelectImportedShapes = true;
        // The workspace sizes are program-wide globals, so TearDown() has to put them back for the
        // tests that follow.
        savedMachine = appGlobals.workspace.machineSize;
        savedWorkspace = appGlobals.workspace.workspaceSize;
        // The two areas have different centres, (150, 100) for the machine and (200, 120) for the
        // workspace, so a test can tell which one a placement used.
        appGlobals.workspace.machineSize = Point2(300.0f, 200.0f);
        appGlobals.workspace.workspaceSize = Point2(400.0f, 240.0f);
        // Project files get built artwork, so their contents need not be a real project.
        window->artwork.insert(QStringLiteral("kfpj2"), &oneSquareGroup);
    }
    void TearDown() override
    {
        // The selection holds bare shape pointers, so it is emptied first, while the window still
        // stands.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.workspace.machineSize = savedMachine;
        appGlobals.workspace.workspaceSize = savedWorkspace;
        window.reset();
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        // EXPECT, because ASSERT cannot be used in a function that returns a value. The path is
        // returned even if writing failed, and the test is marked as failed.
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }

    QString writePng(const QString &name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::black);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Lists the top level in document order without going into groups. The tests rely on new
    // shapes being last.
    static QList<Shape *> topShapes()
    {
        QList<Shape *> out;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            out.append(s);
        return out;
    }

    // Selection and history go first, because they may refer to the shapes about to be deleted.
    // The loop asks for the first shape anew each time, as the one before has been unlinked and
    // freed.
    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }

    // Adds the shape directly to the document, which leaves no undo step; a step found later
    // therefore comes from the import.
    void addPlainShape()
    {
        PathShape *p = fixtures::rect(0, 0, 5, 5).release();
        p->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(p, true);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir files;
    ScriptedMessageBoxes boxes;
    // Declared after the boxes and before the window. Members are destroyed in reverse order, so
    // the window goes first, then the installation, then the boxes it refers to.
    InstalledMessageBoxes installed{boxes};
    std::unique_ptr<TestWindow> window;
    AppPrefs *prefs = nullptr;
    Point2 savedMachine;
    Point2 savedWorkspace;
};

// A project file into an empty document asks whether it should be opened instead; a document
// that holds a shape, or a quiet caller, is not asked. Every answer counts as handled.
TEST_F(MainWindowImportTest, ProjectFileIntoAnEmptyDocumentAsksFirst)
{
    struct Row
    {
        const char *what;
        bool hasShape;
        bool quiet;
        // Positions in the button list: 0 is Open, 1 is Import, 2 is Cancel. An empty list means
        // no question is expected.
        QList<int> answers;
        bool asked;
        // The built group holds one square, and with grouping off it is dissolved, so an import
        // adds exactly one shape.
        int added;
        bool opened;
    };
    const Row rows[] = {
        {"cancel", false, false, {2}, true, 0, false},
        {"open", false, false, {0}, true, 0, true},
        {"import", false, false, {1}, true, 1, false},
        {"document with a shape", true, false, {}, false, 1, false},
        {"quiet", false, true, {}, false, 1, false},
    };
    const QString path = write(QStringLiteral("other.kfpj2"), "project bytes");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A shape left by an earlier row would make the document non-empty and suppress the
        // question the next row expects.
        clearDocument();
        if (row.hasShape)
            addPlainShape();
        const int before = appGlobals.document->shapeCount();
        boxes.shown.clear();
        boxes.choiceAnswers = row.answers;
        window->opened.clear();

        // True even for Cancel: the answer means that the file was dealt with, not that shapes
        // arrived.
        EXPECT_TRUE(window->importProjectShapes(path, QPointF(50, 50), true, row.quiet));

        if (row.asked) {
            ASSERT_EQ(boxes.shown.size(), 1);
            const ScriptedMessageBoxes::Shown &q = boxes.shown.first();
            EXPECT_EQ(q.icon, "warning");
            EXPECT_EQ(q.title, "Import Kerfora Project?");
            EXPECT_EQ(q.text, "You are about to import the vectors from another Kerfora project into your\n"
                              "empty project. This will lose the cut settings and import ONLY the shapes.\n"
                              "Did you mean to 'Open' the project file instead?");
            EXPECT_EQ(q.buttons, QStringList({"&Open", "&Import", "&Cancel"}));
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty());
        }
        EXPECT_EQ(appGlobals.document->shapeCount(), before + row.added);
        EXPECT_EQ(appGlobals.undoStack.canUndo(), row.added > 0);
        // The two ones say that the project was opened with both remember and showNotes set.
        EXPECT_EQ(window->opened, row.opened ? QStringList{path + " 1 1"} : QStringList());
    }
}

// Each failure of one file shows its own message, answers false and leaves the document, the
// selection and the undo history as they were.
TEST_F(MainWindowImportTest, FailuresAreShownAndChangeNothing)
{
    // The body has no return statement, so the return type is spelled out to fit the table of
    // artwork functions.
    window->artwork.insert(QStringLiteral("crash"), []() -> Shape * { throw std::runtime_error("parser bug"); });
    addPlainShape();
    // With one shape selected, a selection that the failure cleared or replaced would be noticed.
    appGlobals.selection->setShapes(topShapes());

    struct Row
    {
        const char *what;
        std::function<QString()> makeFile;
        QString title;
        std::function<QString(const QString &)> text;
        // Left empty, the status line is not checked for that row.
        QString status;
    };
    // Sets a length without writing content, so files of 100 and 150 million bytes are quick to
    // make.
    const auto sparse = [this](const char *name, qint64 size) {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(size)); // all zeros, no image header
        return path;
    };
    // The two sparse images mark the boundary: exactly 100,000,000 bytes is called corrupt only,
    // while 150,000,000 adds "too large". The larger one also has its suffix in capitals and must
    // still be taken for an image.
    const Row rows[] = {
        {"unknown extension", [this] { return write("drawing.xyz", "x"); }, "Open failed",
         [](const QString &p) { return "Kerfora doesn't recognize the extension xyz\nin filename: " + p; }, {}},
        {"corrupt image above the limit", [&] { return sparse("huge.PNG", 150'000'000); }, "Open failed",
         [](const QString &) { return QString("Unable to open image 'huge.PNG', file is possibly too large or corrupt"); },
         {}},
        {"corrupt image at the limit", [&] { return sparse("limit.png", 100'000'000); }, "Open failed",
         [](const QString &) { return QString("Unable to open image 'limit.png', file is possibly corrupt"); }, {}},
        // 100000 x 100000 grey pixels announced, 20 bytes of a cut stream given.
        {"a picture whose data ends before its size",
         [this] {
             // The length of 77 is passed because the data contains zero bytes; without it the
             // array would end at the first of them.
             return write("short.png",
                          QByteArray("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x01\x86"
                                     "\xa0\x00\x01\x86\xa0\x08\x00\x00\x00\x00\x8d\x39\x54\x14\x00\x00\x00\x14\x49"
                                     "\x44\x41\x54\x78\x9c\x63\x60\x18\x05\xa3\x60\x14\x8c\x82\x51\x30\x0a\x46\xc1"
                                     "\x50\x07\x00\x07\xf5\xf7\xd3\x1f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
                                     "\x82",
                                     77));
         },
         "Open failed",
         [](const QString &) { return QString("Unable to open image 'short.png', file is possibly corrupt"); }, {}},
        {"vector file that does not open", [this] { return files.filePath("gone.svg"); }, "Open failed",
         [](const QString &p) { return "There was an error opening " + p; }, {}},
        {"translator that throws", [this] { return write("bad.crash", "whatever"); }, "Import Crash",
         [](const QString &) {
             return QString("The import failed spectacularly.\nThe crash has been averted, but we recommend "
                            "that you save and restart Kerfora.");
         },
         "Nothing imported"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const QString path = row.makeFile();
        boxes.shown.clear();
        // Status messages of earlier rows stay queued, so only the growth since this point belongs
        // to the row.
        const QList<QPair<QString, int>> queuedBefore = window->queuedMessages();

        EXPECT_FALSE(window->importProjectShapes(path, QPointF(50, 50), true, false));

        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first().icon, "critical");
        EXPECT_EQ(boxes.shown.first().title, row.title);
        EXPECT_EQ(boxes.shown.first().text, row.text(path));
        EXPECT_EQ(appGlobals.document->shapeCount(), 1);
        EXPECT_EQ(mainSelection().size(), 1);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
        if (!row.status.isEmpty()) {
            const QList<QPair<QString, int>> queued = window->queuedMessages();
            ASSERT_EQ(queued.size(), queuedBefore.size() + 1);
            EXPECT_EQ(queued.last(), qMakePair(row.status, 0));
        }
        // Removes the large files between rows. For the path that was never created the call just
        // answers false.
        QFile::remove(path);
    }
}

// A picture that is there but cannot be read is neither "not found" nor corrupt: the Import
// command says so once, with the system's reason, and adds nothing.
TEST_F(MainWindowImportTest, APictureThatIsThereButCannotBeReadSaysWhyInOneBox)
{
    addPlainShape();
    struct Row
    {
        const char *what;
        std::function<bool(const QString &)> make;
        const char *reason;
        // False only for the mode row, whose refusal does not apply to root.
        bool asRootToo; // root reads a file whatever its mode
    };
    const Row rows[] = {
        {"a link to itself",
         [](const QString &p) {
             // The link's target is its own path, so resolving it goes round until the system
             // gives up with the error the row expects.
             const QByteArray name = QFile::encodeName(p);
             return ::symlink(name.constData(), name.constData()) == 0;
         },
         "Too many levels of symbolic links", true},
        {"a link to a device", [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
         "it is a device, not a file", true},
        {"a folder", [](const QString &p) { return QDir().mkdir(p); }, "it is a folder, not a file", true},
        {"mode 000",
         [this](const QString &p) {
             // The file is written first and loses its permissions afterwards; the other way round
             // the write would be refused.
             return testsupport::writeBytes(p, "not read") && ::chmod(QFile::encodeName(p).constData(), 0) == 0;
         },
         "Permission denied", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.asRootToo && ::geteuid() == 0) {
            std::cout << row.what << ": skipped, root reads it" << std::endl;
            continue;
        }
        // Every row reuses this name, so each has to clear it away at the end or the next could
        // not create its own.
        const QString path = files.filePath(QStringLiteral("x.png"));
        ASSERT_TRUE(row.make(path));
        boxes.shown.clear();

        EXPECT_FALSE(window->importProjectShapes(path, QPointF(50, 50), true, false));

        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first().title, "Open failed");
        EXPECT_EQ(boxes.shown.first().text,
                  QStringLiteral("Unable to open image '%1': ").arg(path) + QLatin1String(row.reason))
            << boxes.shown.first().text.toStdString();
        EXPECT_EQ(appGlobals.document->shapeCount(), 1);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
        // A folder needs rmdir(). The links and the unreadable file can go through remove(), since
        // deleting depends on the permissions of the folder, not on those of the file.
        if (QFileInfo(path).isDir())
            QDir().rmdir(path);
        else
            QFile::remove(path);
    }
}

// Bytes no format would take for its own, the same on every run.
QByteArray noise(int size, unsigned seed)
{
    // The standard fixes this generator's sequence for a given seed, so the bytes agree across
    // platforms as well as across runs.
    std::mt19937 generator(seed);
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(generator() & 0xff);
    return bytes;
}

// A one-page PDF whose page draws a square through content stream 100.
QByteArray squarePdf()
{
    // The drawing commands are 35 bytes long. Two damaged files below are made from this one and
    // depend on that text and its length.
    return pdftest::pagesFile({"10 10 m 90 10 l 90 90 l 10 90 l h S"});
}

QByteArray squareIllustrator()
{
    // A small but complete file: header, prolog, setup, one closed square and the end mark.
    // Cutting it at "/initialize" leaves only the header and the start of the prolog.
    return "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(R) 8.0\n%%BoundingBox: 0 0 100 100\n"
           "%AI5_FileFormat 4.0\n%%EndComments\n%%BeginProlog\n/Adobe_packedarray 2.0 0 def\n"
           "/initialize { } def\n/terminate { } def\n%%EndProlog\n%%BeginSetup\n%%EndSetup\n"
           "10 10 m\n90 10 L\n90 90 L\n10 90 L\ns\n%%EOF\n";
}

// A file that brings nothing says why in one box that names it, or in the one box its format
// shows itself, and leaves the document, its modified flag, the selection and the undo history
// as they were. The whole forms of the files cut short import.
TEST_F(MainWindowImportTest, FilesThatBringNothingSayWhy)
{
    addPlainShape();
    appGlobals.selection->setShapes(topShapes());
    // Adding the shape may have marked the document as changed. Cleared here, the flag can be set
    // later only by a failed import.
    appGlobals.document->modified = false;

    const QString notIllustrator = "This file does not appear to be an Adobe Illustrator file";
    const QByteArray garbage = noise(4096, 198);
    // PDF and Illustrator files begin with "%", so noise that happened to start with it could be
    // taken for one.
    ASSERT_NE(garbage.at(0), '%');
    const QByteArray pdf = squarePdf();
    // "stream" and its line break are 7 characters, so this is the offset of the first content
    // byte. The truncated file keeps 10 of the 35 bytes, ending inside the stream that object 100
    // announces.
    const qsizetype contentAt = pdf.indexOf("stream\n10 10 m") + 7;
    const QByteArray illustrator = squareIllustrator();
    // Balanced brackets 200,000 deep, far past the 256 levels named in the expected message. The
    // text is well formed, so depth is the only thing wrong with it.
    const QByteArray deep = QByteArray(200'000, '[') + QByteArray(200'000, ']');
    const QByteArray bomb = testsupport::repeatedByteDeflated(0, 1536); // 1.5 GiB of zeros
    // An empty result would mean the compressed data was not made, and the row would test
    // something else.
    ASSERT_FALSE(bomb.isEmpty());
    const testsupport::RuidaJobBytes ruidaJob =
        testsupport::RuidaJobBytes().travelTo(1000, 1000).cutTo(5000, 1000).cutBy(0, 4000).end();

    struct Row
    {
        const char *name;
        QByteArray bytes;
        QByteArray whole; // the file as it imports (before it was cut short, or scrambled); empty: none
        QString reason;   // of the window's box; empty: the format's own box
        QString title = "Open failed";
        QString ownText = {};
        bool ownTextLeads = false; // the parser's own words follow it
    };
    // The same noise appears under many suffixes because the suffix chooses the reader and so the
    // message. With "%PDF-1.7" put in front, it gets past the type check and fails for want of
    // pages instead.
    const Row rows[] = {
        {"empty.svg", {}, {}, "the file is empty"},
        {"empty.dxf", {}, {}, "the file is empty"},
        {"empty.pdf", {}, {}, "the file is empty"},
        {"empty.ai", {}, {}, "the file is empty"},
        {"garbage.dxf", garbage, {}, "not a DXF file"},
        {"garbage.pdf", garbage, {}, {}, "Unsupported file type", notIllustrator},
        {"header-only.pdf", "%PDF-1.7\n" + garbage, {}, "the PDF has no pages"},
        {"garbage.ai", garbage, {}, {}, "Unsupported file type", notIllustrator},
        {"garbage.gcode", garbage, {}, "the file holds no G-code moves"},
        {"garbage.plt", garbage, {}, "the file holds no HPGL pen moves"},
        {"garbage.sc", garbage, {}, {}, "Unsupported file type", notIllustrator},
        {"garbage.scpro2", garbage, {}, "not a SignCut Pro file"},
        {"garbage.svg", garbage, {}, {}, "Error parsing SVG", "An error occurred while reading:\n", true},
        {"truncated.pdf", pdf.left(contentAt + 10), pdf,
         "the PDF is damaged: the stream of object 100 runs past the end of the file"},
        {"truncated.ai", illustrator.left(illustrator.indexOf("/initialize")), illustrator,
         "the file ends before its end mark and holds no artwork: it may be cut short"},
        {"loop.pdf",
         "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
         "2 0 obj << /Type /Pages /Kids [2 0 R] /Count 1 >> endobj\n%%EOF\n",
         {}, "the PDF is damaged: its page tree refers back to itself"},
        {"deep.pdf", pdftest::pagesFile({"10 10 m 90 10 l S"}, {}, "3 0 obj\n" + deep + "\nendobj\n"), {},
         "the PDF is damaged: object 3 nests its values more than 256 levels deep"},
        {"length.pdf", QByteArray(pdf).replace("/Length 35", "/Length 999999"), {},
         "the PDF is damaged: the stream of object 100 runs past the end of the file"},
        {"bomb.pdf",
         pdftest::PdfWriter()
             .object(1, "<< /Type /Catalog /Pages 2 0 R >>")
             .object(2, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>")
             .object(10, "<< /Type /Page /Parent 2 0 R /Contents 100 0 R >>")
             .stream(100, "/Filter /FlateDecode", bomb)
             .bytes,
         {}, "the compressed stream is larger than the limit"},
        {"plain.rd", ruidaJob.bytes, ruidaJob.scrambled(), "not a Ruida job file, or not scrambled"},
        {"unread-image.pdf", pdftest::pagesFile({"q BI /W 2 /H 2 /BPC 16 /CS /G ID ab EI\n"}), {},
         "the page holds no shapes that can be imported, and these pictures could not be read: inline image 1 of "
         "page 1 (2 x 2 pixels, 16 bits per component, its data is no picture of that size)"},
    };
    // replace() changes nothing when the text is missing. Without this check, "length.pdf" could
    // be an undamaged file and its row would fail for a misleading reason.
    ASSERT_TRUE(pdf.contains("/Length 35"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = write(QString::fromLatin1(row.name), row.bytes);
        // Importing the whole form first shows that the artwork is good, so the failure below
        // comes from the cut or from the missing scrambling.
        if (!row.whole.isEmpty()) {
            std::unique_ptr<Translator> t =
                createTranslatorForExtension(QFileInfo(path).suffix(), TranslatorDirection::Import);
            ASSERT_TRUE(t);
            std::unique_ptr<Shape> art(t->importData(row.whole.constData(), row.whole.size()));
            EXPECT_TRUE(art);
        }
        boxes.shown.clear();
        const QList<QPair<QString, int>> queuedBefore = window->queuedMessages();
        QElapsedTimer clock;
        clock.start();

        EXPECT_FALSE(window->importProjectShapes(path, QPointF(50, 50), true, false));

        // A generous bound that still catches a reader which unpacks the whole 1.5 GiB or goes
        // round the looping page tree without end.
        EXPECT_LT(clock.elapsed(), 30'000);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first().icon, "critical");
        EXPECT_EQ(boxes.shown.first().title, row.title);
        // The window wraps the reason with the path in front and a full stop behind, so the
        // table's reasons have neither. An empty reason means the format's box is compared as it
        // stands.
        const QString text =
            row.reason.isEmpty()
                ? row.ownText
                : "Nothing was imported from " + QDir::toNativeSeparators(path) + ":\n" + row.reason + ".";
        if (row.ownTextLeads)
            EXPECT_TRUE(boxes.shown.first().text.startsWith(text)) << boxes.shown.first().text.toStdString();
        else
            EXPECT_EQ(boxes.shown.first().text, text);
        EXPECT_EQ(appGlobals.document->shapeCount(), 1);
        EXPECT_FALSE(appGlobals.document->modified);
        EXPECT_EQ(mainSelection().size(), 1);
        EXPECT_FALSE(appGlobals.undoStack.canUndo());
        const QList<QPair<QString, int>> queued = window->queuedMessages();
        // Exactly one new status message, even where the format showed its own box.
        ASSERT_EQ(queued.size(), queuedBefore.size() + 1);
        EXPECT_EQ(queued.last(), qMakePair(QString("Nothing imported"), 0));
        QFile::remove(path);
    }
}

// With grouping on, a group of one shape arrives as that shape alone, its own transform taken
// first and the group's after it, so it stays where the group showed it.
TEST_F(MainWindowImportTest, OneChildGroupArrivesAsTheChildInTheSamePlace)
{
    // Imports each file once for reference, without going through the window's grouping, and once
    // through the window. The leaf shape's world transform must agree in all six entries;
    // comparing only centres could miss a wrong turn or scale.
    prefs->GroupImportedShapes = true;
    // A non-uniform scale inside a turn: the two orders of composition land apart.
    const auto turnedGroup = [] {
        auto *group = static_cast<GroupShape *>(oneSquareGroup());
        // Doubles x, keeps y and shifts by (3, 4): the square's corner (20, 30) goes to (43, 34)
        // before the group's turn is applied.
        Matrix2x3 own(2.0f, 0.0f, 0.0f, 1.0f, 3.0f, 4.0f);
        group->firstChild()->setTransform(own);
        Matrix2x3 turn;
        turn.fromRotation(0.5f);
        turn.dx = 40.0f;
        turn.dy = -7.0f;
        group->setTransform(turn);
        return static_cast<Shape *>(group);
    };
    window->artwork.insert(QStringLiteral("turned"), turnedGroup);
    const QString svg = write(QStringLiteral("one.svg"),
                              "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm' "
                              "viewBox='0 0 100 100'><g transform='translate(5 6) rotate(30)'>"
                              "<rect x='10' y='10' width='20' height='10' transform='scale(2 1)' "
                              "fill='none' stroke='black'/></g></svg>");
    const QString turned = write(QStringLiteral("one.turned"), "x");

    for (const QString &path : {svg, turned}) {
        SCOPED_TRACE(path.toStdString());
        // Where the outline stands when the group is kept, read from the same bytes.
        std::unique_ptr<Shape> reference;
        if (path == svg) {
            // Uses the translator directly, so the reference still has its group.
            SVGTranslator t;
            const QByteArray bytes = testsupport::readBytes(path);
            reference.reset(t.importData(bytes.constData(), bytes.size()));
        } else {
            reference.reset(turnedGroup());
        }
        ASSERT_NE(reference, nullptr);
        QList<Shape *> leaves = static_cast<GroupShape *>(reference.get())->leafShapes();
        ASSERT_EQ(leaves.size(), 1);
        // The world transform includes the shape's own matrix and those of the groups around it,
        // so it can be compared whether or not a group was dissolved.
        const Matrix2x3 refWorld = leaves.first()->worldTransform();

        clearDocument();
        // Quiet, because a vector import that is not quiet would be moved to the given point and
        // no longer match the reference.
        ASSERT_TRUE(window->importProjectShapes(path, QPointF(0, 0), true, true));
        const QList<Shape *> top = topShapes();
        ASSERT_EQ(top.size(), 1);
        Shape *got = top.first();
        // The SVG's outer group holds the <g>, which is itself a group and stays one.
        if (got->kind() == ShapeKind::Group) {
            // Only the SVG has a second, inner group; the built artwork must arrive as the bare
            // square.
            EXPECT_EQ(path, svg) << "the one child is left in a group";
            const QList<Shape *> inner = static_cast<GroupShape *>(got)->leafShapes();
            ASSERT_EQ(inner.size(), 1);
            got = inner.first();
        }
        ASSERT_NE(got->kind(), ShapeKind::Group);
        const Matrix2x3 world = got->worldTransform();
        const float want[] = {refWorld.m11, refWorld.m12, refWorld.m21, refWorld.m22, refWorld.dx, refWorld.dy};
        const float have[] = {world.m11, world.m12, world.m21, world.m22, world.dx, world.dy};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(have[i], want[i], kSamePlaceTol) << "entry " << i;
        // The selection holds the top-level shape, which for the SVG is the remaining group and
        // not the rectangle inside it.
        EXPECT_EQ(mainSelection().shapes, QList<Shape *>{top.first()});
    }
}

// With grouping off the file's group is dissolved: its members arrive selected, and one Undo
// takes the whole import back out.
TEST_F(MainWindowImportTest, UngroupedImportIsSelectedAndUndoneInOneStep)
{
    const QString path = write(QStringLiteral("pair.svg"), twoRectSvg());
    addPlainShape();
    // Clears the history so that the one name found below can only be the import's.
    appGlobals.undoStack.clear();
    ASSERT_TRUE(window->importProjectShapes(path, QPointF(100, 100), true, false));

    const QList<Shape *> top = topShapes();
    ASSERT_EQ(top.size(), 3);
    // The plain shape was there first, so everything after it came from the file.
    QList<Shape *> imported = top.mid(1);
    for (Shape *s : imported)
        EXPECT_NE(s->kind(), ShapeKind::Group);
    EXPECT_EQ(mainSelection().size(), 2);
    for (Shape *s : imported)
        EXPECT_TRUE(mainSelection().shapes.contains(s));
    // The step is named after the file without its suffix: "pair.svg" becomes "Import pair".
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Import pair"});

    // A single call must remove both rectangles and leave only the plain shape, with no further
    // step to undo.
    appGlobals.undoStack.undo();
    EXPECT_EQ(topShapes().size(), 1);
    EXPECT_TRUE(mainSelection().isEmpty());
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

// Where the import lands: vector artwork on the caller's point unless quiet, images on it
// always, the machine area's centre when the preference asks for it, and the file's own
// coordinates while Shift is held.
TEST_F(MainWindowImportTest, PlacementFollowsTheCallerThePreferenceAndShift)
{
    prefs->GroupImportedShapes = true; // one shape per import, easy to measure
    const QString svg = write(QStringLiteral("pair.svg"), twoRectSvg());
    const QString png = writePng(QStringLiteral("dot.png"), 40, 20);
    // Where the file itself puts each, and how big it is, with nothing moved.
    QMap<QString, QPointF> ownCentre;
    {
        // Returns the artwork without adding it to the document, so the test owns it and the later
        // rows start from an empty one.
        std::unique_ptr<Shape> s(window->importShapeFile(svg, QPointF(0, 0), false));
        ASSERT_NE(s, nullptr);
        ownCentre[svg] = centreOf(s.get());
        BitmapShape image;
        ASSERT_TRUE(image.loadFromFile(png));
        ownCentre[png] = centreOf(&image);
    }
    // If a file's own centre were already at the test point, rows expecting the point and rows
    // expecting the file's place could not be told apart.
    ASSERT_FALSE(near(ownCentre[svg], QPointF(70, 80)));
    ASSERT_FALSE(near(ownCentre[png], QPointF(70, 80)));
    QWidget *focus = window.get();
    window->show();
    // The Shift key is sent to the native window handle, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(focus));

    struct Row
    {
        const char *what;
        QString path;
        bool quiet;
        bool centre;
        bool shift;
        QPointF want;
    };
    const QPointF point(70, 80);
    // Half of the 300 x 200 machine area set in SetUp().
    const QPointF machineCentre(150, 100);
    // The rows show which rule wins. A quiet vector keeps its place until the preference centres
    // it, a quiet image still goes to the point, and Shift overrides both the point and the
    // preference.
    const Row rows[] = {
        {"vector at the point", svg, false, false, false, point},
        {"quiet vector keeps its place", svg, true, false, false, ownCentre[svg]},
        {"quiet vector, centred preference", svg, true, true, false, machineCentre},
        {"quiet image at the point", png, true, false, false, point},
        {"image, centred preference", png, false, true, false, machineCentre},
        {"vector with Shift", svg, false, false, true, ownCentre[svg]},
        {"vector with Shift and the preference", svg, true, true, true, ownCentre[svg]},
        {"image with Shift", png, false, false, true, ownCentre[png]},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        prefs->CenterImportedShapes = row.centre;
        // Shift has to be down during the import itself, so the press and the release stand on
        // either side of the call.
        if (row.shift)
            QTest::keyPress(window->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
        const bool ok = window->importProjectShapes(row.path, point, true, row.quiet);
        if (row.shift)
            QTest::keyRelease(window->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
        // Checked only after the release, so a failed import does not leave Shift held.
        ASSERT_TRUE(ok);
        // The document is not cleared between rows; the newest import is the last shape.
        Shape *last = topShapes().last();
        EXPECT_TRUE(near(centreOf(last), row.want)) << centreOf(last).x() << ", " << centreOf(last).y();
    }
}

// A file cut short by another program while it is read: the import stops with both sizes on
// screen, the document stays as it was, and the process lives on.
TEST_F(MainWindowImportTest, FileShortenedWhileReadImportsNothing)
{
    constexpr qint64 kFull = 50 * 1024 * 1024;
    constexpr qint64 kCut = 1024 * 1024;
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm'>";
    const QByteArray rect = "<rect x='1' y='1' width='2' height='2' fill='none' stroke='black'/>\n";
    const QByteArray end = "</svg>";
    QByteArray body;
    body.reserve(kFull);
    body += svg;
    // Adds whole rectangles while the closing tag still fits. Spaces then fill the gap, so the
    // file is valid SVG of exactly 52,428,800 bytes and only the cut can make it fail.
    while (body.size() + rect.size() + end.size() <= kFull)
        body += rect;
    body += QByteArray(kFull - body.size() - end.size(), ' ');
    body += end;
    ASSERT_EQ(body.size(), kFull);
    const QString path = write(QStringLiteral("big.svg"), body);
    body.clear();

    window->shortenTo = kCut;
    const QList<QPair<QString, int>> before = window->queuedMessages();
    EXPECT_FALSE(window->importProjectShapes(path, QPointF(10, 10), true, false));

    // Confirms that the cut took place; otherwise the failure could have another cause.
    EXPECT_EQ(QFileInfo(path).size(), kCut);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, "Open failed");
    // With the numbers filled in: "The file ended after 1048576 of its 52428800 bytes".
    EXPECT_EQ(boxes.shown.first().text, QString("The file ended after %1 of its %2 bytes").arg(kCut).arg(kFull));
    EXPECT_EQ(appGlobals.document->shapeCount(), 0);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
    const QList<QPair<QString, int>> queued = window->queuedMessages();
    ASSERT_EQ(queued.size(), before.size() + 1);
    EXPECT_EQ(queued.last(), qMakePair(QString("Nothing imported"), 0));
}

// A file that reads whole goes to the translator with its size, and the status line tells how
// long it took.
TEST_F(MainWindowImportTest, WholeFileReachesTheTranslatorAndTheTimeIsReported)
{
    window->artwork.insert(QStringLiteral("built"), &oneSquareGroup);
    // Three full chunks and 17 bytes over, so reading takes several rounds and ends on a partial
    // chunk. Losing or rounding up the last piece would change the size the translator receives.
    const QByteArray bytes(3 * MainWindow::kImportReadChunk + 17, 'k');
    const QString path = write(QStringLiteral("art.built"), bytes);
    const QList<QPair<QString, int>> before = window->queuedMessages();
    ASSERT_TRUE(window->importProjectShapes(path, QPointF(10, 10), true, false));
    const QList<QPair<QString, int>> queued = window->queuedMessages();
    ASSERT_EQ(queued.size(), before.size() + 1);
    // The time varies from run to run, so only the form of the message is checked, from start to
    // end.
    EXPECT_TRUE(QRegularExpression("^File imported in \\d+ milliseconds$").match(queued.last().first).hasMatch())
        << queued.last().first.toStdString();
    EXPECT_EQ(queued.last().second, 0);
    EXPECT_EQ(window->lastReceivedSize, bytes.size());
}

// The Import command: one multi-file dialog at the last import folder with the three filters,
// the first file's folder remembered, and each file its own undo step at the view's centre.
TEST_F(MainWindowImportTest, ImportCommandImportsEachChosenFile)
{
    // With grouping on, each file adds one shape, so two files give two shapes whose centres can
    // be checked.
    prefs->GroupImportedShapes = true;
    prefs->LastImportPath = QStringLiteral("/nowhere/before");
    const QString a = write(QStringLiteral("a.svg"), twoRectSvg());
    QDir(files.path()).mkdir(QStringLiteral("sub"));
    const QString b = writePng(QStringLiteral("sub/b.png"), 10, 10);
    // Set to a point that is neither the machine's nor the workspace's centre, so the placement
    // can only come from the view.
    window->ewEdit->viewCenter = Point2(120.0f, 90.0f);

    // One answer for each dialog: an empty list cancels the first, and the second returns two
    // files at once.
    boxes.fileAnswers = {{}, {a, b}};
    window->on_actionImport_triggered(); // cancelled
    EXPECT_EQ(prefs->LastImportPath, "/nowhere/before");
    EXPECT_EQ(appGlobals.document->shapeCount(), 0);

    window->on_actionImport_triggered();
    ASSERT_EQ(boxes.fileRequests.size(), 2);
    const ScriptedMessageBoxes::FileRequest &r = boxes.fileRequests.first();
    EXPECT_EQ(r.caption, "Import a file");
    EXPECT_EQ(r.filter, importFileFilters().join(";;"));
    EXPECT_EQ(r.folder, "/nowhere/before");
    EXPECT_EQ(r.mode, int(MessageBoxes::OpenFiles));
    EXPECT_TRUE(r.fileName.isEmpty());
    EXPECT_TRUE(r.suffix.isEmpty());
    EXPECT_EQ(boxes.fileRequests.last().folder, "/nowhere/before");
    // The second file lies in a subfolder, which shows that the folder of the first is the one
    // remembered.
    EXPECT_EQ(prefs->LastImportPath, QFileInfo(a).absolutePath());
    // Names are listed newest first, so the file imported last leads.
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList({"Import b", "Import a"}));
    const QList<Shape *> top = topShapes();
    ASSERT_EQ(top.size(), 2);
    for (Shape *s : top)
        EXPECT_TRUE(near(centreOf(s), QPointF(120, 90)));
}

// The image chooser asks for one image at the last import folder and leaves that folder alone.
TEST_F(MainWindowImportTest, ImageChooserAsksForOneImage)
{
    prefs->LastImportPath = QStringLiteral("/pictures");
    // The first dialog returns a picture, the second is cancelled and must give an empty path.
    boxes.fileAnswers = {{QStringLiteral("/pictures/sub/new.png")}, {}};
    EXPECT_EQ(window->chooseImageFile(), "/pictures/sub/new.png");
    EXPECT_EQ(window->chooseImageFile(), QString());
    ASSERT_EQ(boxes.fileRequests.size(), 2);
    // Compared as a whole, so a wrong caption, filter, folder, mode, file name or suffix would
    // each show.
    const ScriptedMessageBoxes::FileRequest want{"Import an image", "Image files (" + imageFilePatterns() + ")",
                                                 "/pictures", int(MessageBoxes::OpenOneFile), {}, {}};
    EXPECT_EQ(boxes.fileRequests.first(), want);
    // The chosen picture was in "/pictures/sub", yet the stored folder has not moved.
    EXPECT_EQ(prefs->LastImportPath, "/pictures");
}

// "IMPORT:" from another program over loopback UDP: answered "OK" within two ticks, the artwork
// selected, centred and one undo step. A vector file is centred by the preference (the command
// is quiet), an image on the workspace centre.
TEST_F(MainWindowImportTest, CommandPortImportAddsOneSelectedStep)
{
    CommandPort &port = window->commandPort();
    ASSERT_TRUE(port.bind()) << "127.0.0.1:" << port.port() << " is taken";
    QUdpSocket replies;
    // Answers go to a reply port of their own and not back to the sender, so a second socket must
    // be listening before the first command is sent.
    ASSERT_TRUE(replies.bind(QHostAddress(QHostAddress::LocalHost), port.replyPort()))
        << "127.0.0.1:" << port.replyPort() << " is taken";
    QUdpSocket client;

    struct Row
    {
        QString path;
        bool centre;
        QPointF want;
        int members;
    };
    // The SVG relies on the preference and lands on the machine's centre, (150, 100). The image
    // has the preference off and lands on the workspace's, (200, 120). With grouping off, the SVG
    // brings two shapes.
    const Row rows[] = {
        {write(QStringLiteral("hand.svg"), twoRectSvg()), true, QPointF(150, 100), 2},
        {writePng(QStringLiteral("hand.png"), 30, 30), false, QPointF(200, 120), 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        prefs->CenterImportedShapes = row.centre;
        // Both files are called "hand", so a step left by the first row would look just like the
        // second's.
        appGlobals.undoStack.clear();
        const int before = appGlobals.document->shapeCount();
        const QByteArray datagram = "IMPORT:" + row.path.toUtf8();
        // The result is the number of bytes sent; a short count or -1 means the command did not go
        // out whole.
        ASSERT_EQ(client.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), port.port()),
                  datagram.size());
        QByteArray reply;
        // Each tick waits up to a second for the command, lets the window read its port and then
        // waits up to a second for the answer. The loop stops as soon as a reply has arrived.
        for (int tick = 0; tick < 2 && reply.isEmpty(); ++tick) {
            port.socket()->waitForReadyRead(1000);
            window->readCommandData();
            if (replies.hasPendingDatagrams() || replies.waitForReadyRead(1000)) {
                // The buffer takes the size of the waiting datagram first, since whatever does not
                // fit is lost when a datagram is read.
                reply.resize(int(replies.pendingDatagramSize()));
                replies.readDatagram(reply.data(), reply.size());
            }
        }
        EXPECT_EQ(reply, "OK");
        EXPECT_EQ(appGlobals.document->shapeCount(), before + row.members);
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{"Import hand"});
        ASSERT_EQ(mainSelection().size(), row.members);
        // Joins the bounds of all selected shapes, because the import is centred as a whole:
        // neither of the SVG's two rectangles is at the expected point by itself.
        Rect2 box = mainSelection().shapes.first()->bounds();
        for (Shape *s : mainSelection().shapes)
            box.unite(s->bounds());
        EXPECT_TRUE(near(QPointF(box.x + box.width / 2, box.y + box.height / 2), row.want));
    }
}

// The project opener's path: the shapes go straight in, dissolved and unselected, and nothing
// lands on the undo history.
TEST_F(MainWindowImportTest, WithoutUndoTheShapesGoStraightIn)
{
    const QString path = write(QStringLiteral("pair.svg"), twoRectSvg());
    // The third argument turns the undo step off, and the last makes the call quiet.
    // SelectImportedShapes is on in this fixture, so the empty selection below shows that this
    // path does not follow it.
    ASSERT_TRUE(window->importProjectShapes(path, QPointF(10, 10), false, true));
    const QList<Shape *> top = topShapes();
    ASSERT_EQ(top.size(), 2);
    for (Shape *s : top)
        EXPECT_NE(s->kind(), ShapeKind::Group);
    EXPECT_TRUE(mainSelection().isEmpty());
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

} // namespace
