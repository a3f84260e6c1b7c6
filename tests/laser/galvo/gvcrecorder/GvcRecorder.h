#pragma once
// The control side of the recording flat interface (libgvc2dll.so built from GvcRecorder.cpp):
// every flat-interface call is logged as one line, "name(arg, arg)", and answers the next
// result queued for its name (0 when none). Each int out-pointer a call is given receives
// the next value queued for its name (0 when none). The tests look these up by name.

extern "C" {
using GvcRecReset = void (*)();
using GvcRecLogSize = int (*)();
using GvcRecLogLine = const char *(*)(int index);
using GvcRecPush = void (*)(const char *name, int value);
// The quiet build's call count.
using GvcRecCallCount = long long (*)();
}
