/*
 * Keeps a panel of fields and the shared variableText record in step, in both directions. User
 * edits go from the fields into the record through fieldEdited and the auto-advance slot; buttons
 * change the record first and then call updateFromSettings to show it. The updating flag, set
 * while the fields are being filled, stops that refresh from being taken for an edit. Each user
 * action that alters the record ends by emitting changed(), after record and fields agree.
 */
#include "ui/docks/VariableTextWidget.h"

#include "core/MessageBoxes.h"
#include "document/text/VariableText.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The panel's limits; a project file may hold other values, which the fields then clamp when
// the user edits them.
constexpr int kValueMax = 2000000000;
constexpr int kIncrementMin = 1;
constexpr int kIncrementMax = 10000000;

// The range is set before any signal is connected: a minimum of 1 moves the increment field from
// its initial 0 to 1, which would otherwise count as an edit.
QSpinBox *valueField(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *field = new QSpinBox(parent);
    field->setObjectName(QLatin1String(name));
    field->setRange(minimum, maximum);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return field;
}

QPushButton *button(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

VariableTextWidget::VariableTextWidget(QWidget *parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("variableTextDock"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);

    auto *contents = new QWidget(this);
    auto *column = new QVBoxLayout(contents);
    auto *grid = new QGridLayout();
    startLabel = new QLabel(contents);
    endLabel = new QLabel(contents);
    incrementLabel = new QLabel(contents);
    currentLabel = new QLabel(contents);
    sbStart = valueField(contents, "sbStart", 0, kValueMax);
    sbEnd = valueField(contents, "sbEnd", 0, kValueMax);
    sbIncrement = valueField(contents, "sbIncrement", kIncrementMin, kIncrementMax);
    sbCurrent = valueField(contents, "sbCurrent", 0, kValueMax);
    grid->addWidget(startLabel, 0, 0);
    grid->addWidget(sbStart, 0, 1);
    grid->addWidget(endLabel, 0, 2);
    grid->addWidget(sbEnd, 0, 3);
    grid->addWidget(incrementLabel, 1, 0);
    grid->addWidget(sbIncrement, 1, 1);
    grid->addWidget(currentLabel, 1, 2);
    grid->addWidget(sbCurrent, 1, 3);
    column->addLayout(grid);

    auto *fileRow = new QHBoxLayout();
    fileLabel = new QLabel(contents);
    leFileName = new QLineEdit(contents);
    leFileName->setObjectName(QStringLiteral("leFileName"));
    leFileName->setReadOnly(true);
    pbLoadCsv = button(contents, "pbLoadCsv");
    pbClearCsv = button(contents, "pbClearCsv");
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(leFileName, 1);
    fileRow->addWidget(pbLoadCsv);
    fileRow->addWidget(pbClearCsv);
    column->addLayout(fileRow);
    lblRecordCount = new QLabel(contents);
    lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    column->addWidget(lblRecordCount);

    auto *stepRow = new QHBoxLayout();
    cbAutoAdvance = new QCheckBox(contents);
    cbAutoAdvance->setObjectName(QStringLiteral("cbAutoAdvance"));
    pbReset = button(contents, "pbReset");
    pbPrev = button(contents, "pbPrev");
    pbNext = button(contents, "pbNext");
    stepRow->addWidget(cbAutoAdvance);
    stepRow->addStretch(1);
    stepRow->addWidget(pbReset);
    stepRow->addWidget(pbPrev);
    stepRow->addWidget(pbNext);
    column->addLayout(stepRow);
    column->addStretch(1);
    setWidget(contents);

    // Connected after all fields exist, because fieldEdited reads the four of them whichever one
    // changed.
    for (QSpinBox *field : {sbStart, sbEnd, sbIncrement, sbCurrent})
        connect(field, &QSpinBox::valueChanged, this, &VariableTextWidget::fieldEdited);
    // The slot has a name that connectSlotsByName would match too. The connection is made by hand
    // here, so adding that call would run the slot twice per change.
    connect(cbAutoAdvance, &QCheckBox::stateChanged, this, &VariableTextWidget::on_cbAutoAdvance_stateChanged);
    connect(pbLoadCsv, &QPushButton::clicked, this, &VariableTextWidget::loadCsv);
    // Clear and Reset follow the same order as step: change the record, refresh the fields, then
    // tell the listeners.
    connect(pbClearCsv, &QPushButton::clicked, this, [this] {
        variableText.clearCsv();
        updateFromSettings();
        emit changed();
    });
    connect(pbReset, &QPushButton::clicked, this, [this] {
        variableText.resetCurrent();
        updateFromSettings();
        emit changed();
    });
    connect(pbPrev, &QPushButton::clicked, this, [this] { step(-1); });
    connect(pbNext, &QPushButton::clicked, this, [this] { step(1); });

    retranslate();
    updateFromSettings();
}

void VariableTextWidget::retranslate()
{
    setWindowTitle(tr("Variable Text"));
    startLabel->setText(tr("Start"));
    endLabel->setText(tr("End"));
    incrementLabel->setText(tr("Increment"));
    currentLabel->setText(tr("Current"));
    fileLabel->setText(tr("CSV File"));
    pbLoadCsv->setText(tr("Load"));
    pbLoadCsv->setToolTip(tr("Choose the CSV file whose records the merge fields show"));
    pbClearCsv->setText(tr("Clear"));
    pbClearCsv->setToolTip(tr("Forget the CSV file"));
    cbAutoAdvance->setText(tr("Auto-advance"));
    cbAutoAdvance->setToolTip(tr("Advance the current value after each job sent to the laser"));
    pbReset->setText(tr("Reset"));
    pbReset->setToolTip(tr("Set the current value back to the start"));
    pbPrev->setText(tr("Step back"));
    pbNext->setText(tr("Advance"));
    // The record count label is built from translated text and the record together, so a language
    // change needs a full refresh to redo it.
    updateFromSettings();
}

// Copies the record into the fields. setValue emits valueChanged at once, so without the flag the
// first call would run fieldEdited while the other fields are still old. With a record of start 5
// and end 50 and fields at 0, setting the start would write 0 into the record's end before it was
// read.
void VariableTextWidget::updateFromSettings()
{
    updating = true;
    sbStart->setValue(variableText.start);
    sbEnd->setValue(variableText.end);
    // The spin box clamps what it shows without touching the record: an increment of 0 appears as
    // 1, and the record keeps 0 until the user edits one of the fields.
    sbIncrement->setValue(variableText.increment);
    sbCurrent->setValue(variableText.current);
    cbAutoAdvance->setChecked(variableText.autoAdvance);
    leFileName->setText(variableText.fileName);
    leFileName->setToolTip(variableText.fileName);
    pbClearCsv->setEnabled(!variableText.fileName.isEmpty());
    // Judged by the file name and not the count, so a named file with no records still shows a
    // count of 0.
    lblRecordCount->setText(variableText.fileName.isEmpty()
                                ? tr("No CSV file")
                                : tr("%n record(s)", nullptr, int(variableText.recordCount)));
    updating = false;
}

void VariableTextWidget::on_cbAutoAdvance_stateChanged(int state)
{
    if (updating)
        return;
    variableText.autoAdvance = state == Qt::Checked;
    emit changed();
}

// Writes the four values together, so an edit to one field also stores the clamped values the
// others show.
void VariableTextWidget::fieldEdited()
{
    if (updating)
        return;
    variableText.start = sbStart->value();
    variableText.end = sbEnd->value();
    variableText.increment = sbIncrement->value();
    variableText.current = sbCurrent->value();
    emit changed();
}

// Only the sign of direction counts: the record's own increment decides how far the counter moves.
void VariableTextWidget::step(int direction)
{
    if (direction > 0)
        variableText.advance();
    else
        variableText.stepBack();
    updateFromSettings();
    emit changed();
}

void VariableTextWidget::loadCsv()
{
    // The dialog starts in the current file's folder, or gets an empty folder when no file is set.
    const QString folder = variableText.fileName.isEmpty() ? QString() : QFileInfo(variableText.fileName).absolutePath();
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Choose a CSV file"), tr("CSV files (*.csv *.txt);;All files (*)"), folder,
        MessageBoxes::OpenOneFile, QString(), QStringLiteral("csv"));
    // An empty list means no file was chosen; the record stays as it was and changed() is not
    // emitted.
    if (chosen.isEmpty())
        return;
    // The fields are refreshed and changed() is emitted whatever the result, and the report comes
    // last, so the dock already shows the record's state when a message appears.
    const int result = variableText.setFileAndLoad(chosen.first());
    updateFromSettings();
    emit changed();
    reportLoad(result);
}

// Turns the two failure codes into messages and stays silent for any other result. It takes its
// details from the record, so it must run before the record changes again.
void VariableTextWidget::reportLoad(int result)
{
    if (result == VariableText::LoadFileNotFound) {
        // A file that is there but was refused (a pipe, a device, too large) says why.
        const QString why = variableText.loadError.isEmpty() ? QString() : QStringLiteral("\n") + variableText.loadError;
        MessageBoxes::installed().showCriticalMessage(
            tr("CSV file"), tr("The file %1 was not found or cannot be opened.").arg(variableText.fileName) + why);
    }
    if (result == VariableText::LoadInconsistentRecord)
        MessageBoxes::installed().showCriticalMessage(
            tr("CSV file"), tr("Formatting error in the CSV file on line %1: its records do not all have the same "
                               "number of fields.")
                                .arg(variableText.recordCount + 1));
}
