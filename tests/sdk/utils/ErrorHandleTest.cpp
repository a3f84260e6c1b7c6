/*
 * Checks how an ErrorHandle passes errors to its handler and how the shared instance comes and
 * goes. Handles local to a test cover the default answer, a custom handler and copies, while
 * ErrorHandleSwitch drives the shared one. The test of the shared instance is one ordered sequence
 * of load, second load, unload and fresh load, and its line counts depend on that order. It
 * expects no instance at its start and unloads at its end, because the instance outlives a single
 * test.
 */
#include "utils/ErrorHandle.h"
#include "utils/InitParam.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace utils {

// The private start and stop of the shared instance, as utils::load and unload reach them.
struct ErrorHandleSwitch
{
    static SdkError load() { return ErrorHandle::load(InitParam()); }
    static void unload() { ErrorHandle::unload(); }
};

} // namespace utils

namespace {

using utils::ErrorHandle;
using utils::ErrorHandleSwitch;
using utils::ErrorResponseType;
using Answers = EnumFlags<ErrorResponseType>;

const Answers kAbortOrIgnore{ErrorResponseType::Abort, ErrorResponseType::Ignore};

// Keeps the order of logging, so an index into the result tells which message of that level came
// first.
std::vector<std::string> linesAt(const sdktest::CapturingLogService &service, LogLevel level)
{
    std::vector<std::string> texts;
    for (const sdktest::CapturedLine &line : service.lines) {
        if (line.level == level)
            texts.push_back(line.text);
    }
    return texts;
}

// The size test must come first: the sizes are unsigned, so for a text shorter than the tail the
// subtraction would wrap to a huge position.
bool endsWith(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ErrorHandleTest, DefaultHandlerAbortsWhateverItIsOffered)
{
    ErrorHandle handle;
    EXPECT_EQ(handle.raiseError(SdkError::NotFound, kAbortOrIgnore), ErrorResponseType::Abort);
    // The answer stays Abort for an empty set and even for a set that offers only Ignore, so the
    // default handler does not look at what is allowed.
    EXPECT_EQ(handle.raiseError(SdkError::NotFound, Answers()), ErrorResponseType::Abort);
    EXPECT_EQ(handle.raiseError(SdkError::NotFound, Answers(ErrorResponseType::Ignore)),
              ErrorResponseType::Abort);
}

TEST(ErrorHandleTest, HandlerSeesCodeAndSetsAndItsAnswerIsNotChecked)
{
    ErrorHandle handle;
    // The handler holds this vector by reference, and so does the copy made below, so it must live
    // as long as either of them is raised on.
    std::vector<std::pair<SdkError, std::uint8_t>> calls;
    handle.setErrorHandler([&calls](SdkError code, Answers allowed) {
        calls.emplace_back(code, allowed.toByte());
        return ErrorResponseType::Ignore;
    });
    // Ignore is answered although only Abort was allowed: the raiser gets it unchanged.
    EXPECT_EQ(handle.raiseError(SdkError::OutOfMemory, Answers(ErrorResponseType::Abort)), ErrorResponseType::Ignore);
    // A warning offers no answers, so the handler sees an empty set, byte 0, where the error above
    // gave byte 1 for Abort alone.
    handle.raiseWarning(SdkError::LoadFailed);
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0], std::make_pair(SdkError::OutOfMemory, std::uint8_t{1}));
    EXPECT_EQ(calls[1], std::make_pair(SdkError::LoadFailed, std::uint8_t{0}));

    // A copy keeps the handler; an empty function puts the default back.
    const ErrorHandle copy = handle;
    handle.setErrorHandler(ErrorHandle::Handler());
    EXPECT_EQ(handle.raiseError(SdkError::OutOfMemory, kAbortOrIgnore), ErrorResponseType::Abort);
    EXPECT_EQ(copy.raiseError(SdkError::OutOfMemory, kAbortOrIgnore), ErrorResponseType::Ignore);
}

TEST(ErrorHandleTest, InstanceLivesFromLoadToUnloadAndASecondLoadKeepsTheHandler)
{
    sdktest::LogCaptureScope capture;
    // Asking before a load gives null and logs an error, the first of the two counted at the end.
    EXPECT_EQ(ErrorHandle::instance(), nullptr);
    std::vector<std::string> errors = linesAt(*capture.service, LogLevel::Error);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_TRUE(endsWith(errors[0], "please call ErrorHandle::load first!")) << errors[0];
    EXPECT_EQ(capture.service->lines[0].module, "Utils");

    ASSERT_EQ(ErrorHandleSwitch::load(), SdkError::Success);
    // Holding a shared_ptr lets the test compare identity after the second load and still use the
    // object after unload.
    const std::shared_ptr<ErrorHandle> first = ErrorHandle::instance();
    ASSERT_NE(first, nullptr);
    first->setErrorHandler([](SdkError, Answers) { return ErrorResponseType::Ignore; });

    ASSERT_EQ(ErrorHandleSwitch::load(), SdkError::Success);
    // The second load reports success but keeps the object, so the handler set above still
    // answers.
    EXPECT_EQ(ErrorHandle::instance(), first);
    EXPECT_EQ(ErrorHandle::instance()->raiseError(SdkError::OutOfMemory, kAbortOrIgnore), ErrorResponseType::Ignore);

    ErrorHandleSwitch::unload();
    // A holder keeps its instance; the shared one is gone.
    EXPECT_EQ(first->raiseError(SdkError::OutOfMemory, kAbortOrIgnore), ErrorResponseType::Ignore);
    // This query logs the second error line.
    EXPECT_EQ(ErrorHandle::instance(), nullptr);

    const std::vector<std::string> debug = linesAt(*capture.service, LogLevel::Debug);
    // The second load logs its message too although it creates nothing, hence three lines for two
    // loads and one unload.
    ASSERT_EQ(debug.size(), 3U);
    EXPECT_TRUE(endsWith(debug[0], "ErrorHandle loaded."));
    EXPECT_TRUE(endsWith(debug[1], "ErrorHandle loaded."));
    EXPECT_TRUE(endsWith(debug[2], "ErrorHandle unloaded."));
    EXPECT_EQ(linesAt(*capture.service, LogLevel::Error).size(), 2U);

    // A load after unload starts afresh, with the default handler.
    ASSERT_EQ(ErrorHandleSwitch::load(), SdkError::Success);
    EXPECT_EQ(ErrorHandle::instance()->raiseError(SdkError::OutOfMemory, kAbortOrIgnore), ErrorResponseType::Abort);
    // Leaves no shared instance behind for whatever runs next in this process.
    ErrorHandleSwitch::unload();
}

} // namespace
