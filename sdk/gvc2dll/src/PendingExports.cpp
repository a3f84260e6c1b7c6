// The list execution and immediate-command exports. The card's list worker and the board
// operations behind them are not part of this build yet: each answers what it answers while
// the library is not set up, so a host sees a card that cannot run rather than a job that
// reports success without marking.

#include "gvc2dll/gvc2dll.h"

#define GVC_MORE(...) __VA_OPT__(, ) __VA_ARGS__
#define GVC_PENDING(name, answer, params) \
    extern "C" int name params { return answer; } \
    extern "C" int n_##name(int GVC_MORE params) { return answer; }

namespace {
constexpr int kReadPortFailed = 0xFFFF;
}

GVC_PENDING(load_correction_file, GVC_NOT_READY, (const char *, int))
GVC_PENDING(select_cor_table, GVC_NOT_READY, (int))
GVC_PENDING(set_manual_correction_params, GVC_NOT_READY,
            (double, double, double, double, double, double, double, double))
GVC_PENDING(set_scanahead_params, GVC_NOT_READY, (double, int, int, int, double, double, double))
GVC_PENDING(set_offset, GVC_NOT_READY, (int, double, double))
GVC_PENDING(set_angle, GVC_NOT_READY, (int, double))
GVC_PENDING(set_laser_mode, GVC_NOT_READY, (int, int))
GVC_PENDING(set_laser_control, GVC_NOT_READY, (int))
GVC_PENDING(set_laser_pulses_ctrl, GVC_NOT_READY, (double, double, int))
GVC_PENDING(set_firstpulse_killer, GVC_NOT_READY, (int))
GVC_PENDING(set_qswitch_delay, GVC_NOT_READY, (int))
GVC_PENDING(set_delay_mode, GVC_NOT_READY, (int, int, int, double))
GVC_PENDING(set_jump_speed_ctrl, GVC_NOT_READY, (double))
GVC_PENDING(set_mark_speed_ctrl, GVC_NOT_READY, (double))
GVC_PENDING(goto_xy, GVC_NOT_READY, (double, double))
GVC_PENDING(write_io_port_mask, GVC_NOT_READY, (int, int))
GVC_PENDING(write_io_port, GVC_NOT_READY, (int))
GVC_PENDING(read_io_port, kReadPortFailed, ())
GVC_PENDING(get_io_status, 0, ())
GVC_PENDING(clear_mark_count, GVC_NOT_READY, ())
GVC_PENDING(get_mark_count, GVC_NOT_READY, ())
GVC_PENDING(get_axis_status, GVC_NOT_READY, (int *, int *, int *))
