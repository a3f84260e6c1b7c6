#include "platform/SerialPortNames.h"

#include <QString>

#include <array>

namespace {

// `name` is `prefix` followed by one or more decimal digits and nothing else.
bool isPrefixAndNumber(const QString &name, const QString &prefix)
{
    if (!name.startsWith(prefix) || name.size() == prefix.size())
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        if (name.at(i) < QLatin1Char('0') || name.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

bool isSerialHardwarePortName(const QString &name)
{
#ifdef Q_OS_WIN
    return name.startsWith(QLatin1String("COM"));
#else
    // Pseudo-terminals ("pts/3", "ptmx", "ttyp0") and virtual consoles ("tty1") are left out
    // by naming the hardware drivers instead of the exceptions.
    static const std::array<QString, 5> prefixes = {
        QStringLiteral("ttyUSB"), QStringLiteral("ttyACM"), QStringLiteral("ttyS"),
        QStringLiteral("ttyAMA"), QStringLiteral("rfcomm")};
    for (const QString &prefix : prefixes) {
        if (isPrefixAndNumber(name, prefix))
            return true;
    }
    return false;
#endif
}
