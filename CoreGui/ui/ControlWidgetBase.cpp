/*
 * Registers in the constructor and unregisters in the destructor, so the tool model keeps no
 * destroyed panel.
 */
#include "ui/ControlWidgetBase.h"

#include "core/AppGlobals.h"

ControlWidgetBase::ControlWidgetBase(QWidget *parent) : QWidget(parent)
{
    appGlobals.toolModel.registerView(this);
}

ControlWidgetBase::~ControlWidgetBase()
{
    appGlobals.toolModel.unregisterView(this);
}

void ControlWidgetBase::toolModelUpdated(QObject *) {}
