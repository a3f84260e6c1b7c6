// The galvo field-size dialog: its form and start values, and the new field held between 1 and
// the maximum with both scales following it in proportion.

#include "ui/dialogs/CalibrateGalvoFieldDialog.h"
#include "ui/dialogs/Ui_CalibrateGalvoFieldDialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>

#include <algorithm>

namespace {

// Fills the dialog as its caller does before exec.
void prepare(CalibrateGalvoFieldDialog &d, float field, float s1, float s2)
{
    // The current and the new values start out equal, so a dialog accepted without a change hands
    // back what it was given.
    d.currentField = d.newField = field;
    d.galvo1Scale = d.newGalvo1Scale = s1;
    d.galvo2Scale = d.newGalvo2Scale = s2;
    // The larger scale reaches 100% first and so sets the limit: 200 mm at 80% and 50% gives 200 /
    // 0.8 = 250 mm. A scale above 100% puts the maximum below the current field, as 100 / 1.25 =
    // 80. Both scales must not be zero.
    d.maximumField = field / std::max(s1, s2);
    d.ui()->sbMaximumField->setValue(d.maximumField);
    {
        // Lowering the maximum cuts a larger value in the box and would send valueChanged, which
        // could change newField before the user has entered anything. The block ends with this
        // scope, so later changes reach the dialog.
        const QSignalBlocker block(d.ui()->sbNewField);
        d.ui()->sbNewField->setMaximum(d.maximumField);
    }
    // Comes last, when all the members it shows have been set.
    d.updateFields();
}

} // namespace

TEST(CalibrateGalvoFieldForm, RowsAndStartValues)
{
    CalibrateGalvoFieldDialog dialog;
    // A reference to the dialog's own form, valid as long as the dialog exists.
    Ui_CalibrateGalvoFieldDialog &f = *dialog.ui();
    EXPECT_EQ(dialog.windowTitle(), "Adjust Galvo Field Size");
    EXPECT_EQ(dialog.size(), QSize(364, 238));
    EXPECT_EQ(f.lblNewField->text(), "New Field Size:");
    EXPECT_EQ(f.sbNewField->toolTip(),
              "Enter the size you would like to use, up to the maximum field size shown below");
    EXPECT_EQ(f.lblMaximumField->toolTip(),
              "The maximum usable field size, based on your current field and scale factors");
    EXPECT_TRUE(f.sbNewField->isEnabled());
    for (QDoubleSpinBox *box : {f.sbNewField, f.sbCurrentField, f.sbMaximumField}) {
        EXPECT_EQ(box->decimals(), 3);
        EXPECT_DOUBLE_EQ(box->minimum(), 10.0);
        EXPECT_DOUBLE_EQ(box->maximum(), 1000.0);
        EXPECT_EQ(box->suffix(), "mm");
    }
    // The boxes that merely show values are both disabled and read-only; the new field size is the
    // one input.
    for (QDoubleSpinBox *box : {f.sbCurrentField, f.sbMaximumField, f.sbG1Scale, f.sbG2Scale}) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_TRUE(box->isReadOnly());
    }
    for (QDoubleSpinBox *box : {f.sbG1Scale, f.sbG2Scale}) {
        EXPECT_EQ(box->decimals(), 4);
        EXPECT_DOUBLE_EQ(box->maximum(), 500.0);
        EXPECT_DOUBLE_EQ(box->value(), 100.0);
        EXPECT_EQ(box->suffix(), "%");
    }
    // Before a caller fills it in, the dialog describes a 100 mm field at full scale, for which
    // the maximum is also 100 / 1.0 = 100.
    EXPECT_FLOAT_EQ(dialog.currentField, 100.0f);
    EXPECT_FLOAT_EQ(dialog.newField, 100.0f);
    EXPECT_FLOAT_EQ(dialog.maximumField, 100.0f);
    EXPECT_FLOAT_EQ(dialog.galvo1Scale, 1.0f);
    EXPECT_FLOAT_EQ(dialog.newGalvo2Scale, 1.0f);
}

TEST(CalibrateGalvoFieldSlot, NewFieldHeldToTheMaximumScalesFollow)
{
    struct Case
    {
        const char *name;
        float field, s1, s2;
        double entered; // < 0: nothing entered
        float maximum, newField;
        double shown1, shown2; // percent
    };
    // New scale = old scale * new field / current field. In the first row 250 / 300 turns 100% and
    // 95% into 83.3333% and 79.1667%. In the second, 300 is held to 250, and 250 / 200 turns 80%
    // and 50% into 100% and 62.5%.
    const Case cases[] = {
        {"300 mm at 100%/95%, 250 entered", 300, 1.0f, 0.95f, 250, 300, 250, 83.3333, 79.1667},
        {"200 mm at 80%/50%, above the maximum", 200, 0.8f, 0.5f, 300, 250, 250, 100.0, 62.5},
        {"a scale above 100%: nothing entered changes nothing", 100, 1.25f, 1.0f, -1, 80, 100, 125.0, 100.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CalibrateGalvoFieldDialog dialog;
        Ui_CalibrateGalvoFieldDialog &f = *dialog.ui();
        prepare(dialog, c.field, c.s1, c.s2);
        EXPECT_FLOAT_EQ(dialog.maximumField, c.maximum);
        EXPECT_NEAR(f.sbMaximumField->value(), c.maximum, 1e-3);
        // A negative entry means the box is left alone, so the third row keeps its new field of
        // 100 although the maximum is 80.
        if (c.entered >= 0)
            f.sbNewField->setValue(c.entered);
        EXPECT_FLOAT_EQ(dialog.newField, c.newField);
        // The box shows four decimals, so the expected percentages are rounded to that and
        // compared with a matching tolerance.
        EXPECT_NEAR(f.sbG1Scale->value(), c.shown1, 1e-4);
        EXPECT_NEAR(f.sbG2Scale->value(), c.shown2, 1e-4);
        EXPECT_NEAR(dialog.newGalvo1Scale * 100.0, c.shown1, 1e-3);
        EXPECT_NEAR(dialog.newGalvo2Scale * 100.0, c.shown2, 1e-3);
        EXPECT_LE(f.sbNewField->value(), c.maximum + 1e-3);
    }
}

TEST(CalibrateGalvoFieldSlot, NeverBelowOne)
{
    CalibrateGalvoFieldDialog dialog;
    Ui_CalibrateGalvoFieldDialog &f = *dialog.ui();
    // A caller's box in inches goes below the form's 10.
    f.sbNewField->setMinimum(0.0);
    prepare(dialog, 4.0f, 1.0f, 1.0f);
    // The box accepts 0.5 since its minimum is now 0, so the limit of 1 has to come from the
    // dialog. The scale follows the held value, 1 / 4 = 0.25, and the box itself is set back to 1.
    f.sbNewField->setValue(0.5);
    EXPECT_FLOAT_EQ(dialog.newField, 1.0f);
    EXPECT_FLOAT_EQ(dialog.newGalvo1Scale, 0.25f);
    EXPECT_DOUBLE_EQ(f.sbNewField->value(), 1.0);
}

TEST(CalibrateGalvoFieldSlot, TypedValueAndButtons)
{
    CalibrateGalvoFieldDialog dialog;
    Ui_CalibrateGalvoFieldDialog &f = *dialog.ui();
    prepare(dialog, 300.0f, 1.0f, 0.95f);
    dialog.show();
    // Selecting the old number lets the typed digits replace it; otherwise they would be inserted
    // into it.
    f.sbNewField->selectAll();
    QTest::keyClicks(f.sbNewField, QStringLiteral("250"));
    // Typing can pass through shorter numbers such as 25, so the scales have to follow from the
    // starting values and not from the last step.
    EXPECT_FLOAT_EQ(dialog.newField, 250.0f);
    QTest::mouseClick(f.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
