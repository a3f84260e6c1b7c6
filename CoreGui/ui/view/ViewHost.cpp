#include "ui/view/ViewHost.h"

#include "ui/dialogs/BarCodeWidget.h"
#include "ui/tools/BarCodeCreation.h"

ViewHost &ViewHost::none()
{
    static ViewHost host;
    return host;
}

void ViewHost::showBarCodeDialog(BarCodeWidget *dialog, std::unique_ptr<BarCodeCreation> creation)
{
    creation.reset();
    delete dialog;
}
