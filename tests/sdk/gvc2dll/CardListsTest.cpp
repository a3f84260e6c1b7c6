// A card's lists, subroutines and character definitions: where commands go, how the input
// pointer grows on the two board generations, and how marks merge into polylines.

#include "CardLists.h"

#include "gvc2dll/gvc2dll.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int kP5 = 5;
constexpr int kP7 = 7;
constexpr int kNotOpened = 0;

TEST(CardLists, InputPointerStepPerTypeAndGeneration)
{
    struct Case
    {
        ListCommandType type;
        int p5;
        int p7;
    };
    const Case cases[] = {
        {ListNop, 12, 18},           {ListDelay, 12, 18},        {ListMarkText, 12, 18},
        {ListSubCall, 12, 18},       {ListPolyline, 12, 18},     {ListLaserPulses, 12, 18},
        {ListAnalogOutput, 12, 18},  {ListLaserDelays, 12, 18},  {ListAxisMove, 12, 18},
        {ListGalvoOffset, 0, 0},     {ListGalvoAngle, 0, 0},     {ListCorrectionTable, 0, 0},
        {ListWobble, 0, 0},          {ListMarkSpeed, 0, 0},      {ListJumpSpeed, 0, 0},
        {ListScannerDelays, 0, 0},   {ListEnd, 0, 0},            {ListJumpToEntry, 0, 0},
        {ListJumpRelative, 0, 0},    {ListRepeat, 0, 0},         {ListUntil, 0, 0},
        {ListInputCondition, 24, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(CardLists::inputStep(c.type, kP5), c.p5);
        EXPECT_EQ(CardLists::inputStep(c.type, kP7), c.p7);
        EXPECT_EQ(CardLists::inputStep(c.type, kNotOpened), 0);
    }
}

// Opens list 1 and jumps to (0, 0) the way the jump export does.
void startWithJump(CardLists &lists, int protVer, double position[2])
{
    ASSERT_EQ(lists.startList(0, 0), GVC_OK);
    ListCommand jump(ListPolyline);
    jump.points.emplace_back(0.0, 0.0);
    position[0] = position[1] = 0.0;
    ASSERT_EQ(lists.append(jump, protVer), GVC_OK);
}

TEST(CardLists, MarkAfterJumpIsOnePolylineAndGrowsPerPiece)
{
    struct Case
    {
        int protVer;
        int pointer;
    };
    // 10 mm in pieces of at most 2 mm: five pieces after the jump's own step.
    for (const Case c : {Case{kP5, 12 + 5 * 12}, Case{kP7, 18 + 5 * 18}}) {
        CardLists lists;
        double position[2];
        startWithJump(lists, c.protVer, position);
        lists.markTo(10.0, 0.0, 10.0, 2.0, c.protVer, position);
        const ListBuffer &list = lists.list(0);
        ASSERT_EQ(list.entries.size(), 1u);
        EXPECT_EQ(list.entries[0].points, (std::vector<ListCommand::Point>{{0.0, 0.0}, {10.0, 0.0}}));
        EXPECT_EQ(lists.inputPointer(), c.pointer);
        EXPECT_EQ(position[0], 10.0);
    }
}

TEST(CardLists, MarksMergeUntilAnotherCommandStartsANewPolyline)
{
    CardLists lists;
    double position[2];
    startWithJump(lists, kP5, position);
    lists.markTo(1.0, 0.0, 1.0, 2.0, kP5, position);
    lists.markTo(1.0, 0.0, 0.0, 2.0, kP5, position); // same point: nothing to mark
    EXPECT_EQ(lists.inputPointer(), 12 + 12);
    lists.markTo(1.0, 1.0, 1.0, 2.0, kP5, position);
    ASSERT_EQ(lists.list(0).entries.size(), 1u);
    EXPECT_EQ(lists.list(0).entries[0].points.size(), 4u);

    ListCommand speed(ListMarkSpeed);
    ASSERT_EQ(lists.append(speed, kP5), GVC_OK);
    lists.markTo(3.0, 1.0, 2.0, 2.0, kP5, position);
    const auto &entries = lists.list(0).entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].type, ListPolyline);
    EXPECT_EQ(entries[2].points, (std::vector<ListCommand::Point>{{1.0, 1.0}, {3.0, 1.0}}));
    EXPECT_EQ(lists.inputPointer(), 12 + 12 + 12 + 0 + 12 + 12);
}

TEST(CardLists, HugeLinesAndNoLimitKeepThePointerSane)
{
    CardLists lists;
    double position[2];
    startWithJump(lists, kP7, position);
    // No piece limit: a line is one piece.
    lists.markTo(5.0, 0.0, 5.0, 0.0, kP7, position);
    EXPECT_EQ(lists.inputPointer(), 18 + 18);
    // A line of 1e300 mm cannot wrap the pointer round.
    lists.markTo(1e300, 0.0, 1e300, 2.0, kP7, position);
    EXPECT_EQ(lists.inputPointer(), std::numeric_limits<std::int32_t>::max());
}

TEST(CardLists, StartPositionPadsWithNoOperationsAndRefusesBadPositions)
{
    CardLists lists;
    ASSERT_EQ(lists.startList(0, 0), GVC_OK);
    ASSERT_EQ(lists.append(ListCommand(ListDelay), kP5), GVC_OK);
    ASSERT_EQ(lists.startList(0, 3), GVC_OK);
    EXPECT_EQ(lists.inputPointer(), 0);
    ASSERT_EQ(lists.append(ListCommand(ListLaserOn), kP5), GVC_OK);
    const auto &entries = lists.list(0).entries;
    ASSERT_EQ(entries.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(entries[i].type, ListNop);
    EXPECT_EQ(entries[3].type, ListLaserOn);

    for (int bad : {-1, std::numeric_limits<int>::min(), CardLists::kMaxPaddedEntries + 1,
                    std::numeric_limits<int>::max()}) {
        EXPECT_EQ(lists.startList(0, bad), GVC_OUT_OF_RANGE);
        EXPECT_EQ(lists.list(0).entries.size(), 4u);
        EXPECT_EQ(lists.inputPointer(), 12);
    }
}

TEST(CardLists, CharacterThenSubroutineThenListTakeCommands)
{
    CardLists lists;
    EXPECT_EQ(lists.append(ListCommand(ListNop), kP5), GVC_NO_TARGET);
    EXPECT_EQ(lists.endOfList(kP5), GVC_NO_TARGET);

    ASSERT_EQ(lists.startList(0, 0), GVC_OK);
    ASSERT_EQ(lists.loadSub(3), GVC_OK);
    ASSERT_EQ(lists.loadChar(-63), GVC_OK);
    ASSERT_EQ(lists.append(ListCommand(ListDelay), kP5), GVC_OK);
    ASSERT_EQ(lists.listReturn(), GVC_OK); // closes the character
    ASSERT_EQ(lists.append(ListCommand(ListLaserOn), kP5), GVC_OK);
    ASSERT_EQ(lists.listReturn(), GVC_OK); // closes the subroutine
    ListCommand call(ListSubCall);
    call.subNumber = 3;
    ASSERT_EQ(lists.append(call, kP5), GVC_OK);
    EXPECT_EQ(lists.listReturn(), GVC_NO_TARGET);

    // A text byte 0xC1 is looked up as the signed code -63.
    const char byte = static_cast<char>(0xC1);
    ASSERT_EQ(lists.character(static_cast<signed char>(byte)).entries.size(), 1u);
    EXPECT_EQ(lists.character(-63).entries[0].type, ListDelay);
    EXPECT_EQ(lists.character(-63).number, -63);
    ASSERT_EQ(lists.sub(3).entries.size(), 1u);
    EXPECT_EQ(lists.sub(3).entries[0].type, ListLaserOn);
    ASSERT_EQ(lists.list(0).entries.size(), 1u);
    EXPECT_EQ(lists.list(0).entries[0].type, ListSubCall);

    ASSERT_EQ(lists.endOfList(kP5), GVC_OK);
    EXPECT_FALSE(lists.listOpen);
    EXPECT_FALSE(lists.list(0).beingFilled);
    EXPECT_EQ(lists.list(0).entries.back().type, ListEnd);
    EXPECT_EQ(lists.append(ListCommand(ListNop), kP5), GVC_NO_TARGET);
}

TEST(CardLists, LoadingABufferThatRunsOrIsOpenChangesNothing)
{
    CardLists lists;
    ASSERT_EQ(lists.loadList(1, 0), GVC_OK);
    ASSERT_EQ(lists.append(ListCommand(ListDelay), kP5), GVC_OK);
    EXPECT_EQ(lists.loadList(1, 5), GVC_ALREADY);
    EXPECT_EQ(lists.list(1).entries.size(), 1u);

    lists.list(0).executing = true;
    lists.list(0).entries.resize(2);
    EXPECT_EQ(lists.loadList(0, 0), GVC_BUSY);
    EXPECT_EQ(lists.list(0).entries.size(), 2u);
    EXPECT_EQ(lists.currentList, 1);

    ASSERT_EQ(lists.loadSub(7), GVC_OK);
    EXPECT_EQ(lists.loadSub(7), GVC_ALREADY);
    ASSERT_EQ(lists.loadChar(65), GVC_OK);
    EXPECT_EQ(lists.loadChar(65), GVC_ALREADY);
}

TEST(CardLists, FillingBitsWhileList2RunsAndList1Fills)
{
    CardLists lists;
    EXPECT_EQ(lists.fillingBits(), 0);
    EXPECT_EQ(lists.inputPointer(), 0);
    lists.list(1).executing = true;
    ASSERT_EQ(lists.startList(0, 0), GVC_OK);
    EXPECT_EQ(lists.fillingBits(), (1 << 0) | (1 << 9));
    ASSERT_EQ(lists.loadSub(1), GVC_OK);
    ASSERT_EQ(lists.loadChar(1), GVC_OK);
    EXPECT_EQ(lists.fillingBits(), (1 << 0) | (1 << 1) | (1 << 2) | (1 << 9));
}

TEST(CardLists, ACardNotOpenedKeepsCommandsButNotThePointer)
{
    CardLists lists;
    ASSERT_EQ(lists.startList(0, 0), GVC_OK);
    EXPECT_EQ(lists.append(ListCommand(ListDelay), kNotOpened), GVC_NOT_READY);
    EXPECT_EQ(lists.list(0).entries.size(), 1u);
    EXPECT_EQ(lists.inputPointer(), 0);
}

} // namespace
