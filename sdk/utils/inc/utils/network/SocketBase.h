#pragma once

// The base of the library's TCP, UDP and ARP sockets: one native IPv4 socket, synchronous
// operations, and the result codes and last error of utils::IoBase. Error codes are the
// Windows socket numbers on every platform (utils::getSystemLastError maps the platform's own).

#include "utils_export.h"
#include "utils/functional/SdkError.h"
#include "utils/network/IoBase.h"
#include "utils/network/SocketAddr.h"

#include <cstdint>

namespace utils {

// The calling thread's last socket error as a Windows socket error number.
UTILS_EXPORT int getSystemLastError();

class UTILS_EXPORT SocketBase : public IoBase<std::uint64_t>, public NonCopyable
{
public:
    static constexpr std::uint64_t kInvalidSocket = ~std::uint64_t{0};

    explicit SocketBase(std::uint64_t handle = kInvalidSocket);
    SocketBase(SocketBase &&other) noexcept;
    SocketBase &operator=(SocketBase &&other) noexcept;
    virtual ~SocketBase();

    virtual bool isOpen() const;
    virtual SdkError bind(const SocketAddr &address);
    virtual void close();

    // Closes an open socket first; always sets the blocking mode, also to blocking.
    SdkError open(int family, int type, int protocol, bool nonBlocking);

    // A time-out of 0 waits without limit.
    SdkError waitForRead(std::uint32_t timeoutMs) const;
    SdkError waitForWrite(std::uint32_t timeoutMs) const;

    // "0.0.0.0":0 when the socket is not bound or not connected.
    SocketAddr getLocalAddr() const;
    SocketAddr getRemoteAddr() const;

    SdkError setNonBlock(bool on) const;
    SdkError setReuseAddr(bool on) const;
    SdkError setRecvBufSize(int size) const;
    SdkError getRecvBufSize(int &size) const;

    // The platform call's own result (0 or -1), which is also recorded as the last error.
    int setSocketOpt(int level, int option, const void *value, int length) const;
    int getSocketOpt(int level, int option, void *value, int &length) const;
    static int setSocketOpt(std::uint64_t socket, int level, int option, const void *value, int length);
    static int getSocketOpt(std::uint64_t socket, int level, int option, void *value, int &length);

protected:
    int fd() const { return static_cast<int>(nativeSocket()); }
    // The option pattern: not open gives 0x230004; else the call's result is recorded.
    SdkError setOption(int level, int option, const void *value, int length) const;
    SdkError getOption(int level, int option, void *value, int &length) const;
    SdkError waitFor(bool write, std::uint32_t timeoutMs) const;
};

} // namespace utils
