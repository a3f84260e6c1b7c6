#pragma once
// The editor of a device's saved positions (the Move panel's Manage): a table of name, x, y, z
// and include-Z, with the current head position added as a new row, rename in place, delete and
// reorder. On OK the device's list is replaced by the table's. Made and run modally by the
// panel, which owns it for the run; GUI thread only.

#include "document/DeviceDefinition.h"

#include <QDialog>
#include <QList>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTableWidget;

class StoredCoordinatesEditor : public QDialog
{
    Q_OBJECT

public:
    enum Column { NameColumn, XColumn, YColumn, ZColumn, IncludeZColumn, ColumnCount };

    explicit StoredCoordinatesEditor(QWidget *parent = nullptr);
    ~StoredCoordinatesEditor() override;

    // The device whose list is edited (not owned); its positions fill the table.
    void setDevice(DeviceDefinition *device);
    // The head's position in millimetres, which Add Current stores.
    void setCurrentPosition(float x, float y, float z);
    // Whether Z is offered: without it the Z columns are hidden and new rows leave Z out.
    void setZOffered(bool offered);

    // The table's rows as positions, in order; rows without a name are left out.
    QList<UserCoord> editedPositions() const;

    QTableWidget *table = nullptr;
    QPushButton *pbAddCurrent = nullptr;
    QPushButton *pbDelete = nullptr;
    QPushButton *pbMoveUp = nullptr;
    QPushButton *pbMoveDown = nullptr;
    QLabel *lblNote = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

public slots:
    void accept() override;

protected:
    // Return in an X, Y or Z cell takes what was typed and ends that cell's edit; the
    // dialog's OK is not pressed by it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appendRow(const UserCoord &coord);
    UserCoord rowPosition(int row) const;
    void moveSelectedRow(int by);
    void updateButtons();
    // A name no row has yet: "Position n".
    QString freshName() const;

    DeviceDefinition *device = nullptr;
    float currentX = 0.0f;
    float currentY = 0.0f;
    float currentZ = 0.0f;
    bool zOffered = false;
};
