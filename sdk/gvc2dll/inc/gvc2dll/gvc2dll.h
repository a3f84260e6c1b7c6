/*
 * Declares the calls with which a program finds and opens galvo boards, fills command lists and
 * runs them. init_dll comes first: it registers each USB board it lists and tries to open it,
 * while network cards are added through the eth_ functions. List commands are stored in the host's
 * memory, in whichever buffer is open, and an end-of-list call closes that buffer. The x(...)
 * forms share one selected card, set by select_card or, when exactly one USB board is registered,
 * by init_dll itself.
 */
#ifndef GVC2DLL_H
#define GVC2DLL_H
/* The galvo SDK's flat C interface. Every function answers a 32-bit result code (some are read
 * as unsigned) and takes only integers, doubles, C strings and out-pointers that the caller
 * owns. Most functions come in pairs: x(...) acts on the selected card, n_x(card, ...) on the
 * card given first. Nothing is locked: set-up, registration, selection and list filling come
 * from one thread at a time.
 *
 * Result codes: */
#define GVC_OK 0x000000                 /* success */
/* Opening a card returns the executor's own init result, so acquire_card and select_card are not
   limited to the codes that the card lookup produces. */
#define GVC_BOARD_FAILED 0x000001       /* a board operation failed or was refused */
/* Shows up through get_last_error, which has to be asked separately after a list is closed. */
#define GVC_LIST_FLUSH_FAILED 0x200001  /* a card's last error: the end-of-list flush failed */
/* Callers count lists from 1, hence a separate code for 0; CardLists keeps the two as indices 0
   and 1. */
#define GVC_LIST_ZERO 0x210001          /* list number 0 */
/* get_serial_number also answers this for a size below 1, which leaves no room for the terminating
   zero. */
#define GVC_OUT_OF_RANGE 0x220000       /* card not registered, number or index out of range, bad pointer */
#define GVC_NO_REGISTRY 0x220001        /* the registry could not be made */
/* In CardLists the executing test comes before the already-open test, so a buffer in both states
   is reported as busy. */
#define GVC_BUSY 0x220007               /* being executed, board not finished, card not bound */
/* A list command can answer this and still have been stored: CardLists::append adds the entry
   first and only then finds that no protocol version is known. */
#define GVC_NOT_READY 0x230000          /* library not set up, card not opened or without card object */
/* list_return answers this when neither a character definition nor a subroutine is open, even if a
   list is. */
#define GVC_NO_TARGET 0x230004          /* a list command while nothing is open */
/* Nothing is changed when this is answered: init_dll keeps the existing registry, and an open
   buffer keeps its entries. */
#define GVC_ALREADY 0x240000            /* already set up, or already open */
/* Registration outlives release_card, so a released number still counts as taken until
   remove_card. */
#define GVC_CARD_TAKEN 0x240001         /* the card number is already registered */
#define GVC_NOT_CONNECTED 0x300002      /* the board reports that it is not connected */

#if defined(__GNUC__)
/* Default visibility keeps these symbols exported even when the library is built with hidden
   visibility; extern "C" below keeps their names unmangled for C callers and run-time lookup. */
#define GVC2DLL_EXPORT __attribute__((visibility("default")))
#else
#define GVC2DLL_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Setting up and tearing down, cards, last error and device ID. */
GVC2DLL_EXPORT int init_dll(void);
/* Closes every card and forgets registrations and the selection, so after a new init_dll the card
   numbers have to be established afresh. */
GVC2DLL_EXPORT int free_dll(void);
/* A failed card lookup is returned in the same int as a stored error: GVC_OUT_OF_RANGE may mean
   that the card itself is not registered. */
GVC2DLL_EXPORT int get_last_error(void);
GVC2DLL_EXPORT int n_get_last_error(int card);
/* Counts registered USB cards, opened or not. Boards merely found by search_cards are not
   included, nor are network cards. */
GVC2DLL_EXPORT int count_cards(void);
/* Renews the list of USB boards and returns its size without registering anything. The positions
   in that list are what assign_card takes as index. */
GVC2DLL_EXPORT int search_cards(void);
/* The text is cut to fit and always ends in a zero when GVC_OK is returned: size 5 yields at most
   four characters. The card must have been opened. */
GVC2DLL_EXPORT int get_serial_number(char *buf, int size);
GVC2DLL_EXPORT int n_get_serial_number(int card, char *buf, int size);
/* Stores code as the card's last error, so passing 0 clears it and any other value is what
   get_last_error reports next. */
GVC2DLL_EXPORT int reset_error(int code);
GVC2DLL_EXPORT int n_reset_error(int card, int code);
/* GVC_OK means that the number is registered, not that the board opened. Call acquire_card
   afterwards to learn the outcome of the opening; it returns at once if the card is already
   enabled. */
GVC2DLL_EXPORT int assign_card(int index, int card);
/* Releases the card if it is open and frees its number. It also succeeds on a card that was
   released before or never opened. */
GVC2DLL_EXPORT int remove_card(int card);
/* May be repeated: an enabled card answers GVC_OK without being initialised again, and one whose
   initialisation failed gets another attempt. */
GVC2DLL_EXPORT int acquire_card(int card);
/* Drops the card object but keeps the registration. Opening the same card again therefore takes
   remove_card and a new assignment, since acquire_card finds no card object to work with. */
GVC2DLL_EXPORT int release_card(int card);
/* Opens the card first where necessary. If that fails, the previous selection stays in force and
   the x(...) forms keep acting on it. */
GVC2DLL_EXPORT int select_card(int card);

/* Lists, subroutines and character definitions: opening, closing and reading them. */
GVC2DLL_EXPORT int set_start_list(int list);
GVC2DLL_EXPORT int n_set_start_list(int card, int list);
GVC2DLL_EXPORT int set_start_list_1(void);
GVC2DLL_EXPORT int n_set_start_list_1(int card);
GVC2DLL_EXPORT int set_start_list_2(void);
GVC2DLL_EXPORT int n_set_start_list_2(int card);
/* CardLists::startList discards the old contents and puts pos empty entries in front: with pos 3,
   the first command added becomes entry 3, counted from 0. */
GVC2DLL_EXPORT int set_start_list_pos(int list, int pos);
GVC2DLL_EXPORT int n_set_start_list_pos(int card, int list, int pos);
GVC2DLL_EXPORT int set_input_pointer(int pos);
GVC2DLL_EXPORT int n_set_input_pointer(int card, int pos);
/* Stricter than CardLists::startList, on which it is built: a list that is executing or still
   being filled is refused and keeps its contents. */
GVC2DLL_EXPORT int load_list(int list, int pos);
GVC2DLL_EXPORT int n_load_list(int card, int list, int pos);
/* A successful call empties any earlier definition with this number. Until list_return, commands
   go to the subroutine and the open list receives none. */
GVC2DLL_EXPORT int load_sub(int sub);
GVC2DLL_EXPORT int n_load_sub(int card, int sub);
/* May be opened while a subroutine is being filled; the character then takes the commands, and the
   subroutine resumes once it is closed. */
GVC2DLL_EXPORT int load_char(int code);
GVC2DLL_EXPORT int n_load_char(int card, int code);
/* Closes one definition per call, the character before the subroutine, so having both open takes
   two calls. */
GVC2DLL_EXPORT int list_return(void);
GVC2DLL_EXPORT int n_list_return(int card);
/* Adds an end entry before closing. The list is closed even when the answer is GVC_NOT_READY
   because no protocol version is known, so filling it again means starting it anew. */
GVC2DLL_EXPORT int set_end_of_list(void);
GVC2DLL_EXPORT int n_set_end_of_list(int card);
GVC2DLL_EXPORT int auto_change(void);
GVC2DLL_EXPORT int n_auto_change(int card);
GVC2DLL_EXPORT int auto_change_pos(int pos);
GVC2DLL_EXPORT int n_auto_change_pos(int card, int pos);
GVC2DLL_EXPORT int start_loop(void);
GVC2DLL_EXPORT int n_start_loop(int card);
GVC2DLL_EXPORT int quit_loop(void);
GVC2DLL_EXPORT int n_quit_loop(int card);
GVC2DLL_EXPORT int get_list_pointer(int *list, int *pos);
GVC2DLL_EXPORT int n_get_list_pointer(int card, int *list, int *pos);
/* CardLists counts steps that depend on the command and the board's protocol, not entries: some
   commands add nothing and a long mark adds several. The value of the last started list stays
   readable after that list has ended. */
GVC2DLL_EXPORT int get_input_pointer(void);
GVC2DLL_EXPORT int n_get_input_pointer(int card);
GVC2DLL_EXPORT int read_status(int *status);
GVC2DLL_EXPORT int n_read_status(int card, int *status);
GVC2DLL_EXPORT int list_continue(void);
GVC2DLL_EXPORT int n_list_continue(int card);

/* List commands: each is appended to the open character definition, else the open
 * subroutine, else the open list. */
GVC2DLL_EXPORT int list_nop(void);
GVC2DLL_EXPORT int n_list_nop(int card);
GVC2DLL_EXPORT int long_delay(int time);
GVC2DLL_EXPORT int n_long_delay(int card, int time);
/* Queued with the list; set_qswitch_delay is the immediate counterpart. Several settings below
   come in such pairs, so check which section a function is declared in before using it. */
GVC2DLL_EXPORT int set_qswitch_delay_list(int delay);
GVC2DLL_EXPORT int n_set_qswitch_delay_list(int card, int delay);
GVC2DLL_EXPORT int mark_text(const char *text);
GVC2DLL_EXPORT int n_mark_text(int card, const char *text);
GVC2DLL_EXPORT int mark_text_abs(const char *text);
GVC2DLL_EXPORT int n_mark_text_abs(int card, const char *text);
GVC2DLL_EXPORT int mark_char(int code);
GVC2DLL_EXPORT int n_mark_char(int card, int code);
GVC2DLL_EXPORT int mark_char_abs(int code);
GVC2DLL_EXPORT int n_mark_char_abs(int card, int code);
GVC2DLL_EXPORT int sub_call(int sub);
GVC2DLL_EXPORT int n_sub_call(int card, int sub);
GVC2DLL_EXPORT int jump_abs(double x, double y);
GVC2DLL_EXPORT int n_jump_abs(int card, double x, double y);
GVC2DLL_EXPORT int jump_rel(double dx, double dy);
GVC2DLL_EXPORT int n_jump_rel(int card, double dx, double dy);
/* Consecutive marks are gathered into one polyline by CardLists::markTo, and a command of another
   type between them makes the next mark start a new one. */
GVC2DLL_EXPORT int mark_abs(double x, double y);
GVC2DLL_EXPORT int n_mark_abs(int card, double x, double y);
GVC2DLL_EXPORT int mark_rel(double dx, double dy);
GVC2DLL_EXPORT int n_mark_rel(int card, double dx, double dy);
GVC2DLL_EXPORT int laser_on_list(int time);
GVC2DLL_EXPORT int n_laser_on_list(int card, int time);
GVC2DLL_EXPORT int inc_mark_count(void);
GVC2DLL_EXPORT int n_inc_mark_count(int card);
GVC2DLL_EXPORT int set_laser_power(int power);
GVC2DLL_EXPORT int n_set_laser_power(int card, int power);
GVC2DLL_EXPORT int set_firstpulse_killer_list(int value);
GVC2DLL_EXPORT int n_set_firstpulse_killer_list(int card, int value);
GVC2DLL_EXPORT int set_standby_list(double period, unsigned pulse_length);
GVC2DLL_EXPORT int n_set_standby_list(int card, double period, unsigned pulse_length);
GVC2DLL_EXPORT int set_laser_pulses(double period, double pulse_length, int mopa_pulse);
GVC2DLL_EXPORT int n_set_laser_pulses(int card, double period, double pulse_length, int mopa_pulse);
GVC2DLL_EXPORT int enable_laser(int value);
GVC2DLL_EXPORT int n_enable_laser(int card, int value);
GVC2DLL_EXPORT int disable_laser(int value);
GVC2DLL_EXPORT int n_disable_laser(int card, int value);
GVC2DLL_EXPORT int write_io_port_mask_list(int value, int mask);
GVC2DLL_EXPORT int n_write_io_port_mask_list(int card, int value, int mask);
GVC2DLL_EXPORT int write_io_port_list(int value);
GVC2DLL_EXPORT int n_write_io_port_list(int card, int value);
GVC2DLL_EXPORT int write_da_x_list(int index, int value);
GVC2DLL_EXPORT int n_write_da_x_list(int card, int index, int value);
GVC2DLL_EXPORT int write_da_1_list(int value);
GVC2DLL_EXPORT int n_write_da_1_list(int card, int value);
GVC2DLL_EXPORT int write_da_2_list(int value);
GVC2DLL_EXPORT int n_write_da_2_list(int card, int value);
/* Offset entries, like those for angle, correction table, wobble, mark and jump speed and scanner
   delays, take a place in the list but do not advance the input pointer. */
GVC2DLL_EXPORT int set_offset_list(int head, double x, double y);
GVC2DLL_EXPORT int n_set_offset_list(int card, int head, double x, double y);
GVC2DLL_EXPORT int set_angle_list(int head, double angle);
GVC2DLL_EXPORT int n_set_angle_list(int card, int head, double angle);
GVC2DLL_EXPORT int select_cor_table_list(int table);
GVC2DLL_EXPORT int n_select_cor_table_list(int card, int table);
GVC2DLL_EXPORT int set_wobble(double a, double b, double c);
GVC2DLL_EXPORT int n_set_wobble(int card, double a, double b, double c);
GVC2DLL_EXPORT int set_wobble_mode(double a, double b, double c, int type);
GVC2DLL_EXPORT int n_set_wobble_mode(int card, double a, double b, double c, int type);
/* A list command despite having no _list suffix; the immediate form is set_mark_speed_ctrl. The
   jump speed and the laser pulses are named in the same way. */
GVC2DLL_EXPORT int set_mark_speed(double speed);
GVC2DLL_EXPORT int n_set_mark_speed(int card, double speed);
GVC2DLL_EXPORT int set_jump_speed(double speed);
GVC2DLL_EXPORT int n_set_jump_speed(int card, double speed);
GVC2DLL_EXPORT int set_laser_delays(int on_delay, int off_delay);
GVC2DLL_EXPORT int n_set_laser_delays(int card, int on_delay, int off_delay);
GVC2DLL_EXPORT int set_scanner_delays(int mark_delay, int polygon_delay);
GVC2DLL_EXPORT int n_set_scanner_delays(int card, int mark_delay, int polygon_delay);
GVC2DLL_EXPORT int set_axis_move(int axis, double pos, int flag, double axis_a, double axis_b, int time);
GVC2DLL_EXPORT int n_set_axis_move(int card, int axis, double pos, int flag, double axis_a, double axis_b, int time);
GVC2DLL_EXPORT int set_axis_tozero(int axis, double pos, int flag, double axis_a, double axis_b, int time, int mode);
GVC2DLL_EXPORT int n_set_axis_tozero(int card, int axis, double pos, int flag, double axis_a, double axis_b, int time, int mode);
/* Condition entries have their own input-pointer step on protocol-5 boards; with any other known
   version they advance it by the common step. */
GVC2DLL_EXPORT int if_cond(int condition);
GVC2DLL_EXPORT int n_if_cond(int card, int condition);
GVC2DLL_EXPORT int list_jump_pos(int pos);
GVC2DLL_EXPORT int n_list_jump_pos(int card, int pos);
GVC2DLL_EXPORT int set_list_jump(int pos);
GVC2DLL_EXPORT int n_set_list_jump(int card, int pos);
/* Jump, repeat and until entries leave the input pointer where it was, so it cannot be used to
   count the entries of a list that contains them. */
GVC2DLL_EXPORT int list_jump_rel(int offset);
GVC2DLL_EXPORT int n_list_jump_rel(int card, int offset);
GVC2DLL_EXPORT int list_repeat(void);
GVC2DLL_EXPORT int n_list_repeat(int card);
GVC2DLL_EXPORT int list_until(int count);
GVC2DLL_EXPORT int n_list_until(int card, int count);

/* Running lists and the immediate commands. Before init_dll each answers 0x230000
 * (read_io_port 0xFFFF, get_io_status 0). */
GVC2DLL_EXPORT int execute_list_pos(int list, int pos);
GVC2DLL_EXPORT int n_execute_list_pos(int card, int list, int pos);
GVC2DLL_EXPORT int execute_list(int list);
GVC2DLL_EXPORT int n_execute_list(int card, int list);
GVC2DLL_EXPORT int execute_list_1(void);
GVC2DLL_EXPORT int n_execute_list_1(int card);
GVC2DLL_EXPORT int execute_list_2(void);
GVC2DLL_EXPORT int n_execute_list_2(int card);
GVC2DLL_EXPORT int execute_at_pointer(int pos);
GVC2DLL_EXPORT int n_execute_at_pointer(int card, int pos);
GVC2DLL_EXPORT int pause_list(void);
GVC2DLL_EXPORT int n_pause_list(int card);
GVC2DLL_EXPORT int stop_list(void);
GVC2DLL_EXPORT int n_stop_list(int card);
GVC2DLL_EXPORT int restart_list(void);
GVC2DLL_EXPORT int n_restart_list(int card);
GVC2DLL_EXPORT int stop_execution(void);
GVC2DLL_EXPORT int n_stop_execution(int card);
GVC2DLL_EXPORT int home_position(double x, double y);
GVC2DLL_EXPORT int n_home_position(int card, double x, double y);
GVC2DLL_EXPORT int get_status(int *status, int *pos);
GVC2DLL_EXPORT int n_get_status(int card, int *status, int *pos);
GVC2DLL_EXPORT int load_correction_file(const char *path, int table);
GVC2DLL_EXPORT int n_load_correction_file(int card, const char *path, int table);
GVC2DLL_EXPORT int select_cor_table(int table);
GVC2DLL_EXPORT int n_select_cor_table(int card, int table);
GVC2DLL_EXPORT int set_manual_correction_params(double scaleX, double scaleY, double bucketX, double bucketY, double prrlX, double prrlY, double trapeX, double trapeY);
GVC2DLL_EXPORT int n_set_manual_correction_params(int card, double scaleX, double scaleY, double bucketX, double bucketY, double prrlX, double prrlY, double trapeX, double trapeY);
GVC2DLL_EXPORT int set_scanahead_params(double field_size, int swap_xy, int invert_x, int invert_y, double angle, double offset_x, double offset_y);
GVC2DLL_EXPORT int n_set_scanahead_params(int card, double field_size, int swap_xy, int invert_x, int invert_y, double angle, double offset_x, double offset_y);
/* Here the plain name is the immediate form and set_offset_list the queued one, the reverse of the
   speed functions, where the plain name is queued. */
GVC2DLL_EXPORT int set_offset(int head, double x, double y);
GVC2DLL_EXPORT int n_set_offset(int card, int head, double x, double y);
GVC2DLL_EXPORT int set_angle(int head, double angle);
GVC2DLL_EXPORT int n_set_angle(int card, int head, double angle);
GVC2DLL_EXPORT int set_laser_mode(int mode, int red_light);
GVC2DLL_EXPORT int n_set_laser_mode(int card, int mode, int red_light);
GVC2DLL_EXPORT int set_laser_control(int on);
GVC2DLL_EXPORT int n_set_laser_control(int card, int on);
GVC2DLL_EXPORT int set_laser_pulses_ctrl(double period, double pulse_length, int mopa_pulse);
GVC2DLL_EXPORT int n_set_laser_pulses_ctrl(int card, double period, double pulse_length, int mopa_pulse);
GVC2DLL_EXPORT int set_firstpulse_killer(int value);
GVC2DLL_EXPORT int n_set_firstpulse_killer(int card, int value);
GVC2DLL_EXPORT int set_qswitch_delay(int delay);
GVC2DLL_EXPORT int n_set_qswitch_delay(int card, int delay);
GVC2DLL_EXPORT int set_delay_mode(int var_poly, int min_jump_delay, int max_jump_delay, double jump_length_limit);
GVC2DLL_EXPORT int n_set_delay_mode(int card, int var_poly, int min_jump_delay, int max_jump_delay, double jump_length_limit);
GVC2DLL_EXPORT int set_jump_speed_ctrl(double speed);
GVC2DLL_EXPORT int n_set_jump_speed_ctrl(int card, double speed);
GVC2DLL_EXPORT int set_mark_speed_ctrl(double speed);
GVC2DLL_EXPORT int n_set_mark_speed_ctrl(int card, double speed);
GVC2DLL_EXPORT int goto_xy(double x, double y);
GVC2DLL_EXPORT int n_goto_xy(int card, double x, double y);
GVC2DLL_EXPORT int write_io_port_mask(int value, int mask);
GVC2DLL_EXPORT int n_write_io_port_mask(int card, int value, int mask);
GVC2DLL_EXPORT int write_io_port(int value);
GVC2DLL_EXPORT int n_write_io_port(int card, int value);
/* A reading of 0xFFFF is also the answer before init_dll, so by itself it does not prove that a
   board was read. */
GVC2DLL_EXPORT int read_io_port(void);
GVC2DLL_EXPORT int n_read_io_port(int card);
GVC2DLL_EXPORT int get_io_status(void);
GVC2DLL_EXPORT int n_get_io_status(int card);
GVC2DLL_EXPORT int clear_mark_count(void);
GVC2DLL_EXPORT int n_clear_mark_count(int card);
/* The count shares its int with the result codes: before init_dll the answer 0x230000 would read
   as 2293760 marks. */
GVC2DLL_EXPORT int get_mark_count(void);
GVC2DLL_EXPORT int n_get_mark_count(int card);
GVC2DLL_EXPORT int get_axis_status(int *status, int *pos1, int *pos2);
GVC2DLL_EXPORT int n_get_axis_status(int card, int *status, int *pos1, int *pos2);

/* Network cards. Addresses are unsigned 32-bit numbers in network byte order. */
GVC2DLL_EXPORT int eth_set_search_cards_timeout(unsigned ms);
/* Network cards are counted apart from USB ones, so the total number of registered cards is this
   plus count_cards. */
GVC2DLL_EXPORT int eth_count_cards(void);
GVC2DLL_EXPORT int eth_search_cards(unsigned local_ip, unsigned search_ip);
GVC2DLL_EXPORT int eth_search_cards_range(unsigned first_ip, unsigned last_ip);
/* The bits of the int are the address, so one with its top bit set reads as negative; convert it
   to unsigned before comparing or printing. In network byte order the first octet lies at the
   lowest memory address, which makes it the low byte on a little-endian host. */
GVC2DLL_EXPORT int eth_get_ip(int card);
GVC2DLL_EXPORT int eth_get_ip_search(int index);
GVC2DLL_EXPORT int eth_set_static_ip(unsigned ip, unsigned mask, unsigned gateway);
GVC2DLL_EXPORT int n_eth_set_static_ip(int card, unsigned ip, unsigned mask, unsigned gateway);
GVC2DLL_EXPORT int eth_get_static_ip(int *ip, int *mask, int *gateway);
GVC2DLL_EXPORT int n_eth_get_static_ip(int card, int *ip, int *mask, int *gateway);
GVC2DLL_EXPORT int eth_assign_card_ip(unsigned ip, int card);
GVC2DLL_EXPORT int eth_assign_card(int index, int card);
GVC2DLL_EXPORT int eth_remove_card(int card);

#ifdef __cplusplus
}
#endif

#endif /* GVC2DLL_H */
