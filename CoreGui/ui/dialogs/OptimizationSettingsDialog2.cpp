/*
 * Edits the cut-optimisation part of a UIPrefs as a checkable, ordered list of criteria plus a set
 * of switches. setValues turns the stored ranks into list order and check marks, and getValues
 * turns the list back into ranks, so the row order is the only record of priority while the dialog
 * is open. Call setValues before getValues when lengths are shown in another unit, because it also
 * keeps the length factor that getValues divides by. updateEnabled follows the list selection and
 * two of the check boxes.
 */
#include "ui/dialogs/OptimizationSettingsDialog2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The rank of a criterion that is not in the list.
constexpr int32_t kUnused = -1;
// Sizes the rank array in getValues, which is indexed by Criterion. A new criterion needs this
// count, that array's initialiser and the entry list in setValues extended together.
constexpr int kCriterionCount = 3;
// Room for the three criteria without a scroll bar.
constexpr int kOrderListHeight = 80;
// The limit and the step are in millimetres; setValues multiplies both by the length factor.
constexpr double kOverlapMaxMm = 10.0;
constexpr double kOverlapStepMm = 0.005;
constexpr int kOverlapDecimals = 3;

// Makes a check box owned by parent, with name as its object name; an empty tip sets no tooltip.
QCheckBox *option(QWidget *parent, const char *name, const QString &text, const QString &tip = QString())
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        box->setToolTip(tip);
    return box;
}

} // namespace

OptimizationSettingsDialog2::OptimizationSettingsDialog2(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptimizationSettingsDialog2"));
    setWindowTitle(tr("Optimization Settings"));
    setModal(true);
    auto *column = new QVBoxLayout(this);

    auto *orderBox = new QGroupBox(tr("Cut order (the first checked criterion sorts first)"), this);
    auto *orderRow = new QHBoxLayout(orderBox);
    lwOrder = new QListWidget(orderBox);
    lwOrder->setObjectName(QStringLiteral("lwOrder"));
    lwOrder->setMaximumHeight(kOrderListHeight);
    orderRow->addWidget(lwOrder, 1);
    auto *moveColumn = new QVBoxLayout();
    pbMoveUp = new QPushButton(tr("Up"), orderBox);
    pbMoveUp->setObjectName(QStringLiteral("pbMoveUp"));
    pbMoveDown = new QPushButton(tr("Down"), orderBox);
    pbMoveDown->setObjectName(QStringLiteral("pbMoveDown"));
    moveColumn->addWidget(pbMoveUp);
    moveColumn->addWidget(pbMoveDown);
    moveColumn->addStretch(1);
    orderRow->addLayout(moveColumn);
    column->addWidget(orderBox);

    auto *grid = new QGridLayout();
    cbInnerToOuter = option(this, "cbInnerToOuter", tr("Cut inner shapes first"));
    cbByDirection = option(this, "cbByDirection", tr("Cut in Direction Order"));
    cbWhichDirection = new QComboBox(this);
    cbWhichDirection->setObjectName(QStringLiteral("cbWhichDirection"));
    cbWhichDirection->addItems({tr("From top"), tr("From bottom"), tr("From left"), tr("From right")});
    cbReduceTravel = option(this, "cbReduceTravel", tr("Reduce travel moves"));
    cbHideBacklash = option(this, "cbHideBacklash", tr("Hide backlash"));
    cbReduceDirChanges = option(this, "cbReduceDirChanges", tr("Reduce direction changes"));
    cbChooseCorners = option(this, "cbChooseCorners", tr("Choose corners as start points"));
    cbAllowReverse = option(this, "cbAllowReverse", tr("Choose best direction"),
                            tr("A shape may be cut in reverse when that saves travel"));
    cbOptimalEntryPoint = option(this, "cbOptimalEntryPoint", tr("Choose best starting point"));
    cbRemoveOverlaps = option(this, "cbRemoveOverlaps", tr("Remove overlapping lines"));
    sbOverlapDist = new QDoubleSpinBox(this);
    sbOverlapDist->setObjectName(QStringLiteral("sbOverlapDist"));
    sbOverlapDist->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only the last widget of a grid row advances the counter, so a check box and the field that
    // belongs to it share a row; the others span both columns.
    int row = 0;
    grid->addWidget(cbInnerToOuter, row++, 0, 1, 2);
    grid->addWidget(cbByDirection, row, 0);
    grid->addWidget(cbWhichDirection, row++, 1);
    grid->addWidget(cbReduceTravel, row++, 0, 1, 2);
    grid->addWidget(cbHideBacklash, row++, 0, 1, 2);
    grid->addWidget(cbReduceDirChanges, row++, 0, 1, 2);
    grid->addWidget(cbChooseCorners, row++, 0, 1, 2);
    grid->addWidget(cbAllowReverse, row++, 0, 1, 2);
    grid->addWidget(cbOptimalEntryPoint, row++, 0, 1, 2);
    grid->addWidget(cbRemoveOverlaps, row, 0);
    grid->addWidget(sbOverlapDist, row++, 1);
    column->addLayout(grid);

    cbMakeDefault = option(this, "cbMakeDefault", tr("Make these the default for new projects"));
    column->addWidget(cbMakeDefault);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    column->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pbMoveUp, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(pbMoveDown, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    // updateEnabled reads the list, both move buttons, the direction box and the overlap field, so
    // these connections are made only after all of them exist.
    connect(lwOrder, &QListWidget::currentRowChanged, this, &OptimizationSettingsDialog2::updateEnabled);
    connect(cbByDirection, &QCheckBox::toggled, this, &OptimizationSettingsDialog2::updateEnabled);
    connect(cbRemoveOverlaps, &QCheckBox::toggled, this, &OptimizationSettingsDialog2::updateEnabled);

    // Gives the dialog a complete state from default preferences, including the range and decimals
    // of the overlap field, before the caller supplies its own values.
    setValues(UIPrefs());
}

void OptimizationSettingsDialog2::setValues(const UIPrefs &values, float lengthFactor)
{
    // A zero, negative or NaN factor falls back to 1, which also keeps the division in getValues
    // valid.
    factor = lengthFactor > 0.0f ? lengthFactor : 1.0f;
    struct Entry
    {
        int criterion;
        int32_t rank;
        QString text;
    };
    // Listed in the fixed order that unused criteria keep. With the ranks layer 1, group -1 and
    // priority 0, the sorted list reads priority, layer, group, with group unchecked.
    QList<Entry> entries{{ByLayer, values.Optimize_ByLayer, tr("Order by Layer")},
                         {ByGroup, values.Optimize_ByGroup, tr("Order by Group")},
                         {ByPriority, values.Optimize_ByPriority, tr("Order by Priority")}};
    // Used criteria by rank, then the unused ones in their fixed order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const bool aUsed = a.rank >= 0;
        const bool bUsed = b.rank >= 0;
        if (aUsed != bUsed)
            return aUsed;
        // Two unused entries compare as equal even if their negative ranks differ, so the stable
        // sort leaves them in place.
        return aUsed && a.rank < b.rank;
    });
    lwOrder->clear();
    for (const Entry &e : entries) {
        auto *item = new QListWidgetItem(e.text, lwOrder);
        // getValues identifies an entry by this number, not by its row or its translated text.
        item->setData(Qt::UserRole, e.criterion);
        // The flags leave out dragging, so the order changes through the Up and Down buttons
        // alone.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(e.rank >= 0 ? Qt::Checked : Qt::Unchecked);
    }
    lwOrder->setCurrentRow(0);

    cbInnerToOuter->setChecked(values.Optimize_InnerToOuter);
    cbByDirection->setChecked(values.Optimize_ByDirection);
    // A stored index outside the list is pulled to the nearest entry: 7 becomes 3 and -2 becomes
    // 0. Passed on unclamped, it would leave the box without a selection, and getValues would then
    // write -1.
    cbWhichDirection->setCurrentIndex(std::clamp(int(values.Optimize_WhichDirection), 0, cbWhichDirection->count() - 1));
    cbReduceTravel->setChecked(values.Optimize_ReduceTravel);
    cbHideBacklash->setChecked(values.Optimize_HideBacklash);
    cbReduceDirChanges->setChecked(values.Optimize_ReduceDirChanges);
    cbChooseCorners->setChecked(values.Optimize_ChooseCorners);
    cbAllowReverse->setChecked(values.Optimize_AllowReverse);
    cbRemoveOverlaps->setChecked(values.Optimize_RemoveOverlaps);
    cbOptimalEntryPoint->setChecked(values.Optimize_OptimalEntryPoint);
    // Decimals come first, then the range, then the value, because the spin box rounds to its
    // current decimals and clamps to its current range. With the default two decimals, an overlap
    // of 0.005 could not be held.
    sbOverlapDist->setDecimals(kOverlapDecimals);
    sbOverlapDist->setRange(0.0, kOverlapMaxMm * factor);
    sbOverlapDist->setSingleStep(kOverlapStepMm * factor);
    sbOverlapDist->setValue(double(values.Optimize_OverlapDist) * factor);
    updateEnabled();
}

// Ranks are numbered afresh from the top and count only checked entries, so they have no gaps. A
// list of priority checked, layer unchecked, group checked gives priority 0, group 1 and layer -1.
void OptimizationSettingsDialog2::getValues(UIPrefs &values) const
{
    int32_t ranks[kCriterionCount] = {kUnused, kUnused, kUnused};
    int32_t next = 0;
    for (int i = 0; i < lwOrder->count(); ++i) {
        const QListWidgetItem *item = lwOrder->item(i);
        const int criterion = item->data(Qt::UserRole).toInt();
        // The bounds test protects the array index, as the number comes from untyped item data.
        if (criterion >= 0 && criterion < kCriterionCount && item->checkState() == Qt::Checked)
            ranks[criterion] = next++;
    }
    values.Optimize_ByLayer = ranks[ByLayer];
    values.Optimize_ByGroup = ranks[ByGroup];
    values.Optimize_ByPriority = ranks[ByPriority];
    values.Optimize_WhichDirection = cbWhichDirection->currentIndex();
    values.Optimize_InnerToOuter = cbInnerToOuter->isChecked();
    values.Optimize_ByDirection = cbByDirection->isChecked();
    values.Optimize_ReduceTravel = cbReduceTravel->isChecked();
    values.Optimize_HideBacklash = cbHideBacklash->isChecked();
    values.Optimize_ReduceDirChanges = cbReduceDirChanges->isChecked();
    values.Optimize_ChooseCorners = cbChooseCorners->isChecked();
    values.Optimize_AllowReverse = cbAllowReverse->isChecked();
    values.Optimize_RemoveOverlaps = cbRemoveOverlaps->isChecked();
    values.Optimize_OptimalEntryPoint = cbOptimalEntryPoint->isChecked();
    // Converts back to millimetres with the factor from the last setValues; the result carries the
    // rounding of the three shown decimals.
    values.Optimize_OverlapDist = float(sbOverlapDist->value() / double(factor));
}

// Kept apart from getValues because it is no part of the settings: the caller has to ask for it
// and act on it. setValues leaves this box as it is.
bool OptimizationSettingsDialog2::makeDefault() const
{
    return cbMakeDefault->isChecked();
}

// Moves the selected entry by one row, -1 for up and 1 for down. With no selection, or at the end
// of the list, nothing happens.
void OptimizationSettingsDialog2::moveCurrent(int by)
{
    const int from = lwOrder->currentRow();
    const int to = from + by;
    if (from < 0 || to < 0 || to >= lwOrder->count())
        return;
    // takeItem hands the item over without deleting it, and insertItem gives it back to the list,
    // so its check mark and criterion number travel with it.
    QListWidgetItem *item = lwOrder->takeItem(from);
    lwOrder->insertItem(to, item);
    // Taking the item out moved the selection to a neighbour; selecting it again lets repeated
    // clicks carry the same entry further.
    lwOrder->setCurrentRow(to);
}

// With three entries, row 0 allows only Down, row 2 only Up and row 1 both; without a current row,
// which is -1, both buttons are off. The direction and overlap fields follow their check boxes but
// keep their values while disabled.
void OptimizationSettingsDialog2::updateEnabled()
{
    const int row = lwOrder->currentRow();
    pbMoveUp->setEnabled(row > 0);
    pbMoveDown->setEnabled(row >= 0 && row < lwOrder->count() - 1);
    cbWhichDirection->setEnabled(cbByDirection->isChecked());
    sbOverlapDist->setEnabled(cbRemoveOverlaps->isChecked());
}
