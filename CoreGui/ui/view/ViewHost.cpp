#include "ui/view/ViewHost.h"

ViewHost &ViewHost::none()
{
    static ViewHost host;
    return host;
}
