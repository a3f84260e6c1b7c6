// The program's ports and lock name: the built-in ones without the start-up override, and the
// pair and the lock moved together with it.
#include "core/ProgramPorts.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// KERFORA_COMMAND_PORT as a row sets it (the test main has set it for this process); the
// value before comes back afterwards.
class CommandPortVariable
{
public:
    CommandPortVariable() : saved(qgetenv(kCommandPortVariable)), hadOne(qEnvironmentVariableIsSet(kCommandPortVariable)) {}
    ~CommandPortVariable()
    {
        if (hadOne)
            qputenv(kCommandPortVariable, saved);
        else
            qunsetenv(kCommandPortVariable);
    }
    void set(const char *value)
    {
        if (value)
            qputenv(kCommandPortVariable, value);
        else
            qunsetenv(kCommandPortVariable);
    }

private:
    QByteArray saved;
    bool hadOne;
};

TEST(ProgramPorts, WithoutTheOverrideTheProgramKeepsItsPortsAndLock)
{
    const ProgramPorts builtIn;
    EXPECT_EQ(builtIn.command, 19840);
    EXPECT_EQ(builtIn.reply, 19841);
    EXPECT_EQ(builtIn.lockName, QStringLiteral("KerforaMutex.lock"));

    CommandPortVariable variable;
    variable.set(nullptr);
    EXPECT_EQ(programPortsFromEnvironment(), builtIn);
}

TEST(ProgramPorts, TheOverrideMovesThePairAndTheLockTogether)
{
    struct Case
    {
        const char *value;
        quint16 command; // 0: the built-in ports
        const char *lockName;
    };
    const Case cases[] = {
        {"23000", 23000, "KerforaMutex-23000.lock"},
        {"1", 1, "KerforaMutex-1.lock"},
        {"65534", 65534, "KerforaMutex-65534.lock"},
        {"", 0, nullptr},
        // Not a port with a reply port above it: the program stays on its own.
        {"65535", 0, nullptr},
        {"0", 0, nullptr},
        {"-5", 0, nullptr},
        {"19840x", 0, nullptr},
        {"port", 0, nullptr},
    };
    CommandPortVariable variable;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        variable.set(c.value);
        const ProgramPorts got = programPortsFromEnvironment();
        if (c.command == 0) {
            EXPECT_EQ(got, ProgramPorts());
            continue;
        }
        EXPECT_EQ(got.command, c.command);
        EXPECT_EQ(got.reply, c.command + 1);
        EXPECT_EQ(got.lockName, QString::fromLatin1(c.lockName));
    }
}

TEST(ProgramPorts, TestsRunOnAPairOfTheirOwn)
{
    // Set by the test main before any test ran; a window made now binds these.
    EXPECT_NE(programPorts().command, kDefaultCommandPort);
    EXPECT_NE(programPorts().reply, kDefaultReplyPort);
    EXPECT_EQ(programPorts().reply, programPorts().command + 1);
    EXPECT_NE(programPorts().lockName, QString::fromLatin1(kDefaultLockName));
    EXPECT_EQ(qEnvironmentVariableIntValue(kCommandPortVariable), programPorts().command);
}

} // namespace
