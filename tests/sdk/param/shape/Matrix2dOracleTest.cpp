// numpy judges Matrix2d: for random matrices and arguments it builds each operation's 3×3
// row-vector form from the operation's point map, and checks the elements (M·Op), the point
// map of the result and the determinant against what Matrix2d computed.
#include "param/shape/Matrix2d.h"

#include "support/PythonOracle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// stdin: "op a0 .. aN | m0..m5 | r0..r5 | px py" lines. stdout: "checked N" and one line per
// disagreement.
const std::string kJudgeScript = R"PY(
import math, sys
import numpy as np

def rows(e):
    return np.array([[e[0], e[1], 0.0], [e[2], e[3], 0.0], [e[4], e[5], 1.0]])

def translate(dx, dy):
    return np.array([[1.0, 0, 0], [0, 1.0, 0], [dx, dy, 1.0]]), lambda x, y: (x + dx, y + dy)

def scale(cx, cy, sx, sy):
    return (np.array([[sx, 0, 0], [0, sy, 0], [cx - sx * cx, cy - sy * cy, 1.0]]),
            lambda x, y: (cx + sx * (x - cx), cy + sy * (y - cy)))

def rotate_sc(cx, cy, s, c):
    return (np.array([[c, s, 0], [-s, c, 0], [cx - cx * c + cy * s, cy - cx * s - cy * c, 1.0]]),
            lambda x, y: (cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c))

def shear_k(cx, cy, kx, ky):
    return (np.array([[1.0, ky, 0], [kx, 1.0, 0], [-kx * cy, -ky * cx, 1.0]]),
            lambda x, y: (x + kx * (y - cy), y + ky * (x - cx)))

rad = math.pi / 180
ops = {
    'translate': lambda a: translate(a[0], a[1]),
    'translateTo': lambda a: translate(a[2] - a[0], a[3] - a[1]),
    'scale': lambda a: scale(*a),
    'mirrorEx': lambda a: scale(*a),
    'rotateEx': lambda a: rotate_sc(*a),
    'rotate': lambda a: rotate_sc(a[0], a[1], math.sin(a[2] * rad), math.cos(a[2] * rad)),
    'mirror': lambda a: scale(a[0], a[1], -1.0 if a[3] else 1.0, -1.0 if a[2] else 1.0),
    'shearEx': lambda a: shear_k(*a),
    'shear': lambda a: shear_k(a[0], a[1], math.tan(a[2] * rad), math.tan(a[3] * rad)),
}

def close(got, want, bound):
    return np.all(np.abs(np.asarray(got) - np.asarray(want)) <= 1e-12 * np.asarray(bound) + 1e-300)

checked = 0
bad = []
for line in sys.stdin:
    head, m, r, p = line.split('|')
    head = head.split()
    op, a = head[0], [float(v) for v in head[1:]]
    m = [float(v) for v in m.split()]
    r = [float(v) for v in r.split()]
    px, py = [float(v) for v in p.split()]
    M = rows(m)
    if op == 'determinant':
        want = np.linalg.det(M[:2, :2])
        if not close(r[0], want, abs(m[0] * m[3]) + abs(m[1] * m[2])):
            bad.append('%s %r %r' % (op, r[0], want))
        checked += 1
        continue
    if op in ('postConcat', 'preConcat'):
        B = rows(a)
        first, second = (M, B) if op == 'postConcat' else (B, M)
        want = first @ second
        bound = np.abs(first) @ np.abs(second)
        fm, sm = first, second
        point = lambda x, y: tuple((np.array([x, y, 1.0]) @ fm @ sm)[:2])
    else:
        Op, pmap = ops[op](a)
        want = M @ Op
        bound = np.abs(M) @ np.abs(Op)
        mx, my = m[0] * px + m[2] * py + m[4], m[1] * px + m[3] * py + m[5]
        point = lambda x, y, pmap=pmap, mx=mx, my=my: pmap(mx, my)
    R = rows(r)
    if not close(R, want, bound):
        bad.append('%s elements %s want %s' % (line.strip(), R.tolist(), want.tolist()))
    got = (np.array([px, py, 1.0]) @ R)[:2]
    pbound = np.array([abs(px), abs(py), 1.0]) @ bound
    if not close(got, point(px, py), pbound[:2] * 4):
        bad.append('%s point %s want %s' % (line.strip(), got.tolist(), point(px, py)))
    checked += 1
print('checked', checked)
for b in bad[:20]:
    print(b)
)PY";

// stdin: "angle scale tx ty | e0..e5 | tx ty rotation scaleX scaleY shearX shearY" lines. The
// outputs rebuild the matrix in the row-vector form and match the generating values.
const std::string kDeconstructScript = R"PY(
import math, sys
import numpy as np

def rows(e):
    return np.array([[e[0], e[1], 0.0], [e[2], e[3], 0.0], [e[4], e[5], 1.0]])

checked = 0
bad = []
for line in sys.stdin:
    gen, m, out = [[float(v) for v in part.split()] for part in line.split('|')]
    angle, s, tx, ty = gen
    otx, oty, rot, sx, sy, shx, shy = out
    r = math.radians(rot)
    c, n = math.cos(r), math.sin(r)
    rebuilt = np.diag([sx, sy, 1.0]) @ np.array([[c, n, 0], [-n, c, 0], [0, 0, 1.0]])
    rebuilt[2, :2] = [otx, oty]
    M = rows(m)
    scale = 1e-12 * (np.abs(M).max() + 1)
    ok = np.all(np.abs(rebuilt - M) <= scale)
    ok = ok and abs(sx - s) <= 1e-12 * s and abs(sy - s) <= 1e-12 * s * 10
    ok = ok and abs(((rot - angle + 180) % 360) - 180) <= 1e-9 and abs(shx) <= 1e-6 and shy == 0
    if not ok:
        bad.append(line.strip())
    checked += 1
print('checked', checked)
for b in bad[:20]:
    print(b)
)PY";

// Each matrix goes through eleven operations and one determinant, so the judge receives 120000
// lines.
constexpr int kCases = 10000;
constexpr unsigned kSeed = 20261231;

// A leading space, then enough digits for Python's float to get back the same double. The stream's
// default of six digits would add errors far above the judge's 1e-12 bound.
void put(std::ostringstream &out, double v)
{
    char text[32];
    std::snprintf(text, sizeof text, " %.17g", v);
    out << text;
}

void put(std::ostringstream &out, const Matrix2d &m)
{
    out << " |";
    for (int i = 0; i < Matrix2d::kElementCount; ++i)
        put(out, m[i]);
}

bool sameBits(const Matrix2d &a, const Matrix2d &b)
{
    return std::memcmp(a.getMatrix(), b.getMatrix(), sizeof a.getMatrix()) == 0;
}

struct Operation
{
    // Shared with the script, which looks the name up in its ops dictionary or treats it as a
    // special case. An operation added here without its counterpart there stops the script with a
    // KeyError.
    const char *name;
    // How many of the six drawn values are written for the script. Several entries there unpack
    // the whole list, so a wrong count breaks the call.
    int argumentCount;
    // The result of the static form; the member forms are compared with it.
    std::function<Matrix2d(const Matrix2d &, const double *, bool &formsAgree)> run;
};

// Builds the table once, on the first call. Each entry works on copies of m, since the static
// forms change the matrix they are given. The result comes from the static form, and agree tells
// whether the other forms gave the same bits.
const std::vector<Operation> &operations()
{
    static const std::vector<Operation> all = {
        {"translate", 2,
         [](const Matrix2d &m, const double *a, bool &agree) {
             Matrix2d s = m, inPlace = m;
             Matrix2d::translate(s, a[0], a[1]);
             inPlace.translate(a[0], a[1]);
             // m is const, so calling the member on it selects the form that returns a new matrix,
             // while inPlace gets the modifying one.
             agree = sameBits(s, inPlace) && sameBits(s, static_cast<const Matrix2d &>(m).translate(a[0], a[1]));
             return s;
         }},
        {"translateTo", 4,
         [](const Matrix2d &m, const double *a, bool &agree) {
             Matrix2d s = m;
             // Entries that run a single form have nothing to compare. They must still set the
             // flag, because the test starts it at false and counts what stays false.
             agree = true;
             // Moves by the difference of two points: (1, 2) to (4, 6) shifts by (3, 4).
             return Matrix2d::translateTo(s, a[0], a[1], a[2], a[3]);
         }},
        {"scale", 4,
         [](const Matrix2d &m, const double *a, bool &agree) {
             Matrix2d s = m, inPlace = m;
             Matrix2d::scale(s, a[0], a[1], a[2], a[3]);
             inPlace.scale(a[0], a[1], a[2], a[3]);
             agree = sameBits(s, inPlace) && sameBits(s, m.scale(a[0], a[1], a[2], a[3]));
             return s;
         }},
        {"mirrorEx", 4,
         [](const Matrix2d &m, const double *a, bool &agree) {
             Matrix2d s = m;
             agree = true;
             // The last two arguments are plain factors about the centre, not restricted to 1 and
             // -1; the script judges this entry with the same formula as scale.
             return Matrix2d::mirrorEx(s, a[0], a[1], a[2], a[3]);
         }},
        {"rotateEx", 4,
         [](const Matrix2d &m, const double *a, bool &agree) {
             Matrix2d s = m;
             agree = true;
             // Sine comes before cosine, and the script unpacks them in that order. Swapped, a
             // rotation by 0 degrees would turn into one by 90.
             return Matrix2d::rotateEx(s, a[0], a[1], a[2], a[3]);
         }},
        {"rotate", 3,
         [](const Matrix2d &m, const double *a, bool &agree) {
             Matrix2d s = m, inPlace = m;
             Matrix2d::rotate(s, a[0], a[1], a[2]);
             inPlace.rotate(a[0], a[1], a[2]);
             agree = sameBits(s, inPlace) && sameBits(s, m.rotate(a[0], a[1], a[2]));
             return s;
         }},
        {"mirror", 4,
         [](const Matrix2d &m, const double *a, bool &agree) {
             // flipY is the third argument and flipX the fourth. flipX alone about centre (1, 2)
             // takes (4, 5) to (-2, 5).
             const bool flipY = a[2] != 0, flipX = a[3] != 0;
             Matrix2d s = m, inPlace = m;
             Matrix2d::mirror(s, a[0], a[1], flipY, flipX);
             inPlace.mirror(a[0], a[1], flipY, flipX);
             agree = sameBits(s, inPlace) && sameBits(s, m.mirror(a[0], a[1], flipY, flipX));
             return s;
         }},
        {"shearEx", 4,
         [](const Matrix2d &m, const double *a, bool &agree) {
             Matrix2d s = m;
             agree = true;
             return Matrix2d::shearEx(s, a[0], a[1], a[2], a[3]);
         }},
        {"shear", 4,
         [](const Matrix2d &m, const double *a, bool &agree) {
             Matrix2d s = m, inPlace = m;
             Matrix2d::shear(s, a[0], a[1], a[2], a[3]);
             inPlace.shear(a[0], a[1], a[2], a[3]);
             agree = sameBits(s, inPlace) && sameBits(s, m.shear(a[0], a[1], a[2], a[3]));
             return s;
         }},
        {"postConcat", 6,
         [](const Matrix2d &m, const double *a, bool &agree) {
             const Matrix2d b = Matrix2d::make(a[0], a[1], a[2], a[3], a[4], a[5]);
             Matrix2d s = m, inPlace = m, times = m;
             Matrix2d::postConcat(s, b);
             inPlace.postConcat(b);
             times *= b;
             // Points are row vectors, so m * b applies m first and then b; postConcat and both
             // operators share that order.
             agree = sameBits(s, inPlace) && sameBits(s, times) && sameBits(s, m.postConcat(b)) && sameBits(s, m * b);
             return s;
         }},
        {"preConcat", 6,
         [](const Matrix2d &m, const double *a, bool &agree) {
             const Matrix2d b = Matrix2d::make(a[0], a[1], a[2], a[3], a[4], a[5]);
             Matrix2d s = m, inPlace = m;
             Matrix2d::preConcat(s, b);
             inPlace.preConcat(b);
             // The product is b * m here, so b acts on a point before m does. No operator form is
             // compared.
             agree = sameBits(s, inPlace) && sameBits(s, m.preConcat(b));
             return s;
         }},
    };
    return all;
}

// Each matrix passes through the whole table, and the script recomputes the elements, the mapped
// point and the determinant from the inputs. Agreement between the C++ forms is counted on this
// side, since the script sees only the static form's result.
TEST(Matrix2dOracle, EveryOperationAgreesWithNumpy)
{
    if (!sdktest::pythonHasModule("numpy"))
        GTEST_SKIP() << "python3-numpy is not installed";
    std::mt19937_64 random(kSeed);
    std::uniform_real_distribution<double> value(-10, 10);
    std::uniform_real_distribution<double> angle(-180, 180);
    // Shear angles stay clear of 90°, where the tangent leaves any sensible tolerance.
    std::uniform_real_distribution<double> shearAngle(-80, 80);
    std::bernoulli_distribution coin(0.5);

    std::ostringstream lines;
    int disagreeing = 0;
    int written = 0;
    for (int n = 0; n < kCases; ++n) {
        const Matrix2d m = Matrix2d::make(value(random), value(random), value(random), value(random), value(random),
                                          value(random));
        const double px = value(random), py = value(random);
        for (const Operation &op : operations()) {
            double a[6];
            // All six values are drawn even if the operation uses two, and the blocks below
            // overwrite those that need a special range.
            for (double &v : a)
                v = value(random);
            // A std::string compares by content; comparing the char pointer with a literal would
            // compare addresses.
            const std::string name = op.name;
            if (name == "rotate")
                a[2] = angle(random);
            if (name == "rotateEx") {
                // Sine and cosine come from one angle, so the arguments describe a real rotation
                // instead of two unrelated values.
                const double t = angle(random) * Matrix2d::kDegreeToRadian;
                a[2] = std::sin(t);
                a[3] = std::cos(t);
            }
            if (name == "mirror") {
                a[2] = coin(random);
                a[3] = coin(random);
            }
            if (name == "shear") {
                a[2] = shearAngle(random);
                a[3] = shearAngle(random);
            }
            bool agree = false;
            const Matrix2d r = op.run(m, a, agree);
            if (!agree)
                ++disagreeing;
            lines << op.name;
            for (int i = 0; i < op.argumentCount; ++i)
                put(lines, a[i]);
            put(lines, m);
            put(lines, r);
            lines << " |";
            put(lines, px);
            put(lines, py);
            lines << '\n';
            ++written;
        }
        // A determinant line has no arguments and one number as its result. The "0 0" at its end
        // fills the point field, which the script parses before it looks at the operation.
        lines << "determinant";
        put(lines, m);
        lines << " |";
        put(lines, m.determinant());
        EXPECT_EQ(m.determinant(), Matrix2d::determinant(m));
        lines << " | 0 0\n";
        ++written;
    }
    EXPECT_EQ(disagreeing, 0) << "static, in-place and const forms differ";

    const sdktest::PythonAnswer answer = sdktest::runPython(kJudgeScript, lines.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    // The whole output must be this one line. A disagreement adds lines after it, and a lost case
    // lowers the count.
    EXPECT_EQ(answer.output, "checked " + std::to_string(written) + "\n");
}

// Builds matrices from a known angle, scale and shift, takes them apart and lets the script check
// both the rebuilt matrix and the original values. With a uniform scale the order of rotation and
// scaling does not matter, so both factors come back equal and the shear is zero, up to rounding.
TEST(Matrix2dOracle, DeconstructRebuildsRotationUniformScaleAndTranslation)
{
    if (!sdktest::pythonHasModule("numpy"))
        GTEST_SKIP() << "python3-numpy is not installed";
    std::mt19937_64 random(kSeed + 1);
    // The script compares angles modulo 360, so 350 and -10 count as the same rotation.
    std::uniform_real_distribution<double> angle(0, 360);
    // Positive factors keep the answer unique: scaling both axes by -1 equals a rotation by 180
    // degrees, and 0 would erase the angle.
    std::uniform_real_distribution<double> factor(0.1, 10);
    std::uniform_real_distribution<double> shift(-100, 100);

    std::ostringstream lines;
    int refused = 0;
    constexpr int kDeconstructCases = 1000;
    for (int n = 0; n < kDeconstructCases; ++n) {
        const double a = angle(random), s = factor(random), tx = shift(random), ty = shift(random);
        // The shift comes last, so tx and ty end up unchanged in the matrix; applied first, they
        // would be rotated and scaled too.
        const Matrix2d m = Matrix2d::makeRotate(a, 0, 0).scale(0, 0, s, s).translate(tx, ty);
        // The order is translation x and y, rotation in degrees, scale x and y, shear x and y,
        // matching the seven values the script unpacks.
        double out[7];
        if (!m.deconstruct(out[0], out[1], out[2], out[3], out[4], out[5], out[6]))
            ++refused;
        put(lines, a);
        put(lines, s);
        put(lines, tx);
        put(lines, ty);
        put(lines, m);
        lines << " |";
        for (double v : out)
            put(lines, v);
        lines << '\n';
    }
    EXPECT_EQ(refused, 0);
    const sdktest::PythonAnswer answer = sdktest::runPython(kDeconstructScript, lines.str());
    ASSERT_TRUE(answer.ran) << answer.error;
    EXPECT_EQ(answer.output, "checked " + std::to_string(kDeconstructCases) + "\n");
}

} // namespace
