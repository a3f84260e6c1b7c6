#pragma once
// Waits for the network threads that give up early once their stop flag is raised.

#include <atomic>
#include <cstdint>

class QTcpSocket;

// The longest single sleep or socket wait, so a stop request is seen within this.
constexpr int32_t kStopPollMs = 10;

// Sleeps ms in short steps; false when stop was raised first.
bool sleepUnlessStopped(const std::atomic<bool> &stop, int32_t ms);

// Waits up to waitMs for socket, already told to connect, to reach ConnectedState; returns
// early when the attempt fails or stop is raised. The caller reads the outcome off the socket.
void waitForConnection(QTcpSocket &socket, const std::atomic<bool> &stop, int32_t waitMs);
