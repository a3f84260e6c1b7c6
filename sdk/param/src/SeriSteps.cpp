#include "param/SeriSteps.h"

#include <memory>

utils::ErrorResponseType askErrorHandler(SdkError code)
{
    // A client may load records before it starts the utility library; it then gets what the
    // default handler would answer rather than a dereference of the empty instance.
    const std::shared_ptr<utils::ErrorHandle> handle = utils::ErrorHandle::instance();
    if (!handle)
        return utils::ErrorResponseType::Abort;
    return handle->raiseError(code, {utils::ErrorResponseType::Abort, utils::ErrorResponseType::Ignore});
}
