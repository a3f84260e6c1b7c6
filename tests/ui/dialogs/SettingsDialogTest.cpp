// The preferences dialog on the offscreen platform, driven through its own widgets: what a
// record looks like after OK, the conversions between stored and shown values, the unit
// buttons, the changes that act before OK (node size, increments, SHX folder), the camera
// and single-instance notifications, the high-DPI sliders, "env.json", and the window's
// previews and its seam that runs the dialog.
#include "ui/dialogs/SettingsDialog.h"

#include "core/AppGlobals.h"
#include "core/EnvSettings.h"
#include "core/LaserEvent.h"
#include "core/StartupSettings.h"
#include "document/LaserDocument.h"
#include "support/LaserEventRecorder.h"
#include "support/LogCapture.h"
#include "support/ModalWatch.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/camera/CameraCap.h"
#include "ui/dialogs/Ui_SettingsDialog.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QKFFontComboBox.h"
#include "ui/widgets/QNumEntry.h"
#include "vision/HTTPVisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

using testsupport::LaserEventRecorder;
using testsupport::RecordedEvent;

namespace {

// Event numbers as the recorder reports them, in the first element of a recorded event. The tests
// compare against these plain integers, so a renumbered event has to be changed here too.
constexpr int kViewChanged = 1001;
constexpr int kSingleInstanceChanged = 1004;
constexpr int kCameraPrefsChanged = 1035;

// Keeps order and repeats, so comparing the result with a one-element vector proves two things at
// once: the event came exactly once, and nothing else was sent beside it.
std::vector<int> numbers(const std::vector<RecordedEvent> &events)
{
    std::vector<int> out;
    for (const RecordedEvent &e : events)
        out.push_back(e.first);
    return out;
}

// Unlike numbers(), this ignores events of other types. It suits the places where loading or OK
// may send further events that the test does not care about.
int countOf(const std::vector<RecordedEvent> &events, int type)
{
    int n = 0;
    for (const RecordedEvent &e : events)
        n += e.first == type ? 1 : 0;
    return n;
}

// A family the font database lists that is neither the form's "Arial" nor a fresh combo's own.
QString someOtherFamily(const QString &avoid)
{
    // Bitmap and private families are passed over, so what remains is a scalable family open to
    // applications. With no match the result is an empty string, which the caller has to check
    // before using it.
    for (const QString &family : QFontDatabase::families()) {
        if (family != QStringLiteral("Arial") && family != avoid && QFontDatabase::isSmoothlyScalable(family) &&
            !QFontDatabase::isPrivateFamily(family))
            return family;
    }
    return QString();
}

// The keys whose values differ, with both values, one line each.
QStringList differences(const QJsonObject &before, const QJsonObject &after)
{
    QStringList out;
    // The union of both key sets, so a key that exists on one side only is compared as well. Its
    // missing value is Undefined, which differs from every real value, null included.
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    for (const QString &key : keys) {
        if (before.value(key) != after.value(key)) {
            const auto text = [&](const QJsonObject &o) {
                // Wrapping the value in a one-key object lets any JSON type be printed. An
                // Undefined value is not inserted by QJsonObject, so a missing key prints as {}
                // and the line still shows which side had it.
                return QString::fromUtf8(QJsonDocument(QJsonObject{{key, o.value(key)}}).toJson(QJsonDocument::Compact));
            };
            out << text(before) + QStringLiteral(" -> ") + text(after);
        }
    }
    return out;
}

// The name of the font a bare form leaves in its font combo.
QString formFontName()
{
    // A plain QDialog is used so that only setupUi runs and no preferences are loaded. The name is
    // asked from the combo because it depends on the fonts installed on the machine.
    QDialog bare;
    Ui_SettingsDialog form;
    form.setupUi(&bare);
    return form.fcFont->currentKFFont().name;
}

// Shared ground for the tests: a scratch home, a scratch preferences folder, a start-up record,
// and helpers that work the real widgets. GoogleTest builds a new fixture for each test, so
// nothing stored in these members carries over. What lives in appGlobals does outlast a test and
// is put back in TearDown.
class SettingsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs on a home or preferences
        // folder that could not be set up.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        appGlobals.displayUnits.setKind(0);
        appGlobals.startupSettings = &startup;
    }
    void TearDown() override
    {
        // The global points at a member of this fixture, which is destroyed after TearDown.
        // Clearing it here keeps later tests from reading a dead record.
        appGlobals.startupSettings = nullptr;
        appGlobals.displayUnits.setKind(0);
    }

    AppPrefs &prefs() { return *appGlobals.prefs; }

    // Built as the Settings command builds it, and shown, so that clicks reach the widgets.
    std::unique_ptr<SettingsDialog> open()
    {
        // The dialog converts lengths by the global display units, not by the stored kind, so the
        // two are brought in line first. A test that clicked a unit button and cancelled leaves
        // them apart, for example 3 on display and 1 stored.
        appGlobals.displayUnits.setKind(prefs().units());
        auto dialog = std::make_unique<SettingsDialog>();
        dialog->show();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static void ok(SettingsDialog &dialog)
    {
        // Clicking the button goes through the button box's connections, so the tests also cover
        // that wiring and not just the accept code.
        dialog.form()->buttonBox->button(QDialogButtonBox::Ok)->click();
    }
    static void cancel(SettingsDialog &dialog)
    {
        dialog.form()->buttonBox->button(QDialogButtonBox::Cancel)->click();
    }
    // Brings the page that holds w to the front, as the user would before using it.
    static QWidget *reveal(QWidget *w)
    {
        // Climbs from the widget until an ancestor turns out to be a page of a tab widget. A
        // page's parent is the tab widget's internal stack and its grandparent the tab widget
        // itself, hence the two steps up. A widget outside any page reaches the top-level window
        // and is returned with no tab changed.
        for (QWidget *page = w; page && page->parentWidget(); page = page->parentWidget()) {
            if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget())) {
                // Being a grandchild of the tab widget is not enough: the tab bar's scroll buttons
                // are that too, and indexOf gives -1 for them.
                if (tabs->indexOf(page) >= 0) {
                    tabs->setCurrentWidget(page);
                    break;
                }
            }
        }
        return w;
    }
    static void click(QWidget *w, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(reveal(w), Qt::LeftButton, modifiers, w->rect().center());
    }
    static void key(QWidget *w, Qt::Key k)
    {
        // The key goes straight to the widget. On the sliders Left and Right move by one single
        // step, so each call gives one value change.
        QTest::keyClick(reveal(w), k);
    }

    // Members are destroyed in reverse order, so the home outlives the preferences folder and the
    // start-up record.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    StartupSettings startup;
};

TEST_F(SettingsDialogTest, TheFormLeavesPageTwoAndTheDialogOpensOnTheFirst)
{
    QDialog bare;
    Ui_SettingsDialog form;
    form.setupUi(&bare);
    EXPECT_EQ(bare.objectName(), QStringLiteral("SettingsDialog"));
    EXPECT_EQ(bare.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(bare.size(), QSize(793, 570));
    QTabWidget *tabs = form.tabWidget;
    EXPECT_TRUE(tabs->documentMode());
    EXPECT_EQ(tabs->iconSize(), QSize(24, 24));
    const QStringList texts = {"Editor Settings", "Units and Grids", "Display", "Import / Export", "Camera"};
    // Fatal on purpose: the loop below runs over the tabs and indexes the expected texts by the
    // same number, so differing counts would read past the list.
    ASSERT_EQ(tabs->count(), texts.size());
    for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_EQ(tabs->tabText(i), texts[i]);
        EXPECT_FALSE(tabs->tabIcon(i).isNull()) << i;
    }
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(form.buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // One exclusive set per group box.
    form.rb_dxf_km->setChecked(true);
    // Radio buttons exclude each other among siblings of one parent. Checking the km button clears
    // mm in the DXF group but must leave the millimetre button of the units group alone.
    EXPECT_FALSE(form.rb_dxf_mm->isChecked());
    EXPECT_TRUE(form.rbUnitMM->isChecked());
    // The chain runs through every page, the tab bar near its end.
    const auto nextStop = [](QWidget *w) {
        // The focus chain is a ring, so the walk ends when it comes back to its start. Widgets
        // that do not take Tab are skipped, and so are children of the start widget, such as the
        // line edit inside a spin box, which would otherwise count as the next stop.
        for (QWidget *next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
            if ((next->focusPolicy() & Qt::TabFocus) && !w->isAncestorOf(next))
                return next;
        }
        return static_cast<QWidget *>(nullptr);
    };
    EXPECT_EQ(nextStop(form.sbAutoSaveMinutes), form.cbSimpleMode);
    EXPECT_EQ(nextStop(form.cbSimpleMode), form.cbDiscardOutOfBounds);
    EXPECT_EQ(nextStop(form.cbAlwaysTextDlg), form.rbUnitMM);
    EXPECT_EQ(nextStop(form.rbCamColor), form.cbCameraRotate90);
    EXPECT_EQ(nextStop(form.cbCameraRotate90), tabs);
    EXPECT_EQ(nextStop(form.sbCameraPreviewFps), form.sbCameraModeFps);

    auto dialog = open();
    EXPECT_EQ(dialog->form()->tabWidget->currentWidget(), dialog->form()->tab1_EditorAndFonts);
    // The window's own minimum must cover what its layout asks for, or the user could shrink the
    // dialog until controls are squeezed.
    EXPECT_GE(dialog->minimumWidth(), dialog->minimumSizeHint().width());
    cancel(*dialog);
}

// Loads a record in which the mapped fields differ from their defaults, presses OK without
// touching a control, and compares the whole record as JSON. A row loaded but not stored, stored
// into the wrong field, or rounded on the way shows up as a difference. A new row in the dialog
// needs its field added here to be covered.
TEST_F(SettingsDialogTest, OkUntouchedGivesTheRecordBackFieldForField)
{
    const QString family = someOtherFamily(formFontName());
    ASSERT_FALSE(family.isEmpty()) << "no usable font family on this machine";
    AppPrefs &p = prefs();
    // Every mapped field away from its default, inside its control's range and precision.
    bool AppPrefs::*const flags[] = {
        &AppPrefs::SimpleMode, &AppPrefs::AutoCheckForUpdates, &AppPrefs::UseSystemClipboard,
        &AppPrefs::DiscardOutOfBoundsShapes, &AppPrefs::InvertMouseZoom, &AppPrefs::PlayFailedTransferSound,
        &AppPrefs::SaveSelectionPrefsToProject, &AppPrefs::IgnoreStartIfMonitorOff,
        &AppPrefs::Optimize_CutSelected, &AppPrefs::NoStartKeyboardFocus,
        &AppPrefs::Optimize_UseSelectedOrigin, &AppPrefs::SaveJobLog, &AppPrefs::SaveJobOriginPrefsToProject,
        &AppPrefs::SaveDragHandleStates, &AppPrefs::LoadDefaultCutLayers,
        &AppPrefs::RevertToSelectModeAfterShape, &AppPrefs::EnableRTL, &AppPrefs::AlwaysTextDlg,
        &AppPrefs::Antialiasing, &AppPrefs::FilledView, &AppPrefs::ReduceMotion, &AppPrefs::DarkBackground,
        &AppPrefs::ShowPaletteLabels, &AppPrefs::ShowFullSpanCursor, &AppPrefs::ShowRotaryOnMain,
        &AppPrefs::ShowCylinderCorrectionOnMain, &AppPrefs::ShowCenterCross, &AppPrefs::GroupImportedShapes,
        &AppPrefs::SelectImportedShapes, &AppPrefs::ImportHiddenAILayers, &AppPrefs::CenterImportedShapes,
        &AppPrefs::MatchToolLayerColors, &AppPrefs::DXFAutoDetectUnits, &AppPrefs::DxfIgnoreText,
        &AppPrefs::DXFExportArcs, &AppPrefs::Svg96dpi, &AppPrefs::SvgAutoDpi, &AppPrefs::Hpgl_1000,
        &AppPrefs::UseDefaultCameraCapture, &AppPrefs::ColorCameraView, &AppPrefs::CameraRotate90,
        &AppPrefs::UseExternalFileDialog,
    };
    // Inverting instead of setting true keeps this right for flags that are on by default. A
    // control that is never loaded would then store the form's state over the inverted value.
    for (bool AppPrefs::*flag : flags)
        p.*flag = !(p.*flag);
    // The per-device rows go through the current device.
    appGlobals.device = testsupport::addNamedDevice(p, QStringLiteral("Bench"));
    // Five whole minutes. The box holds minutes, so a value such as 90 s could not survive the
    // round trip; the same goes for the tolerance, shade and unit kind below, which sit on steps
    // their controls can show.
    p.AutoSaveSeconds = 300;
    p.DisplayTolerance = 1.5f;
    p.NodeCursorSize = 2;
    p.ToolButtonSize = 4;
    p.DisplayFontHeight = 12.0f;
    p.setUnits(1);
    p.setGridShade(208);
    p.setGridSpacing(12.5f);
    p.setGridSnap(2.5f);
    p.setGridSnapEnabled(false);
    p.setObjSnapEnabled(false);
    p.setClickSelTolerance(4.5f);
    p.setObjSnapDistance(6.5f);
    p.ControlMoveIncrement = 0.5f;
    p.NormalMoveIncrement = 2.5f;
    p.ShiftMoveIncrement = 15.0f;
    p.DXFUnits = 5;
    p.DXFAutoClose = 0.125f;
    p.OutputTolerance = 0.075f;
    p.CameraPreviewFps = 5.5f;
    p.CameraModeFps = 3.5f;
    p.FixedCameraMachineAddress = QStringLiteral("192.168.100.1");
    p.FixedCameraLocalAddress = QStringLiteral("192.168.100.2");
    // The family has to exist on this machine, because an unknown one is replaced by the form's
    // own font on OK.
    p.DefaultFontName = family;
    p.DefaultFontHeight = 12.5f;
    p.SHXPath = scratch.folder();
    startup.ReuseSingleInstance = false;
    // The theme the dialog shows is recorded as chosen on OK; start from that state.
    p.setTheme(p.themeDisplayName());
    // Taken last, after every field is set, so that the comparison covers just what the dialog
    // does.
    const QJsonObject before = p.toJson();

    LaserEventRecorder events;
    {
        auto dialog = open();
        ok(*dialog);
    }
    // Comparing a list of differences with an empty one makes a failure print the keys that
    // changed instead of two complete records.
    EXPECT_EQ(differences(before, p.toJson()), QStringList());
    EXPECT_FALSE(startup.ReuseSingleInstance);
    EXPECT_EQ(countOf(events.take(), kSingleInstanceChanged), 0);
}

// Each row sets one field, opens the dialog, checks what the control shows, presses OK untouched,
// and checks what was stored. These are the values that do not come back unchanged, together with
// the neighbours that do.
TEST_F(SettingsDialogTest, ConvertedRowsShowAndStoreAsTheirTablesSay)
{
    const QString formFont = formFontName();
    using Ui = Ui_SettingsDialog;
    // Both readers return strings so that numbers, label texts, button states and font names fit
    // one table and print readably when a row fails.
    struct Case
    {
        const char *name;
        std::function<void(AppPrefs &)> set;
        std::function<QString(const Ui &)> shown;
        QString expectShown;
        std::function<QString(AppPrefs &)> stored;
        QString expectStored;
    };
    // Whole minutes, rounded down and limited to 20: 90 s shows 1 and is stored as 60 s, while
    // 1500 s is 25 minutes, shows 20 and is stored as 1200 s. Zero stays zero and means off.
    const auto minutes = [](const Ui &u) { return QString::number(u.sbAutoSaveMinutes->value()); };
    const auto seconds = [](AppPrefs &p) { return QString::number(p.AutoSaveSeconds); };
    // The slider has a few fixed positions and the stored tolerance goes to the nearest one. A tie
    // goes to the finer side: 1.75 lies midway between 1.5 and 2 and becomes 1.5, whereas 1.8
    // becomes 2. Values below the finest step, such as 0.2, end at 0.5.
    const auto curve = [](const Ui &u) { return u.lblCurveQuality->text(); };
    const auto tolerance = [](AppPrefs &p) { return QString::number(p.DisplayTolerance); };
    // Shades are matched exactly, not to the nearest entry: 100 is not in the table, so it shows
    // Off and OK stores 255.
    const auto contrast = [](const Ui &u) { return u.cbGridContrast->currentText(); };
    const auto shade = [](AppPrefs &p) { return QString::number(p.gridShade()); };
    // Joins the state of both buttons, so having both checked would read "MMIN" and having none
    // would read as empty. Either one fails the row instead of passing by chance.
    const auto unitButton = [](const Ui &u) {
        return QStringLiteral("%1%2").arg(u.rbUnitMM->isChecked() ? "MM" : "").arg(u.rbUnitIN->isChecked() ? "IN" : "");
    };
    // Two buttons stand for more than two kinds, so OK narrows the stored one: 0 shows MM and is
    // stored as 1, 4 shows IN and is stored as 3.
    const auto unitKind = [](AppPrefs &p) { return QString::number(p.units()); };
    const Case cases[] = {
        {"auto-save 90 s", [](AppPrefs &p) { p.AutoSaveSeconds = 90; }, minutes, "1", seconds, "60"},
        {"auto-save 1500 s", [](AppPrefs &p) { p.AutoSaveSeconds = 1500; }, minutes, "20", seconds, "1200"},
        {"auto-save off", [](AppPrefs &p) { p.AutoSaveSeconds = 0; }, minutes, "0", seconds, "0"},
        {"tolerance 1.8", [](AppPrefs &p) { p.DisplayTolerance = 1.8f; }, curve, "Low", tolerance, "2"},
        {"tolerance 1.75", [](AppPrefs &p) { p.DisplayTolerance = 1.75f; }, curve, "Medium", tolerance, "1.5"},
        {"tolerance 0.75", [](AppPrefs &p) { p.DisplayTolerance = 0.75f; }, curve, "Perfect", tolerance, "0.5"},
        {"tolerance 0.2", [](AppPrefs &p) { p.DisplayTolerance = 0.2f; }, curve, "Perfect", tolerance, "0.5"},
        {"grid shade 255", [](AppPrefs &p) { p.setGridShade(255); }, contrast, "Off", shade, "255"},
        {"grid shade 224", [](AppPrefs &p) { p.setGridShade(224); }, contrast, "Low Contrast", shade, "224"},
        {"grid shade 208", [](AppPrefs &p) { p.setGridShade(208); }, contrast, "Medium Contrast", shade, "208"},
        {"grid shade 192", [](AppPrefs &p) { p.setGridShade(192); }, contrast, "High Contrast", shade, "192"},
        {"grid shade 100", [](AppPrefs &p) { p.setGridShade(100); }, contrast, "Off", shade, "255"},
        {"unit kind 0", [](AppPrefs &p) { p.setUnits(0); }, unitButton, "MM", unitKind, "1"},
        {"unit kind 4", [](AppPrefs &p) { p.setUnits(4); }, unitButton, "IN", unitKind, "3"},
        {"DXF units 7", [](AppPrefs &p) { p.DXFUnits = 7; },
         [](const Ui &u) { return QString::number(u.rb_dxf_mm->isChecked()); }, "1",
         [](AppPrefs &p) { return QString::number(p.DXFUnits); }, "0"},
        {"unknown default font", [](AppPrefs &p) { p.DefaultFontName = QStringLiteral("No Such Font Kf"); },
         [](const Ui &u) { return u.fcFont->currentKFFont().name; }, formFont,
         [](AppPrefs &p) { return p.DefaultFontName; }, formFont},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's OK has written to the record, so it goes back to defaults before the
        // next row sets its one field.
        scratch.prefs.copyFrom(AppPrefs());
        c.set(prefs());
        auto dialog = open();
        EXPECT_EQ(c.shown(*dialog->form()), c.expectShown);
        ok(*dialog);
        EXPECT_EQ(c.stored(prefs()), c.expectStored);
    }
}

// Lengths are kept in millimetres and only their display changes with the units. The test opens in
// inches, switches to millimetres and stores, then repeats OK in inches, and last switches and
// cancels. Throughout, converting a rounded display value back into the record must not happen for
// fields the user left alone.
TEST_F(SettingsDialogTest, UnitButtonsShowTheLengthFieldsInTheOtherUnit)
{
    AppPrefs &p = prefs();
    p.setUnits(3);
    p.setGridSpacing(10.0f);
    p.ControlMoveIncrement = 1.0f;
    p.NormalMoveIncrement = 5.0f;
    // Chosen to expose a round trip through the display: 0.3 mm shows as 0.0118 in, which converts
    // back to 0.29972 mm, outside what the float comparison accepts.
    p.ShiftMoveIncrement = 0.3f;
    p.DefaultFontHeight = 25.4f;
    {
        auto dialog = open();
        const Ui_SettingsDialog &u = *dialog->form();
        for (const QDoubleSpinBox *box : {u.sbGridSpacing, u.sbGridSnap, u.sbControlIncrement,
                                          u.sbNormalIncrement, u.sbShiftIncrement})
            EXPECT_EQ(box->decimals(), 4) << box->objectName().toStdString();
        // 10 mm divided by 25.4 is 0.3937 at four decimals. Two decimals would show 0.39, too
        // coarse for inches.
        EXPECT_EQ(u.sbGridSpacing->text(), QStringLiteral("0.3937"));
        EXPECT_EQ(u.sbDefaultFontHeight->unitMode(), QNumEntry::Imperial);
        EXPECT_DOUBLE_EQ(u.sbDefaultFontHeight->value(), 1.0);
        // Shown rounded to 0.0394 in, but what the user did not touch keeps its millimetres.
        EXPECT_FLOAT_EQ(p.ControlMoveIncrement, 1.0f);
        EXPECT_FLOAT_EQ(p.ShiftMoveIncrement, 0.3f);

        click(u.rbUnitMM);
        // The global display units change with the click itself, before OK.
        EXPECT_EQ(appGlobals.displayUnits.kind, 1);
        EXPECT_EQ(u.sbGridSpacing->text(), QStringLiteral("10.00"));
        EXPECT_EQ(u.sbGridSpacing->decimals(), 2);
        EXPECT_EQ(u.sbDefaultFontHeight->unitMode(), QNumEntry::Metric);
        EXPECT_DOUBLE_EQ(u.sbDefaultFontHeight->value(), 25.4);
        // Increments are stored as soon as their boxes are edited, so the refill after a unit
        // change must not count as an edit. If it did while inches are shown, 1 mm would become
        // 0.0394 in and then 1.00076 mm.
        EXPECT_FLOAT_EQ(p.ControlMoveIncrement, 1.0f);
        EXPECT_FLOAT_EQ(p.NormalMoveIncrement, 5.0f);
        EXPECT_FLOAT_EQ(p.ShiftMoveIncrement, 0.3f);
        // The auto-close tolerance stays in millimetres whatever the units.
        EXPECT_EQ(u.sbAutoClose->decimals(), 3);
        ok(*dialog);
    }
    EXPECT_EQ(p.units(), 1);
    EXPECT_FLOAT_EQ(p.gridSpacing(), 10.0f);

    // OK in inches stores the untouched grid spacing as it was, not 0.3937 in converted back.
    {
        p.setUnits(3);
        auto dialog = open();
        ok(*dialog);
    }
    // Compared exactly. The displayed 0.3937 in is 9.99998 mm, so a value read back from the box
    // would fail here.
    EXPECT_EQ(p.gridSpacing(), 10.0f);
    EXPECT_EQ(p.ControlMoveIncrement, 1.0f);
    // Back to millimetres, so that the click on the inch button in the next block is a real
    // change.
    p.setUnits(1);

    // Inches, then Cancel: the display units stay inches; the stored kind is left for the
    // caller to put back.
    {
        auto dialog = open();
        click(dialog->form()->rbUnitIN);
        EXPECT_EQ(appGlobals.displayUnits.kind, 3);
        EXPECT_EQ(dialog->form()->sbGridSpacing->text(), QStringLiteral("0.3937"));
        cancel(*dialog);
    }
    EXPECT_EQ(appGlobals.displayUnits.kind, 3);
    EXPECT_EQ(p.units(), 1);
    EXPECT_FLOAT_EQ(p.ControlMoveIncrement, 1.0f);
}

// The increments are written while the user types, not on OK, and Cancel does not take them back.
// This differs from the node size, which is also stored at once but is restored.
TEST_F(SettingsDialogTest, AnEditedIncrementIsStoredAtOnceAndStaysAfterCancel)
{
    AppPrefs &p = prefs();
    p.setUnits(3);
    {
        auto dialog = open();
        QDoubleSpinBox *box = dialog->form()->sbNormalIncrement;
        reveal(box);
        // With everything selected the typed text replaces the shown value; otherwise the digits
        // would be inserted into it.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("0.5"));
        // The display is in inches, so 0.5 typed means 0.5 times 25.4, or 12.7 mm in the record.
        // This is checked before any button is pressed.
        EXPECT_FLOAT_EQ(p.NormalMoveIncrement, 12.7f);
        cancel(*dialog);
    }
    EXPECT_FLOAT_EQ(p.NormalMoveIncrement, 12.7f);
}

TEST_F(SettingsDialogTest, NodeSliderRedrawsAtEachStepAndCancelRestoresTheOpeningSize)
{
    AppPrefs &p = prefs();
    // Must differ from the form's own 0. A slider set to the value it already has sends no change,
    // and the single redraw expected on loading would not come.
    p.NodeCursorSize = 1;
    LaserEventRecorder events;
    {
        auto dialog = open();
        // Loading moved the slider from the form's 0: stored again, and redrawn.
        EXPECT_EQ(countOf(events.take(), kViewChanged), 1);
        QSlider *slider = dialog->form()->hsNodeSize;
        EXPECT_EQ(dialog->form()->lblNodeSize->text(), QStringLiteral("Medium"));
        key(slider, Qt::Key_Right);
        EXPECT_EQ(p.NodeCursorSize, 2);
        // Exactly one redraw per step, and no other event with it.
        EXPECT_EQ(numbers(events.take()), std::vector<int>{kViewChanged});
        key(slider, Qt::Key_Right);
        EXPECT_EQ(p.NodeCursorSize, 3);
        EXPECT_EQ(dialog->form()->lblNodeSize->text(), QStringLiteral("Largest"));
        EXPECT_EQ(numbers(events.take()), std::vector<int>{kViewChanged});
        cancel(*dialog);
        // Pressing Cancel alone does not restore the size. It is back at 1 only after the block
        // ends and the dialog is destroyed, as the check below the block shows, so a caller that
        // reads the record while the dialog still exists sees the last slider value.
        EXPECT_EQ(p.NodeCursorSize, 3);
    }
    EXPECT_EQ(p.NodeCursorSize, 1);

    {
        // The other way out: after OK the destruction of the dialog must leave the new size in
        // place.
        auto dialog = open();
        key(dialog->form()->hsNodeSize, Qt::Key_Left);
        ok(*dialog);
    }
    EXPECT_EQ(p.NodeCursorSize, 0);
}

// Both ways to clear the folder ask first, with No as the default button. Yes empties the stored
// path and updates the label and the clear button immediately, and a later Cancel does not bring
// the path back.
TEST_F(SettingsDialogTest, ClearingTheShxFolderAsksAndActsAtOnce)
{
    AppPrefs &p = prefs();
    const QString folder = scratch.folder();
    p.SHXPath = folder;
    struct Case
    {
        const char *name;
        bool throughShiftClick;
        bool answerYes;
    };
    // The order matters, since the record is not reset between rows. The two that answer No leave
    // the folder set for the next one, and the row that empties it comes last.
    const Case cases[] = {
        {"clear button, No", false, false},
        {"Shift+click on Set, No", true, false},
        {"clear button, Yes, then Cancel", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = open();
        const Ui_SettingsDialog &u = *dialog->form();
        EXPECT_EQ(u.lblSHXPath->text(), folder);
        EXPECT_TRUE(u.pbClearSHXFonts->isEnabled());
        QString title;
        QString defaultButton;
        // Set up before the click, because the click does not return until the message box has
        // been answered.
        auto watch = testsupport::onModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_NE(box, nullptr) << "a " << modal->metaObject()->className() << " opened";
            title = box->windowTitle();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            box->button(c.answerYes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        if (c.throughShiftClick)
            click(u.pbSetSHXPath, Qt::ShiftModifier);
        else
            click(u.pbClearSHXFonts);
        EXPECT_EQ(title, QStringLiteral("Confirm Clear SHX Fonts"));
        // The button text carries its mnemonic mark, so the ampersand is part of the comparison.
        EXPECT_EQ(defaultButton, QStringLiteral("&No"));
        EXPECT_EQ(p.SHXPath, c.answerYes ? QString() : folder);
        EXPECT_EQ(u.lblSHXPath->text(), c.answerYes ? QStringLiteral("No SHX Font Path Configured") : folder);
        EXPECT_EQ(u.pbClearSHXFonts->isEnabled(), !c.answerYes);
        cancel(*dialog);
    }
    EXPECT_TRUE(p.SHXPath.isEmpty());
}

// Drives the folder chooser from inside its modal run, notes how it was set up, and accepts a
// different folder. The choice lands in the record and on the label at once and survives Cancel.
TEST_F(SettingsDialogTest, SetShxFolderOpensAFolderChooser)
{
    AppPrefs &p = prefs();
    const QString start = scratch.outside(QStringLiteral("imports"));
    const QString chosen = scratch.outside(QStringLiteral("shx"));
    // Both folders are created first, so that the chooser can really start in one and accept the
    // other.
    ASSERT_TRUE(QDir().mkpath(start));
    ASSERT_TRUE(QDir().mkpath(chosen));
    p.LastImportPath = start;
    // With this set the chooser is Qt's own widget dialog. A native one would not be a widget tree
    // that the handler could inspect and fill in.
    p.BypassSystemDialogs = true;

    auto dialog = open();
    const Ui_SettingsDialog &u = *dialog->form();
    EXPECT_FALSE(u.pbClearSHXFonts->isEnabled());
    QString caption;
    QString startFolder;
    // These start as the opposite of what is expected below, so the checks fail if the handler
    // never ran.
    bool foldersOnly = true;
    bool nonNative = false;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    auto watch = testsupport::onModal([&](QWidget *modal) {
        auto *chooser = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(chooser, nullptr) << "a " << modal->metaObject()->className() << " opened";
        caption = chooser->windowTitle();
        startFolder = chooser->directory().absolutePath();
        foldersOnly = chooser->testOption(QFileDialog::ShowDirsOnly);
        nonNative = chooser->testOption(QFileDialog::DontUseNativeDialog);
        mode = chooser->fileMode();
        chooser->setDirectory(chosen);
        // The folder is typed as a whole path: selectFile would leave the choice to the
        // dialog's file model, which lists folders in the background and, on a busy machine,
        // may not have selected it yet when the dialog is accepted.
        if (auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(chosen);
        else
            chooser->selectFile(chosen);
        // QFileDialog::accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(chooser, "accept");
    });
    // Shift does not matter while no folder is set.
    click(u.pbSetSHXPath, Qt::ShiftModifier);
    EXPECT_EQ(caption, QStringLiteral("Select SHX Font Directory"));
    // Compared as QDir rather than as text, so that two spellings of one folder, such as with a
    // trailing slash, still match.
    EXPECT_EQ(QDir(startFolder), QDir(start));
    EXPECT_FALSE(foldersOnly);
    EXPECT_TRUE(nonNative);
    EXPECT_EQ(mode, QFileDialog::Directory);
    EXPECT_EQ(QDir(p.SHXPath), QDir(chosen));
    EXPECT_EQ(u.lblSHXPath->text(), p.SHXPath);
    EXPECT_TRUE(u.pbClearSHXFonts->isEnabled());
    cancel(*dialog);
    EXPECT_EQ(QDir(p.SHXPath), QDir(chosen));
}

// Changing the capture system alone sends no camera event, and changing both rates sends one, not
// two. The rates are therefore compared together on OK instead of being announced one by one.
TEST_F(SettingsDialogTest, OnlyAChangedFrameRateRestartsTheCamera)
{
    struct Case
    {
        const char *name;
        std::function<void(const Ui_SettingsDialog &)> edit;
        int restarts;
    };
    const Case cases[] = {
        {"nothing", [](const Ui_SettingsDialog &) {}, 0},
        {"capture system only", [](const Ui_SettingsDialog &u) { click(u.rbUseDefaultCapture); }, 0},
        {"preview rate", [](const Ui_SettingsDialog &u) { u.sbCameraPreviewFps->setValue(10.0); }, 1},
        {"both rates", [](const Ui_SettingsDialog &u) {
             u.sbCameraPreviewFps->setValue(10.0);
             u.sbCameraModeFps->setValue(30.0);
         }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scratch.prefs.copyFrom(AppPrefs());
        // 2.5 is a binary fraction and 1.0 exact; a rate the box rounds would count as changed.
        LaserEventRecorder events;
        auto dialog = open();
        // Drops whatever opening the dialog sent, leaving the events of the edit and of OK.
        events.take();
        c.edit(*dialog->form());
        ok(*dialog);
        EXPECT_EQ(countOf(events.take(), kCameraPrefsChanged), c.restarts);
    }
    // The record is reset at the start of each row, not at its end, so the values of the last row
    // are still there to check.
    EXPECT_FLOAT_EQ(prefs().CameraPreviewFps, 10.0f);
    EXPECT_FLOAT_EQ(prefs().CameraModeFps, 30.0f);
}

TEST_F(SettingsDialogTest, TheFixedCameraAddressesAreStoredAndReachTheNetworkCameras)
{
    // The service's network source as the main window's start-up leaves it.
    HTTPVisionDeviceSource source;
    cameraCap.networkSource = &source;
    // Declared after the source and so destroyed before it, which clears the global pointer while
    // the source is still alive. As a destructor it also runs if a check leaves the test early.
    struct Restore
    {
        ~Restore() { cameraCap.networkSource = nullptr; }
    } restore;

    scratch.prefs.copyFrom(AppPrefs());
    {
        auto dialog = open();
        const Ui_SettingsDialog &u = *dialog->form();
        EXPECT_TRUE(u.leFixedCameraMachine->text().isEmpty());
        EXPECT_TRUE(u.leFixedCameraLocal->text().isEmpty());
        EXPECT_EQ(u.lblFixedCameraNote->text(),
                  QStringLiteral("The WeCreat camera stays off until both addresses are set."));
        // The note has to share its container with the address fields, so that it appears on the
        // same page beside them.
        EXPECT_EQ(u.lblFixedCameraNote->parentWidget(), u.leFixedCameraMachine->parentWidget());
        u.leFixedCameraMachine->setText(QStringLiteral(" 192.168.100.1 "));
        u.leFixedCameraLocal->setText(QStringLiteral("192.168.100.2"));
        cancel(*dialog);
    }
    // Cancel leaves both places untouched: the stored preferences and the live network source.
    EXPECT_TRUE(prefs().FixedCameraMachineAddress.isEmpty());
    EXPECT_TRUE(source.fixedMachineAddress.isEmpty());
    {
        auto dialog = open();
        dialog->form()->leFixedCameraMachine->setText(QStringLiteral(" 192.168.100.1 "));
        dialog->form()->leFixedCameraLocal->setText(QStringLiteral("192.168.100.2"));
        ok(*dialog);
    }
    EXPECT_EQ(prefs().FixedCameraMachineAddress, QStringLiteral("192.168.100.1"));
    EXPECT_EQ(prefs().FixedCameraLocalAddress, QStringLiteral("192.168.100.2"));
    // OK also hands the addresses to the source already in use, with the typed spaces around the
    // machine address removed, so no restart is needed for them to take effect.
    EXPECT_EQ(source.fixedMachineAddress, QStringLiteral("192.168.100.1"));
    EXPECT_EQ(source.fixedLocalAddress, QStringLiteral("192.168.100.2"));
    {
        auto dialog = open();
        EXPECT_EQ(dialog->form()->leFixedCameraMachine->text(), QStringLiteral("192.168.100.1"));
        // Emptying a field must pass through as well. If OK skipped empty texts, the source would
        // keep the earlier address.
        dialog->form()->leFixedCameraLocal->clear();
        ok(*dialog);
    }
    EXPECT_TRUE(prefs().FixedCameraLocalAddress.isEmpty());
    EXPECT_TRUE(source.fixedLocalAddress.isEmpty());
}

// The setting lives in the start-up record, not in the preferences, and the pointer to that record
// may be null. The dialog then still opens, shows the box unchecked, and sends no event on OK even
// though the box was changed.
TEST_F(SettingsDialogTest, SingleInstanceSettingIsStoredOnlyWhenItExistsAndChanged)
{
    LaserEventRecorder events;
    startup.ReuseSingleInstance = true;
    {
        auto dialog = open();
        EXPECT_TRUE(dialog->form()->cbAutoReuseKerfora->isChecked());
        click(dialog->form()->cbAutoReuseKerfora);
        // Clears the events up to this point, so the list checked after OK shows that the
        // notification comes from OK and not from the click.
        events.take();
        ok(*dialog);
    }
    EXPECT_FALSE(startup.ReuseSingleInstance);
    EXPECT_EQ(numbers(events.take()), std::vector<int>{kSingleInstanceChanged});

    appGlobals.startupSettings = nullptr;
    {
        auto dialog = open();
        EXPECT_FALSE(dialog->form()->cbAutoReuseKerfora->isChecked());
        click(dialog->form()->cbAutoReuseKerfora);
        events.take();
        ok(*dialog);
    }
    EXPECT_EQ(countOf(events.take(), kSingleInstanceChanged), 0);
}

// In this mode the two sliders hold signed offsets instead of sizes and use fields of their own.
// The normal size fields get values too, so that a write into the wrong pair is noticed.
TEST_F(SettingsDialogTest, HighDpiModeGivesTheSlidersTheirOffsetRanges)
{
    AppPrefs &p = prefs();
    p.HiDpiMode = true;
    p.ToolButtonSizeHDPI = 3;
    // The slider holds whole numbers and the fraction is cut toward zero: -2.7 shows as -2, where
    // rounding would give -3. One step left then gives -3, which is what OK stores.
    p.DisplayFontOffsetHDPI = -2.7f;
    p.ToolButtonSize = 5;
    p.DisplayFontHeight = 11.0f;
    {
        auto dialog = open();
        const Ui_SettingsDialog &u = *dialog->form();
        EXPECT_EQ(u.hsIconSize->minimum(), -5);
        EXPECT_EQ(u.hsIconSize->maximum(), 5);
        EXPECT_EQ(u.hsFontSize->minimum(), -4);
        EXPECT_EQ(u.hsFontSize->maximum(), 4);
        EXPECT_EQ(u.hsIconSize->value(), 3);
        EXPECT_EQ(u.hsFontSize->value(), -2);
        EXPECT_EQ(u.lblIconSize->text(), QStringLiteral("3"));
        EXPECT_EQ(u.lblFontSize->text(), QStringLiteral("-2"));
        key(u.hsIconSize, Qt::Key_Right);
        key(u.hsFontSize, Qt::Key_Left);
        EXPECT_EQ(u.lblIconSize->text(), QStringLiteral("4"));
        ok(*dialog);
    }
    EXPECT_EQ(p.ToolButtonSizeHDPI, 4);
    EXPECT_FLOAT_EQ(p.DisplayFontOffsetHDPI, -3.0f);
    // The sizes for normal mode stay at 5 and 11, since the sliders did not stand for them while
    // this mode was on.
    EXPECT_EQ(p.ToolButtonSize, 5);
    EXPECT_FLOAT_EQ(p.DisplayFontHeight, 11.0f);
}

TEST_F(SettingsDialogTest, SliderLabelsNameTheirPositions)
{
    auto dialog = open();
    const Ui_SettingsDialog &u = *dialog->form();
    struct Case
    {
        QSlider *slider;
        int value;
        QLabel *label;
        const char *text;
    };
    // The font slider has one position below its smallest size: 7 reads "Default", and from 8 on
    // the label is the number itself. The other sliders name their positions in words.
    const Case cases[] = {
        {u.hsFontSize, 7, u.lblFontSize, "Default"},
        {u.hsFontSize, 8, u.lblFontSize, "8"},
        {u.hsFontSize, 24, u.lblFontSize, "24"},
        {u.hsIconSize, 0, u.lblIconSize, "Smallest"},
        {u.hsIconSize, 5, u.lblIconSize, "Very Large"},
        {u.hsCurveQuality, 0, u.lblCurveQuality, "Low"},
        {u.hsNodeSize, 2, u.lblNodeSize, "Large"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        c.slider->setValue(c.value);
        EXPECT_EQ(c.label->text(), QLatin1String(c.text));
    }
    cancel(*dialog);
}

TEST_F(SettingsDialogTest, OkRewritesEnvJsonEvenWithTheBoxesUntouched)
{
    const QString path = EnvSettings::filePath();
    // Holds just the two switches, without the companion keys, so finding those in the file later
    // proves that OK wrote them.
    const QByteArray handWritten = R"({"QT_ENABLE_HIGHDPI_SCALING": "1", "QT_SCALE_FACTOR_ROUNDING_POLICY": "Round"})";
    ASSERT_TRUE(testsupport::writeBytes(path, handWritten));
    // A backup left over from earlier could otherwise satisfy the check for the ".old" file below.
    QFile::remove(path + QStringLiteral(".old"));
    {
        auto dialog = open();
        EXPECT_TRUE(dialog->form()->cbHighDpiScaling->isChecked());
        EXPECT_TRUE(dialog->form()->cbHighDpiRounding->isChecked());
        ok(*dialog);
    }
    // Replaced (the hand-written file became the ".old" one), with the switches as they were
    // and the companions they set.
    EXPECT_EQ(testsupport::readBytes(path + QStringLiteral(".old")), handWritten);
    // A fresh object is built after the dialog is gone, so the values come from what was saved and
    // not from the dialog's own copy.
    EnvSettings after;
    EXPECT_TRUE(after.highDpiScaling());
    EXPECT_TRUE(after.roundScaleFactor());
    EXPECT_EQ(after.current().value(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR")), QStringLiteral("1"));
    EXPECT_EQ(after.current().value(QStringLiteral("QT_SCREEN_SCALE_FACTORS")), QStringLiteral("1"));

    {
        // Both switches off: automatic scaling is written as 0 and the rounding policy as
        // "Passthrough", not removed from the file, while the screen factors stay at 1.
        auto dialog = open();
        click(dialog->form()->cbHighDpiScaling);
        click(dialog->form()->cbHighDpiRounding);
        ok(*dialog);
    }
    EnvSettings off;
    EXPECT_FALSE(off.highDpiScaling());
    EXPECT_EQ(off.current().value(QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY")), QStringLiteral("Passthrough"));
    EXPECT_EQ(off.current().value(QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR")), QStringLiteral("0"));
    EXPECT_EQ(off.current().value(QStringLiteral("QT_SCREEN_SCALE_FACTORS")), QStringLiteral("1"));
}

TEST_F(SettingsDialogTest, AnUnwritableEnvJsonIsReportedAndTheRestIsStored)
{
    const QString path = EnvSettings::filePath();
    EnvSettings{}; // the file with its defaults
    const QByteArray previous = testsupport::readBytes(path);
    // The folder made read-only; the suite may run as root, for whom that folder is still
    // writable, and there a folder in the way of the new file stops the write at the same step.
    const QString folder = QFileInfo(path).absolutePath();
    // Kept so the folder can be made writable again at the end; a read-only folder would also get
    // in the way of removing the scratch home.
    const QFile::Permissions permissions = QFile::permissions(folder);
    if (::geteuid() != 0)
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    else
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral(".new")));
    testsupport::LogCapture log;
    {
        auto dialog = open();
        click(dialog->form()->cbHighDpiScaling);
        // A preference with nothing to do with the file, changed in the same run to show that the
        // failed write does not stop OK from storing the rest.
        click(dialog->form()->cbDarkBackground);
        ok(*dialog);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to open environment variable file for writing.")))
        << log.messages().join('\n').toStdString();
    QFile::setPermissions(folder, permissions);
    // The old file is byte for byte as it was. A failed write must not leave it truncated or moved
    // away.
    EXPECT_EQ(testsupport::readBytes(path), previous);
    EXPECT_TRUE(prefs().DarkBackground);
}

// The window with its previews recorded and its dialog seam reachable.
class PreviewWindow : public MainWindow
{
public:
    using MainWindow::runSettingsDialog;
    // Sizes are recorded in call order, so the tests can check how often a preview came as well as
    // its value.
    QList<int> toolButtonSizes;
    QList<float> fontSizes;

protected:
    // Neither override calls the base class, so the window itself is not resized or restyled while
    // the calls are counted.
    void applyToolButtonSize(int size) override { toolButtonSizes.append(size); }
    void applyUiFontSize(float size) override { fontSizes.append(size); }
};

TEST_F(SettingsDialogTest, TheWindowRunsTheDialogAndShowsItsPreviews)
{
    auto window = std::make_unique<PreviewWindow>();
    // A recognisable style sheet, so that finding the same text on the dialog shows it was taken
    // from the window.
    window->setStyleSheet(QStringLiteral("QDialog { background: #123456; }"));
    AppPrefs &p = *appGlobals.prefs;
    p.ToolButtonSize = 4;
    p.SHXPath = scratch.folder();
    // Start from empty lists, so that what is recorded from here on comes from the dialog run.
    window->toolButtonSizes.clear();
    window->fontSizes.clear();

    QWidget *parent = nullptr;
    QString styleSheet;
    bool wasSettingsDialog = false;
    // runSettingsDialog does not return until the dialog closes, so all the driving happens in
    // this handler, and it must be in place before the call.
    auto watch = testsupport::onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<SettingsDialog *>(modal);
        wasSettingsDialog = dialog != nullptr;
        // Any other modal is closed so that the run can end; the flag stays false and the test
        // fails below instead of waiting.
        if (!dialog) {
            modal->close();
            return;
        }
        parent = dialog->parentWidget();
        styleSheet = dialog->styleSheet();
        // Loading previewed the stored size; the slider previews each new one.
        EXPECT_EQ(window->toolButtonSizes, QList<int>{4});
        const Ui_SettingsDialog &u = *dialog->form();
        key(u.hsIconSize, Qt::Key_Left);
        EXPECT_EQ(window->toolButtonSizes, (QList<int>{4, 3}));
        // While the handle is held the value changes but no font is applied. Releasing it gives
        // one preview with the final size, so dragging does not restyle the window at each
        // position.
        u.hsFontSize->setSliderDown(true);
        u.hsFontSize->setValue(12);
        EXPECT_TRUE(window->fontSizes.isEmpty());
        u.hsFontSize->setSliderDown(false);
        EXPECT_EQ(window->fontSizes, QList<float>{12.0f});
        EXPECT_EQ(u.lblFontSize->text(), QStringLiteral("12"));

        // Clearing the SHX folder reloads the window's fonts at once.
        QSignalSpy reloads(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        // A second handler, nested in the first: the confirmation box opens while the settings
        // dialog is still running, and it has to be answered before the click below returns.
        auto answer = testsupport::onModal([](QWidget *box) {
            if (auto *question = qobject_cast<QMessageBox *>(box))
                question->button(QMessageBox::Yes)->click();
        });
        reveal(u.pbClearSHXFonts);
        QTest::mouseClick(u.pbClearSHXFonts, Qt::LeftButton);
        EXPECT_TRUE(appGlobals.prefs->SHXPath.isEmpty());
        EXPECT_EQ(reloads.count(), 1);
        // Ends the modal run with a result that the caller can check, which shows that the window
        // passes the dialog's result on.
        dialog->reject();
    });
    EXPECT_EQ(window->runSettingsDialog(), int(QDialog::Rejected));
    EXPECT_TRUE(wasSettingsDialog);
    EXPECT_EQ(parent, window.get());
    EXPECT_EQ(styleSheet, window->styleSheet());
    // Nothing of the previews is stored; the caller puts them back from the record.
    EXPECT_EQ(p.ToolButtonSize, 4);
    appGlobals.document->modified = false;
}

} // namespace
