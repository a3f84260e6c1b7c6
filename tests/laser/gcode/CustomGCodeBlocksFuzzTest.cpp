// Random block texts over the language's own characters through the compiler: no crash or hang,
// no character lost by the splitter, every positioned error inside the text, and an accepted text
// that compiles again to the same tokens. Meant for the sanitizer build.

#include "laser/gcode/CustomGCodeBlocks.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QRegularExpression>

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
