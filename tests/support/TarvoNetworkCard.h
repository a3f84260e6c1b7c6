#pragma once
// The galvo board emulator as a network card on a loopback address of one test, and this
// build's galvo SDK loaded with that card registered as card 0 and selected, as a host that
// searched the network would. The test owns it; stop() (or the destructor) frees the library
// and ends the emulator, so the test's driver lets go of the card first.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

class TarvoNetworkCard
{
public:
    ~TarvoNetworkCard();

    // An address inside 127.0.0.0/8 that no other test process picks at the same time;
    // `range` (0-4) and `host` keep the addresses of different test programs apart.
    static QString loopbackAddress(unsigned range, unsigned host);

    // Starts the emulator script on `ip` with `extra` arguments after the card's own, then
    // loads `library` and registers and selects the card. Fails the test where it stops.
    void start(const QString &emulatorScript, const QString &library, const QString &ip,
               const QStringList &extra = {});
    void stop();

private:
    QProcess m_board;
    bool m_loaded = false;
};

} // namespace testsupport
