// Design files imported as art graphics through the offscreen main window's importer: the
// shapes centred on the origin, a group taken apart unless imported shapes stay grouped, the
// name taken from the file and cut to 52 characters, and the graphic read back as it was stored.

#include "ui/art/ArtLibrary.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// Imports a small SVG through ArtLibrary::importFile, then follows the graphic through the index
// entry, rewrite, a load by a second library and ReadShapes, so shapes are measured from what
// reached the file. The fixture supplies scratch folders and the main window, and puts back the
// global GroupImportedShapes preference that the first test switches. That preference decides
// whether the three rectangles arrive as three shapes or as one group. The second test covers a
// clash answered with skip and two imports that return false.
constexpr float kTol = 1e-3f;

// Three rectangles in millimetres: 20 x 10, 10 x 10 and 30 x 20, together 30 x 60.
const char kThreeRects[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm' viewBox='0 0 100 100'>"
    "<rect x='10' y='10' width='20' height='10' fill='none' stroke='black'/>"
    "<rect x='30' y='10' width='10' height='10' fill='none' stroke='black'/>"
    "<rect x='10' y='50' width='30' height='20' fill='none' stroke='black'/>"
    "</svg>";

class ArtLibraryImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<MainWindow>();
        ASSERT_NE(appGlobals.prefs, nullptr);
        savedGrouping = appGlobals.prefs->GroupImportedShapes;
    }
    void TearDown() override
    {
        // The preference is global and would carry over into later tests of the same process, so
        // the value saved in SetUp goes back before the window is released.
        appGlobals.prefs->GroupImportedShapes = savedGrouping;
        window.reset();
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        // WriteOnly truncates, so a case that reuses Three.svg starts it afresh. The file is
        // closed when f goes out of scope, which puts the bytes on disk before the caller gets to
        // use the path.
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    bool savedGrouping = false;
};

} // namespace

TEST_F(ArtLibraryImportTest, ThreeShapesOrOneGroupCentredOnTheOrigin)
{
    const QString longName = QString(60, QLatin1Char('L'));
    struct Case
    {
        const char *name;
        bool grouped;
        QString file;
        int shapes;
    };
    // The long name has 60 letters plus ".svg"; without the extension 60 remain, and the stored
    // name keeps the first 52.
    const Case cases[] = {
        {"taken apart", false, "Three.svg", 3},
        {"kept as one group", true, "Three.svg", 1},
        {"a long file name", false, longName + ".svg", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        appGlobals.prefs->GroupImportedShapes = c.grouped;
        const QString svg = write(c.file, kThreeRects);
        ArtLibrary library;
        // The cases share one library path, so createEmpty must also succeed over the file the
        // case before left there.
        ASSERT_TRUE(library.createEmpty(dir.filePath("Import.kfart")));
        QString name;
        ASSERT_TRUE(library.importFile(svg, name));
        EXPECT_EQ(name, c.file.chopped(4).left(52));
        const int at = library.findEntry(name);
        ASSERT_GE(at, 0);
        const ArtIndexEntry entry = library.entries().at(at);
        // The rectangles span x 10 to 40 and y 10 to 70, which gives 30 x 60.
        EXPECT_NEAR(entry.width, 30.0f, kTol);
        EXPECT_NEAR(entry.height, 60.0f, kTol);
        ASSERT_TRUE(library.rewrite());

        ArtLibrary reread;
        ASSERT_TRUE(reread.load(library.path()));
        QByteArray xml;
        ASSERT_TRUE(reread.readGraphicData(reread.findEntry(name), xml));
        LaserDocument document;
        QBuffer buffer(&xml);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        ASSERT_TRUE(document.ReadShapes(&buffer, false));
        QList<Shape *> top;
        for (Shape *s = document.firstShape(); s; s = s->nextShape())
            top.append(s);
        ASSERT_EQ(top.size(), c.shapes);
        // The union starts from the first shape rather than an empty rectangle, which could pull
        // the origin into the result. The size check above guarantees there is a first shape.
        Rect2 all = top.first()->bounds();
        QList<std::pair<float, float>> sizes;
        for (Shape *s : std::as_const(top)) {
            all.unite(s->bounds());
            sizes.append({s->bounds().width, s->bounds().height});
        }
        // A 30 x 60 drawing centred on the origin starts at x = -15 and y = -30; in the SVG its
        // centre was (25, 40).
        EXPECT_NEAR(all.x + all.width / 2, 0.0f, kTol);
        EXPECT_NEAR(all.y + all.height / 2, 0.0f, kTol);
        EXPECT_NEAR(all.width, 30.0f, kTol);
        EXPECT_NEAR(all.height, 60.0f, kTol);
        if (c.grouped) {
            EXPECT_EQ(top.first()->kind(), int(ShapeKind::Group));
        } else {
            // Sorting makes the check independent of the order of the shapes. The widths 10, 20
            // and 30 lie far apart, so rounding cannot swap two of them.
            std::sort(sizes.begin(), sizes.end());
            const QList<std::pair<float, float>> want = {{10, 10}, {20, 10}, {30, 20}};
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(sizes[k].first, want[k].first, kTol);
                EXPECT_NEAR(sizes[k].second, want[k].second, kTol);
            }
        }
    }
}

TEST_F(ArtLibraryImportTest, AClashSkippedImportsNothingAndNothingImportedIsFalse)
{
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    const QString svg = write("Three.svg", kThreeRects);
    ArtLibrary library;
    ASSERT_TRUE(library.createEmpty(dir.filePath("Import.kfart")));
    QString name;
    ASSERT_TRUE(library.importFile(svg, name));
    // Answer 0 is Skip. It is queued only now because the first import meets an empty library and
    // has no clash to ask about.
    boxes.choiceAnswers = {0};
    ASSERT_TRUE(library.importFile(svg, name)) << "skipped, not failed";
    // A skip is reported by the emptied name, not by the return value, so a caller has to look at
    // both.
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(library.entries().size(), 1);
    EXPECT_FALSE(library.importFile(write("empty.svg", ""), name));
    // This library had neither createEmpty nor load, so it has no file path, and even a good SVG
    // is refused.
    ArtLibrary pathless;
    EXPECT_FALSE(pathless.importFile(svg, name));
}
