// Random block texts over the language's own characters through the compiler: no crash or hang,
// no character lost by the splitter, every positioned error inside the text, and an accepted text
// that compiles again to the same tokens; and long random blocks through compile and run. Meant
// for the sanitizer build.

#include "laser/gcode/CustomGCodeBlocks.h"

#include "laser/gcode/GCodeTemplateVars.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>

#include <iterator>

namespace {

constexpr int kRounds = 100000;
constexpr int kMaxLength = 32;

const char16_t kAlphabet[] = u"G1XYSFxyzpowerdl_*{}[]||\\\\;;()#\n\r\t  09aAfZ%";

} // namespace

TEST(CustomGCodeBlocksFuzz, RandomTextsCompileOrPointInsideTheText)
{
    QRandomGenerator random(177);
    const QRegularExpression position(QStringLiteral(" @ Line (\\d+), Column (\\d+)$"));
    const QString alphabet = QString::fromUtf16(kAlphabet);
    const QChar openings[] = {QChar(), u';', u'#', u'('};
    const QChar closings[] = {QChar(), QChar(), QChar(), u')'};
    int compiled = 0;
    int failed = 0;
    for (int round = 0; round < kRounds; ++round) {
        QString text;
        const int length = random.bounded(kMaxLength);
        for (int i = 0; i < length; ++i)
            text.append(alphabet.at(random.bounded(int(alphabet.size()))));
        if (round % 8 == 0)
            text.replace(QStringLiteral("\\"), QStringLiteral("\\x"));

        CustomGCodeBlocks blocks;
        const int setting = random.bounded(int(std::size(openings)));
        blocks.setCommentChars(openings[setting], closings[setting], false);

        QString joined;
        for (const CustomGCodeBlocks::Piece &piece : blocks.splitPieces(text)) {
            ASSERT_EQ(piece.start, joined.size()) << text.toStdString();
            joined += piece.text;
        }
        ASSERT_EQ(joined, text);

        blocks.compileAll({{QStringLiteral("block"), text}});
        const CustomGCodeProgram program = *blocks.getProgram(QStringLiteral("block"));
        if (!program.ok) {
            ++failed;
            ASSERT_FALSE(program.error.isEmpty());
            const QRegularExpressionMatch m = position.match(program.error);
            if (m.hasMatch()) {
                const QStringList lines = text.split(u'\n');
                const int line = m.captured(1).toInt();
                const int column = m.captured(2).toInt();
                ASSERT_GE(line, 1) << text.toStdString();
                ASSERT_LE(line, lines.size()) << text.toStdString();
                ASSERT_GE(column, 1) << text.toStdString();
                ASSERT_LE(column, lines.at(line - 1).size()) << text.toStdString();
            }
            continue;
        }
        ++compiled;
        ASSERT_EQ(program.acceptedText, text);
        const CustomGCodeProgram again = blocks.compileBlock(program.acceptedText);
        ASSERT_TRUE(again.ok);
        ASSERT_EQ(again.tokens, program.tokens) << text.toStdString();
    }
    // Both sides of the compiler must have been reached for the run to mean anything.
    EXPECT_GT(compiled, kRounds / 20);
    EXPECT_GT(failed, kRounds / 20);
}

namespace {

constexpr int kRunRounds = 100000;
constexpr int kMaxBlockLength = 4096;
constexpr int kMaxVariables = 64;

// Pieces of the language a random block is put together from, and the variables it names. The
// last few (lone brackets, escapes, an unknown variable, variables run together) almost always
// make a long block fail: half the blocks go without them, so that long ones reach the runner.
const char *const kFragments[] = {
    "G1 ", "G0 ", "M3 ", "M5", "G4 P", " ", "\n", "\r\n", ";note", "(note)", "|REL|", "|ABS|",
    "|RESTORE|", "~", "!", "X", "S", "T1", "G90", "G21", "\\x18", "\\x85", "[", "]", "{", "}",
};
constexpr int kNoisyFragments = 6;
const char *const kVariables[] = {
    "{x}", "{y}", "{z}", "{rot}", "{power}", "{speed}", "{dwell}", "{tool}", "{freq}",
    "{qpulse}", "[X]{x}", "[Y]{y}", "[S]{power}", "[F]{speed}", "{*x}", "{*power}", "{nothing}",
};

} // namespace

// Random blocks of up to 4 KB naming up to 64 variables, compiled and, when accepted, run with
// random values: no sanitizer report, and the one-pass writer, the single-word shortcut and the
// token walk all write the same bytes.
TEST(CustomGCodeBlocksFuzz, LongRandomBlocksRunTheSameEveryWay)
{
    QRandomGenerator random(195);
    // Made once: the three carry the same modes from block to block.
    CustomGCodeBlocks plain;
    CustomGCodeBlocks stepped;
    CustomGCodeBlocks walker;
    stepped.setPlainRuns(false);
    for (CustomGCodeBlocks *blocks : {&plain, &stepped, &walker})
        blocks->setCommentChars(u';', QChar(), false);
    int compiled = 0;
    int singleRuns = 0;
    for (int round = 0; round < kRunRounds; ++round) {
        // Mostly short blocks, with a long one now and then.
        const int length = random.bounded(round % 40 == 0 ? kMaxBlockLength : 256);
        const int variables = random.bounded(kMaxVariables + 1);
        const bool clean = round % 2 == 0;
        const int fragments = int(std::size(kFragments)) - (clean ? kNoisyFragments : 0);
        const int names = int(std::size(kVariables)) - (clean ? 1 : 0);
        int named = 0;
        QString text;
        while (text.size() < length) {
            if (named < variables && random.bounded(3) == 0) {
                text += QLatin1StringView(kVariables[random.bounded(names)]);
                if (clean)
                    text += u' ';
                ++named;
            } else {
                text += QLatin1StringView(kFragments[random.bounded(fragments)]);
            }
        }
        if (text.size() > kMaxBlockLength)
            text.truncate(kMaxBlockLength);

        const bool relativeAxes = random.bounded(2) == 1;
        // GRBL, whose real-time bytes end no line, or Smoothie.
        const int flavor = random.bounded(2) == 0 ? 1 : 5;
        for (CustomGCodeBlocks *blocks : {&plain, &stepped, &walker}) {
            blocks->setFlavor(flavor);
            blocks->setRelativeAxes(relativeAxes);
        }
        plain.compileAll({{QStringLiteral("block"), text}});
        const CustomGCodeProgram *program = plain.runnableProgram(QStringLiteral("block"));
        ASSERT_NE(program, nullptr);
        if (!program->ok) {
            ASSERT_FALSE(program->error.isEmpty());
            continue;
        }
        ++compiled;
        stepped.compileAll({{QStringLiteral("block"), text}});
        CustomGCodeProgram tokensOnly = *program;
        tokensOnly.stepped = false;

        GCodeTemplateVars plainVars;
        GCodeTemplateVars steppedVars;
        GCodeTemplateVars walkerVars;
        QByteArray plainOut;
        QByteArray steppedOut;
        QByteArray walkerOut;
        for (int run = 0; run < 3; ++run) {
            const int index = random.bounded(GCodeTemplateVars::kEntryCount);
            const float value = float(random.bounded(2001) - 1000) / 8.0f;
            const bool asDelta = random.bounded(2) == 1;
            for (GCodeTemplateVars *vars : {&plainVars, &steppedVars, &walkerVars})
                vars->setValue(index, value, asDelta);
            const bool single = plain.runSingleWord(*program, index, plainOut, plainVars);
            singleRuns += single ? 1 : 0;
            if (!single) {
                ASSERT_TRUE(plain.runProgram(*program, plainOut, plainVars));
            }
            ASSERT_TRUE(stepped.runProgram(*stepped.runnableProgram(QStringLiteral("block")),
                                           steppedOut, steppedVars));
            ASSERT_TRUE(walker.runProgram(tokensOnly, walkerOut, walkerVars));
            ASSERT_EQ(plainOut, steppedOut) << text.toStdString();
            ASSERT_EQ(plainOut, walkerOut) << text.toStdString();
        }
    }
    EXPECT_GT(compiled, kRunRounds / 10);
    EXPECT_GT(singleRuns, 0);
}
