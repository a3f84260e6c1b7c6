// numpy judges the correction tables: for random factors the two tables equal numpy's float32
// evaluation of the trapezoid, bulge and skew terms, stored as sign-magnitude words.
#include "ui/dialogs/GalvoCorrectionTest.h"

#include "support/Oracle.h"
#include "ui/dialogs/Ui_GalvoCorrectionTest.h"

#include <QDoubleSpinBox>

#include <gtest/gtest.h>

#include <random>

namespace {

// Random spin box factors go both through the dialog and through this script, which rebuilds the
// two tables in float32, and the words are compared node by node. The script reads six factors in
// the order bulge, skew, trapezoid, X before Y, and prints the X table, then the Y table, row by
// row. Each term is rounded half away from zero before it is added, so the rounding must stay per
// term.
const QByteArray kTables = R"(
import sys
import numpy as np
f32 = np.float32
bx, by, sx, sy, tx, ty = (f32(t) for t in sys.stdin.read().split())
a = f32(0.05235988)
c3 = np.cos(a)
K = f32(4096) / (f32(1) - c3)
n = np.arange(-32, 33, dtype=np.float32) * f32(0.03125)
y, x = np.meshgrid(n, n, indexing='ij')   # row follows y, column x
def rnd(v):
    return (np.sign(v) * np.floor(np.abs(v) + f32(0.5))).astype(np.int64)
def table(along, across, t, b, s):
    e = rnd(along * ((t - f32(1)) * f32(8) * f32(4095) * across))
    e += rnd(along * ((np.cos(np.abs(across) * a) - c3) * K * ((b - f32(1)) * f32(8))))
    e += rnd((s - f32(1)) * f32(8) * f32(2047) * across)
    m = np.minimum(np.abs(e), 4095)
    return np.where(e < 0, m | 0x8000, m)
for t in (table(x, y, tx, bx, sx), table(y, x, ty, by, sy)):
    print(' '.join(str(int(v)) for v in t.ravel()))
)";

int decoded(int word)
{
    // Taking the sign bit off lets neighbours around zero differ by small steps: 0x8001 becomes
    // -1, two away from 1.
    return (word & 0x8000) ? -(word & 0x7FFF) : word;
}

} // namespace

TEST(GalvoCorrectionTestOracle, TablesMatchNumpysFloat32Evaluation)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(287);
    std::uniform_real_distribution<double> factor(0.875, 1.125);
    for (int round = 0; round < 4; ++round) {
        GalvoCorrectionTest dialog;
        Ui_GalvoCorrectionTest *ui = dialog.form();
        // This order must match the script's unpacking line.
        QDoubleSpinBox *boxes[] = {ui->sbXBulge, ui->sbYBulge, ui->sbXSkew,
                                   ui->sbYSkew,  ui->sbXTrap,  ui->sbYTrap};
        QByteArray input;
        for (QDoubleSpinBox *b : boxes) {
            b->setValue(factor(rng));
            // The value is read back because the box rounds to its three decimals, 1.0437 becoming
            // 1.044; nine significant digits carry a float through text unchanged.
            input += QByteArray::number(static_cast<float>(b->value()), 'g', 9) + ' ';
        }
        SCOPED_TRACE(input.toStdString());
        const testsupport::ToolResult r = testsupport::runPython(kTables, input);
        ASSERT_TRUE(r.started) << "python3 with numpy is needed";
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2);
        const std::uint16_t *tables[] = {dialog.tableX(), dialog.tableY()};
        int exact = 0, worst = 0;
        for (int t = 0; t < 2; ++t) {
            const QList<QByteArray> words = lines[t].split(' ');
            ASSERT_EQ(words.size(), GalvoCorrectionTest::kTableWords);
            for (int i = 0; i < words.size(); ++i) {
                const int diff = std::abs(decoded(tables[t][i]) - decoded(words[i].toInt()));
                worst = std::max(worst, diff);
                exact += diff == 0 ? 1 : 0;
            }
        }
        // std::cos and numpy's cos may differ in the last bit, which can move one rounding.
        EXPECT_LE(worst, 1);
        // With 65 x 65 words per table, at least 8365 of 8450 must agree exactly, so at most 85
        // may be off by one.
        EXPECT_GE(exact, 2 * GalvoCorrectionTest::kTableWords * 99 / 100);
        RecordProperty(("exact_" + std::to_string(round)).c_str(), std::to_string(exact));
    }
}
