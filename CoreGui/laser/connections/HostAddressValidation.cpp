/*
 * Checks by text alone, with no name lookup, whether an address is acceptable, and parts or joins
 * an address and its port. splitHostAndPort leans on isValidHostAddress, which tries
 * isValidHostName first and only then the IPv6 groups. The shared patterns are constant once
 * built, and nothing else is kept between calls. Outputs are written only after the checks for
 * that form have passed.
 */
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
constexpr int kMaxPortDigits = 5;
constexpr uint32_t kMaxPort = 65535;

struct Patterns
{
    // One character at each end plus up to 61 between them makes the limit of 63, and a hyphen
    // cannot stand first or last: "a-b" matches, "-a" does not.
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

// Expects a label already known to be digits. The length limit keeps toInt within 999, so it
// cannot overflow. "0" and "255" pass; "256" fails, and so does "010", because some address
// parsers read a leading zero as octal.
bool isIPv4Label(const QString &label)
{
    if (label.isEmpty() || label.size() > kIPv4MaxLabelLength)
        return false;
    if (label.size() > 1 && label.startsWith(QLatin1Char('0')))
        return false;
    return label.toInt() <= kIPv4MaxByte;
}

// A port typed by hand: digits only, no sign or blank, 1 to 65535.
bool parsePort(QStringView text, uint16_t &port)
{
    // Five digits give at most 99999, so the sum below cannot overflow before it is compared with
    // kMaxPort. Leading zeros are accepted: "00080" gives 80.
    if (text.isEmpty() || text.size() > kMaxPortDigits)
        return false;
    uint32_t value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + uint32_t(c.unicode() - '0');
    }
    if (value == 0 || value > kMaxPort)
        return false;
    port = uint16_t(value);
    return true;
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
    // Whole-number labels beside whole-word ones are still a name, such as "10.lab.example.com".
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
    // Tested here as well, because a text that isValidHostName refuses for its length would
    // otherwise go on to be split into groups.
    if (text.size() > kMaxHostLength)
        return false;
    if (isValidHostName(text))
        return true;
    // With empty parts kept, the count is the number of colons plus one. The shortened "fe80::1"
    // gives three groups and is refused.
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

bool splitHostAndPort(const QString &text, QString &host, uint16_t &port)
{
    const QStringView all(text);
    if (all.startsWith(QLatin1Char('['))) {
        const qsizetype close = all.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        // In "[1:2:3:4:5:6:7:8]:23" the closing bracket is at index 16, so the 15 characters after
        // the first are the address and ":23" is the rest.
        const QString inside = all.mid(1, close - 1).toString();
        // Brackets set an IPv6 address apart from its port; a name or IPv4 address needs none.
        if (!inside.contains(QLatin1Char(':')) || !isValidHostAddress(inside))
            return false;
        const QStringView rest = all.mid(close + 1);
        uint16_t number = 0;
        if (!rest.isEmpty() && !(rest.startsWith(QLatin1Char(':')) && parsePort(rest.mid(1), number)))
            return false;
        host = inside;
        port = number;
        return true;
    }
    // The whole text is tried first, since the last group of a bare IPv6 address must not be taken
    // for a port: "1:2:3:4:5:6:7:80" is an address with port 0.
    if (isValidHostAddress(text)) {
        host = text;
        port = 0;
        return true;
    }
    // One colon parts a name or IPv4 address from its port; more make an IPv6 address, which
    // takes a port only in brackets.
    const qsizetype colon = all.indexOf(QLatin1Char(':'));
    if (colon < 0 || all.indexOf(QLatin1Char(':'), colon + 1) >= 0)
        return false;
    const QString name = all.left(colon).toString();
    uint16_t number = 0;
    if (!isValidHostName(name) || !parsePort(all.mid(colon + 1), number))
        return false;
    host = name;
    port = number;
    return true;
}

QString networkTargetText(const QString &host, uint16_t port)
{
    // The host must come without brackets, or it would get a second pair. Port 0 is written as
    // ":0", which splitHostAndPort does not accept back.
    const QString shown = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shown + QLatin1Char(':') + QString::number(port);
}
