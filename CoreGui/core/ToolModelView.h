#pragma once
// What the tool model calls on each view registered with it. Declared here so the model
// needs no widget; the machine-control panels (ControlWidgetBase) implement it. A view
// unregisters itself before it is destroyed.

class QObject;

class ToolModelView
{
public:
    virtual ~ToolModelView() = default;

    // Refreshes the view from the tool model unless the view is `sender`.
    virtual void toolModelUpdated(QObject *sender) = 0;
};
