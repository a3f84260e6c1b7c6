#pragma once
// The focus test on a fake driver with scratch settings: a 600 x 400 mm workspace, a device
// with its Z axis enabled, scripted message boxes, and a label font path a test may point
// elsewhere. A test sets the device's values and the driver's answers, then calls show(). The
// units, workspace and view mirror it changes come back when it goes.

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"
#include "support/FakeProtocol.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/testpatterns/FocusTest.h"
#include "ui/testpatterns/Ui_FocusTest.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QList>

#include <memory>

namespace testsupport {

class ScriptedFocusTest : public FocusTest
{
public:
    using FocusTest::FocusTest;
    QString fontPath = QString::fromLatin1(kLabelFontPath);

protected:
    QString labelFontPath() const override { return fontPath; }
};

class FocusTestBed
{
public:
    static constexpr float kWidth = 600.0f;
    static constexpr float kHeight = 400.0f;

    FocusTestBed() : savedWorkspace(appGlobals.workspace.workspaceSize)
    {
        device.Settings = QJsonObject{{"EnableZ", true}};
        protocol.setDevice(&device);
        protocol.jobFileType = QStringLiteral("GCode");
        MessageBoxes::install(&boxes);
        appGlobals.deviceUnits.setKind(0);
        appGlobals.workspace.workspaceSize = {kWidth, kHeight};
    }
    ~FocusTestBed()
    {
        dialog.reset();
        MessageBoxes::install(nullptr);
        appGlobals.deviceUnits.setKind(0);
        appGlobals.workspace.workspaceSize = savedWorkspace;
        setMirror(false, false);
    }
    FocusTestBed(const FocusTestBed &) = delete;
    FocusTestBed &operator=(const FocusTestBed &) = delete;

    void streaming(bool on) { protocol.answers.insert(QStringLiteral("IsStreaming"), on); }
    void setMirror(bool x, bool y)
    {
        if (!appGlobals.prefs)
            return;
        appGlobals.prefs->ViewMirrorX = x;
        appGlobals.prefs->ViewMirrorY = y;
        appGlobals.prefs->publishToDocument();
    }

    // Builds the dialog and shows it once; events run, so a refused first show has closed it.
    ScriptedFocusTest &show(bool withProtocol = true, bool withDevice = true)
    {
        dialog = std::make_unique<ScriptedFocusTest>();
        dialog->protocol = withProtocol ? &protocol : nullptr;
        dialog->device = withDevice ? &device : nullptr;
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    Ui_FocusTest &ui() { return *dialog->form(); }

    // The pattern's lines and labels, in order.
    QList<PathShape *> lines() const
    {
        QList<PathShape *> out;
        for (const auto &s : dialog->patternShapes)
            if (auto *p = dynamic_cast<PathShape *>(s.get()))
                out.append(p);
        return out;
    }
    QList<TextShape *> labels() const
    {
        QList<TextShape *> out;
        for (const auto &s : dialog->patternShapes)
            if (auto *t = dynamic_cast<TextShape *>(s.get()))
                out.append(t);
        return out;
    }

    ScratchPrefsFolder scratch;
    DeviceDefinition device;
    FakeProtocol protocol;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<ScriptedFocusTest> dialog;

private:
    Point2 savedWorkspace;
};

} // namespace testsupport
