/*
 * Checks what a driver reports about its link: whether a connection is available, and which text
 * describes a problem with it. A MinimalProtocol gets a scripted connection by pointer and is
 * asked again after each change to that connection's public fields, so its answers must follow the
 * connection's present state.
 */
#include "laser/Protocol.h"
#include "support/MinimalProtocol.h"
#include "support/RecordingConnection.h"

#include <gtest/gtest.h>

using testsupport::RecordingConnection;

TEST(ProtocolConnection, AvailabilityFollowsTheAttachedConnection)
{
    testsupport::MinimalProtocol protocol;
    EXPECT_FALSE(protocol.IsConnectionAvailable());

    RecordingConnection connection;
    protocol.SetConnection(&connection);
    EXPECT_EQ(protocol.connection(), &connection);
    // The flag changes while the connection stays attached, so the second round fails if the
    // driver keeps its first answer instead of asking again.
    for (bool available : {true, false}) {
        SCOPED_TRACE(available);
        connection.available = available;
        EXPECT_EQ(protocol.IsConnectionAvailable(), available);
    }
    EXPECT_FALSE(connection.IsOpen()); // asking never opens it

    protocol.SetConnection(nullptr);
    EXPECT_FALSE(protocol.IsConnectionAvailable());
}

namespace {

// A connection that says where it goes and why it failed as told.
class TellingConnection : public RecordingConnection
{
public:
    QString target;
    QString error;
    QString TargetText() override { return target; }
    QString GetErrorText() override { return error; }
};

} // namespace

// Target and error are joined by a colon only when both are present; one alone stands without it.
// An open link gives an empty text even though the connection still holds an error.
TEST(ProtocolConnection, TheProblemNamesTheTargetAndTheLastErrorOnlyWhileTheLinkIsDown)
{
    const struct
    {
        const char *name;
        bool open;
        const char *target;
        const char *error;
        const char *problem;
    } cases[] = {
        {"refused", false, "127.0.0.1:2323", "connection refused", "127.0.0.1:2323: connection refused"},
        {"nothing failed yet", false, "/dev/ttyUSB0", "", "/dev/ttyUSB0"},
        {"a kind that names no target", false, "", "port busy", "port busy"},
        {"a kind that tells nothing", false, "", "", ""},
        {"open: an old failure is no problem", true, "127.0.0.1:23", "connection refused", ""},
    };
    testsupport::MinimalProtocol protocol;
    EXPECT_TRUE(protocol.ConnectionProblem().isEmpty()); // no connection at all
    TellingConnection connection;
    protocol.SetConnection(&connection);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        connection.open = c.open;
        connection.target = QString::fromLatin1(c.target);
        connection.error = QString::fromLatin1(c.error);
        EXPECT_EQ(protocol.ConnectionProblem(), QString::fromLatin1(c.problem));
    }
}
