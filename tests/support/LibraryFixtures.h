#pragma once
// Material library files and a library dock with its outside calls scripted, for the tests of
// the library dock and its merge dialog.

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"
#include "ui/library/CutLibraryMergeWidget.h"
#include "ui/library/CutLibraryWidget.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// One entry of a fixture library.
struct FixtureEntry
{
    QString material;
    float thickness = 3.0f;
    QString description;
    float speed = 100.0f;
    bool locked = false;
    int cutType = CutType::Line;
    QString title;
};

inline CutSetting settingWith(float speed, int cutType)
{
    CutSetting s;
    s.mainSubLayer().speed = speed;
    s.mainSubLayer().type = cutType;
    return s;
}

// Writes a library file holding `entries`; false when it could not be written.
inline bool writeLibraryFile(const QString &path, const QList<FixtureEntry> &entries,
                             const QString &displayName = QString())
{
    CutLibrary library;
    library.displayName = displayName;
    for (const FixtureEntry &e : entries)
        library.addEntry(e.material, e.thickness, e.description, e.title, settingWith(e.speed, e.cutType), e.locked);
    return library.save(path);
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The dock with its selected layer, the Shift key, the cut editor and the merge dialog's run
// in the test's hands.
class ScriptedLibraryDock : public CutLibraryWidget
{
public:
    using CutLibraryWidget::CutLibraryWidget;

    CutSetting *layer = nullptr;
    bool shift = false;
    // Answers for the cut editor: the edited copy to hand back, or none for Cancel.
    std::function<bool(CutSetting *, CutSetting &)> editor;
    // Drives the merge dialog in place of exec(); without it the dialog is rejected.
    std::function<int(CutLibraryMergeWidget &)> merge;
    int editorRuns = 0;

protected:
    CutSetting *selectedLayer() const override { return layer ? layer : CutLibraryWidget::selectedLayer(); }
    bool shiftHeld() const override { return shift; }
    bool runCutEditor(CutSetting *setting, CutSetting &edited) override
    {
        ++editorRuns;
        return editor ? editor(setting, edited) : false;
    }
    int runMergeDialog(CutLibraryMergeWidget &dialog) override
    {
        return merge ? merge(dialog) : int(QDialog::Rejected);
    }
};

} // namespace testsupport
