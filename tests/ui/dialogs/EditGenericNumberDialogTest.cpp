// The one-number dialog: it opens on the value it was given, keeps a typed number inside its
// range and hands back what it was accepted with.
#include "ui/dialogs/EditGenericNumberDialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(EditGenericNumberDialog, TypedNumbersStayInTheRangeAndOkHandsThemBack)
{
    struct Case
    {
        const char *typed;
        float accepted;
    };
    const Case cases[] = {
        {"2.5", 2.5f},
        {"-3.25", -3.25f},
        {"99", 9.0f},   // the second 9 would pass the top: refused as it is typed
        {"-12", -1.0f}, // the 2 would pass the bottom
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EditGenericNumberDialog dialog(nullptr, QStringLiteral("Calibration value"), QStringLiteral("Offset"), -10.0f,
                                       15.0f, 1.75f);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Calibration value"));
        EXPECT_EQ(dialog.label->text(), QStringLiteral("Offset"));
        EXPECT_FLOAT_EQ(dialog.value(), 1.75f);
        dialog.show();
        dialog.spinBox->setFocus();
        dialog.spinBox->selectAll();
        QTest::keyClicks(dialog.spinBox, QString::fromLatin1(c.typed));
        QTest::mouseClick(dialog.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FLOAT_EQ(dialog.value(), c.accepted);
    }
}
