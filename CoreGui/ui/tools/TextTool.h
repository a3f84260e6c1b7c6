#pragma once
// Types and edits text in place on the design view: a click on a text edits it at the
// character under the click, a click elsewhere starts a new text there. The view owns the
// tool; the text being edited belongs to the document.

#include "core/geometry/Point2.h"
#include "ui/tools/UIToolWithGuides.h"

#include <cstdint>

class QKeyEvent;
class QPainter;
class QString;
class QTransform;
class TextShape;

class TextTool : public UIToolWithGuides
{
public:
    static constexpr int kToolId = 11;

    explicit TextTool(EditWindow *view);
    ~TextTool() override;

    TextTool(const TextTool &) = delete;
    TextTool &operator=(const TextTool &) = delete;

    void mousePress(Point2 p) override;
    void refresh() override {}
    void mouseMove(Point2 p) override;
    void mouseRelease(Point2 p) override;
    bool finish() override;
    void draw(QPainter *painter, const QTransform &sceneToView) override;
    bool keyPress(QKeyEvent *event) override;
    bool inputText(const QString &t) override;
    const char *name() const override { return "Text"; }

    // Ends the edit in progress: records a new text that holds something as one step, drops
    // a new text left empty without a trace, and deletes an edited text left empty.
    void endEdit();

    // The caret line (foot, head) of the edited text in scene millimetres; false when no
    // text is edited.
    bool caretLine(Point2 &foot, Point2 &head);

    Point2 clickPoint;
    int32_t caret = 0;
    TextShape *text = nullptr; // owned by the document
    bool editingExisting = false;
    bool buttonDown = false;
    bool recording = false;

private:
    // Forgets the edited text when something else took it out of the document (a cut of the
    // whole selection, say): it is no longer the tool's to change or to delete. True when
    // the text is still there.
    bool textStillThere();
    // The first editable-or-not text under p: hit-tested shapes first, then the grown bounds.
    TextShape *pickText(Point2 p) const;
    // Puts s into the edited text: an undo step for an existing text, directly for a new one.
    void changeString(const QString &s);
    // Marks the edited text's outline for rebuilding and repaints.
    void refreshText();
    bool caretLineOnPath(Point2 &foot, Point2 &head);
    void caretLineStraight(Point2 &foot, Point2 &head);
};
