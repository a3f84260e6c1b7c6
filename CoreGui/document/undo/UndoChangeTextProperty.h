#pragma once
// Sets one property of a list of text shapes (the text tool's options bar). A run of font,
// height or spacing edits on the same texts becomes one step back to the values before the
// run (merge type 5, no time limit). The texts belong to the document.

#include "document/text/KFFont.h"
#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>

class TextShape;

// Which property UndoChangeTextProperty sets; the value type follows the kind.
namespace TextPropertyKind {
enum : int32_t {
    Font = 0,           // KFFont
    Height = 1,         // float, the three that merge
    LetterSpacing = 2,
    LineSpacing = 3,
    AlignH = 4,         // int32
    AlignV = 5,
    Bold = 6,           // bool
    Italic = 7,
    AutoWeld = 8,
    BendDistort = 9,
    UpperCase = 10,
    EvalMode = 11,      // int32
    VariableOffset = 12,
    RightToLeft = 13,   // bool
};
}

class UndoChangeTextProperty final : public UndoNode
{
public:
    // Kind 0; also hands the font to the recent-font list (undo and redo do not).
    UndoChangeTextProperty(const QList<TextShape *> &shapes, const KFFont &font);
    // Kinds 1-3.
    UndoChangeTextProperty(const QList<TextShape *> &shapes, float value, int32_t kind);
    // Kinds 4, 5, 11 and 12.
    UndoChangeTextProperty(const QList<TextShape *> &shapes, int32_t value, int32_t kind);
    // Kinds 6-10 and 13.
    // A kind that is not the constructor's own records no shapes: the command then changes
    // nothing but still sends its events.
    UndoChangeTextProperty(const QList<TextShape *> &shapes, bool value, int32_t kind);

    QString name() const override;
    void undo() override;
    void redo() override;
    int32_t typeId() const override { return UndoType::ChangeTextProperty; }
    bool mergeWith(UndoNode *previous) override;

    int32_t kind = TextPropertyKind::Font;
    QList<TextShape *> shapes; // not owned; the caller's order
    KFFont newFont;         // kind 0
    float newFloat = 0.0f;     // kinds 1-3
    int32_t newInt = 0;        // kinds 4, 5, 11, 12; the bool kinds as 0 or 1
    // The old value of each shape, in the order of `shapes`; only the kind's list is used.
    QList<KFFont> oldFonts;
    QList<float> oldFloats;
    QList<int32_t> oldInts;

private:
    enum class ValueType { None, Font, Float, Int, Bool };
    static ValueType valueTypeOf(int32_t kind);
    void record(const QList<TextShape *> &list, ValueType constructorType);
    void applyNew();
    void applyOld();
    static void sendEvents();
};
