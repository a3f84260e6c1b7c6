/*
 * Builds the name field, the field check boxes, the message line and the buttons, and works out
 * after each edit whether saving is possible. A field id is at once an enumerator value, an index
 * into kFields and an index into m_fields, so these three must stay in the same order. The dialog
 * is filled by setup, and its result is read back through presetName and checkedFields. Text
 * changes and box toggles both end in updateState, which sets the Save button and the message
 * together.
 */
#include "ui/image/SaveImagePresetDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

// The key is stored text and stays untranslated, while the label is source text that goes through
// tr when the box is built. Renaming a key would stop fieldFromName from recognising names written
// with the old one.
struct FieldText
{
    const char *key;
    const char *label;
};

// In field order; the keys are the enumerator names.
constexpr std::array<FieldText, SaveImagePresetDialog::kFieldCount> kFields = {{
    {"ImgMode", QT_TRANSLATE_NOOP("SaveImagePresetDialog", "Image Mode")},
    {"Negative", QT_TRANSLATE_NOOP("SaveImagePresetDialog", "Negative Image")},
    {"HalftoneCells", QT_TRANSLATE_NOOP("SaveImagePresetDialog", "Halftone Cells")},
    {"HalftoneAngle", QT_TRANSLATE_NOOP("SaveImagePresetDialog", "Halftone Angle")},
    {"ImgInterval", QT_TRANSLATE_NOOP("SaveImagePresetDialog", "Line Interval")},
    {"Contrast", QT_TRANSLATE_NOOP("SaveImagePresetDialog", "Contrast")},
    {"EnhanceRadius", QT_TRANSLATE_NOOP("SaveImagePresetDialog", "Enhance Radius")},
    {"Brightness", QT_TRANSLATE_NOOP("SaveImagePresetDialog", "Brightness")},
    {"EnhanceAmount", QT_TRANSLATE_NOOP("SaveImagePresetDialog", "Enhance Amount")},
    {"Gamma", QT_TRANSLATE_NOOP("SaveImagePresetDialog", "Gamma")},
}};

constexpr int kFieldColumns = 2;

} // namespace

SaveImagePresetDialog::SaveImagePresetDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SaveImagePresetDialog"));
    setWindowTitle(tr("Save Image Preset"));
    setWindowFlags(Qt::Dialog);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("leName"));
    form->addRow(tr("Preset Name"), m_name);
    layout->addLayout(form);

    auto *group = new QGroupBox(tr("Fields to save"), this);
    group->setObjectName(QStringLiteral("gbFields"));
    auto *grid = new QGridLayout(group);
    for (int id = 0; id < kFieldCount; ++id) {
        auto *box = new QCheckBox(tr(kFields[size_t(id)].label), group);
        box->setObjectName(QStringLiteral("cb") + QLatin1String(kFields[size_t(id)].key));
        // Fills the grid row by row: id 5 goes to row 2, column 1.
        grid->addWidget(box, id / kFieldColumns, id % kFieldColumns);
        // Appending in id order is what makes m_fields[id] the box of that field.
        m_fields.append(box);
        connect(box, &QCheckBox::toggled, this, [this] { updateState(); });
    }
    layout->addWidget(group);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    layout->addWidget(m_message);

    m_buttons = new QDialogButtonBox(this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    // Standard buttons carry their roles, so Save triggers accepted and Cancel triggers rejected
    // without further wiring.
    m_save = m_buttons->addButton(QDialogButtonBox::Save);
    m_buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, [this] { updateState(); });
    // Sets the initial disabled state. updateState uses m_save and m_message, so it can run only
    // after both exist; the connections above stay silent during construction because nothing is
    // toggled or typed yet.
    updateState();
}

QList<int> SaveImagePresetDialog::fieldIds()
{
    QList<int> ids;
    for (int id = 0; id < kFieldCount; ++id)
        ids.append(id);
    return ids;
}

QString SaveImagePresetDialog::fieldName(int id)
{
    // The range test must precede the array access; -1, as returned by fieldFromName, yields an
    // empty string.
    if (id < 0 || id >= kFieldCount)
        return QString();
    return QLatin1String(kFields[size_t(id)].key);
}

int SaveImagePresetDialog::fieldFromName(const QString &name)
{
    for (int id = 0; id < kFieldCount; ++id) {
        // An exact, case-sensitive match: "Gamma" gives 9, "gamma" gives -1.
        if (name == QLatin1String(kFields[size_t(id)].key))
            return id;
    }
    return -1;
}

void SaveImagePresetDialog::setup(const QString &name, const QList<int> &fields, const QStringList &builtInNames,
                                  const QStringList &userNames)
{
    // The lists are stored first because clearing and filling the widgets below already triggers
    // updateState, which checks the name against them.
    m_builtInNames = builtInNames;
    m_userNames = userNames;
    m_name->clear();
    for (QCheckBox *box : m_fields)
        box->setChecked(false);
    if (!name.isEmpty())
        m_name->setText(name);
    for (int id : fields) {
        // value() returns null for an id outside the list, so an unknown id such as 12 is skipped;
        // a repeated id just checks the same box again.
        if (QCheckBox *box = m_fields.value(id))
            box->setChecked(true);
    }
    // Unchanged widgets emit no signal, so this call settles the state even if nothing above did.
    updateState();
}

QString SaveImagePresetDialog::presetName() const
{
    return m_name->text();
}

QList<int> SaveImagePresetDialog::checkedFields() const
{
    QList<int> ids;
    for (int id = 0; id < kFieldCount; ++id) {
        // Indexes without a check, relying on the constructor having added kFieldCount boxes.
        if (m_fields[id]->isChecked())
            ids.append(id);
    }
    return ids;
}

void SaveImagePresetDialog::updateState()
{
    const QString name = m_name->text();
    QString message;
    bool allowed = false;
    // The first matching reason wins: with no box checked and no name, the message asks for a
    // field, and the name is mentioned once a box is checked. Names are compared exactly,
    // including case.
    if (checkedFields().isEmpty())
        message = tr("You must select at least one preset field to save!");
    else if (name.isEmpty())
        message = tr("You must provide a preset name to save!");
    else if (m_builtInNames.contains(name))
        message = tr("You cannot use the same name as a built-in preset!");
    else {
        allowed = true;
        // This text is a note rather than a refusal, so allowed stays true.
        if (m_userNames.contains(name))
            message = tr("Note: A preset with this name already exists. Saving will overwrite that preset.");
    }
    m_save->setEnabled(allowed);
    m_message->setText(message);
    // A hidden label takes no room in the layout.
    m_message->setVisible(!message.isEmpty());
}
