#pragma once
// The custom G-code block texts of a device, compiled into token programs the custom driver
// runs against its template variables. Owned by its user (the custom driver, the block editor,
// the new-device set-up); used from one thread.

#include "laser/gcode/GCodeNumber.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class GCodeTemplateVars;

// One element of a compiled block: a run of output text, optionally with one variable or a
// distance-mode marker in it.
struct CustomGCodeToken
{
    // The index a token without a variable carries: one past the template variables.
    static constexpr int32_t kNoVariable = 16;

    static constexpr int32_t kModeRelative = 0;
    static constexpr int32_t kModeAbsolute = 1;
    static constexpr int32_t kModeRestore = 2;

    bool optional = false;
    bool hasVariable = false;
    bool isMode = false;
    bool changeOnly = false;
    bool isNewline = false;
    bool isComment = false;
    // Came from a "\xHH" escape: its one character is written as that single byte.
    bool isByte = false;
    // 0-based; a line-break token ends its line; -1 for the appended restore marker.
    int32_t line = 0;
    int32_t mode = 0;
    int32_t modalWord = 0;
    QString variableName;
    int32_t variableIndex = kNoVariable;
    // "%1" stands where the variable's value or the marker's word goes.
    QString text;
    // The text as the runner writes it, filled by the compiler (cached): the UTF-8 bytes before
    // and after its one "%1" (hasMark), or all of them in `before`.
    bool cached = false;
    bool hasMark = false;
    QByteArray before;
    QByteArray after;

    bool operator==(const CustomGCodeToken &) const = default;
};

// A token as the runner walks it: what it is, its variable and line, and where its bytes lie in
// the program's byte pool. The runner goes through every token of a move block once per move;
// these sixteen bytes are all it reads of one.
struct CustomGCodeStep
{
    enum Kind : uint8_t {
        kText = 0,
        kVariable = 1,
        kMode = 2,
    };
    enum Flag : uint8_t {
        kComment = 1,
        kOptional = 2,
        // A plain G0 or G1 the runner leaves out while that motion mode is in force.
        kMotionWord = 4,
        // The marker's word goes between `before` and `after`; without it the bytes are all.
        kMarked = 8,
        // Variable kinds, for the unit conversion.
        kAxis = 16,
        kSpeed = 32,
        kPower = 64,
    };
    uint8_t kind = kText;
    uint8_t flags = 0;
    // The variable's index (kVariable) or the marker's mode (kMode).
    int8_t index = 0;
    int8_t modalWord = 0;
    int32_t line = 0;
    uint32_t offset = 0;
    // `after` follows `before` in the pool.
    uint16_t beforeLength = 0;
    uint16_t afterLength = 0;
};

// What a plain program writes when one variable is all that changed: the bytes before its
// number and those after it, line break included, in the program's `wordBytes`.
struct CustomGCodeWord
{
    // The variable's step; -1 when the program has none or more than one.
    int32_t step = -1;
    uint32_t leadOffset = 0;
    uint32_t tailOffset = 0;
    uint16_t leadLength = 0;
    uint16_t tailLength = 0;
    // The program's other variables, which have to stay out of the line: their indexes, each
    // once, and their steps' flags (kOptional only where every use is optional).
    int32_t otherCount = 0;
    std::array<int8_t, CustomGCodeToken::kNoVariable> others{};
    std::array<uint8_t, CustomGCodeToken::kNoVariable> otherFlags{};
};

struct CustomGCodeProgram
{
    QList<CustomGCodeToken> tokens;
    // The tokens as steps over one byte pool, made by the compiler; `stepped` false (a program
    // put together by hand, or a token the steps cannot carry) runs the tokens themselves.
    bool stepped = false;
    std::vector<CustomGCodeStep> steps;
    QByteArray stepBytes;
    QString source;
    // The source, once a compile-all has accepted it; empty otherwise.
    QString acceptedText;
    bool ok = true;
    // The first error's message; empty when ok.
    QString error;
    // False once the compiler has found no change-only word in the tokens: the runner then
    // need not look for lines to drop. True for a program put together by hand.
    bool mayDropLines = true;
    // The steps are only texts and variables, without comments, distance or unit words: what
    // every move block of the flavours is. The runner writes such a program (while `stepped`)
    // in one pass straight into the output, with room for at most `plainBytes` bytes.
    bool plain = false;
    qsizetype plainBytes = 0;
    // By variable index, for a plain program (CustomGCodeBlocks::runSingleWord).
    std::array<CustomGCodeWord, CustomGCodeToken::kNoVariable> words{};
    QByteArray wordBytes;
    // The modal word of the program's last G0 or G1, which the run leaves in force.
    int8_t lastMotionWord = 0;
};

class CustomGCodeBlocks
{
public:
    // Modal words a plain token can be, by its trimmed, upper-cased text.
    enum ModalWord : int32_t {
        kNotModal = 0,
        kAbsoluteWord = 1, // G90
        kRelativeWord = 2, // G91
        kMetricWord = 3,   // G21
        kImperialWord = 4, // G20
        kRapidWord = 5,    // G0
        kCutWord = 6,      // G1
    };

    // Kinds of emitModeCommand.
    enum ModeCommand : int32_t {
        kModeAbsolute = 1,
        kModeRelative = 2,
        kModeMetric = 3,
        kModeImperial = 4,
        kModeRapid = 5,
        kModeFeed = 6,
    };

    // Which decimals roundToDecimals rounds to.
    enum DecimalsKind : int32_t {
        kCoordinateDecimals = 0,
        kPowerDecimals = 1,
    };

    CustomGCodeBlocks();

    // A null closing character means none: the opening one then comments to the end of the line.
    // The compiled blocks stay as they are until the next compileAll.
    void setCommentChars(QChar opening, QChar closing, bool suppress);
    QChar commentOpening() const { return m_commentOpening; }
    QChar commentClosing() const { return m_commentClosing; }
    bool suppressComments() const { return m_suppressComments; }

    void buildVocabulary();

    // --- the block vocabulary ---

    // The block keys offered for editing, in the order they are offered.
    const QStringList &offeredKeys() const { return m_offeredKeys; }
    // The keys with a title, in key order.
    QStringList titledKeys() const { return m_titles.keys(); }
    // Translated; empty for a key without a title.
    QString blockTitle(const QString &key) const;
    QString blockHelp(const QString &key) const;
    // Empty block -> the block that runs in its place.
    const QMap<QString, QString> &substitutes() const { return m_substitutes; }
    // The initial "VariableLaserPower" of a new device of that flavour.
    bool variableLaserPowerDefault(int32_t flavor) const;

    CustomGCodeProgram compileBlock(const QString &text) const;

    // Replaces the compiled blocks with every key of the defaults, each compiled from its
    // override text when the overrides hold the key (even an empty one). Keys only in the
    // overrides are not compiled.
    void compileAll(const QMap<QString, QString> &defaults,
                    const QMap<QString, QString> &overrides = {});

    std::optional<CustomGCodeProgram> getProgram(const QString &key) const;
    // Compiled, and its source is not empty.
    bool blockExists(const QString &key) const;

    // Failing block key -> its message, from the last compileAll.
    const QMap<QString, QString> &errors() const { return m_errors; }
    bool allCompiled() const { return m_allCompiled; }

    // Piece of a block text, with the position of its first character in the text.
    struct Piece
    {
        QString text;
        qsizetype start = 0;
    };

    // The pieces compileBlock reads, in text order; together they hold every character of the
    // text once.
    QList<Piece> splitPieces(const QString &text) const;

    // --- running compiled blocks ---

    // Runs the compiled program of a key and appends its bytes to out. False, with nothing
    // written, when the key has no compiled program or its program failed to compile. An empty
    // program runs its substitute's instead when there is one.
    bool runBlock(const QString &key, QByteArray &out, GCodeTemplateVars &vars,
                  bool fullOutput = false);
    // The program runBlock(key) runs (its substitute's for an empty one); null when the key has
    // none. Valid until the next compileAll.
    const CustomGCodeProgram *runnableProgram(const QString &key) const;
    // The first word of the program that would be written without its number: a variable that
    // is neither optional, nor set, nor an axis (an axis word left out keeps the axis where it
    // is). nullptr when every such word has its value.
    const CustomGCodeToken *unsetVariable(const CustomGCodeProgram &program,
                                          const GCodeTemplateVars &vars) const;
    // The program writes a word that is not a comment, and for a move block an axis variable.
    static bool writesWords(const CustomGCodeProgram &program, bool moves);
    // The program writes `index`'s variable.
    static bool writesVariable(const CustomGCodeProgram &program, int32_t index);
    // fullOutput writes every variable and marker and drops no change-only line (the per-axis
    // home blocks, the position query, the block editor's example).
    bool runProgram(const CustomGCodeProgram &program, QByteArray &out, GCodeTemplateVars &vars,
                    bool fullOutput = false);
    // runProgram of a plain program whose run writes the pending delta of variable `index`
    // and nothing else, written without walking the steps. False, with nothing written or
    // changed, when the run would do more (another word, a mode command, a word left out)
    // and runProgram has to run it.
    bool runSingleWord(const CustomGCodeProgram &program, int32_t index, QByteArray &out,
                       GCodeTemplateVars &vars);
    // Plain programs are written in one pass (the default) or, when off, through their steps
    // like any other program; both write the same bytes.
    void setPlainRuns(bool on) { m_plainRuns = on; }
    // Writes one modal command (ModeCommand) and records the mode it sets; false for another
    // kind.
    bool emitModeCommand(int32_t kind, QByteArray &out, GCodeTemplateVars &vars);

    // One comment line in the comment characters, or nothing while comments are suppressed.
    // Line breaks in the text, and the comment characters themselves when the comment has a
    // closing one, become spaces: the text can neither end the comment nor open a line.
    // The bytes form writes the comment characters as Latin-1 bytes around the text as given.
    QByteArray commentLine(const QByteArray &text) const;
    // The text form encodes everything as UTF-8.
    QByteArray commentLine(const QString &text) const;

    // A number with at most `decimals` decimals, rounded half away from zero, without trailing
    // zeros or a lone point ("-0" for a small negative value). A value that is not finite or
    // whose integer part does not fit in 32 bits is written "0" and sets the number error.
    QString formatNumber(float value, int32_t decimals);
    // The same characters into buffer (room for kNumberBufferSize), ended by a NUL; returns the
    // count before the NUL.
    int32_t formatNumberInto(char *buffer, float value, int32_t decimals);
    static constexpr int32_t kNumberBufferSize = 32;
    // Zero bytes after a program's word texts, which runSingleWord copies in fixed-size blocks.
    static constexpr int32_t kWordPadding = 16;
    // The nearest multiple of 10^-d, halves away from zero, for the coordinate (kind 0) or the
    // power (kind 1) decimals.
    float roundToDecimals(float value, int32_t which) const;

    // Set when a number could not be written; whoever sends or saves the output checks it and
    // clears it.
    bool numberError() const { return m_numberError; }
    void clearNumberError() { m_numberError = false; }

    int32_t coordinateDecimals() const { return m_coordinateDecimals; }
    int32_t powerDecimals() const { return m_powerDecimals; }
    void setPowerDecimals(int32_t decimals) { m_powerDecimals = decimals; }
    // Axis variables then count only through their deltas (the raster scan of a job).
    bool relativeAxes() const { return m_relativeAxes; }
    void setRelativeAxes(bool on) { m_relativeAxes = on; }
    bool currentAbsolute() const { return m_currentAbsolute; }
    bool wantedAbsolute() const { return m_wantedAbsolute; }
    bool currentImperial() const { return m_currentImperial; }
    bool wantedImperial() const { return m_wantedImperial; }
    int32_t flavor() const { return m_flavor; }
    void setFlavor(int32_t index) { m_flavor = index; }

private:
    // Fills the program's steps from its tokens (see CustomGCodeStep).
    static void buildSteps(CustomGCodeProgram &program);
    // The program's words (CustomGCodeWord) and last motion word.
    static void buildWords(CustomGCodeProgram &program);
    // runProgram for a plain program while no mode command is due.
    void runPlainProgram(const CustomGCodeProgram &program, QByteArray &out,
                         GCodeTemplateVars &vars);
    void splitLines(QList<Piece> &pieces, const Piece &piece, bool merge) const;
    // The token of a piece, or the error message (with its position resolved against text).
    bool readToken(const Piece &piece, const QString &text, CustomGCodeToken &token,
                   QString &error) const;
    int32_t modalWordOf(QStringView text) const;

    // Seams for the rest of the vocabulary builder: the offered block keys with their titles,
    // and the execution settings the runner starts from.
    void buildBlockTables();
    void resetExecutionSettings();

    QChar m_commentOpening;
    QChar m_commentClosing;
    bool m_suppressComments = false;

    QMap<QString, int32_t> m_modalWords;
    // Opening -> closing character; the map keeps the openings in ascending code order.
    QMap<QChar, QChar> m_groupPairs;
    QList<QChar> m_openingChars;

    // By line number: the line holds change-only variables, none of which changed.
    QList<bool> droppedLines(const CustomGCodeProgram &program, const GCodeTemplateVars &vars) const;
    // The number of a variable token converted to the output units, with its decimals.
    float convertedNumber(int32_t index, float number, int32_t &decimals) const;
    // The same for a compiled step, by its power, speed and axis flags.
    float convertedStepNumber(uint8_t flags, float number, int32_t &decimals) const;
    QByteArray markerText(const CustomGCodeToken &token, const char *word) const;

    struct BlockTitle
    {
        QString title;
        QString help;
    };
    QMap<QString, BlockTitle> m_titles;
    QStringList m_offeredKeys;
    QMap<QString, QString> m_substitutes;

    int32_t m_coordinateDecimals = 3;
    int32_t m_powerDecimals = 1;
    bool m_relativeAxes = false;
    bool m_currentAbsolute = true;
    bool m_wantedAbsolute = true;
    bool m_currentImperial = true;
    bool m_wantedImperial = true;
    int32_t m_flavor = 0;
    bool m_numberError = false;
    bool m_plainRuns = true;
    // The last number runSingleWord wrote, by its value's bits and places: the segments of a
    // scan repeat the same step.
    bool m_wordKept = false;
    uint32_t m_wordValueBits = 0;
    int32_t m_wordDecimals = 0;
    int32_t m_wordLength = 0;
    char m_wordText[kNumberBufferSize] = {};

    QMap<QString, CustomGCodeProgram> m_compiled;
    QMap<QString, QString> m_errors;
    bool m_allCompiled = false;
};

// Inline: the job writers round every coordinate of every move with it.
inline float CustomGCodeBlocks::roundToDecimals(float value, int32_t which) const
{
    const int32_t places = std::clamp(
        which == kPowerDecimals ? m_powerDecimals : m_coordinateDecimals, 0, kGCodeMaxPlaces);
    const float scale = gcodenumber::kPow10Float[places];
    return gcodenumber::dividedByPow10(gcodenumber::roundFloat(value * scale), places);
}
