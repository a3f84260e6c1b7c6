/*
 * Builds the whole shortcut editor window in one pass: a grid with the category list down column 0
 * and the command tree, shortcut entry and file buttons stacked in columns 1 and 2. Each widget is
 * made a child of the dialog, named, kept in its public member and placed in the grid. The names
 * must be set before the closing connectSlotsByName(), which pairs them with the dialog's
 * on_name_signal slots, so a renamed widget loses its slot. Run setupUi() once per dialog, because
 * a widget that already has a layout refuses a second one.
 */
#include "ui/dialogs/Ui_HotKeyEditor.h"

#include "ui/widgets/QKeySequenceEditCustom.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QWidget>

namespace {

constexpr int kSpacerWidth = 40, kSpacerHeight = 20;
// The list fills rows 1 to 9, from under its heading down to the row of the button box. Adding a
// row on the right means raising this number too.
constexpr int kCategoryRows = 9;
constexpr int kCategoryStretch = 3;

// The texts' translation context, declared so that lupdate files them under it too.
struct HotKeyEditorTexts
{
    Q_DECLARE_TR_FUNCTIONS(HotKeyEditor)
};

// Hands the widget back in its own type, so creating, naming and assigning it to a member fit in
// one expression.
template <typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

void Ui_HotKeyEditor::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("HotKeyEditor"));
    dialog->resize(kWidth, kHeight);
    dialog->setWindowTitle(HotKeyEditorTexts::tr("Hotkey Editor"));
    auto *grid = named(new QGridLayout(dialog), "gridLayout");

    label_2 = named(new QLabel(HotKeyEditorTexts::tr("Categories:"), dialog), "label_2");
    grid->addWidget(label_2, 0, 0);
    lwCategories = named(new QListWidget(dialog), "lwCategories");
    // Items stay in text order, so a row number says nothing about when an item was added.
    lwCategories->setSortingEnabled(true);
    grid->addWidget(lwCategories, 1, 0, kCategoryRows, 1);

    label_3 = named(new QLabel(HotKeyEditorTexts::tr("Commands:"), dialog), "label_3");
    grid->addWidget(label_3, 0, 1);
    auto *searchRow = named(new QHBoxLayout, "horizontalLayout");
    searchRow->addItem(new QSpacerItem(kSpacerWidth, kSpacerHeight, QSizePolicy::Expanding, QSizePolicy::Minimum));
    leSearch = named(new QLineEdit(dialog), "leSearch");
    leSearch->setPlaceholderText(HotKeyEditorTexts::tr("Search"));
    searchRow->addWidget(leSearch);
    grid->addLayout(searchRow, 0, 2);

    twCommands = named(new QTreeWidget(dialog), "twCommands");
    twCommands->setColumnCount(2);
    twCommands->setHeaderLabels({HotKeyEditorTexts::tr("Command"), HotKeyEditorTexts::tr("Shortcut")});
    twCommands->setAlternatingRowColors(true);
    twCommands->setRootIsDecorated(false);
    twCommands->setSortingEnabled(true);
    twCommands->header()->setSortIndicatorShown(true);
    grid->addWidget(twCommands, 1, 1, 1, 2);

    lblStatus_2 = named(new QLabel(HotKeyEditorTexts::tr("Select a command, click in the window below, then type the new shortcut"), dialog),
                        "lblStatus_2");
    grid->addWidget(lblStatus_2, 2, 1, 1, 2);

    label = named(new QLabel(HotKeyEditorTexts::tr("Shortcut:"), dialog), "label");
    grid->addWidget(label, 3, 1);
    auto *keyRow = named(new QHBoxLayout, "horizontalLayout_2");
    ksEditKey = named(new QKeySequenceEditCustom(dialog), "ksEditKey");
    // Stretch 1 against the button's 0 gives the spare width to the key field.
    keyRow->addWidget(ksEditKey, 1);
    pbClear = named(new QPushButton(HotKeyEditorTexts::tr("Clear"), dialog), "pbClear");
    keyRow->addWidget(pbClear);
    grid->addLayout(keyRow, 3, 2);

    lblStatus = named(new QLabel(dialog), "lblStatus");
    grid->addWidget(lblStatus, 4, 1, 1, 2);

    auto *fileRow = named(new QHBoxLayout, "horizontalLayout_3");
    pbExport = named(new QPushButton(HotKeyEditorTexts::tr("Export"), dialog), "pbExport");
    fileRow->addWidget(pbExport);
    pbImport = named(new QPushButton(HotKeyEditorTexts::tr("Import"), dialog), "pbImport");
    fileRow->addWidget(pbImport);
    fileRow->addStretch(1);
    grid->addLayout(fileRow, 5, 1, 1, 2);

    label_5 = named(new QLabel(dialog), "label_5");
    grid->addWidget(label_5, 6, 1, 1, 2);
    pbResetAll = named(new QPushButton(HotKeyEditorTexts::tr("Reset All"), dialog), "pbResetAll");
    pbResetAll->setToolTip(HotKeyEditorTexts::tr("Reset all hotkeys to their original values"));
    grid->addWidget(pbResetAll, 7, 1);

    buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
    grid->addWidget(buttonBox, 9, 1, 1, 2);
    // The other columns keep stretch 0, so width gained by enlarging the window goes to the
    // category list.
    grid->setColumnStretch(0, kCategoryStretch);

    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // Each call puts its second widget right after its first, so the calls must run from the front
    // of the chain to its end.
    QWidget::setTabOrder(leSearch, lwCategories);
    QWidget::setTabOrder(lwCategories, twCommands);
    QWidget::setTabOrder(twCommands, ksEditKey);
    QWidget::setTabOrder(ksEditKey, pbClear);
    QWidget::setTabOrder(pbClear, pbExport);
    QWidget::setTabOrder(pbExport, pbImport);
    QWidget::setTabOrder(pbImport, pbResetAll);
    QMetaObject::connectSlotsByName(dialog);
}
