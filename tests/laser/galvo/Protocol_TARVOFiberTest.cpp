/*
 * Drives the Tarvo device against the recording SDK: a test queues answers under SDK function
 * names, calls the device, then compares the call log or the device's members with what is
 * expected. Answers leave each queue in the order they were pushed and an empty queue answers 0,
 * so pushes must follow the order in which the device asks. clearCalls empties the queues along
 * with the log, so answers for the next step are queued after it.
 */
#include "laser/galvo/TarvoRecorderFixture.h"

#include "laser/galvo/Protocol_TARVOFiber_Thread.h"

#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tarvotest;

// The first count_cards answer, 0, sends the device searching; the 2 boards found are assigned one
// by one, and a second count comes before card 0 is acquired.
TEST_F(TarvoFiberTest, ConnectingSearchesRegistersAndParksTheBeam)
{
    device.Settings = QJsonObject{{"RedDotRestX", 5.0}, {"RedDotRestY", -2.5}};
    tarvo->LoadSettings();
    result("init_dll", Protocol_TARVOFiber::kSdkAlreadySetUp); // counts as set up
    result("count_cards", 0);
    result("search_cards", 2);
    result("count_cards", 2);
    // The low bits mark the board connected and finished; the top byte, 8, gives the list base of
    // 8 * 4096 = 32768.
    boardStatus(0x03 | (8 << 24));
    ASSERT_TRUE(tarvo->IsConnected());
    const std::vector<std::string> expected = {
        "init_dll()",       "count_cards()",  "search_cards()",    "assign_card(0, 0)",
        "assign_card(1, 1)", "count_cards()", "acquire_card(0)",   "select_card(0)",
        "goto_xy(5, -2.5)", "get_status(&, &)"};
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(tarvo->listBase, 8 * 4096);

    // Already held: a later poll only reads the status.
    clearCalls();
    // With the queues emptied, get_status returns 0 with a zero status word, and the held card
    // still counts as connected: the return code decides here.
    EXPECT_TRUE(tarvo->IsConnected());
    EXPECT_EQ(calls(), std::vector<std::string>{"get_status(&, &)"});
}

TEST_F(TarvoFiberTest, SetUpFailuresAreRetriedAndALostCardIsFoundAgain)
{
    result("init_dll", 0x240001);
    EXPECT_FALSE(tarvo->IsConnected());
    EXPECT_FALSE(tarvo->sdkReady);
    // No board after the search, then a refused acquire: not connected, SDK kept.
    EXPECT_FALSE(tarvo->IsConnected());
    EXPECT_TRUE(tarvo->sdkReady);
    result("count_cards", 1);
    result("count_cards", 1);
    result("acquire_card", 5);
    EXPECT_FALSE(tarvo->IsConnected());
    EXPECT_FALSE(tarvo->cardHeld);

    connect();
    // This code gives up the card but keeps the SDK. The card is released first, then the one
    // board that count_cards reports is removed.
    result("get_status", 0x200001); // card lost
    result("count_cards", 1);
    EXPECT_FALSE(tarvo->IsConnected());
    const std::vector<std::string> expected = {"get_status(&, &)", "release_card(0)", "count_cards()",
                                               "remove_card(0)"};
    EXPECT_EQ(calls(), expected);
    EXPECT_FALSE(tarvo->cardHeld);
    EXPECT_TRUE(tarvo->sdkReady);
    clearCalls();
    result("count_cards", 1);
    result("count_cards", 1);
    boardStatus(3);
    EXPECT_TRUE(tarvo->IsConnected());
    EXPECT_EQ(callsNamed("acquire_card").size(), 1u);
}

TEST_F(TarvoFiberTest, AnotherDeviceHoldingTheLibraryMakesInitializeFail)
{
    // The fixture's device already holds the library, so a second one must neither bind it nor
    // send a call. Its libraryBound must stay false, because a device that counts the library as
    // its own frees it when deleted.
    Protocol_TARVOFiber second(&device);
    EXPECT_FALSE(second.Initialize());
    EXPECT_FALSE(second.libraryBound);
    EXPECT_FALSE(second.IsConnected());
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(g_messages.contains(QStringLiteral("TARVO Fiber Init")));
}

TEST_F(TarvoFiberTest, StateQueriesReadTheStatusWords)
{
    struct Case
    {
        int readStatus;
        int getStatus;
        bool busy;
        bool paused;
    };
    const Case cases[] = {
        {0x000, 0x3, false, false}, // connected, finished
        {0x001, 0x3, true, false},  // list being filled
        {0x100, 0x3, true, false},  // list 1 executing
        {0x200, 0x3, true, false},  // list 2 executing
        {0x000, 0x2, true, false},  // board not finished
        {0x010, 0x3, false, true},  // paused bit
    };
    connect();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.readStatus);
        out("read_status", c.readStatus);
        // A status pair left unread would stay queued and be taken by the next get_status,
        // shifting the answers after it.
        if ((c.readStatus & 0x301) == 0) // a running list answers before the board is asked
            boardStatus(c.getStatus);
        EXPECT_EQ(tarvo->IsBusy(), c.busy);
        boardStatus(3); // the connection check
        out("read_status", c.readStatus);
        boardStatus(c.getStatus);
        EXPECT_EQ(tarvo->IsPaused(), c.paused);
    }
    // Lost from the second status read: the SDK is set up again by the next check.
    boardStatus(3);
    // The 0 lets the connection check pass and the second read fails. Unlike 0x200001 in the test
    // above, 0x230004 drops the SDK as well as the card.
    result("get_status", 0);
    result("get_status", 0x230004);
    EXPECT_FALSE(tarvo->IsPaused());
    EXPECT_FALSE(tarvo->sdkReady);
    EXPECT_FALSE(tarvo->cardHeld);
}

TEST_F(TarvoFiberTest, LaserTypeSelectsTheSdkMode)
{
    struct Case
    {
        int laserType;
        int fiberType;
        int mode;
    };
    // Laser type 1 is split by fiber type: 0 and 2 give mode 2, 1 and 3 give mode 3. Type 5 comes
    // out as mode 2 too.
    const Case cases[] = {{0, 0, 0}, {1, 0, 2}, {1, 1, 3}, {1, 2, 2}, {1, 3, 3}, {2, 3, 4}, {5, 0, 2}};
    connect();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.laserType * 10 + c.fiberType);
        device.Settings = QJsonObject{{"Laser_Type", c.laserType}, {"Laser_FiberType", c.fiberType}};
        clearCalls();
        boardStatus(3);
        // LoadSettings is not called between the rows, so the types must come from the device's
        // settings at the time of this call. The second argument, 0, ends up as the last one of
        // set_laser_mode.
        tarvo->applyDeviceParameters(1, 0);
        EXPECT_EQ(callsNamed("set_laser_mode"),
                  std::vector<std::string>{"set_laser_mode(" + std::to_string(c.mode) + ", 0)"});
    }
}

TEST_F(TarvoFiberTest, DeviceParametersSwapAxesAndFallBackToManualCorrection)
{
    // With Galvo_1_is_X false, galvo 2 fills the first place of each pair and galvo 1 the second:
    // scales 2.0 and 0.5 go out as the percentages 200 and 50, and the bulge of 3 follows galvo
    // 2's default of 1. The jump speed alone is set, yet set_mark_speed sends it too.
    device.Settings = QJsonObject{{"Galvo_1_is_X", false}, {"Galvo_1_Sign", -1.0},
                                  {"Galvo_1_Scale", 0.5}, {"Galvo_2_Scale", 2.0},
                                  {"Galvo_1_Bulge", 3.0}, {"FieldAngle", 90.0},
                                  {"Default_JumpSpeed", 2500.0}};
    tarvo->LoadSettings();
    connect();
    boardStatus(3);
    tarvo->applyDeviceParameters(1, 1);
    const std::vector<std::string> expected = {
        "get_status(&, &)",
        "set_scanahead_params(110, 1, 1, 0, 90, 0, 0)",
        "set_manual_correction_params(200, 50, 1, 3, 1, 1, 1, 1)",
        "set_laser_control(1)",
        "set_laser_mode(2, 1)",
        "set_jump_speed(2500)",
        "set_mark_speed(2500)",
        "home_position(0, 0)"};
    EXPECT_EQ(calls(), expected);

    // Nothing is sent while a job runs.
    tarvo->createWorker()->startRequested = true;
    clearCalls();
    tarvo->applyDeviceParameters(1, 0);
    EXPECT_TRUE(calls().empty());
}

TEST_F(TarvoFiberTest, AClearedOrResetCorrectionFileIsNotUsed)
{
    device.Settings = QJsonObject{{"CorrectionFile", "/lens/f160.cor"}, {"Galvo_1_Scale", 0.9}};
    tarvo->LoadSettings();
    connect();
    boardStatus(3);
    tarvo->applyDeviceParameters(0, 0);
    EXPECT_EQ(callsNamed("load_correction_file"),
              std::vector<std::string>{"load_correction_file(\"/lens/f160.cor\", 1)"});
    EXPECT_TRUE(callsNamed("set_manual_correction_params").empty());
    EXPECT_TRUE(tarvo->correctionLoaded);

    // The path cleared in the settings: the manual values go out.
    device.Settings.remove(QStringLiteral("CorrectionFile"));
    tarvo->LoadSettings();
    clearCalls();
    boardStatus(3);
    tarvo->applyDeviceParameters(0, 0);
    EXPECT_TRUE(callsNamed("load_correction_file").empty());
    EXPECT_EQ(callsNamed("set_manual_correction_params"),
              std::vector<std::string>{"set_manual_correction_params(90, 100, 1, 1, 1, 1, 1, 1)"});

    // Loaded again, then reset for the lens wizard: the neutral values go out.
    device.Settings.insert(QStringLiteral("CorrectionFile"), QStringLiteral("/lens/f160.cor"));
    tarvo->LoadSettings();
    boardStatus(3);
    tarvo->applyDeviceParameters(0, 0);
    ASSERT_TRUE(tarvo->correctionLoaded);
    // The settings still name the file and the 0.9 scale. The reset changes the members, and
    // applyDeviceParameters must send those: reading the scale from the settings again would give
    // 90 instead of 100.
    tarvo->ResetGalvoState();
    EXPECT_FALSE(tarvo->correctionLoaded);
    EXPECT_EQ(tarvo->fieldSize, 100.0f);
    clearCalls();
    boardStatus(3);
    tarvo->applyDeviceParameters(0, 0);
    EXPECT_EQ(callsNamed("set_manual_correction_params"),
              std::vector<std::string>{"set_manual_correction_params(100, 100, 1, 1, 1, 1, 1, 1)"});
}

TEST_F(TarvoFiberTest, InputBitsFollowPolarityAndUnwiredBitsAnswerFalse)
{
    struct Case
    {
        int bit;
        bool high;
        int port;
        bool answer;
    };
    // Bit n has the mask 1 << n, so bit 3 is 0x0008 and bit 15, the last line of the port, is
    // 0x8000. The active-low rows for bits 16 and -1 matter most: a missing line taken as 0 would
    // report an open door.
    const Case cases[] = {
        {3, true, 0x0008, true},   {3, true, 0x0000, false}, {3, false, 0x0000, true},
        {15, true, 0x8000, true},  {16, true, 0xFFFF, false}, {127, true, 0xFFFF, false},
        {16, false, 0x0000, false}, {-1, true, 0xFFFF, false}, {-1, false, 0x0000, false},
    };
    EXPECT_FALSE(tarvo->readInputBit(3, false)); // not connected
    connect();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bit);
        result("read_io_port", c.port);
        tarvo->DoorProtectPortBit = c.bit;
        tarvo->DoorProtectBitHigh = c.high;
        EXPECT_EQ(tarvo->IsDoorOpen(), c.answer);
        clearCalls();
    }
    result("read_io_port", -1);
    EXPECT_EQ(tarvo->ReadInputPort(0), 0xFFFF);
}

TEST_F(TarvoFiberTest, OutputBitsChangeOnlyTheirLine)
{
    // The arguments are on, bit and active-high. The mask 1 << bit leaves the other lines alone,
    // and the value equals the mask when the line goes high: bit 4 gives 16, and switching the
    // active-low bit 15 off drives it high, 32768. Bit -1 sends nothing. No card is held yet, so
    // these writes do not wait for a connection.
    tarvo->writeOutputBit(true, 4, true);
    tarvo->writeOutputBit(true, 4, false);
    tarvo->writeOutputBit(false, 15, false);
    tarvo->writeOutputBitInList(true, 0, true);
    tarvo->writeOutputBit(true, -1, true);
    const std::vector<std::string> expected = {
        "write_io_port_mask(16, 16)", "write_io_port_mask(0, 16)", "write_io_port_mask(32768, 32768)",
        "write_io_port_mask_list(1, 1)"};
    EXPECT_EQ(calls(), expected);

    // The focus light and the always-on red pointer use their own bits.
    device.Settings = QJsonObject{{"FocusLightPortBit", 2}, {"RedLightPortBit", 6},
                                  {"RedLightAlways", true}};
    tarvo->LoadSettings();
    EXPECT_TRUE(tarvo->HasFocusLightOutput());
    connect();
    boardStatus(3);
    // The red pointer on bit 6 (64) is written ahead of the connection check, the focus light on
    // bit 2 (4) after it.
    tarvo->SetFocusLight(true);
    const std::vector<std::string> focus = {"write_io_port_mask(64, 64)", "get_status(&, &)",
                                            "write_io_port_mask(4, 4)"};
    EXPECT_EQ(calls(), focus);
}

TEST_F(TarvoFiberTest, TheExternalAxisAnswersHonestly)
{
    // No worker yet (Initialize makes it): no move.
    boardStatus(3);
    EXPECT_FALSE(tarvo->MoveExternalAxis(0, 500, 3000, 100, 10, true));
    tarvo->createWorker();
    connect();
    struct Move
    {
        int axis;
        int steps;
        bool relative;
        int executeResult;
        bool accepted;
        const char *sent; // the axis move, or null when none
        double kept;
    };
    // The rows build on one another. An absolute target is sent as its distance from the kept
    // position: 1000, then 0 steps for the repeated 1000. The relative -200 goes out as 200 steps
    // with direction 1 and leaves 800. Target 5000 needs 4200 steps, but the list fails and 800 is
    // kept. Axis 1 counts from its own 0.
    const Move moves[] = {
        {0, 1000, false, 0, true, "set_axis_move(0, 1000, 0, 3000, 500, 100)", 1000},
        {0, 1000, false, 0, true, "set_axis_move(0, 0, 0, 3000, 500, 100)", 1000},
        {0, -200, true, 0, true, "set_axis_move(0, 200, 1, 3000, 500, 100)", 800},
        {0, 5000, false, 0x220007, false, "set_axis_move(0, 4200, 0, 3000, 500, 100)", 800},
        {2, 10, false, 0, false, nullptr, 800},
        {1, 300, true, 0, true, "set_axis_move(1, 300, 0, 3000, 500, 100)", 300},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(m.steps);
        clearCalls();
        boardStatus(3);
        result("execute_list", m.executeResult);
        EXPECT_EQ(tarvo->MoveExternalAxis(m.axis, 500, 3000, 100, m.steps, m.relative), m.accepted);
        EXPECT_EQ(callsNamed("set_axis_move"),
                  m.sent ? std::vector<std::string>{m.sent} : std::vector<std::string>{});
        if (m.axis < 2) {
            EXPECT_EQ(tarvo->axisPosition[m.axis], m.kept);
        }
    }
    recorderFunction<GvcRecReset>("gvcrec_reset")(); // clears queued results too
    // Axis 1 was moved last: its move-done bit (8) is the one read.
    out("get_axis_status", 0x001);
    EXPECT_TRUE(tarvo->IsExternalAxisMoving());
    out("get_axis_status", 0x100);
    EXPECT_FALSE(tarvo->IsExternalAxisMoving());

    // Homing is not supported: false with a line, nothing sent, the kept position answered.
    clearCalls();
    g_messages.clear();
    // Starting from 42 shows that the position is written even though the call answers false.
    int position = 42;
    EXPECT_FALSE(tarvo->ReadExternalAxisPosition(0, 500, position));
    EXPECT_EQ(position, 800);
    EXPECT_TRUE(calls().empty());
    ASSERT_EQ(g_messages.size(), 1);
    EXPECT_TRUE(g_messages.first().contains(QStringLiteral("homing is not supported")));

    // A job on the card refuses moves.
    tarvo->worker->state = Protocol_TARVOFiber_Thread::kRunning;
    boardStatus(3);
    EXPECT_FALSE(tarvo->MoveExternalAxis(0, 500, 3000, 100, 10, true));
    EXPECT_EQ(tarvo->axisPosition[0], 800.0);
}

TEST_F(TarvoFiberTest, SettingsKeepTheirValueWhenMissingOrOfAnotherType)
{
    // Default_End_TC gets a string and Galvo_1_is_X a number instead of a boolean. Neither is
    // converted, so 100 and true stay.
    device.Settings = QJsonObject{{"MaxSpeed", 5000.0},      {"Default_End_TC", "fast"},
                                  {"Galvo_1_is_X", 0},       {"CorrectionFile", "/a.cor"},
                                  {"BusyPortBit", 7},        {"BusyBitHigh", false},
                                  {"Laser_Type", 2}};
    tarvo->LoadSettings();
    EXPECT_EQ(tarvo->MaxSpeed, 5000.0f);
    EXPECT_EQ(tarvo->Default_End_TC, 100);
    EXPECT_TRUE(tarvo->Galvo_1_is_X);
    EXPECT_EQ(tarvo->BusyPortBit, 7);
    EXPECT_FALSE(tarvo->BusyBitHigh);
    EXPECT_EQ(tarvo->FrameSpeed, 4000.0f);
    EXPECT_EQ(tarvo->fieldSize, 110.0f);
    // The correction path is emptied before reading; other members keep the last value.
    device.Settings = QJsonObject{{"CorrectionFile", 3}};
    tarvo->LoadSettings();
    EXPECT_TRUE(tarvo->CorrectionFile.isEmpty());
    EXPECT_EQ(tarvo->MaxSpeed, 5000.0f);

    Protocol_TARVOFiber bare;
    bare.LoadSettings();
    EXPECT_EQ(bare.fieldSize, 100.0f);
}

TEST_F(TarvoFiberTest, PulseWidthAndSecondSourceFollowTheSettings)
{
    struct Case
    {
        int laserType;
        int fiberType;
        bool pulseWidthEnabled;
        bool answer;
    };
    // Laser type 2 has a pulse width even with the switch off; type 1 needs fiber type 1 or 3 and
    // the switch on.
    const Case cases[] = {{2, 0, false, true}, {1, 1, true, true}, {1, 3, false, false},
                          {1, 3, true, true},  {1, 2, true, false}, {0, 1, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.laserType * 10 + c.fiberType);
        device.Settings = QJsonObject{{"Laser_Type", c.laserType},
                                      {"Laser_FiberType", c.fiberType},
                                      {"Laser_QPulseWidthEnabled", c.pulseWidthEnabled}};
        tarvo->LoadSettings();
        EXPECT_EQ(tarvo->SupportsPulseWidth(), c.answer);
    }
    EXPECT_FALSE(tarvo->HasAltSource());
    // Bit 0 is a real line and must count as wired; leaving the setting out is what means no
    // second source.
    device.Settings = QJsonObject{{"ChooseLaser2PortBit", 0}};
    tarvo->LoadSettings();
    EXPECT_TRUE(tarvo->HasAltSource());

    std::unique_ptr<Protocol> made(createTarvoFiberProtocol());
    EXPECT_EQ(made->GetName(), QStringLiteral("TARVOFiber"));
    QList<int> ids;
    EXPECT_FALSE(made->GetUSBDeviceIDs(ids));
}

TEST_F(TarvoFiberTest, OnlyCardLostResultsDropTheCard)
{
    struct Case
    {
        int result;
        bool lost;
    };
    // Each result here means not connected, but not each one gives up the card. 0x220008 does and
    // its neighbour 0x220007 does not, so the codes cannot be treated as one range.
    const Case cases[] = {{1, true},         {0x200001, true}, {0x220003, true}, {0x220004, true},
                          {0x220008, true},  {0x230004, true}, {2, false},       {0x220007, false},
                          {0x300002, false}, {-1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        connect();
        result("get_status", c.result);
        EXPECT_FALSE(tarvo->IsConnected());
        EXPECT_EQ(tarvo->cardHeld, !c.lost);
        EXPECT_EQ(callsNamed("release_card").size(), c.lost ? 1u : 0u);
        // A row that keeps the card would pass it on to the next connect; clearing the flag makes
        // each row acquire it anew.
        tarvo->cardHeld = false;
        clearCalls();
    }

    // A device going away lets the card and the SDK go, in that order. It is made to leave
    // the library loaded here, so the recorder's log outlives it.
    connect();
    tarvo->libraryBound = false;
    delete tarvo;
    // TearDown deletes tarvo as well, and deleting null does nothing.
    tarvo = nullptr;
    EXPECT_EQ(calls(), (std::vector<std::string>{"release_card(0)", "free_dll()"}));
}
