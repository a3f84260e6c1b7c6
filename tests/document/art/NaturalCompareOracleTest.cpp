// The natural name order against Python's natsort (ns.IGNORECASE) on random names. Two
// departures are intended and listed: equal numbers written with more leading zeros sort first
// here (natsort ties them), and where a number meets text at the same place the characters
// decide here (natsort puts the number first). Any other disagreement fails.

#include "document/art/NaturalCompare.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <random>

namespace {

const char kScript[] = R"PY(
import json, sys
from natsort import natsort_keygen, ns
key = natsort_keygen(alg=ns.IGNORECASE)
pairs = json.load(sys.stdin)

def sign(x, y):
    return (x > y) - (x < y)

def zeros_decide(a, b):
    # Equal numbers written with other leading zeros come before the first real difference.
    import re
    for x, y in zip(re.split(r'(\d+)', a.lower()), re.split(r'(\d+)', b.lower())):
        if x.isdigit() and y.isdigit():
            if int(x) != int(y):
                return False
            if x != y:
                return True
        elif x != y:
            return False
    return False

def number_meets_text(ka, kb):
    for x, y in zip(ka, kb):
        if x == y:
            continue
        if isinstance(x, str) and isinstance(y, str):
            # One text runs on where the other stops at a number.
            return x.startswith(y) or y.startswith(x)
        return isinstance(x, str) != isinstance(y, str)
    return len(ka) != len(kb)

out = []
for a, b, ours in pairs:
    theirs = sign(key(a), key(b))
    if theirs == ours:
        continue
    if zeros_decide(a, b):
        kind = "zeros"
    elif number_meets_text(key(a), key(b)):
        kind = "number-meets-text"
    else:
        kind = "other"
    out.append({"a": a, "b": b, "ours": ours, "theirs": theirs, "kind": kind})
print(json.dumps(out))
)PY";

} // namespace

TEST(NaturalCompareOracle, AgreesWithNatsortButForTheTwoIntendedDepartures)
{
    const testsupport::ToolResult probe = testsupport::runPython("import natsort\n");
    if (!probe.started || probe.exitCode != 0)
        GTEST_SKIP() << "python3-natsort is missing (scripts/install-deps.sh installs it)";

    // No accented letters: natsort decomposes them (NFD) before it compares.
    const QString alphabet = QStringLiteral("aAbBz0019 -.\u0663");
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 6);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    QJsonArray pairs;
    QString previous;
    for (int k = 0; k < 4000; ++k) {
        QString s;
        for (int n = length(random); n > 0; --n)
            s.append(alphabet[pick(random)]);
        const int ours = naturalCompare(s, previous);
        pairs.append(QJsonArray{s, previous, (ours > 0) - (ours < 0)});
        previous = s;
    }
    // The rows of the order table too.
    for (const auto &[a, b] : {std::pair{"Star2", "Star10"}, {"abc", "ABC"}, {"a", "ab"},
                               {"A1", "AB"}, {"a9", "a10"}, {"a10", "B"}, {"x99999999999", "x10000000000"}}) {
        const int ours = naturalCompare(QString::fromLatin1(a), QString::fromLatin1(b));
        pairs.append(QJsonArray{a, b, (ours > 0) - (ours < 0)});
    }
    const testsupport::ToolResult run =
        testsupport::runPython(kScript, QJsonDocument(pairs).toJson(QJsonDocument::Compact));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray differences = QJsonDocument::fromJson(run.out).array();
    int zeros = 0;
    int numberMeetsText = 0;
    for (const QJsonValue &v : differences) {
        const QJsonObject d = v.toObject();
        const QString kind = d.value("kind").toString();
        zeros += kind == "zeros";
        numberMeetsText += kind == "number-meets-text";
        EXPECT_NE(kind, QStringLiteral("other"))
            << d.value("a").toString().toStdString() << " / " << d.value("b").toString().toStdString()
            << ": ours " << d.value("ours").toInt() << ", natsort " << d.value("theirs").toInt();
    }
    // Both departures do occur among the random names: the classes are not empty by accident.
    EXPECT_GT(zeros, 0);
    EXPECT_GT(numberMeetsText, 0);
    RecordProperty("pairs", int(pairs.size()));
    RecordProperty("departures", int(differences.size()));
}
