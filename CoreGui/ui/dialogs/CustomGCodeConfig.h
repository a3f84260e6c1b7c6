#pragma once
// The settings page of a user-defined G-code device: the driver's own options laid out as
// rows by a ProtocolSettingsUI it keeps, saved into the device on request. Lives on the
// device settings dialog's "Custom GCode" tab; the device and the driver belong to others.

#include <QWidget>

#include <memory>

class DeviceDefinition;
class Protocol;
class QVBoxLayout;

namespace ProtocolSettings {
class ProtocolSettingsUI;
}

class CustomGCodeConfig : public QWidget
{
    Q_OBJECT
public:
    explicit CustomGCodeConfig(QWidget *parent = nullptr);
    ~CustomGCodeConfig() override;

    // Builds the rows of the driver's definitions for laser machines; a second load starts over.
    void load(DeviceDefinition *device, Protocol *protocol);
    // The rows' values into the device; nothing before load.
    void save(Protocol *protocol);
    // The same values into another record, to see what save would write.
    void saveTo(DeviceDefinition *target) const;
    ProtocolSettings::ProtocolSettingsUI *settingsUI() const { return panel.get(); }

public slots:
    void SettingsCallback(QString key);

private:
    QWidget *rowsHolder = nullptr;
    QVBoxLayout *rowsLayout = nullptr;
    std::unique_ptr<ProtocolSettings::ProtocolSettingsUI> panel;
};
