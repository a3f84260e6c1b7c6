#pragma once
// A model of GRBL 1.1's motion planner and its run time, written from GRBL's documented rules
// and independent of MotionSimulator, to judge the simulator's estimate where grbl-sim is not
// at hand. Each move becomes a block: its acceleration and rate are the most the axes allow
// along it; a corner's speed follows the junction deviation over the acceleration the axes
// allow along the corner's bisector (straight on: no limit; a reversal: a stop); the entry
// speeds are planned backwards from a stop at the last block in the buffer and forwards from
// the running block's speed, over the blocks the buffer holds while the host keeps it full;
// each block runs as a trapezoid from its entry to the next block's entry as planned when it
// starts. Arcs reach the planner as GRBL cuts them, chords within its arc tolerance ($12).
// `program` feeds it a G-code program as GRBL reads one: every move the program makes, the
// closing move to its finish included, and a stop wherever GRBL lets the motion come to rest.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace grblmodel {

struct Machine
{
    double rate[2] = {100.0, 100.0};    // mm/s of X and Y ($110, $111 / 60)
    double accel[2] = {1000.0, 1000.0}; // mm/s² ($120, $121)
    double deviation = 0.01;            // mm ($11)
    double arcTolerance = 0.002;        // mm ($12)
    int bufferBlocks = 15;              // blocks the planner holds, the running one included
    // Steps per mm of X and Y ($100, $101): GRBL plans each move to its target rounded to
    // whole steps, so a short chord runs along the steps' grid, not along the line it was
    // given. 0: the targets as given.
    double stepsPerMm[2] = {0.0, 0.0};
};

struct Move
{
    double x, y;
    double feed; // mm/s; ignored for a rapid
    bool rapid;
};

class Planner
{
public:
    explicit Planner(const Machine &machine)
        : m_machine(machine)
    {
    }

    // A straight move from the last target (the start is at 0, 0 unless start() said).
    void start(double x, double y)
    {
        m_x = x;
        m_y = y;
        m_px = onSteps(x, 0);
        m_py = onSteps(y, 1);
    }
    void line(const Move &move)
    {
        const double tx = onSteps(move.x, 0), ty = onSteps(move.y, 1);
        const double dx = tx - m_px, dy = ty - m_py;
        m_x = move.x;
        m_y = move.y;
        const double mm = std::hypot(dx, dy);
        if (mm <= 0.0)
            return; // GRBL drops a move of no steps
        m_px = tx;
        m_py = ty;
        Block b;
        b.mm = mm;
        b.ux = dx / mm;
        b.uy = dy / mm;
        b.accel = alongAxes(m_machine.accel, b.ux, b.uy);
        const double rapidRate = alongAxes(m_machine.rate, b.ux, b.uy);
        b.nominal = move.rapid ? rapidRate : std::min(move.feed, rapidRate);
        if (m_blocks.empty() || m_afterStop) {
            b.maxEntrySq = 0.0;
        } else {
            const Block &p = m_blocks.back();
            const double junction = junctionSq(p, b);
            b.maxEntrySq = std::min({junction, b.nominal * b.nominal, p.nominal * p.nominal});
        }
        m_afterStop = false;
        m_blocks.push_back(b);
    }
    // G2/G3 about (cx, cy) to (x, y), cut into chords as GRBL's arc generator does.
    void arc(double x, double y, double cx, double cy, bool clockwise, double feed)
    {
        const double rx0 = m_x - cx, ry0 = m_y - cy, rx1 = x - cx, ry1 = y - cy;
        const double radius = std::hypot(rx0, ry0);
        double travel = std::atan2(rx0 * ry1 - ry0 * rx1, rx0 * rx1 + ry0 * ry1);
        if (clockwise && travel >= -1e-9)
            travel -= 2 * M_PI;
        else if (!clockwise && travel <= 1e-9)
            travel += 2 * M_PI;
        const double tol = m_machine.arcTolerance;
        const int segments = int(std::floor(std::fabs(0.5 * travel * radius) / std::sqrt(tol * (2 * radius - tol))));
        const double theta0 = std::atan2(ry0, rx0);
        for (int i = 1; i < segments; ++i) {
            const double t = theta0 + travel * i / segments;
            line({cx + radius * std::cos(t), cy + radius * std::sin(t), feed, false});
        }
        line({x, y, feed, false});
    }
    // The motion comes to rest before the next move (a dwell, a state change).
    void stop() { m_afterStop = true; }

    // Every line of `gcode` in millimetres (G21), absolute (G90) or relative (G91), G0/G1
    // modal with F in mm/min. GRBL 1.1 in laser mode brings the motion to rest before a change
    // of the spindle state (M3/M4/M5) or of the coolant (M7/M8/M9), before an S change on a
    // line without a move under M3, and for a dwell (G4), whose time it adds. Words it does
    // not move for are passed over. Lines are those GRBL is sent: comments after ';' and in
    // parentheses are dropped.
    void program(const std::string &gcode)
    {
        std::istringstream in(gcode);
        std::string text;
        while (std::getline(in, text)) {
            const std::vector<Word> words = wordsOf(text);
            bool dwell = false, moves = false;
            double x = m_x, y = m_y, s = m_s, p = 0.0;
            for (const Word &w : words) {
                switch (w.letter) {
                case 'G':
                    if (w.value == 0.0 || w.value == 1.0)
                        m_motion = int(w.value);
                    else if (w.value == 4.0)
                        dwell = true;
                    else if (w.value == 90.0)
                        m_relative = false;
                    else if (w.value == 91.0)
                        m_relative = true;
                    break;
                case 'M': {
                    const int code = int(w.value);
                    const bool spindle = code >= 3 && code <= 5, coolant = code >= 7 && code <= 9;
                    if ((spindle && code != m_spindle) || (coolant && code != m_coolant))
                        stop();
                    if (spindle)
                        m_spindle = code;
                    else if (coolant)
                        m_coolant = code;
                    break;
                }
                case 'F': m_feed = w.value / 60.0; break;
                case 'S': s = w.value; break;
                case 'P': p = w.value; break;
                case 'X': x = m_relative ? m_x + w.value : w.value; moves = true; break;
                case 'Y': y = m_relative ? m_y + w.value : w.value; moves = true; break;
                default: break;
                }
            }
            if (s != m_s && !moves && m_spindle == 3)
                stop();
            m_s = s;
            if (dwell) {
                stop();
                m_dwell += p;
            } else if (moves) {
                line({x, y, m_feed, m_motion == 0});
            }
        }
    }

    // The run time of everything planned, in seconds.
    double seconds() const
    {
        const std::vector<Block> &blocks = m_blocks;
        double total = 0.0;
        double entry = 0.0; // of the block that runs next
        const size_t n = blocks.size();
        for (size_t k = 0; k < n; ++k) {
            // The buffer while block k runs: k and the blocks behind it, as many as it holds.
            const size_t end = std::min(n, k + size_t(m_machine.bufferBlocks));
            std::vector<double> entrySq(end - k + 1, 0.0);
            entrySq[0] = entry * entry;
            // Backwards from a stop after the last buffered block.
            double next = 0.0;
            for (size_t i = end; i-- > k + 1;) {
                const double e = std::min(blocks[i].maxEntrySq, next + 2 * blocks[i].accel * blocks[i].mm);
                entrySq[i - k] = e;
                next = e;
            }
            // Forwards from the running block's own entry.
            for (size_t i = k + 1; i < end; ++i) {
                const double reach = entrySq[i - 1 - k] + 2 * blocks[i - 1].accel * blocks[i - 1].mm;
                entrySq[i - k] = std::min(entrySq[i - k], reach);
            }
            const double exitSq = end > k + 1 ? entrySq[1] : 0.0;
            const Block &b = blocks[k];
            const double exit = std::sqrt(std::min(exitSq, entry * entry + 2 * b.accel * b.mm));
            total += trapezoid(b.mm, entry, b.nominal, exit, b.accel);
            entry = exit;
        }
        return total + m_dwell;
    }

private:
    struct Word
    {
        char letter;
        double value;
    };
    // The words of a line, upper case, without its comments.
    static std::vector<Word> wordsOf(const std::string &text)
    {
        std::vector<Word> words;
        bool inParen = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = char(std::toupper(static_cast<unsigned char>(text[i])));
            if (c == ';')
                break;
            if (c == '(' || c == ')') {
                inParen = c == '(';
                continue;
            }
            if (inParen || c < 'A' || c > 'Z')
                continue;
            char *end = nullptr;
            const double value = std::strtod(text.c_str() + i + 1, &end);
            words.push_back({c, value});
            i = size_t(end - text.c_str()) - 1;
        }
        return words;
    }

    struct Block
    {
        double mm = 0, ux = 0, uy = 0, accel = 0, nominal = 0, maxEntrySq = 0;
    };

    // `v` on axis `axis` where GRBL's planner puts it, when the steps are known: the nearest
    // whole step of the product in single precision (GRBL's floats), half a step away from 0.
    double onSteps(double v, int axis) const
    {
        const double perMm = m_machine.stepsPerMm[axis];
        if (!(perMm > 0.0))
            return v;
        const float steps = float(v) * float(perMm);
        return double(std::lround(steps)) / perMm;
    }
    static double alongAxes(const double limit[2], double ux, double uy)
    {
        double v = 1e30;
        if (ux != 0.0)
            v = std::min(v, limit[0] / std::fabs(ux));
        if (uy != 0.0)
            v = std::min(v, limit[1] / std::fabs(uy));
        return v;
    }
    double junctionSq(const Block &p, const Block &b) const
    {
        const double cosTheta = -(p.ux * b.ux + p.uy * b.uy);
        if (cosTheta > 0.999999)
            return 0.0; // a reversal
        if (cosTheta < -0.999999)
            return 1e30; // straight on
        double jx = b.ux - p.ux, jy = b.uy - p.uy;
        const double n = std::hypot(jx, jy);
        jx /= n;
        jy /= n;
        const double accel = alongAxes(m_machine.accel, jx, jy);
        const double s = std::sqrt(0.5 * (1.0 - cosTheta));
        return accel * m_machine.deviation * s / (1.0 - s);
    }
    static double trapezoid(double l, double vi, double v, double vo, double a)
    {
        const double up = (v * v - vi * vi) / (2 * a), down = (v * v - vo * vo) / (2 * a);
        if (up + down <= l)
            return (v - vi) / a + (v - vo) / a + (l - up - down) / v;
        const double vp = std::sqrt((2 * a * l + vi * vi + vo * vo) / 2);
        return (vp - vi) / a + (vp - vo) / a;
    }

    Machine m_machine;
    std::vector<Block> m_blocks;
    double m_x = 0.0, m_y = 0.0;   // where the program has sent the head
    double m_px = 0.0, m_py = 0.0; // where the planner has it, on the steps' grid
    bool m_afterStop = false;
    // The modal state `program` follows.
    int m_motion = 0;           // G0 or G1
    bool m_relative = false;    // G91
    double m_feed = 0.0;        // mm/s
    double m_s = 0.0;
    int m_spindle = 5;          // M3, M4 or M5
    int m_coolant = 9;          // M7, M8 or M9
    double m_dwell = 0.0;       // seconds of G4
};

} // namespace grblmodel
