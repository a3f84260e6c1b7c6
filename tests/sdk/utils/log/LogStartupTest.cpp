// The log line as the library starts: before anything switches the service, a console made
// when the library was loaded writes every line, at level Debug, in its default layout. This
// binary holds only this test, so that nothing has replaced that console yet.
#include "utils/log/LogMgr.h"
#include "utils/log/Logger.h"

#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <regex>

TEST(LogStartup, TheLoadTimeConsoleWritesEveryLevel)
{
    EXPECT_EQ(LogMgr::instance()->getLogLevel(), LogLevel::Debug);
    sdktest::StdoutCapture out;
    Logger(LogLevel::Debug, "Utils", "%s", "debug");
    Logger(LogLevel::Error, "Param", "%s", "colorMgr loaded.");
    const std::string text = out.text();
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(^\d{8} \d\d:\d\d:\d\d\[\d+\] \[D\] \[Utils\] ==> debug\n)"
                                                  R"(\d{8} \d\d:\d\d:\d\d\[\d+\] \[E\] \[Param\] ==> colorMgr loaded\.\n$)")))
        << text;
}
