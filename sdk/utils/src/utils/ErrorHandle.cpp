/*
 * Keeps one shared ErrorHandle whose replaceable callback decides how a reported SdkError is
 * answered. load creates the object, instance hands out shared pointers to it, and unload drops
 * the held reference, so load has to run first.
 */
#include "utils/ErrorHandle.h"

#include "utils/InitParam.h"
#include "utils/log/UtilsLog.h"

#include <new>
#include <utility>

namespace utils {

namespace {

ErrorResponseType defaultHandler(SdkError, EnumFlags<ErrorResponseType>)
{
    return ErrorResponseType::Abort;
}

// Made empty when the library is loaded; set and cleared only by load and unload, which run
// while no other thread uses the library.
std::shared_ptr<ErrorHandle> &sharedInstance()
{
    static std::shared_ptr<ErrorHandle> instance;
    return instance;
}

} // namespace

ErrorHandle::ErrorHandle()
    : m_handler(defaultHandler)
{
}

std::shared_ptr<ErrorHandle> ErrorHandle::instance()
{
    const std::shared_ptr<ErrorHandle> &held = sharedInstance();
    // Without a prior load this only logs; the caller still receives an empty pointer.
    if (!held)
        UTILS_LOG(LogLevel::Error, "please call ErrorHandle::load first!");
    return held;
}

// An empty handler restores the default, so the raise methods still have something to call.
void ErrorHandle::setErrorHandler(Handler handler)
{
    m_handler = handler ? std::move(handler) : Handler(defaultHandler);
}

ErrorResponseType ErrorHandle::raiseError(SdkError code, EnumFlags<ErrorResponseType> allowed) const
{
    return m_handler(code, allowed);
}

// Passes an empty set of allowed responses and drops the handler's answer.
void ErrorHandle::raiseWarning(SdkError code) const
{
    m_handler(code, EnumFlags<ErrorResponseType>());
}

SdkError ErrorHandle::load(InitParam)
{
    std::shared_ptr<ErrorHandle> &held = sharedInstance();
    // A repeated load keeps the existing object and its handler.
    if (!held) {
        try {
            held = std::make_shared<ErrorHandle>();
        } catch (const std::bad_alloc &) {
            UTILS_LOG(LogLevel::Error, "not enough memory to initialize ErrorHandle");
            return SdkError::OutOfMemory;
        }
    }
    UTILS_LOG(LogLevel::Debug, "ErrorHandle loaded.");
    return SdkError::Success;
}

void ErrorHandle::unload()
{
    sharedInstance().reset();
    UTILS_LOG(LogLevel::Debug, "ErrorHandle unloaded.");
}

} // namespace utils
