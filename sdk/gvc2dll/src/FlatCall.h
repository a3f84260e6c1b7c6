#pragma once

// What every export shares: the answer while the library is not set up, and no exception
// leaving it. GVC_PAIR defines an export's plain form (on the selected card) and its n_ form
// (card first) over one function flat::<name>(GvcMark &, int card, ...).

#include "GvcMark.h"

#include "gvc2dll/gvc2dll.h"

#include "utils/log/Logger.h"

#include <new>

namespace flat {

constexpr const char *kLogModule = "Unknown";

template <typename Body>
int call(int notSetUp, const char *name, Body &&body) noexcept
{
    GvcMark *mark = GvcMark::instance;
    if (!mark)
        return notSetUp;
    try {
        return body(*mark);
    } catch (const std::bad_alloc &) {
        try {
            Logger(LogLevel::Error, kLogModule).write(name).write(": out of memory");
        } catch (...) {
        }
        return GVC_NO_REGISTRY;
    } catch (...) {
        try {
            Logger(LogLevel::Error, kLogModule).write(name).write(": failed");
        } catch (...) {
        }
        return GVC_BOARD_FAILED;
    }
}

} // namespace flat

#define GVC_MORE(...) __VA_OPT__(, ) __VA_ARGS__

#define GVC_PAIR(name, notSetUp, params, args) \
    extern "C" int name params \
    { \
        return flat::call(notSetUp, #name, \
                          [&](GvcMark &m) { return flat::name(m, GvcMark::selectedCard GVC_MORE args); }); \
    } \
    extern "C" int n_##name(int card GVC_MORE params) \
    { \
        return flat::call(notSetUp, "n_" #name, [&](GvcMark &m) { return flat::name(m, card GVC_MORE args); }); \
    }

#define GVC_ONE(name, notSetUp, params, args) \
    extern "C" int name params \
    { \
        return flat::call(notSetUp, #name, [&](GvcMark &m) { return flat::name(m GVC_MORE args); }); \
    }
