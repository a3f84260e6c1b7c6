#pragma once
// The program's loopback ports for one test process: a free pair of its own and the lock name
// that goes with it, taken by the test main before any window exists, so that no test meets
// the user's running program (127.0.0.1:19840, :19841 and its lock) or another test process.
// The pair is put in force (core/ProgramPorts.h) and into KERFORA_COMMAND_PORT, which the
// program and the start-up driver read when a test starts them as children. The camera
// discovery of a window a test makes listens on a port of the system's choosing, not 31330.

#include <QtGlobal>

namespace testsupport {

// Below the kernel's ephemeral ports (32768 and up on Linux), which an unbound sender takes at
// any moment; 19840 and 19841 lie below the range.
inline constexpr quint16 kFirstTestPort = 20000;
inline constexpr quint16 kLastTestPort = 32000;

// Claims a pair N, N + 1 that no other test process has claimed and nothing holds now, for as
// long as this process lives, and puts it in force. False (and the built-in ports left) only
// when the whole range is taken.
bool useTestProgramPorts();

} // namespace testsupport
