#pragma once

// The library's stream sockets: a client that connects, sends and receives under time-outs,
// and a listening server that accepts into clients. Both are non-blocking underneath and
// reset their connection when closed (linger on, time 0).

#include "utils/network/SocketBase.h"

#include <cstddef>
#include <cstdint>

class UTILS_EXPORT TcpClient : public utils::SocketBase
{
public:
    TcpClient();
    explicit TcpClient(std::uint64_t handle);
    TcpClient(TcpClient &&other) noexcept;
    TcpClient &operator=(TcpClient &&other) noexcept;
    ~TcpClient() override;

    SdkError open();
    SdkError connect(const SocketAddr &address, std::uint32_t timeoutMs);
    // length: in the bytes to send, out the bytes sent.
    SdkError send(const void *data, std::size_t &length, std::uint32_t timeoutMs);
    // size: in the buffer's size, out the bytes received.
    SdkError recv(void *buffer, std::size_t &size, std::uint32_t timeoutMs);
    // Discards at most one 1024-byte block of what is pending.
    void clearRecvBuffer();

    SdkError setNoDelay(bool on) const;
    SdkError getNoDelay(bool &on) const;
    SdkError setKeepalive(bool on) const;
    SdkError getKeepalive(bool &on) const;
    SdkError setSendBufSize(int size) const;
    SdkError getSendBufSize(int &size) const;
    SdkError setLinger(std::uint16_t on, std::uint16_t seconds) const;
    SdkError getLinger(std::uint16_t &on, std::uint16_t &seconds) const;

    void close() override;

private:
    SdkError getFlag(int level, int option, bool &on) const;
};

class UTILS_EXPORT TcpServer : public TcpClient
{
public:
    TcpServer();
    explicit TcpServer(std::uint64_t handle);
    TcpServer(TcpServer &&other) noexcept;
    TcpServer &operator=(TcpServer &&other) noexcept;
    ~TcpServer() override;

    SdkError listen(const SocketAddr &address, int backlog);
    // The accepted connection replaces client's handle; a handle it held is not closed.
    SdkError accept(TcpClient &client, std::uint32_t timeoutMs);
};
