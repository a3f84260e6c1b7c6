// The device's speed unit changed in Device Settings and confirmed with OK, on a real X server:
// from then on every place a speed is shown or typed (the quick layer box and its label, the
// layer row, the cut settings editor, the Move panel's jog speed) uses the new unit, and what is
// typed there is stored in mm/s; the support height stays what it was. The test runs itself
// again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "laser/ConnectionKind.h"
#include "support/GrblTestDevices.h"
#include "support/ModalWatch.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/CutSettingTreeItem.h"
#include "ui/widgets/QDragTreeWidget.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <memory>

namespace {

const char *const kChildVariable = "KF_SPEED_UNITS_XVFB_CHILD";
constexpr int kWaitMs = 5000;
constexpr double kMmPerInch = 25.4;
constexpr int kSpeedPowerColumn = 3;
constexpr float kSupportHeightMm = 5.0f;
// The box shows inches to three decimals: each change of unit may round the height by this.
constexpr float kSupportHeightTolMm = 0.05f;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

void typeInto(QAbstractSpinBox *box, const QString &text)
{
    box->window()->activateWindow();
    box->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, kWaitMs));
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    QTest::qWait(20);
}

class MainWindowSpeedUnitsXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowSpeedUnitsXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        device = testsupport::serialGrblDevice(QStringLiteral("Speed units"));
        device.setInt(QStringLiteral("Units"), kMmPerMinKind);
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
        ASSERT_EQ(appGlobals.deviceUnits.kind, kMmPerMinKind);
        appGlobals.prefs->setSupportHeight(kSupportHeightMm);

        layer = appGlobals.cutLayers.at(1);
        layer->mainSubLayer().speed = 20.0f; // 1200 mm/min
        auto *rect = new RectShape;
        rect->cutSetting = layer;
        appGlobals.document->addShape(rect, true);
        window->rebuildCutList();
        list()->clearSelection();
        row()->setSelected(true);
        ASSERT_EQ(window->selectedCutSetting(), layer);
    }
    void TearDown() override
    {
        if (!window)
            return;
        window->activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window.reset();
    }

    QTreeWidget *list() const { return window->ui->tvCutSettings; }
    QTreeWidgetItem *row() const
    {
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            if (CutSettingTreeItem::layerOf(list()->topLevelItem(i)) == layer)
                return list()->topLevelItem(i);
        return nullptr;
    }
    float storedSpeed() const { return layer->mainSubLayer().speed; }

    // Device Settings from its menu entry: the unit's radio button clicked, then OK.
    void chooseUnit(int kind)
    {
        bool done = false;
        auto watch = testsupport::onModal([&](QWidget *modal) {
            auto *d = qobject_cast<DeviceSettingsDialog *>(modal);
            ASSERT_NE(d, nullptr) << modal->metaObject()->className();
            Ui_DeviceSettingsDialog &f = *d->ui();
            QRadioButton *const radios[] = {f.rbMmSec, f.rbMmMin, f.rbInSec,
                                            f.rbInMin, f.rbMixedUnitsSec, f.rbMixedUnitsMin};
            f.twTabs->setCurrentIndex(f.twTabs->indexOf(f.tpDimensions));
            QTest::qWait(20);
            QTest::mouseClick(radios[kind], Qt::LeftButton);
            EXPECT_TRUE(radios[kind]->isChecked());
            QTest::mouseClick(f.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
            done = true;
        });
        window->ui->actionDevice_Settings->trigger();
        watch->stop();
        ASSERT_TRUE(done);
        QCoreApplication::processEvents();
    }

    // The layer's editor from a double click on its row: what it shows, then `typed` as the
    // speed and OK.
    void editInEditor(const QString &label, double shown, const QString &typed)
    {
        bool done = false;
        auto watch = testsupport::onModal([&](QWidget *modal) {
            auto *speed = modal->findChild<QDoubleSpinBox *>(QStringLiteral("sbSpeed"));
            auto *caption = modal->findChild<QLabel *>(QStringLiteral("lblSpeed"));
            auto *buttons = modal->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(speed && caption && buttons) << modal->metaObject()->className();
            EXPECT_EQ(caption->text(), label);
            EXPECT_NEAR(speed->value(), shown, 0.01);
            typeInto(speed, typed);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            done = true;
        });
        // The list's double click on the row (what the view emits for a double click on a cell).
        emit list()->doubleClicked(list()->model()->index(list()->indexOfTopLevelItem(row()), kSpeedPowerColumn));
        watch->stop();
        ASSERT_TRUE(done);
        QCoreApplication::processEvents();
    }

    static constexpr int kMmPerMinKind = 1;

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    DeviceDefinition device;
    std::unique_ptr<MainWindow> window;
    CutSetting *layer = nullptr;
};

TEST_F(MainWindowSpeedUnitsXvfb, EverySpeedFollowsTheUnitChosenInDeviceSettings)
{
    ASSERT_EQ(window->ui->lblSpeed->text(), QStringLiteral("Speed (mm/min)"));
    ASSERT_NEAR(window->ui->sbSpeed->value(), 1200.0, 0.01);

    struct Case
    {
        int kind;
        const char *abbrev;
        double factor; // shown per mm/s
        const char *listed; // the row's speed before anything is typed
        const char *quick;  // typed into the quick box
        const char *edited; // typed into the cut settings editor
        const char *jog;    // typed as the jog speed
    };
    const Case cases[] = {
        {3, "in/min", 60.0 / kMmPerInch, "47", "100", "60", "500"},
        {0, "mm/sec", 1.0, "25", "30", "12", "40"},
        {2, "in/sec", 1.0 / kMmPerInch, "0.5", "2", "1", "3"},
        {5, "mm/min", 60.0, "1524", "900", "1500", "2400"},
    };
    auto *jogSpeed = window->findChild<QDoubleSpinBox *>(QStringLiteral("sbJogSpeed"));
    auto *jogUnit = window->findChild<QLabel *>(QStringLiteral("lbSpeedUnit"));
    ASSERT_TRUE(jogSpeed && jogUnit);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.abbrev);
        const float before = storedSpeed();
        chooseUnit(c.kind);
        ASSERT_EQ(appGlobals.deviceUnits.kind, c.kind);
        const QString label = QStringLiteral("Speed (%1)").arg(QLatin1String(c.abbrev));

        // Shown in the new unit at once, and nothing stored changed with it.
        EXPECT_FLOAT_EQ(storedSpeed(), before);
        EXPECT_EQ(window->ui->lblSpeed->text(), label);
        EXPECT_NEAR(window->ui->sbSpeed->value(), before * c.factor, 0.01);
        EXPECT_TRUE(row()->text(kSpeedPowerColumn).startsWith(QLatin1String(c.listed) + QLatin1String(" / ")))
            << row()->text(kSpeedPowerColumn).toStdString();
        EXPECT_EQ(jogUnit->text(), QLatin1String(c.abbrev));
        EXPECT_NEAR(jogSpeed->value(), appGlobals.toolModel.settings()->jogSpeed() * c.factor,
                    std::pow(10.0, -jogSpeed->decimals()));
        // Kept, to the precision its box shows it in: not read back in the wrong unit.
        EXPECT_NEAR(appGlobals.prefs->supportHeight(), kSupportHeightMm, kSupportHeightTolMm);

        // Typed in the new unit, stored in mm/s.
        typeInto(window->ui->sbSpeed, QLatin1String(c.quick));
        EXPECT_NEAR(storedSpeed(), QByteArray(c.quick).toDouble() / c.factor, 1e-3);
        editInEditor(label, storedSpeed() * c.factor, QLatin1String(c.edited));
        EXPECT_NEAR(storedSpeed(), QByteArray(c.edited).toDouble() / c.factor, 1e-3);
        EXPECT_NEAR(window->ui->sbSpeed->value(), QByteArray(c.edited).toDouble(), 0.01);
        typeInto(jogSpeed, QLatin1String(c.jog));
        EXPECT_NEAR(appGlobals.toolModel.settings()->jogSpeed(), QByteArray(c.jog).toDouble() / c.factor, 1e-3);
    }

    // With no layer chosen the box keeps the last speed it showed, in the unit chosen since.
    list()->clearSelection();
    QCoreApplication::processEvents();
    ASSERT_EQ(window->selectedCutSetting(), nullptr);
    const double shown = storedSpeed();
    for (const int kind : {3, kMmPerMinKind, kMmPerMinKind}) {
        SCOPED_TRACE(kind);
        chooseUnit(kind);
        EXPECT_NEAR(window->ui->sbSpeed->value(), shown * appGlobals.deviceUnits.speedFactor,
                    std::pow(10.0, -window->ui->sbSpeed->decimals()));
    }
}

TEST(MainWindowSpeedUnitsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowSpeedUnitsXvfb.*"),
                              QStringLiteral("1920x1080x24"));
}

} // namespace
