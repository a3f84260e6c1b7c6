// A job saved through the whole builder for a GRBL machine, read back by LinuxCNC's
// stand-alone interpreter (rs274): the program parses into canonical calls only, and its
// moves cover the job's bounds where the start-from mode puts them.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Saves a job to a file through the window and has an independent interpreter replay it, so the
// G-code is judged by the moves it causes and not by its text. For each start-from mode the test
// collects the shapes, measures their bounds, runs the job as a save and passes the file to rs274.
// The straight moves in the interpreter's output are split into cuts and travels, and the extents
// of each are compared with the bounds shifted by that mode's origin.
constexpr double kExtentTol = 0.01; // mm

// The rotation is set before the translation, so the rectangle turns about its own middle and then
// sits with that middle at centre.
RectShape *rectAt(Point2 centre, float halfWidth, float halfHeight, float angle = 0.0f)
{
    auto *r = new RectShape;
    r->halfWidth = halfWidth;
    r->halfHeight = halfHeight;
    r->cutSetting = cutSettingAt(0, false);
    Matrix2x3 m;
    m.fromRotation(angle);
    m.setTranslation(centre);
    r->setTransform(m);
    return r;
}

// Starts inside out, with the minimum at the largest double and the maximum at its negative, so
// the first point added sets all four sides. The initialisers read minX, which therefore has to
// stay the first member. A count of zero moves marks extents that mean nothing yet.
struct Extents
{
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = -minX, maxY = -minX;
    int moves = 0;
    void add(double x, double y)
    {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        ++moves;
    }
};

// The calls rs274 prints look like "   12 N..... STRAIGHT_FEED(1.0000, 2.0000, ...)".
const QRegularExpression kCanonLine(QStringLiteral("^\\s*\\d+\\s+N\\.+\\s+[A-Z0-9_]+\\(.*\\)\\s*$"));
// Matches plain signed decimals. Applied from the opening bracket on, so the line number in front
// is not taken for a coordinate.
const QRegularExpression kNumber(QStringLiteral("-?\\d+(\\.\\d+)?"));

// The Start-From chooser filled for the driver, as a device activation fills it.
class OracleWindow : public MainWindow
{
public:
    using MainWindow::refillStartFromChoices;
};

// The driver is built by hand instead of by activating a device, so the fixture sets the globals
// itself.
class MainWindowJobOracleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<OracleWindow>();
        device.Name = QStringLiteral("GRBL oracle");
        device.Width = 300.0f;
        device.Height = 200.0f;
        // The check has no cause to object: even at its widest the turned square ends below 214.2
        // in x and 164.2 in y, inside 300 by 200.
        device.Settings = {{"EnableBoundsCheck", true}};
        appGlobals.device = &device;
        protocol = std::make_unique<Protocol_GRBL>(&device);
        appGlobals.protocol = protocol.get();
        appGlobals.workspace.workspaceSize = {300, 200};
        appGlobals.workspace.machineSize = {300, 200};
        appGlobals.prefs->setAlignH(0);
        appGlobals.prefs->setAlignV(2);
        // Comes after the global protocol is set, because the choices are filled for that driver.
        window->refillStartFromChoices();
    }
    void TearDown() override
    {
        // The globals are cleared first, then the window goes, and the driver last, so the window
        // never outlives the driver it was given.
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        window.reset();
        protocol.reset();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    std::unique_ptr<Protocol_GRBL> protocol;
    std::unique_ptr<OracleWindow> window;
};

} // namespace

TEST_F(MainWindowJobOracleTest, SavedGrblJobParsesAndCoversTheJobBounds)
{
    const QString rs274 = QStandardPaths::findExecutable(QStringLiteral("rs274"));
    if (rs274.isEmpty())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: the job is not checked";

    // The drawing: a frame, a turned square and a group of two tabs.
    appGlobals.document->addShape(rectAt({120, 80}, 60, 40), true);
    appGlobals.document->addShape(rectAt({200, 150}, 10, 10, 0.5f), true);
    // The tabs give the job its lower left corner: 40 - 5 is 35 in x and 30 - 15 is 15 in y.
    // Bounds that missed the group's children would start at 60 and 40.
    auto *group = new GroupShape;
    group->addChild(rectAt({40, 30}, 5, 15), false);
    group->addChild(rectAt({60, 30}, 5, 15), false);
    appGlobals.document->addShape(group, true);

    struct Case
    {
        const char *label;
        int mode;
    };
    const Case cases[] = {{"absolute", 2}, {"from the head", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder per mode, so the second pass cannot read the first one's output.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("job.gc"));
        ScriptedMessageBoxes boxes;
        boxes.fileAnswers = {{path}};
        // The unconnected machine's head cannot be read; the job is saved anyway.
        boxes.yesNoAnswers = {true};
        InstalledMessageBoxes installed(boxes);
        QList<Shape *> shapes;
        ASSERT_TRUE(window->collectOutputShapes(shapes));
        Rect2 bounds;
        ASSERT_TRUE(window->computeOutputBounds(bounds, true, false));
        window->setStartFromMode(c.mode, false);
        // Confirms that the chooser took the mode; otherwise the pass would measure a different
        // one.
        ASSERT_EQ(window->startFromMode(), c.mode);
        window->runJob(shapes, bounds, JobKind::Save, nullptr, nullptr);
        // Any box recorded here fails the pass and prints its text.
        for (const auto &s : boxes.shown)
            ADD_FAILURE() << "box: " << s.title.toStdString() << ": " << s.text.toStdString();

        const testsupport::ToolResult r =
            testsupport::runTool(rs274, {QStringLiteral("-g"), path, dir.filePath(QStringLiteral("canon.txt"))},
                                 {}, 60000, dir.path());
        ASSERT_TRUE(r.started);
        QFile canonFile(dir.filePath(QStringLiteral("canon.txt")));
        ASSERT_TRUE(canonFile.open(QIODevice::ReadOnly));
        const QByteArray canon = canonFile.readAll();
        // rs274 answers 0 on a syntax error too: its words are the judge.
        EXPECT_FALSE(QString::fromUtf8(r.out + r.err).contains(QLatin1String("error"), Qt::CaseInsensitive))
            << (r.out + r.err).toStdString();

        // Absolute mode keeps the drawing's own coordinates, so nothing is subtracted. From the
        // head, the job is measured from the point of its bounds that the alignment preferences
        // choose.
        const Point2 origin = c.mode == 2 ? Point2{0, 0} : appGlobals.prefs->jobOriginPoint(bounds);
        // The cuts cover the job's bounds, offset as the mode places them; the travels stay
        // within them, but for the way back to where the program started (0, 0).
        Extents cut, travel;
        for (const QByteArray &raw : canon.split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.isEmpty())
                continue;
            EXPECT_TRUE(kCanonLine.match(line).hasMatch()) << line.toStdString();
            // Other canonical calls have passed the syntax check above and carry no straight move
            // to measure.
            const bool feed = line.contains(QLatin1String("STRAIGHT_FEED("));
            if (!feed && !line.contains(QLatin1String("STRAIGHT_TRAVERSE(")))
                continue;
            auto it = kNumber.globalMatch(line.mid(line.indexOf(QLatin1Char('('))));
            // The iterator may only be advanced while it has a match, so each coordinate is
            // checked for first. "(1.0000, 2.0000, ...)" gives x 1 and y 2.
            ASSERT_TRUE(it.hasNext());
            const double x = it.next().captured(0).toDouble();
            ASSERT_TRUE(it.hasNext());
            const double y = it.next().captured(0).toDouble();
            (feed ? cut : travel).add(x, y);
        }
        // Without a cut the extents would still hold their starting limits, and the comparisons
        // below would say nothing useful.
        ASSERT_GT(cut.moves, 0) << canon.toStdString();
        // In absolute mode this gives left 35 and bottom 15.
        const double left = bounds.x - origin.x, bottom = bounds.y - origin.y;
        const double right = bounds.right() - origin.x, top = bounds.top() - origin.y;
        EXPECT_NEAR(cut.minX, left, kExtentTol) << canon.toStdString();
        EXPECT_NEAR(cut.minY, bottom, kExtentTol);
        EXPECT_NEAR(cut.maxX, right, kExtentTol);
        EXPECT_NEAR(cut.maxY, top, kExtentTol);
        ASSERT_GT(travel.moves, 0);
        // The return to (0, 0) stretches the travels when the job lies to the right of it: with
        // left 35 the expected minimum is 0. A negative left is itself the minimum.
        EXPECT_NEAR(travel.minX, std::min(left, 0.0), kExtentTol);
        EXPECT_NEAR(travel.minY, std::min(bottom, 0.0), kExtentTol);
        // Only an upper limit, since travels need not reach the far edges that the cuts do.
        EXPECT_LE(travel.maxX, right + kExtentTol);
        EXPECT_LE(travel.maxY, top + kExtentTol);
    }
}
