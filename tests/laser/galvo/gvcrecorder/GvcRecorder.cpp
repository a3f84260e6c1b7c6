// A stand-in for the galvo SDK's flat interface that records its calls; see GvcRecorder.h.

#include "laser/galvo/GvcFlatInterface.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The entries are looked up by name at run time, so they need unmangled names and must stay
// visible when the library is built with hidden symbols.
#define GVC_RECORDER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One mutex guards the log and both sets of queues, which are keyed by function name.
struct Recorder
{
    std::mutex mutex;
    std::vector<std::string> log;
    std::map<std::string, std::deque<int>> results;
    std::map<std::string, std::deque<int>> outs;
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

// Takes the front value, so 1 and 2 pushed come back as 1, 2 and then 0. The caller must hold the
// recorder's mutex.
int nextOf(std::map<std::string, std::deque<int>> &queues, const std::string &name)
{
    auto it = queues.find(name);
    if (it == queues.end() || it->second.empty())
        return 0;
    const int v = it->second.front();
    it->second.pop_front();
    return v;
}

struct Call
{
    std::string name;
    std::string text;

    void add(const std::string &arg)
    {
        if (!text.empty())
            text += ", ";
        text += arg;
    }
    void put(int v) { add(std::to_string(v)); }
    void put(unsigned v) { add(std::to_string(v)); }
    // %g drops trailing zeros, so 5.0 is logged as 5 and -2.5 as -2.5; expected lines in tests
    // must use that form.
    void put(double v)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        add(buf);
    }
    void put(const char *s) { add(s ? "\"" + std::string(s) + "\"" : "null"); }
    // A writable buffer is logged but left unfilled, unlike the quoted text of a const string.
    void put(char *buf) { add(buf ? "buf" : "null"); }
    // A null pointer is logged as & too, but takes no value from the queue.
    void put(int *out)
    {
        add("&");
        if (out)
            *out = nextOf(recorder().outs, name);
    }
};

// The quiet build (GVC_RECORDER_QUIET) only counts its calls and answers 0: the floor a
// benchmark of the callers is measured against.
std::atomic<long long> g_calls{0};

template <typename... Args>
int record(const char *name, Args... args)
{
#ifdef GVC_RECORDER_QUIET
    (void)name;
    ((void)args, ...);
    g_calls.fetch_add(1, std::memory_order_relaxed);
    return 0;
#endif
    // The lock covers the whole call, and the fold below handles arguments from left to right, so
    // out values are handed out in argument order.
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    Call call{name, {}};
    (call.put(args), ...);
    r.log.push_back(call.name + "(" + call.text + ")");
    return nextOf(r.results, call.name);
}

} // namespace

#define GVC_RECORD_ONE(name, params, args) \
    GVC_RECORDER_EXPORT int name params { return record(#name GVC_MORE args); }
// Also exports a twin with the card number in front. Its log lines and queues use the n_ name,
// separate from the plain one.
#define GVC_RECORD_TWIN(name, params, args) \
    GVC_RECORD_ONE(name, params, args) \
    GVC_RECORDER_EXPORT int n_##name GVC_CARD_FIRST params \
    { \
        return record("n_" #name, card GVC_MORE args); \
    }

GVC_FLAT_ENTRIES(GVC_RECORD_ONE, GVC_RECORD_TWIN)

GVC_RECORDER_EXPORT void gvcrec_reset()
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.log.clear();
    r.results.clear();
    r.outs.clear();
}

GVC_RECORDER_EXPORT int gvcrec_log_size()
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    return static_cast<int>(r.log.size());
}

// The line stays valid until the next reset.
GVC_RECORDER_EXPORT const char *gvcrec_log_line(int index)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    return index >= 0 && index < static_cast<int>(r.log.size()) ? r.log[index].c_str() : nullptr;
}

// The name is not checked: a misspelt one fills a queue that no call reads.
GVC_RECORDER_EXPORT void gvcrec_push_result(const char *name, int result)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.results[name].push_back(result);
}

GVC_RECORDER_EXPORT void gvcrec_push_out(const char *name, int value)
{
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.outs[name].push_back(value);
}

// Stays 0 in the recording build, since the counter is raised in the quiet branch of record.
GVC_RECORDER_EXPORT long long gvcrec_call_count()
{
    return g_calls.load(std::memory_order_relaxed);
}
