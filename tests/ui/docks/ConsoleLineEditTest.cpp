// The console's command line walked with the keys, as the operator does: Return files the
// line in the history, Up and Down bring entries back with the cursor at the end.
#include "ui/docks/ConsoleLineEdit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

// Enters `text` as typed, then Return.
void enter(ConsoleLineEdit &line, const QString &text)
{
    line.clear();
    QTest::keyClicks(&line, text);
    QTest::keyClick(&line, Qt::Key_Return);
}

QString command(int n)
{
    return QStringLiteral("G0 X%1").arg(n);
}

TEST(ConsoleLineEdit, UpWalksBackThroughTheNewest33AndStopsAtTheOldest)
{
    ConsoleLineEdit line;
    for (int n = 1; n <= 40; ++n)
        enter(line, command(n));
    ASSERT_EQ(line.entries().size(), ConsoleLineEdit::kHistoryLimit);
    line.clear();
    for (int press = 1; press <= ConsoleLineEdit::kHistoryLimit; ++press) {
        QTest::keyClick(&line, Qt::Key_Up);
        ASSERT_EQ(line.text(), command(41 - press)) << "press " << press;
        EXPECT_EQ(line.cursorPosition(), line.text().size());
    }
    // The 34th press: the oldest kept stays; command 7 and earlier were dropped.
    QTest::keyClick(&line, Qt::Key_Up);
    EXPECT_EQ(line.text(), command(8));
}

TEST(ConsoleLineEdit, DownFromTheNewestEmptiesTheLineThenDoesNothing)
{
    struct Case {
        const char *name;
        int ups;
        QString afterFirstDown;
    };
    const Case cases[] = {
        {"from the newest", 1, QString()},
        {"from the second newest", 2, QStringLiteral("$H")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleLineEdit line;
        enter(line, QStringLiteral("$$"));
        enter(line, QStringLiteral("$H"));
        line.setText(QStringLiteral("typed, not entered"));
        for (int i = 0; i < c.ups; ++i)
            QTest::keyClick(&line, Qt::Key_Up);
        QTest::keyClick(&line, Qt::Key_Down);
        EXPECT_EQ(line.text(), c.afterFirstDown);
        if (c.afterFirstDown.isEmpty()) {
            line.setText(QStringLiteral("kept"));
            QTest::keyClick(&line, Qt::Key_Down);
            EXPECT_EQ(line.text(), QStringLiteral("kept"));
        }
    }
}

TEST(ConsoleLineEdit, EmptyLinesAndRepeatsAreKeptAndReturnStillEnters)
{
    ConsoleLineEdit line;
    QSignalSpy entered(&line, &QLineEdit::returnPressed);
    enter(line, QStringLiteral("?"));
    enter(line, QString());
    enter(line, QStringLiteral("?"));
    QTest::keyClick(&line, Qt::Key_Enter);
    EXPECT_EQ(entered.count(), 4);
    // The line is the caller's to empty; the last Enter filed the "?" still in it.
    EXPECT_EQ(line.entries(), (QStringList{QStringLiteral("?"), QStringLiteral("?"), QString(), QStringLiteral("?")}));
}

TEST(ConsoleLineEdit, OtherKeysEditAsInAPlainLineEdit)
{
    ConsoleLineEdit line;
    QTest::keyClicks(&line, QStringLiteral("G0 X1"));
    QTest::keyClick(&line, Qt::Key_Home);
    QTest::keyClick(&line, Qt::Key_Delete);
    QTest::keyClick(&line, Qt::Key_End);
    QTest::keyClick(&line, Qt::Key_Backspace);
    QTest::keyClicks(&line, QStringLiteral("2"));
    EXPECT_EQ(line.text(), QStringLiteral("0 X2"));
    // With nothing entered yet, Up and Down leave the text alone.
    QTest::keyClick(&line, Qt::Key_Up);
    QTest::keyClick(&line, Qt::Key_Down);
    EXPECT_EQ(line.text(), QStringLiteral("0 X2"));
    EXPECT_TRUE(line.entries().isEmpty());
}

} // namespace
