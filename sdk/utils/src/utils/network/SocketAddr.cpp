#include "utils/network/SocketAddr.h"

#include <cctype>
#include <cstdio>

namespace {

// The decimal number at the start of the text, as the C library's atoi reads it, or 0 when it
// is not a port number.
std::uint16_t portFromText(const char *text)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    unsigned long value = 0;
    bool digits = false;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        digits = true;
        value = value * 10 + static_cast<unsigned long>(*text - '0');
        if (value > 65535)
            return 0;
    }
    if (!digits || (negative && value != 0))
        return 0;
    return static_cast<std::uint16_t>(value);
}

} // namespace

SocketAddr::SocketAddr(const char *ipText, std::uint16_t portNumber)
    : ip(ipText != nullptr ? ipText : "")
    , port(portNumber)
{
}

SocketAddr::SocketAddr(std::string &&ipText, std::uint16_t portNumber)
    : ip(std::move(ipText))
    , port(portNumber)
{
}

SocketAddr SocketAddr::fromString(const std::string &text)
{
    SocketAddr result;
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return result;
    result.ip = text.substr(0, colon);
    result.port = portFromText(text.c_str() + colon + 1);
    return result;
}

std::string SocketAddr::toString() const
{
    char buffer[32];
    const int written = std::snprintf(buffer, sizeof(buffer), "%s:%hu", ip.c_str(), port);
    if (written < 0)
        return {};
    return buffer;
}
