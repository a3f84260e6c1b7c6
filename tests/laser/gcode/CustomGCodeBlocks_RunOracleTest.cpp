// The custom blocks' number text, rounding and unit conversion judged by an independent
// writer in Python (NumPy float32 for every single-precision step), and their comment lines
// judged by LinuxCNC's interpreter.

#include "laser/gcode/CustomGCodeBlocks.h"

#include "core/AppGlobals.h"
#include "laser/gcode/GCodeTemplateVars.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <limits>
#include <random>

namespace {

// Input lines, numbers as float32 bits in hex:
//   "F <value> <decimals> <text>"             formatNumber
//   "R <value> <decimals> <result>"           roundToDecimals
//   "S <kind> <factor> <value> <text>"        a speed word, with 2 decimals
//   "A <kind> <factor> <value> <text>"        an axis word, with 3 decimals
// Prints "ok <lines>", or the first disagreements and "bad <count>".
const QByteArray kScript = R"PY(
import math
import sys
import numpy as np

def f32(bits):
    return np.array([int(bits, 16)], dtype=np.uint32).view(np.float32)[0]

def bits_of(v):
    return int(np.array([v], dtype=np.float32).view(np.uint32)[0])

def half_away(x):
    a = abs(x)
    f = float(np.floor(a))
    if a - f >= 0.5:
        f += 1.0
    # Rounding keeps the sign, of a zero too.
    return math.copysign(f, x)

def text(v, d):
    d = min(max(d, 0), 9)
    fv = float(v)
    if not (fv >= -2147483648.0 and fv < 2147483648.0):
        return '0', True
    scale = 10 ** d
    i = int(fv)
    frac = np.float32(abs(np.float32(v) - np.float32(i)))
    scaled = np.float32(frac * np.float32(scale))
    f = int(half_away(float(scaled)))
    mag = abs(i)
    if f == scale:
        mag += 1
        f = 0
    out = ('-' if fv < 0 else '') + str(mag)
    if d > 0 and f > 0:
        out += '.' + str(f).rjust(d, '0').rstrip('0')
    return out, False

def rounded(v, d):
    scale = np.float32(10 ** d)
    with np.errstate(all='ignore'):
        r = np.float32(half_away(float(np.float32(v) * scale)))
        return np.float32(r / scale)

def speed(kind, factor, v):
    with np.errstate(all='ignore'):
        n = np.float32(v) * np.float32(60.0)
        if kind in (4, 5):
            return np.float32(n / np.float32(25.4))
        return np.float32(n * factor)

bad = 0
count = 0
for line in sys.stdin:
    parts = line.split()
    count += 1
    tag = parts[0]
    if tag == 'F':
        want = text(f32(parts[1]), int(parts[2]))[0]
        got = parts[3]
    elif tag == 'R':
        v = f32(parts[1])
        r = rounded(v, int(parts[2]))
        want = 'nan' if np.isnan(r) else '%08x' % bits_of(r)
        g = f32(parts[3])
        got = 'nan' if np.isnan(g) else parts[3]
    elif tag == 'S':
        want = 'F' + text(speed(int(parts[1]), f32(parts[2]), f32(parts[3])), 2)[0]
        got = parts[4]
    else:
        with np.errstate(all='ignore'):
            n = np.float32(f32(parts[3]) * f32(parts[2]))
        want = 'X' + text(n, 3)[0]
        got = parts[4]
    if got != want:
        bad += 1
        if bad <= 8:
            print('%s: got %s want %s' % (line.strip(), got, want))
print(('ok %d' % count) if bad == 0 else ('bad %d' % bad))
)PY";

// randomValues picks its generator by index modulo 4, so each of the four kinds gives 25000 of
// these values.
constexpr int kRandomCount = 100000;
// The kScale table in randomValues is indexed by a draw from 0 to this bound, so it needs
// kMaxDecimals + 1 entries; raising the bound means extending the table.
constexpr int kMaxDecimals = 4;
// describeWords runs kinds 0 to 5. The script divides speeds by 25.4 for kinds 4 and 5 and
// multiplies by the length factor for the others, so a new kind needs a branch there too.
constexpr int kUnitKinds = 6;

uint32_t bitsOf(float v)
{
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Eight lower-case digits with leading zeros, so 1.0f gives 3f800000. The script compares the R
// results as text made with the same %08x format, and bits lose nothing on the way, unlike decimal
// text.
QByteArray hex(float v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(bitsOf(v)));
    return QByteArray(text);
}

// The unit kind lives in the global appGlobals, so a test that changed it for good would alter the
// tests after it. The destructor puts it back, also when a failed ASSERT leaves the function
// early.
class ScopedUnitKind
{
public:
    explicit ScopedUnitKind(int kind) : m_saved(appGlobals.deviceUnits.kind)
    {
        appGlobals.deviceUnits.setKind(kind);
    }
    ~ScopedUnitKind() { appGlobals.deviceUnits.setKind(m_saved); }

private:
    int m_saved;
};

// Halves and near-halves at each decimal count, the edges of a 32-bit integer part and values
// that cannot be written at all.
QList<float> tableValues()
{
    const float inf = std::numeric_limits<float>::infinity();
    // At 3 decimals 2.9996 has a scaled fraction of 999.6, which rounds to 1000 and carries into
    // the whole part, giving 3. 2147483520 is the largest float below 2^31 and still fits;
    // 2147483648 does not and is expected as 0. On the negative side -2147483648 fits and the next
    // float down, -2147483904, does not.
    return {0.0005f,       2.9995f,        -2.5f,          -0.0001f,      0.5f,
            -0.5f,         1.5f,           2.5f,           0.05f,         0.15f,
            0.0015f,       -0.0005f,       1.0005f,        9.9995f,       99.995f,
            0.45f,         2.9996f,        0.00049999f,    0.0f,          -0.0f,
            16777216.0f,   16777218.0f,    2147483520.0f,  2147483648.0f, -2147483648.0f,
            -2147483904.0f, 3e9f,          -3e9f,          inf,           -inf,
            std::numeric_limits<float>::quiet_NaN(), 1e-30f, 123456.789f, -98765.4321f};
}

QList<float> randomValues()
{
    // The fixed seed makes a failing value come back on the next run with the same standard
    // library.
    std::mt19937 rng(20261228u);
    std::uniform_real_distribution<float> bed(-2000.0f, 2000.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> halfSteps(-400000, 400000);
    std::uniform_int_distribution<int> decimals(0, kMaxDecimals);
    std::uniform_int_distribution<uint32_t> anyBits;
    QList<float> values;
    values.reserve(kRandomCount);
    while (values.size() < kRandomCount) {
        switch (values.size() % 4) {
        case 0: values.append(bed(rng)); break;
        case 1: values.append(unit(rng)); break;
        case 2: {
            static const double kScale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
            // Puts the value on a rounding half for the drawn decimal count. A step of 12 at two
            // decimals gives 12.5 / 100 = 0.125, which scales back to 12.5 and must round away
            // from zero to 0.13.
            values.append(static_cast<float>((halfSteps(rng) + 0.5) / kScale[decimals(rng)]));
            break;
        }
        // Any 32-bit pattern may come up here, so NaNs, infinities, subnormals and values far
        // outside the integer range are covered. The bits are copied with memcpy, as reading them
        // through a float pointer would break the aliasing rules.
        default: {
            float v;
            const uint32_t b = anyBits(rng);
            std::memcpy(&v, &b, sizeof v);
            values.append(v);
            break;
        }
        }
    }
    return values;
}

// One line of each kind for value at decimals.
void describe(CustomGCodeBlocks &blocks, float value, int decimals, QByteArray &input)
{
    input.append("F ").append(hex(value)).append(' ').append(QByteArray::number(decimals));
    input.append(' ').append(blocks.formatNumber(value, decimals).toLatin1()).append('\n');
    // roundToDecimals takes a kind of number, not a count, so the count has to be stored as the
    // power decimals first. It stays set on blocks; the words from describeWords are expected with
    // 2 and 3 decimals regardless.
    blocks.setPowerDecimals(decimals);
    input.append("R ").append(hex(value)).append(' ').append(QByteArray::number(decimals));
    input.append(' ')
        .append(hex(blocks.roundToDecimals(value, CustomGCodeBlocks::kPowerDecimals)))
        .append('\n');
}

// The speed and axis words of a run under each unit kind.
void describeWords(CustomGCodeBlocks &blocks, float value, QByteArray &input)
{
    for (int kind = 0; kind < kUnitKinds; ++kind) {
        // Has to come before head is built, because lengthFactor is read from the global units
        // that this switches.
        ScopedUnitKind units(kind);
        const QByteArray head = QByteArray::number(kind) + ' '
            + hex(appGlobals.deviceUnits.lengthFactor) + ' ' + hex(value) + ' ';
        for (const char *key : {"speed", "axis"}) {
            // New variables for each word, so no value remembered from an earlier run can make the
            // block leave its word out.
            GCodeTemplateVars vars;
            vars.setValue(*key == 's' ? GCodeTemplateVars::kSpeed : GCodeTemplateVars::kX, value,
                          false);
            QByteArray out;
            blocks.runBlock(QLatin1String(key), out, vars);
            // The script splits lines on white space, so the block's own line break is trimmed and
            // the word must arrive as a single field.
            input.append(*key == 's' ? "S " : "A ").append(head).append(out.trimmed()).append('\n');
        }
    }
}

} // namespace

// Gathers all checks into one input text and starts Python once. The script recomputes every line
// in float32 and answers with a count, which must equal the number of lines built here.
TEST(CustomGCodeBlocksRunOracle, NumbersRoundingAndUnitsMatchAnIndependentWriter)
{
    CustomGCodeBlocks blocks;
    blocks.compileAll({{QStringLiteral("speed"), QStringLiteral("F{speed}")},
                       {QStringLiteral("axis"), QStringLiteral("X{x}")}});
    QByteArray input;
    // Counted apart from the input so that lost lines show up. The table gives 34 values of 22
    // lines, the speeds 8 of 12, and the random values 200000 plus 2000 times 12, which makes
    // 224844.
    int lines = 0;
    for (const float v : tableValues()) {
        for (int d = 0; d <= kMaxDecimals; ++d) {
            describe(blocks, v, d, input);
            lines += 2;
        }
        describeWords(blocks, v, input);
        lines += 2 * kUnitKinds;
    }
    // Speeds as the jobs hold them, mm/s.
    for (const float speed : {0.1f, 1.0f, 10.0f, 25.4f, 33.3333f, 100.0f, 250.0f, 1000.0f}) {
        describeWords(blocks, speed, input);
        lines += 2 * kUnitKinds;
    }
    std::mt19937 pick(7u);
    std::uniform_int_distribution<int> decimals(0, kMaxDecimals);
    int i = 0;
    for (const float v : randomValues()) {
        describe(blocks, v, decimals(pick), input);
        lines += 2;
        // Words cost twelve block runs a value, so only one value in fifty gets them. Those
        // indexes are even, which means they fall on the bed values and the halves from
        // randomValues.
        if (i++ % 50 == 0) {
            describeWords(blocks, v, input);
            lines += 2 * kUnitKinds;
        }
    }

    const testsupport::ToolResult result = testsupport::runPython(kScript, input, 300000);
    ASSERT_TRUE(result.started) << "python3 did not start";
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    // The script ends with exit code 0 even when numbers disagree, so only this text tells. On
    // failure the output lists up to eight of the disagreeing lines.
    EXPECT_EQ(result.out.trimmed(), QByteArray("ok ") + QByteArray::number(lines))
        << result.out.constData();
}

// Puts each comment line in front of a single feed move and lets rs274 list the result. A comment
// that swallowed the move or let its own text through would change the number of feeds.
TEST(CustomGCodeBlocksRunOracle, CommentLinesStayCommentsForLinuxCnc)
{
    const QString rs274 = QStandardPaths::findExecutable(QStringLiteral("rs274"));
    if (rs274.isEmpty())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: comments not checked";

    // A null closing character stands for a comment that runs to the end of its line.
    struct Chars
    {
        QChar opening;
        QChar closing;
    };
    const Chars styles[] = {{u';', QChar()}, {u'(', u')'}};
    const char *const texts[] = {"layer\none", "layer\r\none", "Cut 3mm)", "Cut (3mm",
                                 "Cut (3mm)", "\n(G1 X99)\n"};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Chars &style : styles) {
        for (const char *text : texts) {
            SCOPED_TRACE(QString(style.opening).toStdString() + " " + text);
            CustomGCodeBlocks blocks;
            blocks.setCommentChars(style.opening, style.closing, false);
            const QByteArray line = blocks.commentLine(QString::fromLatin1(text));
            EXPECT_EQ(line.count('\n'), 1);
            EXPECT_TRUE(line.endsWith('\n'));
            // The QString and the byte overload must agree; the texts are plain ASCII, where UTF-8
            // and Latin-1 give the same bytes.
            ASSERT_EQ(blocks.commentLine(QByteArray(text)), line);

            const QByteArray program = line + "G1 X1 F100\nM2\n";
            const QString in = dir.filePath(QStringLiteral("in.ngc"));
            const QString out = dir.filePath(QStringLiteral("out.txt"));
            QFile f(in);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(program);
            f.close();
            // The same file names serve every case, so an old listing left in place could pass for
            // the result of a run that wrote nothing.
            QFile::remove(out);
            const testsupport::ToolResult r = testsupport::runTool(
                rs274, {QStringLiteral("-g"), in, out}, {}, 60000, dir.path());
            ASSERT_TRUE(r.started);
            // rs274 can end with 0 after an error; what it prints besides "executing" is one.
            for (const QByteArray &said : (r.out + '\n' + r.err).split('\n')) {
                const QByteArray t = said.trimmed();
                EXPECT_TRUE(t.isEmpty() || t == "executing")
                    << "rs274: " << t.constData() << "\n" << program.constData();
            }
            QFile canon(out);
            ASSERT_TRUE(canon.open(QIODevice::ReadOnly));
            const QByteArray listing = canon.readAll();
            // None would mean the comment took in the G1 line, and two that text such as G1 X99
            // got out of its comment and ran.
            EXPECT_EQ(listing.count("STRAIGHT_FEED("), 1) << listing.constData();
            EXPECT_TRUE(listing.contains("STRAIGHT_FEED(1.0000, 0.0000, 0.0000"))
                << listing.constData();
            EXPECT_EQ(r.exitCode, 0);
        }
    }
}
