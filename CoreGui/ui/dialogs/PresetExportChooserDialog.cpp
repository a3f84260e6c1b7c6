/*
 * Fills a check list with the given names and derives both the result and the accept button's
 * state from the check marks, with no separate record of the choice. A changed item leads to
 * updateAcceptButton(), which asks the same checkedNames() the caller reads afterwards.
 */
#include "ui/dialogs/PresetExportChooserDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

PresetExportChooserDialog::PresetExportChooserDialog(const QString &title, const QStringList &names,
                                                     bool exporting, const QStringList &checkedNames,
                                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PresetExportChooserDialog"));
    setWindowTitle(title);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lwPresets"));
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, m_list);
        // These flags replace the defaults and leave out selecting and editing, so a row can be
        // ticked but its text stays the given name.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(checkedNames.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(m_list);
    m_buttons = new QDialogButtonBox(this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_accept = m_buttons->addButton(exporting ? tr("Export") : tr("Import"), QDialogButtonBox::AcceptRole);
    m_buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after the list is filled and m_accept exists, because setting the check
    // states above could already emit itemChanged. The call below sets the button's first state.
    connect(m_list, &QListWidget::itemChanged, this, [this] { updateAcceptButton(); });
    updateAcceptButton();
}

QStringList PresetExportChooserDialog::checkedNames() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        if (item->checkState() == Qt::Checked)
            out.append(item->text());
    }
    return out;
}

void PresetExportChooserDialog::updateAcceptButton()
{
    m_accept->setEnabled(!checkedNames().isEmpty());
}
