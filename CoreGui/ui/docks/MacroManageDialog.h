#pragma once
// Edits a device's whole macro list: one row per macro, shown by its label, added, edited,
// deleted and reordered here and handed back with macros() once accepted. The rows are the
// only copy: row i is macro i, its text the label and its user-role data the content. Opened
// window-modal by the macro panel, whose child it is. GUI thread only.

#include <QDialog>
#include <QList>

struct DeviceMacro;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QShowEvent;

class MacroManageDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MacroManageDialog(const QList<DeviceMacro> &macros, QWidget *parent = nullptr);

    // Clears `out` and appends the macro of every row, top to bottom.
    void macros(QList<DeviceMacro> &out) const;
    void addRow(const DeviceMacro &macro);
    DeviceMacro rowMacro(int row) const;
    void setRow(int row, const DeviceMacro &macro);
    // Exchanges the macros of rows a and b and makes b current; nothing unless both are rows.
    void swapRows(int a, int b);
    // Edit and Delete need a current row, Move Up one above it, Move Down one below; Add is
    // always offered.
    void updateButtons();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void onAddClicked();
    void onEditClicked();
    void onDeleteClicked();
    void onUpClicked();
    void onDownClicked();
    void onCurrentRowChanged(int row);
    void onItemDoubleClicked(QListWidgetItem *item);
    void onAddFinished(int result);
    void onEditFinished(int result);

private:
    bool isRow(int row) const;

    QListWidget *list = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *upButton = nullptr;
    QPushButton *downButton = nullptr;
};
