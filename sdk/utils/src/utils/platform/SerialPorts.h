#pragma once

// The serial ports on termios: opening with an exclusive lock, line settings (termios2 for the
// rates the classic table lacks), queue counts, bounded writes, single-byte reads, and the
// port list from udev. Failures answer the Windows system error number the library records.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace utils::platform::serial {

inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorWaitTimeout = 258;

struct LineSettings
{
    std::uint32_t baudRate;
    int dataBits;   // 5..8
    int parity;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits;   // 1 one, 2 two, 3 one and a half
    int flow;       // 0 none, 1 XON/XOFF, 2 RTS/CTS, anything else: left as it was
};

struct PortInfo
{
    std::string portName;
    std::string friendlyName;
    std::string hardwareId;
};

// "/dev/..." stays, the Windows device prefix "\\.\" becomes "/dev/", any other name gets "/dev/".
std::string devicePath(const std::string &portName);

// The descriptor, or -1 with error set. A port another holder has locked is refused (5).
int openPort(const std::string &path, int &error);
void closePort(int fd);

// Whether the port's current settings can be read at all.
bool readSettings(int fd, int &error);
// Raw 8-bit line with the given settings; false with error set when the port refuses them.
bool writeSettings(int fd, const LineSettings &settings, int &error);
void purge(int fd);

// Bytes in the input queue, or -1 with error set.
int pendingBytes(int fd, int &error);
// Writes as much as the port takes within kWriteBoundMs; -1 with error set on a failure.
long writeBounded(int fd, const void *data, std::size_t length, int &error);
// Up to max queued bytes without waiting; 0 when none could be read.
std::size_t readBytes(int fd, unsigned char *buffer, std::size_t max);

std::vector<PortInfo> listPorts();

} // namespace utils::platform::serial
