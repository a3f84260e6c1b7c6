// The new-device wizard offscreen, stepped through with QTest as an operator does: the page
// order on the real device-type registry, going back and forth, a type with presets after a
// size typed for another type, bad names and addresses, a TCP device's port, identifiers and
// the preset wizard.

#include "ui/wizards/NewDeviceWizard.h"

#include "core/AppGlobals.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/StatusWidget.h"
#include "ui/wizards/Ui_NewDeviceWizard.h"

#include "support/NewDeviceWizardSteps.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace testsupport;

// Drives a real NewDeviceWizard with clicks and key presses, then checks the pages it went
// through, the state of its widgets and the DeviceDefinition it builds. The fixture fills the type
// registry once for the suite. Its open() shows a wizard and records its pages, answerPage() deals
// with one page, walkToSummary() repeats that up to the summary, and finish() accepts the wizard
// and returns the device. Tests share the registry and appGlobals, so a test that changes a global
// must leave it usable for the next one, and SetUp() puts the display units back to 0.
constexpr int32_t kSerial = ConnectionKindId::Serial;
constexpr int32_t kTcp = ConnectionKindId::TCP;
constexpr int32_t kUdp = ConnectionKindId::UDP;
constexpr int32_t kRelay = ConnectionKindId::TCP_R;
constexpr int32_t kUnregisteredKind = 6; // no connection kind has this id
// Tells answerPage() to leave the connection list alone. It suits types that skip the connection
// page, and steps where the connection is not reached yet.
constexpr int kNoChoice = -1;
const char *const kUnregisteredType = "Test Kind Six";
const char *const kUnlistedType = "Test Unlisted";

// Two types of the tests' own, linked into the registry after the program's 24 and kept for
// the run (descriptors never unlink).
void registerTestTypes()
{
    // Static because the registry goes on referring to the descriptor after this function returns;
    // an automatic object would leave it with a dangling entry.
    static ProtocolDescriptor unregisteredKind(QLatin1String(kUnregisteredType), QString(),
                                               kUnregisteredKind, nullptr);
    static ProtocolDescriptor unlisted(QLatin1String(kUnlistedType), QString(), kSerial, nullptr);
    // Registered but kept out of the device list, so the list test can tell that the wizard
    // respects the flag.
    unlisted.listed = false;
}

// Returns the type keys stored under Qt::UserRole, not the visible texts, because the two can
// differ: the entry shown as "SnapMaker (Marlin)" has the key "SnapMaker".
QStringList selectedItemsData(const QListWidget *list)
{
    QStringList data;
    for (const QListWidgetItem *item : list->selectedItems())
        data << item->data(Qt::UserRole).toString();
    return data;
}

// Turns a device into JSON so that two devices can be compared whole. Taking it by value lets a
// temporary from buildDevice() be passed in and keeps the caller's device out of reach of
// toJson().
QJsonObject jsonOf(DeviceDefinition device)
{
    QJsonObject json;
    device.toJson(json, false);
    return json;
}

// GoogleTest makes a new fixture object for each test, so the trail starts out null every time,
// while the registered types live on between tests.
class NewDeviceWizardTest : public ::testing::Test
{
public:
    // Runs once before the suite's first test. The tests' own types come last so that they follow
    // the program's in the registry.
    static void SetUpTestSuite()
    {
        registerConnectionKinds();
        registerDeviceTypes();
        registerTestTypes();
    }
    // A new wizard takes its units from these display units, and one test sets them to 4. Without
    // the reset, sizes such as 400 could be read as inches in whichever test ran next.
    void SetUp() override { appGlobals.displayUnits.setKind(0); }

    // A shown wizard with its trail of pages; `setUp` runs before it is shown.
    std::unique_ptr<NewDeviceWizard> open(const std::function<void(NewDeviceWizard &)> &setUp = {})
    {
        auto wizard = std::make_unique<NewDeviceWizard>();
        // Made before show() so that the starting page is recorded too; the expected lists begin
        // with it. A second open() replaces the trail, so it describes just the wizard opened
        // last.
        trail = std::make_unique<PageTrail>(*wizard);
        // An empty std::function throws when called, and the default argument is an empty one.
        if (setUp)
            setUp(*wizard);
        wizard->show();
        // Tests click at positions computed from list rows, so the window has to be up and laid
        // out first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        return wizard;
    }

    // Does what the current page asks with the given choices and presses Next; false when the
    // page did not change.
    bool answerPage(NewDeviceWizard &w, const QString &type, int kind, const QString &address)
    {
        // Failures in here use EXPECT, since ASSERT needs a function returning void.
        Ui_NewDeviceWizard *ui = w.form();
        const int before = w.currentId();
        switch (before) {
        case NewDeviceWizard::kPageDevice:
            EXPECT_TRUE(clickEntry(ui->lwDevices, type)) << type.toStdString();
            break;
        case NewDeviceWizard::kPageConnection:
            // With kNoChoice the page is sent on with whatever is selected already; if nothing is,
            // Next does not move and the caller gets false.
            if (kind != kNoChoice) {
                EXPECT_TRUE(clickEntry(ui->lw_Comms, kind));
            }
            break;
        case NewDeviceWizard::kPageAddress:
            typeInto(ui->tbAddress, address);
            // The address is stored when the field loses the focus, not while typing, so the Tab
            // is part of answering the page.
            leaveWithTab(ui->tbAddress);
            break;
        case NewDeviceWizard::kPageName:
            // The page shows either a list of preset beds or two number boxes, depending on the
            // type. With a list, the first preset is taken.
            if (ui->stackedWidget->currentWidget() == ui->pg_SelectArea) {
                EXPECT_TRUE(clickRow(ui->lwSizes, 0));
            } else if (ui->pg_NumericArea->isEnabled() && ui->sbSizeX->value() == 0) {
                typeNumber(ui->sbSizeX, 400);
                typeNumber(ui->sbSizeY, 300);
            }
            break;
        // The origin, import and flavor pages are accepted as they stand.
        default:
            break;
        }
        // Asking for the next page changes nothing of the answers.
        const QJsonObject answersBefore = jsonOf(w.buildDevice());
        // QWizard calls nextId() by itself to set up its buttons, so a side effect in it would
        // change answers without the operator doing anything. The check also relies on
        // buildDevice() giving the same device when called twice.
        w.nextId();
        EXPECT_EQ(jsonOf(w.buildDevice()), answersBefore) << "page " << before;
        pressNext(w);
        return w.currentId() != before;
    }

    // Steps from the current page to the summary.
    void walkToSummary(NewDeviceWizard &w, const QString &type, int kind = kNoChoice,
                       const QString &address = QStringLiteral("192.168.1.20"))
    {
        // The longest expected route, Custom GCode over TCP, visits seven pages and so takes six
        // steps. The limit of ten only stops a wizard that goes round in circles.
        for (int steps = 0; w.currentId() != NewDeviceWizard::kPageSummary; ++steps) {
            ASSERT_LT(steps, 10);
            // ASSERT leaves just this function, so after a failed walk the calling test carries on
            // from the page where it got stuck.
            ASSERT_TRUE(answerPage(w, type, kind, address)) << "stuck on page " << w.currentId();
        }
    }

    // Must be called on the summary page: -1 is how QWizard says that no page follows. The device
    // is built from the answers after the dialog was accepted.
    DeviceDefinition finish(NewDeviceWizard &w)
    {
        EXPECT_EQ(w.nextId(), -1);
        pressFinish(w);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        return w.buildDevice();
    }

    // Pages of the wizard opened last, in the order they were visited.
    std::unique_ptr<PageTrail> trail;
};

// Walks each type to the summary in a wizard of its own and compares the whole route. For GRBL
// over TCP, 0, 2, 3, 5, 6, 8 stands for device, connection, address, name, origin and summary;
// over serial the address page, 3, drops out.
TEST_F(NewDeviceWizardTest, PageOrderFollowsTypeConnectionAndImportChoice)
{
    struct Case
    {
        const char *type;
        int kind;
        // Takes the import page, 4, out of the route: JCZFiber goes from 0, 4, 5, 8 to 0, 5, 8.
        bool skipConfigImport;
        std::vector<int> pages;
        // The kind expected in the finished device. It differs from the kind clicked where the
        // connection page is skipped: Cubiio 2 is run with kNoChoice and must still end up with
        // HTTP, its single kind.
        int32_t storedKind;
    };
    const Case cases[] = {
        {"GRBL", kSerial, false, {0, 2, 5, 6, 8}, kSerial},
        {"GRBL", kTcp, false, {0, 2, 3, 5, 6, 8}, kTcp},
        {"Ruida", kRelay, false, {0, 2, 3, 5, 6, 8}, kRelay},
        // One network kind: no connection page.
        {"Cubiio 2", kNoChoice, false, {0, 3, 5, 6, 8}, ConnectionKindId::HTTP},
        // One serial kind.
        {"Kelvo", kNoChoice, false, {0, 5, 6, 8}, kSerial},
        // Fiber types import a configuration and have no origin page.
        {"JCZFiber", kNoChoice, false, {0, 4, 5, 8}, ConnectionKindId::LibUSB},
        {"JCZFiber", kNoChoice, true, {0, 5, 8}, ConnectionKindId::LibUSB},
        {"TARVOFiber", kNoChoice, false, {0, 4, 5, 8}, ConnectionKindId::None},
        {"Custom GCode", kSerial, false, {0, 2, 5, 6, 7, 8}, kSerial},
        {"Custom GCode", kTcp, false, {0, 2, 3, 5, 6, 7, 8}, kTcp},
        // A kind nobody registered counts as a local one.
        {kUnregisteredType, kNoChoice, false, {0, 5, 6, 8}, kUnregisteredKind},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " kind " + std::to_string(c.kind)
                     + (c.skipConfigImport ? " skip" : ""));
        auto w = open([&](NewDeviceWizard &wz) { wz.skipConfigImport = c.skipConfigImport; });
        walkToSummary(*w, QLatin1String(c.type), c.kind);
        EXPECT_EQ(trail->pages, c.pages);
        const DeviceDefinition device = finish(*w);
        // For a type picked from the list, the name and the profile path are both the type's key.
        EXPECT_EQ(device.Name, QLatin1String(c.type));
        EXPECT_EQ(device.ProfilePath, QLatin1String(c.type));
        EXPECT_EQ(device.connectionKind, c.storedKind);
    }
}

TEST_F(NewDeviceWizardTest, DeviceListStartsWithNoMachineAndCustomGCodeThenAlphabetical)
{
    auto w = open();
    QListWidget *list = w->form()->lwDevices;
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.mid(0, 2), (QStringList{"No Machine", "Custom GCode"}));
    // The two pinned entries are cut off first, as "No Machine" ahead of "Custom GCode" is not
    // alphabetical.
    QStringList rest = texts.mid(2);
    QStringList sorted = rest;
    // QStringList::sort() is case-sensitive by default, so the list must follow character codes,
    // with capitals before small letters, and not the rules of a language.
    sorted.sort();
    EXPECT_EQ(rest, sorted);
    EXPECT_TRUE(texts.contains("SnapMaker (Marlin)"));
    EXPECT_FALSE(texts.contains("SnapMaker"));
    // Searched by key, so the type would be found even under a different visible text.
    EXPECT_EQ(itemWithData(list, QLatin1String(kUnlistedType)), nullptr);
    // The program's 24 types and the tests' one listed type.
    EXPECT_EQ(list->count(), 25);
    // Nothing is chosen yet, so Next is off; the type's help is its tooltip and the tip line.
    EXPECT_FALSE(nextEnabled(*w));
    QListWidgetItem *grbl = itemWithData(list, QStringLiteral("GRBL"));
    ASSERT_NE(grbl, nullptr);
    EXPECT_FALSE(grbl->icon().isNull());
    ASSERT_TRUE(clickEntry(list, QStringLiteral("GRBL")));
    // The tip line follows the click; the tooltip is there from the start, and both must hold the
    // same help text.
    EXPECT_EQ(w->form()->lblTip->text(), grbl->toolTip());
    EXPECT_FALSE(grbl->toolTip().isEmpty());
    EXPECT_TRUE(nextEnabled(*w));
    // The list text is not the name: SnapMaker's device is called by its type name.
    ASSERT_TRUE(clickEntry(list, QStringLiteral("SnapMaker")));
    pressNext(*w); // one serial kind: straight to the name page
    ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageName);
    EXPECT_EQ(w->form()->leDevName->text(), QStringLiteral("SnapMaker"));
}

// Each row is an operator going back and forth; the wizard must show and keep what was chosen.
TEST_F(NewDeviceWizardTest, DoubleClickingAnEntryPressesNext)
{
    auto w = open();
    Ui_NewDeviceWizard *ui = w->form();
    QListWidgetItem *grbl = itemWithData(ui->lwDevices, QStringLiteral("GRBL"));
    ASSERT_NE(grbl, nullptr);
    // visualItemRect() gives viewport coordinates, and a row scrolled out of sight lies outside
    // the viewport, where a click would not reach it.
    ui->lwDevices->scrollToItem(grbl);
    const QPoint at = ui->lwDevices->visualItemRect(grbl).center();
    // Item views take mouse events on their viewport, so the clicks go there and not to the list
    // widget. The single click comes first, as it does in a real double click.
    QTest::mouseClick(ui->lwDevices->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(ui->lwDevices->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageConnection);
    QListWidgetItem *tcp = itemWithData(ui->lw_Comms, kTcp);
    ASSERT_NE(tcp, nullptr);
    const QPoint tcpAt = ui->lw_Comms->visualItemRect(tcp).center();
    QTest::mouseClick(ui->lw_Comms->viewport(), Qt::LeftButton, Qt::NoModifier, tcpAt);
    QTest::mouseDClick(ui->lw_Comms->viewport(), Qt::LeftButton, Qt::NoModifier, tcpAt);
    EXPECT_EQ(w->currentId(), NewDeviceWizard::kPageAddress);
    // The double click must store the choice as well as turn the page.
    EXPECT_EQ(w->answers.connectionKind, kTcp);
}

TEST_F(NewDeviceWizardTest, GoingBackAndForthKeepsAndRefreshesTheAnswers)
{
    struct Case
    {
        const char *story;
        // The lambdas capture nothing and are handed the fixture for its helpers. A failed ASSERT
        // in one leaves only that lambda, so the remaining stories still run.
        std::function<void(NewDeviceWizardTest &, NewDeviceWizard &)> run;
    };
    const Case cases[] = {
        {"TCP for GRBL, then a type without TCP: no connection chosen",
         [](NewDeviceWizardTest &t, NewDeviceWizard &w) {
             // Each call answers one page: this one picks GRBL on the device page, the next one
             // TCP on the connection page.
             ASSERT_TRUE(t.answerPage(w, "GRBL", kTcp, {}));
             ASSERT_TRUE(t.answerPage(w, "GRBL", kTcp, {}));
             ASSERT_EQ(w.currentId(), NewDeviceWizard::kPageAddress);
             pressBack(w);
             pressBack(w);
             // Ruida does not offer the TCP kind chosen for GRBL, so the old answer must be
             // dropped. Nothing may take its place by itself: Next stays off until the operator
             // picks a kind.
             ASSERT_TRUE(t.answerPage(w, "Ruida", kNoChoice, {}));
             ASSERT_EQ(w.currentId(), NewDeviceWizard::kPageConnection);
             EXPECT_TRUE(w.form()->lw_Comms->selectedItems().isEmpty());
             EXPECT_FALSE(nextEnabled(w));
             ASSERT_TRUE(clickEntry(w.form()->lw_Comms, kUdp));
             EXPECT_TRUE(nextEnabled(w));
         }},
        {"Kelvo's locked corners, then GRBL frees them",
         [](NewDeviceWizardTest &t, NewDeviceWizard &w) {
             ASSERT_TRUE(t.answerPage(w, "Kelvo", kNoChoice, {}));
             // Kelvo has a single kind and skips the connection page, so the second call already
             // answers the name page.
             ASSERT_TRUE(t.answerPage(w, "Kelvo", kNoChoice, {}));
             ASSERT_EQ(w.currentId(), NewDeviceWizard::kPageOrigin);
             Ui_NewDeviceWizard *ui = w.form();
             EXPECT_TRUE(ui->pbRR->isChecked());
             // The corner is fixed by the type: it is shown as checked, but none of the four can
             // be clicked.
             for (QRadioButton *corner : {ui->pbRL, ui->pbRR, ui->pbFL, ui->pbFR})
                 EXPECT_FALSE(corner->isEnabled()) << corner->objectName().toStdString();
             pressBack(w);
             pressBack(w);
             // GRBL needs three answers to get to the origin page, as it has a connection page
             // between device and name.
             ASSERT_TRUE(t.answerPage(w, "GRBL", kSerial, {}));
             ASSERT_TRUE(t.answerPage(w, "GRBL", kSerial, {}));
             ASSERT_TRUE(t.answerPage(w, "GRBL", kSerial, {}));
             ASSERT_EQ(w.currentId(), NewDeviceWizard::kPageOrigin);
             for (QRadioButton *corner : {ui->pbRL, ui->pbRR, ui->pbFL, ui->pbFR})
                 EXPECT_TRUE(corner->isEnabled()) << corner->objectName().toStdString();
         }},
        {"Ruida's rear right, changed on the origin page, is restored by the connection page",
         [](NewDeviceWizardTest &t, NewDeviceWizard &w) {
             ASSERT_TRUE(t.answerPage(w, "Ruida", kSerial, {}));
             ASSERT_TRUE(t.answerPage(w, "Ruida", kSerial, {}));
             ASSERT_TRUE(t.answerPage(w, "Ruida", kSerial, {}));
             ASSERT_EQ(w.currentId(), NewDeviceWizard::kPageOrigin);
             Ui_NewDeviceWizard *ui = w.form();
             EXPECT_TRUE(ui->pbRR->isChecked());
             clickIndicator(ui->pbFL);
             // Front left means neither right nor rear, so both flags go from true to false with
             // this click.
             EXPECT_FALSE(w.answers.originRight);
             EXPECT_FALSE(w.answers.originRear);
             pressBack(w);
             pressNext(w);
             EXPECT_TRUE(ui->pbFL->isChecked()) << "the name page keeps the chosen corner";
             // The first Back returns to the name page, the second to the connection page. Merely
             // arriving there brings the type's corner back, which is why the flags are checked
             // before Next is pressed.
             pressBack(w);
             pressBack(w);
             ASSERT_EQ(w.currentId(), NewDeviceWizard::kPageConnection);
             EXPECT_TRUE(w.answers.originRight);
             EXPECT_TRUE(w.answers.originRear);
             pressNext(w);
             pressNext(w);
             EXPECT_TRUE(ui->pbRR->isChecked());
         }},
        {"No Machine hides auto-home and stores no homing; GRBL shows it again, unchecked",
         [](NewDeviceWizardTest &t, NewDeviceWizard &w) {
             ASSERT_TRUE(t.answerPage(w, "No Machine", kNoChoice, {}));
             ASSERT_TRUE(t.answerPage(w, "No Machine", kNoChoice, {}));
             ASSERT_EQ(w.currentId(), NewDeviceWizard::kPageOrigin);
             // isHidden() tells whether the box itself was hidden; isVisible() would also be false
             // for a box on a page that is not showing.
             EXPECT_TRUE(w.form()->cbAutoHome->isHidden());
             pressNext(w);
             // Read on the summary page without finishing, so the story can go back and choose
             // another type.
             EXPECT_FALSE(w.buildDevice().HomeOnStartup);
             pressBack(w);
             pressBack(w);
             pressBack(w);
             ASSERT_EQ(w.currentId(), NewDeviceWizard::kPageDevice);
             t.walkToSummary(w, "GRBL", kSerial);
             // From the summary, Back leads to the origin page, where the box is.
             pressBack(w);
             EXPECT_FALSE(w.form()->cbAutoHome->isHidden());
             // Homing was switched off along with No Machine and stays off, although a fresh
             // wizard starts with it on.
             EXPECT_FALSE(w.form()->cbAutoHome->isChecked());
         }},
        {"a typed name stays when another type is chosen",
         [](NewDeviceWizardTest &t, NewDeviceWizard &w) {
             ASSERT_TRUE(t.answerPage(w, "GRBL", kSerial, {}));
             ASSERT_TRUE(t.answerPage(w, "GRBL", kSerial, {}));
             // Typed before the page is answered; answerPage() then adds only the size. An
             // untouched name would follow the type instead.
             typeInto(w.form()->leDevName, QStringLiteral("Shop laser"));
             ASSERT_TRUE(t.answerPage(w, "GRBL", kSerial, {}));
             pressBack(w);
             pressBack(w);
             pressBack(w);
             ASSERT_TRUE(t.answerPage(w, "Marlin", kNoChoice, {}));
             ASSERT_EQ(w.currentId(), NewDeviceWizard::kPageName);
             EXPECT_EQ(w.form()->leDevName->text(), QStringLiteral("Shop laser"));
         }},
        {"400 mm shown in inches is about 15.75 and is stored as 400 mm",
         [](NewDeviceWizardTest &t, NewDeviceWizard &w) {
             ASSERT_TRUE(t.answerPage(w, "GRBL", kSerial, {}));
             ASSERT_TRUE(t.answerPage(w, "GRBL", kSerial, {}));
             Ui_NewDeviceWizard *ui = w.form();
             typeNumber(ui->sbSizeX, 400);
             typeNumber(ui->sbSizeY, 300);
             clickIndicator(ui->rbInSec);
             // 400 / 25.4 is 15.748 and 300 / 25.4 is 11.811, which the boxes show with two
             // decimals, hence the tolerance of half a hundredth.
             EXPECT_NEAR(ui->sbSizeX->value(), 15.75, 0.005);
             EXPECT_NEAR(ui->sbSizeY->value(), 11.81, 0.005);
             EXPECT_EQ(ui->lblXUnit->text(), QStringLiteral("in"));
             // The answer stays in millimetres and is not read back from the rounded box: 15.75
             // inches would come to 400.05 mm.
             EXPECT_FLOAT_EQ(w.answers.width, 400.0f);
             t.walkToSummary(w, "GRBL", kSerial);
             const DeviceDefinition device = t.finish(w);
             EXPECT_FLOAT_EQ(device.Width, 400.0f);
             EXPECT_FLOAT_EQ(device.Height, 300.0f);
             // The units picked with rbInSec are stored as 2. The fallback of -1 keeps a missing
             // entry from passing for a stored number.
             EXPECT_EQ(device.Settings.value("Units").toInt(-1), 2);
         }},
        {"the summary of a 400 x 300 mm bed with the origin front left",
         [](NewDeviceWizardTest &t, NewDeviceWizard &w) {
             t.walkToSummary(w, "GRBL", kSerial);
             // The size is the 400 x 300 that answerPage() types when the boxes are at 0.
             EXPECT_EQ(w.form()->lblSummary->text(),
                       QStringLiteral("400mm x 300mm, origin at front left"));
             EXPECT_EQ(w.form()->lblGivenName->text(), QStringLiteral("GRBL"));
             EXPECT_EQ(w.form()->lblConnName_3->text(), QStringLiteral("Serial/USB"));
             // The second line is for the network address, which a serial device does not have.
             EXPECT_TRUE(w.form()->lblSummary2->text().isEmpty());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.story);
        auto w = open();
        c.run(*this, *w);
    }
}

TEST_F(NewDeviceWizardTest, TypeWithPresetsTakesAPresetNotTheSizeTypedForAnotherType)
{
    auto w = open();
    Ui_NewDeviceWizard *ui = w->form();
    ASSERT_TRUE(answerPage(*w, "GRBL", kSerial, {}));
    ASSERT_TRUE(answerPage(*w, "GRBL", kSerial, {}));
    // Leaves a size among the answers that must not count as a choice for a type with presets.
    ASSERT_TRUE(answerPage(*w, "GRBL", kSerial, {})); // 400 x 300 typed
    ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageOrigin);
    ASSERT_FLOAT_EQ(w->answers.width, 400.0f);
    pressBack(*w);
    pressBack(*w);
    pressBack(*w);
    ASSERT_TRUE(answerPage(*w, "Cubiio 2", kNoChoice, {}));
    // Cubiio 2 has one network kind, so the address page follows the device page directly.
    ASSERT_TRUE(answerPage(*w, "Cubiio 2", kNoChoice, QStringLiteral("192.168.1.20")));
    ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageName);
    ASSERT_EQ(ui->stackedWidget->currentWidget(), ui->pg_SelectArea);
    EXPECT_FALSE(nextEnabled(*w));
    // Leaving the page by code is refused too; it stays where it is.
    w->next();
    // next() does not go through the button, so a disabled Next alone would not hold the wizard
    // here; the page itself must refuse.
    EXPECT_EQ(w->currentId(), NewDeviceWizard::kPageName);
    // A change of units leaves nothing chosen.
    clickIndicator(ui->rbMmMin);
    EXPECT_FALSE(nextEnabled(*w));
    ASSERT_TRUE(clickRow(ui->lwSizes, 0));
    EXPECT_TRUE(nextEnabled(*w));
    // The chosen preset survives a change of units.
    clickIndicator(ui->rbInSec);
    EXPECT_EQ(ui->lwSizes->selectedItems().size(), 1);
    EXPECT_TRUE(nextEnabled(*w));
    // Clicks the first preset again on the way, the same one as before, so the result does not
    // change.
    walkToSummary(*w, "Cubiio 2");
    const DeviceDefinition device = finish(*w);
    // The first preset in millimetres, untouched by the 400 x 300 typed for GRBL and by the switch
    // to inches.
    EXPECT_FLOAT_EQ(device.Width, 300.0f);
    EXPECT_FLOAT_EQ(device.Height, 220.0f);
}

TEST_F(NewDeviceWizardTest, FixedSizeTypeShowsItsBedInTheChosenUnitsAndLocksIt)
{
    auto w = open();
    Ui_NewDeviceWizard *ui = w->form();
    // A bed typed for another type first: the locked bed still wins, to the millimetre.
    ASSERT_TRUE(answerPage(*w, "GRBL", kSerial, {}));
    ASSERT_TRUE(answerPage(*w, "GRBL", kSerial, {}));
    ASSERT_TRUE(answerPage(*w, "GRBL", kSerial, {}));
    pressBack(*w);
    pressBack(*w);
    pressBack(*w);
    ASSERT_TRUE(answerPage(*w, "Glowmark 1 A3", kNoChoice, {}));
    ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageName);
    EXPECT_FALSE(ui->pg_NumericArea->isEnabled());
    EXPECT_DOUBLE_EQ(ui->sbSizeX->value(), 410.0);
    EXPECT_DOUBLE_EQ(ui->sbSizeY->value(), 285.0);
    // The bed is known from the type, so the page is complete without any input.
    EXPECT_TRUE(nextEnabled(*w));
    clickIndicator(ui->rbInMin);
    // 410 / 25.4 is 16.142 and 285 / 25.4 is 11.220.
    EXPECT_NEAR(ui->sbSizeX->value(), 16.14, 0.005);
    EXPECT_NEAR(ui->sbSizeY->value(), 11.22, 0.005);
    EXPECT_EQ(ui->lblSizeDesc->text(),
              QStringLiteral("(The lengths, in inches, of the X and Y axis of your laser)"));
    EXPECT_FALSE(ui->pg_NumericArea->isEnabled());
    walkToSummary(*w, "Glowmark 1 A3");
    const DeviceDefinition device = finish(*w);
    // Reading the box back would give 16.14 * 25.4, or 409.96 mm, so the stored width must come
    // from the type and not from the display.
    EXPECT_FLOAT_EQ(device.Width, 410.0f);
    EXPECT_FLOAT_EQ(device.Height, 285.0f);
}

TEST_F(NewDeviceWizardTest, NameMustNotBeEmptyAndIsStoredWhole)
{
    auto w = open();
    Ui_NewDeviceWizard *ui = w->form();
    ASSERT_TRUE(answerPage(*w, "GRBL", kSerial, {}));
    ASSERT_TRUE(answerPage(*w, "GRBL", kSerial, {}));
    ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageName);
    typeNumber(ui->sbSizeX, 400);
    typeNumber(ui->sbSizeY, 300);
    typeInto(ui->leDevName, QString());
    EXPECT_FALSE(nextEnabled(*w));
    // A single character is enough to make the name valid.
    QTest::keyClicks(ui->leDevName, QStringLiteral("S"));
    EXPECT_TRUE(nextEnabled(*w));
    // A size of 0 keeps the page from completing as well.
    typeNumber(ui->sbSizeY, 0);
    EXPECT_FALSE(nextEnabled(*w));
    typeNumber(ui->sbSizeY, 300);
    // The slash matters because a profile path is split at one: "Acme/Model X" becomes vendor and
    // model. The typed name must stay in one piece and out of the profile path.
    typeInto(ui->leDevName, QStringLiteral("Shop/Laser 1"));
    walkToSummary(*w, "GRBL", kSerial);
    const DeviceDefinition device = finish(*w);
    EXPECT_EQ(device.DisplayName, QStringLiteral("Shop/Laser 1"));
    EXPECT_EQ(device.ProfilePath, QStringLiteral("GRBL"));
    EXPECT_EQ(device.profilePart1, QStringLiteral("GRBL"));
}

TEST_F(NewDeviceWizardTest, AddressIsStoredOnlyWhenValidAndLeft)
{
    const QString label63(63, QLatin1Char('a'));
    // Three labels of 63, one of 62 and three dots make 189 + 62 + 3 = 254 characters, one more
    // than a host name may have. Each label keeps within its limit of 63, so only the total length
    // can be the reason for refusing it.
    const QString longName = QStringList{label63, label63, label63, QString(62, 'a')}.join('.');
    ASSERT_EQ(longName.size(), 254);
    // 252 characters and one letter make 253, the longest name accepted; the last label is then 61
    // long.
    const QString longestName = longName.left(252) + QStringLiteral("a");
    struct Case
    {
        QString text;
        bool accepted;
    };
    // Names with an empty label are refused, whether from two dots in a row or a dot at either
    // end. An IPv6 address is accepted with all eight groups written out, and refused when
    // shortened with "::".
    const Case cases[] = {
        {QStringLiteral("192.168.1.20"), true},
        {longName, false},
        {QStringLiteral("a..b"), false},
        {QStringLiteral(".laser"), false},
        {QStringLiteral("laser."), false},
        {QStringLiteral("laser-1"), true},
        {QStringLiteral("fe80:0:0:0:202:b3ff:fe1e:8329"), true},
        {QStringLiteral("2001:db8::1"), false},
        {longestName.left(253), true},
    };
    auto w = open();
    // Widgets get focus changes only in an active window, and the address is stored when its field
    // loses the focus.
    ASSERT_TRUE(w->isActiveWindow() || QTest::qWaitForWindowActive(w.get()));
    Ui_NewDeviceWizard *ui = w->form();
    ASSERT_TRUE(answerPage(*w, "Cubiio 2", kNoChoice, {}));
    ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageAddress);
    // Nothing typed yet: Next off, no complaint shown.
    EXPECT_FALSE(nextEnabled(*w));
    EXPECT_TRUE(ui->addressStatWidget->isHidden());
    // The last accepted text. A refused one must leave it alone: after the name of 254 characters,
    // the answer is still 192.168.1.20.
    QString stored;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        typeInto(ui->tbAddress, c.text);
        // While typing, a valid text enables Next but is not stored yet.
        EXPECT_EQ(nextEnabled(*w), c.accepted);
        EXPECT_EQ(w->answers.address, stored);
        leaveWithTab(ui->tbAddress);
        if (c.accepted)
            stored = c.text;
        EXPECT_EQ(w->answers.address, stored);
        EXPECT_EQ(nextEnabled(*w), c.accepted);
        // The complaint appears once the field is left with a bad text, and goes away again with
        // the next good one.
        EXPECT_EQ(ui->addressStatWidget->isHidden(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(ui->addressStatWidget->textLabel()->text(),
                      QStringLiteral("Invalid IP Address/Hostname"));
        }
    }
}

// A TCP device takes its port on the address page, in the port box or typed after the
// address, starting from its type's own port; the record keeps it where the driver reads it.
TEST_F(NewDeviceWizardTest, TcpAddressPageTakesThePortInItsBoxOrAfterTheAddress)
{
    const QString v6 = QStringLiteral("fe80:0:0:0:202:b3ff:fe1e:8329");
    struct Case
    {
        const char *story;
        const char *type;
        QString typed;
        int boxPort; // typed into the port box afterwards; -1: left as shown
        bool accepted;
        // The address alone, as expected in the address box and in the device's Info, without the
        // port or the brackets.
        QString info;
        int port;
        // Address and port joined as the summary shows them. An IPv6 address gets brackets, since
        // its own colons would run into the port's.
        QString summary;
    };
    const Case cases[] = {
        {"the type's own port when none is typed", "GRBL", "127.0.0.1", -1, true, "127.0.0.1", 23,
         "127.0.0.1:23"},
        {"a port typed in the box", "GRBL", "127.0.0.1", 2323, true, "127.0.0.1", 2323,
         "127.0.0.1:2323"},
        {"a port typed after the address goes to the box", "GRBL", "127.0.0.1:2323", -1, true,
         "127.0.0.1", 2323, "127.0.0.1:2323"},
        {"a name with its port", "GRBL", "laser-1:8023", -1, true, "laser-1", 8023, "laser-1:8023"},
        {"an IPv6 address with its port in brackets", "GRBL", QLatin1Char('[') + v6 + "]:8080", -1,
         true, v6, 8080, QLatin1Char('[') + v6 + "]:8080"},
        {"a custom G-code device's option page shows the same port", "Custom GCode",
         "192.168.1.30:2323", -1, true, "192.168.1.30", 2323, "192.168.1.30:2323"},
        {"port 0 names no port", "GRBL", "127.0.0.1:0", -1, false, {}, 0, {}},
        {"no port after a bare IPv6 address", "GRBL", v6 + ":23", -1, false, {}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.story);
        // A new wizard for each row, so that the port box starts from the type's own port and not
        // from the previous row's.
        auto w = open();
        Ui_NewDeviceWizard *ui = w->form();
        ASSERT_TRUE(answerPage(*w, QLatin1String(c.type), kTcp, {}));
        ASSERT_TRUE(answerPage(*w, QLatin1String(c.type), kTcp, {}));
        ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageAddress);
        EXPECT_FALSE(ui->sbAddressPort->isHidden());
        EXPECT_FALSE(ui->lblAddressPort->isHidden());
        EXPECT_EQ(ui->sbAddressPort->value(), 23);
        typeInto(ui->tbAddress, c.typed);
        leaveWithTab(ui->tbAddress);
        EXPECT_EQ(nextEnabled(*w), c.accepted);
        EXPECT_EQ(ui->addressStatWidget->isHidden(), c.accepted);
        // A refused address keeps Next off, so such a row ends here and its port and summary are
        // not looked at.
        if (!c.accepted)
            continue;
        if (c.boxPort >= 0) {
            ui->sbAddressPort->setFocus(Qt::OtherFocusReason);
            // Selecting the old number makes the typed digits replace it instead of adding to it.
            ui->sbAddressPort->selectAll();
            QTest::keyClicks(ui->sbAddressPort, QString::number(c.boxPort));
        }
        EXPECT_EQ(ui->tbAddress->text(), c.info);
        // Read while the port box still has the focus, so a typed port must count without a Tab.
        EXPECT_EQ(ui->sbAddressPort->value(), c.port);
        pressNext(*w);
        ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageName);
        walkToSummary(*w, QLatin1String(c.type), kTcp);
        EXPECT_EQ(ui->lblSummary2->text(), c.summary);
        if (QLatin1String(c.type) == QLatin1String("Custom GCode")) {
            // Only this type's route passes the flavor page, which has a port box of its own that
            // must agree with the address page.
            EXPECT_EQ(ui->sbNetworkPort->value(), c.port);
        }
        const DeviceDefinition device = finish(*w);
        EXPECT_EQ(device.connectionKind, kTcp);
        EXPECT_EQ(device.Info, c.info);
        // Compared as a JSON number, so a port stored as text would fail.
        EXPECT_EQ(device.Settings.value(QStringLiteral("NetworkPort")), QJsonValue(c.port));
    }
}

// The other network kinds take no port from the device: no box, and no port in the address.
TEST_F(NewDeviceWizardTest, OtherNetworkKindsAskForNoPort)
{
    const struct
    {
        const char *type;
        int kind;
    } cases[] = {{"Cubiio 2", kNoChoice}, {"Ruida", kUdp}, {"Ruida", kRelay}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " kind " + std::to_string(c.kind));
        auto w = open();
        Ui_NewDeviceWizard *ui = w->form();
        // The way to the address page differs: Cubiio 2 gets there from the device page, Ruida
        // through the connection page.
        while (w->currentId() != NewDeviceWizard::kPageAddress)
            ASSERT_TRUE(answerPage(*w, QLatin1String(c.type), c.kind, {}));
        EXPECT_TRUE(ui->sbAddressPort->isHidden());
        typeInto(ui->tbAddress, QStringLiteral("192.168.1.20:2323"));
        leaveWithTab(ui->tbAddress);
        EXPECT_FALSE(nextEnabled(*w));
        typeInto(ui->tbAddress, QStringLiteral("192.168.1.20"));
        leaveWithTab(ui->tbAddress);
        ASSERT_TRUE(nextEnabled(*w));
        pressNext(*w);
        walkToSummary(*w, QLatin1String(c.type), c.kind);
        EXPECT_EQ(ui->lblSummary2->text(), QStringLiteral("192.168.1.20"));
        const DeviceDefinition device = finish(*w);
        // The entry must be absent, not merely 0.
        EXPECT_FALSE(device.Settings.contains(QStringLiteral("NetworkPort")));
    }
}

TEST_F(NewDeviceWizardTest, FreshWizardGetsAnUnusedIdentifier)
{
    AppPrefs prefs;
    auto *taken = new DeviceDefinition;
    taken->GUID = QStringLiteral("Taken12345");
    prefs.DeviceList.append(taken);
    AppPrefs *previous = appGlobals.prefs;
    // The wizard looks up identifiers in use through this pointer. It points to a local object, so
    // it has to be put back before the test returns.
    appGlobals.prefs = &prefs;
    QStringList guids;
    for (int run = 0; run < 2; ++run) {
        auto w = open();
        walkToSummary(*w, "GRBL", kSerial);
        guids << finish(*w).GUID;
    }
    // Reached even when a walk fails, because the ASSERTs in walkToSummary() leave only that
    // helper.
    appGlobals.prefs = previous;
    for (const QString &guid : guids) {
        EXPECT_EQ(guid.size(), 10);
        EXPECT_NE(guid, taken->GUID);
    }
    // The first run's device was not added to the list, so the second run has to differ without
    // being told of it.
    EXPECT_NE(guids.at(0), guids.at(1));
}

// A device with values a fresh wizard would not come up with, such as its name, its bed of 610 x
// 405 and homing switched off, so a test can see whether an answer came from the preset.
DeviceDefinition sampleDevice()
{
    DeviceDefinition device;
    device.Name = QStringLiteral("GRBL");
    device.ProfilePath = QStringLiteral("GRBL");
    device.GUID = QStringLiteral("Preset1234");
    device.DisplayName = QStringLiteral("Garage");
    device.connectionKind = kTcp;
    device.Info = QStringLiteral("10.1.1.7");
    device.Width = 610.0f;
    device.Height = 405.0f;
    // Mirrored in X only, which the wizard shows as an origin at the front right.
    device.MirrorX = true;
    device.HomeOnStartup = false;
    // Shown by the wizard as inches per minute.
    device.Settings.insert(QStringLiteral("Units"), 3);
    // A setting no page asks for; it shows whether unknown entries get through the wizard.
    device.Settings.insert(QStringLiteral("Own"), QStringLiteral("kept"));
    device.Macros.append(DeviceMacro{QStringLiteral("Air"), QStringLiteral("M8")});
    return device;
}

// Clicking the type the preset already has keeps the identifier. Switching to Marlin makes it a
// different device, which gets a new identifier of ten characters, as in a fresh wizard.
TEST_F(NewDeviceWizardTest, PresetWizardKeepsItsIdentifierUnlessTheTypeChanges)
{
    struct Case
    {
        const char *type;
        bool keepsGuid;
    };
    const Case cases[] = {{"GRBL", true}, {"Marlin", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        auto w = open([](NewDeviceWizard &wz) {
            // Set in the callback, before the wizard is shown, so that the preset is in place when
            // the first page appears.
            wz.applyTypeDefaults = false;
            wz.skipConfigImport = true;
            wz.presetFromDevice(sampleDevice());
        });
        // The device list reselects the preset's type.
        EXPECT_EQ(selectedItemsData(w->form()->lwDevices), QStringList{"GRBL"});
        walkToSummary(*w, QLatin1String(c.type), kTcp, QStringLiteral("10.1.1.7"));
        const DeviceDefinition device = finish(*w);
        EXPECT_EQ(device.Name, QLatin1String(c.type));
        if (c.keepsGuid) {
            EXPECT_EQ(device.GUID, QStringLiteral("Preset1234"));
        } else {
            EXPECT_EQ(device.GUID.size(), 10);
            EXPECT_NE(device.GUID, QStringLiteral("Preset1234"));
        }
        // What the wizard does not ask for comes from the preset device.
        EXPECT_EQ(device.DisplayName, QStringLiteral("Garage"));
        EXPECT_EQ(device.Settings.value("Own").toString(), QStringLiteral("kept"));
        // An ASSERT, since at(0) on an empty list is not allowed.
        ASSERT_EQ(device.Macros.size(), 1);
        EXPECT_EQ(device.Macros.at(0).Content, QStringLiteral("M8"));
    }
}

TEST_F(NewDeviceWizardTest, PresetFillsTheAnswersFromTheDevice)
{
    DeviceDefinition device = sampleDevice();
    // A path unlike the type's key, to show that vendor and model come from the path while key and
    // type come from the device's Name.
    device.ProfilePath = QStringLiteral("Acme/Model X");
    // Never shown: presetFromDevice() has to fill the answers without any page being opened.
    NewDeviceWizard w;
    w.presetFromDevice(device);
    EXPECT_TRUE(w.isPreset);
    EXPECT_EQ(w.answers.vendor, QStringLiteral("Acme"));
    EXPECT_EQ(w.answers.model, QStringLiteral("Model X"));
    EXPECT_EQ(w.answers.key, QStringLiteral("GRBL"));
    EXPECT_EQ(w.answers.deviceType, QStringLiteral("GRBL"));
    EXPECT_EQ(w.answers.guid, QStringLiteral("Preset1234"));
    EXPECT_EQ(w.answers.displayName, QStringLiteral("Garage"));
    EXPECT_EQ(w.answers.connectionKind, kTcp);
    EXPECT_EQ(w.answers.address, QStringLiteral("10.1.1.7"));
    EXPECT_FLOAT_EQ(w.answers.width, 610.0f);
    EXPECT_TRUE(w.answers.originRight);
    EXPECT_FALSE(w.answers.originRear);
    EXPECT_FALSE(w.answers.homeOnStartup);
    EXPECT_EQ(w.answers.settings.value("Own").toString(), QStringLiteral("kept"));
    EXPECT_EQ(w.answers.deviceJson.value("GUID").toString(), QStringLiteral("Preset1234"));
    // The preset's name is remembered as if it had been typed, so choosing another type does not
    // replace it.
    EXPECT_EQ(w.rememberedName, QStringLiteral("Garage"));
    EXPECT_EQ(w.units.kind, 3);

    struct UnitsCase
    {
        QJsonValue stored;
        int kind;
    };
    // Only a JSON number is taken over. The text "2" and a null value both give 0, which is also
    // what SetUp() puts into the display units.
    const UnitsCase unitCases[] = {
        {QJsonValue(5), 5}, {QJsonValue(QStringLiteral("2")), 0}, {QJsonValue(), 0}};
    for (const UnitsCase &c : unitCases) {
        SCOPED_TRACE(c.kind);
        DeviceDefinition other = sampleDevice();
        if (c.stored.isUndefined())
            other.Settings.remove(QStringLiteral("Units"));
        else
            other.Settings.insert(QStringLiteral("Units"), c.stored);
        NewDeviceWizard again;
        again.presetFromDevice(other);
        EXPECT_EQ(again.units.kind, c.kind);
    }
}

TEST_F(NewDeviceWizardTest, PresetWizardStartsAtTheNamePageWithThePresetName)
{
    auto w = open([](NewDeviceWizard &wz) {
        wz.applyTypeDefaults = false;
        wz.presetFromDevice(sampleDevice());
        setWizardStartPage(&wz, NewDeviceWizard::kPageName);
        // No page 42: the start stays on the name page.
        setWizardStartPage(&wz, 42);
        // A null wizard must be put up with and change nothing.
        setWizardStartPage(nullptr, NewDeviceWizard::kPageDevice);
    });
    ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageName);
    EXPECT_EQ(trail->pages, std::vector<int>{NewDeviceWizard::kPageName});
    Ui_NewDeviceWizard *ui = w->form();
    EXPECT_EQ(ui->leDevName->text(), QStringLiteral("Garage"));
    EXPECT_TRUE(ui->rbInMin->isChecked());
    // 610 / 25.4 is 24.016, shown as 24.02.
    EXPECT_NEAR(ui->sbSizeX->value(), 610.0 / 25.4, 0.005);
    // The wizard began on this page, so there is no earlier one to go back to.
    EXPECT_FALSE(w->button(QWizard::BackButton)->isEnabled());
    EXPECT_TRUE(nextEnabled(*w));
    pressNext(*w);
    ASSERT_EQ(w->currentId(), NewDeviceWizard::kPageOrigin);
    EXPECT_TRUE(w->form()->pbFR->isChecked());
    pressNext(*w);
    const DeviceDefinition device = finish(*w);
    EXPECT_EQ(device.GUID, QStringLiteral("Preset1234"));
    // Still the preset's own 610 mm; 24.02 inches would come to 610.11.
    EXPECT_FLOAT_EQ(device.Width, 610.0f);
    // The address page was not visited, so the address can only come from the preset.
    EXPECT_EQ(device.Info, QStringLiteral("10.1.1.7"));
}

TEST_F(NewDeviceWizardTest, FreshWizardStartsEmptyWithNextOff)
{
    // Differs from the 0 of SetUp(), so a wizard that ignored the display units would be noticed.
    appGlobals.displayUnits.setKind(4);
    NewDeviceWizard w;
    EXPECT_EQ(w.units.kind, 4);
    EXPECT_EQ(w.answers.connectionKind, ConnectionKindId::None);
    EXPECT_TRUE(w.answers.homeOnStartup);
    EXPECT_TRUE(w.answers.key.isEmpty());
    EXPECT_TRUE(w.applyTypeDefaults);
    EXPECT_FALSE(w.skipConfigImport);
    EXPECT_FALSE(w.isPreset);
    // The order counts too, as lists are compared element by element.
    EXPECT_EQ(w.networkKinds, (QList<int32_t>{kTcp, kUdp, ConnectionKindId::HTTP, kRelay}));
    EXPECT_FALSE(nextEnabled(w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("New Device Wizard"));
    EXPECT_EQ(w.pageIds(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The form's own objects, by the names the slots are connected through.
    for (const char *name : {"wp_ChooseDevice", "wp_ChooseSubDevice", "wp_ChooseComm",
                             "wpNetworkAddress", "wp_ConfigImport", "wpDeviceName", "wpOrigin",
                             "wpFlavor", "wpSummary"})
        EXPECT_NE(w.findChild<QWizardPage *>(QLatin1String(name)), nullptr) << name;
    const char *radios[] = {"rbMmSec", "rbMmMin", "rbInSec", "rbInMin", "rbMixedUnitsSec",
                            "rbMixedUnitsMin"};
    for (const char *name : radios)
        EXPECT_NE(w.findChild<QRadioButton *>(QLatin1String(name)), nullptr) << name;
    // The tab order starts at the name field, then the device list.
    EXPECT_EQ(w.form()->leDevName->nextInFocusChain(), w.form()->lwDevices);
    // A fresh wizard's device is built from nothing but the answers' first values.
    const DeviceDefinition device = w.buildDevice();
    EXPECT_EQ(device.connectionKind, ConnectionKindId::None);
    EXPECT_TRUE(device.HomeOnStartup);
    // Building twice must give the same device, or the before-and-after comparison in answerPage()
    // would fail without any answer having changed.
    EXPECT_EQ(jsonOf(w.buildDevice()), jsonOf(device));
}

} // namespace
