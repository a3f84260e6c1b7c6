// The font combo box in a real window on an X server, driven with QTest as a user would:
// stepping with the keys past headings, clicking a heading, typing a name, and the drop-down
// as it looks (kept under screenshots/ beside the test binary). Each test runs itself again
// under xvfb-run with the fixture fonts; it is skipped where xvfb-run or xdotool is missing.

#include "support/FontComboTestFixture.h"

#include "support/XvfbRun.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace fontcombotest;

namespace {

// Marks the process started under xvfb-run. Only its presence counts; the value is not read.
const char *const kChildVariable = "KF_FONTCOMBO_XVFB_CHILD";
// An upper limit for waiting, not a fixed delay: each wait ends as soon as its condition holds.
constexpr int kWaitMs = 5000;

// Returns true only in the child process, where the test body should run. In the parent it starts
// this same test again under X, or marks it as skipped, and returns false so that the caller
// leaves at once.
bool runHere()
{
    // Has to come first: without it the child would start yet another child of itself.
    if (qEnvironmentVariableIsSet(kChildVariable))
        return true;
    if (testsupport::xvfbToolsMissing()) {
        // GTEST_SKIP contains a return without a value and cannot be used in a function that
        // returns bool, so the skip is recorded directly.
        GTEST_MESSAGE_("xvfb-run or xdotool is not installed (Debian xvfb, xdotool)",
                       ::testing::TestPartResult::kSkip);
        return false;
    }
    // The suite and test name in the form "Suite.Test" pick the one test that the child has to
    // run.
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("%1.%2").arg(
                                                  QLatin1String(info->test_suite_name()),
                                                  QLatin1String(info->name())));
    return false;
}

// A window holding one box, shown with the X keyboard focus on the box's edit field.
struct BoxWindow
{
    // The layout and the box are children of the window, which deletes them, so the plain pointers
    // need no clean-up.
    explicit BoxWindow(const QString &current)
    {
        auto *layout = new QVBoxLayout(&window);
        box = new QKFFontComboBox(&window);
        layout->addWidget(box);
        box->setCurrentFont(current);
        window.resize(320, 60);
    }

    // Returns false as soon as one step fails, so callers assert on it. The window has to be
    // exposed before it can take the X focus, and it has to be active before a child widget can
    // really hold the keyboard focus.
    bool showActive()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        testsupport::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                              QString::number(window.winId())});
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        return lineEditFocus();
    }

    bool lineEditFocus()
    {
        box->setFocus();
        // Qt may hand over the focus only after further events, so this processes events until the
        // edit field has it or the time is up.
        return QTest::qWaitFor([&] { return box->lineEdit()->hasFocus(); }, kWaitMs);
    }

    QWidget window;
    QKFFontComboBox *box = nullptr;
};

// A suite name of its own, which is part of the name passed to the child process.
class FontComboXvfbTest : public FontComboTest
{
};

TEST_F(FontComboXvfbTest, DownFromTheLastFavouriteTakesTheFirstRecentFontSilently)
{
    if (!runHere())
        return;
    prefs.FontFavorites = {listed("Arial"), listed("Charlie Serif")};
    prefs.FontRecents = {listed("Bravo Sans")};
    BoxWindow w(QStringLiteral("Charlie Serif"));
    ASSERT_TRUE(w.showActive());
    // Rows are 0 Favorite, 1 Arial, 2 Charlie Serif, 3 Recent, 4 Bravo Sans. The start has to be
    // row 2 for the key press below to meet the heading at 3.
    ASSERT_EQ(w.box->currentIndex(), 2);
    QSignalSpy changed(w.box, &QKFFontComboBox::currentKFFontChanged);

    QTest::keyClick(w.box->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(w.box->currentIndex(), 4) << "past the Recent heading";
    EXPECT_EQ(w.box->currentKFFont().name, QStringLiteral("Bravo Sans"));
    EXPECT_EQ(w.box->currentText(), QStringLiteral("Bravo Sans"));
    EXPECT_EQ(changed.count(), 0);

    // The row stepped to is where a click on a heading now sends the box back.
    w.box->showPopup();
    QAbstractItemView *view = w.box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // Clicks go to the viewport, since visualRect gives positions in its coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(w.box->model()->index(0, 0)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->window()->isVisible(); }, kWaitMs));
    EXPECT_EQ(w.box->currentIndex(), 4);
    EXPECT_EQ(w.box->currentText(), QStringLiteral("Bravo Sans"));
    // The drop-down took the keyboard, so the edit field needs the focus back before the next key
    // press.
    EXPECT_TRUE(w.lineEditFocus());

    QTest::keyClick(w.box->lineEdit(), Qt::Key_Up);
    EXPECT_EQ(w.box->currentIndex(), 2) << "back past the heading";
    EXPECT_EQ(w.box->currentKFFont().name, QStringLiteral("Charlie Serif"));

    QTest::keyClick(w.box->lineEdit(), Qt::Key_Up);
    EXPECT_EQ(w.box->currentIndex(), 1);
    // The spy has been counting since the start, so this one report is from the step from row 2 to
    // 1. The steps over the heading, to row 4 and back, added none.
    EXPECT_EQ(changed.count(), 1) << "a plain step to another font reports it";
    EXPECT_EQ(w.box->currentKFFont().name, QStringLiteral("Arial"));
}

TEST_F(FontComboXvfbTest, ClickingAHeadingLeavesTheFontAndReportsNothing)
{
    if (!runHere())
        return;
    prefs.FontFavorites = {listed("Arial")};
    BoxWindow w(QStringLiteral("Bravo Sans"));
    ASSERT_TRUE(w.showActive());
    const int before = w.box->currentIndex();
    QSignalSpy changed(w.box, &QKFFontComboBox::currentKFFontChanged);

    // With one favourite the headings are at 0 and 2: Favorite, Arial, All Fonts. Both are tried
    // in the same window, so the first click must not disturb the second round.
    for (int heading : {0, 2}) {
        SCOPED_TRACE(heading);
        w.box->showPopup();
        QAbstractItemView *view = w.box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        const QRect rect = view->visualRect(w.box->model()->index(heading, 0));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        // The click does close the list, but the row, the text and the font must all be as they
        // were before it opened.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->window()->isVisible(); }, kWaitMs));
        EXPECT_EQ(w.box->currentIndex(), before);
        EXPECT_EQ(w.box->currentText(), QStringLiteral("Bravo Sans"));
        EXPECT_EQ(w.box->currentKFFont().name, QStringLiteral("Bravo Sans"));
    }
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(FontComboXvfbTest, TypingAListedNameAndReturnChoosesItAndAnUnlistedOneChangesNothing)
{
    if (!runHere())
        return;
    struct Case
    {
        const char *typed;
        int changes;
        QString font;
    };
    const Case cases[] = {
        {"Charlie Serif", 1, QStringLiteral("Charlie Serif")},
        {"Nowhere Gothic", 0, QStringLiteral("Bravo Sans")},
        {"All Fonts", 0, QStringLiteral("Bravo Sans")}, // a heading's text is no font
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        BoxWindow w(QStringLiteral("Bravo Sans"));
        ASSERT_TRUE(w.showActive());
        const int before = w.box->currentIndex();
        QSignalSpy changed(w.box, &QKFFontComboBox::currentKFFontChanged);
        // With everything selected, the first key replaces the old name and the typed text is not
        // added to it.
        w.box->lineEdit()->selectAll();
        QTest::keyClicks(w.box->lineEdit(), QString::fromLatin1(c.typed));
        QTest::keyClick(w.box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(changed.count(), c.changes);
        EXPECT_EQ(w.box->currentKFFont().name, c.font);
        // Where nothing changes, the row must be the old one too, since the same font could also
        // be chosen through another row.
        if (c.changes == 0)
            EXPECT_EQ(w.box->currentIndex(), before);
        EXPECT_EQ(w.box->count(), rows(*w.box).size());
        EXPECT_FALSE(rows(*w.box).contains(QStringLiteral("Nowhere Gothic"))) << "no row is added";
    }
}

// Sections whose fonts the registry no longer knows keep their headings, so two or three
// headings can sit side by side; stepping must never make one of them the font.
TEST_F(FontComboXvfbTest, SteppingNeverTakesAHeadingWhereSectionsAreEmpty)
{
    if (!runHere())
        return;
    struct Case
    {
        const char *what;
        QList<KFFont> favorites;
        QList<KFFont> recents;
        QString current;
        // The row that the box must be on before the key press; 0 also tells the loop to set a
        // font that is not listed.
        int startRow;
        Qt::Key key;
        int wantRow;
        QString wantFont;
    };
    const Case cases[] = {
        // 0 # Favorite, 1 Arial, 2 # Recent, 3 # All Fonts, 4 Arial, 5 Bravo Sans, ...
        {"Down from the last favourite over an empty Recent section",
         {listed("Arial")}, {listed("Gone")}, QStringLiteral("Arial"), 1, Qt::Key_Down, 4,
         QStringLiteral("Arial")},
        // 0 # Favorite, 1 # Recent, 2 # All Fonts, 3 Arial, ...: the font is not listed, so the
        // box starts on the first heading.
        {"Down from the first heading with both sections empty",
         {listed("Gone")}, {listed("Gone too")}, QStringLiteral("Bravo Sans"), 0, Qt::Key_Down, 3,
         QStringLiteral("Arial")},
        {"Up from the first font under three headings",
         {listed("Gone")}, {listed("Gone too")}, QStringLiteral("Arial"), 3, Qt::Key_Up, 3,
         QStringLiteral("Arial")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prefs.FontFavorites = c.favorites;
        prefs.FontRecents = c.recents;
        BoxWindow w(c.current);
        if (c.startRow == 0) // a font the registry does not know leaves the box on row 0
            w.box->setCurrentFont(listed("Unknown Face"));
        ASSERT_TRUE(w.showActive());
        // Stops with the actual rows in the message, because the expected target row makes sense
        // only from this start.
        ASSERT_EQ(w.box->currentIndex(), c.startRow) << rows(*w.box).join(", ").toStdString();
        QSignalSpy changed(w.box, &QKFFontComboBox::currentKFFontChanged);
        QTest::keyClick(w.box->lineEdit(), c.key);
        // Down from 1 passes the headings at 2 and 3 and stops at 4. Up from 3 finds only headings
        // at 2, 1 and 0, so it ends on row 3 again.
        EXPECT_EQ(w.box->currentIndex(), c.wantRow);
        EXPECT_FALSE(w.box->isHeadingRow(w.box->currentIndex()));
        EXPECT_EQ(w.box->currentKFFont().name, c.wantFont);
        EXPECT_EQ(w.box->currentText(), c.wantFont);
        // Holds for the second case as well, where the font really changes to Arial: a step that
        // passes a heading is silent.
        EXPECT_EQ(changed.count(), 0);
    }
}

TEST_F(FontComboXvfbTest, DropDownShowsHeadingsHiddenFontsInDarkRedAndShxFonts)
{
    if (!runHere())
        return;
    addShx();
    prefs.FontFavorites = {listed("Bravo Sans")};
    prefs.FontsHidden = {listed("Arial")};
    prefs.ShowHiddenFonts = true;
    BoxWindow w(QStringLiteral("Charlie Serif"));
    ASSERT_TRUE(w.showActive());
    // Fixes the row numbers used below: 0 is a heading and 3 is the hidden font.
    ASSERT_EQ(rows(*w.box).mid(0, 4), QStringList({"# Favorite", "Bravo Sans", "# All Fonts", "Arial (hidden)"}));
    w.box->showPopup();
    QAbstractItemView *view = w.box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    QTest::qWait(50); // one more paint after the drop-down's opening animation settles
    const QImage shot = testsupport::keepScreenShot(*view->window(), "font_combo_dropdown.png");
    ASSERT_FALSE(shot.isNull());
    // The picture shows the whole drop-down window, while row rectangles are relative to the
    // viewport inside it. This offset joins the two.
    const QPoint origin = view->viewport()->mapTo(view->window(), QPoint(0, 0));
    // Row rectangles are in logical pixels and the picture in device pixels; at a ratio of 2,
    // logical x = 10 is read at 20.
    const qreal dpr = shot.devicePixelRatio();
    // Counts the pixels of a row that match a colour exactly. Blended pixels at the edges of
    // letters do not match, so the text is held to a lower limit (20) than the filled backgrounds
    // (100).
    auto rowPixels = [&](int row, const QColor &colour) {
        const QRect r = view->visualRect(w.box->model()->index(row, 0)).translated(origin);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (shot.pixelColor(int(x * dpr), int(y * dpr)).rgb() == colour.rgb())
                    ++n;
        return n;
    };
    const QPalette pal = view->palette();
    EXPECT_GT(rowPixels(0, pal.color(QPalette::Dark)), 100) << "the heading on the dark colour";
    EXPECT_GT(rowPixels(3, QColor(Qt::darkRed)), 20) << "the hidden font's text in dark red";
    EXPECT_GT(rowPixels(3, pal.color(QPalette::Button)), 100) << "on the button colour";
    const int shxRow = static_cast<int>(rows(*w.box).indexOf(kShxName));
    // The counterpart to row 3: a font that is not hidden has no dark red in its row.
    EXPECT_EQ(rowPixels(shxRow, QColor(Qt::darkRed)), 0);
    w.box->hidePopup();
}

} // namespace
