// Running compiled blocks: the words a block writes against the template variables, the
// distance and unit modes it puts back, comment lines and the number text.
#include "laser/gcode/CustomGCodeBlocks.h"

#include "core/AppGlobals.h"
#include "core/geometry/Units.h"
#include "laser/gcode/GCodeTemplateVars.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

constexpr char kLineBreak = '\n';
constexpr char kSpace = ' ';
// Without comment characters set, ";" is the one comment the compiler always knows.
constexpr char kFallbackComment = ';';
// The length up to which the texts around a single word are copied as one fixed-size block.
constexpr qsizetype kShortText = CustomGCodeBlocks::kWordPadding;

constexpr int32_t kGrbl = 1;
constexpr int32_t kGrblM3 = 2;
// Its controller takes no G20/G21: units stay metric.
constexpr int32_t kUccnc = 8;

// Real-time bytes GRBL acts on as they arrive; a line break after them would be a line of its
// own.
constexpr char kGrblResume = '~';
constexpr char kGrblHold = '!';

constexpr int32_t kCoordinateDecimalsMetric = 3;
constexpr int32_t kCoordinateDecimalsImperial = 4;
// Speeds are held per second and written per minute.
constexpr float kSecondsPerMinute = 60.0f;
// Unit kinds that show lengths in inches but speeds in millimetres; their speed words follow
// the inch lengths all the same.
constexpr int kFirstInchLengthMmSpeedKind = 4;
constexpr int kLastInchLengthMmSpeedKind = 5;
constexpr int32_t kLastAxisVariable = GCodeTemplateVars::kZProbe;

constexpr int32_t kMaxDecimals = 9;
// Lines of a block whose dropping the runner tracks in one word.
constexpr int32_t kLineBits = 64;
constexpr int64_t kPow10Int[kMaxDecimals + 1] = {1,      10,      100,      1000,      10000,
                                                 100000, 1000000, 10000000, 100000000, 1000000000};
// The range of a 32-bit integer part; both bounds are exact floats.
constexpr float kIntPartMin = -2147483648.0f;
constexpr float kIntPartEnd = 2147483648.0f;

const QString kValueMark = QStringLiteral("%1");

bool isAxis(int32_t index)
{
    return index >= 0 && index <= kLastAxisVariable;
}

int32_t clampDecimals(int32_t decimals)
{
    return std::clamp(decimals, 0, kMaxDecimals);
}

// 0 to 999 without leading zeros: the whole part of nearly every coordinate, speed and power a
// job writes, copied in one piece where counting and dividing out its digits would branch on
// their number.
struct WholeText
{
    char digits[3];
    uint8_t length;
};

constexpr int32_t kWholeTextCount = 1000;

constexpr std::array<WholeText, kWholeTextCount> kWholeTexts = [] {
    std::array<WholeText, kWholeTextCount> rows{};
    for (int n = 0; n < kWholeTextCount; ++n) {
        WholeText &row = rows[static_cast<size_t>(n)];
        const int length = n >= 100 ? 3 : n >= 10 ? 2 : 1;
        int rest = n;
        for (int at = length - 1; at >= 0; --at) {
            row.digits[at] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        row.length = static_cast<uint8_t>(length);
    }
    return rows;
}();

// The number text of formatNumberInto; inline, for the runner writes one for most words.
inline int32_t writeNumber(char *buffer, float value, int32_t decimals, bool &numberError)
{
    // Converting such a value to an integer is undefined; whoever sends the output learns of
    // it by the flag and refuses it.
    if (!(value >= kIntPartMin && value < kIntPartEnd)) {
        buffer[0] = '0';
        buffer[1] = '\0';
        numberError = true;
        return 1;
    }
    const int32_t places = clampDecimals(decimals);
    const int32_t whole = static_cast<int32_t>(value);
    // value - whole is exact in a float; the product is rounded once, as a float.
    const float scaled =
        std::fabs(value - static_cast<float>(whole)) * gcodenumber::kPow10Float[places];
    // Below 10^9 + 1: the fraction was less than one before the product's rounding. Not
    // negative, so half up in double is roundFloat's whole number, without its way back to a
    // float.
    uint32_t fraction = static_cast<uint32_t>(static_cast<double>(scaled) + 0.5);
    uint64_t integerPart = static_cast<uint64_t>(std::abs(static_cast<int64_t>(whole)));
    if (fraction == static_cast<uint32_t>(kPow10Int[places])) {
        ++integerPart;
        fraction = 0;
    }

    char *out = buffer;
    *out = '-';
    out += value < 0.0f ? 1 : 0;
    // At most 2^31: the integer part of a value below it, or of one rounded up to it.
    const uint32_t integerDigits = static_cast<uint32_t>(integerPart);
    if (integerDigits < uint32_t(kWholeTextCount)) {
        // The row's fourth byte lands after the digits, where the next character goes.
        const WholeText &row = kWholeTexts[integerDigits];
        std::memcpy(out, &row, sizeof row);
        out += row.length;
    } else {
        out += gcodenumber::digitCount(integerDigits);
        gcodenumber::digitsBefore(out, integerDigits);
    }
    if (places > 0 && fraction > 0) {
        *out++ = '.';
        if (places == gcodenumber::kTablePlaces) {
            const gcodenumber::FractionText &row = gcodenumber::kFractionTexts[fraction];
            std::memcpy(out, row.digits, sizeof row.digits);
            out += row.length;
        } else {
            // All the places, leading zeros included, then the trailing zeros dropped; the
            // fraction is not 0, so one digit at least stays.
            for (int32_t at = places - 1; at >= 0; --at) {
                out[at] = static_cast<char>('0' + fraction % 10u);
                fraction /= 10u;
            }
            int32_t length = places;
            while (out[length - 1] == '0')
                --length;
            out += length;
        }
    }
    *out = '\0';
    return static_cast<int32_t>(out - buffer);
}

bool endsWithLineBreak(const QByteArray &text)
{
    return !text.isEmpty() && text.back() == kLineBreak;
}

// The pieces of a block are a few bytes long: fixed-size copies that overlap where the size lies
// between two of them cost less than a library call per piece.
inline void copyShort(char *to, const char *from, qsizetype size)
{
    if (size > 16 && size <= 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8 && size <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size > 0 && size < 4) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    } else if (size > 32) {
        std::memcpy(to, from, size_t(size));
    }
}

// Collects a block's bytes on the stack and hands them to the output in one append: a block
// runs for every move of a job and is made of a handful of short pieces.
class BlockWriter
{
public:
    explicit BlockWriter(QByteArray &out) : m_out(out) {}
    ~BlockWriter() { flush(); }
    BlockWriter(const BlockWriter &) = delete;
    BlockWriter &operator=(const BlockWriter &) = delete;

    void append(const char *data, qsizetype size)
    {
        if (m_used + size > kSize) {
            flush();
            if (size > kSize) {
                m_out.append(data, size);
                return;
            }
        }
        copyShort(m_buffer + m_used, data, size);
        m_used += size;
    }
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    void append(char c)
    {
        if (m_used == kSize)
            flush();
        m_buffer[m_used++] = c;
    }
    // Room for `size` bytes (at most the buffer's) written in place, then kept by commit.
    char *room(qsizetype size)
    {
        if (m_used + size > kSize)
            flush();
        return m_buffer + m_used;
    }
    void commit(qsizetype size) { m_used += size; }
    // The bytes not yet handed to the output.
    qsizetype pending() const { return m_used; }
    char firstPending() const { return m_buffer[0]; }
    char lastPending() const { return m_buffer[m_used - 1]; }
    void flush()
    {
        if (m_used > 0)
            m_out.append(m_buffer, m_used);
        m_used = 0;
    }

private:
    static constexpr qsizetype kSize = 256;
    QByteArray &m_out;
    char m_buffer[kSize];
    qsizetype m_used = 0;
};

} // namespace

bool CustomGCodeBlocks::runBlock(const QString &key, QByteArray &out, GCodeTemplateVars &vars,
                                 bool fullOutput)
{
    const CustomGCodeProgram *program = runnableProgram(key);
    return program && runProgram(*program, out, vars, fullOutput);
}

const CustomGCodeProgram *CustomGCodeBlocks::runnableProgram(const QString &key) const
{
    const auto found = m_compiled.constFind(key);
    if (found == m_compiled.constEnd())
        return nullptr;
    const CustomGCodeProgram &program = found.value();
    if (program.ok && program.tokens.isEmpty()) {
        const auto substitute = m_substitutes.constFind(key);
        if (substitute != m_substitutes.constEnd()) {
            const auto replacement = m_compiled.constFind(substitute.value());
            if (replacement != m_compiled.constEnd())
                return &replacement.value();
        }
    }
    return &program;
}

const CustomGCodeToken *CustomGCodeBlocks::unsetVariable(const CustomGCodeProgram &program,
                                                         const GCodeTemplateVars &vars) const
{
    for (const CustomGCodeToken &token : program.tokens) {
        if (!token.hasVariable || token.optional || token.isComment)
            continue;
        const int32_t index = token.variableIndex;
        if (index < 0 || index >= GCodeTemplateVars::kEntryCount)
            continue;
        const GCodeTemplateVars::Entry &e = vars.entries[size_t(index)];
        // An axis word left out keeps that axis where it is, which is what a missing axis word
        // means to the controller; any other word without its number is a different command.
        if (e.deltaSet || !e.present || isAxis(index) || e.valueSet)
            continue;
        return &token;
    }
    return nullptr;
}

bool CustomGCodeBlocks::writesWords(const CustomGCodeProgram &program, bool moves)
{
    bool word = false;
    bool axis = false;
    for (const CustomGCodeToken &token : program.tokens) {
        if (token.isComment || token.isNewline || token.isMode)
            continue;
        if (token.hasVariable && isAxis(token.variableIndex))
            axis = true;
        QString text = token.text;
        text.remove(kValueMark);
        for (const QChar c : std::as_const(text)) {
            if (c.isLetterOrNumber() || (token.isByte && !c.isSpace()))
                word = true;
        }
    }
    return word && (axis || !moves);
}

bool CustomGCodeBlocks::writesVariable(const CustomGCodeProgram &program, int32_t index)
{
    return std::any_of(program.tokens.cbegin(), program.tokens.cend(),
                       [index](const CustomGCodeToken &token) {
                           return token.hasVariable && !token.isComment
                               && token.variableIndex == index;
                       });
}

QList<bool> CustomGCodeBlocks::droppedLines(const CustomGCodeProgram &program,
                                            const GCodeTemplateVars &vars) const
{
    // Per line: 0 no change-only variable, 1 only unchanged ones, 2 one of them changed.
    QList<int> state;
    for (const CustomGCodeToken &token : program.tokens) {
        if (!token.changeOnly || !token.hasVariable || token.line < 0)
            continue;
        if (state.size() <= token.line)
            state.resize(token.line + 1, 0);
        const GCodeTemplateVars::Entry e = vars.entry(token.variableIndex);
        const bool relativeAxis = m_relativeAxes && isAxis(token.variableIndex);
        const bool changed =
            e.deltaSet || (!relativeAxis && e.valueSet && (!e.lastSet || e.value != e.last));
        int &s = state[token.line];
        s = std::max(s, changed ? 2 : 1);
    }
    QList<bool> dropped(state.size(), false);
    for (qsizetype i = 0; i < state.size(); ++i)
        dropped[i] = state.at(i) == 1;
    return dropped;
}

namespace {

// Takes a variable's pending delta, or its value, into value and says whether the run writes
// it: a delta always (every variable in full output), a value when the step is not optional or
// the value changed; never where the variable first shows in the run, which only marks it
// present.
[[gnu::always_inline]] inline bool takeForWriting(GCodeTemplateVars::Entry &held, uint8_t flags,
                                                  bool relativeAxis, bool fullOutput, float &value)
{
    const bool deltaSet = held.deltaSet;
    const bool valueSet = held.valueSet;
    value = deltaSet ? held.delta : (valueSet && !relativeAxis ? held.value : 0.0f);
    if (deltaSet) {
        held.delta = 0.0f;
        held.deltaSet = false;
    }
    bool write = deltaSet || fullOutput;
    if (!write && !relativeAxis && valueSet)
        write = (flags & CustomGCodeStep::kOptional) == 0 || !held.lastSet || value != held.last;
    if (!held.present) {
        held.present = true;
        write = false;
    }
    return write;
}

} // namespace

[[gnu::always_inline]] inline float CustomGCodeBlocks::convertedStepNumber(uint8_t flags, float number,
                                                                          int32_t &decimals) const
{
    const DisplayUnits &units = appGlobals.deviceUnits;
    if ((flags & CustomGCodeStep::kPower) != 0) {
        decimals = m_powerDecimals;
        return number;
    }
    if ((flags & CustomGCodeStep::kSpeed) != 0) {
        decimals = m_coordinateDecimals - 1;
        const float perMinute = number * kSecondsPerMinute;
        if (units.kind >= kFirstInchLengthMmSpeedKind && units.kind <= kLastInchLengthMmSpeedKind)
            return perMinute / geom::kMmPerInch;
        return perMinute * units.lengthFactor;
    }
    decimals = m_coordinateDecimals;
    if ((flags & CustomGCodeStep::kAxis) != 0)
        return number * units.lengthFactor;
    return number;
}

float CustomGCodeBlocks::convertedNumber(int32_t index, float number, int32_t &decimals) const
{
    uint8_t flags = 0;
    if (index == GCodeTemplateVars::kPower)
        flags = CustomGCodeStep::kPower;
    else if (index == GCodeTemplateVars::kSpeed)
        flags = CustomGCodeStep::kSpeed;
    else if (isAxis(index))
        flags = CustomGCodeStep::kAxis;
    return convertedStepNumber(flags, number, decimals);
}

QByteArray CustomGCodeBlocks::markerText(const CustomGCodeToken &token, const char *word) const
{
    if (token.cached && token.hasMark)
        return token.before + word + token.after;
    QString text = token.text;
    text.replace(kValueMark, QLatin1String(word));
    return text.toUtf8();
}

bool CustomGCodeBlocks::runProgram(const CustomGCodeProgram &program, QByteArray &out,
                                   GCodeTemplateVars &vars, bool fullOutput)
{
    if (!program.ok) {
        qDebug().noquote() << "GCode: custom block not run:" << program.error;
        return false;
    }

    if (program.plain && program.stepped && m_plainRuns && !program.mayDropLines && !fullOutput
        && m_wantedImperial == m_currentImperial && m_wantedAbsolute == m_currentAbsolute) {
        runPlainProgram(program, out, vars);
        return true;
    }

    // Written straight into out; `start` is where this block's bytes begin.
    const qsizetype start = out.size();
    if (m_wantedImperial != m_currentImperial)
        emitModeCommand(m_wantedImperial ? kModeImperial : kModeMetric, out, vars);
    if (m_wantedAbsolute != m_currentAbsolute)
        emitModeCommand(m_wantedAbsolute ? kModeAbsolute : kModeRelative, out, vars);
    BlockWriter block(out);

    // The lines to drop, as bits while the change-only words stand on the first lines (as they
    // always do in practice), else as the list.
    uint64_t droppedBits = 0;
    QList<bool> dropped;
    bool longProgram = false;
    if (!fullOutput && program.mayDropLines) {
        uint64_t watched = 0;
        uint64_t changedBits = 0;
        for (const CustomGCodeToken &token : program.tokens) {
            if (!token.changeOnly || !token.hasVariable || token.line < 0)
                continue;
            if (token.line >= kLineBits) {
                longProgram = true;
                break;
            }
            const int32_t index = token.variableIndex;
            const bool relativeAxis = m_relativeAxes && isAxis(index);
            bool changed = false;
            if (index >= 0 && index < GCodeTemplateVars::kEntryCount) {
                const GCodeTemplateVars::Entry &e = vars.entries[size_t(index)];
                changed = e.deltaSet
                    || (!relativeAxis && e.valueSet && (!e.lastSet || e.value != e.last));
            }
            const uint64_t bit = uint64_t(1) << token.line;
            watched |= bit;
            if (changed)
                changedBits |= bit;
        }
        if (longProgram)
            dropped = droppedLines(program, vars);
        else
            droppedBits = watched & ~changedBits;
    }
    char number[kNumberBufferSize];

    if (program.stepped) {
        const bool dropping = longProgram ? dropped.contains(true) : droppedBits != 0;
        const char *const pool = program.stepBytes.constData();
        for (const CustomGCodeStep &step : program.steps) {
            if (dropping && step.line >= 0) {
                const bool drop = longProgram
                    ? step.line < dropped.size() && dropped.at(step.line)
                    : step.line < kLineBits && ((droppedBits >> step.line) & 1u) != 0;
                if (drop)
                    continue;
            }
            if ((step.flags & CustomGCodeStep::kComment) != 0 && m_suppressComments)
                continue;
            const char *const bytes = pool + step.offset;

            if (step.kind == CustomGCodeStep::kVariable) {
                const int32_t index = step.index;
                GCodeTemplateVars::Entry &held = vars.entries[size_t(index)];
                const bool relativeAxis =
                    m_relativeAxes && (step.flags & CustomGCodeStep::kAxis) != 0;
                float value = 0.0f;
                if (!takeForWriting(held, step.flags, relativeAxis, fullOutput, value))
                    continue;
                int32_t decimals = 0;
                const float converted = convertedStepNumber(step.flags, value, decimals);
                block.append(bytes, step.beforeLength);
                block.commit(
                    writeNumber(block.room(kNumberBufferSize), converted, decimals, m_numberError));
                block.append(bytes + step.beforeLength, step.afterLength);
                held.last = value;
                held.lastSet = true;
                continue;
            }

            if (step.kind == CustomGCodeStep::kMode) {
                const char *word = nullptr;
                switch (step.index) {
                case CustomGCodeToken::kModeRelative: {
                    const GCodeTemplateVars::Entry &mode =
                        vars.entries[size_t(GCodeTemplateVars::kDistanceMode)];
                    if (fullOutput || (mode.valueSet && mode.value != 0.0f))
                        word = "G91";
                    break;
                }
                case CustomGCodeToken::kModeAbsolute:
                    if (fullOutput || vars.value(GCodeTemplateVars::kDistanceMode, false) != 1.0f)
                        word = "G90";
                    break;
                default:
                    word = vars.isRelativeOrUnknown() ? "G91" : "G90";
                    break;
                }
                if (word) {
                    block.append(bytes, step.beforeLength);
                    if ((step.flags & CustomGCodeStep::kMarked) != 0) {
                        block.append(word, qsizetype(std::strlen(word)));
                        block.append(bytes + step.beforeLength, step.afterLength);
                    }
                }
                continue;
            }

            if ((step.flags & CustomGCodeStep::kMotionWord) != 0 && !vars.verbose && !fullOutput
                && vars.motionModeKnown) {
                const float motion = vars.value(GCodeTemplateVars::kMotionMode, false);
                if ((step.modalWord == kRapidWord && motion == 0.0f)
                    || (step.modalWord == kCutWord && motion == 1.0f))
                    continue;
            }
            block.append(bytes, step.beforeLength);
            switch (step.modalWord) {
            case kNotModal:
                break;
            case kRapidWord:
                vars.setMotionRapid();
                vars.motionModeKnown = true;
                break;
            case kCutWord:
                vars.setMotionFeed();
                vars.motionModeKnown = true;
                break;
            case kAbsoluteWord:
                m_currentAbsolute = true;
                break;
            case kRelativeWord:
                m_currentAbsolute = false;
                break;
            case kMetricWord:
                m_currentImperial = false;
                break;
            case kImperialWord:
                m_currentImperial = true;
                break;
            default:
                break;
            }
        }
    } else {
        for (const CustomGCodeToken &token : program.tokens) {
            if (token.line >= 0) {
                const bool drop = longProgram
                    ? token.line < dropped.size() && dropped.at(token.line)
                    : token.line < kLineBits && ((droppedBits >> token.line) & 1u) != 0;
                if (drop)
                    continue;
            }
            if (token.isComment && m_suppressComments)
                continue;

            if (token.isMode) {
                switch (token.mode) {
                case CustomGCodeToken::kModeRelative: {
                    const GCodeTemplateVars::Entry &mode =
                        vars.entries[size_t(GCodeTemplateVars::kDistanceMode)];
                    if (fullOutput || (mode.valueSet && mode.value != 0.0f))
                        block.append(markerText(token, "G91"));
                    break;
                }
                case CustomGCodeToken::kModeAbsolute:
                    if (fullOutput || vars.value(GCodeTemplateVars::kDistanceMode, false) != 1.0f)
                        block.append(markerText(token, "G90"));
                    break;
                default:
                    block.append(markerText(token, vars.isRelativeOrUnknown() ? "G91" : "G90"));
                    break;
                }
                continue;
            }

            if (token.hasVariable) {
                const int32_t index = token.variableIndex;
                if (index < 0 || index >= GCodeTemplateVars::kEntryCount)
                    continue;
                // Field by field: the emitters have just stored them one by one, and a whole-entry
                // copy would wait for every one of those stores to land.
                GCodeTemplateVars::Entry &held = vars.entries[size_t(index)];
                const bool deltaSet = held.deltaSet;
                const bool valueSet = held.valueSet;
                const bool lastSet = held.lastSet;
                const bool present = held.present;
                const bool relativeAxis = m_relativeAxes && isAxis(index);
                const float value =
                    deltaSet ? held.delta : (valueSet && !relativeAxis ? held.value : 0.0f);
                if (deltaSet) {
                    held.delta = 0.0f;
                    held.deltaSet = false;
                }
                bool write = deltaSet || fullOutput;
                if (!write && !relativeAxis && valueSet)
                    write = !token.optional || !lastSet || value != held.last;
                if (!present) {
                    held.present = true;
                    write = false;
                }
                if (!write)
                    continue;
                int32_t decimals = 0;
                const float converted = convertedNumber(index, value, decimals);
                if (token.cached && token.hasMark) {
                    block.append(token.before);
                    block.commit(
                        writeNumber(block.room(kNumberBufferSize), converted, decimals, m_numberError));
                    block.append(token.after);
                } else {
                    const int32_t length = writeNumber(number, converted, decimals, m_numberError);
                    QString text = token.text;
                    text.replace(kValueMark, QString::fromLatin1(number, length));
                    block.append(text.toUtf8());
                }
                vars.setLast(index, value);
                continue;
            }

            if (!token.isComment && !token.isNewline && !vars.verbose && !fullOutput &&
                vars.motionModeKnown) {
                const float motion = vars.value(GCodeTemplateVars::kMotionMode, false);
                if ((token.modalWord == kRapidWord && motion == 0.0f) ||
                    (token.modalWord == kCutWord && motion == 1.0f))
                    continue;
            }
            if (token.isByte && token.text.size() == 1)
                block.append(static_cast<char>(token.text.at(0).unicode() & 0xFF));
            else if (token.cached && !token.hasMark)
                block.append(token.before);
            else
                block.append(token.text.toUtf8());
            switch (token.modalWord) {
            case kRapidWord:
                vars.setMotionRapid();
                vars.motionModeKnown = true;
                break;
            case kCutWord:
                vars.setMotionFeed();
                vars.motionModeKnown = true;
                break;
            case kAbsoluteWord:
                m_currentAbsolute = true;
                break;
            case kRelativeWord:
                m_currentAbsolute = false;
                break;
            case kMetricWord:
                m_currentImperial = false;
                break;
            case kImperialWord:
                m_currentImperial = true;
                break;
            default:
                break;
            }
        }
    }

    // The block's bytes are those from `start` in out and those still pending; the line break
    // joins the pending ones so that the block reaches out in one append.
    const bool flushed = out.size() > start;
    if (flushed || block.pending() > 0) {
        const char last = block.pending() > 0 ? block.lastPending() : out.back();
        const char first = flushed ? out.at(start) : block.firstPending();
        const bool realTimeByte = (m_flavor == kGrbl || m_flavor == kGrblM3) &&
                                  (first == kGrblResume || first == kGrblHold);
        if (last != kLineBreak && !realTimeByte)
            block.append(kLineBreak);
    }
    block.flush();
    return true;
}

// The stepped run above without what a plain program cannot hold (dropped lines, comments,
// markers, distance and unit words) and without fullOutput: the same bytes, written into room
// opened at the end of out, and the same changes to the variables and modes.
void CustomGCodeBlocks::runPlainProgram(const CustomGCodeProgram &program, QByteArray &out,
                                        GCodeTemplateVars &vars)
{
    const qsizetype start = out.size();
    const qsizetype room = program.plainBytes;
    if (out.capacity() - start < room)
        out.reserve(std::max(start + room, out.capacity() * 2));
    out.resize(start + room);
    char *const first = out.data() + start;
    char *at = first;
    const char *const pool = program.stepBytes.constData();
    const bool relativeAxes = m_relativeAxes;
    for (const CustomGCodeStep &step : program.steps) {
        const char *const bytes = pool + step.offset;
        if (step.kind == CustomGCodeStep::kVariable) {
            GCodeTemplateVars::Entry &held = vars.entries[size_t(step.index)];
            const bool axis = (step.flags & CustomGCodeStep::kAxis) != 0;
            // An axis counted only through its deltas is written when it has one; nearly every
            // run leaves most of the axes out, so they are let go first.
            if (relativeAxes && axis && !held.deltaSet) {
                held.present = true;
                continue;
            }
            float value = 0.0f;
            if (!takeForWriting(held, step.flags, relativeAxes && axis, false, value))
                continue;
            int32_t decimals = 0;
            const float converted = convertedStepNumber(step.flags, value, decimals);
            copyShort(at, bytes, step.beforeLength);
            at += step.beforeLength;
            at += writeNumber(at, converted, decimals, m_numberError);
            copyShort(at, bytes + step.beforeLength, step.afterLength);
            at += step.afterLength;
            held.last = value;
            held.lastSet = true;
            continue;
        }

        if ((step.flags & CustomGCodeStep::kMotionWord) != 0 && !vars.verbose
            && vars.motionModeKnown) {
            const float motion = vars.value(GCodeTemplateVars::kMotionMode, false);
            if ((step.modalWord == kRapidWord && motion == 0.0f)
                || (step.modalWord == kCutWord && motion == 1.0f))
                continue;
        }
        copyShort(at, bytes, step.beforeLength);
        at += step.beforeLength;
        if (step.modalWord == kRapidWord) {
            vars.setMotionRapid();
            vars.motionModeKnown = true;
        } else if (step.modalWord == kCutWord) {
            vars.setMotionFeed();
            vars.motionModeKnown = true;
        }
    }

    if (at != first) {
        const bool realTimeByte = (m_flavor == kGrbl || m_flavor == kGrblM3)
            && (first[0] == kGrblResume || first[0] == kGrblHold);
        if (at[-1] != kLineBreak && !realTimeByte)
            *at++ = kLineBreak;
    }
    out.resize(at - out.constData());
}

bool CustomGCodeBlocks::runSingleWord(const CustomGCodeProgram &program, int32_t index,
                                      QByteArray &out, GCodeTemplateVars &vars)
{
    if (index < 0 || index >= GCodeTemplateVars::kEntryCount || !program.ok || !program.plain
        || !program.stepped || !m_plainRuns || program.mayDropLines || m_wantedImperial != m_currentImperial
        || m_wantedAbsolute != m_currentAbsolute)
        return false;
    const CustomGCodeWord &word = program.words[size_t(index)];
    // Without verbose output a motion word already in force would be left out.
    if (word.step < 0 || !vars.verbose)
        return false;
    GCodeTemplateVars::Entry &held = vars.entries[size_t(index)];
    if (!held.deltaSet || !held.present)
        return false;
    // Every other variable of the program stays out of the line and unchanged, as the steps
    // would leave it: no delta, present, and an axis counted by deltas or a value already
    // written (or none) behind an optional word.
    for (int32_t other = 0; other < word.otherCount; ++other) {
        const GCodeTemplateVars::Entry &e = vars.entries[size_t(word.others[size_t(other)])];
        if (e.deltaSet || !e.present)
            return false;
        const uint8_t flags = word.otherFlags[size_t(other)];
        const bool relativeAxis = m_relativeAxes && (flags & CustomGCodeStep::kAxis) != 0;
        if (!relativeAxis && e.valueSet
            && ((flags & CustomGCodeStep::kOptional) == 0 || !e.lastSet || e.value != e.last))
            return false;
    }

    const CustomGCodeStep &step = program.steps[size_t(word.step)];
    const float value = held.delta;
    int32_t decimals = 0;
    const float converted = convertedStepNumber(step.flags, value, decimals);

    uint32_t bits = 0;
    std::memcpy(&bits, &converted, sizeof bits);
    if (!m_wordKept || bits != m_wordValueBits || decimals != m_wordDecimals) {
        bool failed = false;
        m_wordLength = writeNumber(m_wordText, converted, decimals, failed);
        // A number that could not be written is not kept: it has to set the error each time.
        m_wordKept = !failed;
        m_wordValueBits = bits;
        m_wordDecimals = decimals;
        m_numberError = m_numberError || failed;
    }
    const char *const bytes = program.wordBytes.constData();
    const char *const lead = bytes + word.leadOffset;
    const char *const tail = bytes + word.tailOffset;
    const qsizetype start = out.size();
    const qsizetype room = qsizetype(word.leadLength) + kNumberBufferSize
        + std::max<qsizetype>(word.tailLength, kShortText);
    if (out.capacity() - start < room)
        out.reserve(std::max(start + room, out.capacity() * 2));
    out.resize(start + room);
    char *at = out.data() + start;
    if (word.leadLength <= kShortText && word.tailLength <= kShortText) {
        // Blocks of fixed size, each overwriting the spare end of the one before; the word
        // bytes end in kShortText bytes of padding, so that none reads past them.
        std::memcpy(at, lead, kShortText);
        std::memcpy(at + word.leadLength, m_wordText, kNumberBufferSize);
        std::memcpy(at + word.leadLength + m_wordLength, tail, kShortText);
        at += word.leadLength + m_wordLength + word.tailLength;
    } else {
        std::memcpy(at, lead, word.leadLength);
        at += word.leadLength;
        std::memcpy(at, m_wordText, size_t(m_wordLength));
        at += m_wordLength;
        std::memcpy(at, tail, word.tailLength);
        at += word.tailLength;
    }
    out.resize(at - out.constData());

    held.delta = 0.0f;
    held.deltaSet = false;
    held.last = value;
    held.lastSet = true;
    if (program.lastMotionWord == kRapidWord) {
        vars.setMotionRapid();
        vars.motionModeKnown = true;
    } else if (program.lastMotionWord == kCutWord) {
        vars.setMotionFeed();
        vars.motionModeKnown = true;
    }
    return true;
}

bool CustomGCodeBlocks::emitModeCommand(int32_t kind, QByteArray &out, GCodeTemplateVars &vars)
{
    QByteArray text;
    switch (kind) {
    case kModeAbsolute:
        text = "G90" + commentLine(QStringLiteral("Restore absolute mode"));
        m_currentAbsolute = m_wantedAbsolute = true;
        vars.setValue(GCodeTemplateVars::kDistanceMode, 1.0f, false);
        break;
    case kModeRelative:
        text = "G91" + commentLine(QStringLiteral("Restore relative mode"));
        m_currentAbsolute = m_wantedAbsolute = false;
        vars.setValue(GCodeTemplateVars::kDistanceMode, 0.0f, false);
        break;
    case kModeMetric:
    case kModeImperial:
        if (m_flavor == kUccnc)
            return true;
        if (kind == kModeMetric) {
            text = "G21" + commentLine(QStringLiteral("Restore metric mode"));
            m_currentImperial = m_wantedImperial = false;
            m_coordinateDecimals = kCoordinateDecimalsMetric;
        } else {
            text = "G20" + commentLine(QStringLiteral("Restore imperial mode"));
            m_currentImperial = m_wantedImperial = true;
            m_coordinateDecimals = kCoordinateDecimalsImperial;
        }
        break;
    case kModeRapid:
        text = "G0";
        vars.setMotionRapid();
        break;
    case kModeFeed:
        text = "G1";
        vars.setMotionFeed();
        break;
    default:
        return false;
    }
    if (!text.isEmpty() && !endsWithLineBreak(text))
        text.append(kind == kModeRapid || kind == kModeFeed ? kSpace : kLineBreak);
    out.append(text);
    return true;
}

QByteArray CustomGCodeBlocks::commentLine(const QByteArray &text) const
{
    if (m_suppressComments)
        return QByteArray();
    const char opening =
        m_commentOpening.isNull() ? kFallbackComment : m_commentOpening.toLatin1();
    const bool closed = !m_commentOpening.isNull() && !m_commentClosing.isNull();
    const char closing = closed ? m_commentClosing.toLatin1() : '\0';
    QByteArray body = text;
    for (char &c : body) {
        if (c == '\r' || c == '\n' || (closed && (c == opening || c == closing)))
            c = kSpace;
    }
    QByteArray line;
    line.reserve(body.size() + 3);
    line.append(opening);
    line.append(body);
    if (closed)
        line.append(closing);
    line.append(kLineBreak);
    return line;
}

QByteArray CustomGCodeBlocks::commentLine(const QString &text) const
{
    if (m_suppressComments)
        return QByteArray();
    const QChar opening = m_commentOpening.isNull() ? QChar(kFallbackComment) : m_commentOpening;
    const bool closed = !m_commentOpening.isNull() && !m_commentClosing.isNull();
    QString body = text;
    for (QChar &c : body) {
        if (c == u'\r' || c == u'\n' || (closed && (c == opening || c == m_commentClosing)))
            c = QChar(kSpace);
    }
    QString line = opening + body;
    if (closed)
        line.append(m_commentClosing);
    line.append(QChar(kLineBreak));
    return line.toUtf8();
}

QString CustomGCodeBlocks::formatNumber(float value, int32_t decimals)
{
    char buffer[kNumberBufferSize];
    const int32_t length = formatNumberInto(buffer, value, decimals);
    return QString::fromLatin1(buffer, length);
}

int32_t CustomGCodeBlocks::formatNumberInto(char *buffer, float value, int32_t decimals)
{
    return writeNumber(buffer, value, decimals, m_numberError);
}
