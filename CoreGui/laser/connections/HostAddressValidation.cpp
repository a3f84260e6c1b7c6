#include "laser/connections/HostAddressValidation.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr int kMaxHostLength = 253;
constexpr int kMaxLabelLength = 63;
constexpr int kIPv4Labels = 4;
constexpr int kIPv4MaxLabelLength = 3;
constexpr int kIPv4MaxByte = 255;
constexpr int kIPv6Groups = 8;

struct Patterns
{
    QRegularExpression label{QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$")};
    QRegularExpression allDigits{QStringLiteral("^\\d+$")};
    QRegularExpression hasDigit{QStringLiteral("\\d")};
    QRegularExpression hexGroup{QStringLiteral("^[0-9a-fA-F]{1,4}$")};

    Patterns()
    {
        // Compiled here, under the static's one-time initialisation, not on a first match
        // that two threads might reach together.
        label.optimize();
        allDigits.optimize();
        hasDigit.optimize();
        hexGroup.optimize();
    }
};

const Patterns &patterns()
{
    static const Patterns p;
    return p;
}

bool isIPv4Label(const QString &label)
{
    if (label.isEmpty() || label.size() > kIPv4MaxLabelLength)
        return false;
    if (label.size() > 1 && label.startsWith(QLatin1Char('0')))
        return false;
    return label.toInt() <= kIPv4MaxByte;
}

} // namespace

bool isValidHostName(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxHostLength)
        return false;
    if (text.startsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('.'))
        || text.contains(QLatin1String("..")))
        return false;
    const Patterns &p = patterns();
    const QStringList labels = text.split(QLatin1Char('.'));
    bool everyLabelNumeric = true;
    bool someLabelMixes = false;
    for (const QString &label : labels) {
        if (label.size() > kMaxLabelLength || !p.label.match(label).hasMatch())
            return false;
        const bool numeric = p.allDigits.match(label).hasMatch();
        everyLabelNumeric = everyLabelNumeric && numeric;
        if (!numeric && p.hasDigit.match(label).hasMatch())
            someLabelMixes = true;
    }
    if (labels.size() != kIPv4Labels)
        return true;
    // Four labels read as an IPv4 address: letters and digits in one label are a typing slip.
    if (someLabelMixes)
        return false;
    if (!everyLabelNumeric)
        return true;
    for (const QString &label : labels) {
        if (!isIPv4Label(label))
            return false;
    }
    return true;
}

bool isValidHostAddress(const QString &text)
{
    if (text.size() > kMaxHostLength)
        return false;
    if (isValidHostName(text))
        return true;
    const QStringList groups = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (groups.size() != kIPv6Groups)
        return false;
    const Patterns &p = patterns();
    for (const QString &group : groups) {
        if (!group.isEmpty() && !p.hexGroup.match(group).hasMatch())
            return false;
    }
    return true;
}
