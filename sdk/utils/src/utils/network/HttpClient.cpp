#include "utils/network/HttpClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

namespace {

constexpr int kHttpVersion11 = 11;
constexpr char kUserAgent[] = "HTTP Client";
constexpr char kContentType[] = "text/plain";

void reportError(const std::string &what)
{
    std::cerr << "Error: " << what << std::endl;
}

bool isSafeTarget(const std::string &target)
{
    if (target.empty())
        return false;
    for (const char c : target) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

// Runs the one operation queued on the context to its end and answers its error.
beast::error_code runOne(asio::io_context &context, const beast::error_code &result)
{
    context.run();
    context.restart();
    return result;
}

std::string describe(const beast::error_code &error, const char *step, std::uint32_t timeoutMs)
{
    if (error == beast::error::timeout)
        return std::string("time-out: no answer to ") + step + " within " + std::to_string(timeoutMs) + " ms";
    return error.message();
}

} // namespace

HttpClient::HttpClient(const std::string &host, std::uint16_t port, bool keepAlive)
    : m_host(host)
    , m_port(std::to_string(port))
    , m_keepAlive(keepAlive)
{
}

HttpClient::HttpClient(const HttpClient &other) = default;
HttpClient &HttpClient::operator=(const HttpClient &other) = default;
HttpClient::~HttpClient() = default;

SdkError HttpClient::get(const std::string &target, std::string &response) const
{
    return exchange(false, target, std::string(), response);
}

SdkError HttpClient::post(const std::string &target, const std::string &body, std::string &response) const
{
    return exchange(true, target, body, response);
}

SdkError HttpClient::exchange(bool post, const std::string &target, const std::string &body,
                              std::string &response) const
{
    if (!isSafeTarget(target)) {
        reportError("the request target is empty or holds a blank or control byte");
        return SdkError::Failed;
    }
    try {
        asio::io_context context;
        tcp::resolver resolver(context);
        const tcp::resolver::results_type endpoints = resolver.resolve(m_host, m_port);

        beast::tcp_stream stream(context);
        const auto arm = [&] {
            if (m_timeoutMs == 0)
                stream.expires_never();
            else
                stream.expires_after(std::chrono::milliseconds(m_timeoutMs));
        };
        beast::error_code error;
        const auto keep = [&error](const beast::error_code &e, auto &&...) { error = e; };

        arm();
        stream.async_connect(endpoints, keep);
        if (runOne(context, error)) {
            reportError(describe(error, "the connection", m_timeoutMs));
            return SdkError::Failed;
        }

        http::request<http::string_body> request(post ? http::verb::post : http::verb::get, target, kHttpVersion11);
        request.set(http::field::host, m_host);
        request.set(http::field::user_agent, kUserAgent);
        request.set(http::field::content_type, kContentType);
        if (post)
            request.body() = body;
        if (m_keepAlive)
            request.set(http::field::connection, "keep-alive");
        request.prepare_payload();

        arm();
        http::async_write(stream, request, keep);
        if (runOne(context, error)) {
            reportError(describe(error, "the request", m_timeoutMs));
            return SdkError::Failed;
        }

        // Each read gets the whole limit again, so a slow answer that keeps coming is not cut.
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        while (!parser.is_done()) {
            arm();
            http::async_read_some(stream, buffer, parser, keep);
            if (runOne(context, error)) {
                reportError(describe(error, "the read", m_timeoutMs));
                return SdkError::Failed;
            }
        }

        if (!m_keepAlive) {
            beast::error_code ignored;
            stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        }
        response = parser.release().body();
        return SdkError::Success;
    } catch (const std::exception &e) {
        reportError(e.what());
        return SdkError::Failed;
    }
}

std::string HttpClient::urlEncode(const std::string &text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alnum = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
        if (alnum || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out.push_back(c);
        } else if (byte == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0f]);
        }
    }
    return out;
}
