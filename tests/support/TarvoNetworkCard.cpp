/*
 * Runs the board emulator as a Python child process and makes the galvo library find it by a
 * network search. start() goes strictly in order: emulator listening, library loaded, card
 * searched for, assigned and selected. stop() undoes this in reverse and copes with a start() that
 * ended halfway.
 */
#include "support/TarvoNetworkCard.h"

#include "laser/galvo/GvcBinding.h"
#include "platform/DynamicLibrary.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr auto kBoardPort = "2000"; // the board's own port, on the test's own address
constexpr auto kFreeKb = "1000";    // room in the board's buffer
constexpr unsigned kSearchMs = 300; // the network search waits this long for answers
constexpr unsigned kRangeStep = 50;
constexpr int kStartMs = 5000;
constexpr int kListeningMs = 10000;

template <typename F>
F sdkFunction(const char *name)
{
    // The cast checks nothing, so F must match the library function's real signature, and the
    // library must be loaded first.
    return reinterpret_cast<F>(gvcBinding().module->symbol(name));
}

} // namespace

TarvoNetworkCard::~TarvoNetworkCard()
{
    stop();
}

QString TarvoNetworkCard::loopbackAddress(unsigned range, unsigned host)
{
    const unsigned pid = static_cast<unsigned>(getpid());
    // For pid 12345, range 2 and host 1 this gives 127.145.246.1. Ranges up to 4 keep the second
    // number at 249 or less.
    return QStringLiteral("127.%1.%2.%3").arg(range * kRangeStep + pid % kRangeStep).arg((pid / kRangeStep) % 256).arg(host);
}

void TarvoNetworkCard::start(const QString &emulatorScript, const QString &library, const QString &ip,
                             const QStringList &extra)
{
    m_board.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Python's -u sends the "port" line awaited below through the pipe at once instead of holding
    // it in a buffer.
    m_board.start(QStringLiteral(KF_PYTHON3),
                  QStringList{QStringLiteral("-u"), emulatorScript, QStringLiteral("--bind"), ip,
                              QStringLiteral("--port"), QString::fromLatin1(kBoardPort),
                              QStringLiteral("--protocol"), QStringLiteral("7"), QStringLiteral("--board"),
                              QStringLiteral("ip=%1,state=1,bind=peer").arg(ip), QStringLiteral("--state"),
                              QString::fromLatin1(kFreeKb), QStringLiteral("--enlarge"), QStringLiteral("--quiet")}
                      + extra);
    ASSERT_TRUE(m_board.waitForStarted(kStartMs));
    ASSERT_TRUE(m_board.waitForReadyRead(kListeningMs));
    ASSERT_TRUE(m_board.readLine().startsWith("port"));

    ASSERT_EQ(loadGvcLibrary(library), kGvcLoaded);
    // Set right after loading, so stop() frees the library even when a later assertion leaves this
    // method early.
    m_loaded = true;
    GvcBinding &g = gvcBinding();
    ASSERT_EQ(g.init_dll(), 0);
    ASSERT_EQ(sdkFunction<int (*)(unsigned)>("eth_set_search_cards_timeout")(kSearchMs), 0);
    in_addr a{};
    ASSERT_EQ(inet_pton(AF_INET, ip.toLatin1().constData(), &a), 1);
    ASSERT_EQ(sdkFunction<int (*)(unsigned, unsigned)>("eth_search_cards_range")(a.s_addr, htonl(ntohl(a.s_addr) + 1)),
              1);
    ASSERT_EQ(sdkFunction<int (*)(int, int)>("eth_assign_card")(0, 0), 0);
    ASSERT_EQ(g.select_card(0), 0);
}

void TarvoNetworkCard::stop()
{
    // The library is freed while the emulator still runs. Clearing the flag lets the destructor
    // call stop() again without a second free.
    if (m_loaded)
        freeGvcLibrary();
    m_loaded = false;
    if (m_board.state() != QProcess::NotRunning) {
        m_board.kill();
        m_board.waitForFinished(kStartMs);
    }
}

} // namespace testsupport
