/*
 * Tests the registry of driver types and the driver that stands in when there is no machine. Three
 * static descriptors enter a global linked list as they are constructed; the tests walk that list,
 * look names up in it and create drivers through a descriptor's factory. The order and count
 * checks hold only while these three are the sole descriptors in the program. The last test goes
 * the whole way from a name to a created driver and its answers.
 */
#include "laser/ProtocolDescriptor.h"
#include "laser/design/Protocol_Dummy.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Hands ownership of the new object to the caller; the tests put what createProtocol returns into
// a unique_ptr at once.
Protocol *makeDummy()
{
    return new Protocol_Dummy;
}

// Static like the real types, so the registry holds them until exit.
ProtocolDescriptor design{QStringLiteral("No Machine"), QStringLiteral(":/res/icons/ghostie.png"),
                          10, makeDummy};
ProtocolDescriptor grbl{QStringLiteral("GRBL"), QStringLiteral(":/res/icons/grbl_logo.png"), 0, 3,
                        nullptr};
ProtocolDescriptor ruida{QStringLiteral("Ruida"), QString(), 2, 0, nullptr};

} // namespace

// Statics in one source file are constructed from top to bottom, so moving one of the definitions
// above changes the order expected here.
TEST(ProtocolDescriptor, RegistryKeepsConstructionOrder)
{
    const ProtocolDescriptor *expected[] = {&design, &grbl, &ruida};
    const ProtocolDescriptor *d = firstProtocolDescriptor();
    for (const ProtocolDescriptor *e : expected) {
        SCOPED_TRACE(e->name.toStdString());
        // This has to be an ASSERT: if the list ended early, the next line would step through a
        // null pointer.
        ASSERT_EQ(d, e);
        d = d->nextDescriptor();
    }
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(protocolDescriptorRegistry().count, 3);
    EXPECT_FALSE(protocolDescriptorRegistry().ownsNodes);
}

TEST(ProtocolDescriptor, ConstructorsTakeKindsAndDefaults)
{
    EXPECT_EQ(design.connectionKinds, QList<int32_t>{10});
    EXPECT_EQ(grbl.connectionKinds, (QList<int32_t>{0, 3}));
    EXPECT_EQ(grbl.logoResource, QStringLiteral(":/res/icons/grbl_logo.png"));
    EXPECT_TRUE(grbl.helpText.isEmpty());
    EXPECT_FLOAT_EQ(grbl.defaultWidth, 0.0f);
    EXPECT_FLOAT_EQ(grbl.defaultFinishY, 0.0f);
    EXPECT_TRUE(grbl.models.isEmpty());
    EXPECT_FALSE(grbl.fixedOrigin);
    EXPECT_TRUE(grbl.originChoosable);
    EXPECT_FALSE(grbl.defaultMirrorX);
    EXPECT_FALSE(grbl.defaultMirrorY);
    EXPECT_FALSE(grbl.sizeFixed);
    EXPECT_FALSE(grbl.homeChoosable);
    EXPECT_TRUE(grbl.defaultHomeOnStartup);
    EXPECT_TRUE(grbl.zChoosable);
    EXPECT_FALSE(grbl.defaultEnableZ);
    EXPECT_TRUE(grbl.listed);
    EXPECT_EQ(grbl.familyText(), QStringLiteral("GCode"));
}

TEST(ProtocolDescriptor, LookupIsExactAndCreationNeedsAFactory)
{
    struct Case
    {
        const char *name;
        const ProtocolDescriptor *found;
        bool creates;
    };
    const Case cases[] = {
        {"No Machine", &design, true},
        {"GRBL", &grbl, false}, // registered, but its factory is still empty
        {"grbl", nullptr, false},
        {"GRBL ", nullptr, false},
        {"", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(findProtocolDescriptor(name), c.found);
        // An unknown name and a null factory both give null, so finding a descriptor, as for GRBL,
        // does not promise that a driver can be created.
        std::unique_ptr<Protocol> created(createProtocol(name));
        EXPECT_EQ(created != nullptr, c.creates);
    }
}

TEST(Protocol_Dummy, AnswersForDesignOnly)
{
    std::unique_ptr<Protocol> p(createProtocol(QStringLiteral("No Machine")));
    ASSERT_NE(dynamic_cast<Protocol_Dummy *>(p.get()), nullptr);
    EXPECT_EQ(p->GetName(), QStringLiteral("No Machine"));
    EXPECT_TRUE(p->Initialize());
    EXPECT_EQ(p->SendJob("G0", QString(), 0), Protocol::kJobRefused);

    OptionalFloat x, y, z, u;
    QByteArray job;
    QRectF bounds;
    // The answers are computed while the table is built, before the loop runs, so job already
    // holds whatever GenerateCuts left in it when it is checked at the end.
    const struct
    {
        const char *operation;
        bool answer;
    } cases[] = {
        {"AllowsComms", p->AllowsComms()},
        {"SupportsGoToOrigin", p->SupportsGoToOrigin()},
        {"SupportsOutlineFrame", p->SupportsOutlineFrame()},
        {"SupportsJobFile", p->SupportsJobFile()},
        {"GetPosition", p->GetPosition(x, y, z, u)},
        {"JogXY", p->JogXY(1, 1, 100, 0, 0)},
        {"JogZ", p->JogZ(1, 10, 0, 0)},
        {"Home", p->Home()},
        {"GenerateCuts", p->GenerateCuts(nullptr, nullptr, job, bounds)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.operation);
        EXPECT_FALSE(c.answer);
    }
    EXPECT_TRUE(p->GetJobFileType().isEmpty());
    EXPECT_TRUE(p->GetJobFileFilter().isEmpty());
    EXPECT_TRUE(job.isEmpty());
}
