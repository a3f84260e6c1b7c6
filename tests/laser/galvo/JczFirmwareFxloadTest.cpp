// The JCZ firmware download beside fxload, Debian's EZ-USB loader: both load the same Intel-HEX
// image into an emulated loader board, and the controller receives the same bytes at the same
// addresses between the same reset writes. fxload runs against a umockdev board (the binary
// re-runs itself under umockdev-wrapper), the JCZ loader against the tests' board emulator.

#include "laser/galvo/Protocol_JCZFiber_Thread.h"
#include "support/JczBoardEmulator.h"
#include "support/UmockdevBed.h"
#include "support/UmockdevUsbBed.h"
#include "support/UsbdevfsBoard.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

constexpr uint16_t kResetRegister = 0xE600;

// Three data records (one not adjacent to the others) and the end record.
const char *const kImage = ":10000000021000758107E4F5A0F5B2FFFEFDFCFBD0\n"
                           ":10001000000102030405060708090A0B0C0D0E0F68\n"
                           ":050100001122334455FB\n"
                           ":00000001FF\n";

QList<JczFirmwareChunk> chunksOf(const char *hex)
{
    QList<JczFirmwareChunk> out;
    for (const QByteArray &line : QByteArray(hex).split('\n')) {
        if (line.size() < 11 || line.at(0) != ':')
            continue;
        const QByteArray bytes = QByteArray::fromHex(line.mid(1));
        if (bytes.at(3) != 0) // data records only
            continue;
        const int n = uint8_t(bytes.at(0));
        out.append({uint16_t((uint8_t(bytes.at(1)) << 8) | uint8_t(bytes.at(2))), bytes.mid(4, n)});
    }
    return out;
}

// What the controller holds after the writes between the two reset writes, and whether those
// came first and last (in reset, then released).
struct Loaded
{
    std::map<uint32_t, uint8_t> memory;
    bool bracketed = false;
};

template<typename Control> Loaded loadedBy(const std::vector<Control> &controls)
{
    Loaded out;
    std::vector<Control> writes;
    for (const Control &c : controls)
        if (c.requestType == 0x40 && c.request == 0xA0)
            writes.push_back(c);
    if (writes.size() < 2)
        return out;
    const auto byteOf = [](const Control &c) { return c.data.size() == 1 ? int(uint8_t(c.data[0])) : -1; };
    out.bracketed = writes.front().value == kResetRegister && byteOf(writes.front()) == 1
                    && writes.back().value == kResetRegister && byteOf(writes.back()) == 0;
    for (size_t i = 1; i + 1 < writes.size(); ++i)
        for (size_t b = 0; b < size_t(writes[i].data.size()); ++b)
            out.memory[writes[i].value + uint32_t(b)] = uint8_t(writes[i].data[qsizetype(b)]);
    return out;
}

TEST(JczFirmwareFxload, BothLoadersPutTheSameImageInTheController)
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    const QString fxload = QStandardPaths::findExecutable(QStringLiteral("fxload"),
                                                          {"/usr/sbin", "/sbin", "/usr/bin"});
    if (fxload.isEmpty())
        GTEST_SKIP() << "fxload is not installed (Debian fxload)";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile image(dir.filePath(QStringLiteral("image.hex")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write(kImage);
    image.close();

    testsupport::UsbBoardSpec spec;
    spec.vendorId = 0x9588;
    spec.productId = 0x9980;
    spec.address = 6;
    spec.outEndpoint = 0x02;
    spec.inEndpoint = 0x88;
    testsupport::UmockdevUsbBed bed;
    testsupport::UsbdevfsBoard *board = bed.addBoard(spec);
    ASSERT_NE(board, nullptr);
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(fxload, {"-t", "fx2", "-I", image.fileName(), "-D",
                       QString::fromStdString(board->devnode())});
    ASSERT_TRUE(run.waitForFinished(30000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    const Loaded byFxload = loadedBy(board->record().controls);

    jcztest::JczBoardEmulator usb;
    usb.productId = 0x9980;
    Protocol_JCZFiber_Thread worker;
    worker.setConnection(&usb);
    usb.Open();
    ASSERT_TRUE(usb.IsOpen());
    ASSERT_TRUE(worker.downloadFirmware(chunksOf(kImage)));
    const Loaded byJcz = loadedBy(usb.controls);

    EXPECT_TRUE(byFxload.bracketed);
    EXPECT_TRUE(byJcz.bracketed);
    EXPECT_EQ(byJcz.memory.size(), 37u);
    EXPECT_EQ(byFxload.memory, byJcz.memory);
}

} // namespace
