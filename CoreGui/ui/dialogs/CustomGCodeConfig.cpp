#include "ui/dialogs/CustomGCodeConfig.h"

#include "core/AppGlobals.h"
#include "laser/Protocol.h"
#include "laser/ProtocolSettingDef.h"
#include "ui/dialogs/ProtocolSettingsUI.h"

#include <QScrollArea>
#include <QVBoxLayout>

CustomGCodeConfig::CustomGCodeConfig(QWidget *parent) : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    rowsHolder = new QWidget(scroll);
    rowsHolder->setObjectName(QStringLiteral("settingsRows"));
    rowsLayout = new QVBoxLayout(rowsHolder);
    scroll->setWidget(rowsHolder);
}

CustomGCodeConfig::~CustomGCodeConfig() = default;

void CustomGCodeConfig::load(DeviceDefinition *device, Protocol *protocol)
{
    // The rows of an earlier load go with their holder's children.
    while (QLayoutItem *item = rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    panel.reset();
    if (!device || !protocol)
        return;
    panel = std::make_unique<ProtocolSettings::ProtocolSettingsUI>(protocol, device);
    connect(panel.get(), &ProtocolSettings::ProtocolSettingsUI::SettingChanged, this,
            &CustomGCodeConfig::SettingsCallback);
    panel->setThemeStyles(&appGlobals.themeStyles);
    for (const ProtocolSettingDef &def : protocol->GetCustomSettingDefs()) {
        if (def.machineKind != ProtocolSettingDef::kAnyMachine
            && def.machineKind != ProtocolSettingDef::kLaserMachine)
            continue;
        if (QWidget *row = panel->addSetting(def, rowsHolder))
            rowsLayout->addWidget(row);
    }
    rowsLayout->addStretch(1);
    panel->applyAllDependencies();
    SettingsCallback(QString());
}

void CustomGCodeConfig::save(Protocol *)
{
    if (panel)
        panel->saveSettings();
}

void CustomGCodeConfig::saveTo(DeviceDefinition *target) const
{
    if (panel)
        panel->saveSettingsTo(target);
}

void CustomGCodeConfig::SettingsCallback(QString)
{
    // The comment and accessory checks of the G-code blocks come with the block editors; the
    // rows themselves need nothing more here.
}
