// Rotary marking on the Tarvo driver over the recording galvo SDK: each slice's axis-0 move
// reaches the board before that slice's list, and every mark of a slice's list lies within its
// band around the field centre, where the output centre puts the slice's step position.
#include "laser/galvo/Protocol_TARVOFiber.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "document/shapes/PathShape.h"
#include "laser/galvo/GvcBinding.h"
#include "laser/galvo/Protocol_TARVOFiber_Thread.h"
#include "planning/CutBuilder.h"
#include "platform/DynamicLibrary.h"
#include "ui/rotary/RotaryRunner_Galvo.h"

#include "laser/galvo/gvcrecorder/GvcRecorder.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

namespace {

template <typename F>
F recorderFunction(const char *name)
{
    return reinterpret_cast<F>(gvcBinding().module->symbol(name));
}

class RotaryRunnerTarvoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER)), kGvcLoaded);
        recorderFunction<GvcRecReset>("gvcrec_reset")();
        device.Width = 110.0f;
        device.Height = 110.0f;
        tarvo = new Protocol_TARVOFiber(&device);
        tarvo->closeSettleMs = 0;
        tarvo->libraryBound = true;
        tarvo->createWorker(); // not started: the test runs its loop
    }
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        delete tarvo;
        freeGvcLibrary();
    }
    void out(const char *name, int value) { recorderFunction<GvcRecPush>("gvcrec_push_out")(name, value); }
    void result(const char *name, int value) { recorderFunction<GvcRecPush>("gvcrec_push_result")(name, value); }
    std::vector<std::string> calls(const std::vector<std::string> &names)
    {
        std::vector<std::string> lines;
        const int n = recorderFunction<GvcRecLogSize>("gvcrec_log_size")();
        for (int i = 0; i < n; ++i) {
            const std::string line = recorderFunction<GvcRecLogLine>("gvcrec_log_line")(i);
            for (const std::string &name : names)
                if (line.rfind(name + "(", 0) == 0)
                    lines.push_back(line);
        }
        return lines;
    }

    DeviceDefinition device;
    Protocol_TARVOFiber *tarvo = nullptr;
};

} // namespace

TEST_F(RotaryRunnerTarvoTest, EachSliceTurnsThenMarksWithinItsBand)
{
    result("count_cards", 1);
    result("count_cards", 1);
    constexpr int kReads = 20000;
    constexpr int kConnectedAndDone = 0x03 | (8 << 24);
    for (int i = 0; i < kReads; ++i) {
        out("get_status", kConnectedAndDone);
        out("get_axis_status", 0x1);
    }
    ASSERT_TRUE(tarvo->IsConnected());
    GalvoRotaryConfig config;
    config.outputCenter = 55.0f;
    config.doReturn = false;
    ASSERT_TRUE(tarvo->SetGalvoRotaryConfig(config));
    appGlobals.protocol = tarvo;

    CutBuilder plan;
    auto *layer = new CutSetting();
    if (layer->subLayers.isEmpty())
        layer->subLayers.append(SubLayer());
    plan.jobSettings.append(layer);
    // 45..59.9 mm: three 5 mm bands (steps -237, -78 and 80 of 5000 a turn over 157.08 mm).
    PathShape *rect = fixtures::rect(45.0f, 10.0f, 14.9f, 10.0f).release();
    rect->cutSetting = layer;
    plan.output.append(rect);

    RotaryRunner_Galvo runner;
    runner.protocol = tarvo;
    runner.device = &device;
    runner.plan = &plan;
    runner.show();
    recorderFunction<GvcRecReset>("gvcrec_reset")();
    for (int i = 0; i < kReads; ++i) {
        out("get_status", kConnectedAndDone);
        out("get_axis_status", 0x1);
    }
    runner.on_pbStart_clicked();
    // The worker's loop is run here, one pass a tick, so that the lists end in step.
    for (int tick = 0; tick < 5000 && runner.runTimer; ++tick) {
        runner.runStep();
        tarvo->worker->cycle();
    }
    ASSERT_EQ(runner.runTimer, 0);

    // Split the log at the lists: a list holding an axis move, or one holding marks.
    const std::vector<std::string> lines = calls({"set_start_list", "set_axis_move", "mark_abs"});
    std::vector<std::string> kinds;
    std::vector<std::vector<double>> marksOf;
    for (const std::string &line : lines) {
        if (line.rfind("set_start_list(", 0) == 0) {
            kinds.emplace_back();
            marksOf.emplace_back();
        } else if (line.rfind("set_axis_move(", 0) == 0 && !kinds.empty()) {
            kinds.back() = line;
        } else if (line.rfind("mark_abs(", 0) == 0 && !kinds.empty()) {
            double x = 0.0;
            double y = 0.0;
            ASSERT_EQ(std::sscanf(line.c_str(), "mark_abs(%lf, %lf)", &x, &y), 2) << line;
            if (kinds.back().empty())
                kinds.back() = "marks";
            marksOf.back().push_back(x);
        }
    }
    // Empty lists (the closing one) hold neither.
    std::vector<std::string> order;
    for (size_t i = 0; i < kinds.size(); ++i)
        if (!kinds[i].empty())
            order.push_back(kinds[i] == "marks" ? "marks" : kinds[i]);
    EXPECT_EQ(order, (std::vector<std::string>{"set_axis_move(0, 237, 1, 3000, 500, 100)", "marks",
                                               "set_axis_move(0, 159, 0, 3000, 500, 100)", "marks",
                                               "set_axis_move(0, 158, 0, 3000, 500, 100)", "marks"}));
    // Field x of every mark: within half a band (2.55 mm) and a step's error of the centre.
    int marks = 0;
    for (const std::vector<double> &xs : marksOf)
        for (double x : xs) {
            ++marks;
            EXPECT_GE(x, -2.55 - 0.04);
            EXPECT_LE(x, 2.55 + 0.04);
        }
    EXPECT_GT(marks, 0);
}
