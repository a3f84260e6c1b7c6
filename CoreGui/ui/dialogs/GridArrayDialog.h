#pragma once
// The grid array dialog: columns, rows and their spacing, virtual or plain copies, and what
// happens to the results. It previews every change in the document: a live array when
// virtual (the edited one, or one it placed), plain copies otherwise. The main window runs it
// as its modeless dialog, owns it, and turns the state below into undo steps when it closes.

#include "document/shapeops/ArrayParams.h"

#include <QDialog>
#include <QList>

class ArrayShape;
class QCheckBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QSpinBox;
class Shape;

class GridArrayDialog : public QDialog
{
    Q_OBJECT

public:
    // With `existing` the dialog edits that array and starts from its layout; otherwise the
    // main window's selection are the sources of a new grid. virtualArray false offers
    // plain copies only.
    GridArrayDialog(QWidget *parent, bool virtualArray, ArrayShape *existing);
    ~GridArrayDialog() override;

    GridArrayDialog(const GridArrayDialog &) = delete;
    GridArrayDialog &operator=(const GridArrayDialog &) = delete;

    // Stores the spacing, the virtual choice and the result options, then closes accepted.
    void accept() override;

    // Forgets the preview array (taking it out of the document first when remove is set) and
    // gives it to the caller.
    ArrayShape *releasePreviewArray(bool remove);
    // Virtual: clears the preview array's generated copies; plain: takes the preview copies
    // out of the document, deletes them and empties the list.
    void clearPreviewCopies();
    // Clears the preview copies and, when not editing, clears, removes and deletes the
    // preview array.
    void discardPreview();
    // When not editing: clears the preview array's copies, removes it and deletes it.
    void deletePreviewArray();

    // The layout the fields describe, on top of the edited array's other settings.
    ArrayParams layoutFromFields() const;

    ArrayShape *previewArray = nullptr; // the edited array, or one this dialog placed (owned)
    ArrayShape *editedArray = nullptr;  // not owned
    bool editing = false;
    bool virtualArray = true;
    QList<Shape *> previewCopies; // owned while listed; in the document
    QList<Shape *> sources;       // not owned
    ArrayParams savedParams;      // the edited array's layout before editing

    QSpinBox *sbColumns = nullptr;
    QSpinBox *sbRows = nullptr;
    QDoubleSpinBox *sbColumnSpacing = nullptr;
    QDoubleSpinBox *sbRowSpacing = nullptr;
    QCheckBox *cbVirtual = nullptr;
    QCheckBox *cbGroupResults = nullptr;
    QCheckBox *cbSelectResults = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

private:
    void buildForm();
    // Rebuilds the preview for the fields: the live array, or the plain copies.
    void refreshPreview();
    // The edited array shows no copies of its own while plain copies stand in for it.
    void quietEditedArray();

    bool ready = false; // the fields hold their first values
};
