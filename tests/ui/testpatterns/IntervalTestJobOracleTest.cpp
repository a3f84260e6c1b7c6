// The interval test saved through the dialog's Save button on the GRBL driver, replayed by
// LinuxCNC's stand-alone interpreter (rs274): the program reads without error lines, the scan
// lines of each square lie its interval apart at the test's feed and power, and the
// preferences are as before afterwards. Skipped where rs274 (Debian linuxcnc-uspace) is not
// installed.
#include "ui/testpatterns/IntervalTest.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/TextShape.h"
#include "laser/ConnectionKind.h"
#include "support/IntervalTestBed.h"
#include "support/Rs274Run.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

// A beam-on feed move along X: where it lies, its feed and its power word.
struct ScanMove
{
    double y, x1, x2, f, s;
};

// The program's G1 moves with S above 0 that keep their Y, in absolute millimetres; the
// driver writes scan lines in relative moves (G91) between absolute positionings (G90).
std::vector<ScanMove> scanMoves(const QByteArray &program)
{
    static const QRegularExpression word(QStringLiteral("([GXYFS])(-?[\\d.]+)"));
    std::vector<ScanMove> moves;
    double x = 0, y = 0, f = 0, s = 0;
    int motion = 0;
    bool relative = false;
    for (const QByteArray &raw : program.split('\n')) {
        const QString line = QString::fromLatin1(raw).section(QLatin1Char(';'), 0, 0).toUpper();
        double nx = x, ny = y;
        bool moved = false;
        auto it = word.globalMatch(line);
        while (it.hasNext()) {
            const auto m = it.next();
            const QChar letter = m.captured(1).at(0);
            const double v = m.captured(2).toDouble();
            if (letter == QLatin1Char('G')) {
                if (v == 0 || v == 1)
                    motion = int(v);
                else if (v == 90 || v == 91)
                    relative = v == 91;
            } else if (letter == QLatin1Char('X')) {
                nx = relative ? x + v : v;
                moved = true;
            } else if (letter == QLatin1Char('Y')) {
                ny = relative ? y + v : v;
                moved = true;
            } else if (letter == QLatin1Char('F')) {
                f = v;
            } else {
                s = v;
            }
        }
        if (moved && motion == 1 && s > 0 && std::fabs(ny - y) < 1e-6 && nx != x)
            moves.push_back({y, std::min(x, nx), std::max(x, nx), f, s});
        x = nx;
        y = ny;
    }
    return moves;
}

class IntervalTestJobOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!rs274.available())
            GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: the job is not replayed";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(dir.isValid());
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        device.Name = QStringLiteral("GRBL");
        device.DisplayName = QStringLiteral("Oracle");
        device.connectionKind = ConnectionKindId::Serial;
        device.Width = device.Height = 200.0f;
        appGlobals.workspace.workspaceSize = {200, 200};
        appGlobals.workspace.machineSize = {200, 200};
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
        ASSERT_TRUE(appGlobals.protocol);
    }
    void TearDown() override
    {
        bed.dialog.reset();
        if (window)
            window->releaseDevice();
        appGlobals.device = nullptr;
        appGlobals.protocol = nullptr;
        window.reset();
        MessageBoxes::install(nullptr);
    }

    // Saves the pattern of five 10 mm squares from 0.1 to 0.3 mm at 40 mm/s and 30 %; the
    // program, checked by rs274.
    QByteArray save(bool dither)
    {
        IntervalTest &dialog = bed.show(true, window.get());
        dialog.mainWindow = window.get();
        Ui_IntervalTest &ui = *dialog.form();
        ui.sbSteps->setValue(5);
        ui.sbMinInterval->setValue(0.1);
        ui.sbMaxInterval->setValue(0.3);
        ui.sbSize->setValue(10);
        ui.sbSpeed->setValue(40);
        ui.sbPower->setValue(30);
        (dither ? ui.rbDither : ui.rbFill)->setChecked(true);
        const QString path = dir.filePath(dither ? QStringLiteral("dither.gcode") : QStringLiteral("fill.gcode"));
        boxes.fileAnswers = {{path}};
        ui.pbSave->click();
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.value(0).text.toStdString();
        const QByteArray program = testsupport::readBytes(path);
        EXPECT_FALSE(program.isEmpty());
        QByteArray canon;
        QString said;
        EXPECT_TRUE(rs274.run(program, canon, said)) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("error"), Qt::CaseInsensitive)) << said.toStdString();
        return program;
    }

    // The Y values of the scan lines inside each square, square by square from the left: the
    // moves whose middle lies within the square's X span in the design (an absolute job keeps
    // X as it is).
    std::vector<std::vector<double>> linesBySquare(const std::vector<ScanMove> &moves, double expectedF,
                                                   std::set<double> *powers) const
    {
        std::vector<std::vector<double>> out;
        for (const auto &shape : bed.dialog->patternShapes) {
            if (dynamic_cast<TextShape *>(shape.get()))
                continue;
            const Rect2 b = shape->bounds();
            std::set<double> ys;
            for (const ScanMove &m : moves) {
                const double middle = (m.x1 + m.x2) / 2;
                if (middle <= b.x || middle >= b.x + b.width)
                    continue;
                EXPECT_NEAR(m.f, expectedF, 1e-6);
                if (powers)
                    powers->insert(m.s);
                ys.insert(std::round(m.y * 1e4) / 1e4);
            }
            out.emplace_back(ys.begin(), ys.end());
        }
        return out;
    }

    testsupport::Rs274Run rs274;
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    QTemporaryDir dir;
    DeviceDefinition device;
    testsupport::IntervalTestBed bed;
    std::unique_ptr<MainWindow> window;
};

const double kIntervals[] = {0.1, 0.15, 0.2, 0.25, 0.3};
constexpr double kFeedPerMinute = 40.0 * 60.0;

TEST_F(IntervalTestJobOracle, SimpleFillScansEachSquareAtItsInterval)
{
    AppPrefs &prefs = scratch.prefs;
    prefs.Optimize_OptimizeCuts = prefs.ShowLaserPosition = prefs.SimpleMode = true;
    const QByteArray program = save(false);
    EXPECT_TRUE(prefs.Optimize_OptimizeCuts);
    EXPECT_TRUE(prefs.ShowLaserPosition);
    EXPECT_TRUE(prefs.SimpleMode);

    const std::vector<ScanMove> moves = scanMoves(program);
    ASSERT_FALSE(moves.empty()) << program.left(2000).toStdString();
    std::set<double> powers;
    const auto squares = linesBySquare(moves, kFeedPerMinute, &powers);
    ASSERT_EQ(squares.size(), 5u);
    for (size_t i = 0; i < squares.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<double> &ys = squares[i];
        // A 10 mm square holds about 10 / interval lines.
        ASSERT_GE(ys.size(), size_t(10.0 / kIntervals[i]) - 1);
        for (size_t k = 1; k < ys.size(); ++k)
            ASSERT_NEAR(ys[k] - ys[k - 1], kIntervals[i], 1e-3) << k;
    }
    // One power for all: 30 % of the driver's full scale.
    ASSERT_EQ(powers.size(), 1u);
    EXPECT_NEAR(*powers.begin(), 300.0, 1e-6);
}

TEST_F(IntervalTestJobOracle, DitheredImageRowsFollowTheDpi)
{
    AppPrefs &prefs = scratch.prefs;
    prefs.Optimize_OptimizeCuts = prefs.ShowLaserPosition = prefs.SimpleMode = false;
    const QByteArray program = save(true);
    EXPECT_FALSE(prefs.Optimize_OptimizeCuts);
    EXPECT_FALSE(prefs.ShowLaserPosition);
    EXPECT_FALSE(prefs.SimpleMode);

    const std::vector<ScanMove> moves = scanMoves(program);
    ASSERT_FALSE(moves.empty()) << program.left(2000).toStdString();
    const auto squares = linesBySquare(moves, kFeedPerMinute, nullptr);
    ASSERT_EQ(squares.size(), 5u);
    for (size_t i = 0; i < squares.size(); ++i) {
        SCOPED_TRACE(i);
        const double rowPitch = 25.4 / (25.4 / kIntervals[i]);
        const std::vector<double> &ys = squares[i];
        ASSERT_GE(ys.size(), size_t(10.0 / kIntervals[i]) / 2);
        // Dark enough pixels leave no row empty on the black half: neighbours are one pitch
        // apart, and no two rows closer than one.
        size_t onePitch = 0;
        for (size_t k = 1; k < ys.size(); ++k) {
            const double gap = ys[k] - ys[k - 1];
            const double pitches = gap / rowPitch;
            ASSERT_NEAR(pitches, std::round(pitches), 1e-2) << k << ": " << gap;
            ASSERT_GE(std::round(pitches), 1.0) << k;
            onePitch += std::round(pitches) == 1.0 ? 1 : 0;
        }
        EXPECT_GE(onePitch, ys.size() * 9 / 10);
    }
}

} // namespace
