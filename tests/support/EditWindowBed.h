#pragma once
// An offscreen design view of a fixed size over a fixed workspace, with its own preferences,
// an open document and a scripted main window; everything it changes in appGlobals is put
// back when it goes.

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <QList>
#include <QSize>
#include <QString>

#include <memory>

namespace testsupport {

// A main window that records what the view asks of it and answers what the test sets.
class ScriptedViewHost : public ViewHost
{
public:
    bool hasMainWindow() const override { return true; }
    bool isBusy() const override { return busy; }
    bool isActiveWindow() const override { return active; }
    void setCursorPositionText(const QString &text) override { cursorText = text; }
    void setSaveBackgroundCaptureEnabled(bool on) override { captureEnabled = on; }
    // Recorded; with `switchView` set the tool is also made current there, as the main
    // window's tool selection does.
    void selectTool(int id) override
    {
        selectedTools.append(id);
        if (switchView)
            switchView->setTool(id);
    }
    void deleteSelection() override { ++deleteRequests; }
    void refreshSelectionControls() override { ++selectionRefreshes; }
    void triggerFrameSelection() override { ++frameRequests; }
    void applyToolButtonSize(int size) override { toolButtonSizes.append(size); }
    bool highResolutionMode() const override { return highResolution; }
    void showHighlitMessage(const QString &text, bool success) override
    {
        highlitMessage = text;
        highlitSuccess = success;
    }
    void clearHighlitMessage() override { highlitMessage.clear(); }
    void editSelectedText(bool dialog) override { textEdits.append(dialog); }
    void editSelectedBarCode() override { ++barCodeEdits; }
    void runSelectionCommand(SelectionCommand command) override { selectionCommands.append(command); }
    // A new text in the font and height the test set (the text options bar's stand-in).
    TextShape *createTextShape() override
    {
        auto *text = new TextShape;
        text->font = textFont;
        text->height = textHeight;
        text->weld = false;
        return text;
    }
    void setCurrentTextShape(TextShape *text, bool existing) override
    {
        currentTexts.append(text);
        currentTextExisting = existing;
    }
    // Recorded, and handed on to `keyboardView` as the main window does.
    void setViewRequest(int request) override
    {
        keyboardCaptures.append(request != 0);
        if (keyboardView)
            keyboardView->setKeyboardCaptured(request != 0);
    }
    void showFilletRadius(bool show) override { filletRadiusShown = show; }
    float filletRadius() const override { return filletRadiusMm; }
    void recountLayerUse() override { ++layerRecounts; }

    bool busy = false;
    bool active = true;
    QString cursorText;
    bool captureEnabled = false;
    QList<int> selectedTools;
    EditWindow *switchView = nullptr;
    int deleteRequests = 0;
    int selectionRefreshes = 0;
    int frameRequests = 0;
    QList<int> toolButtonSizes;
    bool highResolution = false;
    QString highlitMessage;
    bool highlitSuccess = false;
    QList<bool> textEdits;
    int barCodeEdits = 0;
    QList<SelectionCommand> selectionCommands;
    KFFont textFont;
    float textHeight = 10.0f;
    QList<TextShape *> currentTexts;
    bool currentTextExisting = false;
    QList<bool> keyboardCaptures;
    EditWindow *keyboardView = nullptr;
    bool filletRadiusShown = false;
    float filletRadiusMm = 0.0f;
    int layerRecounts = 0;
};

class EditWindowBed
{
public:
    explicit EditWindowBed(QSize viewSize = {800, 600}, Point2 workspace = {400.0f, 300.0f})
        : savedPrefs(appGlobals.prefs)
        , savedDocument(appGlobals.document)
        , savedSelection(appGlobals.selection)
        , savedWorkspace(appGlobals.workspace.workspaceSize)
        , savedUnits(appGlobals.displayUnits.kind)
    {
        appGlobals.prefs = &prefs;
        appGlobals.document = &document;
        appGlobals.selection = &selection;
        appGlobals.workspace.workspaceSize = workspace;
        appGlobals.displayUnits.setKind(0);
        view = std::make_unique<EditWindow>();
        view->resize(viewSize);
        view->setHost(&host);
        host.keyboardView = view.get();
        view->updateTransform();
    }

    ~EditWindowBed()
    {
        view.reset();
        selection.clear();
        appGlobals.prefs = savedPrefs;
        appGlobals.document = savedDocument;
        appGlobals.selection = savedSelection;
        appGlobals.workspace.workspaceSize = savedWorkspace;
        appGlobals.displayUnits.setKind(savedUnits);
    }

    EditWindowBed(const EditWindowBed &) = delete;
    EditWindowBed &operator=(const EditWindowBed &) = delete;

    // Puts one shape into the selection, so the selection outline animates.
    void selectOneShape() { selection.add(&selectedShape); }

    AppPrefs prefs;
    LaserDocument document;
    ShapeSelection selection{ShapeSelection::kSelectionSlot};
    PathShape selectedShape;
    ScriptedViewHost host;
    std::unique_ptr<EditWindow> view;

private:
    AppPrefs *savedPrefs;
    LaserDocument *savedDocument;
    ShapeSelection *savedSelection;
    Point2 savedWorkspace;
    int savedUnits;
};

} // namespace testsupport
