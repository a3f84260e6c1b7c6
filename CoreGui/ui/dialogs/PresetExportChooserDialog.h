#pragma once
// A modal check list of preset names for an export or an import: the operator ticks the
// presets to take, and accept ("Export" or "Import") is only possible while one is ticked.
// Built, run and destroyed by its caller; the checked names come back in list order.

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QListWidget;
class QPushButton;

class PresetExportChooserDialog : public QDialog
{
    Q_OBJECT
public:
    PresetExportChooserDialog(const QString &title, const QStringList &names, bool exporting,
                              const QStringList &checkedNames, QWidget *parent = nullptr);

    // The ticked names, in the order they were given.
    QStringList checkedNames() const;

    QListWidget *list() const { return m_list; }
    QPushButton *acceptButton() const { return m_accept; }

private:
    void updateAcceptButton();

    QListWidget *m_list = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QPushButton *m_accept = nullptr;
};
