// The nest job: what goes out (which outlines, under which ids), how the returned placements
// move the shapes in each view mirror, the one undo step, and every way a run can end early.

#include "NestJobFixtures.h"

#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/PinnedFonts.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <cmath>

#include <sys/stat.h>
#include <memory>

namespace {

using nestfixtures::NestJobBench;
using nestfixtures::pathIds;
using nestfixtures::placedPaths;

// The bound is absolute. It is wide enough for float rounding at the sizes used here, since
// neighbouring floats near 50 are about 4e-6 apart.
constexpr float kMatrixTol = 1e-4f;
const QString kWaitTitle = QStringLiteral("Waiting for nesting...");
const QString kWaitText =
    QStringLiteral("The filename to import has been copied to the Clipboard.  Click OK when nesting is complete.");

// Checks the entries one by one, so a failure names the entry that is off. The reported line is in
// here and not in the caller, which is why the table tests add a SCOPED_TRACE for their case.
void expectMatrixNear(const Matrix2x3 &actual, const Matrix2x3 &expected)
{
    EXPECT_NEAR(actual.m11, expected.m11, kMatrixTol);
    EXPECT_NEAR(actual.m12, expected.m12, kMatrixTol);
    EXPECT_NEAR(actual.m21, expected.m21, kMatrixTol);
    EXPECT_NEAR(actual.m22, expected.m22, kMatrixTol);
    EXPECT_NEAR(actual.dx, expected.dx, kMatrixTol);
    EXPECT_NEAR(actual.dy, expected.dy, kMatrixTol);
}

// world followed by a document-space move.
Matrix2x3 moved(const Matrix2x3 &world, Point2 by)
{
    // The move is applied after the world transform, so the shape's own scale or rotation does not
    // act on it. With a world that doubles x and has dx 1, a move of 10 gives dx 11, not 21.
    Matrix2x3 m;
    Matrix2x3::multiply(world, &m, Matrix2x3::fromTranslation(by));
    return m;
}

// The caller owns the square. Tests that put it into a group or document release it; the others
// keep it alive until the run is over.
std::unique_ptr<PathShape> square(float x, float y, float size)
{
    auto p = fixtures::rect(x, y, size, size);
    p->cutSetting = cutSettingAt(0, false);
    return p;
}

// The tests script the user's side of a run. makeReturn receives the exchange file's bytes and
// gives back what the job imports; with neither it nor an answer set, the file dialog counts as
// cancelled. The checks then read what was sent (exchange), what was opened (urls), what was shown
// (boxes) and what was recorded (undoNames). Tests with several cases make their own NestJob and
// must set its downloadFolder themselves.
class NestJobTest : public NestJobBench
{
};

} // namespace

// The job looks inside the group and numbers its paths from 1 in child order. The placements end
// up in the children, while the group's own transform stays as it was.
TEST_F(NestJobTest, GroupOfThreePathsExportsEachAndPlacesEach)
{
    GroupShape group;
    group.setTransform(Matrix2x3::fromTranslation({5, 5}));
    // Released because addChild takes bare pointers; the test itself deletes none of them.
    Shape *parts[3] = {square(0, 0, 10).release(), square(20, 0, 10).release(), square(40, 0, 10).release()};
    for (Shape *p : parts)
        group.addChild(p, true);
    // Read once the children are in the group, so that the expected values start from the same
    // transforms the run will find.
    const Matrix2x3 before[3] = {parts[0]->worldTransform(), parts[1]->worldTransform(), parts[2]->worldTransform()};

    makeReturn = [](const QByteArray &) {
        return placedPaths({{1, "translate(10,0)"}, {2, "translate(0,10)"}, {3, "translate(-3,4)"}});
    };
    job.run({&group});

    EXPECT_EQ(pathIds(exchange), (QList<int>{1, 2, 3}));
    EXPECT_EQ(job.exportList.size(), 3);
    // The page's y points down: +10 there is -10 mm here.
    expectMatrixNear(parts[0]->worldTransform(), moved(before[0], {10, 0}));
    expectMatrixNear(parts[1]->worldTransform(), moved(before[1], {0, -10}));
    expectMatrixNear(parts[2]->worldTransform(), moved(before[2], {-3, -4}));
    expectMatrixNear(group.worldTransform(), Matrix2x3::fromTranslation({5, 5}));

    // Asserted because the undo that follows relies on it: one step has to cover all three paths,
    // and one undo has to bring all of them back.
    ASSERT_EQ(undoNames(), QStringList{"Nest Shapes"});
    appGlobals.undoStack.undo();
    for (int i = 0; i < 3; ++i)
        expectMatrixNear(parts[i]->worldTransform(), before[i]);
    EXPECT_FALSE(QFileInfo::exists(job.exchangeFilePath()));
}

// The rectangle covers 0 to 20 both ways and the circle only 9 to 15 by 7 to 13, so just the
// rectangle's outline goes out. The circle gets no id and must ride along with the outline around
// it, as a hole cut in a part would.
TEST_F(NestJobTest, CircleInsideRectangleFollowsTheRectanglesPlacement)
{
    RectShape rect;
    rect.halfWidth = rect.halfHeight = 10.0f;
    rect.cutSetting = cutSettingAt(0, false);
    rect.setTransform(Matrix2x3::fromTranslation({10, 10}));
    // The half sizes are written straight into the fields, so the shape has to be told that its
    // content changed.
    rect.markContentChanged();
    EllipseShape circle;
    circle.halfWidth = circle.halfHeight = 3.0f;
    circle.cutSetting = cutSettingAt(0, false);
    circle.setTransform(Matrix2x3::fromTranslation({12, 10}));
    circle.markContentChanged();

    // Turned a quarter on the page, then moved 30 along the page's x.
    makeReturn = [](const QByteArray &) { return placedPaths({{1, "translate(30,0) rotate(90)"}}); };
    job.run({&rect, &circle});

    EXPECT_EQ(pathIds(exchange), QList<int>{1});
    ASSERT_EQ(job.exportList.size(), 1);
    // sourceOfPath leads from an exported outline back to the shape that has to move when the
    // outline's placement comes in.
    EXPECT_EQ(job.sourceOfPath.value(job.exportList.first()), &rect);
    // On the y-down page rotate(90) takes +x to +y; here that is (x, y) -> (y, -x).
    const auto expectAt = [](Shape &s, Point2 local, Point2 wanted) {
        const Point2 p = s.worldTransform().map(local);
        EXPECT_NEAR(p.x, wanted.x, kMatrixTol);
        EXPECT_NEAR(p.y, wanted.y, kMatrixTol);
    };
    // The centre (10, 10) turns to (10, -10), and the 30 along x makes it (40, -10).
    expectAt(rect, {0, 0}, {40, -10});
    expectAt(rect, {10, 10}, {50, -20});
    expectAt(circle, {0, 0}, {40, -12});
    // This point starts at (15, 10), turns to (10, -15) and lands on (40, -15). Had the circle
    // turned about its own centre, it would not keep its place inside the rectangle.
    expectAt(circle, {3, 0}, {40, -15});
    EXPECT_EQ(undoNames(), QStringList{"Nest Shapes"});
}

// A text is one shape but sends out an outline for each letter, so several placements can reach
// it. They replace one another and do not add up: with 10 for the first letter and 50 for the
// second, the text moves by 50, not 60.
TEST_F(NestJobTest, TwoLetterTextGoesWhereItsLastExportedLetterGoes)
{
    const KFFont font = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    // The run count below depends on how this font draws its letters, so without the font the test
    // stops here.
    ASSERT_FALSE(font.name.isEmpty());
    TextShape text;
    text.font = font;
    text.height = 10.0f;
    text.weld = false;
    text.cutSetting = cutSettingAt(0, false);
    text.setText(QStringLiteral("ob"));
    const Matrix2x3 before = text.worldTransform();

    makeReturn = [](const QByteArray &) { return placedPaths({{1, "translate(10,0)"}, {2, "translate(50,0)"}}); };
    job.run({&text});

    // Two letters with a counter each: four runs, two of them outer outlines.
    EXPECT_EQ(job.paths.size(), 4);
    // The counters are among the job's paths but get no id of their own, so ids stay consecutive
    // over the outer outlines.
    EXPECT_EQ(pathIds(exchange), (QList<int>{1, 2}));
    for (PathShape *p : std::as_const(job.paths))
        EXPECT_EQ(job.sourceOfPath.value(p), &text);
    expectMatrixNear(text.worldTransform(), moved(before, {50, 0}));
    appGlobals.undoStack.undo();
    expectMatrixNear(text.worldTransform(), before);
}

// The job gets only the array, not its source, and every outline it makes leads back to the array.
// Moving any one copy therefore moves the array as a whole.
TEST_F(NestJobTest, ArrayCopiesArePiecesOfTheArray)
{
    LaserDocument doc;
    LaserDocument *previous = appGlobals.document;
    // The local document stands in as the global one for the length of the test, and the previous
    // one is put back at the end.
    appGlobals.document = &doc;
    Shape *source = square(0, 0, 4).release();
    auto *array = new ArrayShape;
    array->params.numCols = 3;
    doc.addShape(source, true);
    array->addSources({source});
    doc.addShape(array, true);
    const Matrix2x3 before = array->worldTransform();

    // Id 1 is left out of the answer on purpose: a missing placement must not keep the other from
    // being applied.
    makeReturn = [](const QByteArray &) { return placedPaths({{2, "translate(7,0)"}}); };
    job.run({array});

    // The two copies beside the source, each an outline of its own.
    EXPECT_EQ(pathIds(exchange), (QList<int>{1, 2}));
    for (PathShape *p : std::as_const(job.paths))
        EXPECT_EQ(job.sourceOfPath.value(p), array);
    expectMatrixNear(array->worldTransform(), moved(before, {7, 0}));
    // The recorded step concerns shapes of the local document, so the stack is emptied while that
    // document still exists.
    appGlobals.undoStack.clear();
    appGlobals.document = previous;
}

// What a returned translation does in each view mirror; an outline returned where it was sent
// stays where it is, unflipped.
TEST_F(NestJobTest, PlacementsFollowTheViewMirror)
{
    struct Case { bool mirrorX; bool mirrorY; const char *transform; Point2 by; };
    // The page's y points down, so without a mirror (0, 10) there is (0, -10) here. Mirroring x
    // turns the sign of x, which makes (10, 0) into (-10, 0); mirroring y cancels the page's flip,
    // so (0, 10) stays (0, 10).
    const Case cases[] = {
        {false, false, "translate(10,0)", {10, 0}},  {false, false, "translate(0,10)", {0, -10}},
        {true, false, "translate(10,0)", {-10, 0}},  {true, false, "translate(0,10)", {0, -10}},
        {false, true, "translate(10,0)", {10, 0}},   {false, true, "translate(0,10)", {0, 10}},
        {true, true, "translate(10,0)", {-10, 0}},   {true, true, "translate(0,10)", {0, 10}},
        {false, false, "", {0, 0}},                  {true, false, "", {0, 0}},
        {false, true, "", {0, 0}},                   {true, true, "", {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mirrorX << c.mirrorY << " " << c.transform);
        // The mirror is a global preference and has to be set before the run, because it goes into
        // the coordinates that are sent out.
        DocumentPrefs::setMirror(c.mirrorX, c.mirrorY);
        appGlobals.undoStack.clear();
        auto shape = square(3, 4, 10);
        // Stretched in x and shifted, so that a placement applied in the shape's own space would
        // show: a move of 10 would then come out as 20.
        shape->setTransform(Matrix2x3(2, 0, 0, 1, 1, 1));
        const Matrix2x3 before = shape->worldTransform();
        // A new job for each case, so that no paths or placements are carried over from the one
        // before.
        NestJob run;
        run.downloadFolder = folder.path();
        makeReturn = [&c](const QByteArray &) { return placedPaths({{1, QString::fromLatin1(c.transform)}}); };
        run.run({shape.get()});
        expectMatrixNear(shape->worldTransform(), moved(before, c.by));
        // The outline carries the mirror in its coordinates, never in a transform attribute.
        EXPECT_FALSE(exchange.contains("transform=")) << exchange.toStdString();
        // A placement that moves nothing is recorded as a step too, as the last four cases show.
        EXPECT_EQ(undoNames(), QStringList{"Nest Shapes"});
    }
}

// A page that hands the exchange file back untouched, keeping every attribute as written,
// leaves each shape where it was in every view mirror.
TEST_F(NestJobTest, ExchangeFileReturnedAsItIsMovesNothing)
{
    // The two low bits of the counter choose the mirrors: 0 is none, 1 is x, 2 is y and 3 is both.
    for (int mirror = 0; mirror < 4; ++mirror) {
        SCOPED_TRACE(mirror);
        DocumentPrefs::setMirror(mirror & 1, mirror & 2);
        appGlobals.undoStack.clear();
        auto shape = square(3, 4, 10);
        // A quarter turn with an offset, so that a stray flip or a wrong order of transforms
        // cannot cancel out unseen.
        shape->setTransform(Matrix2x3(0, 1, -1, 0, 5, 6));
        const Matrix2x3 before = shape->worldTransform();
        makeReturn = [](const QByteArray &exchangeFile) { return exchangeFile; };
        NestJob run;
        run.downloadFolder = folder.path();
        run.run({shape.get()});
        // Without this check the test would also pass if the run had ended early, since the shape
        // would not have moved then either. The step proves that the file was read and applied.
        ASSERT_EQ(undoNames(), QStringList{"Nest Shapes"});
        expectMatrixNear(shape->worldTransform(), before);
    }
}

TEST_F(NestJobTest, CancelledDialogLeavesTheDocumentAndRemovesTheFile)
{
    auto shape = square(0, 0, 10);
    const Matrix2x3 before = shape->worldTransform();
    // No makeReturn is set, so the dialog has no file to give and the run ends there as a
    // cancelled one.
    job.run({shape.get()});

    // The hand-off itself: clipboard, browser, waiting box, then the file dialog.
    EXPECT_FALSE(exchange.isEmpty());
    // The clipboard keeps the path even though the run was cancelled, and in the platform's own
    // separators, so it can be pasted into a file dialog.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(job.exchangeFilePath()));
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(DocumentPrefs::nestPageUrl())});
    EXPECT_EQ(boxes.shown, (QList<testsupport::ScriptedMessageBoxes::Shown>{{"info", kWaitTitle, kWaitText}}));
    const testsupport::ScriptedMessageBoxes::FileRequest request{
        "Import Nested SVG", "SVG files (*.svg)", folder.path(), MessageBoxes::OpenOneFile, {}, {}};
    EXPECT_EQ(boxes.fileRequests, QList<testsupport::ScriptedMessageBoxes::FileRequest>{request});

    expectMatrixNear(shape->worldTransform(), before);
    EXPECT_TRUE(undoNames().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(job.exchangeFilePath()));
    // Looks at the whole folder and not only at the exchange path, so a leftover under some other
    // name would be noticed as well.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// Files of the exchange name that the run did not write keep their bytes through a whole run:
// the export takes the first free name beside them, and the clean-up removes only its own.
TEST_F(NestJobTest, FilesOfTheExchangeNameKeepTheirBytesThroughARun)
{
    struct Case { const char *name; QStringList present; const char *used; };
    // The plain name is tried first, then -2, -3 and so on. A gap is used as soon as it is met:
    // with only -2 taken, the plain name is still free. The present names must be in sorted order,
    // '-' before '.', because they are compared with a sorted folder listing at the end.
    const Case cases[] = {
        {"none there", {}, "KerforaNest.svg"},
        {"the plain name taken", {"KerforaNest.svg"}, "KerforaNest-2.svg"},
        {"two names taken", {"KerforaNest-2.svg", "KerforaNest.svg"}, "KerforaNest-3.svg"}, // listed by name
        {"only a later name taken", {"KerforaNest-2.svg"}, "KerforaNest.svg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, so the files of one case cannot take names in the
        // next.
        QTemporaryDir downloads;
        ASSERT_TRUE(downloads.isValid());
        for (const QString &name : c.present) {
            QFile user(downloads.filePath(name));
            ASSERT_TRUE(user.open(QIODevice::WriteOnly));
            // The content carries the file's name, so a file that was overwritten or swapped with
            // another would not match any more.
            user.write("<svg><!-- the user's own " + name.toUtf8() + " --></svg>");
        }
        appGlobals.undoStack.clear();
        auto shape = square(0, 0, 10);
        const Matrix2x3 before = shape->worldTransform();
        QString named;
        // Runs while the waiting box is up, when the exchange file is on disk and its path on the
        // clipboard. It reads the file through the clipboard path, as a user would, and then
        // queues the nested answer for the dialog.
        boxes.onInfo = [&] {
            named = exchangeOnClipboard();
            exchange = nestfixtures::readAll(named);
            answerWith(placedPaths({{1, "translate(10,0)"}}));
        };
        NestJob run;
        run.downloadFolder = downloads.path();
        run.run({shape.get()});

        // The name on the clipboard and the job's own idea of the path must agree, because the
        // user goes by the first and the clean-up by the second.
        EXPECT_EQ(named, downloads.filePath(c.used));
        EXPECT_EQ(run.exchangeFilePath(), named);
        EXPECT_EQ(pathIds(exchange), QList<int>{1});
        expectMatrixNear(shape->worldTransform(), moved(before, {10, 0}));
        EXPECT_EQ(undoNames(), QStringList{"Nest Shapes"});
        // Only the user's files are left, each as it was.
        EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files, QDir::Name), c.present);
        for (const QString &name : c.present)
            EXPECT_EQ(nestfixtures::readAll(downloads.filePath(name)),
                      "<svg><!-- the user's own " + name.toUtf8() + " --></svg>")
                << name.toStdString();
    }
}

// The user saves the nested result over the exchange file, under the name on the clipboard,
// and imports it from there: the result is read and stays.
TEST_F(NestJobTest, AResultSavedUnderTheExchangeNameIsKept)
{
    auto shape = square(0, 0, 10);
    const Matrix2x3 before = shape->worldTransform();
    const QByteArray result = placedPaths({{1, "translate(0,10)"}});
    // Takes the user's part while the waiting box is up: the exchange file is overwritten in place
    // and then chosen in the dialog.
    boxes.onInfo = [&] {
        const QString path = exchangeOnClipboard();
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
        saved.write(result);
        // Closed before the path is handed to the dialog, so that the job finds all the bytes on
        // disk.
        saved.close();
        boxes.fileAnswers = {QStringList{path}};
    };
    job.run({shape.get()});

    expectMatrixNear(shape->worldTransform(), moved(before, {0, -10}));
    EXPECT_EQ(undoNames(), QStringList{"Nest Shapes"});
    EXPECT_EQ(job.exchangeFilePath(), folder.filePath("KerforaNest.svg"));
    // In a cancelled run a file of this very name is removed. Here it has to survive, so the
    // clean-up cannot go by the name alone.
    EXPECT_EQ(nestfixtures::readAll(job.exchangeFilePath()), result);
}

// Only an http or https page goes to the browser; any other address says so, opens nothing and
// ends the run before the clipboard, the waiting box and the file dialog.
TEST_F(NestJobTest, OnlyWebAddressesAreOpened)
{
    // Puts the default page back in its destructor, so the preference is restored however the test
    // function is left.
    struct RestorePage
    {
        ~RestorePage() { DocumentPrefs::setNestPageUrl(QString::fromLatin1(DocumentPrefs::kDefaultNestPageUrl)); }
    } restorePage;
    // Listens for the schemes that must not be opened, apart from the list in urls, so that such
    // an opening is seen by the test.
    testsupport::UrlCatcher otherSchemes({"file", "ftp", "javascript"});
    struct Case { const char *url; bool opened; };
    // An address with no scheme is refused like one with a wrong scheme. The scheme's case does
    // not matter: QUrl turns HTTPS into lower case.
    const Case cases[] = {
        {"file:///tmp/nest.html", false}, {"file:nest.html", false},   {"ftp://example.com/nest/", false},
        {"javascript:alert(1)", false},   {"svgnest.com", false},      {"", false},
        {"http://localhost:8080/nest/", true}, {"HTTPS://svgnest.com/", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        appGlobals.undoStack.clear();
        urls.opened.clear();
        otherSchemes.opened.clear();
        boxes.shown.clear();
        boxes.fileRequests.clear();
        // A known text on the clipboard, so that a refused run can be shown to have left it alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's clipboard"));
        DocumentPrefs::setNestPageUrl(QString::fromLatin1(c.url));
        auto shape = square(0, 0, 10);
        NestJob run;
        run.downloadFolder = folder.path();
        run.run({shape.get()});

        EXPECT_TRUE(otherSchemes.opened.isEmpty());
        EXPECT_TRUE(undoNames().isEmpty());
        // Holds for both outcomes. A refused address leaves no exchange file behind, and an opened
        // page ends in a cancelled dialog, which removes it.
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
        if (c.opened) {
            EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(QString::fromLatin1(c.url))});
            EXPECT_EQ(boxes.shown, (QList<testsupport::ScriptedMessageBoxes::Shown>{{"info", kWaitTitle, kWaitText}}));
            EXPECT_EQ(boxes.fileRequests.size(), 1);
        } else {
            EXPECT_TRUE(urls.opened.isEmpty());
            // The message ends with the address as it was entered, so the user can see what to
            // correct.
            const QString text = QStringLiteral("The nesting page address is not a web address (http or https), so "
                                                "nothing was opened:\n")
                               + QString::fromLatin1(c.url);
            EXPECT_EQ(boxes.shown,
                      (QList<testsupport::ScriptedMessageBoxes::Shown>{{"critical", "Nest Selected", text}}));
            EXPECT_TRUE(boxes.fileRequests.isEmpty());
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's clipboard"));
        }
    }
}

// Each broken return ends the run with the document as it was, no step and no exchange file;
// a file that cannot be read says so.
TEST_F(NestJobTest, BadReturnsChangeNothing)
{
    // Every group is closed again, so this is well-formed XML and can be refused only for its
    // nesting.
    QByteArray deep = "<svg>";
    for (int i = 0; i < 300; ++i)
        deep += "<g>";
    deep += "<path id=\"1\" transform=\"translate(5,0)\"/>";
    for (int i = 0; i < 300; ++i)
        deep += "</g>";
    deep += "</svg>";
    struct Case
    {
        const char *name;
        QByteArray file;
        // choose makes the dialog return a path, missing deletes that file before the run, and
        // reported expects an error box after the waiting box.
        bool choose, missing, reported;
        const char *reason = nullptr; // a file put in the chosen one's place, refused with this
    };
    // A file that can be read but gives no usable placement ends without an error box. One square
    // goes out, as id 1, so ids 7 and 0 match nothing. In the last case 1e38 times 1e38 is far
    // beyond the largest float, about 3.4e38, and the placement must be dropped, not applied.
    const Case cases[] = {
        {"no file chosen", {}, false, false, false},
        {"file gone", {}, true, true, true},
        // Put in the chosen file's place, each is refused unread with the reason.
        {"a pipe", {}, true, false, true, "it is a pipe, not a file"},
        {"a link to /dev/zero", {}, true, false, true, "it is a device, not a file"},
        {"3 GB of nothing", {}, true, false, true, "it is larger than 1.00 GiB"},
        {"not XML", "<svg><g transform=\"translate(5,0)\"><path id=\"1\"></svg>", true, false, true},
        {"past the depth cap", deep, true, false, true},
        {"unknown ids", placedPaths({{7, "translate(5,0)"}, {0, "translate(5,0)"}}), true, false, false},
        {"id not a number", "<svg><path id=\"one\" transform=\"translate(5,0)\"/></svg>", true, false, false},
        {"placement not finite", placedPaths({{1, "matrix(1e38,0,0,1e38,1e38,0) scale(1e38)"}}), true, false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        appGlobals.undoStack.clear();
        boxes.shown.clear();
        boxes.fileAnswers.clear();
        auto shape = square(0, 0, 10);
        const Matrix2x3 before = shape->worldTransform();
        makeReturn = nullptr;
        if (c.choose)
            answerWith(c.file);
        // Only the file goes; its path stays queued as the dialog's answer. The name also has to
        // be free for the cases below, since neither mkfifo nor a link can be made over an
        // existing file.
        if (c.missing || c.reason)
            QFile::remove(boxes.fileAnswers.first().first());
        const QString chosen = c.choose ? boxes.fileAnswers.first().first() : QString();
        if (c.reason) {
            const QString kind = QLatin1String(c.name);
            if (kind == QLatin1String("a pipe")) {
                // Nothing ever writes to this pipe, so an ordinary blocking open for reading would
                // hang the run. The kind of file must be looked at first.
                ASSERT_EQ(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
            } else if (kind == QLatin1String("a link to /dev/zero")) {
                // Reading /dev/zero never reaches an end, and the link gives it an ordinary .svg
                // name, so the check has to look at what the link leads to.
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), chosen));
            } else {
                QFile f(chosen);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // The cast makes the shift 64 bits wide; 3 GiB does not fit into an int. The size
                // is set without writing any data.
                ASSERT_TRUE(f.resize(qint64(3) << 30));
            }
        }
        NestJob run;
        run.downloadFolder = folder.path();
        run.run({shape.get()});
        expectMatrixNear(shape->worldTransform(), before);
        EXPECT_TRUE(undoNames().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(run.exchangeFilePath()));
        ASSERT_FALSE(boxes.shown.isEmpty());
        // The waiting box comes first in each case; the second one, if any, is the error.
        EXPECT_EQ(boxes.shown.size(), c.reported ? 2 : 1);
        if (c.reported) {
            EXPECT_EQ(boxes.shown.last().icon, "critical");
        }
        if (c.reason) {
            EXPECT_TRUE(boxes.shown.last().text.contains(QStringLiteral("\n") + QLatin1String(c.reason)))
                << boxes.shown.last().text.toStdString();
            // Cleared away so that the pipe, link or huge file is not in the folder when the next
            // case starts.
            QFile::remove(chosen);
        }
    }
}

// Nothing to nest is no error; a file that cannot be written is told, with the reason.
TEST_F(NestJobTest, ExportThatFailsNeverOpensTheBrowser)
{
    auto shape = square(0, 0, 10);
    // A selection that is not empty but has no outline to send must end as quietly as an empty
    // one.
    GroupShape onlyImage;
    onlyImage.addChild(new BitmapShape, true);
    const QString aFile = folder.filePath("downloads-is-a-file");
    {
        // The inner scope closes the file, which then stands where the last case needs a folder.
        // No folder can be made beneath a plain file.
        QFile blocker(aFile);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    struct Case { const char *name; QList<Shape *> shapes; QString folder; const char *reason; };
    const Case cases[] = {
        {"nothing selected", {}, folder.path(), nullptr},
        {"a group of one image", {&onlyImage}, folder.path(), nullptr},
        {"no download folder", {shape.get()}, QString(), "no download folder"},
        {"a file where the folder should be", {shape.get()}, aFile + "/inner", "could not be made"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        NestJob run;
        run.downloadFolder = c.folder;
        run.run(c.shapes);
        // urls and the file requests are not cleared between cases, so an opening in any earlier
        // case would show up here too.
        EXPECT_TRUE(urls.opened.isEmpty());
        EXPECT_TRUE(boxes.fileRequests.isEmpty());
        EXPECT_TRUE(undoNames().isEmpty());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"downloads-is-a-file"});
        if (!c.reason) {
            EXPECT_TRUE(boxes.shown.isEmpty());
            continue;
        }
        // The error is the only box: the run stops before it asks the user to wait.
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first().icon, "critical");
        EXPECT_EQ(boxes.shown.first().title, "Nest Selected");
        EXPECT_TRUE(boxes.shown.first().text.contains(QLatin1String(c.reason)))
            << boxes.shown.first().text.toStdString();
    }
}

// A fresh account has no download folder yet: the run makes it and hands the file over there.
TEST_F(NestJobTest, AMissingDownloadFolderIsMade)
{
    auto shape = square(0, 0, 10);
    // Two levels are missing here, home and Downloads, so the job has to make the parent folder as
    // well.
    const QString downloads = folder.filePath("home/Downloads");
    NestJob run;
    run.downloadFolder = downloads;
    run.run({shape.get()});
    EXPECT_TRUE(QFileInfo(downloads).isDir());
    EXPECT_EQ(run.exchangeFilePath(), downloads + "/KerforaNest.svg");
    EXPECT_FALSE(exchange.isEmpty());
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(DocumentPrefs::nestPageUrl())});
    ASSERT_EQ(boxes.fileRequests.size(), 1);
    EXPECT_EQ(boxes.fileRequests.first().folder, downloads);
}

// Same id twice: the later element wins; prefixes and nested groups compose their transforms.
TEST_F(NestJobTest, CollectReadsGroupsAndPathsAtAnyPrefix)
{
    // Elements count by their local name: the n prefix is bound to a foreign namespace and the
    // last path has no prefix at all. The root's transform takes part like that of a group.
    const QByteArray svg =
        "<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" transform=\"translate(1,0)\">"
        "<svg:g transform=\"translate(10,0)\"><n:g xmlns:n=\"urn:x\" transform=\"scale(2)\">"
        "<n:path id=\"4\" transform=\"translate(0,3)\"/></n:g>"
        "<svg:path id=\"5\"/><svg:path id=\"5\" transform=\"translate(0,1)\"/></svg:g>"
        "<svg:rect id=\"6\"/><path id=\"x7\"/></svg:svg>";
    ASSERT_TRUE(job.readNestedSvg(svg));
    // The rect is no path, so 6 is absent. The id x7 is not a number and is filed under 0, which
    // is harmless because exported ids start at 1.
    EXPECT_EQ(job.placements.keys(), (QList<int>{0, 4, 5}));
    // Right to left: the path's own, then scale(2), then the two translations.
    expectMatrixNear(job.placements.value(4), Matrix2x3(2, 0, 0, 2, 11, 6));
    // The first element with id 5 alone would give (11, 0); the 1 in y comes from the second.
    expectMatrixNear(job.placements.value(5), Matrix2x3::fromTranslation({11, 1}));
}

// A fixed-seed run over mutated nested files: whatever comes back is read or refused, never a
// crash or a sanitizer report.
TEST_F(NestJobTest, FuzzedReturnsAreReadOrRefused)
{
    const QByteArray seed =
        "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:s=\"http://www.w3.org/2000/svg\">"
        "<g transform=\"translate(10 20) rotate(90)\"><s:path id=\"1\" transform=\"matrix(1,0,0,-1,0,0)\" "
        "d=\"M0,0L1,0\"/><g transform=\"scale(2,3)\"><path id=\"2\"/></g></g>"
        "<s:g transform=\"rotate(45 1 1) translate(-3.5e2,.5)\"><path id=\"2\" transform=\"skewX(3)\"/></s:g>"
        "</svg>";
    // Fragments that unbalance the tags, break up numbers, overflow when multiplied, bring in
    // entities and comments, or are not valid UTF-8, as the byte 0xff is.
    const char *pieces[] = {"<g>", "</g>", "<path id=\"", "\"/>", "transform=\"", "translate(", "rotate(",
                            "scale(", "matrix(", ")", ",", "1e38", "-", "NaN", "&amp;", "<![CDATA[", "]]>",
                            "<!--", "-->", "<!DOCTYPE x [<!ENTITY e \"ee\">]>", "&e;", "\xff"};
    // The fixed seed repeats the same edits on each run, so a failure can be reproduced.
    QRandomGenerator random(36);
    constexpr int kRuns = 4000;
    testsupport::LogCapture quiet;
    int read = 0;
    for (int run = 0; run < kRuns; ++run) {
        QByteArray bytes = seed;
        // One to three edits: few enough that many files can still be read, which the final count
        // relies on.
        const int edits = 1 + random.bounded(3);
        // A removal can leave nothing, and there is no position to pick in an empty array.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const int at = random.bounded(bytes.size());
            switch (random.bounded(4)) {
            case 0: bytes[at] = static_cast<char>(random.bounded(256)); break;
            case 1: bytes.remove(at, 1 + random.bounded(12)); break;
            case 2: bytes.insert(at, pieces[random.bounded(int(std::size(pieces)))]); break;
            // Copies a slice of up to 39 bytes to another place, which doubles elements and
            // attributes or cuts them in half. mid() stops at the end of the data by itself.
            default: bytes.insert(at, bytes.mid(random.bounded(bytes.size()), random.bounded(40))); break;
            }
        }
        NestJob reader;
        read += reader.readNestedSvg(bytes) ? 1 : 0;
    }
    // Both ways out were taken.
    EXPECT_GT(read, kRuns / 10);
    EXPECT_LT(read, kRuns);
}
