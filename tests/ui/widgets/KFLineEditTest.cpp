// The validating line edit: which changes report a verdict, with which reason, and that a field
// without a rule stays silent.

#include "ui/widgets/KFLineEdit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// Stands in for a caller's rule. QChar::isDigit takes any Unicode decimal digit, not just 0 to 9.
bool isDigits(const QString &text)
{
    // The loop finds no bad character in an empty text, so without this an empty field would count
    // as valid.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

struct Report
{
    bool valid;
    KFLineEdit::Event event;
};

// Unpacks the spied signals in the order they were emitted: argument 0 is the verdict, argument 1
// the reason.
std::vector<Report> reports(const QSignalSpy &spy)
{
    std::vector<Report> out;
    for (const QList<QVariant> &args : spy)
        out.push_back({args.at(0).toBool(), args.at(1).value<KFLineEdit::Event>()});
    return out;
}

TEST(KFLineEdit, ReportsEachChangeWithItsReason)
{
    struct Case
    {
        const char *what;
        std::function<void(KFLineEdit &)> act;
        std::vector<std::pair<bool, KFLineEdit::Event>> expected;
    };
    // Each verdict is on the whole text so far: after the first key it is "1" and passes, after
    // the second it is "1a" and fails.
    const Case cases[] = {
        {"typing reports every key",
         [](KFLineEdit &e) { QTest::keyClicks(&e, QStringLiteral("1a")); },
         {{true, KFLineEdit::TextEdited}, {false, KFLineEdit::TextEdited}}},
        {"the end of editing reports the whole text",
         [](KFLineEdit &e) {
             // Plain setText is silent, as the last case checks, so the single expected report can
             // only come from Return.
             e.setText(QStringLiteral("42"));
             QTest::keyClick(&e, Qt::Key_Return);
         },
         {{true, KFLineEdit::EditingDone}}},
        {"a new text set by the program reports once",
         [](KFLineEdit &e) { e.setTextValidated(QStringLiteral("x")); },
         {{false, KFLineEdit::TextSet}}},
        {"the text already shown reports nothing",
         [](KFLineEdit &e) {
             e.setText(QStringLiteral("7"));
             e.setTextValidated(QStringLiteral("7"));
         },
         {}},
        {"a plain setText reports nothing",
         [](KFLineEdit &e) { e.setText(QStringLiteral("9")); },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KFLineEdit edit;
        edit.setValidator(isDigits);
        QSignalSpy spy(&edit, &KFLineEdit::lineEditChanged);
        c.act(edit);
        const std::vector<Report> got = reports(spy);
        // Must stop the test on a mismatch, since the loop below indexes expected by the size of
        // got.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].valid, c.expected[i].first) << i;
            EXPECT_EQ(got[i].event, c.expected[i].second) << i;
        }
    }
}

TEST(KFLineEdit, WithoutARuleNothingIsReported)
{
    KFLineEdit edit;
    QSignalSpy spy(&edit, &KFLineEdit::lineEditChanged);
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    QTest::keyClick(&edit, Qt::Key_Return);
    edit.setTextValidated(QStringLiteral("other"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(edit.text(), QStringLiteral("other"));
    // A rule installed later, and replaced, is the one asked.
    edit.setValidator([](const QString &) { return false; });
    // "12" fails the first rule and passes this one, so one true report shows that the second
    // replaced the first.
    edit.setValidator(isDigits);
    edit.setTextValidated(QStringLiteral("12"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
}

TEST(KFLineEdit, ParentTakesFocusByTabAndClick)
{
    QWidget parent;
    ASSERT_EQ(parent.focusPolicy(), Qt::NoFocus);
    // Declared after the parent so that it is destroyed first and leaves the parent's child list;
    // the parent would otherwise delete a stack object.
    KFLineEdit edit(&parent);
    EXPECT_EQ(parent.focusPolicy(), Qt::StrongFocus);
}

} // namespace
