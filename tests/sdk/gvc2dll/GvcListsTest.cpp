// Building lists through the C functions on opened cards: the input pointer the host reads,
// polylines that merge, the list-building position shared by all cards, and bad input that
// is refused with nothing changed.

#include "GvcFixture.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

using sdktest::GvcBed;

// The scripted boards do not answer the protocol probe, so they are driven as protocol-7
// boards: 18 per command, 18 per started polyline and per piece of at most 2 mm.
constexpr int kStep = 18;
constexpr unsigned char kCommandIn = 0x88;

struct ListPointer
{
    int list = -1;
    int pos = -1;
    bool operator==(const ListPointer &o) const { return list == o.list && pos == o.pos; }
};

ListPointer pointerOf(int card)
{
    ListPointer p;
    EXPECT_EQ(n_get_list_pointer(card, &p.list, &p.pos), GVC_OK);
    return p;
}

class GvcLists : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(init_dll(), GVC_OK); }
    GvcBed bed{2};
};

TEST_F(GvcLists, JumpThenMarkGrowsPerPieceAndMarksMerge)
{
    EXPECT_EQ(pointerOf(0), (ListPointer{0, 0}));
    ASSERT_EQ(n_set_start_list(0, 1), GVC_OK);
    ASSERT_EQ(n_jump_abs(0, 0.0, 0.0), GVC_OK);
    ASSERT_EQ(n_mark_abs(0, 10.0, 0.0), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(0), kStep + 5 * kStep);
    EXPECT_EQ(pointerOf(0), (ListPointer{1, 6 * kStep}));

    // Marks after marks extend the polyline; a mark to where the pen is adds nothing.
    ASSERT_EQ(n_mark_abs(0, 10.0, 0.0), GVC_OK);
    ASSERT_EQ(n_mark_rel(0, 1.0, 0.0), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(0), 7 * kStep);
    // A speed change between marks starts a new polyline at the current position.
    ASSERT_EQ(n_set_mark_speed(0, 500.0), GVC_OK);
    ASSERT_EQ(n_mark_rel(0, 1.0, 0.0), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(0), 7 * kStep + 0 + kStep + kStep);
}

// A board that answers the probe with 01 23 speaks protocol 5: 12 per command and piece.
TEST(GvcListsProtocol5, JumpThenMarkGrowsBy12s)
{
    GvcBed bed(1);
    bed.bus().endpoints[kCommandIn].reads.push_back({0x01, 0x23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(init_dll(), GVC_OK);
    ASSERT_EQ(set_start_list(1), GVC_OK);
    ASSERT_EQ(jump_abs(0.0, 0.0), GVC_OK);
    ASSERT_EQ(mark_abs(10.0, 0.0), GVC_OK);
    EXPECT_EQ(get_input_pointer(), 12 + 5 * 12);
    ASSERT_EQ(if_cond(1), GVC_OK);
    EXPECT_EQ(get_input_pointer(), 12 + 5 * 12 + 24);
}

TEST_F(GvcLists, CommandsWithoutBoardWordsLeaveThePointer)
{
    ASSERT_EQ(n_set_start_list(0, 2), GVC_OK);
    EXPECT_EQ(n_set_offset_list(0, 0, 1.0, 2.0), GVC_OK);
    EXPECT_EQ(n_set_angle_list(0, 0, 30.0), GVC_OK);
    EXPECT_EQ(n_select_cor_table_list(0, 1), GVC_OK);
    EXPECT_EQ(n_set_wobble(0, 1.0, 1.0, 0.5), GVC_OK);
    EXPECT_EQ(n_set_jump_speed(0, 3000.0), GVC_OK);
    EXPECT_EQ(n_set_scanner_delays(0, 10, 20), GVC_OK);
    EXPECT_EQ(n_list_repeat(0), GVC_OK);
    EXPECT_EQ(n_list_until(0, 3), GVC_OK);
    EXPECT_EQ(n_list_jump_pos(0, 0), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(0), 0);
    EXPECT_EQ(n_long_delay(0, 100), GVC_OK);
    EXPECT_EQ(n_if_cond(0, 0x1FF), GVC_OK);
    EXPECT_EQ(n_set_laser_delays(0, 1, 2), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(0), 3 * kStep);
    EXPECT_EQ(n_set_end_of_list(0), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(0), 3 * kStep);
    // The list is closed: nothing more is taken.
    EXPECT_EQ(n_long_delay(0, 100), GVC_NO_TARGET);
    EXPECT_EQ(n_mark_abs(0, 1.0, 1.0), GVC_NO_TARGET);
}

TEST_F(GvcLists, OnePositionForAllCards)
{
    ASSERT_EQ(n_set_start_list(0, 1), GVC_OK);
    ASSERT_EQ(n_set_start_list(1, 1), GVC_OK);
    ASSERT_EQ(n_jump_abs(0, 10.0, 0.0), GVC_OK);
    // Card 1 marks from where card 0 jumped to: no length, only the new polyline.
    ASSERT_EQ(n_mark_abs(1, 10.0, 0.0), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(1), kStep);
    // Card 1's relative jump starts from there too and brings the position back to (0, 0).
    ASSERT_EQ(n_jump_rel(1, -10.0, 0.0), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(1), kStep + kStep);
    // Card 0 extends its polyline, the length counted from (0, 0): one 2 mm piece.
    ASSERT_EQ(n_mark_abs(0, 0.0, 2.0), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(0), kStep + kStep);
}

TEST_F(GvcLists, SubroutinesCharactersAndStatusBits)
{
    int status = -1;
    ASSERT_EQ(n_set_start_list(0, 1), GVC_OK);
    ASSERT_EQ(n_load_sub(0, 3), GVC_OK);
    EXPECT_EQ(n_load_sub(0, 3), GVC_ALREADY);
    ASSERT_EQ(n_load_char(0, -63), GVC_OK);
    EXPECT_EQ(n_load_char(0, -63), GVC_ALREADY);
    ASSERT_EQ(n_start_loop(0), GVC_OK);
    ASSERT_EQ(n_read_status(0, &status), GVC_OK);
    EXPECT_EQ(status, (1 << 0) | (1 << 1) | (1 << 2) | (1 << 3));
    // The definitions take the commands, not the list.
    ASSERT_EQ(n_long_delay(0, 5), GVC_OK);
    ASSERT_EQ(n_list_return(0), GVC_OK);
    ASSERT_EQ(n_long_delay(0, 5), GVC_OK);
    ASSERT_EQ(n_list_return(0), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(0), 0);
    EXPECT_EQ(n_list_return(0), GVC_NO_TARGET);
    ASSERT_EQ(n_sub_call(0, 3), GVC_OK);
    ASSERT_EQ(n_mark_char(0, 0xC1), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(0), 2 * kStep);
    ASSERT_EQ(n_quit_loop(0), GVC_OK);
    ASSERT_EQ(n_read_status(0, &status), GVC_OK);
    EXPECT_EQ(status, 1 << 0);
}

TEST_F(GvcLists, StartPositionAndLoadingTheOpenList)
{
    ASSERT_EQ(n_set_start_list_pos(0, 2, 3), GVC_OK);
    EXPECT_EQ(pointerOf(0), (ListPointer{2, 0}));
    EXPECT_EQ(n_load_list(0, 2, 0), GVC_ALREADY);
    ASSERT_EQ(n_list_nop(0), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(0), kStep);
    ASSERT_EQ(n_set_input_pointer(0, 1), GVC_OK);
    EXPECT_EQ(n_get_input_pointer(0), 0);
    ASSERT_EQ(n_set_end_of_list(0), GVC_OK);
    EXPECT_EQ(n_load_list(0, 2, 0), GVC_OK);
}

TEST_F(GvcLists, BadInputIsRefusedAndChangesNothing)
{
    ASSERT_EQ(n_set_start_list(0, 1), GVC_OK);
    ASSERT_EQ(n_jump_abs(0, 1.0, 1.0), GVC_OK);
    const ListPointer before = pointerOf(0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *what;
        int result;
        int expected;
    };
    const Case cases[] = {
        {"list 0", n_set_start_list(0, 0), GVC_LIST_ZERO},
        {"list 3", n_set_start_list(0, 3), GVC_OUT_OF_RANGE},
        {"list -1", n_set_start_list(0, -1), GVC_OUT_OF_RANGE},
        {"load list 0", n_load_list(0, 0, 0), GVC_LIST_ZERO},
        {"load list 3", n_load_list(0, 3, 0), GVC_OUT_OF_RANGE},
        {"negative position", n_set_start_list_pos(0, 2, -1), GVC_OUT_OF_RANGE},
        {"huge position", n_set_start_list_pos(0, 2, INT_MAX), GVC_OUT_OF_RANGE},
        {"negative pointer", n_set_input_pointer(0, -5), GVC_OUT_OF_RANGE},
        {"card 7", n_long_delay(7, 1), GVC_OUT_OF_RANGE},
        {"card -1", n_mark_abs(-1, 2.0, 2.0), GVC_OUT_OF_RANGE},
        {"card INT_MIN", n_set_start_list(INT_MIN, 1), GVC_OUT_OF_RANGE},
        {"target-only on card 7", n_list_nop(7), GVC_NOT_READY},
        {"NaN mark", n_mark_abs(0, nan, 0.0), GVC_OUT_OF_RANGE},
        {"infinite jump", n_jump_abs(0, inf, 0.0), GVC_OUT_OF_RANGE},
        {"null text", n_mark_text(0, nullptr), GVC_OUT_OF_RANGE},
        {"axis 3", n_set_axis_move(0, 3, 0.0, 0, 0.0, 0.0, 0), GVC_OUT_OF_RANGE},
        {"axis -1", n_set_axis_tozero(0, -1, 0.0, 0, 0.0, 0.0, 0, 0), GVC_OUT_OF_RANGE},
        {"zero period", n_set_laser_pulses(0, 0.0, 1.0, 0), GVC_OUT_OF_RANGE},
        {"null pointer", n_get_list_pointer(0, nullptr, nullptr), GVC_OUT_OF_RANGE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(pointerOf(0), before);
    // The position did not move: a mark back to (1, 1) adds no length.
    ASSERT_EQ(n_mark_abs(0, 1.0, 1.0), GVC_OK);
    EXPECT_EQ(pointerOf(0), before);
}

} // namespace
