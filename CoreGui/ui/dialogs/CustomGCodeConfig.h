#pragma once
// The settings page of a user-defined G-code device: the flavour its blocks start from, one
// editable row per G-code block with its live check and example, and the driver's own options
// laid out by a ProtocolSettingsUI it keeps. Lives on the device settings dialog's "Custom
// GCode" tab, which fills it and asks it to save; the device and the driver belong to others.

#include "laser/ProtocolSettingDef.h"
#include "laser/gcode/CustomGCodeBlocks.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <memory>

class BlockEdit;
class DeviceDefinition;
class GCodeTemplateVars;
class Protocol;
class Protocol_GCode_Custom;
class QLabel;
class QSpacerItem;
class Ui_CustomGCodeConfig;

namespace ProtocolSettings {
class ProtocolSettingsUI;
}

class CustomGCodeConfig : public QWidget
{
    Q_OBJECT
public:
    // The check of a row waits this long after its last change.
    static constexpr int kCheckDelayMs = 400;

    explicit CustomGCodeConfig(QWidget *parent = nullptr);
    ~CustomGCodeConfig() override;

    // Fills the page for the device: the flavour list, the block rows (for a custom G-code
    // driver) and the driver's options for laser machines. A second load starts over.
    void load(DeviceDefinition *device, Protocol *protocol);
    // The blocks, the flavour and the options into the device; nothing before load.
    void save(Protocol *protocol);
    // The same values into another record, to see what save would write.
    void saveTo(DeviceDefinition *target) const;
    // Why save would refuse the blocks as the editors hold them; empty when it would not.
    QString blocksProblem() const;

    ProtocolSettings::ProtocolSettingsUI *settingsUI() const { return panel.get(); }
    Ui_CustomGCodeConfig *ui() const { return form.get(); }
    // The rows by block key; null for a key without a row.
    BlockEdit *blockEditor(const QString &key) const { return editors.value(key); }
    QLabel *exampleLine(const QString &key) const { return exampleLines.value(key); }
    QLabel *errorLine(const QString &key) const { return errorLines.value(key); }
    QStringList rowKeys() const { return editors.keys(); }
    // The flavour the rows are built for (0 when the driver's flavour is none of the ten).
    int32_t rowsFlavor() const { return flavorIndex; }
    const QTimer &blockCheckTimer() const { return checkTimer; }
    // The block set the rows are checked with (its comment characters follow the options).
    const CustomGCodeBlocks &checkBlocks() const { return blockSet; }

public slots:
    void onCustomCheckTimer();
    void onCustomBlockChanged();
    void on_cmbFlavor_currentIndexChanged(int index);
    void SettingsCallback(QString key);

private:
    void Populate();
    void BuildOptions();
    void BuildBlocks();
    void AddBlock(const QString &key, const QString &text, const QString &defaultText,
                  const QString &title, const QString &help);
    void CheckBlock(BlockEdit *editor);
    void ClearBlocks();
    void clearOptions();
    static void setEditorHeight(BlockEdit *editor, const QString &text);
    // The non-empty editors' texts by key, with the stored blocks that have no row.
    QMap<QString, QVariant> editedBlocks() const;
    // The flavour index of the selected entry; -1 when none is selected.
    int32_t selectedFlavor() const;

    std::unique_ptr<Ui_CustomGCodeConfig> form;
    DeviceDefinition *device = nullptr;
    Protocol *protocol = nullptr;
    // The same driver when it is a custom G-code one; the blocks are its alone.
    Protocol_GCode_Custom *customDriver = nullptr;
    int32_t flavorIndex = 0;
    QMap<QString, QString> storedBlocks;
    QMap<QString, ProtocolSettingDef> definitions;
    std::unique_ptr<ProtocolSettings::ProtocolSettingsUI> panel;

    // Compiles and runs the rows' texts for their checks; never switched to a flavour.
    CustomGCodeBlocks blockSet;
    QMap<QString, BlockEdit *> editors;
    QMap<BlockEdit *, QString> keyByEditor;
    QMap<QString, QLabel *> exampleLines;
    QMap<QString, QLabel *> errorLines;
    QList<QWidget *> titles;
    QList<QWidget *> separators;
    QSpacerItem *rowsSpacer = nullptr;
    std::unique_ptr<GCodeTemplateVars> exampleValues;
    BlockEdit *pendingEditor = nullptr;
    QTimer checkTimer;
};
