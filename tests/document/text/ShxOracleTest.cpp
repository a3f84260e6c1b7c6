// SHX fonts of all three kinds, written by the test with random glyph programs, are read by
// our renderer and by an independent reader written in Python; glyph strokes, advance widths
// and the font metrics must agree.

#include "document/text/ShxRenderer.h"

#include "ShxTestFonts.h"
#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <random>

using shxtest::ShapeDef;

namespace {

constexpr int kStepsPerArc = 8;

// The independent reader, run as a script: it takes a JSON request on standard input and prints
// one answer per font, in request order. It picks a file layout by signature, then walks the glyph
// programs in double precision. Pen scale, position and stack carry over from glyph to glyph
// within a text; only the pen-down state is reset. Capital height is the height of X, and descent
// is what "Xj" adds to it: 20 for X and 27 for both gives 7. Request and answer keys must match
// those used in the test below.
const char kReader[] = R"PY(
import json, math, struct, sys

HEADERS = (b'AutoCAD-86 shapes 1.0', b'AutoCAD-86 shapes 1.1')

def split_name(d):
    z = d.find(b'\0')
    return d if z < 0 else d[z + 1:]

def read_font(data):
    """Returns (description, {code: program}) or None."""
    try:
        if len(data) <= 20:
            return None
        if data.startswith(HEADERS):
            return read_shapes(data)
        if data.startswith(b'AutoCAD-86 bigfont 1.0'):
            return read_big(data)
        if data.startswith(b'AutoCAD-86 unifont 1.0'):
            return read_uni(data)
    except (struct.error, ValueError, IndexError):
        return None
    return None

def read_shapes(data):
    (n,) = struct.unpack_from('<H', data, 28)
    index = [struct.unpack_from('<HH', data, 30 + 4 * i) for i in range(n)]
    pos = 30 + 4 * n
    desc = ''
    named = [True] * n
    if n and index[0][0] == 0:
        z = data.index(b'\0', pos)
        desc = data[pos:z].decode('utf-8')
        pos = z + 1
        index[0] = (0, 4)
        named[0] = False
    progs = {}
    for i, (code, ln) in enumerate(index):
        d = data[pos:pos + ln]
        if len(d) < ln:
            return None
        pos += ln
        progs[code] = split_name(d) if named[i] else d
    return desc, progs

def read_big(data):
    (nranges,) = struct.unpack_from('<H', data, 29)
    pos = 31 + 4 * nranges
    if pos > len(data):
        return None
    progs = {}
    end = None
    while end is None or pos + 8 <= end:
        code, ln, off = struct.unpack_from('<HHI', data, pos)
        pos += 8
        first = end is None
        if first:
            end = off
        elif code == 0:
            continue
        if off >= len(data) or off + ln > len(data):
            return None
        progs[code] = split_name(data[off:off + ln])
    return '', progs

def read_uni(data):
    (n,) = struct.unpack_from('<I', data, 25)
    if n > 65535:
        return None
    pos = 31
    z = data.index(b'\0', pos)
    desc = data[pos:z].decode('latin-1')
    pos = z + 1 + 6
    if pos > len(data):
        return None
    progs = {0: data[z + 1:pos]}
    for _ in range(1, n):
        code, ln = struct.unpack_from('<HH', data, pos)
        pos += 4
        d = data[pos:pos + ln]
        if len(d) < ln:
            return None
        pos += ln
        progs[code] = split_name(d)
    return desc, progs

STEPS = [(1, 0), (1, .5), (1, 1), (.5, 1), (0, 1), (-.5, 1), (-1, 1), (-1, .5),
         (-1, 0), (-1, -.5), (-1, -1), (-.5, -1), (0, -1), (.5, -1), (1, -1), (1, -.5)]
TURN = 2 * math.pi
MAX_CALLS = 4096

def sb(v):
    return v - 256 if v > 127 else v

class Pen:
    def __init__(self, progs):
        self.progs = progs
        self.scale = 1.0
        self.stack = []
        self.x = self.y = 0.0
        self.down = True
        self.strokes = []   # ('line', a, b) or ('arc', a, b, centre, r, start, sweep)

    def line(self, a, b):
        if a != b:
            self.strokes.append(('line', a, b))

    def arc(self, a, b, c, r, t0, t1, cw):
        if a == b:
            return
        sweep = t1 - t0
        if cw and sweep >= 0:
            sweep -= TURN
        elif not cw and sweep <= 0:
            sweep += TURN
        sweep = max(-TURN, min(TURN, sweep))
        if abs(sweep) <= 1e-5:
            self.strokes.append(('line', a, b))
        else:
            self.strokes.append(('arc', a, b, c, r, t0, sweep))

    def bulge(self, a, b, h):
        # h: signed sagitta; a positive one bulges to the right of a->b (counter-clockwise).
        if h == 0:
            return self.line(a, b)
        if a == b:
            return
        dx, dy = b[0] - a[0], b[1] - a[1]
        c = math.hypot(dx, dy)
        r = (h * h + c * c / 4) / (2 * abs(h))
        lx, ly = -dy / c, dx / c            # left of the travel direction
        off = (r - abs(h)) * (1 if h > 0 else -1)
        cx, cy = (a[0] + b[0]) / 2 + lx * off, (a[1] + b[1]) / 2 + ly * off
        self.arc(a, b, (cx, cy), r, math.atan2(a[1] - cy, a[0] - cx),
                 math.atan2(b[1] - cy, b[0] - cx), h < 0)

    def move(self, dx, dy):
        p = (self.x, self.y)
        q = (self.x + dx, self.y + dy)
        if self.down:
            self.line(p, q)
        self.x, self.y = q

    def arc_by_angles(self, r, a0, a1, cw):
        t0, t1 = math.radians(a0), math.radians(a1)
        cx, cy = self.x - r * math.cos(t0), self.y - r * math.sin(t0)
        turn = a1 - a0
        if cw and turn >= 0:
            turn -= 360
        elif not cw and turn <= 0:
            turn += 360
        if abs(turn) >= 360:      # a whole circle, as two halves back to the start
            tm = math.radians(a0 + turn / 2)
            p, q = (self.x, self.y), (cx + r * math.cos(tm), cy + r * math.sin(tm))
            if self.down and r > 0:
                self.arc(p, q, (cx, cy), r, t0, tm, cw)
                self.arc(q, p, (cx, cy), r, tm, t0, cw)
            return
        end = (cx + r * math.cos(t1), cy + r * math.sin(t1))
        if self.down:
            self.arc((self.x, self.y), end, (cx, cy), r, t0, t1, cw)
        self.x, self.y = end

    def glyph(self, code, chain, budget):
        prog = self.progs[code]
        chain.append(code)
        self.down = True
        i, n = 0, len(prog)
        skip = False
        while i < n:
            op = prog[i]; i += 1
            skipping, skip = skip, False
            need = {3: 1, 4: 1, 7: 1, 8: 2, 10: 2, 11: 5, 12: 3}.get(op, 0)
            if n - i < need:
                break
            args = prog[i:i + need]; i += need
            if op in (9, 13):
                stopped = False
                while True:
                    if n - i < 2:
                        stopped = True; break
                    dx, dy = sb(prog[i]), sb(prog[i + 1]); i += 2
                    if dx == 0 and dy == 0:
                        break
                    h = 0
                    if op == 13:
                        if n - i < 1:
                            stopped = True; break
                        h = sb(prog[i]); i += 1
                    if skipping:
                        continue
                    if op == 9:
                        self.move(dx * self.scale, dy * self.scale)
                    else:
                        self.bulge_move(dx, dy, h)
                if stopped:
                    break
                continue
            if skipping:
                continue
            if op == 1:
                self.down = True
            elif op == 2:
                self.down = False
            elif op == 3:
                if args[0]:
                    self.scale /= args[0]
            elif op == 4:
                self.scale *= args[0]
            elif op == 5:
                self.stack.append((self.x, self.y))
            elif op == 6:
                if self.stack:
                    self.x, self.y = self.stack.pop()
            elif op == 7:
                c = args[0]
                if c in self.progs and c not in chain and budget[0] < MAX_CALLS:
                    budget[0] += 1
                    self.glyph(c, chain, budget)
            elif op == 8:
                self.move(sb(args[0]) * self.scale, sb(args[1]) * self.scale)
            elif op == 10:
                o = args[1]
                cw = o >= 128
                s, span = (o >> 4) & 7, (o & 7) or 8
                self.arc_by_angles(args[0] * self.scale, 45 * s,
                                   45 * s + (-45 if cw else 45) * span, cw)
            elif op == 11:
                so, eo, hi, lo, o = args
                cw = o >= 128
                k = -1 if cw else 1
                s, span = (o >> 4) & 7, o & 7
                a0 = so * 45 / 256 * k + 45 * s
                a1 = 45 * (((s - span) if cw else (s + span)) % 8)
                if eo:
                    a1 -= (45 - eo * 45 / 256) * k
                if not cw and a1 < a0:
                    a1 += 360
                if cw and a1 > a0:
                    a1 -= 360
                self.arc_by_angles((hi * 256 + lo) * self.scale, a0, a1, cw)
            elif op == 12:
                self.bulge_move(sb(args[0]), sb(args[1]), sb(args[2]))
            elif op == 14:
                skip = True
            elif op >= 15:
                ux, uy = STEPS[op & 15]
                ln = (op >> 4) * self.scale
                self.move(ux * ln, uy * ln)
        chain.pop()

    def bulge_move(self, dx, dy, b):
        dx *= self.scale; dy *= self.scale
        p = (self.x, self.y)
        q = (p[0] + dx, p[1] + dy)
        if self.down:
            self.bulge(p, q, math.hypot(dx, dy) / 2 * b / 127)
        self.x, self.y = q

    def text(self, codes, spacing_units):
        for c in codes:
            if c in self.progs:
                self.glyph(c, [], [0])
                self.x += spacing_units

def bounds(strokes):
    if not strokes:
        return (0, 0, 0, 0)
    xs, ys = [], []
    for s in strokes:
        xs += [s[1][0], s[2][0]]; ys += [s[1][1], s[2][1]]
        if s[0] == 'arc':
            (cx, cy), r, t0, sw = s[3], s[4], s[5], s[6]
            for q in range(-8, 9):   # the axis directions inside the sweep
                t = q * math.pi / 2
                d = (t - t0) if sw > 0 else (t0 - t)
                if 0 <= d <= abs(sw):
                    xs.append(cx + r * math.cos(t)); ys.append(cy + r * math.sin(t))
    return (min(xs), min(ys), max(xs), max(ys))

def run(progs, text, spacing_units=0.0):
    pen = Pen(progs)
    pen.text([ord(ch) for ch in text], spacing_units)
    return pen

def sample(s, steps):
    if s[0] == 'line':
        return [s[1], s[2]]
    (cx, cy), r, t0, sw = s[3], s[4], s[5], s[6]
    pts = [s[1]]
    for i in range(1, steps):
        t = t0 + sw * i / steps
        pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    pts.append(s[2])
    return pts

req = json.load(sys.stdin)
out = []
for f in req['fonts']:
    font = read_font(open(f['path'], 'rb').read())
    if font is None:
        out.append({'ok': False}); continue
    desc, progs = font
    bx = bounds(run(progs, 'X').strokes)
    bxj = bounds(run(progs, 'Xj').strokes)
    h = bx[3] - bx[1]
    cap = h if h > 0 else 0.0
    descent = (bxj[3] - bxj[1]) - h if h > 0 else 0.0
    width_x = bx[2] - bx[0] if h > 0 else 0.0
    scale = f['size'] / cap if cap > 0 else 1.0
    shear = 0.3 if f['italic'] else 0.0
    texts = []
    for t in f['texts']:
        pen = run(progs, t, f['spacing'] / scale)
        strokes = [[[(x + shear * y) * scale, y * scale] for x, y in sample(s, f['steps'])]
                   for s in pen.strokes]
        width = run(progs, t, f['spacing'] / scale).x * scale
        chars = [run(progs, ch).x * scale for ch in t]
        texts.append({'strokes': strokes, 'width': width, 'charWidths': chars})
    out.append({'ok': True, 'description': desc, 'capHeight': cap, 'descent': descent,
                'widthX': width_x, 'scale': scale, 'texts': texts})
json.dump(out, sys.stdout)
)PY";

// The test casts i % 3 to this type, so the values must stay three in number and start at 0.
enum class Kind { Shapes, BigFont, UniFont };

// One generated font file together with the settings and texts that both readers apply to it, so
// that request and comparison work from the same values.
struct TestFont
{
    Kind kind = Kind::Shapes;
    QString path;
    QString description;
    int size = 100;
    bool italic = false;
    // Given in scaled units: the Python side divides it by the scale before adding it to the pen,
    // which moves in font units. Spacing 10 at scale 5 moves the pen by 2.
    float spacing = 0;
    QStringList texts;
};

// Random glyph programs that use every code, with sub-shape calls (cycles included) into
// shapes 1 to 6 and the letters.
class ProgramMaker
{
public:
    // The seed settles every program and, through pick() and chance(), the sizes and styles the
    // test draws as well. Adding or removing one draw changes all the data after it.
    explicit ProgramMaker(unsigned seed) : m_rng(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // pick() includes both ends, so 0 percent never holds and 100 percent always does.
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // Appends 3 to 18 random commands, then in a quarter of the programs a command that is cut
    // short. The callable list must not be empty, since a call picks an index from 0 to its size
    // less one.
    QByteArray program(const QList<int> &callable)
    {
        QByteArray b;
        const int ops = pick(3, 18);
        for (int k = 0; k < ops; ++k)
            op(b, callable, true);
        // The cut-off command has to stay last: any bytes after it would be read as its missing
        // operands.
        if (chance(25))
            truncatedTail(b);
        return b;
    }

private:
    // Keeps the low eight bits, so -7 is written as 0xF9 and read back as -7 by a reader that
    // takes the operand as signed.
    void put(QByteArray &b, int v) { b.append(static_cast<char>(v)); }
    // Draws again until the pair is not 0, 0, because in the lists of codes 9 and 13 that pair
    // marks the end. An accidental one would turn the rest of the list into commands.
    int nonZeroPair(QByteArray &b, int range)
    {
        int dx = 0, dy = 0;
        while (dx == 0 && dy == 0) {
            dx = pick(-range, range);
            dy = pick(-range, range);
        }
        put(b, dx);
        put(b, dy);
        return dx;
    }

    // Appends one random command with its operands. Nested calls pass allowNesting as false, which
    // limits the recursion to one level; cases 2 and 13 then append nothing, so a program can hold
    // fewer commands than were asked for.
    void op(QByteArray &b, const QList<int> &callable, bool allowNesting)
    {
        // Cases 0 to 14 have one value each, while 15, 16 and 17 fall to the default, so about one
        // command in six is a vector byte.
        switch (pick(0, 17)) {
        case 0: put(b, 1); break;
        case 1: put(b, 2); break;
        case 2:
            if (allowNesting) { // a balanced change of vector scale around a few commands
                const int n = pick(1, 3);
                // 4 2 takes the scale from 1 to 2, and the closing 3 2 takes it back to 1. The
                // Python pen keeps its scale from glyph to glyph, so a multiplication left open
                // would enlarge what is drawn after it.
                put(b, 4); put(b, n);
                for (int k = pick(1, 3); k > 0; --k)
                    op(b, callable, false);
                put(b, 3); put(b, n);
            }
            break;
        case 3: put(b, 3); put(b, chance(50) ? 0 : 1); break; // a zero divisor is ignored
        // Pushes and pops are drawn independently, so a pop can meet an empty stack. The Python
        // reader then leaves the pen where it is.
        case 4: put(b, 5); break;
        case 5: put(b, 6); break;
        // The operand is a single byte, which shapes 1 to 6 and the letters fit. A shape may call
        // itself or one of its callers; the Python reader ignores a call to a code that is still
        // being drawn and stops following calls after 4096 for one character of the text.
        case 6: put(b, 7); put(b, callable[pick(0, int(callable.size()) - 1)]); break;
        // Both offsets may be 0 here, since this command has no end marker. The pen then stays put
        // and the Python reader adds no stroke.
        case 7: put(b, 8); put(b, pick(-30, 30)); put(b, pick(-30, 30)); break;
        case 8:
            put(b, 9);
            for (int k = pick(1, 4); k > 0; --k)
                nonZeroPair(b, 20);
            // The zero pair ends the list; without it the commands that follow would be read as
            // further offsets.
            put(b, 0); put(b, 0);
            break;
        case 9: // octant arc, span 0 being a full circle
            // A radius of 0 is included: start and end then coincide, and the Python reader
            // neither draws nor moves.
            put(b, 10); put(b, pick(0, 15));
            // The top bit selects clockwise, the next three bits the starting octant and the low
            // three the number of octants. 0xA3 runs clockwise from 90 degrees over 3 octants, or
            // 135 degrees, and ends at -45.
            put(b, (chance(50) ? 0x80 : 0) | (pick(0, 7) << 4) | pick(0, 7));
            break;
        case 10: fractionalArc(b); break;
        // The last operand sets how far the arc bends from its chord: half the chord times the
        // value over 127. On a chord of 20, 127 gives 10, a half circle, and 0 gives a straight
        // line. The sign selects the side; positive runs counter-clockwise.
        case 11: put(b, 12); put(b, pick(-20, 20)); put(b, pick(-20, 20)); put(b, pick(-127, 127)); break;
        case 12:
            put(b, 13);
            for (int k = pick(1, 3); k > 0; --k) {
                nonZeroPair(b, 20);
                // Each pair is followed by its own bend, but the closing zero pair is not. The
                // range includes -128, slightly more than a half circle because the divisor is
                // 127.
                put(b, pick(-128, 127));
            }
            put(b, 0); put(b, 0);
            break;
        case 13:
            if (allowNesting) {
                // 14 makes the reader step over the next command, operands included. When the
                // nested pick appends nothing, the skip falls on whatever command comes next in
                // the program.
                put(b, 14);
                op(b, callable, false);
            }
            break;
        // In the Python reader a zero does nothing and reading goes on, so the commands after it
        // still count. Our renderer has to do the same for the strokes to agree.
        case 14: put(b, 0); break;
        // The high four bits are a length from 1 to 15 and the low four one of 16 directions. 0x14
        // is one unit straight up. Values below 0x10 are left out because they are command codes
        // or, for 0x0F, have no length.
        default: put(b, pick(0x10, 0xFF)); break; // vector byte
        }
    }

    // Writes start offset, end offset, radius high byte, radius low byte and octant byte. The high
    // byte stays 0, so the radius is 1 to 15. Offsets count in 256ths of an octant: with both at
    // 128 and octant byte 0x12, the arc starts at 45 + 22.5 = 67.5 degrees and ends at 135 - 22.5
    // = 112.5.
    void fractionalArc(QByteArray &b)
    {
        put(b, 11); put(b, pick(0, 255)); put(b, pick(0, 255)); put(b, 0); put(b, pick(1, 15));
        put(b, (chance(50) ? 0x80 : 0) | (pick(0, 7) << 4) | pick(0, 7));
    }

    // Appends a command whose operands or list stop too early. The Python reader ends the glyph
    // there but keeps what was complete: for 9, 1, 1, 2 the step (1, 1) is drawn and the lone 2 is
    // dropped.
    void truncatedTail(QByteArray &b)
    {
        // Lengths are passed explicitly because one of the strings contains a zero byte, which
        // would otherwise end it early.
        static const QByteArray tails[] = {
            QByteArray("\x03", 1), QByteArray("\x04", 1), QByteArray("\x07", 1),
            QByteArray("\x08\x05", 2), QByteArray("\x09\x01\x01\x02", 4),
            QByteArray("\x0a\x05", 2), QByteArray("\x0b\x01\x02\x00\x05", 5),
            QByteArray("\x0c\x01\x01", 3), QByteArray("\x0d\x02\x01\x10\x03", 5),
        };
        // The upper bound 8 is the last index of the nine tails above and has to change with them.
        b.append(tails[pick(0, 8)]);
    }

    std::mt19937 m_rng;
};

// Returns the largest absolute coordinate, which sets the tolerance of a whole text. At 2000 the
// test allows 1e-5 * 2000 + 1e-3 = 0.021.
double magnitude(const QJsonArray &strokes)
{
    // Starting at 1 covers texts without strokes and tiny drawings, so the tolerance never falls
    // below 0.00101.
    double m = 1.0;
    for (const QJsonValue &s : strokes)
        for (const QJsonValue &p : s.toArray())
            m = std::max({m, std::fabs(p.toArray()[0].toDouble()), std::fabs(p.toArray()[1].toDouble())});
    return m;
}

} // namespace

TEST(ShxOracle, StrokesWidthsAndMetricsAgreeWithAnIndependentReader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramMaker maker(20261221);

    const QList<int> helpers{1, 2, 3, 4, 5, 6};
    // X and j have to be among the letters, since capital height and descent are measured from
    // them.
    const QString letters = QStringLiteral("ABCDEFGHjX");
    QList<int> callable = helpers;
    for (QChar c : letters)
        callable.append(c.unicode());

    QList<TestFont> fonts;
    for (int i = 0; i < 24; ++i) {
        TestFont f;
        // 24 fonts in turn give eight of each kind.
        f.kind = static_cast<Kind>(i % 3);
        QList<ShapeDef> defs;
        // Defines shapes 1 to 6 in each font; with the letters below, every code in the callable
        // list then exists, so a generated call always has a target.
        for (int h : helpers)
            defs.append({static_cast<quint16>(h), "", maker.program(callable)});
        for (QChar c : letters) {
            ShapeDef d{c.unicode(), QByteArray("L") + char(c.unicode()), maker.program(callable)};
            if (c == QLatin1Char('X')) // a capital with a height, whatever follows
                d.program = shxtest::plainX().program + d.program;
            // The plain X goes in front, not behind, so that a cut-off tail stays at the end of
            // the program. With no height, the Python reader would fall back to scale 1 and the
            // requested size would go untested.
            defs.append(d);
        }
        QString extra;
        if (f.kind != Kind::Shapes) { // two-byte codes, drawn by the same programs
            const quint16 wide = f.kind == Kind::BigFont ? 0x8140 : 0x4E00;
            // The wide code is not added to the callable list, because a call's one-byte operand
            // could not hold it. It is reached only through the text.
            defs.append({wide, "W", maker.program(callable)});
            extra = QString(QChar(wide));
        }
        f.description = QStringLiteral("Random %1").arg(i);
        QByteArray file;
        switch (f.kind) {
        // The kind repeats every three fonts and i % 2 every two, so shapes files and big fonts
        // each get both values of this flag: fonts 0 and 3 are both shapes files, with 0 and 1.
        case Kind::Shapes: file = shxtest::shapesFile(f.description, defs, i % 2); break;
        // A big font stores no description, and the Python reader answers with an empty one, so
        // the expected text is emptied as well.
        case Kind::BigFont: file = shxtest::bigFontFile(defs, i % 2); f.description.clear(); break;
        case Kind::UniFont: file = shxtest::uniFontFile(f.description, defs); break;
        }
        f.path = dir.filePath(QStringLiteral("f%1.shx").arg(i));
        QFile out(f.path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file);
        // Closing flushes the buffered bytes; the Python process opens the file by path and must
        // find all of it.
        out.close();
        f.size = maker.pick(20, 300);
        f.italic = maker.chance(50);
        // Quarter steps, such as 10 / 4 = 2.5, are exact in float and double, so both sides start
        // from the same spacing.
        f.spacing = maker.chance(50) ? maker.pick(0, 40) / 4.0f : 0.0f;
        // The long text draws each letter twice, the second time with whatever scale and stack the
        // first pass left behind. None of the fonts defines "?", so it must add neither a stroke
        // nor any advance.
        f.texts = QStringList{QStringLiteral("X"), QStringLiteral("Xj"),
                              letters + extra + QStringLiteral("?") + letters};
        // Each letter on its own too, so that a disagreement can be traced to one glyph.
        for (QChar c : letters)
            f.texts.append(QString(c));
        fonts.append(f);
    }

    QJsonArray req;
    for (const TestFont &f : fonts)
        req.append(QJsonObject{{"path", f.path}, {"size", f.size}, {"italic", f.italic},
                               {"spacing", f.spacing}, {"steps", kStepsPerArc},
                               {"texts", QJsonArray::fromStringList(f.texts)}});
    // All fonts go in one request, so Python is started only once.
    const testsupport::ToolResult res = testsupport::runPython(
        kReader, QJsonDocument(QJsonObject{{"fonts", req}}).toJson());
    ASSERT_TRUE(res.started);
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    const QJsonArray answers = QJsonDocument::fromJson(res.out).array();
    // Answers are matched to fonts by position, so the counts must agree before any is indexed.
    ASSERT_EQ(answers.size(), fonts.size());

    for (int i = 0; i < fonts.size(); ++i) {
        const TestFont &f = fonts[i];
        SCOPED_TRACE(f.path.toStdString());
        const QJsonObject a = answers[i].toObject();
        ShxRenderer r;
        QFile in(f.path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // Both readers must agree on accepting the file. An answer for a rejected font holds no
        // texts, so a file refused by both still fails at the text count below.
        ASSERT_EQ(r.parse(in.readAll()), a["ok"].toBool());
        EXPECT_EQ(r.description(), a["description"].toString());
        // The metrics are in font units and are compared before size, slant and spacing are set;
        // the Python side also measures them on unscaled, upright strokes.
        EXPECT_NEAR(r.capHeight(), a["capHeight"].toDouble(), 1e-3);
        EXPECT_NEAR(r.descent(), a["descent"].toDouble(), 1e-3);
        EXPECT_NEAR(r.widthX(), a["widthX"].toDouble(), 1e-3);
        r.setSize(f.size);
        r.setItalic(f.italic);
        r.setLetterSpacing(f.spacing);
        // The scale is the size over the capital height, so the tolerance is relative: size 100 on
        // a capital of 20 gives 5, give or take 0.0005.
        EXPECT_NEAR(r.scale(), a["scale"].toDouble(), 1e-4 * a["scale"].toDouble());

        const QJsonArray texts = a["texts"].toArray();
        ASSERT_EQ(texts.size(), f.texts.size());
        for (int t = 0; t < f.texts.size(); ++t) {
            SCOPED_TRACE(f.texts[t].toStdString());
            const QJsonObject e = texts[t].toObject();
            const QJsonArray strokes = e["strokes"].toArray();
            // Float against double over long pen walks: a relative tolerance on the coordinates.
            const double tol = 1e-5 * magnitude(strokes) + 1e-3;
            // Sampled points are compared, not arc parameters, so the readers may store arcs
            // differently. They must still split strokes alike: a full circle counts as two half
            // arcs.
            const QList<QList<Point2>> got = r.shapeOutline(f.texts[t]).polylines(kStepsPerArc);
            ASSERT_EQ(got.size(), strokes.size());
            for (int s = 0; s < got.size(); ++s) {
                const QJsonArray pts = strokes[s].toArray();
                // Tells lines from arcs, 2 points against 9, and keeps the indexing below inside
                // both lists.
                ASSERT_EQ(got[s].size(), pts.size()) << "stroke " << s;
                for (int p = 0; p < pts.size(); ++p) {
                    const QJsonArray xy = pts[p].toArray();
                    // Fatal on purpose of readability: once the pen has drifted, the points after
                    // it would be off as well, and ASSERT ends the test at the first one.
                    ASSERT_NEAR(got[s][p].x, xy[0].toDouble(), tol) << "stroke " << s << " point " << p;
                    ASSERT_NEAR(got[s][p].y, xy[1].toDouble(), tol) << "stroke " << s << " point " << p;
                }
            }
            // The width is the pen's final x times the scale. It includes the spacing after the
            // last drawn character, but not the slant, which shifts strokes and not the pen.
            EXPECT_NEAR(r.textWidth(f.texts[t]), e["width"].toDouble(), tol);
            // One width per character, without spacing. Each code in the texts fits one UTF-16
            // unit, so QString and Python indexes match; the entry for "?" is 0.
            const QJsonArray chars = e["charWidths"].toArray();
            for (int c = 0; c < f.texts[t].size(); ++c)
                EXPECT_NEAR(r.charWidth(f.texts[t][c]), chars[c].toDouble(), tol) << c;
        }
    }
}
