// LinuxCNC's stand-alone interpreter (rs274) judges the generic jog and frame programs: each
// must parse without an error and leave the head at the intended target, in mm and inches.
#include "GCodeMotionTestDriver.h"

#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "planning/JobSetup.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <vector>

using testsupport::CapturingDriver;
using testsupport::ScopedUnitKind;

namespace {

// The result of one interpreter run. ok stays false on each early return of interpret, so check it
// before reading the coordinates: zeros alone cannot tell a failed run from a head that ended at
// 0.
struct EndPoint
{
    bool ok = false;
    double x = 0, y = 0, z = 0, a = 0; // mm (A as written)
    QByteArray log;
};

// Runs `program` through rs274 and returns where its last move ended, in mm. A program that
// the driver leaves open for the next one (no M2) gets one so the interpreter accepts it.
EndPoint interpret(QByteArray program)
{
    EndPoint end;
    if (!program.contains("M2\n"))
        program.append("M2\n");
    // QTemporaryDir deletes the directory and the program in it when it goes out of scope, on the
    // early returns too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("jog.ngc"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return end;
    file.write(program);
    // Closing flushes the buffered text to disk before the other process opens the file.
    file.close();
    const testsupport::ToolResult r =
        testsupport::runTool(QStringLiteral("rs274"), {QStringLiteral("-g"), path}, {}, 20000,
                             dir.path());
    // Taken before the exit code is looked at, so a rejected program still brings the
    // interpreter's message to the failed assertion.
    end.log = r.out + r.err;
    if (!r.started || r.exitCode != 0)
        return end;
    // Factor from the interpreter's current length unit to mm. It applies to the moves after a
    // USE_LENGTH_UNITS line; a move read earlier has already been converted.
    double scale = 1.0;
    // Captures X, Y, Z and A of rapid and feed moves alike. The pattern ends after the fourth
    // number, so further axes on the line are ignored.
    static const QRegularExpression move(
        QStringLiteral(R"(STRAIGHT_(?:TRAVERSE|FEED)\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+))"));
    for (const QByteArray &line : r.out.split('\n')) {
        if (line.contains("USE_LENGTH_UNITS"))
            scale = line.contains("INCHES") ? 25.4 : 1.0;
        const QRegularExpressionMatch m = move.match(QString::fromLatin1(line));
        // Each move overwrites the one before, which leaves the end of the last. A is an angle and
        // must not be scaled by 25.4 in inch programs.
        if (m.hasMatch()) {
            end.x = m.captured(1).toDouble() * scale;
            end.y = m.captured(2).toDouble() * scale;
            end.z = m.captured(3).toDouble() * scale;
            end.a = m.captured(4).toDouble();
        }
    }
    end.ok = true;
    return end;
}

// One command and the place its program must end, counted from a start at 0, 0, 0. The tolerance
// holds for each axis separately.
struct Case
{
    const char *what;
    int unitKind;
    std::function<bool(Protocol_GCode &)> run;
    double x, y, z; // mm
    double tolerance;
};

TEST(GCodeMotionOracle, Rs274ReadsEveryGenericProgram)
{
    if (QStandardPaths::findExecutable(QStringLiteral("rs274")).isEmpty())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed; the G-code programs "
                        "were not checked by LinuxCNC's interpreter";

    const QList<Point2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // Returns a closure that copies the square and all arguments, because the cases run long after
    // this call has ended.
    const auto frame = [square](float sx, float sy, int mode, float power) {
        return [=](Protocol_GCode &p) {
            JobSetup setup;
            setup.originX = sx;
            setup.originY = sy;
            setup.startFrom = mode;
            return p.ShowTightFrame(square, setup, 20, power, false, false);
        };
    };
    // Inch programs round to 0.0001 in, 0.00254 mm.
    constexpr double kMm = 1e-4, kInch = 0.0026;
    // An inch example: Y -4.25 mm is written as -0.1673 in, which reads back as -4.24942 mm. That
    // is 0.0006 mm off, within kInch but not within kMm.
    const std::vector<Case> cases = {
        {"XY relative", 0, [](Protocol_GCode &p) { return p.JogXY(10, -4.25f, 0, 0, 0); }, 10, -4.25, 0, kMm},
        {"XY relative with feed and power", 0,
         [](Protocol_GCode &p) { return p.JogXY(1.5f, 2, 20, 30, 0); }, 1.5, 2, 0, kMm},
        {"XY machine", 0, [](Protocol_GCode &p) { return p.JogXY(120, 80, 0, 0, 1); }, 120, 80, 0, kMm},
        {"XY work", 0, [](Protocol_GCode &p) { return p.JogXY(12, 8, 10, 0, 2); }, 12, 8, 0, kMm},
        {"XY inches", 3, [](Protocol_GCode &p) { return p.JogXY(10, -4.25f, 25, 0, 0); }, 10, -4.25, 0, kInch},
        {"Z relative", 0, [](Protocol_GCode &p) { return p.JogZ(-2.5f, 0, 0, 0); }, 0, 0, -2.5, kMm},
        {"Z machine with feed", 0, [](Protocol_GCode &p) { return p.JogZ(3, 5, 0, 1); }, 0, 0, 3, kMm},
        {"Z inches", 3, [](Protocol_GCode &p) { return p.JogZ(3, 5, 0, 0); }, 0, 0, 3, kInch},
        {"XYZ relative", 0, [](Protocol_GCode &p) { return p.JogXYZ(1, 2, 3, 10, 5, 0, 0); }, 1, 2, 3, kMm},
        {"XYZ machine", 0, [](Protocol_GCode &p) { return p.JogXYZ(50, 40, -1, 0, 0, 0, 1); }, 50, 40, -1, kMm},
        {"XYZ inches", 3, [](Protocol_GCode &p) { return p.JogXYZ(1, 2, 3, 10, 5, 0, 0); }, 1, 2, 3, kInch},
        {"frame from the current position returns", 0, frame(3, -2, 0, 5), 0, 0, 0, kMm},
        {"frame in inches returns", 3, frame(3, -2, 0, 0), 0, 0, 0, kInch},
        {"frame in absolute coordinates ends on its entry", 0,
         frame(0, 0, JobSetup::StartFromAbsoluteCoords, 5), 0, 0, 0, kMm},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScopedUnitKind units(c.unitKind);
        DeviceDefinition device;
        device.Width = 300;
        device.Height = 200;
        CapturingDriver<Protocol_GRBL> driver(&device);
        // The head is reported at 0, 0 because the interpreter starts there too; frames and
        // relative moves are measured from that place.
        testsupport::reportPosition(0, 0);
        ASSERT_TRUE(c.run(driver));
        // Guards the index below, and fails a command that splits its motion over several jobs.
        ASSERT_EQ(driver.jobs.size(), 1);
        const EndPoint end = interpret(driver.jobs[0]);
        ASSERT_TRUE(end.ok) << driver.jobs[0].constData() << "\n" << end.log.constData();
        EXPECT_NEAR(end.x, c.x, c.tolerance) << driver.jobs[0].constData();
        EXPECT_NEAR(end.y, c.y, c.tolerance) << driver.jobs[0].constData();
        EXPECT_NEAR(end.z, c.z, c.tolerance) << driver.jobs[0].constData();
    }

    // The A jog turns A alone.
    DeviceDefinition device;
    CapturingDriver<Protocol_GRBL> driver(&device);
    ASSERT_TRUE(driver.JogA(45, 10, 0, 0));
    // value(0) gives an empty text if no job was recorded. The program would then be M2 alone, A
    // would stay 0 and the check for 45 would fail.
    const EndPoint end = interpret(driver.jobs.value(0));
    ASSERT_TRUE(end.ok) << end.log.constData();
    EXPECT_NEAR(end.a, 45, 1e-4);
    EXPECT_NEAR(end.x, 0, 1e-9);
}

} // namespace
