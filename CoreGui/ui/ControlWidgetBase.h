#pragma once
// Base of the machine-control panels: registered with the global tool model for as
// long as it exists, and refreshed by it when the tool settings or state change.

#include "core/ToolModelView.h"

#include <QWidget>

class ControlWidgetBase : public QWidget, public ToolModelView
{
    Q_OBJECT
public:
    explicit ControlWidgetBase(QWidget *parent = nullptr);
    ~ControlWidgetBase() override;

    // Refreshes the panel from the tool model unless the panel is `sender`.
    void toolModelUpdated(QObject *sender) override;
};
