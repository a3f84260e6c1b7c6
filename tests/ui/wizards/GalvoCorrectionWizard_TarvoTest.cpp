// The lens calibration's test job on the Tarvo driver over the recording galvo SDK, from the
// wizard's Start on an offscreen main window: the board's list marks the pattern the wizard
// placed (its shapes' outlines, the box sides moved in and the figure scaled) over the neutral
// 100 mm field, whatever field the device had, and Stop then stops the board.
#include "ui/wizards/GalvoCorrectionWizard.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "laser/galvo/GvcBinding.h"
#include "laser/galvo/Protocol_TARVOFiber.h"
#include "platform/DynamicLibrary.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/wizards/Ui_GalvoCorrectionWizard.h"

#include "laser/galvo/gvcrecorder/GvcRecorder.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

template <typename F>
F recorderFunction(const char *name)
{
    return reinterpret_cast<F>(gvcBinding().module->symbol(name));
}

struct Segment
{
    double x0, y0, x1, y1;
};

double distanceToSegment(double px, double py, const Segment &s)
{
    const double dx = s.x1 - s.x0;
    const double dy = s.y1 - s.y0;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

double distanceToAny(double px, double py, const std::vector<Segment> &segments)
{
    double best = 1e30;
    for (const Segment &s : segments)
        best = std::min(best, distanceToSegment(px, py, s));
    return best;
}

// Points along a segment no further than `step` apart, both ends included.
std::vector<std::pair<double, double>> samples(const Segment &s, double step)
{
    const int n = std::max(1, int(std::ceil(std::hypot(s.x1 - s.x0, s.y1 - s.y0) / step)));
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        out.emplace_back(s.x0 + t * (s.x1 - s.x0), s.y0 + t * (s.y1 - s.y0));
    }
    return out;
}

class GalvoCorrectionWizardTarvoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        ASSERT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER)), kGvcLoaded);
        recorderFunction<GvcRecReset>("gvcrec_reset")();
        // A calibrated device: its own field, offset, angle and correction, all of which the
        // wizard's neutral state sets aside.
        device.Width = 300.0f;
        device.Height = 300.0f;
        device.setFloat(QStringLiteral("FieldOffsetX"), 7.0f);
        device.setFloat(QStringLiteral("FieldAngle"), 3.0f);
        device.setFloat(QStringLiteral("Galvo_1_Scale"), 0.9f);
        device.setFloat(QStringLiteral("Galvo_2_Bulge"), 1.05f);
        tarvo = new Protocol_TARVOFiber(&device);
        tarvo->closeSettleMs = 0;
        tarvo->libraryBound = true;
        tarvo->LoadSettings();
        tarvo->createWorker(); // not started: the list is built in the call and only waits
        savedDevice = appGlobals.device;
        appGlobals.device = &device;
        appGlobals.protocol = tarvo;
        // The bed as the device's activation sets it.
        appGlobals.workspace.setSize(Point2{device.Width, device.Height});
        appGlobals.workspace.setMachineSize(Point2{device.Width, device.Height});
        result("count_cards", 1);
        result("count_cards", 1);
        // Connected, ready and done for every status read the job takes.
        for (int i = 0; i < 2000; ++i)
            out("get_status", 0x03 | (8 << 24));
        ASSERT_TRUE(tarvo->IsConnected());
    }
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        appGlobals.device = savedDevice;
        delete tarvo;
        freeGvcLibrary();
        window.reset();
        MessageBoxes::install(nullptr);
    }
    void out(const char *name, int value) { recorderFunction<GvcRecPush>("gvcrec_push_out")(name, value); }
    void result(const char *name, int value) { recorderFunction<GvcRecPush>("gvcrec_push_result")(name, value); }
    std::vector<std::string> calls()
    {
        std::vector<std::string> lines;
        const int n = recorderFunction<GvcRecLogSize>("gvcrec_log_size")();
        for (int i = 0; i < n; ++i)
            lines.emplace_back(recorderFunction<GvcRecLogLine>("gvcrec_log_line")(i));
        return lines;
    }
    std::vector<std::string> callsNamed(const std::string &name)
    {
        std::vector<std::string> hits;
        for (const std::string &c : calls())
            if (c.rfind(name + "(", 0) == 0)
                hits.push_back(c);
        return hits;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<MainWindow> window;
    DeviceDefinition device;
    DeviceDefinition *savedDevice = nullptr;
    Protocol_TARVOFiber *tarvo = nullptr;
};

} // namespace

TEST_F(GalvoCorrectionWizardTarvoTest, StartMarksThePlacedPatternOverTheNeutralFieldAndStopStopsTheBoard)
{
    GalvoCorrectionWizard wizard(window.get());
    Ui_GalvoCorrectionWizard &f = *wizard.form();
    ASSERT_EQ(f.sbFieldSize->value(), 300);
    ASSERT_EQ(f.sbBoxSize->value(), 260);
    f.sbSpeed->setValue(900);
    recorderFunction<GvcRecReset>("gvcrec_reset")();
    for (int i = 0; i < 2000; ++i)
        out("get_status", 0x03 | (8 << 24));

    f.pbStart->click();

    // The board's list: jumps and marks in field millimetres from the field's centre.
    std::vector<Segment> marked;
    bool inList = false;
    bool positioned = false;
    double x = 0.0;
    double y = 0.0;
    for (const std::string &line : calls()) {
        if (line == "set_start_list(1)")
            inList = true;
        else if (line == "set_end_of_list()")
            inList = false;
        if (!inList)
            continue;
        double nx = 0.0;
        double ny = 0.0;
        if (std::sscanf(line.c_str(), "jump_abs(%lf, %lf)", &nx, &ny) == 2) {
            x = nx;
            y = ny;
            positioned = true;
        } else if (std::sscanf(line.c_str(), "mark_abs(%lf, %lf)", &nx, &ny) == 2) {
            EXPECT_TRUE(positioned) << "a mark before any jump: " << line;
            marked.push_back({x, y, nx, ny});
            x = nx;
            y = ny;
        }
    }
    // The window takes the list the driver built on the board as the job it started.
    for (const auto &shown : boxes.shown)
        ADD_FAILURE() << shown.title.toStdString() << ": " << shown.text.toStdString();
    ASSERT_GT(marked.size(), 8u) << "no pattern marked";
    // The neutral state reached the card, not the device's own correction.
    EXPECT_EQ(callsNamed("set_manual_correction_params"),
              std::vector<std::string>{"set_manual_correction_params(100, 100, 1, 1, 1, 1, 1, 1)"});
    // The neutral 100 mm field the pattern is placed in, with no axis swap, inversion, angle or
    // offset either.
    ASSERT_EQ(callsNamed("set_scanahead_params").size(), 1u);
    EXPECT_EQ(callsNamed("set_scanahead_params").front(), "set_scanahead_params(100, 0, 0, 0, 0, 0, 0)");
    // The wizard's layer: the neutral field's 100 mm at a third of the entered speed.
    EXPECT_EQ(callsNamed("set_mark_speed").back(), "set_mark_speed(300)");

    // The pattern from its own file, placed for the box here: the cross as drawn, the figure
    // scaled by frac towards the drawing's origin, the bottom, left, top and right sides moved
    // c in; the neutral field maps the drawing's centre (50, 50) to the board's centre.
    const double frac = 260.0 / 300.0;
    const double c = 50.0 - frac * 50.0;
    QFile file(wizard.patternPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    LaserDocument drawing;
    ASSERT_TRUE(drawing.loadProject(&file));
    struct Placing
    {
        double scale, dx, dy;
    };
    const Placing placings[] = {{1, 0, 0}, {frac, 0, 0}, {1, 0, c}, {1, c, 0}, {1, 0, -c}, {1, -c, 0}};
    std::vector<Segment> pattern;
    int index = 0;
    for (Shape *shape = drawing.firstShape(); shape; shape = shape->nextShape(), ++index) {
        ASSERT_LT(index, 6);
        const Placing &p = placings[index];
        const auto place = [&p](Point2 v, double &x, double &y) {
            x = v.x * p.scale + p.dx - 50.0;
            y = v.y * p.scale + p.dy - 50.0;
        };
        QList<Shape *> paths;
        shape->appendSubpaths(paths, 0.001);
        for (Shape *piece : paths) {
            auto *path = static_cast<PathShape *>(piece);
            for (int i = 0; i < path->primCount(); ++i) {
                Segment seg{};
                place(path->vertexPos(path->prims.at(i).p0), seg.x0, seg.y0);
                place(path->vertexPos(path->prims.at(i).p1), seg.x1, seg.y1);
                pattern.push_back(seg);
            }
            delete piece;
        }
    }
    ASSERT_EQ(index, 6);
    ASSERT_FALSE(pattern.empty());

    // Every mark lies on the pattern, and the marks cover all of it: a missing side, a figure
    // left unscaled, a side not moved in or a field other than the neutral one each fail.
    constexpr double kTolerance = 0.05;
    double worstOff = 0.0;
    for (const Segment &m : marked)
        for (const auto &[px, py] : samples(m, 0.5))
            worstOff = std::max(worstOff, distanceToAny(px, py, pattern));
    EXPECT_LT(worstOff, kTolerance) << "a mark off the pattern";
    double worstMissed = 0.0;
    for (const Segment &s : pattern)
        for (const auto &[px, py] : samples(s, 0.5))
            worstMissed = std::max(worstMissed, distanceToAny(px, py, marked));
    EXPECT_LT(worstMissed, kTolerance) << "a part of the pattern not marked";

    // The box's sides on the board, c in from the drawing's edges.
    for (const auto &[px, py] : {std::pair{0.0, -50.0 + c}, std::pair{-50.0 + c, 0.0}, std::pair{0.0, 50.0 - c},
                                 std::pair{50.0 - c, 0.0}})
        EXPECT_LT(distanceToAny(px, py, marked), kTolerance) << px << ", " << py;

    // The job waits on the board; Stop stops it there.
    f.pbStop->click();
    EXPECT_EQ(callsNamed("stop_execution").size(), 1u);
}
