/*
 * Checks how connection traffic becomes log lines: connectionTrafficLine puts a prefix before the
 * bytes, in hex or as they are, and masks secrets that are held at the time. logConnectionTraffic
 * writes such a line only while fileLoggingOn is set, which the middle test watches through a
 * LogCapture.
 */
#include "laser/connections/ConnectionTrafficLog.h"

#include "core/LogHandler.h"
#include "core/SecretRedaction.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

TEST(ConnectionTrafficLog, LinesInHexOrText)
{
    const struct
    {
        const char *prefix;
        QByteArray bytes;
        TrafficFormat format;
        const char *line;
    } cases[] = {
        {"O:", QByteArray("G0\n"), TrafficFormat::Hex, "O:47300a"},
        {"O:", QByteArray("G0\n"), TrafficFormat::Text, "O:G0\n"},
        {"I:", QByteArray("\x00\xff\x7f", 3), TrafficFormat::Hex, "I:00ff7f"},
        {"  I:", QByteArray("ok"), TrafficFormat::Text, "  I:ok"},
        {"  I:", QByteArray(), TrafficFormat::Hex, "  I:"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // The length goes along as a number, so the zero byte at the start of 00ff7f does not end
        // the data.
        EXPECT_EQ(connectionTrafficLine(c.prefix, c.bytes.constData(), int32_t(c.bytes.size()),
                                        c.format),
                  QByteArray(c.line));
    }
}

TEST(ConnectionTrafficLog, WrittenOnlyWhileFileLoggingIsOn)
{
    // The flag is global, so its old value is put back below for the tests that follow.
    const bool was = fileLoggingOn.load();
    testsupport::LogCapture log;
    fileLoggingOn = false;
    logConnectionTraffic("O:", "M5", 2, TrafficFormat::Text);
    EXPECT_TRUE(log.messages().isEmpty());

    fileLoggingOn = true;
    logConnectionTraffic("O:", "M5", 2, TrafficFormat::Text);
    logConnectionTraffic("  I:", "\x01", 1, TrafficFormat::Hex);
    fileLoggingOn = was;
    EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("O:M5"), QStringLiteral("  I:01")}));
}

TEST(ConnectionTrafficLog, ASecretOnItsWayIsLoggedMaskedInHexAndText)
{
    const QByteArray wire("WIFI-JOIN:HomeNet,pa,ss\n");
    RedactedSecret held(QStringLiteral("pa,ss"));
    // The expected hex is that of the masked text: the secret has to be replaced before the
    // conversion, as it could not be found among the digits.
    EXPECT_EQ(connectionTrafficLine("O:", wire.constData(), int32_t(wire.size()), TrafficFormat::Hex),
              "O:" + QByteArray("WIFI-JOIN:HomeNet,****\n").toHex());
    EXPECT_EQ(connectionTrafficLine("O:", wire.constData(), int32_t(wire.size()), TrafficFormat::Text),
              QByteArray("O:WIFI-JOIN:HomeNet,****\n"));
    // What is written is untouched: only the line is masked.
    EXPECT_EQ(wire, QByteArray("WIFI-JOIN:HomeNet,pa,ss\n"));
}
