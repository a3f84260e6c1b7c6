// Which typed device addresses are accepted, an address with its port, and the validators
// and the address normalisation on random text.

#include "laser/connections/Connection_UDP.h"
#include "laser/connections/HostAddressValidation.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>
#include <thread>
#include <vector>

namespace {

QString label(int length, char fill = 'a')
{
    return QString(length, QLatin1Char(fill));
}

} // namespace

TEST(HostAddressValidation, AcceptsNamesIPv4AndFullIPv6Only)
{
    const QString l63 = label(63);
    const QString l64 = label(64);
    // 253 and 254 characters of labels 63 long, joined by dots.
    const QString t253 = l63 + '.' + l63 + '.' + l63 + '.' + label(61);
    const QString t254 = l63 + '.' + l63 + '.' + l63 + '.' + label(62);
    ASSERT_EQ(t253.size(), 253);
    ASSERT_EQ(t254.size(), 254);
    const struct
    {
        QString text;
        bool name;
        bool address;
    } cases[] = {
        {"192.168.1.10", true, true},
        {"0.0.0.0", true, true},
        {"255.255.255.255", true, true},
        {"192.168.1.256", false, false},
        {"192.168.01.10", false, false},
        {"192.168.1.1000", false, false},
        {"192.168.1.", false, false},
        {".192.168.1.1", false, false},
        {"192..168.1", false, false},
        {"", false, false},
        {"1.2.3", true, true}, // three numeric labels are a host name
        {"1.2.3.4.5", true, true},
        {"laser-1.local", true, true},
        {"laser", true, true},
        {"a.b.c.d", true, true},
        {"a1.b.c.d", false, false}, // four labels, one mixing letters and digits
        {"a.b.c.d.e1", true, true},
        {"-laser.local", false, false},
        {"laser-.local", false, false},
        {"la_ser.local", false, false},
        {"laser local", false, false},
        {l63 + ".local", true, true},
        {l64 + ".local", false, false},
        {l63, true, true},
        {l64, false, false},
        {t253, true, true},
        {t254, false, false},
        {"2001:db8:0:0:0:0:0:1", false, true},
        {"2001:DB8:ABCD:0:ffff:0:0:1", false, true},
        {"2001:db8:0:0:0:0:0:12345", false, false},
        {"2001:db8:0:0:0:0:0:g", false, false},
        {"2001:db8:0:0:0:0:1", false, false},
        {"2001:db8:0:0:0:0:0:0:1", false, false},
        {"fe80::1", false, false},
        {"::1", false, false},
        {":::::::", false, true}, // eight empty groups
        {"1:2:3:4:5:6:7::", false, false},
        {"1:2:3:4:5:6::8", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(isValidHostName(c.text), c.name);
        EXPECT_EQ(isValidHostAddress(c.text), c.address);
    }
}

TEST(HostAddressValidation, SplitsAPortTypedAfterTheAddressAndJoinsItBack)
{
    const QString v6 = QStringLiteral("fe80:0:0:0:202:b3ff:fe1e:8329");
    // A port only after an address the field takes, and never a port that names none.
    const struct
    {
        QString text;
        bool ok;
        QString host;
        uint16_t port;
    } cases[] = {
        {"127.0.0.1:2323", true, "127.0.0.1", 2323},
        {"laser-1:23", true, "laser-1", 23},
        {"192.168.1.20", true, "192.168.1.20", 0},
        {v6, true, v6, 0},
        {QLatin1Char('[') + v6 + "]:8080", true, v6, 8080},
        {QLatin1Char('[') + v6 + ']', true, v6, 0},
        {"127.0.0.1:65535", true, "127.0.0.1", 65535},
        // Bad ports.
        {"127.0.0.1:0", false, {}, 0},
        {"127.0.0.1:65536", false, {}, 0},
        {"127.0.0.1:", false, {}, 0},
        {"127.0.0.1:+23", false, {}, 0},
        {"127.0.0.1: 23", false, {}, 0},
        {"127.0.0.1:023456", false, {}, 0},
        {"127.0.0.1:23:24", false, {}, 0},
        // Bad addresses, and brackets where no IPv6 address is.
        {"a..b:23", false, {}, 0},
        {":23", false, {}, 0},
        {"[127.0.0.1]:23", false, {}, 0},
        {"[laser-1]:23", false, {}, 0},
        {QLatin1Char('[') + v6 + "]:", false, {}, 0},
        {QLatin1Char('[') + v6 + "]23", false, {}, 0},
        {QLatin1Char('[') + v6, false, {}, 0},
        {v6 + ":23", false, {}, 0}, // nine groups, not an address with a port
        {"[2001:db8::1]:23", false, {}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString host = QStringLiteral("kept");
        uint16_t port = 7;
        ASSERT_EQ(splitHostAndPort(c.text, host, port), c.ok);
        if (!c.ok) {
            EXPECT_EQ(host, QStringLiteral("kept"));
            EXPECT_EQ(port, 7);
            continue;
        }
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
        if (port == 0)
            continue;
        // What the status line shows reads back as the same address and port.
        QString again;
        uint16_t portAgain = 0;
        ASSERT_TRUE(splitHostAndPort(networkTargetText(host, port), again, portAgain));
        EXPECT_EQ(again, host);
        EXPECT_EQ(portAgain, port);
    }
}

// Random text over the characters that matter, from many threads at once so the shared
// patterns are also exercised concurrently. Each answer must agree with the rules that
// hold whatever the text is.
TEST(HostAddressValidation, RandomTextFromManyThreads)
{
    constexpr int kThreads = 4;
    constexpr int kTextsPerThread = 5000;
    constexpr int kMaxLength = 300;
    const char alphabet[] = "0123456789abcdefABCXYZ.:-_ \x01\xff";
    std::vector<std::thread> threads;
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(0x6200u + t);
            std::uniform_int_distribution<int> lengthOf(0, kMaxLength);
            std::uniform_int_distribution<int> pick(0, int(sizeof alphabet) - 2);
            for (int i = 0; i < kTextsPerThread; ++i) {
                const int length = lengthOf(rng) % (i % 4 == 0 ? kMaxLength + 1 : 20);
                QByteArray bytes;
                for (int k = 0; k < length; ++k)
                    bytes.append(alphabet[pick(rng)]);
                const QString text = QString::fromLatin1(bytes);
                const bool name = isValidHostName(text);
                const bool address = isValidHostAddress(text);
                const QString normalised = normaliseDottedAddress(text);
                bool ok = true;
                ok = ok && (!name || address);
                ok = ok && (!address || text.size() <= 253);
                ok = ok && (!name || !text.contains(QLatin1Char(':')));
                ok = ok && normalised.size() <= text.size() + 3;
                if (!ok)
                    ++faults[t];
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[t], 0) << "thread " << t;
}
