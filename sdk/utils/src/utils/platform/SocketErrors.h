#pragma once

// The Windows socket and system error numbers the library reports, on top of errno, and their
// English descriptions.

#include <string>

namespace utils::platform {

inline constexpr int kErrorInvalidHandle = 6;
inline constexpr int kErrorNotEnoughMemory = 8;
inline constexpr int kErrorGenFailure = 31;
inline constexpr int kErrorBadNetName = 67;
inline constexpr int kErrorInvalidParameter = 87;
inline constexpr int kErrorBufferOverflow = 111;
inline constexpr int kErrorTimeout = 1460;
inline constexpr int kWsaWouldBlock = 10035;
inline constexpr int kWsaAlready = 10037;
inline constexpr int kWsaConnAborted = 10053;
inline constexpr int kWsaConnReset = 10054;
inline constexpr int kWsaIsConn = 10056;

// errno's value as the Windows number; an errno without one gives 31 (general failure).
int windowsErrorFromErrno(int error);

// The English description, or an empty text when the table has none.
std::string describeWindowsError(int code);

} // namespace utils::platform
