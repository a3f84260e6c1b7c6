// The scanning-offset group and the orientation chooser as real windows on an X server, driven
// by mouse and keys: five rows in inch units, one added and one edited through the row editor,
// and the chooser of a mirrored device turning its origin. Screenshots are kept under
// screenshots/. The test runs itself again under xvfb-run; skipped where it is missing.

#include "ui/dialogs/DeviceSettingsBed.h"

#include "support/ModalWatch.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/PortraitToLandscapeChooser.h"
#include "ui/dialogs/ReverseIntervalItemEntry.h"
#include "ui/dialogs/Ui_PortraitToLandscapeChooser.h"
#include "ui/widgets/CornerWidget.h"
#include "ui/widgets/QNumEntry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using testsupport::DeviceSettingsBed;

namespace {

// Set only for the run that runUnderXvfb starts. It separates that run, where the window tests do
// their work, from the ordinary one, where they are skipped.
const char *const kChildVariable = "KF_SCANOFFSETS_XVFB_CHILD";
constexpr int kWaitMs = 5000;
// Distance in pixels from a check box's left edge to a point on its indicator. The centre of a
// wide check box may lie beyond its label, where a click does not toggle it.
constexpr int kIndicatorX = 6;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Ctrl+A makes the typed text replace the old value, and Tab moves the focus away, which ends the
// edit as it would for a user.
void typeInto(QNumEntry *entry, const QString &text)
{
    QLineEdit *line = entry->lineEdit();
    line->setFocus();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Tab);
}

void clickButton(QAbstractButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

QList<float> speeds(const QList<ReverseInterval> &rows)
{
    QList<float> out;
    for (const ReverseInterval &r : rows)
        out << r.Speed;
    return out;
}

} // namespace

TEST(DeviceSettingsScanOffsetsXvfb, FiveRowsInInchUnits)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (DeviceSettingsScanOffsetsXvfbRun)";
    DeviceSettingsBed bed;
    bed.gcode();
    bed.device.setInt(QStringLiteral("Units"), 2);
    appGlobals.deviceUnits.setKind(2);
    // In inches the speeds are 2, 4, 8 and 12 in/s, so a row at 6 in/s belongs at index 2.
    bed.device.ReverseIntervals = {{50.8f, 0.0254f, 0.0f}, {101.6f, 0.0508f, -0.254f},
                                   {203.2f, 0.127f, -0.508f}, {304.8f, 0.254f, 0.0f}};
    DeviceSettingsDialog &dialog = bed.open();
    // Mouse and key events are sent only once the window is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    Ui_DeviceSettingsDialog &f = bed.ui();
    // The check box and the table are on this tab, and it must be the current one for them to be
    // visible and take clicks.
    f.twTabs->setCurrentWidget(f.tpBasicSettings);
    QTest::mouseClick(f.cbEnableReverseInterval, Qt::LeftButton, Qt::NoModifier,
                      QPoint(kIndicatorX, f.cbEnableReverseInterval->height() / 2));
    ASSERT_TRUE(f.cbEnableReverseInterval->isChecked());

    // Add 6 in/s with a 0.002 in line shift: typed in inches, stored in millimetres.
    bool editorSeen = false;
    // The handler runs while the click on Add is still waiting for the editor to close. A failed
    // ASSERT in it leaves only the handler, so `editorSeen` is checked outside to show that the
    // editor really appeared.
    auto add = testsupport::onModal([&editorSeen](QWidget *w) {
        auto *editor = qobject_cast<ReverseIntervalItemEntry *>(w);
        ASSERT_NE(editor, nullptr);
        editorSeen = QTest::qWaitForWindowExposed(editor, kWaitMs);
        typeInto(editor->sbSpeed, QStringLiteral("6"));
        typeInto(editor->sbLineShift, QStringLiteral("0.002"));
        testsupport::keepWidgetShot(editor, "scanoffsets_row_editor.png");
        clickButton(editor->buttonBox->button(QDialogButtonBox::Ok));
    });
    clickButton(f.pbAddOffset);
    EXPECT_TRUE(editorSeen);
    ASSERT_EQ(bed.dialog->scanList(0).size(), 5);
    // 6 * 25.4 = 152.4 mm/s and 0.002 * 25.4 = 0.0508 mm.
    EXPECT_NEAR(bed.dialog->scanList(0)[2].Speed, 152.4f, 1e-3);
    EXPECT_NEAR(bed.dialog->scanList(0)[2].LineShift, 0.0508f, 1e-5);

    // A double click on the last row edits it: its start adjust becomes 0.01 in.
    QTreeWidget *tree = f.twScanOffset;
    ASSERT_EQ(tree->topLevelItemCount(), 5);
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("6.0"));
    EXPECT_EQ(tree->topLevelItem(2)->text(1), QStringLiteral("0.00200"));
    auto edit = testsupport::onModal([](QWidget *w) {
        auto *editor = qobject_cast<ReverseIntervalItemEntry *>(w);
        ASSERT_NE(editor, nullptr);
        typeInto(editor->sbStartAdjust, QStringLiteral("0.01"));
        clickButton(editor->buttonBox->button(QDialogButtonBox::Ok));
    });
    // The fifth row may be below the visible part of the table. Its rectangle is in viewport
    // coordinates, so it is taken after scrolling and the clicks go to the viewport, not to the
    // tree.
    tree->scrollToItem(tree->topLevelItem(4));
    const QRect last = tree->visualItemRect(tree->topLevelItem(4));
    ASSERT_TRUE(tree->viewport()->rect().contains(last.center()));
    // Separates a double click that never arrived from an editor that did not open or did not
    // save.
    QSignalSpy doubleClicks(tree, &QTreeWidget::itemDoubleClicked);
    // The view takes a double click only on the row its press went to.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, last.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, last.center());
    EXPECT_EQ(doubleClicks.size(), 1);
    // The item is looked up again on each try and checked for null, because an edit may rebuild
    // the rows and a kept pointer could then be left dangling.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->topLevelItem(4)
                                             && tree->topLevelItem(4)->text(2) == QStringLiteral("0.01000"); },
                                kWaitMs));
    EXPECT_EQ(speeds(bed.dialog->scanList(0)).size(), 5);
    testsupport::keepWidgetShot(&dialog, "scanoffsets_inch_units.png");

    clickButton(f.buttonBox->button(QDialogButtonBox::Ok));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(bed.device.ReverseIntervalCompensation);
    ASSERT_EQ(bed.device.ReverseIntervals.size(), 5);
    // 0.01 * 25.4 = 0.254 mm. The speed of that row was not touched and must come back as the
    // stored 304.8.
    EXPECT_NEAR(bed.device.ReverseIntervals[4].StartAdjust, 0.254f, 1e-4);
    EXPECT_FLOAT_EQ(bed.device.ReverseIntervals[4].Speed, 304.8f);
}

TEST(DeviceSettingsScanOffsetsXvfb, ChooserOfAMirroredDevice)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (DeviceSettingsScanOffsetsXvfbRun)";
    DeviceSettingsBed bed;
    bed.grbl();
    // Width and height differ, so that swapping them can be seen in the page width.
    bed.device.Width = 600.0f;
    bed.device.Height = 400.0f;
    bed.device.MirrorX = true;
    DeviceSettingsDialog &dialog = bed.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kWaitMs));
    Ui_DeviceSettingsDialog &f = bed.ui();
    f.twTabs->setCurrentWidget(f.tpBasicSettings);

    bool chooserSeen = false;
    // Set up before the click on Swap X/Y, since that click opens the chooser and waits for it.
    auto watch = testsupport::onModal([&chooserSeen](QWidget *w) {
        auto *chooser = qobject_cast<PortraitToLandscapeChooser *>(w);
        ASSERT_NE(chooser, nullptr);
        chooserSeen = QTest::qWaitForWindowExposed(chooser, kWaitMs);
        Ui_PortraitToLandscapeChooser &c = *chooser->ui();
        EXPECT_TRUE(c.pbOrig->isChecked());
        clickButton(c.pbCCW);
        EXPECT_TRUE(c.pbCCW->isChecked());
        testsupport::keepWidgetShot(chooser, "scanoffsets_orientation_chooser.png");
        clickButton(c.buttonBox->button(QDialogButtonBox::Ok));
    });
    QTest::mouseClick(f.cbSwapXYOutput, Qt::LeftButton, Qt::NoModifier,
                      QPoint(kIndicatorX, f.cbSwapXYOutput->height() / 2));
    EXPECT_TRUE(chooserSeen);
    EXPECT_TRUE(f.cbSwapXYOutput->isChecked());
    // -1 is neither of the expected corner values, so a corner that was never filled in fails the
    // checks.
    int h = -1, v = -1;
    f.cwOrigin->getCorner(h, v);
    // The bottom-right origin, a quarter turn counter-clockwise: top right.
    EXPECT_EQ(h, CornerWidget::kRight);
    EXPECT_EQ(v, CornerWidget::kTop);
    // A quarter turn swaps the sides, so the page width becomes the old height of 400.
    EXPECT_DOUBLE_EQ(f.sbPageWidth->value(), 400.0);
    f.twTabs->setCurrentWidget(f.tpDimensions);
    testsupport::keepWidgetShot(&dialog, "scanoffsets_swapped_dimensions.png");
    // Closes the dialog without applying the swap to the device.
    bed.dialog->reject();
}

TEST(DeviceSettingsScanOffsetsXvfbRun, UnderARealXServer)
{
    // Keeps the inner run from starting another one, should this test ever be selected there.
    if (inChild())
        GTEST_SKIP() << "already a run of its own";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot ends the suite name, so the filter picks the two window tests above and not this
    // one, whose suite name goes on with "Run".
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("DeviceSettingsScanOffsetsXvfb.*"));
}
