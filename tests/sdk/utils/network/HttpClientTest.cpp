#include "utils/network/HttpClient.h"

#include "support/PeerProcess.h"
#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace {

using sdktest::PeerProcess;
using Clock = std::chrono::steady_clock;

// A loopback listener on a port the system picks. What the peer does with a connection is the
// test's: record the request, answer, or stay silent.
class Listener
{
public:
    Listener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        if (m_peer.joinable())
            m_peer.join();
        ::close(m_fd);
    }
    std::uint16_t port() const { return m_port; }

    // Accepts one connection on a thread of its own: reads the request head and a body of
    // bodyLength bytes, writes answer, then waits holdMs (or for the client's end of stream).
    void serveOnce(std::string answer, std::size_t bodyLength, int holdMs = -1)
    {
        m_peer = std::thread([this, answer, bodyLength, holdMs] {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            std::string got;
            char block[1024];
            for (;;) {
                const std::size_t head = got.find("\r\n\r\n");
                if (head != std::string::npos && got.size() >= head + 4 + bodyLength)
                    break;
                const ssize_t n = ::recv(client, block, sizeof block, 0);
                if (n <= 0)
                    break;
                got.append(block, static_cast<std::size_t>(n));
            }
            m_request = got;
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            if (holdMs >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            } else {
                while (::recv(client, block, sizeof block, 0) > 0) {
                }
                m_sawEnd = true;
            }
            ::close(client);
        });
    }
    std::string request()
    {
        if (m_peer.joinable())
            m_peer.join();
        return m_request;
    }
    bool sawEnd() const { return m_sawEnd; }

    bool hasPendingClient() const
    {
        timeval none{};
        fd_set set;
        FD_ZERO(&set);
        FD_SET(m_fd, &set);
        return ::select(m_fd + 1, &set, nullptr, nullptr, &none) > 0;
    }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::thread m_peer;
    std::string m_request;
    std::atomic<bool> m_sawEnd{false};
};

const std::string kOkAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
const std::string kHead = "Host: 127.0.0.1\r\nUser-Agent: HTTP Client\r\nContent-Type: text/plain\r\n";

TEST(HttpClientTest, SendsTheFieldsInOrderWithTheLengthRules)
{
    struct Case
    {
        bool keepAlive;
        bool post;
        const char *body;
        std::string bytes;
    };
    const Case cases[] = {
        {false, false, "", "GET /x HTTP/1.1\r\n" + kHead + "\r\n"},
        {true, false, "", "GET /x HTTP/1.1\r\n" + kHead + "Connection: keep-alive\r\n\r\n"},
        {false, true, "", "POST /x HTTP/1.1\r\n" + kHead + "Content-Length: 0\r\n\r\n"},
        {true, true, "a=1", "POST /x HTTP/1.1\r\n" + kHead + "Connection: keep-alive\r\nContent-Length: 3\r\n\r\na=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        Listener listener;
        listener.serveOnce(kOkAnswer, std::string(c.body).size());
        HttpClient client("127.0.0.1", listener.port(), c.keepAlive);
        std::string response;
        const SdkError result = c.post ? client.post("/x", c.body, response) : client.get("/x", response);
        EXPECT_EQ(result, SdkError::Success);
        EXPECT_EQ(response, "ok");
        EXPECT_EQ(listener.request(), c.bytes);
        // Shut down or closed, the peer sees the end of the stream once the call is over.
        EXPECT_TRUE(listener.sawEnd());
    }
}

constexpr char kPythonServer[] = R"(
import http.server, sys
class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, status, body):
        self.send_response(status)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        if self.path == '/missing':
            self.answer(404, b'no such page')
        else:
            self.answer(200, ('path ' + self.path).encode())
    def do_POST(self):
        n = int(self.headers.get('Content-Length', '0'))
        self.answer(500, b'echo ' + self.rfile.read(n))
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

TEST(HttpClientTest, ReturnsTheBodyWhateverTheStatus)
{
    PeerProcess server = PeerProcess::python(kPythonServer);
    ASSERT_TRUE(server.started());
    const int port = std::stoi(server.readLine());
    struct Case
    {
        bool keepAlive;
        bool post;
        const char *target;
        const char *body;
        const char *expected;
    };
    const Case cases[] = {
        {false, false, "/missing", "", "no such page"},
        {true, false, "/a?b=c%20d", "", "path /a?b=c%20d"},
        {false, true, "/p", "payload", "echo payload"},
        {true, true, "/p", "", "echo "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        HttpClient client("127.0.0.1", static_cast<std::uint16_t>(port), c.keepAlive);
        std::string response = "unchanged";
        EXPECT_EQ(c.post ? client.post(c.target, c.body, response) : client.get(c.target, response), SdkError::Success);
        EXPECT_EQ(response, c.expected);
    }
}

std::size_t countErrorLines(const std::string &text)
{
    std::size_t lines = 0;
    for (std::size_t at = text.find("Error: "); at != std::string::npos; at = text.find("Error: ", at + 1))
        ++lines;
    return lines;
}

TEST(HttpClientTest, FailuresPrintOneErrorLineAndKeepTheResponse)
{
    std::uint16_t closedPort = 0;
    {
        Listener gone; // its port refuses once it is closed
        closedPort = gone.port();
    }
    struct Case
    {
        const char *host;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"no-such-host.invalid", 80},
        {"127.0.0.1", closedPort},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        HttpClient client(c.host, c.port, false);
        std::string response = "unchanged";
        testing::internal::CaptureStderr();
        EXPECT_EQ(client.get("/", response), SdkError::Failed);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countErrorLines(err), 1u) << err;
        EXPECT_EQ(err.rfind("Error: ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(response, "unchanged");
    }
}

TEST(HttpClientTest, RefusesATargetThatWouldChangeTheRequest)
{
    Listener listener;
    HttpClient client("127.0.0.1", listener.port(), false);
    const char *targets[] = {"/x\r\nX: y", "/x\nGET /y", "/a b", "/a\tb", "/\x7f", "/\x01", ""};
    for (const char *target : targets) {
        SCOPED_TRACE(testing::PrintToString(std::string(target)));
        std::string response = "unchanged";
        testing::internal::CaptureStderr();
        EXPECT_EQ(client.get(target, response), SdkError::Failed);
        EXPECT_EQ(client.post(target, "b", response), SdkError::Failed);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countErrorLines(err), 2u) << err;
        EXPECT_EQ(response, "unchanged");
    }
    // Nothing was sent: no connection ever reached the listener.
    EXPECT_FALSE(listener.hasPendingClient());
}

TEST(HttpClientTest, ASilentOrStalledServerEndsAtTheTimeLimit)
{
    EXPECT_EQ(HttpClient("127.0.0.1", 80, false).timeout(), 30000u);

    struct Case
    {
        const char *name;
        std::string answer; // what the peer writes before it falls silent
    };
    const Case cases[] = {
        {"never answers", ""},
        {"stalls mid-body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc"},
        {"stalls mid-head", "HTTP/1.1 200 OK\r\nContent-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Listener listener;
        listener.serveOnce(c.answer, 0, 1500);
        HttpClient client("127.0.0.1", listener.port(), false);
        client.setTimeout(1000);
        std::string response = "unchanged";
        testing::internal::CaptureStderr();
        const auto start = Clock::now();
        EXPECT_EQ(client.get("/", response), SdkError::Failed);
        const auto took = Clock::now() - start;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_GE(took, std::chrono::milliseconds(900));
        EXPECT_LT(took, std::chrono::seconds(2));
        EXPECT_EQ(countErrorLines(err), 1u) << err;
        EXPECT_NE(err.find("time-out"), std::string::npos) << err;
        EXPECT_EQ(response, "unchanged");
    }
}

TEST(HttpClientTest, UrlEncodeKeepsTheUnreservedAndWritesLowerCaseHex)
{
    EXPECT_EQ(HttpClient::urlEncode("a b&c=d/e~f"), "a+b%26c%3dd%2fe~f");
    EXPECT_EQ(HttpClient::urlEncode(""), "");
    EXPECT_EQ(HttpClient::urlEncode("%+?\xe4-._"), "%25%2b%3f%e4-._");
    EXPECT_EQ(HttpClient::urlEncode(std::string(1, '\0')), "%00");
}

TEST(HttpClientTest, UrlEncodeAgreesWithPythonsQuotePlus)
{
    std::mt19937 random(253);
    std::string hexLines;
    std::vector<std::string> inputs;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 200; ++i) {
        std::string text(random() % 40, '\0');
        for (char &c : text)
            c = static_cast<char>(i % 2 == 0 ? random() % 256 : " -._~az09/&=+"[random() % 13]);
        inputs.push_back(text);
        for (const char c : text) {
            hexLines.push_back(kHex[static_cast<unsigned char>(c) >> 4]);
            hexLines.push_back(kHex[static_cast<unsigned char>(c) & 0x0f]);
        }
        hexLines.push_back('\n');
    }
    const sdktest::PythonAnswer answer = sdktest::runPython(
        "import sys, urllib.parse\n"
        "for line in sys.stdin.read().split('\\n')[:-1]:\n"
        "    print(urllib.parse.quote_plus(bytes.fromhex(line), safe='-._~').lower())\n",
        hexLines);
    ASSERT_TRUE(answer.ran) << answer.error;
    std::size_t at = 0;
    for (const std::string &text : inputs) {
        const std::size_t end = answer.output.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        std::string ours = HttpClient::urlEncode(text);
        std::transform(ours.begin(), ours.end(), ours.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_EQ(ours, answer.output.substr(at, end - at));
        at = end + 1;
    }
}

} // namespace
