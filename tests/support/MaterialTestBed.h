#pragma once
// The material test dialog on a fake driver with scratch settings: three base settings of its
// own, a device of a given size, scripted message boxes, and the dialog's modal seams (the
// cut settings editor, the name prompt, the preset chooser and the Start From mode) answered
// from members. A test sets the driver's answers, then calls show().

#include "core/AppGlobals.h"
#include "core/MillisecondClock.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/TextShape.h"
#include "support/FakeProtocol.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/testpatterns/MaterialTest.h"
#include "ui/testpatterns/Ui_MaterialTest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace testsupport {

class ScriptedMaterialTest : public MaterialTest
{
public:
    using MaterialTest::MaterialTest;

    int startFrom = 2;
    // The editor: null cancels; else it edits the copy it is given and accepts.
    std::function<void(CutSetting &)> editor;
    int editorRuns = 0;
    QStringList nameAnswers; // the prompt's answers; cancelled once used up
    QStringList proposedNames;
    bool chooserAccepts = true;
    // Names the chooser unticks before it is accepted.
    QStringList chooserUntick;
    struct ChooserRequest
    {
        QString title;
        QStringList names;
        bool exporting = false;
        QStringList checked;
    };
    QList<ChooserRequest> chooserRequests;

protected:
    int startFromMode() const override { return startFrom; }
    bool runCutSettingEditor(CutSetting *setting, bool, CutSetting &edited) override
    {
        ++editorRuns;
        if (!editor)
            return false;
        edited = *setting;
        editor(edited);
        return true;
    }
    bool askPresetName(const QString &proposed, QString &answer) override
    {
        proposedNames.append(proposed);
        if (nameAnswers.isEmpty())
            return false;
        answer = nameAnswers.takeFirst();
        return true;
    }
    bool choosePresets(const QString &title, const QStringList &names, bool exporting, const QStringList &checked,
                       QStringList &chosen) override
    {
        chooserRequests.append({title, names, exporting, checked});
        if (!chooserAccepts)
            return false;
        chosen.clear();
        for (const QString &n : checked) {
            if (!chooserUntick.contains(n))
                chosen.append(n);
        }
        return true;
    }
};

// A clock whose wall time the test sets.
class SetClock : public MillisecondClock
{
public:
    int64_t seconds = 0;
    int64_t secondsSinceEpoch() const override { return seconds; }
};

class MaterialTestBed
{
public:
    MaterialTestBed()
    {
        device.Width = 600.0f;
        device.Height = 400.0f;
        protocol.setDevice(&device);
        protocol.answers.insert(QStringLiteral("IsStreaming"), true);
        borderCut.mainSubLayer().type = CutType::Fill;
        textCut.mainSubLayer().type = CutType::Fill;
        for (CutSetting *s : {&materialCut, &textCut, &borderCut})
            s->doOutput = true;
        MessageBoxes::install(&boxes);
        appGlobals.deviceUnits.setKind(0);
    }
    ~MaterialTestBed()
    {
        dialog.reset();
        MessageBoxes::install(nullptr);
        appGlobals.deviceUnits.setKind(0);
        appGlobals.undoStack.clear();
    }
    MaterialTestBed(const MaterialTestBed &) = delete;
    MaterialTestBed &operator=(const MaterialTestBed &) = delete;

    // Builds the dialog (reading the preset files as they are now) and shows it once.
    ScriptedMaterialTest &show(bool withProtocol = true)
    {
        dialog = std::make_unique<ScriptedMaterialTest>();
        dialog->protocol = withProtocol ? &protocol : nullptr;
        dialog->setBaseSettings({&materialCut, &textCut, &borderCut});
        dialog->setClock(&clock);
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    Ui_MaterialTest &ui() { return *dialog->form(); }

    // Parameter ids of a combo's items, in order.
    static QList<int> itemIds(const QComboBox *combo)
    {
        QList<int> ids;
        for (int i = 0; i < combo->count(); ++i)
            ids.append(combo->itemData(i).toInt());
        return ids;
    }
    static void selectParam(QComboBox *combo, int id) { combo->setCurrentIndex(combo->findData(id)); }

    // The group's cells (rectangles on a cell setting) and labels, in child order.
    QList<RectShape *> cells() const
    {
        QList<RectShape *> out;
        for (Shape *s : dialog->generatedGroup->leafShapes()) {
            auto *r = dynamic_cast<RectShape *>(s);
            if (r && r->cutSetting && r->cutSetting->priority < borderId())
                out.append(r);
        }
        return out;
    }
    QList<TextShape *> labels() const
    {
        QList<TextShape *> out;
        for (Shape *s : dialog->generatedGroup->leafShapes()) {
            if (auto *t = dynamic_cast<TextShape *>(s))
                out.append(t);
        }
        return out;
    }
    QStringList labelTexts() const
    {
        QStringList out;
        for (TextShape *t : labels())
            out.append(t->text);
        return out;
    }
    int borderId() const { return static_cast<int>(dialog->generatedSettings.size()) - 1; }

    ScratchPrefsFolder scratch;
    DeviceDefinition device;
    FakeProtocol protocol;
    CutSetting materialCut;
    CutSetting textCut;
    CutSetting borderCut;
    ScriptedMessageBoxes boxes;
    SetClock clock;
    std::unique_ptr<ScriptedMaterialTest> dialog;
};

} // namespace testsupport
