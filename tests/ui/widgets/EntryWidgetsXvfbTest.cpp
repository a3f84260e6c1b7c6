// The entry widgets in a real window on an X server, typed into with QTest while they hold the
// keyboard focus: commits on Enter and on leaving, clamping, refused letters, Escape, the
// inch mode, the Shift+Tab links and the listeners. Screenshots of the laser status line are
// kept under screenshots/ beside the test output. Each test runs itself again under xvfb-run;
// it is skipped where xvfb-run or xdotool is not installed.

#include "ui/widgets/KFSpinBox.h"
#include "ui/widgets/LaserStatus.h"
#include "ui/widgets/QNumEdit.h"
#include "ui/widgets/QNumEditChange.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/QXYControl.h"
#include "ui/widgets/QXYControlChange.h"

#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <iostream>
#include <vector>

namespace {

const char *const kChildVariable = "KF_ENTRYWIDGETS_XVFB_CHILD";

// Runs `body` in the run under the X server, or starts that run for the current test.
void runHere(const std::function<void()> &body)
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        // The typed and expected texts are written with a decimal point.
        QLocale::setDefault(QLocale::c());
        body();
        return;
    }
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (Debian xvfb, xdotool)";
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("%1.%2").arg(
                                                  QLatin1String(info->test_suite_name()),
                                                  QLatin1String(info->name())));
}

// Shows the window and gives it the X keyboard focus, so that setFocus makes real focus
// changes and leaving a field sends it a focus-out.
bool showActive(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    testsupport::xdotool(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window.winId())});
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The interval entry of the laser panel: 0.01-100 mm with 3 decimals, 0.0004-4 in with 4,
// between a field before and a field after it in the focus chain.
struct IntervalWindow
{
    IntervalWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        entry = new QNumEntry(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(entry);
        layout->addWidget(after);
        entry->setRange(0.01, 100, 0.01, 3, QNumEntry::Metric);
        entry->setRange(0.0004, 4, 0.004, 4, QNumEntry::Imperial);
        entry->setValue(0.1);
        QObject::connect(entry, &QNumEntry::valueCommitted,
                         [this](double v) { reports.push_back(v); });
    }

    // Selects the entry's text and types `text` into it.
    void typeInto(const QString &text)
    {
        entry->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(entry->hasFocus());
        entry->lineEdit()->selectAll();
        QTest::keyClicks(entry, text);
    }

    QWidget window;
    QLineEdit *before = nullptr;
    QNumEntry *entry = nullptr;
    QLineEdit *after = nullptr;
    std::vector<double> reports;
};

TEST(EntryWidgetsXvfb, TypedMillimetresCommitOnceClampedToTheRange)
{
    runHere([] {
        enum class End { Enter, Tab, Escape };
        struct Case
        {
            const char *typed;
            End end;
            const char *shownAfter;
            double value;
            int reports;
        };
        const Case cases[] = {
            {"12.345", End::Enter, "12.345", 12.345, 1},
            {"250", End::Enter, "100.000", 100.0, 1},
            {"0", End::Enter, "0.010", 0.01, 1},
            {"7.5", End::Tab, "7.500", 7.5, 1},
            // Letters and a fourth decimal are refused as typed; the value stays.
            {"abc", End::Enter, "0.100", 0.1, 0},
            {"3.1416", End::Enter, "3.141", 3.141, 1},
            // The committed text typed again is no change.
            {"0.1", End::Enter, "0.100", 0.1, 0},
            // Escape after typing puts the committed value back; nothing is reported, and
            // neither is leaving the field afterwards.
            {"55", End::Escape, "0.100", 0.1, 0},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed);
            IntervalWindow w;
            ASSERT_TRUE(showActive(w.window));
            w.typeInto(QString::fromLatin1(c.typed));
            switch (c.end) {
            case End::Enter:
                QTest::keyClick(w.entry, Qt::Key_Return);
                break;
            case End::Tab:
                QTest::keyClick(w.entry, Qt::Key_Tab);
                EXPECT_TRUE(w.after->hasFocus());
                break;
            case End::Escape:
                QTest::keyClick(w.entry, Qt::Key_Escape);
                break;
            }
            EXPECT_EQ(w.entry->lineEdit()->text(), QString::fromLatin1(c.shownAfter));
            // Leaving the field after Enter or Escape does not commit a second time.
            w.after->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(w.after->hasFocus());
            EXPECT_DOUBLE_EQ(w.entry->valueInUnits(QNumEntry::Metric), c.value);
            ASSERT_EQ(int(w.reports.size()), c.reports);
            if (c.reports == 1) {
                EXPECT_DOUBLE_EQ(w.reports.front(), c.value);
            }
        }
    });
}

TEST(EntryWidgetsXvfb, InchesTypedAreMillimetresTimes25_4)
{
    runHere([] {
        IntervalWindow w;
        w.entry->setUnitMode(QNumEntry::Imperial);
        EXPECT_EQ(w.entry->lineEdit()->text(), QStringLiteral("0.0039"));
        ASSERT_TRUE(showActive(w.window));
        w.typeInto(QStringLiteral("1"));
        QTest::keyClick(w.entry, Qt::Key_Enter);
        EXPECT_EQ(w.entry->lineEdit()->text(), QStringLiteral("1.0000"));
        EXPECT_DOUBLE_EQ(w.entry->valueInUnits(QNumEntry::Metric), 25.4);
        EXPECT_DOUBLE_EQ(w.entry->valueInUnits(QNumEntry::Imperial), 1.0);
        ASSERT_EQ(w.reports.size(), 1u);
        EXPECT_DOUBLE_EQ(w.reports.front(), 1.0);
        // "9" is above the 4 in range: the inch range clamps, not the millimetre one.
        w.typeInto(QStringLiteral("9"));
        QTest::keyClick(w.entry, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(w.entry->valueInUnits(QNumEntry::Imperial), 4.0);
        w.entry->setUnitMode(QNumEntry::Metric);
        EXPECT_EQ(w.entry->lineEdit()->text(), QStringLiteral("100.000"));
    });
}

TEST(EntryWidgetsXvfb, ShiftTabGoesToTheLinkedEntry)
{
    runHere([] {
        // Three entries in a column; the last one links back to the first, over the middle one
        // that the focus chain would reach.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QNumEntry *entries[3];
        for (QNumEntry *&e : entries) {
            e = new QNumEntry(&window);
            layout->addWidget(e);
        }
        entries[2]->setPreviousEntry(entries[0]);
        ASSERT_TRUE(showActive(window));

        entries[2]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entries[2], Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(entries[0]->hasFocus());
        // Without a link Shift+Tab follows the focus chain, and Tab always does.
        entries[1]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entries[1], Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(entries[0]->hasFocus());
        QTest::keyClick(entries[0], Qt::Key_Tab);
        EXPECT_TRUE(entries[1]->hasFocus());
        // Typed text in the entry left by Shift+Tab is committed on the way out.
        double committed = -1.0;
        QObject::connect(entries[2], &QNumEntry::valueCommitted,
                         [&committed](double v) { committed = v; });
        entries[2]->setFocus(Qt::TabFocusReason);
        entries[2]->lineEdit()->selectAll();
        QTest::keyClicks(entries[2], QStringLiteral("4.5"));
        QTest::keyClick(entries[2], Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(entries[0]->hasFocus());
        EXPECT_DOUBLE_EQ(committed, 4.5);
    });
}

struct XYRecorder : QXYControlChange
{
    struct Call
    {
        QXYControl *sender;
        bool isX;
        float value;
    };
    void xyControlChanged(QXYControl *sender, bool isX, float value) override
    {
        calls.push_back({sender, isX, value});
    }
    std::vector<Call> calls;
};

TEST(EntryWidgetsXvfb, XYControlReportsEachCommittedFieldOnce)
{
    runHere([] {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        XYRecorder owner;
        auto *position = new QXYControl(&window, &owner);
        auto *after = new QLineEdit(&window);
        layout->addWidget(position);
        layout->addWidget(after);
        position->setRange(-9000, 9000, 1, 3, QNumEntry::Metric);
        position->setRange(-354, 354, 0.0625f, 4, QNumEntry::Imperial);
        position->setValues(0, 0, QNumEntry::Metric);
        position->setLabels(QStringLiteral("XPos"), QStringLiteral("YPos"));
        position->setUnitsText(QStringLiteral("mm"));
        ASSERT_TRUE(showActive(window));

        QNumEntry *x = position->xEntry();
        QNumEntry *y = position->yEntry();
        x->setFocus(Qt::TabFocusReason);
        x->lineEdit()->selectAll();
        QTest::keyClicks(x, QStringLiteral("-12.5"));
        QTest::keyClick(x, Qt::Key_Tab);
        EXPECT_TRUE(y->hasFocus()) << "Tab goes from X to Y";
        y->lineEdit()->selectAll();
        QTest::keyClicks(y, QStringLiteral("40"));
        QTest::keyClick(y, Qt::Key_Return);
        QTest::keyClick(y, Qt::Key_Tab);
        EXPECT_TRUE(after->hasFocus());

        ASSERT_EQ(owner.calls.size(), 2u);
        EXPECT_EQ(owner.calls[0].sender, position);
        EXPECT_TRUE(owner.calls[0].isX);
        EXPECT_FLOAT_EQ(owner.calls[0].value, -12.5f);
        EXPECT_FALSE(owner.calls[1].isX);
        EXPECT_FLOAT_EQ(owner.calls[1].value, 40.0f);

        // The program's values are converted into the shown unit and reported to nobody.
        position->setUnitMode(QNumEntry::Imperial);
        position->setValues(25.4f, 50.8f, QNumEntry::Metric);
        EXPECT_FLOAT_EQ(position->value(0), 1.0f);
        EXPECT_FLOAT_EQ(position->value(1), 2.0f);
        position->setValue(3.0f, 1);
        EXPECT_FLOAT_EQ(position->value(1), 3.0f);
        EXPECT_EQ(owner.calls.size(), 2u);
    });
}

struct NumEditRecorder : QNumEditChange
{
    void numEditChanged(QNumEdit *sender, float value) override
    {
        senders.push_back(sender);
        values.push_back(value);
    }
    std::vector<QNumEdit *> senders;
    std::vector<float> values;
};

TEST(EntryWidgetsXvfb, NumEditReportsAUserChangeOnceAndTheProgramsNever)
{
    runHere([] {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        NumEditRecorder owner;
        auto *rotate = new QNumEdit(&window, &owner);
        auto *after = new QLineEdit(&window);
        layout->addWidget(rotate);
        layout->addWidget(after);
        rotate->setDecimals(2);
        rotate->setRange(-360, 360);
        rotate->setLabelText(QStringLiteral("Rotate"));
        rotate->setValue(15.0f);
        rotate->setValue(15.0f);
        ASSERT_TRUE(showActive(window));
        auto *box = rotate->findChild<KFSpinBox *>(QStringLiteral("sbValue"));
        ASSERT_NE(box, nullptr);

        // Enter and leaving without a change report nothing, also in an edit whose value the
        // program never set.
        auto *fresh = new QNumEdit(&window, &owner);
        layout->addWidget(fresh);
        for (QNumEdit *edit : {rotate, fresh}) {
            auto *b = edit->findChild<KFSpinBox *>(QStringLiteral("sbValue"));
            b->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(b->hasFocus());
            QTest::keyClick(b, Qt::Key_Return);
            after->setFocus(Qt::TabFocusReason);
        }
        EXPECT_TRUE(owner.values.empty());

        // A change is reported once, though Enter and leaving both end the editing.
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("-90"));
        QTest::keyClick(box, Qt::Key_Return);
        after->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(owner.values.size(), 1u);
        EXPECT_EQ(owner.senders[0], rotate);
        EXPECT_FLOAT_EQ(owner.values[0], -90.0f);

        // The program setting the value, equal or not, is never a user change.
        rotate->setValue(-90.0f);
        rotate->setValue(30.0f);
        box->setFocus(Qt::TabFocusReason);
        after->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(owner.values.size(), 1u);
        EXPECT_FLOAT_EQ(rotate->value(), 30.0f);
    });
}

TEST(EntryWidgetsXvfb, ShortcutsFireWhileTheSpinBoxHasTheFocus)
{
    runHere([] {
        // The plain double spin box holds Delete back for its text; ours lets the window have
        // it. The plain one is the control that shows the key would otherwise be lost.
        struct Case
        {
            const char *name;
            std::function<QDoubleSpinBox *(QWidget *)> make;
            int triggered;
        };
        const Case cases[] = {
            {"KFSpinBox", [](QWidget *p) -> QDoubleSpinBox * { return new KFSpinBox(p); }, 1},
            {"QDoubleSpinBox", [](QWidget *p) { return new QDoubleSpinBox(p); }, 0},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            QDoubleSpinBox *box = c.make(&window);
            layout->addWidget(box);
            QAction del(&window);
            del.setShortcut(QKeySequence::Delete);
            del.setShortcutContext(Qt::WindowShortcut);
            window.addAction(&del);
            int triggered = 0;
            QObject::connect(&del, &QAction::triggered, [&triggered] { ++triggered; });
            ASSERT_TRUE(showActive(window));
            box->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(box->hasFocus());
            QTest::keyClick(box, Qt::Key_Delete);
            EXPECT_EQ(triggered, c.triggered);
        }
    });
}

TEST(EntryWidgetsXvfb, LaserStatusAtHalfProgressInEachState)
{
    runHere([] {
        const QString shots = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
        ASSERT_TRUE(QDir().mkpath(shots));
        struct Case
        {
            int state;
            // Whether the done half is filled: only a running job shows progress.
            bool filled;
        };
        const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
        QImage idleLook;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.state);
            LaserStatus status;
            status.resize(400, 20);
            status.setState(c.state);
            status.setProgress(0.5f);
            status.setTimes(90.0f, 180.0f);
            ASSERT_TRUE(showActive(status));
            const QImage shot = status.grab().toImage();
            const QString path =
                QDir(shots).absoluteFilePath(QStringLiteral("LaserStatus-state%1.png").arg(c.state));
            EXPECT_TRUE(shot.save(path)) << path.toStdString();
            std::cout << "screenshot: " << path.toStdString() << std::endl;
            // Sample the background below the text, a quarter and three quarters along.
            const int row = shot.height() - 3;
            const QColor doneSide = shot.pixelColor(shot.width() / 4, row);
            const QColor restSide = shot.pixelColor(shot.width() * 3 / 4, row);
            EXPECT_EQ(doneSide != restSide, c.filled)
                << doneSide.name().toStdString() << " " << restSide.name().toStdString();
            if (c.state == 0) {
                idleLook = shot;
            } else {
                EXPECT_NE(shot, idleLook) << "each state looks different from disconnected";
            }
        }
    });
}

} // namespace
