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
    for (bool available : {true, false}) {
        SCOPED_TRACE(available);
        connection.available = available;
        EXPECT_EQ(protocol.IsConnectionAvailable(), available);
    }
    EXPECT_FALSE(connection.IsOpen()); // asking never opens it

    protocol.SetConnection(nullptr);
    EXPECT_FALSE(protocol.IsConnectionAvailable());
}
