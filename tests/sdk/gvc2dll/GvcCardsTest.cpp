// Setting the flat interface up and tearing it down, and the life of a card on the scripted
// USB bus: registration at set-up, selection, a board whose initialisation fails, release,
// removal and registering again.

#include "GvcFixture.h"

#include <chrono>
#include <cstring>
#include <future>

namespace {

using sdktest::GvcBed;

TEST(GvcCards, WithoutBoardsNothingIsSelected)
{
    GvcBed bed(0);
    ASSERT_EQ(init_dll(), GVC_OK);
    EXPECT_EQ(init_dll(), GVC_ALREADY);
    EXPECT_EQ(count_cards(), 0);
    EXPECT_EQ(search_cards(), 0);
    // The selected card is still -1, which is not registered.
    EXPECT_EQ(get_last_error(), GVC_OUT_OF_RANGE);
    EXPECT_EQ(set_start_list(1), GVC_OUT_OF_RANGE);
    EXPECT_EQ(jump_abs(0.0, 0.0), GVC_OUT_OF_RANGE);
    EXPECT_EQ(assign_card(0, 0), GVC_OUT_OF_RANGE);
    // There is no list to continue on a card that does not exist.
    EXPECT_EQ(list_continue(), GVC_OUT_OF_RANGE);
    EXPECT_EQ(n_list_continue(99), GVC_OUT_OF_RANGE);
}

TEST(GvcCards, OneBoardIsRegisteredOpenedAndSelected)
{
    GvcBed bed(1);
    ASSERT_EQ(init_dll(), GVC_OK);
    EXPECT_EQ(count_cards(), 1);
    EXPECT_EQ(eth_count_cards(), 0);
    // Plain forms act on card 0, which holds an executor.
    EXPECT_EQ(list_continue(), GVC_OK);
    EXPECT_EQ(n_list_continue(0), GVC_OK);
    int status = -1;
    EXPECT_EQ(read_status(&status), GVC_OK);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(get_last_error(), 0);
    EXPECT_EQ(reset_error(5), GVC_OK);
    EXPECT_EQ(n_get_last_error(0), 5);

    // The ID (empty on this board) and its NUL, and nothing past them.
    char buf[12];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(get_serial_number(buf + 4, 1), GVC_OK);
    EXPECT_EQ(buf[4], '\0');
    EXPECT_EQ(std::string(buf, 4), "xxxx");
    EXPECT_EQ(std::string(buf + 5, 7), "xxxxxxx");
    std::memset(buf, 'x', sizeof buf);
    for (int size : {0, -1, -100}) {
        EXPECT_EQ(get_serial_number(buf + 4, size), GVC_OUT_OF_RANGE);
        EXPECT_EQ(std::string(buf, sizeof buf), std::string(sizeof buf, 'x'));
    }
    EXPECT_EQ(get_serial_number(nullptr, 8), GVC_OUT_OF_RANGE);
    EXPECT_EQ(read_status(nullptr), GVC_OUT_OF_RANGE);
}

TEST(GvcCards, TwoBoardsAreRegisteredButNoneIsSelected)
{
    GvcBed bed(2);
    ASSERT_EQ(init_dll(), GVC_OK);
    EXPECT_EQ(count_cards(), 2);
    EXPECT_EQ(get_last_error(), GVC_OUT_OF_RANGE);
    EXPECT_EQ(n_get_last_error(0), 0);
    EXPECT_EQ(n_get_last_error(1), 0);
    EXPECT_EQ(n_get_last_error(2), GVC_OUT_OF_RANGE);
}

// The board never reaches its application firmware, so its initialisation fails. Every
// opening tries again and answers the failure; the card is never reported ready.
TEST(GvcCards, ABoardThatDoesNotInitialiseIsNeverReportedReady)
{
    GvcBed bed(2);
    ASSERT_EQ(init_dll(), GVC_OK);
    const int first = acquire_card(1);
    EXPECT_NE(first, GVC_OK);
    EXPECT_NE(first, GVC_NOT_READY);
    EXPECT_EQ(acquire_card(1), first);
    EXPECT_EQ(select_card(1), first);
    // Not selected: the plain forms still act on no card.
    EXPECT_EQ(get_last_error(), GVC_OUT_OF_RANGE);
    // It holds its executor, so it can be released.
    EXPECT_EQ(release_card(1), GVC_OK);
}

TEST(GvcCards, ReleaseRemoveAndRegisterAgain)
{
    struct Case
    {
        const char *what;
        int (*call)();
        int expected;
    };
    GvcBed bed(1);
    ASSERT_EQ(init_dll(), GVC_OK);
    EXPECT_EQ(assign_card(1, 3), GVC_OUT_OF_RANGE); // index equal to the number of boards
    EXPECT_EQ(assign_card(-1, 3), GVC_OUT_OF_RANGE);
    EXPECT_EQ(assign_card(0, 0), GVC_CARD_TAKEN);
    EXPECT_EQ(count_cards(), 1);

    ASSERT_EQ(release_card(0), GVC_OK);
    const Case released[] = {
        {"acquire", [] { return acquire_card(0); }, GVC_NOT_READY},
        {"select", [] { return select_card(0); }, GVC_NOT_READY},
        {"release again", [] { return release_card(0); }, GVC_NOT_READY},
        {"last error", [] { return get_last_error(); }, GVC_NOT_READY},
        {"open list", [] { return set_start_list(1); }, GVC_NOT_READY},
        {"list nop", [] { return list_nop(); }, GVC_NOT_READY},
        {"serial", [] { char b[4]; return get_serial_number(b, 4); }, GVC_NOT_READY},
        {"input pointer", [] { return get_input_pointer(); }, 0},
        {"unregistered", [] { return acquire_card(9); }, GVC_OUT_OF_RANGE},
    };
    for (const Case &c : released)
        EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_EQ(count_cards(), 1); // still registered

    EXPECT_EQ(remove_card(0), GVC_OK);
    EXPECT_EQ(remove_card(0), GVC_OUT_OF_RANGE);
    EXPECT_EQ(count_cards(), 0);
    EXPECT_EQ(assign_card(0, 0), GVC_OK);
    EXPECT_EQ(count_cards(), 1);
    EXPECT_EQ(get_last_error(), 0);
    int status = -1;
    EXPECT_EQ(read_status(&status), GVC_OK);
}

TEST(GvcCards, FreeJoinsEveryWorkerAndTheLibraryCanBeSetUpAgain)
{
    GvcBed bed(2);
    ASSERT_EQ(init_dll(), GVC_OK);
    ASSERT_EQ(n_set_start_list(0, 1), GVC_OK);
    auto freed = std::async(std::launch::async, [] { return free_dll(); });
    ASSERT_EQ(freed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(freed.get(), GVC_OK);
    EXPECT_EQ(n_get_last_error(0), GVC_NOT_READY);
    EXPECT_EQ(count_cards(), 0);
    EXPECT_EQ(free_dll(), GVC_NOT_READY);

    ASSERT_EQ(init_dll(), GVC_OK);
    EXPECT_EQ(count_cards(), 2);
    EXPECT_EQ(n_get_input_pointer(0), 0);
}

TEST(GvcCards, FreeForgetsTheSelectedCard)
{
    {
        GvcBed bed(1);
        ASSERT_EQ(init_dll(), GVC_OK);
        EXPECT_EQ(get_last_error(), 0) << "the one board is selected";
    }
    // Set up again with two boards: neither was chosen, so the plain forms act on none.
    GvcBed bed(2);
    ASSERT_EQ(init_dll(), GVC_OK);
    EXPECT_EQ(count_cards(), 2);
    EXPECT_EQ(get_last_error(), GVC_OUT_OF_RANGE);
    EXPECT_EQ(set_start_list(1), GVC_OUT_OF_RANGE);
}

} // namespace
