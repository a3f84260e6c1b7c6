/*
 * Edits one text at a time in place: a mouse release picks or creates it, key presses change its
 * string at the caret, and endEdit settles what becomes of it. A new text stands in the document
 * while it is typed and is recorded as one grouped step at the end, whereas an existing text gets
 * an undo step for each change. Because other code can take the shape out of the document
 * meanwhile, textStillThere has to be asked before the text is used. The caret is an index into
 * the typed string and becomes a line in the scene only for drawing, taken from the glyph layout
 * on a path and from font measurements otherwise.
 */
#include "ui/tools/TextTool.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/LogHandler.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Rect2.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/TextShape.h"
#include "document/text/TextMetrics.h"
#include "document/text/TextSwitches.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoChangeTextString.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoImportShape.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <QClipboard>
#include <QColor>
#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

const QColor kCaretColour(255, 0, 255);
// The crossbars at both ends of the caret reach this share of the text height either side.
constexpr float kCrossbarDivisor = 12.5f;
// The step name is the document's own and is not translated.
const char *const kCreateTextName = "Create Text";

bool altHeld()
{
    return ToolKeyboard::modifiers().testFlag(Qt::AltModifier);
}

AppPrefs *prefsOrNull()
{
    return appGlobals.prefs;
}

// Without preferences the tolerance is zero, and only points on or inside the bounds count.
float clickTolerance()
{
    AppPrefs *prefs = prefsOrNull();
    return prefs ? prefs->clickSelTolerance() : 0.0f;
}

// The hover and fallback pick rule: the bounds grown by the click tolerance, edges included.
// The tolerance is taken as millimetres, so the zone does not shrink as the view zooms out.
bool underPoint(Shape *s, Point2 p, float tolerance)
{
    if (s->isHidden())
        return false;
    // With x 10, width 20 and a tolerance of 2, every x from 8 to 32 is inside.
    const Rect2 &b = s->bounds();
    return p.x >= b.x - tolerance && p.x <= b.x + b.width + tolerance && p.y >= b.y - tolerance
        && p.y <= b.y + b.height + tolerance;
}

// A text cannot be edited in place while it is locked, or while its font was not found
// here: it shows its stored outline and typing would lay it out in a substitute font.
bool editable(const TextShape *t)
{
    return !t->isLocked() && t->missingFontName.isEmpty();
}

// A zero vector stays zero instead of being divided by its length, so a caret without height gets
// crossbars without length.
Point2 unitOrZero(Point2 v)
{
    const float l = std::hypot(v.x, v.y);
    return l > 0.0f ? Point2(v.x / l, v.y / l) : Point2(0.0f, 0.0f);
}

} // namespace

TextTool::TextTool(EditWindow *view) : UIToolWithGuides(view)
{
    guidesVisible = false;
    showHorizontalGuide = false;
}

// Settles a text still being typed, which uses the view's host, the document and the undo stack;
// these must still exist when the tool is destroyed.
TextTool::~TextTool()
{
    endEdit();
}

TextShape *TextTool::pickText(Point2 p) const
{
    LaserDocument *document = appGlobals.document;
    if (!document)
        return nullptr;
    const float tolerance = clickTolerance();
    QList<Shape *> hits;
    // Here the tolerance is scaled by the pixel size, unlike in the second pass. With a tolerance
    // of 5 at 0.1 mm per pixel, this pass reaches 0.5 mm and the next one 5 mm.
    document->hitTestShapes(p, tolerance * viewPixelSize, hits, false, false);
    for (Shape *s : std::as_const(hits)) {
        if (s->kind() == ShapeKind::Text)
            return static_cast<TextShape *>(s);
    }
    // Reached only when the hit test found no text. The first match in document order wins, not
    // the nearest.
    for (Shape *s = document->firstShape(); s; s = static_cast<Shape *>(s->next)) {
        if (s->kind() == ShapeKind::Text && underPoint(s, p, tolerance))
            return static_cast<TextShape *>(s);
    }
    return nullptr;
}

bool TextTool::textStillThere()
{
    if (!text)
        return false;
    LaserDocument *document = appGlobals.document;
    // The document is asked about the bare pointer before anything reads through it, since a shape
    // that was taken out may no longer exist.
    if (document && document->containsShape(text))
        return true;
    text = nullptr;
    editingExisting = false;
    textEditingActive = false;
    ViewHost &host = view ? view->host() : ViewHost::none();
    // The host was given this pointer when the edit began, so it has to drop it as well.
    host.setViewRequest(0);
    host.setCurrentTextShape(nullptr, false);
    return false;
}

void TextTool::mousePress(Point2 p)
{
    (void)p;
    // The running edit ends on the press, so the release starts from a clean state and can pick
    // the same text again.
    endEdit();
    buttonDown = true;
}

void TextTool::mouseMove(Point2 p)
{
    // The guides follow the pointer even while the button is down; only the cursor choice below is
    // skipped then.
    updateGuides(altHeld(), false, &snap, p);
    if (buttonDown)
        return;
    LaserDocument *document = appGlobals.document;
    const float tolerance = clickTolerance();
    bool overText = false;
    for (Shape *s = document ? document->firstShape() : nullptr; s && !overText;
         s = static_cast<Shape *>(s->next))
        overText = s->kind() == ShapeKind::Text && underPoint(s, p, tolerance);
    setToolCursor(overText ? ToolCursor::kTextIndex : ToolCursor::kArrowIndex);
}

void TextTool::mouseRelease(Point2 p)
{
    // A release whose press went elsewhere (the view was panning) must not drop the text
    // being typed.
    if (text)
        endEdit();
    buttonDown = false;
    clickPoint = p;
    LaserDocument *document = appGlobals.document;
    if (!document || !view)
        return;

    if (TextShape *picked = pickText(p)) {
        // A text that cannot be edited still takes the click, so no new text is started on top of
        // it.
        if (!editable(picked)) {
            text = nullptr;
            editingExisting = false;
            return;
        }
        text = picked;
        editingExisting = true;
        // A negative index from the text puts the caret at the start.
        caret = std::max(0, text->characterIndexAt(p));
    } else {
        updateGuides(altHeld(), false, &snap, p);
        clickPoint = p;
        text = view->host().createTextShape();
        if (!text)
            return;
        text->setText(QString());
        text->cutSetting = currentCutSetting(false);
        text->translate(p);
        // The text has to be in the document from the start, or textStillThere would forget it at
        // the first key press. No undo step is pushed yet; endEdit does that once the text is
        // known to hold something.
        document->addShape(text, true);
        editingExisting = false;
        caret = 0;
        sendLaserEvent(LaserEventType::ShapesChanged);
    }

    view->host().setCurrentTextShape(text, editingExisting);
    view->host().setViewRequest(1);
    textEditingActive = true;
    guidesVisible = false;
}

void TextTool::endEdit()
{
    // Called for its effect: it clears text when the shape has left the document, and the test for
    // null below then ends the edit without touching it.
    textStillThere();
    textEditingActive = false;
    ViewHost &host = view ? view->host() : ViewHost::none();
    host.setViewRequest(0);
    if (!text) {
        host.setCurrentTextShape(nullptr, false);
        editingExisting = false;
        return;
    }

    // Cleared before any step is pushed, so that a call coming back into the tool meanwhile finds
    // no edit to end a second time.
    TextShape *edited = text;
    text = nullptr;
    UndoStack &stack = appGlobals.undoStack;
    // Spaces and line breaks alone count as empty.
    if (edited->text.trimmed().isEmpty()) {
        host.setCurrentTextShape(nullptr, false);
        if (editingExisting) {
            recording = true;
            stack.push(new UndoDeleteShapes(QList<Shape *>{edited}, false, true));
            recording = false;
        } else if (LaserDocument *document = appGlobals.document) {
            // No step has ever held this text, so it is taken out and deleted here. An existing
            // text goes through the undo step above instead, which lets the deletion be undone.
            document->removeShape(edited, true);
            delete edited;
            sendLaserEvent(LaserEventType::ShapesChanged);
        }
        editingExisting = false;
        return;
    }

    // Welding was left out while typing; the finished text gets its full outline again.
    edited->markContentChanged();
    if (!editingExisting) {
        recording = true;
        // Taken out first, because the import step below is what brings the text into the document
        // for good.
        if (LaserDocument *document = appGlobals.document)
            document->removeShape(edited, true);
        // The group makes the import and the selection of the new text a single undo, shown under
        // the name of the import step.
        stack.beginGroup();
        auto *create = new UndoImportShape(edited, QString::fromLatin1(kCreateTextName), nullptr);
        stack.push(create);
        stack.setGroupName(create->name());
        stack.push(new UndoChangeSelection(edited));
        stack.endGroup();
        if (AppPrefs *prefs = prefsOrNull())
            prefs->addRecentFont(edited->font);
        recording = false;
    }
    host.setCurrentTextShape(edited, false);
    editingExisting = false;
}

void TextTool::changeString(const QString &s)
{
    if (editingExisting) {
        // While recording is set, finish returns at once. Otherwise a finish request raised by
        // this push would end the edit in the middle of typing.
        recording = true;
        appGlobals.undoStack.push(new UndoChangeTextString(text, s));
        recording = false;
    } else {
        text->setText(s);
    }
}

void TextTool::refreshText()
{
    // Reads text without a check, so callers must have asked textStillThere first.
    text->markChanged();
    sendLaserEvent(LaserEventType::ViewChanged);
}

bool TextTool::inputText(const QString &t)
{
    if (!textStillThere())
        return false;
    QString s = text->text;
    // The string may have become shorter since the last key, through an undo for instance, so the
    // caret is brought back into range before it is used.
    caret = std::clamp(caret, 0, static_cast<int32_t>(s.size()));
    // With "abc", the caret at 1 and "XY" typed, the string becomes "aXYbc" and the caret 3, just
    // behind the new characters.
    s.insert(caret, t);
    caret += static_cast<int32_t>(t.size());
    changeString(s);
    if (!editingExisting)
        text->markChanged();
    sendLaserEvent(LaserEventType::ViewChanged);
    return true;
}

bool TextTool::keyPress(QKeyEvent *event)
{
    if (!textStillThere())
        return false;
    const QString typed = event->text();
    // The keypad flag is dropped because the paste test compares the modifiers exactly.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool paste = event->key() == Qt::Key_V && mods == Qt::ControlModifier;
    // A chord with Ctrl or Meta is a command, whatever text the platform attaches to it (some
    // report "V" for Ctrl+Shift+V); Ctrl+Alt is AltGr on Windows and still types.
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const bool chord = (mods & (Qt::ControlModifier | Qt::MetaModifier)) && (mods & ctrlAlt) != ctrlAlt;
    // Backspace, Tab, Return and Delete can carry text too, but as control characters; isPrint
    // turns them away here so that they reach the switch below.
    if (paste || (!chord && !typed.isEmpty() && typed.at(0).isPrint())) {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        inputText(paste ? (clipboard ? clipboard->text() : QString()) : typed);
        return true;
    }

    // Taken before the edit and used as the limit for all caret moves below. From here the caret
    // lies between 0 and length, both included.
    const int32_t length = static_cast<int32_t>(text->text.size());
    caret = std::clamp(caret, 0, length);
    const bool rtl = text->rightToLeft;
    const auto forward = [&] {
        if (caret < length)
            ++caret;
    };
    const auto back = [&] {
        if (caret > 0)
            --caret;
    };
    // Looks at the key alone, so Ctrl+Left still moves by one character.
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (caret > 0) {
            // The caret steps back first and then names the character to remove: in "abc" with the
            // caret at 2, index 1 goes, leaving "ac" and the caret at 1.
            --caret;
            QString s = text->text;
            s.remove(caret, 1);
            changeString(s);
            refreshText();
        } else {
            sendLaserEvent(LaserEventType::ViewChanged);
        }
        return true;
    // Tab is consumed without inserting anything, so it is not passed on as an unhandled key.
    case Qt::Key_Tab:
        sendLaserEvent(LaserEventType::ViewChanged);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QString s = text->text;
        s.insert(caret, QLatin1Char('\n'));
        changeString(s);
        ++caret;
        refreshText();
        return true;
    }
    case Qt::Key_Delete:
        // The character after the caret goes, so the caret keeps its index. At the end of the
        // string there is nothing to remove.
        if (caret < length) {
            QString s = text->text;
            s.remove(caret, 1);
            changeString(s);
            refreshText();
        } else {
            sendLaserEvent(LaserEventType::ViewChanged);
        }
        return true;
    // Goes to the start of the whole string, not of the current line.
    case Qt::Key_Home:
        caret = 0;
        break;
    case Qt::Key_End:
        // The typed length, not the shown one: a caret past the typed string (variable text
        // shows more) would make the next insertion pad the string.
        caret = length;
        break;
    // The arrows move by what is seen: in right-to-left text, left leads to higher indices.
    case Qt::Key_Left:
        rtl ? forward() : back();
        break;
    case Qt::Key_Right:
        rtl ? back() : forward();
        break;
    case Qt::Key_Up:
        // The text may answer with an index outside the typed string, which the clamp brings back
        // into range.
        caret = std::clamp(text->moveCaretLine(caret, -1), 0, length);
        break;
    case Qt::Key_Down:
        caret = std::clamp(text->moveCaretLine(caret, 1), 0, length);
        break;
    default:
        // Left unhandled for the caller, which is how command chords get past the tool.
        return false;
    }
    sendLaserEvent(LaserEventType::ViewChanged);
    return true;
}

bool TextTool::finish()
{
    // A request that arrives while the tool records a step of its own is not a new one.
    if (recording)
        return true;
    // False tells the caller that there was no edit to end.
    if (!textStillThere())
        return false;
    QElapsedTimer clock;
    clock.start();
    endEdit();
    // Each time is the clock reading less the parts before it: readings of 900, 905 and 950
    // microseconds give 900, 5 and 45.
    const qint64 endEditUs = clock.nsecsElapsed() / 1000;
    text = nullptr;
    const qint64 clearUs = clock.nsecsElapsed() / 1000 - endEditUs;
    sendLaserEvent(LaserEventType::ViewChanged);
    const qint64 eventUs = clock.nsecsElapsed() / 1000 - endEditUs - clearUs;
    if (fileLoggingOn)
        qDebug().noquote() << QStringLiteral("RCS: %1 UTI: %2 UV: %3").arg(endEditUs).arg(clearUs).arg(eventUs);
    return true;
}

bool TextTool::caretLineOnPath(Point2 &foot, Point2 &head)
{
    text->outlinePath(); // lays the glyphs out, and with them their caret lines
    const QList<TextShape::CaretSegment> &segments = text->caretSegments;
    if (segments.isEmpty())
        return false;
    // An empty text can still have a caret segment, but it belongs to no glyph; a count of 0 sends
    // the caret to the first branch below.
    const int32_t glyphs = text->text.isEmpty() ? 0 : static_cast<int32_t>(segments.size());
    // Segments are counted from the left, so right-to-left text mirrors the index: with 5 glyphs,
    // caret 2 becomes 3.
    const int32_t c = text->rightToLeft ? glyphs - caret : caret;
    const QString shown = text->evaluatedText();
    // Before the first glyph and after the last the line stands half a character out, across
    // the reading direction.
    const auto shifted = [](TextShape::CaretSegment s, float distance) {
        const Point2 d = s.end - s.start;
        // Perpendicular to the caret line: one running from (0, 0) to (0, 10) gives (1, 0), so a
        // positive distance moves it to the right and a negative one to the left.
        const Point2 across = unitOrZero(Point2(d.y, -d.x)) * distance;
        return TextShape::CaretSegment{s.start + across, s.end + across};
    };
    TextShape::CaretSegment line;
    if (c <= 0) {
        // In right-to-left text the leftmost glyph is the last character of the string, so its
        // advance is the one to measure.
        const int first = text->rightToLeft ? static_cast<int>(shown.size()) - 1 : 0;
        line = shifted(segments.first(), -text->charAdvanceMm(shown, first) / 2.0f);
    } else if (c >= glyphs) {
        const int last = text->rightToLeft ? 0 : static_cast<int>(shown.size()) - 1;
        line = shifted(segments.at(glyphs - 1), text->charAdvanceMm(shown, last) / 2.0f);
    } else {
        const TextShape::CaretSegment &a = segments.at(c - 1);
        const TextShape::CaretSegment &b = segments.at(c);
        // Between two glyphs the caret lies halfway between their lines: starts at x 10 and 14 put
        // it at 12.
        line = {(a.start + b.start) * 0.5f, (a.end + b.end) * 0.5f};
    }
    // The caret lines are laid out in the coordinates of the text's parent.
    Matrix2x3 parent;
    if (text->parent)
        parent = text->parent->worldTransform();
    foot = parent.map(line.start);
    head = parent.map(line.end);
    return true;
}

void TextTool::caretLineStraight(Point2 &foot, Point2 &head)
{
    // Capitals have other widths, so the string is measured the way it is shown.
    QString shown = text->text;
    if (text->upperCase)
        shown = shown.toUpper();
    const QStringList lines = shown.split(QLatin1Char('\n'));
    int lineIndex = 0;
    int column = std::clamp(caret, 0, static_cast<int32_t>(shown.size()));
    // Turns the caret into a line and a column, the extra 1 standing for the line break. In
    // "ab\ncde", caret 4 becomes 4 - 3 = 1 on the second line, before the d. Caret 2 is not beyond
    // the first line's length and stays at its end.
    while (lineIndex + 1 < lines.size() && column > lines.at(lineIndex).size()) {
        column -= static_cast<int>(lines.at(lineIndex).size()) + 1;
        ++lineIndex;
    }
    const QString &line = lines.at(lineIndex);
    column = std::min(column, static_cast<int>(line.size()));

    float squeeze = 1.0f;
    // Has to run before the metrics are built, since they copy the font that this call sets.
    const Point2 origin = text->lineOrigin(line, lineIndex, -1, &squeeze); // sets the design font
    const TextMetricsF metrics(text->font);
    double x = metrics.horizontalAdvance(line.left(column), -1);
    // Right-to-left text is measured from the right edge: with a width of 30 and an advance of 8,
    // the caret stands at 22.
    if (text->rightToLeft)
        x = metrics.tightWidth(line, -1) - x;
    const float k = text->designScale();
    // On a mirrored axis the text runs the other way, so offsets from the origin change sign.
    const float sx = DocumentPrefs::mirrorX() ? -1.0f : 1.0f;
    const float sy = DocumentPrefs::mirrorY() ? -1.0f : 1.0f;
    Point2 f(origin.x + static_cast<float>(x) * k * squeeze * sx, origin.y);
    Point2 h(f.x, f.y + static_cast<float>(metrics.ascent()) * k * sy);
    if (text->bendActive) {
        const Point2 bh = text->bendHandle;
        // The circle passes through (0, 0) and the bend handle and has its centre on the y axis. A
        // handle at (3, 1) gives (9 + 1) / 2 = 5, and both points are 5 away from (0, 5).
        const Point2 centre(0.0f, (bh.x * bh.x + bh.y * bh.y) / (2.0f * bh.y));
        // Measured from this line's own baseline, so the lines of a text bend around one centre
        // with different radii.
        const float radius = std::fabs(centre.y - origin.y);
        TextShape::bendPoint(&f, centre, radius);
        TextShape::bendPoint(&h, centre, radius);
    }
    const Matrix2x3 world = text->worldTransform();
    foot = world.map(f);
    head = world.map(h);
}

bool TextTool::caretLine(Point2 &foot, Point2 &head)
{
    if (!textStillThere())
        return false;
    if (text->pathShape)
        return caretLineOnPath(foot, head);
    text->outlinePath(); // the bend and line count come from the layout
    caretLineStraight(foot, head);
    return true;
}

void TextTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    Point2 f;
    Point2 h;
    // Guides appear only while no text is edited. An edited text whose layout gives no caret line
    // draws nothing.
    if (!caretLine(f, h)) {
        if (!text)
            drawGuides(painter, sceneToView);
        return;
    }
    painter->setPen(QPen(kCaretColour));
    const auto toView = [&sceneToView](Point2 p) { return sceneToView.map(QPointF(p.x, p.y)); };
    painter->drawLine(QLineF(toView(f), toView(h)));
    // At right angles to the caret and in scene units, so the crossbars grow with the zoom. A
    // height of 25 at a width factor of 1 gives 2 on either side.
    const Point2 n = unitOrZero(Point2(h.y - f.y, -(h.x - f.x)))
        * (text->widthScaleFactor() * text->height / kCrossbarDivisor);
    painter->drawLine(QLineF(toView(f - n), toView(f + n)));
    painter->drawLine(QLineF(toView(h - n), toView(h + n)));
}
