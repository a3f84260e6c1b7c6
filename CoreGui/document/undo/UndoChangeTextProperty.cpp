/*
 * Sets one text property, chosen by a kind number, on a list of texts and gives each its own old
 * value back on undo. A constructor overload supplies the value as a font, float, int or bool;
 * record() checks that this fits the kind and stores the old values, then redo() applies the new
 * one. Small accessors map kinds to fields, with bools carried as 0 or 1 so they share the integer
 * storage. Undo, redo and the constructors all end by sending the same two geometry events.
 */
#include "document/undo/UndoChangeTextProperty.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/RecentFontSink.h"
#include "document/shapes/TextShape.h"

namespace {

// The default case serves LineSpacing, the one remaining float kind. Callers check the value type
// first, so integer kinds do not get here.
float floatOf(const TextShape *t, int32_t kind)
{
    switch (kind) {
    case TextPropertyKind::Height:
        return t->height;
    case TextPropertyKind::LetterSpacing:
        return t->letterSpacing;
    default:
        return t->lineSpacing;
    }
}

// Must map each kind to the same field as floatOf(), or undo would write a saved value into
// another property.
void setFloat(TextShape *t, int32_t kind, float v)
{
    switch (kind) {
    case TextPropertyKind::Height:
        t->height = v;
        break;
    case TextPropertyKind::LetterSpacing:
        t->letterSpacing = v;
        break;
    default:
        t->lineSpacing = v;
        break;
    }
}

// The int and bool kinds, the bools as 0 or 1.
int32_t intOf(const TextShape *t, int32_t kind)
{
    switch (kind) {
    case TextPropertyKind::AlignH:
        return t->alignH;
    case TextPropertyKind::AlignV:
        return t->alignV;
    case TextPropertyKind::Bold:
        return t->bold ? 1 : 0;
    case TextPropertyKind::Italic:
        return t->italic ? 1 : 0;
    case TextPropertyKind::AutoWeld:
        return t->weld ? 1 : 0;
    case TextPropertyKind::BendDistort:
        return t->bendDistort ? 1 : 0;
    case TextPropertyKind::UpperCase:
        return t->upperCase ? 1 : 0;
    case TextPropertyKind::EvalMode:
        return t->evalMode;
    case TextPropertyKind::VariableOffset:
        return t->variableOffset;
    default:
        // The default case stands for RightToLeft. A new integer or bool kind needs its own case
        // here, in setInt() and in valueTypeOf(), or it would act on the reading direction.
        return t->rightToLeft ? 1 : 0;
    }
}

void setInt(TextShape *t, int32_t kind, int32_t v)
{
    switch (kind) {
    case TextPropertyKind::AlignH:
        t->alignH = v;
        break;
    case TextPropertyKind::AlignV:
        t->alignV = v;
        break;
    case TextPropertyKind::Bold:
        // Any nonzero value counts as true, the reverse of the 0 or 1 that intOf() returns.
        t->bold = v != 0;
        break;
    case TextPropertyKind::Italic:
        t->italic = v != 0;
        break;
    case TextPropertyKind::AutoWeld:
        t->weld = v != 0;
        break;
    case TextPropertyKind::BendDistort:
        t->bendDistort = v != 0;
        break;
    case TextPropertyKind::UpperCase:
        t->upperCase = v != 0;
        break;
    case TextPropertyKind::EvalMode:
        t->evalMode = v;
        break;
    case TextPropertyKind::VariableOffset:
        t->variableOffset = v;
        break;
    default:
        t->rightToLeft = v != 0;
        break;
    }
}

// Run for each text after its field is written, in both directions, so undo invalidates the same
// state as redo.
void refresh(TextShape *t)
{
    t->markChanged();
    t->markContentChanged();
}

} // namespace

UndoChangeTextProperty::UndoChangeTextProperty(const QList<TextShape *> &list, const KFFont &font)
    : kind(TextPropertyKind::Font), newFont(font)
{
    record(list, ValueType::Font);
    // The font is noted here and not in redo(), so redoing the command does not note it again. The
    // sink is optional and may be null.
    if (appGlobals.recentFonts)
        appGlobals.recentFonts->noteRecentFont(font);
    redo();
}

// The argument's C++ type picks the overload, so Height needs a float: an int 5 would choose the
// integer constructor, which record() rejects for that kind.
UndoChangeTextProperty::UndoChangeTextProperty(const QList<TextShape *> &list, float value, int32_t kind)
    : kind(kind), newFloat(value)
{
    record(list, ValueType::Float);
    redo();
}

UndoChangeTextProperty::UndoChangeTextProperty(const QList<TextShape *> &list, int32_t value, int32_t kind)
    : kind(kind), newInt(value)
{
    record(list, ValueType::Int);
    redo();
}

UndoChangeTextProperty::UndoChangeTextProperty(const QList<TextShape *> &list, bool value, int32_t kind)
    : kind(kind), newInt(value ? 1 : 0)
{
    record(list, ValueType::Bool);
    redo();
}

// The single table that ties a kind to its storage; record(), applyNew() and applyOld() all branch
// on it and so agree on which list is in use.
UndoChangeTextProperty::ValueType UndoChangeTextProperty::valueTypeOf(int32_t kind)
{
    switch (kind) {
    case TextPropertyKind::Font:
        return ValueType::Font;
    case TextPropertyKind::Height:
    case TextPropertyKind::LetterSpacing:
    case TextPropertyKind::LineSpacing:
        return ValueType::Float;
    case TextPropertyKind::AlignH:
    case TextPropertyKind::AlignV:
    case TextPropertyKind::EvalMode:
    case TextPropertyKind::VariableOffset:
        return ValueType::Int;
    case TextPropertyKind::Bold:
    case TextPropertyKind::Italic:
    case TextPropertyKind::AutoWeld:
    case TextPropertyKind::BendDistort:
    case TextPropertyKind::UpperCase:
    case TextPropertyKind::RightToLeft:
        return ValueType::Bool;
    default:
        return ValueType::None;
    }
}

void UndoChangeTextProperty::record(const QList<TextShape *> &list, ValueType constructorType)
{
    const ValueType type = valueTypeOf(kind);
    // On a mismatch, or for an unknown kind, shapes stays empty. The apply loops then have nothing
    // to visit and no text changes, though the events are still sent.
    if (type != constructorType)
        return;
    shapes = list;
    // Fills just one of the three old-value lists, with one entry per shape in the same order,
    // because applyOld() pairs them by index.
    for (TextShape *t : list) {
        switch (type) {
        case ValueType::Font:
            oldFonts.append(t->font);
            break;
        case ValueType::Float:
            oldFloats.append(floatOf(t, kind));
            break;
        // Takes both Int and Bool; None cannot get this far because no constructor passes it.
        default:
            oldInts.append(intOf(t, kind));
            break;
        }
    }
}

QString UndoChangeTextProperty::name() const
{
    switch (kind) {
    case TextPropertyKind::Font:
        return QStringLiteral("Set text font");
    case TextPropertyKind::Height:
        return QStringLiteral("Set text height");
    case TextPropertyKind::LetterSpacing:
        return QStringLiteral("Set text spacing");
    case TextPropertyKind::LineSpacing:
        return QStringLiteral("Set line spacing");
    case TextPropertyKind::AlignH:
        return QStringLiteral("Set text H-align");
    case TextPropertyKind::AlignV:
        return QStringLiteral("Set text V-align");
    case TextPropertyKind::Bold:
        return QStringLiteral("Set text bold");
    case TextPropertyKind::Italic:
        return QStringLiteral("Set text italic");
    case TextPropertyKind::AutoWeld:
        return QStringLiteral("Set text auto-weld");
    case TextPropertyKind::BendDistort:
        return QStringLiteral("Set text bend distort");
    case TextPropertyKind::UpperCase:
        return QStringLiteral("Set text force upper case");
    case TextPropertyKind::EvalMode:
        return QStringLiteral("Set text evaluation type");
    case TextPropertyKind::VariableOffset:
        return QStringLiteral("Set text variable offset");
    case TextPropertyKind::RightToLeft:
        return QStringLiteral("Set text Right-to-Left");
    default:
        return QString();
    }
}

// Gives every recorded text the same new value, whereas applyOld() gives each its own.
void UndoChangeTextProperty::applyNew()
{
    const ValueType type = valueTypeOf(kind);
    for (TextShape *t : std::as_const(shapes)) {
        if (type == ValueType::Font)
            t->font = newFont;
        else if (type == ValueType::Float)
            setFloat(t, kind, newFloat);
        else
            setInt(t, kind, newInt);
        refresh(t);
    }
}

void UndoChangeTextProperty::applyOld()
{
    const ValueType type = valueTypeOf(kind);
    // Texts of height 10 and 12 that were both set to 15 return to 10 and 12, since index i of the
    // old list belongs to shape i.
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        TextShape *t = shapes.at(i);
        if (type == ValueType::Font)
            t->font = oldFonts.at(i);
        else if (type == ValueType::Float)
            setFloat(t, kind, oldFloats.at(i));
        else
            setInt(t, kind, oldInts.at(i));
        refresh(t);
    }
}

void UndoChangeTextProperty::sendEvents()
{
    sendLaserEvent(LaserEventType::GeometryChanged);
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

void UndoChangeTextProperty::undo()
{
    applyOld();
    sendEvents();
}

void UndoChangeTextProperty::redo()
{
    applyNew();
    sendEvents();
}

// Joins a run of font or spacing and height edits into one step by taking over the older command's
// saved values; the new value stays this command's own.
bool UndoChangeTextProperty::mergeWith(UndoNode *previous)
{
    if (!previous || previous->typeId() != UndoType::ChangeTextProperty)
        return false;
    auto *earlier = static_cast<UndoChangeTextProperty *>(previous);
    // The range test relies on the numeric order of the kinds. Integer and bool kinds outside it
    // stay separate steps, so each bold toggle can be undone alone.
    if (earlier->kind != kind || kind < TextPropertyKind::Font || kind > TextPropertyKind::LineSpacing)
        return false;
    // The lists must match in order as well as content, because the old values taken over below
    // are matched to shapes by index.
    if (earlier->shapes != shapes)
        return false;
    // The earlier command holds the values from before the whole run.
    if (kind == TextPropertyKind::Font)
        oldFonts = earlier->oldFonts;
    else
        oldFloats = earlier->oldFloats;
    return true;
}
