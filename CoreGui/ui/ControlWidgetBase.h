#pragma once
// Base of the machine-control panels: registered with the global tool model for as
// long as it exists, and refreshed by it when the tool settings or state change.

#include <QWidget>

class ControlWidgetBase : public QWidget
{
    Q_OBJECT
public:
    explicit ControlWidgetBase(QWidget *parent = nullptr);
    ~ControlWidgetBase() override;

    // Refreshes the panel from the tool model unless the panel is `sender`.
    virtual void toolModelUpdated(QObject *sender);
};
