// Repeat marking on the Tarvo driver over the recording galvo SDK: two runs on a rotating
// axis reach the board as one axis-move list before the second run and one on the way back,
// in that order.
#include "laser/galvo/Protocol_TARVOFiber.h"

#include "document/DeviceDefinition.h"
#include "laser/galvo/GvcBinding.h"
#include "platform/DynamicLibrary.h"
#include "ui/rotary/RepeatMarking_Galvo.h"
#include "ui/rotary/Ui_RepeatMarking_Galvo.h"

#include "laser/galvo/gvcrecorder/GvcRecorder.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTest>

#include <string>
#include <vector>

namespace {

template <typename F>
F recorderFunction(const char *name)
{
    return reinterpret_cast<F>(gvcBinding().module->symbol(name));
}

// The runs are counted as the driver took them: this test is about the axis moves between them.
class TakenRuns : public RepeatMarking_Galvo
{
public:
    int runs = 0;

protected:
    bool startRun() override
    {
        ++runs;
        return true;
    }
};

class RepeatMarkingTarvoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER)), kGvcLoaded);
        recorderFunction<GvcRecReset>("gvcrec_reset")();
        RepeatMarking_Galvo::repeatMarkMotor = 0;
        tarvo = new Protocol_TARVOFiber(&device);
        tarvo->closeSettleMs = 0;
        tarvo->libraryBound = true;
        // The axis moves go through the worker, which Initialize would make and start.
        tarvo->createWorker();
    }
    void TearDown() override
    {
        delete tarvo;
        freeGvcLibrary();
    }
    void result(const char *name, int value) { recorderFunction<GvcRecPush>("gvcrec_push_result")(name, value); }
    void out(const char *name, int value) { recorderFunction<GvcRecPush>("gvcrec_push_out")(name, value); }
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

TEST_F(RepeatMarkingTarvoTest, TwoRotatingRunsMoveTheAxisAndTurnItBackInOrder)
{
    device.setFloat(QStringLiteral("external0_Steps"), 5000.0f);
    // One board, connected and idle at every status read; the axis done at every axis read.
    result("count_cards", 1);
    result("count_cards", 1);
    constexpr int kReads = 2000;
    constexpr int kConnectedAndDone = 0x03 | (8 << 24);
    for (int i = 0; i < kReads; ++i) {
        out("get_status", kConnectedAndDone);
        out("get_axis_status", 0x1);
    }
    ASSERT_TRUE(tarvo->IsConnected());

    TakenRuns w;
    w.protocol = tarvo;
    w.device = &device;
    w.show();
    w.form()->sbRepCount->setValue(2);
    w.form()->sbIncrement->setValue(90.0);
    w.form()->sbPauseAfterMove->setValue(0);
    w.on_pbStart_clicked();
    for (int tick = 0; tick < 1000 && w.runTimer; ++tick) {
        w.runStep();
        QTest::qWait(1); // the settle clock is the window's own
    }
    ASSERT_EQ(w.runTimer, 0);
    EXPECT_EQ(w.runs, 2);
    EXPECT_EQ(calls({"set_start_list", "set_axis_move", "set_end_of_list", "execute_list"}),
              (std::vector<std::string>{"set_start_list(1)", "set_axis_move(0, 1250, 0, 3000, 500, 100)",
                                        "set_end_of_list()", "execute_list(1)", "set_start_list(1)",
                                        "set_axis_move(0, 1250, 1, 3000, 500, 100)", "set_end_of_list()",
                                        "execute_list(1)"}));
    EXPECT_EQ(tarvo->axisPosition[0], 0.0);
}
