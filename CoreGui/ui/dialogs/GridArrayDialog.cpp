/*
 * Shows a grid layout as live shapes in the document while the user edits the fields. The
 * constructor collects the source shapes and starting values, and from then on each field change
 * runs refreshPreview, which drops the old copies and builds either a live array or plain shapes.
 * Moving between the two modes keeps the sources and rebuilds the rest. Whatever the preview still
 * holds at destruction is discarded, so the owner must take over what it wants to keep before it
 * deletes the dialog.
 */
#include "ui/dialogs/GridArrayDialog.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "ui/prefs/AppPrefs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kMinCount = 1;
// Applies to columns and rows separately, so the fields admit up to 1000 x 1000 = 1,000,000 cells.
constexpr int kMaxCount = 1000;
// Spacing range and step in millimetres, and the millimetre decimals shown.
constexpr float kSpacingMinMm = -10000.0f;
constexpr float kSpacingMaxMm = 10000.0f;
constexpr float kSpacingStepMm = 1.0f;
constexpr int kSpacingPrecision = 2;

// Copes with no open document and with a shape that is not in it. The shape is not deleted here;
// that stays with the caller.
void removeFromDocument(Shape *s)
{
    LaserDocument *doc = appGlobals.document;
    if (doc && doc->containsShape(s))
        doc->removeShape(s, true);
}

} // namespace

// The parameter virtualArray hides the member of the same name, so the member is written through
// this->. The parameter says whether a live array may be offered at all, the member which mode is
// on.
GridArrayDialog::GridArrayDialog(QWidget *parent, bool virtualArray, ArrayShape *existing)
    : QDialog(parent), editedArray(existing), editing(existing != nullptr)
{
    setWindowTitle(tr("Grid Array"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildForm();

    const AppPrefs *prefs = appGlobals.prefs;
    ArrayParams start;
    if (editing) {
        existing->params.copySettings(savedParams);
        existing->params.copySettings(start);
        // Auxiliary sources are left out, so plain copies are made from the remaining sources
        // only.
        for (Shape *s : std::as_const(existing->sources)) {
            if (!(s->extraFlags & ShapeExtra::auxiliarySource))
                sources.append(s);
        }
        previewArray = existing;
        this->virtualArray = virtualArray;
    } else {
        if (appGlobals.selection)
            sources = appGlobals.selection->shapes;
        if (prefs) {
            start.colSpace = prefs->GridArray_XSpace;
            start.rowSpace = prefs->GridArray_YSpace;
        }
        // The stored preference can only turn the live array off, never on against the caller: a
        // false parameter stays false, and without preferences the parameter decides alone.
        this->virtualArray = virtualArray && (!prefs || prefs->GridArray_CreateVirtual);
    }

    const DisplayUnits &units = appGlobals.displayUnits;
    sbColumns->setValue(start.numCols);
    sbRows->setValue(start.numRows);
    // The ranges come before the values, because a spin box clamps what it is given: in Qt's
    // default range of 0 to 99.99, a spacing of -20 would turn into 0.
    for (QDoubleSpinBox *box : {sbColumnSpacing, sbRowSpacing})
        units.setupLengthSpinBox(box, kSpacingMinMm, kSpacingMaxMm, kSpacingStepMm, kSpacingPrecision);
    sbColumnSpacing->setValue(double(start.colSpace * units.lengthFactor));
    sbRowSpacing->setValue(double(start.rowSpace * units.lengthFactor));
    cbVirtual->setEnabled(virtualArray);
    cbVirtual->setChecked(this->virtualArray);
    if (prefs) {
        cbGroupResults->setChecked(prefs->GridArray_GroupResults);
        cbSelectResults->setChecked(prefs->GridArray_SelectResults);
    }
    // Setting the fields above already emits change signals, which refreshPreview ignores until
    // this flag is set. One explicit refresh then draws the first preview from the complete set of
    // values.
    ready = true;
    refreshPreview();
}

// An array or copies the owner has not taken over are cleaned up here. An edited array is not
// deleted, but its generated copies are cleared unless releasePreviewArray was called first.
GridArrayDialog::~GridArrayDialog()
{
    discardPreview();
}

void GridArrayDialog::buildForm()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    const auto spin = [this](const char *name) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setRange(kMinCount, kMaxCount);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return box;
    };
    const auto length = [this](const char *name) {
        auto *box = new QDoubleSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return box;
    };
    const auto check = [this](const char *name, const QString &text) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    sbColumns = spin("sbColumns");
    sbRows = spin("sbRows");
    sbColumnSpacing = length("sbColumnSpacing");
    sbRowSpacing = length("sbRowSpacing");
    form->addRow(tr("Columns"), sbColumns);
    form->addRow(tr("Rows"), sbRows);
    form->addRow(tr("Column spacing"), sbColumnSpacing);
    form->addRow(tr("Row spacing"), sbRowSpacing);
    cbVirtual = check("cbVirtual", tr("Virtual Array"));
    cbGroupResults = check("cbGroupResults", tr("Group Results"));
    cbSelectResults = check("cbSelectResults", tr("Select Results"));
    layout->addWidget(cbVirtual);
    layout->addWidget(cbGroupResults);
    layout->addWidget(cbSelectResults);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const auto changed = [this] { refreshPreview(); };
    connect(sbColumns, &QSpinBox::valueChanged, this, changed);
    connect(sbRows, &QSpinBox::valueChanged, this, changed);
    connect(sbColumnSpacing, &QDoubleSpinBox::valueChanged, this, changed);
    connect(sbRowSpacing, &QDoubleSpinBox::valueChanged, this, changed);
    // The member is updated before the refresh, since refreshPreview reads the member and not the
    // check box.
    connect(cbVirtual, &QCheckBox::toggled, this, [this](bool on) {
        virtualArray = on;
        refreshPreview();
    });
}

// Spacing is stored in millimetres and shown multiplied by lengthFactor, so reading it back
// divides. With a factor of 0.5, 10 mm shows as 5, and 5 / 0.5 gives 10 again.
ArrayParams GridArrayDialog::layoutFromFields() const
{
    ArrayParams p = savedParams.copySettings();
    const float factor = appGlobals.displayUnits.lengthFactor;
    p.numCols = sbColumns->value();
    p.numRows = sbRows->value();
    p.colSpace = float(sbColumnSpacing->value()) / factor;
    p.rowSpace = float(sbRowSpacing->value()) / factor;
    return p;
}

// Shrinks the edited array to 1 x 1 instead of removing it, as the dialog does not own it. Its
// former layout survives in savedParams, and the next virtual refresh writes the field values back
// into it.
void GridArrayDialog::quietEditedArray()
{
    if (!editedArray)
        return;
    editedArray->params.clearCopies();
    editedArray->params.numCols = 1;
    editedArray->params.numRows = 1;
    editedArray->updateArray(true);
    editedArray->markChanged();
}

// The old copies go first in both modes, so none from the previous layout or mode stay behind. The
// array object itself is kept between virtual refreshes and only gets new settings.
void GridArrayDialog::refreshPreview()
{
    if (!ready)
        return;
    clearPreviewCopies();
    const ArrayParams layout = layoutFromFields();
    if (virtualArray) {
        if (!previewArray && !sources.isEmpty()) {
            previewArray = new ArrayShape;
            // Laid out for the view as it is now, so the first layout keeps the direction.
            previewArray->mirrorXSeen = DocumentPrefs::mirrorX() ? 1 : 0;
            previewArray->mirrorYSeen = DocumentPrefs::mirrorY() ? 1 : 0;
            for (Shape *s : std::as_const(sources))
                previewArray->addSource(s, false, false);
            if (appGlobals.document)
                appGlobals.document->addShape(previewArray, true);
        }
        if (previewArray) {
            layout.copySettings(previewArray->params);
            previewArray->updateArray(true);
            previewArray->markChanged();
        }
    } else {
        if (editing)
            quietEditedArray();
        else
            deletePreviewArray();
        // A temporary layout generates the plain copies. They are then moved out of it, which
        // leaves its list empty and previewCopies as the one list that clearPreviewCopies deletes
        // from.
        ArrayParams copies = layout.copySettings();
        copies.sources = sources;
        copies.rebuild(false);
        previewCopies = std::exchange(copies.copies, {});
        if (LaserDocument *doc = appGlobals.document) {
            for (Shape *s : std::as_const(previewCopies))
                doc->addShape(s, true);
        }
    }
    sendLaserEvent(LaserEventType::ViewChanged);
}

void GridArrayDialog::accept()
{
    if (AppPrefs *prefs = appGlobals.prefs) {
        const float factor = appGlobals.displayUnits.lengthFactor;
        prefs->GridArray_XSpace = float(sbColumnSpacing->value()) / factor;
        prefs->GridArray_YSpace = float(sbRowSpacing->value()) / factor;
        // A disabled box is unchecked because the caller allowed plain copies only. Storing that
        // would overwrite the user's own choice for later grids.
        if (cbVirtual->isEnabled())
            prefs->GridArray_CreateVirtual = cbVirtual->isChecked();
        prefs->GridArray_GroupResults = cbGroupResults->isChecked();
        prefs->GridArray_SelectResults = cbSelectResults->isChecked();
    }
    postLaserEvent(LaserEventType::SettingsChanged);
    QDialog::accept();
}

// Once the pointer is forgotten, neither the destructor nor a later clear touches the array.
// Returns null when there is no preview array. The generated copies stay in the array's params.
ArrayShape *GridArrayDialog::releasePreviewArray(bool remove)
{
    ArrayShape *array = std::exchange(previewArray, nullptr);
    if (array && remove)
        removeFromDocument(array);
    return array;
}

// Both parts run whatever the mode is, so a mode change needs no special case. The member list is
// emptied before the first delete and therefore never holds a dangling pointer.
void GridArrayDialog::clearPreviewCopies()
{
    if (previewArray)
        previewArray->params.clearCopies();
    const QList<Shape *> copies = std::exchange(previewCopies, {});
    LaserDocument *doc = appGlobals.document;
    for (Shape *s : copies) {
        removeFromDocument(s);
        // Unlinking needs the shape alive, so it has to come before the delete.
        if (doc)
            doc->unlinkShapeTree(s);
        delete s;
    }
}

// Calling this twice does no harm, as the first call leaves the list empty and, for a new grid,
// the array pointer null.
void GridArrayDialog::discardPreview()
{
    clearPreviewCopies();
    if (!editing && previewArray) {
        ArrayShape *array = releasePreviewArray(true);
        array->params.clearCopies();
        delete array;
    }
}

// Used on the change from virtual to plain. With the pointer null again, a change back makes
// refreshPreview build a fresh array from the sources.
void GridArrayDialog::deletePreviewArray()
{
    if (editing || !previewArray)
        return;
    previewArray->params.clearCopies();
    removeFromDocument(previewArray);
    delete std::exchange(previewArray, nullptr);
}
