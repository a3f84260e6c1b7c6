#pragma once
// A change of one field of one cut layer, named by its CutSettingField id: a field of the layer
// itself or of one of its passes. The layer lives in the global layer lists; the command never
// owns it.

#include "document/CutSettingField.h"
#include "document/undo/UndoNode.h"

#include <QString>

#include <cstdint>
#include <variant>

class CutSetting;

class UndoChangeCutSetting final : public UndoNode
{
public:
    // One constructor per kind of value; each applies the change before it returns. An id that
    // names no field of the constructor's kind is logged, and the command then changes nothing.
    UndoChangeCutSetting(CutSetting *setting, CutSettingField::Id field, const QString &text,
                         int32_t subLayer);
    UndoChangeCutSetting(CutSetting *setting, CutSettingField::Id field, int32_t value,
                         int32_t subLayer);
    UndoChangeCutSetting(CutSetting *setting, CutSettingField::Id field, float value,
                         int32_t subLayer);
    UndoChangeCutSetting(CutSetting *setting, CutSettingField::Id field, bool value,
                         int32_t subLayer);
    // A string literal would otherwise pick the bool constructor.
    UndoChangeCutSetting(CutSetting *, CutSettingField::Id, const char *, int32_t) = delete;

    QString name() const override;
    void undo() override;
    void redo() override;

    // The change of `field` to the value it has in `source` (a layer field from `source`
    // itself, a pass field from its pass `subLayer`), made with the constructor of the field's
    // kind. Null for an id that names no single field; the caller then records the layer whole.
    static UndoChangeCutSetting *toValueOf(CutSetting *setting, CutSettingField::Id field,
                                           const CutSetting &source, int32_t subLayer);

private:
    // The value of a number or flag field, by the field's kind; unused for the string fields.
    using FieldValue = std::variant<std::monostate, int32_t, float, bool>;

    void construct();
    void checkSubLayer();
    void apply(const FieldValue &value, const QString &text);

    CutSetting *setting; // not owned
    CutSettingField::Id field;
    FieldValue oldValue;
    QString oldText;
    FieldValue newValue;
    QString newText;
    int32_t subLayer;
    bool accepted = false; // the id names a field of the constructor's kind
};
