/*
 * Keeps one master list of the library's functions and lets other code expand it with its own pair
 * of macros, so names, pointer types and lookup order have a single source. Here the list is
 * expanded into C declarations; the binding expands it again for its members, its names and the
 * walk that joins the two. Parameter lists travel in parentheses, which makes a list with commas a
 * single macro argument. The 18 single and 84 twin entries give 18 + 2 * 84 = 186 names, a number
 * the binding asserts, so adding or removing an entry means changing that number too.
 */
#pragma once
/* The galvo SDK's flat C interface (the gvc2dll library) as the program binds it: every
 * function answers a 32-bit result code and takes only integers, doubles, C strings and int
 * out-pointers. The program never links the library; these declarations give the binding
 * its entry types and the names it looks up, in lookup order.
 *
 * GVC_FLAT_ENTRIES(ONE, TWIN) lists each entry as ONE(name, (parameters), (arguments)) for a
 * function with one form, or TWIN(...) for a function that also has an n_ form taking the
 * card number first (the plain form acts on the selected card). */

#define GVC_FLAT_ENTRIES(ONE, TWIN) \
    ONE(init_dll, (), ()) \
    ONE(free_dll, (), ()) \
    TWIN(get_last_error, (), ()) \
    ONE(count_cards, (), ()) \
    ONE(search_cards, (), ()) \
    TWIN(get_serial_number, (char *buf, int size), (buf, size)) \
    ONE(assign_card, (int index, int card), (index, card)) \
    ONE(remove_card, (int card), (card)) \
    ONE(acquire_card, (int card), (card)) \
    ONE(release_card, (int card), (card)) \
    ONE(select_card, (int card), (card)) \
    TWIN(set_start_list, (int list), (list)) \
    TWIN(load_list, (int list, int pos), (list, pos)) \
    TWIN(load_sub, (int sub), (sub)) \
    TWIN(sub_call, (int sub), (sub)) \
    TWIN(load_char, (int code), (code)) \
    TWIN(mark_text, (const char *text), (text)) \
    TWIN(mark_text_abs, (const char *text), (text)) \
    TWIN(mark_char, (int code), (code)) \
    TWIN(mark_char_abs, (int code), (code)) \
    TWIN(get_list_pointer, (int *list, int *pos), (list, pos)) \
    TWIN(get_input_pointer, (), ()) \
    TWIN(execute_list_pos, (int list, int pos), (list, pos)) \
    TWIN(execute_at_pointer, (int pos), (pos)) \
    TWIN(execute_list, (int list), (list)) \
    TWIN(auto_change, (), ()) \
    TWIN(auto_change_pos, (int pos), (pos)) \
    TWIN(start_loop, (), ()) \
    TWIN(quit_loop, (), ()) \
    TWIN(pause_list, (), ()) \
    TWIN(restart_list, (), ()) \
    TWIN(stop_execution, (), ()) \
    TWIN(read_status, (int *status), (status)) \
    TWIN(get_status, (int *status, int *pos), (status, pos)) \
    TWIN(write_io_port_mask, (int value, int mask), (value, mask)) \
    TWIN(read_io_port, (), ()) \
    TWIN(get_io_status, (), ()) \
    TWIN(write_io_port, (int value), (value)) \
    TWIN(if_cond, (int condition), (condition)) \
    TWIN(disable_laser, (int value), (value)) \
    TWIN(enable_laser, (int value), (value)) \
    TWIN(set_laser_pulses_ctrl, (double period, double pulse_length, int mopa_pulse), \
         (period, pulse_length, mopa_pulse)) \
    TWIN(set_firstpulse_killer, (int value), (value)) \
    TWIN(set_qswitch_delay, (int delay), (delay)) \
    TWIN(set_laser_mode, (int mode, int red_light), (mode, red_light)) \
    TWIN(set_laser_control, (int on), (on)) \
    TWIN(home_position, (double x, double y), (x, y)) \
    TWIN(goto_xy, (double x, double y), (x, y)) \
    TWIN(set_offset, (int head, double x, double y), (head, x, y)) \
    TWIN(set_angle, (int head, double angle), (head, angle)) \
    TWIN(set_delay_mode, \
         (int var_poly, int min_jump_delay, int max_jump_delay, double jump_length_limit), \
         (var_poly, min_jump_delay, max_jump_delay, jump_length_limit)) \
    TWIN(set_jump_speed_ctrl, (double speed), (speed)) \
    TWIN(set_mark_speed_ctrl, (double speed), (speed)) \
    TWIN(select_cor_table_list, (int table), (table)) \
    TWIN(long_delay, (int time), (time)) \
    TWIN(set_end_of_list, (), ()) \
    TWIN(list_jump_pos, (int pos), (pos)) \
    TWIN(list_jump_rel, (int offset), (offset)) \
    TWIN(list_repeat, (), ()) \
    TWIN(list_until, (int count), (count)) \
    TWIN(list_return, (), ()) \
    TWIN(write_io_port_mask_list, (int value, int mask), (value, mask)) \
    TWIN(write_io_port_list, (int value), (value)) \
    TWIN(write_da_x_list, (int index, int value), (index, value)) \
    TWIN(laser_on_list, (int time), (time)) \
    TWIN(set_laser_delays, (int on_delay, int off_delay), (on_delay, off_delay)) \
    TWIN(set_standby_list, (double period, unsigned pulse_length), (period, pulse_length)) \
    TWIN(set_laser_pulses, (double period, double pulse_length, int mopa_pulse), \
         (period, pulse_length, mopa_pulse)) \
    TWIN(set_firstpulse_killer_list, (int value), (value)) \
    TWIN(set_qswitch_delay_list, (int delay), (delay)) \
    TWIN(set_wobble_mode, (double a, double b, double c, int type), (a, b, c, type)) \
    TWIN(mark_abs, (double x, double y), (x, y)) \
    TWIN(mark_rel, (double dx, double dy), (dx, dy)) \
    TWIN(jump_abs, (double x, double y), (x, y)) \
    TWIN(jump_rel, (double dx, double dy), (dx, dy)) \
    TWIN(set_offset_list, (int head, double x, double y), (head, x, y)) \
    TWIN(set_angle_list, (int head, double angle), (head, angle)) \
    TWIN(set_mark_speed, (double speed), (speed)) \
    TWIN(set_jump_speed, (double speed), (speed)) \
    TWIN(set_scanner_delays, (int mark_delay, int polygon_delay), (mark_delay, polygon_delay)) \
    TWIN(load_correction_file, (const char *path, int table), (path, table)) \
    TWIN(select_cor_table, (int table), (table)) \
    TWIN(set_manual_correction_params, \
         (double scaleX, double scaleY, double bucketX, double bucketY, double prrlX, \
          double prrlY, double trapeX, double trapeY), \
         (scaleX, scaleY, bucketX, bucketY, prrlX, prrlY, trapeX, trapeY)) \
    TWIN(set_scanahead_params, \
         (double field_size, int swap_xy, int invert_x, int invert_y, double angle, \
          double offset_x, double offset_y), \
         (field_size, swap_xy, invert_x, invert_y, angle, offset_x, offset_y)) \
    TWIN(clear_mark_count, (), ()) \
    TWIN(get_mark_count, (), ()) \
    TWIN(inc_mark_count, (), ()) \
    TWIN(set_laser_power, (int power), (power)) \
    TWIN(set_axis_move, (int axis, double pos, int flag, double axis_a, double axis_b, int time), \
         (axis, pos, flag, axis_a, axis_b, time)) \
    TWIN(set_axis_tozero, \
         (int axis, double pos, int flag, double axis_a, double axis_b, int time, int mode), \
         (axis, pos, flag, axis_a, axis_b, time, mode)) \
    TWIN(get_axis_status, (int *status, int *pos1, int *pos2), (status, pos1, pos2)) \
    ONE(eth_set_search_cards_timeout, (unsigned ms), (ms)) \
    ONE(eth_count_cards, (), ()) \
    ONE(eth_search_cards, (unsigned local_ip, unsigned search_ip), (local_ip, search_ip)) \
    ONE(eth_search_cards_range, (unsigned first_ip, unsigned last_ip), (first_ip, last_ip)) \
    ONE(eth_get_ip, (int card), (card)) \
    ONE(eth_get_ip_search, (int index), (index)) \
    TWIN(eth_set_static_ip, (unsigned ip, unsigned mask, unsigned gateway), (ip, mask, gateway)) \
    TWIN(eth_get_static_ip, (int *ip, int *mask, int *gateway), (ip, mask, gateway)) \
    ONE(eth_assign_card_ip, (unsigned ip, int card), (ip, card)) \
    ONE(eth_assign_card, (int index, int card), (index, card)) \
    ONE(eth_remove_card, (int card), (card))

/* Helpers for the n_ forms: GVC_CARD_FIRST (int a) is (int card, int a); GVC_MORE (a, b) is
 * ", a, b" and nothing for (). */
#define GVC_CARD_FIRST(...) (int card __VA_OPT__(, ) __VA_ARGS__)
/* Fits a call that passes a card number ahead of the listed arguments: f(card GVC_MORE args)
   expands to f(card , list, pos) for load_list and to f(card) for an entry without arguments. The
   comma sits inside __VA_OPT__, which drops it when nothing follows; a plain comma would leave
   f(card, ) and not compile. What follows the macro name must be the parenthesised third field of
   an entry. */
#define GVC_MORE(...) __VA_OPT__(, ) __VA_ARGS__

/* Declares an entry with one form. The argument names are ignored, as only a forwarding call needs
   them. params brings its own parentheses, so init_dll becomes int init_dll (); and adding another
   pair here would break the declaration. */
#define GVC_DECLARE_ONE(name, params, args) int name params;
/* Declares both forms of a twin. GVC_CARD_FIRST stands before params without parentheses of its
   own: once params is replaced by its parenthesised list, the preprocessor scans again and finds a
   complete macro call. So load_list gives int load_list (int list, int pos); and int n_load_list
   (int card, int list, int pos); while get_last_error, with empty parentheses, gives int
   n_get_last_error (int card );. */
#define GVC_DECLARE_TWIN(name, params, args) \
    int name params; \
    int n_##name GVC_CARD_FIRST params;

#ifdef __cplusplus
extern "C" {
#endif
/* Expanded inside extern "C" so that decltype(&::name) in the binding yields pointers to functions
   with C linkage. Taking a type this way does not use the function, so nothing has to be linked; a
   direct call to one of these names would need a definition, so calls go through the members of
   the binding's table. The lookup matches names alone: a parameter list that differs from the
   library's would compile and load, and go wrong only when the entry is called. */
GVC_FLAT_ENTRIES(GVC_DECLARE_ONE, GVC_DECLARE_TWIN)
#ifdef __cplusplus
}
#endif

/* The library's file name; the program looks beside itself first, then on the library path. */
#define GVC_LIBRARY_FILE "libgvc2dll.so"
