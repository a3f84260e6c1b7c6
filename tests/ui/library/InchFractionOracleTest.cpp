// The inch labels of the library tree against Python's fractions module: every 64th of an
// inch below two inches.
#include "ui/library/CutLibraryWidget.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QStringList>

TEST(InchFractionOracle, EverySixtyFourthBelowTwoInchesMatchesPython)
{
    constexpr int kSteps = 128;
    QByteArray input;
    for (int k = 0; k < kSteps; ++k)
        input += QByteArray::number(double(k) / 64.0, 'g', 17) + '\n';
    // Whole inches read "n in", fractions below one inch "n/d in" in lowest terms, and the
    // rest has no fraction text.
    const QByteArray script = R"(
import sys
from fractions import Fraction
for line in sys.stdin:
    v = float(line)
    f = Fraction(v).limit_denominator(64)
    if f.denominator == 1:
        print(f"{f.numerator} in")
    elif v < 1:
        print(f"{f.numerator}/{f.denominator} in")
    else:
        print("-")
)";
    const testsupport::ToolResult r = testsupport::runPython(script, input);
    ASSERT_TRUE(r.started && r.exitCode == 0) << r.err.toStdString();
    const QStringList expected = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), kSteps);
    for (int k = 0; k < kSteps; ++k) {
        SCOPED_TRACE(k);
        const QString ours = formatInchFraction(double(k) / 64.0);
        EXPECT_EQ(ours.isEmpty() ? QStringLiteral("-") : ours, expected.at(k));
    }
}
