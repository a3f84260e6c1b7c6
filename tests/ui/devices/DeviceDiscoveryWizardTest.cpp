// The discovery wizard's form and list on fixed scan results, without a scan: the row texts,
// the type and connection columns, the first row selected, unsupported rows refused, the line
// of an empty scan, and the record handed back on Finish.

#include "core/AppGlobals.h"
#include "laser/ConnectionKind.h"
#include "ui/devices/DeviceDiscoveryWizard.h"
#include "ui/devices/DevicesDialog.h"
#include "ui/devices/Ui_DeviceDiscoveryWizard.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Sets seven fields and leaves the others at their DiscoveredDevice defaults. With those defaults
// a row's type reads "(GCode)", so a caller that wants another type sets isDsp, isGalvo or
// supported on the result.
DiscoveredDevice record(const char *name, const char *displayName, float width, float height,
                        const char *port, int32_t kind, int32_t baud)
{
    DiscoveredDevice d;
    d.name = QLatin1String(name);
    d.displayName = QLatin1String(displayName);
    d.width = width;
    d.height = height;
    d.port = QLatin1String(port);
    d.connectionKind = kind;
    d.baudRate = baud;
    return d;
}

// Its baud rate is 0, which the row text leaves out: "Ruida (600mm x 400mm) at ttyUSB3".
DiscoveredDevice ruida()
{
    DiscoveredDevice d = record("Ruida", "Ruida", 600, 400, "ttyUSB3", ConnectionKindId::Serial, 0);
    d.isDsp = true;
    return d;
}

// Both a DSP and unsupported, so it shows which wins in the type column: "(Not Supported)", not
// "(DSP)". The empty port drops the " at ..." part of the row text.
DiscoveredDevice m2Nano()
{
    DiscoveredDevice d = record("M2 Nano", "LihuiyuLabs (Not Supported)", 0, 0, "", ConnectionKindId::LibUSB, 0);
    d.isDsp = true;
    d.supported = false;
    return d;
}

class DeviceDiscoveryWizardTest : public ::testing::Test
{
protected:
    // gtest constructs the fixture, and the wizard in it, before SetUp runs. The kinds are
    // therefore registered after the wizard exists but before a test body fills the list.
    void SetUp() override { registerConnectionKinds(); }

    QTreeWidget *list() const { return wizard.form()->tvDevices; }
    QAbstractButton *finish() const { return wizard.button(QWizard::FinishButton); }
    // Making an item current also selects it in a QTreeWidget, so this sets off the same selection
    // handling as a click on the row.
    void selectRow(int row) { list()->setCurrentItem(list()->topLevelItem(row)); }

    // gtest makes a new fixture object for each test, so no results, selection or chosen record
    // carry over from one test to the next.
    DeviceDiscoveryWizard wizard;
};

TEST_F(DeviceDiscoveryWizardTest, TheFormAsBuilt)
{
    EXPECT_EQ(wizard.objectName(), "DeviceDiscoveryWizard");
    EXPECT_EQ(wizard.windowTitle(), "Device Discovery Wizard");
    EXPECT_EQ(wizard.wizardStyle(), QWizard::ModernStyle);
    EXPECT_EQ(wizard.size(), QSize(792, 396));
    EXPECT_FALSE(wizard.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_FALSE(wizard.pixmap(QWizard::BackgroundPixmap).isNull()) << "the background picture is not in the resources";
    EXPECT_EQ(wizard.buttonText(QWizard::NextButton), "Next");
    EXPECT_EQ(wizard.pageIds(), QList<int>({0, 1}));
    EXPECT_TRUE(wizard.form()->label->text().startsWith("Be sure your device is connected via USB"));
    EXPECT_FALSE(list()->rootIsDecorated());
    // The list has not been filled yet. The line about an empty scan may appear only after
    // fillDeviceList, not on a fresh form.
    EXPECT_TRUE(wizard.form()->lblStatus->text().isEmpty());
}

TEST_F(DeviceDiscoveryWizardTest, RowsShowNameWholeSizePortBaudTypeAndConnection)
{
    // The port is not a device name here, which shows that the row prints the port text as it
    // stands.
    DiscoveredDevice galvo = record("JCZFiber", "JCZ Fiber", 110, 110, "<0|4>", ConnectionKindId::LibUSB, 0);
    galvo.isGalvo = true;
    // The records differ in what their rows leave out or cut: a baud rate of 0, an empty port, and
    // sizes with fractions. 432.9 by 406.99 must read 432mm x 406mm, cut down and not rounded.
    wizard.results = {
        ruida(),
        record("GRBL", "GRBL", 400, 300, "ttyUSB0", ConnectionKindId::Serial, 115200),
        record("GRBL", "xTool D1", 432.9f, 406.99f, "ttyUSB1", ConnectionKindId::Serial, 230400),
        galvo,
        m2Nano(),
        record("GRBL", "GRBL", 300, 200, "", ConnectionKindId::CDM, 0),
    };
    wizard.setupDeviceColumns();
    wizard.fillDeviceList();

    struct Row { const char *info, *type, *connection; };
    // In the same order as the results above, since row i is compared with item i.
    const Row rows[] = {
        {"Ruida (600mm x 400mm) at ttyUSB3", "(DSP)", "Serial/USB"},
        {"GRBL (400mm x 300mm) at ttyUSB0 115200 baud", "(GCode)", "Serial/USB"},
        {"xTool D1 (432mm x 406mm) at ttyUSB1 230400 baud", "(GCode)", "Serial/USB"},
        {"JCZ Fiber (110mm x 110mm) at <0|4>", "(Galvo)", "USB"},
        {"LihuiyuLabs (Not Supported) (0mm x 0mm)", "(Not Supported)", "USB"},
        {"GRBL (300mm x 200mm)", "(GCode)", "Packet/USB"},
    };
    // Stops the test on a wrong count, as topLevelItem gives null past the end and the loop below
    // would dereference it.
    ASSERT_EQ(list()->topLevelItemCount(), int(std::size(rows)));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        SCOPED_TRACE(rows[i].info);
        const QTreeWidgetItem *item = list()->topLevelItem(i);
        EXPECT_EQ(item->text(0), rows[i].info);
        EXPECT_EQ(item->text(1), rows[i].type);
        EXPECT_EQ(item->text(2), rows[i].connection);
    }
    EXPECT_EQ(list()->headerItem()->text(0), "Device info");
    EXPECT_EQ(list()->headerItem()->text(1), "Type");
    EXPECT_EQ(list()->headerItem()->text(2), "Connection");
    EXPECT_EQ(list()->columnWidth(0), 300);
    EXPECT_EQ(list()->columnWidth(1), 60);
    EXPECT_EQ(wizard.buttonText(QWizard::FinishButton), "Add Device");
}

TEST_F(DeviceDiscoveryWizardTest, TheFirstRowIsSelectedAndUnsupportedRowsCannotBeAdded)
{
    wizard.results = {ruida(), m2Nano()};
    wizard.fillDeviceList();
    // Fatal, because first() on the next line needs a selected item.
    ASSERT_EQ(list()->selectedItems().size(), 1);
    EXPECT_EQ(list()->indexOfTopLevelItem(list()->selectedItems().first()), 0);
    EXPECT_TRUE(finish()->isEnabled());
    EXPECT_TRUE(wizard.form()->lblStatus->text().isEmpty());

    selectRow(1);
    EXPECT_FALSE(finish()->isEnabled());
    EXPECT_EQ(wizard.form()->lblStatus->text(), "The selected device is not currently supported by Kerfora.");

    // Going back must undo both effects of the unsupported row: the disabled button and the
    // message.
    selectRow(0);
    EXPECT_TRUE(finish()->isEnabled());
    EXPECT_TRUE(wizard.form()->lblStatus->text().isEmpty());

    // clearSelection leaves the current item as it is, so Finish has to follow the selection and
    // not the current row.
    list()->clearSelection();
    EXPECT_FALSE(finish()->isEnabled());
}

TEST_F(DeviceDiscoveryWizardTest, AnEmptyScanLeavesAnEmptyListAndNoFinish)
{
    // Starts from a filled list with Finish enabled, so that the checks at the end see a real
    // change and not the initial state.
    wizard.results = {ruida()};
    wizard.fillDeviceList();
    ASSERT_TRUE(finish()->isEnabled());
    // A scan again after Back finds nothing this time.
    wizard.results.clear();
    // Filling has to drop the rows of the scan before, not just add new ones.
    wizard.fillDeviceList();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_FALSE(finish()->isEnabled());
}

// An empty list says that nothing was found and how to go on: search again, or add the laser
// by hand with the devices dialog's own button, named as that button reads. A scan that finds
// something again takes the line away.
TEST_F(DeviceDiscoveryWizardTest, AnEmptyScanSaysNoLaserWasFoundAndPointsToAddingItByHand)
{
    // The dialog is a temporary that is gone after this statement; the text is kept as a QString
    // of its own.
    const QString byHand = DevicesDialog().addManuallyButton()->text();
    ASSERT_EQ(byHand, QStringLiteral("Add Manually…"));
    struct Scan
    {
        const char *what;
        QList<DiscoveredDevice> found;
        bool nothingFound;
    };
    // One wizard goes through these in order, so each scan starts from the list and status line
    // the previous one left.
    const Scan scans[] = {
        {"nothing at first", {}, true},
        {"the laser plugged in", {ruida()}, false},
        {"unplugged again", {}, true},
        {"only an unsupported controller", {m2Nano()}, false},
    };
    QLabel *status = wizard.form()->lblStatus;
    for (const Scan &scan : scans) {
        SCOPED_TRACE(scan.what);
        wizard.results = scan.found;
        wizard.fillDeviceList();
        const QString text = status->text();
        // Comparing with the flag checks both directions: the line is there for an empty scan and
        // gone once something is listed, even if that is only an unsupported controller.
        EXPECT_EQ(text.startsWith(QStringLiteral("No laser was found.")), scan.nothingFound) << text.toStdString();
        EXPECT_EQ(text.contains(QLatin1Char('"') + byHand + QLatin1Char('"')), scan.nothingFound) << text.toStdString();
        // Finish is checked for empty scans only, since an unsupported first row disables it as
        // well.
        if (scan.nothingFound) {
            EXPECT_FALSE(finish()->isEnabled());
        }
    }
}

TEST_F(DeviceDiscoveryWizardTest, FinishHandsBackACopyOfTheSelectedRecord)
{
    DiscoveredDevice grbl = record("GRBL", "GRBL", 400, 300, "ttyUSB0", ConnectionKindId::Serial, 115200);
    // This value shows in no row text, so finding it in the chosen record proves that the whole
    // record came back and not just the listed parts.
    grbl.sScale = 1000;
    wizard.results = {ruida(), grbl};
    wizard.fillDeviceList();
    // Row 0 is selected by the fill, so taking row 1 shows that accept follows the selection.
    selectRow(1);
    wizard.accept();
    EXPECT_EQ(wizard.chosen.name, "GRBL");
    EXPECT_EQ(wizard.chosen.port, "ttyUSB0");
    EXPECT_EQ(wizard.chosen.sScale, 1000);
    // A copy: the list may be scanned again without touching it.
    wizard.results.clear();
    EXPECT_EQ(wizard.chosen.displayName, "GRBL");
}

TEST_F(DeviceDiscoveryWizardTest, CancelLeavesTheDefaultRecord)
{
    wizard.results = {ruida()};
    wizard.fillDeviceList();
    wizard.reject();
    EXPECT_TRUE(wizard.chosen.name.isEmpty());
    // The default baud rate. The selected Ruida record has 0, so a record copied on cancel would
    // show here too.
    EXPECT_EQ(wizard.chosen.baudRate, 115200);
}

} // namespace
