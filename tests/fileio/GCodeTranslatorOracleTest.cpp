// The G-code import judged by LinuxCNC's stand-alone interpreter (rs274 -g): after every move
// line our head stands where rs274's move ends, our drawn lines are exactly its straight feeds
// made while the spindle (the laser) turns with S > 0, and our curves lie on its arc feeds. The programs are written here or
// come from the program's own G-code job writer for a GRBL and a Marlin device.
#include "GCodeImportSupport.h"

#include "core/geometry/CubicBezier.h"
#include "laser/gcode/GCodeJobPlans.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

using namespace gcodeimport;

namespace {

// Start, end and centre in absolute millimetres, already converted from the program's units.
struct Arc
{
    double x0, y0, x1, y1, cx, cy;
    int rotation; // rs274's: the sign is the sense (positive counter-clockwise)
};

// What rs274 says a program does. ok stays false unless the tool started and returned 0, and
// callers must test it before they trust the moves.
struct Canon
{
    QMap<int, std::pair<double, double>> endOfLine; // N number: end of its last move (mm)
    std::vector<Segment> burnt;                      // straight feeds with the spindle on, S > 0
    std::vector<Arc> burntArcs;                      // arc feeds with the spindle on, S > 0
    bool ok = false;
    QString error;
};

// Runs rs274 on a program and replays the list of canonical calls it writes. All runs of one
// object use the same two files in a temporary directory that goes away with the object.
class Interpreter
{
public:
    // findExecutable gives an empty string when the tool is not on the path, which is what
    // available() tests.
    Interpreter() : m_program(QStandardPaths::findExecutable(QStringLiteral("rs274"))) {}
    bool available() const { return !m_program.isEmpty(); }

    Canon run(const QByteArray &program)
    {
        Canon c;
        const QString in = m_dir.filePath(QStringLiteral("in.ngc"));
        const QString out = m_dir.filePath(QStringLiteral("out.txt"));
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return c;
        f.write(program);
        f.close();
        // The output name is used again on every run. Without the removal, a run that writes
        // nothing would be read as the moves of the program before it.
        QFile::remove(out);
        const testsupport::ToolResult r =
            testsupport::runTool(m_program, {QStringLiteral("-g"), in, out}, {}, 60000, m_dir.path());
        c.error = QString::fromUtf8(r.out + r.err);
        c.ok = r.started && r.exitCode == 0;
        QFile o(out);
        if (o.open(QIODevice::ReadOnly))
            read(o.readAll(), c);
        return c;
    }

private:
    // Units, spindle speed, spindle state and position are modal: a call changes one of them and
    // later moves depend on it. They therefore live outside the loop, and the calls must be read
    // in the order written.
    static void read(const QByteArray &text, Canon &c)
    {
        // Takes a count, the N word, the call's name and its arguments. A call from a line without
        // a number has dots after the N, on which toInt fails, leaving numbered false.
        static const QRegularExpression lineRe(QStringLiteral("^\\s*\\d+\\s+N(\\d+|\\.+)\\s+(\\w+)\\((.*)\\)"));
        double unit = 1.0, x = 0.0, y = 0.0, speed = 0.0;
        bool spinning = false;
        for (const QByteArray &raw : text.split('\n')) {
            const auto m = lineRe.match(QString::fromUtf8(raw));
            if (!m.hasMatch())
                continue;
            const QString op = m.captured(2);
            const QStringList args = m.captured(3).split(',');
            bool numbered = false;
            const int n = m.captured(1).toInt(&numbered);
            // QStringList::value gives an empty string past the end, so a missing argument reads
            // as 0 instead of being an index out of range.
            auto arg = [&](int i) { return args.value(i).trimmed().toDouble(); };
            if (op == QLatin1String("USE_LENGTH_UNITS"))
                unit = m.captured(3).contains(QLatin1String("INCHES")) ? 25.4 : 1.0;
            else if (op == QLatin1String("SET_SPINDLE_SPEED"))
                speed = arg(1);
            else if (op.startsWith(QLatin1String("START_SPINDLE")))
                spinning = true;
            else if (op == QLatin1String("STOP_SPINDLE_TURNING"))
                spinning = false;
            else if (op == QLatin1String("STRAIGHT_FEED") || op == QLatin1String("STRAIGHT_TRAVERSE")
                     || op == QLatin1String("ARC_FEED")) {
                // Converted at once, so x and y stay in millimetres when the program changes units
                // half-way: 0.5 under inches is kept as 12.7.
                const double nx = arg(0) * unit, ny = arg(1) * unit;
                // A feed to where the head already stands draws nothing and must not count as a
                // line.
                const bool moved = std::fabs(nx - x) > 1e-9 || std::fabs(ny - y) > 1e-9;
                if (op == QLatin1String("STRAIGHT_FEED") && spinning && speed > 0 && moved)
                    c.burnt.push_back({x, y, nx, ny});
                // Arcs are not held to the moved test, because a full circle ends where it starts.
                if (op == QLatin1String("ARC_FEED") && spinning && speed > 0)
                    c.burntArcs.push_back({x, y, nx, ny, arg(2) * unit, arg(3) * unit, int(arg(4))});
                // Only now, as the pushes above need the old position as their start. Travel and
                // moves with the spindle off come through here too.
                x = nx;
                y = ny;
                // A line can cause several moves; each overwrites the one before, so the last end
                // stays.
                if (numbered)
                    c.endOfLine[n] = {x, y};
            }
        }
    }

    QString m_program;
    QTemporaryDir m_dir;
};

// Consecutive collinear pieces joined, so a line cut into equal steps compares with one move.
std::vector<Segment> merged(const std::vector<Segment> &in)
{
    // For example 0,0 to 5,0 and 5,0 to 10,0 have cross 0 and dot 25 and become 0,0 to 10,0. A
    // line that doubles back, 0 to 10 and then 10 to 4, has dot -60 and stays two.
    std::vector<Segment> out;
    for (const Segment &s : in) {
        if (!out.empty()) {
            Segment &l = out.back();
            const double cross = (l.x1 - l.x0) * (s.y1 - s.y0) - (l.y1 - l.y0) * (s.x1 - s.x0);
            const double dot = (l.x1 - l.x0) * (s.x1 - s.x0) + (l.y1 - l.y0) * (s.y1 - s.y0);
            // The second piece must start where the first ends, so a gap left by steps of zero
            // power still separates two lines.
            if (std::fabs(l.x1 - s.x0) < 1e-6 && std::fabs(l.y1 - s.y0) < 1e-6 && std::fabs(cross) < 1e-6
                && dot > 0) {
                // The kept line grows in place, and the next piece is compared with the whole of
                // it.
                l.x1 = s.x1;
                l.y1 = s.y1;
                continue;
            }
        }
        out.push_back(s);
    }
    return out;
}

// Lines are compared in order and in direction, each side merged first, as either may cut a line
// into steps. A wrong count returns from this helper only, before the loop could index past the
// shorter list; the calling test goes on.
void expectSameLines(std::vector<Segment> got, std::vector<Segment> want, double tol)
{
    got = merged(got);
    want = merged(want);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        EXPECT_NEAR(got[i].x0, want[i].x0, tol);
        EXPECT_NEAR(got[i].y0, want[i].y0, tol);
        EXPECT_NEAR(got[i].x1, want[i].x1, tol);
        EXPECT_NEAR(got[i].y1, want[i].y1, tol);
    }
}

// Our head after each numbered line: the program imported up to and including that line.
void expectPositionsAfterEachLine(const QByteArray &program, const Canon &canon, double tol)
{
    // Positions are compared for lines that begin with an N word, the key under which the
    // interpreter's moves are stored.
    static const QRegularExpression nWord(QStringLiteral("^N(\\d+)"));
    QByteArray prefix;
    int checked = 0;
    for (const QByteArray &line : program.split('\n')) {
        // Added before the tests below, so that lines without a number, such as the opening G21
        // G90, are part of each later import.
        prefix += line + '\n';
        const auto m = nWord.match(QString::fromUtf8(line));
        if (!m.hasMatch())
            continue;
        const int n = m.captured(1).toInt();
        // Lines without a move, such as N2 M3 S300, have no end to compare with.
        if (!canon.endOfLine.contains(n))
            continue;
        SCOPED_TRACE(line.toStdString());
        // A translator shows only where the head stands at the end, so each prefix is imported
        // from the start by a new one. The work grows with the square of the line count, which is
        // fine for programs this short.
        GCodeTranslator t;
        importProgram(t, prefix);
        EXPECT_NEAR(t.positionX, canon.endOfLine[n].first, tol);
        EXPECT_NEAR(t.positionY, canon.endOfLine[n].second, tol);
        ++checked;
    }
    // Keeps the check from passing without comparing anything, should no line number match.
    EXPECT_GT(checked, 0);
}

struct Fixture
{
    const char *name;
    const char *program;
};

// Our curves against rs274's arcs, in order: each arc is the run of cubics from its start that
// ends at its end, every point on the arc's circle within the output tolerance, turning the
// same way; no cubic is left over.
void expectSameArcs(const PathShape *path, const std::vector<Arc> &arcs, double tol)
{
    // Indices of the curves alone, so straight lines between two arcs do not disturb the matching.
    std::vector<int> cubics;
    for (int i = 0; path && i < path->primCount(); ++i) {
        if (path->prims.at(i).T == PathPrimitive::Cubic)
            cubics.push_back(i);
    }
    size_t next = 0;
    for (size_t n = 0; n < arcs.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "arc " << n);
        const Arc &a = arcs[n];
        ASSERT_LT(next, cubics.size());
        const Point2 start = path->vertexPos(path->prims.at(cubics[next]).p0);
        EXPECT_NEAR(start.x, a.x0, 1e-3);
        EXPECT_NEAR(start.y, a.y0, 1e-3);
        // The radius comes from the start point; every sample below has to keep it.
        const double radius = std::hypot(a.x0 - a.cx, a.y0 - a.cy);
        // The signed angle swept so far, added up from small steps. The end points alone could not
        // tell a full circle from no turn, or one sense from the other.
        double turned = 0, previous = std::atan2(a.y0 - a.cy, a.x0 - a.cx);
        Point2 end;
        // The body runs before the test because a full circle's start is already its end, and a
        // loop testing first would stop at once. The turned part of the condition likewise refuses
        // to stop on a curve that has not swept any angle.
        do {
            // Ends the check when the curves run out before the arc's end is reached, instead of
            // reading past the list.
            ASSERT_LT(next, cubics.size());
            const PathPrimitive &p = path->prims.at(cubics[next++]);
            const PathVertex &v0 = path->verts.at(p.p0);
            const PathVertex &v1 = path->verts.at(p.p1);
            // A vertex holds two handles: c0 shapes the curve leaving it and c1 the curve
            // arriving, hence c0 of the first and c1 of the second.
            const CubicBezier cubic{v0.pos(), v0.c0(), v1.c1(), v1.pos()};
            for (int k = 1; k <= 16; ++k) {
                const Point2 q = cubic.pointAt(float(k) / 16.0f);
                EXPECT_NEAR(std::hypot(q.x - a.cx, q.y - a.cy), radius, tol);
                const double angle = std::atan2(q.y - a.cy, q.x - a.cx);
                // The remainder takes the short way round where atan2 jumps: from 3.1 to -3.1 is
                // -6.2 as a plain difference, but about +0.083 here. This needs steps below half a
                // turn, which sixteen samples per curve give.
                turned += std::remainder(angle - previous, 2 * M_PI);
                previous = angle;
            }
            end = v1.pos();
        } while (std::hypot(end.x - a.x1, end.y - a.y1) > 1e-3 || std::fabs(turned) < 1e-6);
        EXPECT_EQ(turned > 0, a.rotation > 0);
    }
    EXPECT_EQ(next, cubics.size());
}

// Programs without a units word start in millimetres, in rs274 and in the import alike.
const Fixture kFixtures[] = {
    {"millimetres, absolute, modal feeds",
     "G21 G90\nN1 G0 X5 Y5\nN2 M3 S300\nN3 G1 X15 Y5 F600\nN4 Y15\nN5 X5\nN6 G0 X30 Y0\nN7 G1 X40 Y2\n"
     "N8 M5\nN9 G1 X50\nM2\n"},
    {"inches, then millimetres",
     "G20 G90\nN1 M3 S100\nN2 G1 X0.5 Y0.25 F20\nN3 X1.0\nN4 G21\nN5 G1 X10 Y10\nN6 G20 G1 X0.1\nM2\n"},
    {"relative moves and back to absolute",
     "G21 G91\nN1 M3 S50\nN2 G1 X10 F500\nN3 Y10\nN4 X-5 Y-5\nN5 G90 G1 X0 Y0\nN6 G91 G0 X20\nN7 G1 Y3\nM2\n"},
    {"arcs by I/J, absolute and relative",
     "G21 G90\nN1 M3 S80\nN2 G1 X10 Y0 F300\nN3 G2 X20 Y0 I5 J0\nN4 G1 X20 Y10\nN5 G3 X10 Y10 I-5 J0\n"
     "N6 G1 X10 Y20\nN7 G91 G2 X10 Y0 I5 J0\nN8 G1 Y-5\nM2\n"},
    {"arcs by R, full circles and an arc with the laser off",
     "G90\nN1 M3 S80\nN2 G1 X10 F300\nN3 G2 X30 Y0 R10\nN4 G3 X40 Y10 R-10\nN5 G3 X40 Y10 I-10 J0\n"
     "N6 G2 X40 Y10 I0 J5\nN7 M5\nN8 G2 X50 Y0 R10\nM2\n"},
    {"a large arc in inches", "G20 G90\nN1 M3 S80\nN2 G1 X0 Y0 F30\nN3 G3 X80 Y0 I40 J0\nM2\n"},
    {"no units word: millimetres", "G90\nN1 M3 S80\nN2 G1 X50 Y10 F300\nN3 X0\nM2\n"},
    {"words after inline comments", "G90\nN1 M3 S80 (power)\nN2 G1 X50 (to the right) Y10 F300\nN3 X0 (back) Y0\nM2\n"},
    {"lower-case words", "g21 g90\nN1 m3 s80\nN2 g1 x10 y50 f300\nN3 g2 x20 y50 i5 j0\nM2\n"},
    {"dwells between modal moves",
     "G21 G90\nN1 M3 S120\nN2 G1 X10 F300\nN3 G4 P0.5\nN4 X20 Y10\nN5 G0 X0 Y0\nN6 G4 P1\nN7 X5 Y5\n"
     "N8 G1 X6\nM2\n"},
    {"parenthesised comments and M4",
     "G21 G90 (set up)\nN1 M4 S10 (dynamic)\nN2 G1 X3 Y4 F100 (first)\nN3 X6 (second)\nN4 M5\nN5 G1 X9\nM2\n"},
    {"S0 and spindle speed changes",
     "G21 G90\nN1 M3 S0\nN2 G1 X10 F100\nN3 S200\nN4 G1 X20\nN5 G1 X25 S0\nN6 G1 X30 S40\nM2\n"},
};

} // namespace

TEST(GCodeTranslatorOracle, WrittenProgramsAgreeWithRs274)
{
    Interpreter rs274;
    // Nothing in this test can be judged without the interpreter, so it is skipped as a whole.
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: programs not checked";
    for (const Fixture &f : kFixtures) {
        SCOPED_TRACE(f.name);
        const QByteArray program(f.program);
        const Canon canon = rs274.run(program);
        // A program that rs274 refuses ends the test with its messages, since its moves would be
        // no measure.
        ASSERT_TRUE(canon.ok) << canon.error.toStdString();
        expectPositionsAfterEachLine(program, canon, 1e-3);
        GCodeTranslator t;
        const Imported r = importProgram(t, program);
        std::vector<Segment> straight;
        // Primitive i and r.lines[i] are the same element, so the type can pick the straight ones.
        // The chords of curves stay out; the arcs are compared on their own below.
        for (int i = 0; r.path && i < r.path->primCount(); ++i) {
            if (r.path->prims.at(i).T == PathPrimitive::Line)
                straight.push_back(r.lines[size_t(i)]);
        }
        expectSameLines(straight, canon.burnt, 1e-3);
        // Looser than for the straight lines, as cubics only approximate a circle.
        expectSameArcs(r.path.get(), canon.burntArcs, 0.05);
    }
}

namespace {

using namespace jobplans;

// rs274 reads neither the ':' power lists nor user M-codes: a list becomes its equal steps,
// and on a device whose fan commands switch the laser M106/M107 become M3/M5.
QByteArray forInterpreter(const QByteArray &job, bool fanIsLaser)
{
    static const QRegularExpression word(QStringLiteral("([A-Z])([-+.\\d]+)"));
    QByteArray out;
    double x = 0, y = 0;
    bool relative = false;
    for (const QByteArray &raw : job.split('\n')) {
        QString text = QString::fromUtf8(raw);
        if (text.startsWith(QLatin1String(";thumbnail")))
            continue;
        // The mode lasts until a later line changes it. Comment lines are passed over, so a G90 or
        // G91 mentioned in one has no effect.
        if (!text.startsWith(';') && text.contains(QLatin1String("G91")))
            relative = true;
        else if (!text.startsWith(';') && text.contains(QLatin1String("G90")))
            relative = false;
        // Must come before the M1xx lines are dropped just below, or the commands that switch the
        // laser would go with them. M106 S127 becomes M3 S127, while on the other kind of device
        // M106 is left as it is and then dropped.
        if (fanIsLaser) {
            text.replace(QRegularExpression(QStringLiteral("^M106\\b")), QStringLiteral("M3"));
            text.replace(QRegularExpression(QStringLiteral("^M107\\b")), QStringLiteral("M5"));
        }
        if (QRegularExpression(QStringLiteral("^M1\\d\\d\\b")).match(text).hasMatch())
            continue;
        // A colon after the first S marks a power list; comment lines are excluded, as they may
        // hold both characters in plain text.
        const qsizetype s = text.indexOf('S');
        const bool list = s >= 0 && !text.startsWith(';') && text.mid(s).contains(':');
        // The position is tracked for the steps of a list in absolute mode.
        double nx = relative ? 0 : x, ny = relative ? 0 : y;
        bool isMove = false;
        // For a list only the part before the S is scanned, so the powers are never taken for
        // words.
        auto it = word.globalMatch(text.left(list ? s : text.size()));
        QString feed;
        while (!text.startsWith(';') && it.hasNext()) {
            const auto m = it.next();
            if (m.captured(1) == QLatin1String("X")) {
                nx = m.captured(2).toDouble();
                isMove = true;
            } else if (m.captured(1) == QLatin1String("Y")) {
                ny = m.captured(2).toDouble();
                isMove = true;
            } else if (m.captured(1) == QLatin1String("F")) {
                feed = QStringLiteral(" F") + m.captured(2);
            }
        }
        // Other lines go out unchanged, and only their end position is remembered, as the start of
        // a later list in absolute mode.
        if (!list) {
            out += text.toUtf8() + '\n';
            if (isMove) {
                x = nx;
                y = ny;
            }
            continue;
        }
        const QStringList powers = text.mid(s + 1).split(':');
        const int k = int(powers.size());
        const double fromX = relative ? 0 : x, fromY = relative ? 0 : y;
        // In absolute mode step i ends at i/k of the way: from X10 to X12 with S0:100:300:500
        // gives X10.5 S0, X11 S100, X11.5 S300 and X12 S500. In relative mode each step is the
        // same k-th part of the move, four times X0.5 here.
        for (int i = 1; i <= k; ++i) {
            const double f = relative ? 1.0 / k : double(i) / k;
            // G1 is written out each time, as the list's own line may rely on the modal one. The
            // feed stays in force once set, so the first step alone carries it. Six decimals keep
            // the rounding of relative steps from adding up.
            out += QStringLiteral("G1 X%1 Y%2%3 S%4\n")
                       .arg(fromX + (nx - fromX) * f, 0, 'f', 6)
                       .arg(fromY + (ny - fromY) * f, 0, 'f', 6)
                       .arg(i == 1 ? feed : QString())
                       .arg(powers[i - 1].trimmed())
                       .toUtf8();
        }
        x = nx;
        y = ny;
    }
    // Adds a program end if the job has none on a line of its own.
    if (!out.contains("\nM2\n"))
        out += "M2\n";
    return out;
}

// make returns a new protocol object that the caller must own. fanIsLaser says whether M106 and
// M107 switch the laser: it selects the rewriting for rs274 and is also what the import has to
// find out by itself.
struct Device
{
    const char *name;
    std::function<Protocol_GCode *(DeviceDefinition *)> make;
    bool fanIsLaser;
};

// A square, an open polyline on a second layer, and a clustered raster row.
std::vector<Segment> buildDrawing(Plan &plan, DeviceDefinition &device)
{
    // Returns the vector lines the import should give back, in cutting order, with the closed
    // square's fourth side written out. The raster is not among them; the test tells it apart by
    // its height.
    device.Settings.insert(QStringLiteral("GCodeClustering"), true);
    CutSetting *cut = plan.layer(QStringLiteral("Cut"), CutType::Line);
    CutSetting *mark = plan.layer(QStringLiteral("Mark"), CutType::Line, [](SubLayer &l) { l.maxPower = 20.0f; });
    plan.line({{1, 1}, {11, 1}, {11, 11}, {1, 11}}, cut, true);
    plan.line({{20, 5}, {30, 5}, {25, 12.5f}}, mark);
    CutSetting *photo = plan.layer(QStringLiteral("Photo"), CutType::Image);
    photo->ditherMode = DitherMode::Grayscale;
    // The values run through 0, 0.5 and 1, so neighbouring pixels always differ and the unburnt
    // ones leave gaps. At 40 the raster lies well above the vectors, which reach 12.5.
    addRaster(plan, photo, 2, 10, 0.1f, [](int r, int c) { return ((r + c) % 3) / 2.0f; }, {40, 40});
    return {{1, 1, 11, 1}, {11, 1, 11, 11}, {11, 11, 1, 11}, {1, 11, 1, 1}, {20, 5, 30, 5}, {30, 5, 25, 12.5}};
}

} // namespace

TEST(GCodeTranslatorOracle, JobWriterOutputReadsBackAsItsDrawing)
{
    Interpreter rs274;
    const Device devices[] = {
        {"GRBL", [](DeviceDefinition *d) -> Protocol_GCode * { return new Protocol_GRBL(d); }, false},
        {"Marlin", [](DeviceDefinition *d) -> Protocol_GCode * { return new Protocol_Marlin(d); }, true},
    };
    for (const Device &dev : devices) {
        SCOPED_TRACE(dev.name);
        ScopedUnitKind units(0);
        DeviceDefinition device;
        device.Width = 200.0f;
        device.Height = 100.0f;
        Plan plan;
        const std::vector<Segment> drawing = buildDrawing(plan, device);
        std::unique_ptr<Protocol_GCode> p(dev.make(&device));
        // The device gets its size and settings before this, and the cuts are generated after it.
        p->LoadSettings();
        QByteArray job;
        QRectF bounds;
        ASSERT_TRUE(p->GenerateCuts(&plan.builder, &plan.setup, job, bounds));
        ASSERT_TRUE(job.contains("; Bounds: X"));
        // GRBL writes the raster as power lists, Marlin as one M106 per step.
        static const QRegularExpression powerList(QStringLiteral("S\\d+(\\.\\d+)?:\\d"));
        // Makes sure the job really has the form meant for its device, so that the two passes test
        // two ways of reading power and not the same one twice.
        ASSERT_EQ(powerList.match(QString::fromLatin1(job)).hasMatch(), !dev.fanIsLaser);
        if (dev.fanIsLaser) {
            ASSERT_TRUE(job.contains("M106")) << job.toStdString();
        }
        // The variable names an existing directory, which receives one file per device, such as
        // GRBL.gcode.
        if (qEnvironmentVariableIsSet("KF_GCODE_IMPORT_DUMP")) {
            QFile dump(qEnvironmentVariable("KF_GCODE_IMPORT_DUMP") + QLatin1Char('/') + QLatin1String(dev.name)
                       + QLatin1String(".gcode"));
            if (dump.open(QIODevice::WriteOnly))
                dump.write(job);
        }

        GCodeTranslator t;
        const Imported r = importProgram(t, job);
        ASSERT_NE(r.path, nullptr);
        // The translator was given nothing but the job, so it must have told from the text whether
        // the fan commands drive the laser.
        EXPECT_EQ(t.fanIsLaser, dev.fanIsLaser);
        // The vector lines come back as drawn, within the writer's three decimals.
        std::vector<Segment> vectors;
        // 30 lies between the top of the vectors at 12.5 and the raster near 40.
        for (const Segment &s : r.lines)
            if (s.y0 < 30 && s.y1 < 30)
                vectors.push_back(s);
        expectSameLines(vectors, drawing, 1e-3);

        // Goes on with the next device instead of skipping here, so that both are compared with
        // the drawing even without rs274; the skip is reported after the loop.
        if (!rs274.available())
            continue;
        const QByteArray program = forInterpreter(job, dev.fanIsLaser);
        const Canon canon = rs274.run(program);
        ASSERT_TRUE(canon.ok) << canon.error.toStdString() << program.toStdString();
        // All lines this time, raster steps included. Merging inside the comparison makes up for
        // the two sides cutting a burnt run into different pieces.
        expectSameLines(r.lines, canon.burnt, 2e-3);
    }
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: only the drawing was checked";
}
