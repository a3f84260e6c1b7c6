// The block language of custom G-code devices: the tokens a text compiles to, the errors that
// point at the faulty character, the comment settings and the compile-all of a block set.

#include "laser/gcode/CustomGCodeBlocks.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Flags: o optional, v variable, m mode marker, c change-only, n line break, k comment.
struct Tok
{
    // The token's text, with %1 where a value goes: [X]{x} becomes X%1.
    const char *text;
    const char *flags;
    // Counted from 0, while error messages count from 1. A line break belongs to the line it ends,
    // and the restore token added by the compiler has -1.
    int line;
    int variableIndex;
    // Number of the recognised modal word, such as 5 for G0 and 6 for G1, or 0 when there is none.
    // Case does not matter: g90 gives 1.
    int modalWord;
    // 0 for REL, 1 for ABS and 2 for RESTORE. Other tokens also hold 0, so the value means
    // something only together with the m flag.
    int mode;
};

constexpr int kNone = CustomGCodeToken::kNoVariable;

// The size is asserted first so that the indexes below stay in range. A failed ASSERT leaves this
// helper alone, and the calling loop goes on with its next case.
void expectTokens(const QList<CustomGCodeToken> &got, const std::vector<Tok> &want)
{
    ASSERT_EQ(got.size(), qsizetype(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const CustomGCodeToken &t = got.at(qsizetype(i));
        // Each flag is compared both ways, so a flag missing from the string must also be unset in
        // the token.
        const QString flags = QString::fromLatin1(want[i].flags);
        EXPECT_EQ(t.text, QString::fromLatin1(want[i].text));
        EXPECT_EQ(t.optional, flags.contains(u'o'));
        EXPECT_EQ(t.hasVariable, flags.contains(u'v'));
        EXPECT_EQ(t.isMode, flags.contains(u'm'));
        EXPECT_EQ(t.changeOnly, flags.contains(u'c'));
        EXPECT_EQ(t.isNewline, flags.contains(u'n'));
        EXPECT_EQ(t.isComment, flags.contains(u'k'));
        EXPECT_EQ(t.line, want[i].line);
        EXPECT_EQ(t.variableIndex, want[i].variableIndex);
        EXPECT_EQ(t.modalWord, want[i].modalWord);
        EXPECT_EQ(t.mode, want[i].mode);
    }
}

struct Case
{
    const char *text;
    // nullptr: the text compiles.
    const char *error;
    // The tokens read, including those read before an error.
    std::vector<Tok> tokens;
};

} // namespace

TEST(CustomGCodeBlocks, CompilesTextsToTokensOrPositionedErrors)
{
    // Columns point at the faulty character, counted from 1 on its own line: in G1 [XY]{x} the
    // second letter is column 6, and in G1 X{x}} the extra brace is column 8. The X of G1 X{powr}
    // is missing from the tokens because it would have been part of the failed X%1. A hex escape
    // takes exactly two digits, so \x41B gives A and then a separate B, although B is a hex digit
    // too. A block that starts with |REL| and never restores gets a restore token at its end; one
    // with its own |RESTORE| gets none.
    const Case cases[] = {
        {"G1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[S]{power}[F]{speed}",
         nullptr,
         {{"G1 ", "", 0, kNone, 6, 0},
          {"X%1", "ov", 0, 0, 0, 0},
          {"Y%1", "ov", 0, 1, 0, 0},
          {"Z%1", "ov", 0, 2, 0, 0},
          {"A%1", "ov", 0, 3, 0, 0},
          {"S%1", "ov", 0, 8, 0, 0},
          {"F%1", "ov", 0, 7, 0, 0}}},
        {"M100 F{*freq}\nM101 Q{*qpulse}",
         nullptr,
         {{"M100 ", "", 0, kNone, 0, 0},
          {"F%1", "vc", 0, 13, 0, 0},
          {"\n", "n", 0, kNone, 0, 0},
          {"M101 ", "", 1, kNone, 0, 0},
          {"Q%1", "vc", 1, 14, 0, 0}}},
        {"\\x18", nullptr, {{"\x18", "", 0, kNone, 0, 0}}},
        {"\\x41B", nullptr, {{"A", "", 0, kNone, 0, 0}, {"B", "", 0, kNone, 0, 0}}},
        {"\\x1", "Malformed hex code entry @ Line 1, Column 1", {}},
        {"\\xZZ", "Invalid hex value @ Line 1, Column 1", {}},
        {"G1 {speed", "Failed to close variable: {speed\nMust end with a } @ Line 1, Column 4", {}},
        {"[X", "Failed to escape command: X\nMust be end with a ] @ Line 1, Column 1", {}},
        {"G1 [XY]{x}", "Commands may only be 1 character @ Line 1, Column 6",
         {{"G1 ", "", 0, kNone, 6, 0}}},
        {"[1]{x}", "Invalid command character @ Line 1, Column 2", {}},
        {"{X}", "Invalid variable character @ Line 1, Column 2", {}},
        {"{x*}", "Invalid variable character @ Line 1, Column 3", {}},
        {"{foo}",
         "Unknown variable provided: {foo}\nPlease see the documentation for valid variables. @ Line "
         "1, Column 1",
         {}},
        {"G0\nG1 X{powr}",
         "Unknown variable provided: {powr}\nPlease see the documentation for valid variables. @ "
         "Line 2, Column 5",
         {{"G0", "", 0, kNone, 5, 0}, {"\n", "n", 0, kNone, 0, 0}, {"G1 ", "", 1, kNone, 6, 0}}},
        // Closers without their opening, and a comment left open, would reach the controller.
        {"G1 X{x}}", "Unmatched closing character @ Line 1, Column 8",
         {{"G1 ", "", 0, kNone, 6, 0}, {"X%1", "v", 0, 0, 0, 0}}},
        {"G1 X]", "Unmatched closing character @ Line 1, Column 5", {{"G1 ", "", 0, kNone, 6, 0}}},
        {"(note", "Failed to close comment @ Line 1, Column 1", {}},
        {"G0 (a\nb)", "Failed to close comment @ Line 1, Column 4", {{"G0 ", "", 0, kNone, 5, 0}}},
        {"G0\nG1 [X]{x1}", "Invalid variable character @ Line 2, Column 9",
         {{"G0", "", 0, kNone, 5, 0}, {"\n", "n", 0, kNone, 0, 0}, {"G1 ", "", 1, kNone, 6, 0}}},
        {"|REL|G0 [X]{x}",
         nullptr,
         {{"%1", "m", 0, kNone, 0, 0},
          {"G0 ", "", 0, kNone, 5, 0},
          {"X%1", "ov", 0, 0, 0, 0},
          {"\n%1\n", "m", -1, kNone, 0, 2}}},
        {"|ABS|G1 X{x}|RESTORE|",
         nullptr,
         {{"%1", "m", 0, kNone, 0, 1},
          {"G1 ", "", 0, kNone, 6, 0},
          {"X%1", "v", 0, 0, 0, 0},
          {"%1", "m", 0, kNone, 0, 2}}},
        {"|RELATIVE|", "Invalid mode specified @ Line 1, Column 1", {}},
        {"G0\n  |rel|", "Invalid mode specified @ Line 2, Column 3",
         {{"G0", "", 0, kNone, 5, 0}, {"\n  ", "n", 0, kNone, 0, 0}}},
        {"M106 S0 ;tool off",
         nullptr,
         {{"M106 ", "", 0, kNone, 0, 0}, {"S0 ", "", 0, kNone, 0, 0}, {";tool off", "k", 0, kNone, 0, 0}}},
        {"(note)", nullptr, {{"(note)", "k", 0, kNone, 0, 0}}},
        {"g90\r\n\tG1", nullptr,
         {{"g90", "", 0, kNone, 1, 0}, {"\r\n\t", "n", 0, kNone, 0, 0}, {"G1", "", 1, kNone, 6, 0}}},
        {"", nullptr, {}},
    };
    // A default-made instance already knows both comment styles, from ; to the end of the line and
    // from ( to ), as the last rows need.
    const CustomGCodeBlocks blocks;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const CustomGCodeProgram program = blocks.compileBlock(text);
        EXPECT_EQ(program.source, text);
        // compileBlock leaves acceptedText empty even when the text compiles; compileAll is what
        // fills it.
        EXPECT_TRUE(program.acceptedText.isEmpty());
        EXPECT_EQ(program.ok, c.error == nullptr);
        EXPECT_EQ(program.error, c.error ? QString::fromLatin1(c.error) : QString());
        // Checked for failing texts as well: the tokens read before the error stay in the program.
        expectTokens(program.tokens, c.tokens);
    }
}

TEST(CustomGCodeBlocks, CommentCharactersDecideWhatIsAComment)
{
    struct CommentCase
    {
        QChar opening;
        // A null character means that the comment runs to the end of its line.
        QChar closing;
        const char *text;
        const char *error;
        std::vector<Tok> tokens;
    };
    // In the second row the comment swallows the open brace, so {y raises no error, and the line
    // break after it is still a token of its own. In the third the same brace is reported at
    // column 7.
    const CommentCase cases[] = {
        {u'(', u')', "(a) G1", nullptr,
         {{"(a)", "k", 0, kNone, 0, 0}, {" ", "", 0, kNone, 0, 0}, {"G1", "", 0, kNone, 6, 0}}},
        {u'#', QChar(), "G1 #x {y\nG0", nullptr,
         {{"G1 ", "", 0, kNone, 6, 0},
          {"#x {y", "k", 0, kNone, 0, 0},
          {"\n", "n", 0, kNone, 0, 0},
          {"G0", "", 1, kNone, 5, 0}}},
        // Without it set, the same "#" is ordinary text and the brace a faulty variable.
        {QChar(), QChar(), "G1 #x {y\nG0",
         "Failed to close variable: {y\nMust end with a } @ Line 1, Column 7",
         {{"G1 #", "", 0, kNone, 0, 0}}},
        // ";" leaves the open bracket behind, unclosed.
        {QChar(), QChar(), "[X;a]", "Failed to escape command: X\nMust be end with a ] @ Line 1, Column 1",
         {}},
    };
    for (const CommentCase &c : cases) {
        SCOPED_TRACE(c.text);
        CustomGCodeBlocks blocks;
        blocks.setCommentChars(c.opening, c.closing, true);
        // Suppressing comments does not change what is compiled: the rows still expect their
        // comment tokens, marked k.
        EXPECT_TRUE(blocks.suppressComments());
        const CustomGCodeProgram program = blocks.compileBlock(QString::fromLatin1(c.text));
        EXPECT_EQ(program.error, c.error ? QString::fromLatin1(c.error) : QString());
        expectTokens(program.tokens, c.tokens);
    }

    const CustomGCodeBlocks blocks;
    // The ; ends the bracket text and takes the rest of the line, closing bracket included. That
    // leaves [X without its end, which is the error in the last row above. The second piece starts
    // at 2, the length of [X.
    const QList<CustomGCodeBlocks::Piece> pieces = blocks.splitPieces(QStringLiteral("[X;a]"));
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0].text, QStringLiteral("[X"));
    EXPECT_EQ(pieces[1].text, QStringLiteral(";a]"));
    EXPECT_EQ(pieces[1].start, 2);
}

TEST(CustomGCodeBlocks, EveryShippedBlockTextCompiles)
{
    // Besides ordinary G-code, the list holds single control characters, plain words such as fire
    // 0 and an empty text, and all of them must compile.
    const char *const texts[] = {
        "G28", "M4", "M5", "T{tool}", "M3\nG1 F100 S{power}\nG4 P{dwell}\nG1 S0\nG0\nM5", "M8",
        "M9", "G1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[S]{power}[F]{speed}", "G0 [X]{x}[Y]{y}[Z]{z}[A]{rot}",
        "G30", "M2", "?", "G4 P{dwell}", "\\x18", "$H", "!", "~",
        "M3\nG1 F100 S{power}\nG4 P{dwell}\nG1 S0\nG0\nM4", "M3\nG1 F100 S{power}", "S0\nG0\nM5",
        "M3", "G1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[F]{speed}",
        "M106 S{power}\nG1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[F]{speed}", "M106 S0 ;tool off",
        "M106 S{power} ;tool on", "M03 M106 P{power}", "M67 E0 Q0", "M114", "M107", "M106",
        "fire {power}", "fire 0", "M67 E0 Q{power}\nG1 [X]{x}[Y]{y}[Z]{z}[A]{rot}[F]{speed}",
        "M67 E0 Q{power}", "",
    };
    CustomGCodeBlocks blocks;
    // The driver's default comment setting.
    blocks.setCommentChars(u';', QChar(), false);
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const CustomGCodeProgram program = blocks.compileBlock(QString::fromLatin1(text));
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every text that fails,
        // each with its error.
        EXPECT_TRUE(program.ok) << program.error.toStdString();
    }
}

TEST(CustomGCodeBlocks, CompileAllKeepsGoingPastAFailingKey)
{
    const QMap<QString, QString> defaults = {
        {QStringLiteral("a_home"), QStringLiteral("G28")},
        {QStringLiteral("b_bad"), QStringLiteral("{foo}")},
        {QStringLiteral("c_cut"), QStringLiteral("G1 [X]{x}")},
        {QStringLiteral("d_end"), QStringLiteral("M2")},
    };
    // An override replaces the default for its key, even when it is empty: a_home loses its G28. A
    // key missing from the defaults, such as z_only_here, is ignored.
    const QMap<QString, QString> overrides = {
        {QStringLiteral("a_home"), QString()},
        {QStringLiteral("c_cut"), QStringLiteral("G1 [X]{x}[Y]{y}")},
        {QStringLiteral("z_only_here"), QStringLiteral("M5")},
    };
    CustomGCodeBlocks blocks;
    blocks.compileAll(defaults, overrides);

    EXPECT_FALSE(blocks.allCompiled());
    // The failing key is the one entry here; the empty a_home block counts as compiled.
    EXPECT_EQ(blocks.errors().keys(), QStringList{QStringLiteral("b_bad")});

    const std::optional<CustomGCodeProgram> home = blocks.getProgram(QStringLiteral("a_home"));
    ASSERT_TRUE(home.has_value());
    EXPECT_TRUE(home->ok);
    EXPECT_TRUE(home->tokens.isEmpty());
    EXPECT_TRUE(home->source.isEmpty());
    // blockExists asks for a text, not for a program: the empty block has a program but does not
    // exist, while b_bad below exists although it failed.
    EXPECT_FALSE(blocks.blockExists(QStringLiteral("a_home")));

    const std::optional<CustomGCodeProgram> bad = blocks.getProgram(QStringLiteral("b_bad"));
    ASSERT_TRUE(bad.has_value());
    EXPECT_FALSE(bad->ok);
    EXPECT_EQ(bad->error, blocks.errors().value(QStringLiteral("b_bad")));
    // A failed text is never taken over as accepted, though its error and program stay available.
    EXPECT_TRUE(bad->acceptedText.isEmpty());
    EXPECT_TRUE(blocks.blockExists(QStringLiteral("b_bad")));

    const std::optional<CustomGCodeProgram> cut = blocks.getProgram(QStringLiteral("c_cut"));
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->acceptedText, QStringLiteral("G1 [X]{x}[Y]{y}"));
    // The three tokens are G1, X%1 and Y%1; the default text would have given two.
    EXPECT_EQ(cut->tokens.size(), 3);

    // QMap goes through its keys in sorted order, so d_end comes after b_bad and shows that the
    // failure did not stop the run.
    EXPECT_EQ(blocks.getProgram(QStringLiteral("d_end"))->acceptedText, QStringLiteral("M2"));
    EXPECT_FALSE(blocks.getProgram(QStringLiteral("z_only_here")).has_value());
    EXPECT_FALSE(blocks.blockExists(QStringLiteral("z_only_here")));

    // A second run replaces both tables as a whole.
    blocks.compileAll({{QStringLiteral("d_end"), QStringLiteral("M2")}});
    EXPECT_TRUE(blocks.allCompiled());
    EXPECT_TRUE(blocks.errors().isEmpty());
    EXPECT_FALSE(blocks.getProgram(QStringLiteral("c_cut")).has_value());

    // New comment settings clear the flag but keep the compiled blocks until the next run.
    blocks.setCommentChars(u'#', QChar(), false);
    // The blocks were compiled under the old comment characters, so the flag no longer holds and
    // compileAll must run again to set it.
    EXPECT_FALSE(blocks.allCompiled());
    EXPECT_TRUE(blocks.blockExists(QStringLiteral("d_end")));
}
