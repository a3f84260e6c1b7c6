#pragma once
// The loopback ports of the running program and the name of its single-instance lock, in one
// place: the command port takes datagrams on 127.0.0.1:command and answers to port reply of
// the sender, and the first start holds the lock of that name. Start-up sets them once, before
// any window exists, from the built-in values or the KERFORA_COMMAND_PORT override, which
// moves the pair and the lock together so that a second copy of the program (a test run, a
// developer's build) never meets the user's. GUI thread.

#include <QString>
#include <QtGlobal>

inline constexpr quint16 kDefaultCommandPort = 19840;
inline constexpr quint16 kDefaultReplyPort = 19841;
inline constexpr char kDefaultLockName[] = "KerforaMutex.lock";
// Network cameras announce themselves by multicast to this port.
inline constexpr quint16 kDefaultCameraDiscoveryPort = 31330;
// KERFORA_COMMAND_PORT=N: commands on N, replies to N + 1, the lock "KerforaMutex-N.lock".
inline constexpr char kCommandPortVariable[] = "KERFORA_COMMAND_PORT";

struct ProgramPorts
{
    quint16 command = kDefaultCommandPort;
    quint16 reply = kDefaultReplyPort;
    QString lockName = QString::fromLatin1(kDefaultLockName);
    // Where the camera discovery listens; a test process sets 0 (a port of the system's
    // choosing), so it never shares the cameras' port with the user's program.
    quint16 cameraDiscovery = kDefaultCameraDiscoveryPort;

    bool operator==(const ProgramPorts &other) const = default;
};

// The pair N, N + 1 and the lock named after N; N must leave room for N + 1.
ProgramPorts programPortsAt(quint16 commandPort);
// What KERFORA_COMMAND_PORT asks for: the built-in values when it is unset or empty, and with
// a value that is not a port from 1 to 65534 (logged).
ProgramPorts programPortsFromEnvironment();

// The ones in force: the built-in values until start-up (or a test) sets others.
const ProgramPorts &programPorts();
void setProgramPorts(const ProgramPorts &ports);
