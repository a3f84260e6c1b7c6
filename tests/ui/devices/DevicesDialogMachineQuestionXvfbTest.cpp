// The devices dialog's search on a real X server against a GRBL behind an emulated USB serial
// adapter (umockdev) whose controller reports a 790 mm bed and homing on start-up: the Search
// button, the discovery wizard's pages and the question that follows are the real windows,
// clicked as the user does. Named an X-Carve or a Shapeoko, the machine is added with its two
// macros; "Neither" goes on in the new-device wizard. The Search button runs the scan
// (DeviceDiscoveryWizard::DeviceDiscover()), so CTest runs this test apart from the other scans.
// The test runs itself again under xvfb-run, and there under umockdev-wrapper; skipped where
// either is missing.
#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "laser/connections/SerialPortList.h"
#include "support/ModalScript.h"
#include "support/PtyControllerPeer.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/UmockdevBed.h"
#include "support/XvfbRun.h"
#include "ui/devices/DeviceDiscoveryWizard.h"
#include "ui/devices/DevicesDialog.h"
#include "ui/devices/Ui_DeviceDiscoveryWizard.h"
#include "ui/dialogs/WidgetMessageBoxes.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/wizards/NewDeviceWizard.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

const char *const kChildVariable = "KF_MACHINE_QUESTION_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Only the run under xvfb-run needs the emulated adapters.
const bool kUnderUmockdev = (inChild() ? testsupport::UmockdevBed::reexecUnderWrapper() : void(), true);

using Peer = testsupport::PtyControllerPeer;
using testsupport::ModalScript;
using testsupport::modalIs;

// From the Search button to the question: the scan of one adapter takes a few seconds.
constexpr int kRoadMs = 60000;
constexpr int32_t kStatusReportMask = 3;

// A GRBL 1.1 set up as a 790 mm X-Carve: homing on ($22=1), status report option $10=3.
Peer::Script xCarveScript()
{
    Peer::Script s;
    s.banner = "Grbl 1.1f ['$' for help]";
    s.answers.insert("$i", {"[VER:1.1f.20170801:]", "[OPT:V,15,128]", "ok"});
    s.answers.insert("$$", {"$10=3", "$22=1", "$30=1000", "$110=8000", "$111=8000", "$112=500", "$130=790",
                            "$131=790", "ok"});
    s.otherwise = {"ok"};
    return s;
}

QPushButton *buttonNamed(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text && button->isVisible())
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

class MachineQuestionXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MachineQuestionXvfbRun)";
        if (!testsupport::UmockdevBed::inMockEnvironment())
            GTEST_SKIP() << "umockdev-wrapper is not available";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        registerConnectionKinds();
        registerDeviceTypes();
        setSerialPortSource({}, {});
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
        MessageBoxes::install(&boxes);
    }
    void TearDown() override
    {
        MessageBoxes::install(nullptr);
        resetSerialPortListState();
    }

    // Clicks Search on a shown devices dialog, steps through the discovery wizard to the one
    // GRBL it finds, and answers the question with `answer`. `afterQuestion` is a further step
    // of the script, or none.
    void searchAndAnswer(DevicesDialog &dialog, const QString &answer, QString &questionText,
                         const std::function<void(ModalScript &)> &afterQuestion = {})
    {
        ModalScript script;
        script.then("the discovery wizard's first page",
                    modalIs<DeviceDiscoveryWizard>([](DeviceDiscoveryWizard *w) { return w->currentId() == 0; }),
                    [](QWidget *w) {
                        auto *wizard = static_cast<DeviceDiscoveryWizard *>(w);
                        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
                    });
        script.then("the list of what the scan found",
                    modalIs<DeviceDiscoveryWizard>([](DeviceDiscoveryWizard *w) { return w->currentId() == 1; }),
                    [](QWidget *w) {
                        auto *wizard = static_cast<DeviceDiscoveryWizard *>(w);
                        QTreeWidget *list = wizard->form()->tvDevices;
                        ASSERT_EQ(list->topLevelItemCount(), 1);
                        EXPECT_TRUE(list->topLevelItem(0)->text(0).startsWith("GRBL (790mm x 790mm) at "))
                            << list->topLevelItem(0)->text(0).toStdString();
                        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
                    });
        script.then("the question", modalIs<QMessageBox>([](QMessageBox *) { return true; }),
                    [answer, &questionText](QWidget *w) {
                        auto *box = static_cast<QMessageBox *>(w);
                        EXPECT_EQ(box->windowTitle(), "Machine Type");
                        questionText = box->text();
                        for (const char *text : {"X-Carve", "Shapeoko", "Neither"})
                            EXPECT_NE(buttonNamed(box, QLatin1String(text)), nullptr) << text;
                        testsupport::keepWidgetShot(box, "devices-machine-question.png");
                        QPushButton *button = buttonNamed(box, answer);
                        ASSERT_NE(button, nullptr);
                        QTest::mouseClick(button, Qt::LeftButton);
                    });
        if (afterQuestion)
            afterQuestion(script);
        QTest::mouseClick(dialog.searchButton(), Qt::LeftButton);
        ASSERT_TRUE(script.waitUntilFinished(kRoadMs)) << "still waiting for " << script.waitingFor().toStdString();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    WidgetMessageBoxes boxes;
};

TEST_F(MachineQuestionXvfb, AFound790mmGrblIsAskedAboutAndBecomesTheNamedMachineWithItsMacros)
{
    for (const QString &machine : {QStringLiteral("X-Carve"), QStringLiteral("Shapeoko")}) {
        SCOPED_TRACE(machine.toStdString());
        testsupport::UmockdevBed bed;
        const std::string tty = testsupport::uniqueTtyName(0);
        ASSERT_TRUE(bed.addUsbSerial(tty, 0x2341, 0x0043, "Arduino", "Uno", "X0"));
        Peer peer(bed.masterFd(tty), {{115200, xCarveScript()}});
        const qsizetype before = scratch.prefs.DeviceList.size();

        DevicesDialog dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QString question;
        // Added at once: the dialog that ends here is the devices dialog, no wizard after it.
        searchAndAnswer(dialog, machine, question);
        EXPECT_TRUE(question.contains("790 mm")) << question.toStdString();
        EXPECT_TRUE(question.contains("Is the machine an X-Carve or a Shapeoko?")) << question.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000)) << "the devices dialog stayed open";
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.findChild<NewDeviceWizard *>(), nullptr);

        ASSERT_EQ(scratch.prefs.DeviceList.size(), before + 1);
        const DeviceDefinition *device = scratch.prefs.DeviceList.last();
        EXPECT_EQ(device->Name, "GRBL");
        EXPECT_EQ(device->DisplayName, machine);
        EXPECT_FLOAT_EQ(device->Width, 790);
        EXPECT_FLOAT_EQ(device->Height, 790);
        EXPECT_TRUE(device->HomeOnStartup);
        EXPECT_EQ(device->Settings.value("S_Scale").toInt(), 1000);
        ASSERT_EQ(device->Macros.size(), 2);
        EXPECT_EQ(device->Macros.at(0).Label, "Use Laser");
        EXPECT_EQ(device->Macros.at(0).Content, QStringLiteral("$32=1\n$10=%1\n").arg(kStatusReportMask));
        EXPECT_EQ(device->Macros.at(1).Label, "Use CNC");
        EXPECT_EQ(device->Macros.at(1).Content, QStringLiteral("$32=0\n$10=%1\n").arg(kStatusReportMask));
    }
}

TEST_F(MachineQuestionXvfb, NeitherGoesOnInTheNewDeviceWizardAtItsNamePage)
{
    testsupport::UmockdevBed bed;
    const std::string tty = testsupport::uniqueTtyName(0);
    ASSERT_TRUE(bed.addUsbSerial(tty, 0x2341, 0x0043, "Arduino", "Uno", "N0"));
    Peer peer(bed.masterFd(tty), {{115200, xCarveScript()}});

    DevicesDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QString question;
    int wizardPage = -1;
    searchAndAnswer(dialog, QStringLiteral("Neither"), question, [&wizardPage](ModalScript &script) {
        script.then("the new-device wizard", modalIs<NewDeviceWizard>([](NewDeviceWizard *) { return true; }), [&wizardPage](QWidget *w) {
            auto *wizard = static_cast<NewDeviceWizard *>(w);
            wizardPage = wizard->currentId();
            wizard->reject();
        });
    });
    EXPECT_EQ(wizardPage, int(NewDeviceWizard::kPageName));
    EXPECT_TRUE(scratch.prefs.DeviceList.isEmpty());
    EXPECT_TRUE(dialog.isVisible()) << "nothing was added, so the dialog stays for another try";
    dialog.reject();
}

TEST(MachineQuestionXvfbRun, UnderARealXServer)
{
    (void)kUnderUmockdev;
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MachineQuestionXvfb.*"));
}

} // namespace
