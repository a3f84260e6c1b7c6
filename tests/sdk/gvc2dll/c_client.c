/* A plain C host of the flat interface, built by the C compiler against the header alone:
 * it sets the library up, lists the cards, finds the emulated network board at the address
 * given, registers it, builds a list on it and frees the library.
 *
 *     c_client BOARD_ADDRESS
 *
 * Exit status 0 when every step answered as expected; each failed step prints a line. */

#include "gvc2dll/gvc2dll.h"

#include <arpa/inet.h>
#include <stdio.h>

static int failures = 0;

static void expect(const char *what, long got, long want)
{
    if (got != want) {
        printf("%s: %#lx, expected %#lx\n", what, (unsigned long)got, (unsigned long)want);
        ++failures;
    }
}

int main(int argc, char **argv)
{
    struct in_addr board;
    int list = -1;
    int pos = -1;
    if (argc != 2 || inet_pton(AF_INET, argv[1], &board) != 1) {
        printf("usage: c_client BOARD_ADDRESS\n");
        return 2;
    }
    expect("count_cards before init_dll", count_cards(), 0);
    expect("get_last_error before init_dll", get_last_error(), GVC_NOT_READY);
    expect("init_dll", init_dll(), GVC_OK);
    expect("search_cards", search_cards(), count_cards());
    expect("eth_set_search_cards_timeout", eth_set_search_cards_timeout(300), GVC_OK);

    /* The range ends before its last address: [board, board + 1) is the board alone. */
    expect("eth_search_cards_range", eth_search_cards_range(board.s_addr, htonl(ntohl(board.s_addr) + 1)), 1);
    expect("eth_get_ip_search", (unsigned)eth_get_ip_search(0), board.s_addr);
    expect("eth_get_ip_search past the end", eth_get_ip_search(1), 0);
    eth_assign_card(0, 4); /* the opening's result depends on the board's firmware */
    expect("eth_count_cards", eth_count_cards(), 1);
    expect("eth_get_ip", (unsigned)eth_get_ip(4), board.s_addr);
    expect("select_card", select_card(4) == GVC_OUT_OF_RANGE, 0);

    expect("n_set_start_list", n_set_start_list(4, 1), GVC_OK);
    expect("n_jump_abs", n_jump_abs(4, 0.0, 0.0), GVC_OK);
    expect("n_mark_abs", n_mark_abs(4, 10.0, 0.0), GVC_OK);
    expect("n_set_end_of_list", n_set_end_of_list(4), GVC_OK);
    expect("n_get_list_pointer", n_get_list_pointer(4, &list, &pos), GVC_OK);
    expect("list", list, 1);
    /* A protocol-7 board: 18 for the jump and 18 for each of five 2 mm pieces. */
    expect("pos", pos, 18 + 5 * 18);

    expect("free_dll", free_dll(), GVC_OK);
    expect("eth_count_cards after free_dll", eth_count_cards(), 0);
    printf("%d failures\n", failures);
    return failures == 0 ? 0 : 1;
}
