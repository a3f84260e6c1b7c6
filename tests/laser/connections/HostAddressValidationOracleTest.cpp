// The IPv4 and full IPv6 answers of the address validators against Python's ipaddress.

#include "laser/connections/HostAddressValidation.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <random>

using testsupport::runPython;

namespace {

// Reads one text per line and answers 1 or 0 per line: is it an IPv4 (v4) or IPv6 (v6)
// address.
const QByteArray kJudge = R"(
import ipaddress, sys
lines = sys.stdin.read().split("\n")
mode, texts = lines[0], lines[1:]
cls = ipaddress.IPv4Address if mode == "v4" else ipaddress.IPv6Address
out = []
for t in texts:
    try:
        cls(t)
        out.append("1")
    except ValueError:
        out.append("0")
print("\n".join(out))
)";

QList<bool> judge(const char *mode, const QStringList &texts)
{
    const QByteArray input = QByteArray(mode) + '\n' + texts.join('\n').toLatin1();
    const testsupport::ToolResult r = runPython(kJudge, input);
    QList<bool> answers;
    if (!r.started || r.exitCode != 0)
        return answers;
    for (const QByteArray &line : r.out.trimmed().split('\n'))
        answers.append(line == "1");
    return answers;
}

void expectAgreement(const char *mode, const QStringList &texts, bool (*ours)(const QString &))
{
    const QList<bool> python = judge(mode, texts);
    ASSERT_EQ(python.size(), texts.size()) << "python3 did not answer";
    int disagreements = 0;
    for (int i = 0; i < texts.size(); ++i) {
        if (ours(texts[i]) != python[i] && ++disagreements <= 10)
            ADD_FAILURE() << texts[i].toStdString() << ": python says " << python[i];
    }
    EXPECT_EQ(disagreements, 0);
}

QString digits(std::mt19937 &rng, int maxLength)
{
    std::uniform_int_distribution<int> lengthOf(0, maxLength);
    std::uniform_int_distribution<int> digit(0, 9);
    QString s;
    const int n = lengthOf(rng);
    for (int i = 0; i < n; ++i)
        s += QChar('0' + digit(rng));
    return s;
}

} // namespace

TEST(HostAddressValidationOracle, FourNumericLabelsAsIPv4)
{
    std::mt19937 rng(0x6201);
    std::uniform_int_distribution<int> byte(0, 299);
    std::uniform_int_distribution<int> zeroPad(0, 5);
    QStringList texts;
    // Labels near the byte range, some with leading zeros.
    for (int i = 0; i < 2000; ++i) {
        QStringList labels;
        for (int k = 0; k < 4; ++k) {
            QString l = QString::number(byte(rng));
            if (zeroPad(rng) == 0)
                l.prepend('0');
            labels << l;
        }
        texts << labels.join('.');
    }
    // Random dotted texts: four parts of 0 to 4 digits, empty parts included.
    for (int i = 0; i < 2000; ++i)
        texts << QStringList{digits(rng, 4), digits(rng, 4), digits(rng, 4), digits(rng, 4)}
                     .join('.');
    expectAgreement("v4", texts, isValidHostName);
    expectAgreement("v4", texts, isValidHostAddress);
}

TEST(HostAddressValidationOracle, EightGroupIPv6)
{
    std::mt19937 rng(0x6202);
    const char hex[] = "0123456789abcdefABCDEFgG";
    std::uniform_int_distribution<int> lengthOf(1, 5);
    std::uniform_int_distribution<int> pickHex(0, 21);     // valid digits only
    std::uniform_int_distribution<int> pickAny(0, 23);     // a stray "g" now and then
    std::uniform_int_distribution<int> flavour(0, 3);
    QStringList texts;
    for (int i = 0; i < 3000; ++i) {
        const bool strict = flavour(rng) != 0;
        QStringList groups;
        for (int g = 0; g < 8; ++g) {
            const int n = strict ? lengthOf(rng) % 4 + 1 : lengthOf(rng);
            QString group;
            for (int k = 0; k < n; ++k)
                group += QChar(hex[strict ? pickHex(rng) : pickAny(rng)]);
            groups << group;
        }
        texts << groups.join(':');
    }
    expectAgreement("v6", texts, isValidHostAddress);
}

// Forms the validator judges otherwise on purpose: compressed IPv6 is valid only when it
// still has eight groups, and a text of colons alone passes.
TEST(HostAddressValidationOracle, DeliberateDifferences)
{
    const struct
    {
        const char *text;
        bool ours;
        bool python;
    } cases[] = {
        {"::1", false, true},
        {"fe80::1", false, true},
        {"2001:db8::1", false, true},
        {"::", false, true},
        {":::::::", true, false},
        {"1:2:3:4:5:6::8", true, true},
        {"::2:3:4:5:6:7:8", false, true},
        {"1::3:4:5:6:7:8", true, true},
    };
    QStringList texts;
    for (const auto &c : cases)
        texts << QString::fromLatin1(c.text);
    const QList<bool> python = judge("v6", texts);
    ASSERT_EQ(python.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(isValidHostAddress(texts[i]), cases[i].ours);
        EXPECT_EQ(python[i], cases[i].python);
    }
}
