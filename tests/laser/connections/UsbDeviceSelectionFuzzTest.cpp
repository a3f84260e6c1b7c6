// A bounded fuzz of the USB kinds' device texts: random texts built from the characters the
// parsers care about must never trip a sanitizer, and what they yield must stay consistent
// between the two kinds. Fixed seed, short enough for the ordinary test run.

#include "laser/connections/Connection_CDM.h"
#include "laser/connections/Connection_LibUSB.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr int kIterations = 20000;
constexpr int kMaxLength = 48;
constexpr quint32 kSeed = 64;

QString randomText(QRandomGenerator &rng)
{
    static const char kAlphabet[] = "0123456789::,,<|>x-+ ";
    const int length = int(rng.bounded(kMaxLength + 1));
    QString text;
    for (int i = 0; i < length; ++i) {
        // Now and then a character outside Latin-1, or a surrogate half on its own.
        const quint32 pick = rng.bounded(40u);
        if (pick == 0)
            text.append(QChar(char16_t(0xD800 + rng.bounded(0x800u))));
        else if (pick == 1)
            text.append(QChar(char16_t(0x0660 + rng.bounded(10u)))); // Arabic-Indic digits
        else
            text.append(QLatin1Char(kAlphabet[rng.bounded(quint32(sizeof kAlphabet - 1))]));
    }
    return text;
}

TEST(UsbDeviceSelectionFuzz, RandomTextsParseConsistently)
{
    QRandomGenerator rng(kSeed);
    Connection_CDM cdm;
    Connection_LibUSB usb;
    for (int i = 0; i < kIterations; ++i) {
        const QString text = randomText(rng);
        SCOPED_TRACE(text.toStdString());
        cdm.deviceName = QStringLiteral("kept");
        usb.deviceName = QStringLiteral("kept");
        cdm.setDeviceSpec(text);
        usb.setDeviceSpec(text);
        if (!text.contains(QLatin1Char(':'))) {
            EXPECT_TRUE(cdm.usbIds.isEmpty());
            EXPECT_TRUE(usb.usbIds.isEmpty());
            EXPECT_EQ(cdm.deviceName, text);
            EXPECT_EQ(usb.deviceName, text);
        } else {
            EXPECT_EQ(cdm.deviceName, QStringLiteral("kept"));
            EXPECT_EQ(usb.deviceName, QStringLiteral("kept"));
            EXPECT_LE(usb.usbIds.size(), text.count(QLatin1Char(',')) + 1);
            // The FTDI kind only ever skips more pieces, never reads one differently.
            auto next = usb.usbIds.cbegin();
            for (const uint32_t id : std::as_const(cdm.usbIds)) {
                next = std::find(next, usb.usbIds.cend(), id);
                ASSERT_NE(next, usb.usbIds.cend());
                ++next;
            }
            // Each pair comes from a piece whose first two parts are its two numbers.
            const QStringList pieces = text.split(QLatin1Char(','));
            for (const uint32_t id : std::as_const(usb.usbIds)) {
                const bool fromPiece = std::any_of(pieces.begin(), pieces.end(), [id](const QString &p) {
                    const QStringList parts = p.split(QLatin1Char(':'));
                    bool productOk = false;
                    bool vendorOk = false;
                    return parts.size() >= 2 && parts.at(0).toUInt(&productOk) == (id & 0xFFFFu)
                           && parts.at(1).toUInt(&vendorOk) == (id >> 16) && productOk && vendorOk;
                });
                EXPECT_TRUE(fromPiece);
            }
        }
        const int32_t address = Connection_LibUSB::selectedAddress(text);
        EXPECT_GE(address, -1);
        if (address == -1 && text.startsWith(QLatin1Char('<')) && text.size() > 2) {
            const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char('|'));
            EXPECT_LT(parts.size(), 2);
        }
        if (address > 0) {
            const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char('|'));
            ASSERT_GE(parts.size(), 2);
            EXPECT_EQ(parts.at(1).toLongLong(), address);
        }
        // Opening with the selection touches only the (empty) bus of the build machine.
        usb.selectedDevice = text;
        usb.Open();
        EXPECT_FALSE(usb.IsOpen());
    }
}

} // namespace
