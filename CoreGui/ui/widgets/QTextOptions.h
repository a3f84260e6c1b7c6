#pragma once
// The text tool's options bar: font, height, spacing, alignment, the text switches and the
// variable-text type of the text being typed (changed directly) or of the selected texts
// (one undo step per change), and the template of every new text. Owned by its parent
// widget; it points at the texts it shows but owns none of them. GUI thread only.

#include "document/text/KFFont.h"

#include <QFrame>
#include <QList>

#include <cstdint>
#include <memory>

class Shape;
class TextShape;
class Ui_QTextOptions;

class QTextOptions : public QFrame
{
    Q_OBJECT

public:
    explicit QTextOptions(QWidget *parent = nullptr);
    ~QTextOptions() override;

    // One text's settings, changes going through undo when `undoable`; none (or a text whose
    // font was missing when its project was read) disables the bar.
    void setCurrentShape(::Shape *shape, bool undoable);
    // The texts of a selection, with undo; the bar shows the first one's settings.
    void setSelection(const QList<::Shape *> &selection);
    // Writes the bar's settings into its controls, enabling them as the texts allow.
    void refreshControls();
    // The height field follows the display units (inches for the inch kinds).
    void updateUnits();
    // A new text with the bar's settings, owned by the caller; always of the normal type.
    TextShape *createTextShape();
    // Chooses the bar's font by name (a name the registry does not know changes nothing).
    void setFontName(const QString &name);
    // Rebuilds the texts after direct changes and tells the views.
    void applyToShapes();
    void retranslate();
    // Hides or shows the variable-text type, its offset and the offset's label.
    void hideVariableControls(bool hide);

    // The bar's own settings (heights in millimetres).
    const KFFont &currentFont() const { return font; }
    float textHeight() const { return height; }
    void setTextHeight(float mm) { height = mm; }
    const QList<TextShape *> &currentShapes() const { return shapes; }
    bool isUndoable() const { return undoable; }
    bool isPreviewing() const { return previewing; }
    Ui_QTextOptions &form() const { return *ui; }

private slots:
    void on_sbHeight_editingFinished();
    void on_sbLetterSpacing_editingFinished();
    void on_sbLineSpacing_editingFinished();
    void on_cbHAlign_currentIndexChanged(int index);
    void on_cbVAlign_currentIndexChanged(int index);
    void on_fcFont_highlighted(int index);
    void on_cbBold_clicked(bool checked);
    void on_cbItalic_clicked(bool checked);
    void on_cbWeld_clicked(bool checked);
    void on_cbDistort_clicked(bool checked);
    void on_cbRTL_clicked(bool checked);
    void on_cbEvalType_currentIndexChanged(int index);
    void on_sbVariableOffset_valueChanged(int value);
    void on_fcFont_popupStateChanged(bool shown);
    void onCurrentFontChanged(KFFont f);
    void on_cbForceUpperCase_clicked(bool checked);

private:
    // Stores a switch or index and hands it to the texts: one undo step, or written directly.
    void changeBool(bool &member, bool value, int32_t kind, bool TextShape::*field);
    void changeInt(int32_t &member, int32_t value, int32_t kind, int32_t TextShape::*field);
    // Height and spacings once their field is left: texts that hold the value already are
    // left alone.
    void changeFloat(float &member, float value, bool fieldFocused, int32_t kind, float TextShape::*field);
    void readControls();
    void takeSettingsOf(const TextShape &text);
    static KFFont withKerning(KFFont f);

    std::unique_ptr<Ui_QTextOptions> ui;
    bool updating = false;
    QList<TextShape *> shapes; // not owned
    bool undoable = false;
    KFFont font;
    QList<KFFont> savedFonts;
    float height = 0.0f; // mm
    float letterSpacing = 0.0f;
    float lineSpacing = 0.0f;
    int32_t alignH = 1;
    int32_t alignV = 1;
    int32_t evalType = 0;
    bool bold = false;
    bool italic = false;
    bool weld = true;
    bool distort = false;
    bool rightToLeft = false;
    bool upperCase = false;
    int32_t variableOffset = 0;
    bool previewing = false;
};
