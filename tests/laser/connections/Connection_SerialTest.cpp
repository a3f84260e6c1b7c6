// The target-port text and the name test of serial hardware; no port is needed.

#include "laser/connections/Connection_Serial_Sync.h"
#include "platform/SerialPortNames.h"

#include <gtest/gtest.h>

#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <vector>

namespace {

constexpr uint32_t pair(uint32_t vendor, uint32_t product)
{
    return (vendor << 16) | product;
}

// Compared as vectors: Qt's QList comparison hands memcmp a null pointer for empty lists,
// which the undefined-behaviour sanitizer reports.
std::vector<uint32_t> ids(const QList<uint32_t> &list)
{
    return std::vector<uint32_t>(list.begin(), list.end());
}

TEST(Connection_Serial, FieldsStartAtTheirDefaults)
{
    Connection_Serial_Sync c;
    EXPECT_EQ(c.GetType(), 0);
    EXPECT_FALSE(c.targetPortOpenFailed);
    EXPECT_FALSE(c.useHardwareFlow);
    EXPECT_FALSE(c.enableDTR);
    EXPECT_FALSE(c.isTextBased);
    EXPECT_EQ(c.baudRate, 115200);
    EXPECT_EQ(c.writeChunk, 3968);
    EXPECT_TRUE(c.usbIds.isEmpty());
    EXPECT_TRUE(c.targetPort.isEmpty());
    EXPECT_TRUE(c.manufacturers.isEmpty());
    EXPECT_TRUE(c.lastPort.isEmpty());
}

TEST(Connection_Serial, SetTargetPortParsesNamesAndPairLists)
{
    // Each row starts from a fresh connection whose targetPort was set by `before` (if any).
    const struct
    {
        const char *before;
        const char *spec;
        QList<uint32_t> ids;
        const char *target;
    } rows[] = {
        {nullptr, "24597:7504", {pair(7504, 24597)}, ""},
        {nullptr, "24577:1027,42151:1317", {pair(1027, 24577), pair(1317, 42151)}, ""},
        {nullptr, "0x6015:0x1D50", {pair(0x1D50, 0x6015)}, ""},
        {nullptr, "0x6015:7504", {pair(7504, 0x6015)}, ""},
        {nullptr, "COM3", {}, "COM3"},
        {"COM3", "24597:7504", {pair(7504, 24597)}, "COM3"},
        {"COM3", "ttyUSB1", {}, "ttyUSB1"},
        // Malformed pairs are skipped, good ones around them kept.
        {nullptr, "1:2:3", {}, ""},
        {nullptr, "70000:1", {}, ""},
        {nullptr, "1:65536", {}, ""},
        {nullptr, "65535:65535", {pair(65535, 65535)}, ""},
        {nullptr, "x:1", {}, ""},
        {nullptr, "0x:1", {}, ""},
        {nullptr, "0X10:1", {}, ""},       // only a lower-case x marks hexadecimal
        {nullptr, "0x0x10:1", {}, ""},
        {nullptr, "0x10000:1", {}, ""},
        {nullptr, "0xFFFF:0x0", {pair(0, 0xFFFF)}, ""},
        {nullptr, "-1:1", {}, ""},
        {nullptr, " 1:1", {}, ""},
        {nullptr, ":", {}, ""},
        {nullptr, "1:", {}, ""},
        {nullptr, "99999999999999999999:1", {}, ""},
        {nullptr, "1:2,,x:1,3:4", {pair(2, 1), pair(4, 3)}, ""},
        {"COM3", "1:2:3,70000:1", {}, "COM3"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.spec);
        Connection_Serial_Sync c;
        c.usbIds = {123u}; // emptied by every call
        if (row.before)
            c.setTargetPort(QString::fromLatin1(row.before));
        c.setTargetPort(QString::fromLatin1(row.spec));
        EXPECT_EQ(ids(c.usbIds), ids(row.ids));
        EXPECT_EQ(c.targetPort, QString::fromLatin1(row.target));
    }
}

// Random target-port texts under the sanitizers: 20000 runs of up to 40 characters drawn from
// the characters that matter to the parser. Every pair taken must fit 16 bits per half.
TEST(Connection_Serial, SetTargetPortFuzz)
{
    static const char alphabet[] = "0123456789xXaAfFgG:,- ";
    QRandomGenerator rng(59);
    Connection_Serial_Sync c;
    for (int run = 0; run < 20000; ++run) {
        QString spec;
        const int length = int(rng.bounded(41));
        for (int i = 0; i < length; ++i)
            spec.append(QLatin1Char(alphabet[rng.bounded(int(sizeof alphabet - 1))]));
        const QString before = c.targetPort;
        c.setTargetPort(spec);
        if (spec.contains(QLatin1Char(':'))) {
            EXPECT_EQ(c.targetPort, before);
            EXPECT_LE(c.usbIds.size(), spec.count(QLatin1Char(',')) + 1);
        } else {
            EXPECT_EQ(c.targetPort, spec);
            EXPECT_TRUE(c.usbIds.isEmpty());
        }
    }
}

TEST(SerialPortNames, AcceptsSerialHardwareAndRefusesTheRest)
{
    const struct
    {
        const char *name;
        bool accepted;
    } rows[] = {
        {"ttyUSB0", true}, {"ttyACM12", true}, {"ttyS0", true}, {"ttyAMA0", true},
        {"rfcomm1", true}, {"ttyUSB", false}, {"ttyUSB0a", false}, {"pts/3", false},
        {"ptmx", false},   {"ttyp0", false},   {"tty1", false},    {"console", false},
        {"", false},       {"../ttyUSB0", false}, {"ttyUSB0/..", false}, {"COM3", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isSerialHardwarePortName(QString::fromLatin1(row.name)), row.accepted);
    }
}

} // namespace
