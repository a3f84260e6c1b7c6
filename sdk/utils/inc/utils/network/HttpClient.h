#pragma once

// One synchronous HTTP/1.1 GET or POST per call against a fixed host and port; the answer's
// body comes back whatever its status. Each call makes and drops its own connection, so one
// client may be used from several threads at once. Failures print one "Error: " line on
// standard error and answer 1.

#include "utils_export.h"
#include "utils/functional/SdkError.h"

#include <cstdint>
#include <string>

class UTILS_EXPORT HttpClient
{
public:
    // A server that accepts and never answers must not hold the caller for ever.
    static constexpr std::uint32_t kDefaultTimeoutMs = 30000;

    HttpClient(const std::string &host, std::uint16_t port, bool keepAlive);
    HttpClient(const HttpClient &other);
    HttpClient &operator=(const HttpClient &other);
    virtual ~HttpClient();

    // The target is a path with an optional query. One holding a blank, CR, LF or another
    // control byte is refused before anything is sent: it would change the request itself.
    SdkError get(const std::string &target, std::string &response) const;
    SdkError post(const std::string &target, const std::string &body, std::string &response) const;

    // Bounds connecting and each read of the answer; 0 waits as long as TCP allows.
    void setTimeout(std::uint32_t ms) { m_timeoutMs = ms; }
    std::uint32_t timeout() const { return m_timeoutMs; }

    // Letters, digits and "-._~" stay, a blank becomes "+", every other byte %xx (lower case).
    static std::string urlEncode(const std::string &text);

private:
    SdkError exchange(bool post, const std::string &target, const std::string &body, std::string &response) const;

    std::string m_host;
    std::string m_port;
    bool m_keepAlive;
    std::uint32_t m_timeoutMs = kDefaultTimeoutMs;
};
