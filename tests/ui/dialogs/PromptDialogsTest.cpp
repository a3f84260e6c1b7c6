// The three small prompts, offscreen, in one table: the name prompt's limit, its selected
// default, its Latin-1 answer and GetName's cancel; the checklist editor's change test and its
// Cancel; the single-axis calibration's arithmetic.

#include "document/DeviceDefinition.h"
#include "support/ModalWatch.h"
#include "ui/dialogs/CalibrateSingleAxisDialog.h"
#include "ui/dialogs/ChecklistEditDialog.h"
#include "ui/dialogs/GetTargetFilenameDialog.h"
#include "ui/dialogs/Ui_CalibrateSingleAxisDialog.h"
#include "ui/dialogs/Ui_ChecklistEditDialog.h"
#include "ui/dialogs/Ui_GetTargetFilenameDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Clicks the button itself instead of calling accept() or reject(), so the dialog's own button
// wiring is under test. button() returns null for a button the box lacks, so name only ones the
// form has.
void press(QDialogButtonBox *box, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

// Replaces the whole number, as a user would. No Enter follows, so the cases below expect the
// dialog to have recalculated by the last key.
void typeInto(QDoubleSpinBox *box, const char *text)
{
    box->selectAll();
    QTest::keyClicks(box, QString::fromLatin1(text));
}

} // namespace

TEST(PromptDialogs, EachPromptAnswersAsItsCallerReadsIt)
{
    // Each case builds its own dialogs inside run, so no state passes from one to the next.
    struct Case
    {
        const char *name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"a limit of 8 refuses a ninth character and typing replaces the default",
         [] {
             GetTargetFilenameDialog d;
             d.Setup("Send", "Name:", "job.rd", 8, false, true);
             d.show();
             EXPECT_EQ(d.ui()->leEdit->selectedText(), QStringLiteral("job.rd"));
             // The selected default goes with the first key; of the ten keys only a to h fit the
             // limit of 8.
             QTest::keyClicks(d.ui()->leEdit, "abcdefghij");
             press(d.ui()->buttonBox, QDialogButtonBox::Ok);
             EXPECT_EQ(d.name(), QStringLiteral("abcdefgh"));
         }},
        {"letters outside Latin-1 come back as '?'",
         [] {
             GetTargetFilenameDialog d;
             d.Setup("Send", "Name:", "", 32, true, true);
             d.show();
             // U+00E9 is within Latin-1 and U+20AC is not, so one text covers both outcomes.
             d.ui()->leEdit->insert(QStringLiteral("Caf\u00e9\u20ac"));
             press(d.ui()->buttonBox, QDialogButtonBox::Ok);
             // The accented letter becomes the single byte 0xE9 and the other sign one '?'. The
             // hex escape ends before '?', which is no hex digit.
             EXPECT_EQ(d.nameBytes(), QByteArray("Caf\xe9?"));
             // Nothing clicks the box here, so the answer comes from the flags given to Setup.
             EXPECT_TRUE(d.overwrite());
         }},
        {"GetName: the box unchecked and disabled; Cancel keeps the name, OK takes the text",
         [] {
             for (const bool accept : {false, true}) {
                 // Set afresh on each pass, so the Cancel pass and the OK pass both start from
                 // "Star".
                 QString name = QStringLiteral("Star");
                 // Set up before GetName, which does not return until its dialog closes; the
                 // callback has to press a button for the test to go on. The ASSERT inside leaves
                 // only the callback.
                 auto watch = testsupport::onModal([accept](QWidget *modal) {
                     auto *d = qobject_cast<GetTargetFilenameDialog *>(modal);
                     ASSERT_NE(d, nullptr);
                     EXPECT_EQ(d->windowTitle(), QStringLiteral("Enter new name"));
                     EXPECT_EQ(d->ui()->lblLabel->text(), QStringLiteral("Name:"));
                     EXPECT_GE(d->minimumWidth(), GetTargetFilenameDialog::kMinimumWidth);
                     EXPECT_FALSE(d->ui()->defaultOverwrite->isChecked());
                     EXPECT_FALSE(d->ui()->defaultOverwrite->isEnabled());
                     EXPECT_EQ(d->ui()->defaultOverwrite->toolTip(),
                               QStringLiteral("Kerfora can't check existing files in your machine's memory."));
                     QTest::keyClicks(d->ui()->leEdit, "Moon");
                     press(d->ui()->buttonBox, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
                 });
                 // The return value tells OK from Cancel. The name is passed in and out, and must
                 // stay untouched after Cancel.
                 EXPECT_EQ(GetTargetFilenameDialog::GetName("Enter new name", "Name:", 52, name), accept);
                 EXPECT_EQ(name, accept ? QStringLiteral("Moon") : QStringLiteral("Star"));
             }
         }},
        {"the checklist: OK without typing is no change; typing then Cancel gives the initial text",
         [] {
             DeviceDefinition device;
             device.Checklist = QStringLiteral("Water on\nAir on");
             ChecklistEditDialog ok;
             ok.LoadFromDevice(&device);
             press(ok.ui()->buttonBox, QDialogButtonBox::Ok);
             EXPECT_FALSE(ok.HasChanged());
             // The result is filled in even when nothing was typed, so a caller can read it after
             // either answer.
             EXPECT_EQ(ok.result, device.Checklist);

             ChecklistEditDialog cancel;
             cancel.LoadFromDevice(&device);
             cancel.show();
             cancel.ui()->teChecklist->setFocus();
             QTest::keyClicks(cancel.ui()->teChecklist, "Lid shut");
             // Read before Cancel is pressed, so the change test has to follow the text while the
             // dialog is still open.
             EXPECT_TRUE(cancel.HasChanged());
             press(cancel.ui()->buttonBox, QDialogButtonBox::Cancel);
             EXPECT_EQ(cancel.result, device.Checklist);
             EXPECT_EQ(cancel.windowTitle(), QStringLiteral("Job Checklist"));
         }},
        {"100 requested, 98 measured, current 100: 102.04; measured 0: 0",
         [] {
             CalibrateSingleAxisDialog d;
             d.SetCurrent(100);
             typeInto(d.ui()->sbMeasured, "98");
             // Adjusted is current x requested / measured: 100 x 100 / 98 = 102.0408. The field
             // shows two decimals, while adjusted() keeps the finer value.
             EXPECT_NEAR(d.adjusted(), 102.0408, 1e-4);
             EXPECT_EQ(d.ui()->sbAdjusted->text(), QStringLiteral("102.04"));
             typeInto(d.ui()->sbMeasured, "0");
             // A measured length of 0 would divide by zero; the answer is exactly 0 instead.
             EXPECT_EQ(d.adjusted(), 0.0);
             EXPECT_EQ(d.ui()->sbAdjusted->text(), QStringLiteral("0.00"));
         }},
        {"requested 100 to 50 with measured 100 and current 120: 60.00",
         [] {
             CalibrateSingleAxisDialog d;
             d.SetTitleText(QStringLiteral("X axis"));
             EXPECT_EQ(d.ui()->lblTitle->text(), QStringLiteral("X axis"));
             d.SetCurrent(120);
             // Requested and measured are equal at the start, so the current value comes through
             // unchanged.
             EXPECT_EQ(d.ui()->sbAdjusted->text(), QStringLiteral("120.00"));
             typeInto(d.ui()->sbRequested, "50");
             // 120 x 50 / 100 = 60: halving the requested length halves the result.
             EXPECT_EQ(d.ui()->sbAdjusted->text(), QStringLiteral("60.00"));
             EXPECT_FALSE(d.ui()->sbAdjusted->isEnabled());
             EXPECT_FALSE(d.ui()->sbCurrent->isEnabled());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT that fails in a case returns from its lambda only, so the remaining cases
        // still run.
        c.run();
    }
}

TEST(PromptDialogs, FormsAsLaidOut)
{
    GetTargetFilenameDialog name;
    EXPECT_EQ(name.size(), QSize(Ui_GetTargetFilenameDialog::kWidth, Ui_GetTargetFilenameDialog::kHeight));
    // No Setup call has been made, so this title and the label below are the form's own texts,
    // which a caller's texts replace.
    EXPECT_EQ(name.windowTitle(), QStringLiteral("Dialog"));
    EXPECT_EQ(name.ui()->lblLabel->text(), QStringLiteral("Filename: "));
    EXPECT_FALSE(name.windowFlags() & Qt::WindowContextHelpButtonHint);
    ChecklistEditDialog checklist;
    EXPECT_EQ(checklist.ui()->label->text(),
              QStringLiteral("Enter reminders to yourself below (water, air, etc.)"));
    CalibrateSingleAxisDialog axis;
    EXPECT_EQ(axis.windowTitle(), QStringLiteral("Calibrate Axis"));
    EXPECT_TRUE(axis.ui()->lblTitle->text().isEmpty());
    EXPECT_EQ(axis.ui()->sbRequested->value(), 100.0);
    EXPECT_EQ(axis.ui()->sbRequested->decimals(), 4);
    // A spin box clamps to its maximum, so a low limit here would silently alter a large adjusted
    // value.
    EXPECT_EQ(axis.ui()->sbAdjusted->maximum(), 10000000.0);
    EXPECT_EQ(axis.ui()->label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
}
