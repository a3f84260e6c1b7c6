/*
 * Turns the device text into packed identifiers or a device name. The presence of a colon decides
 * which, and a piece that does not parse is dropped without affecting its neighbours.
 */
#include "laser/connections/UsbIdPairs.h"

#include <QStringList>

namespace {

constexpr uint32_t kIdLimit = 65536;

// Digits only: no sign, blank or "0x".
bool parseDecimalId(const QString &text, uint32_t &value)
{
    if (text.isEmpty())
        return false;
    uint32_t result = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        result = result * 10u + uint32_t(c.unicode() - '0');
        if (result >= kIdLimit) // stops before the sum can overflow
            return false;
    }
    // Written only on success, so a refused text leaves the caller's value alone.
    value = result;
    return true;
}

} // namespace

void parseUsbIdPairs(const QString &spec, ExtraIdParts extra, QList<uint32_t> &usbIds,
                    QString &deviceName)
{
    usbIds.clear();
    if (!spec.contains(QLatin1Char(':'))) {
        deviceName = spec;
        return;
    }
    const QStringList pieces = spec.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char(':'));
        if (parts.size() < 2 || (parts.size() > 2 && extra == ExtraIdParts::Skip))
            continue;
        uint32_t productId = 0;
        uint32_t vendorId = 0;
        if (!parseDecimalId(parts.at(0), productId) || !parseDecimalId(parts.at(1), vendorId))
            continue;
        // The text gives the product first, but the vendor goes into the high half: "2:1" becomes
        // 65538, that is 1 * 65536 + 2.
        usbIds.append((vendorId << 16) | productId);
    }
}
