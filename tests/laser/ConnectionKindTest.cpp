/*
 * Checks the table of connection kinds and the protocol descriptors through their lookups by id
 * and by name. The first two tests fill the table with registerConnectionKinds before asking it
 * anything, then hold the list, both lookups and createConnection against each other. The last
 * test builds descriptors of its own, which can be found by name with no step beyond constructing
 * them.
 */
#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/Connection_None.h"

#include <gtest/gtest.h>

TEST(ConnectionKind, BuiltinKindsInRegistrationOrder)
{
    registerConnectionKinds();
    registerConnectionKinds(); // a second call adds nothing
    const QList<ConnectionKind> kinds = connectionKinds();
    // The rows stand in registration order, which is not id order (1, 5, 3, 2, 0, 7, 4, 10), so a
    // position in the list never serves as an id.
    const struct
    {
        const char *name;
        const char *displayName;
        const char *icon;
        int32_t id;
    } expected[] = {
        {"CDM", "Packet/USB", ":/res/icons/usb-off-128.png", 1},
        {"LibUSB", "USB", ":/res/icons/usb-off-128.png", 5},
        {"TCP", "Ethernet/TCP", ":/res/icons/ethernet-off-128.png", 3},
        {"UDP", "Ethernet/UDP", ":/res/icons/ethernet-off-128.png", 2},
        {"Serial", "Serial/USB", ":/res/icons/usb-off-128.png", 0},
        {"HTTP", "Ethernet/HTTP", ":/res/icons/ethernet-off-128.png", 7},
        {"TCP_R", "Kerfora Bridge", ":/res/icons/kf_bridge-128.png", 4},
        {"None", "None", ":/res/icons/ban-128.png", 10},
    };
    // Eight entries, not sixteen after the doubled call; asserted first because at() below needs a
    // valid index.
    ASSERT_EQ(kinds.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const ConnectionKind &kind = kinds.at(qsizetype(i));
        EXPECT_EQ(kind.shortName, QLatin1String(expected[i].name));
        EXPECT_EQ(kind.displayName, QLatin1String(expected[i].displayName));
        EXPECT_EQ(kind.iconPath, QLatin1String(expected[i].icon));
        EXPECT_EQ(kind.kindId, expected[i].id);
        const ConnectionKind *k = findConnectionKind(expected[i].id);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->shortName, QLatin1String(expected[i].name));
        // Both lookups must lead to the same entry, so the pointers are compared and not just the
        // names.
        EXPECT_EQ(findConnectionKindByName(QLatin1String(expected[i].name)), k);
    }
    // 6 falls in the gap between the used ids 5 and 7; names match by exact case, so "serial" does
    // not find "Serial".
    EXPECT_EQ(findConnectionKind(6), nullptr);
    EXPECT_EQ(findConnectionKind(-1), nullptr);
    EXPECT_EQ(findConnectionKindByName(QStringLiteral("serial")), nullptr);
    EXPECT_EQ(findConnectionKindByName(QString()), nullptr);
}

TEST(ConnectionKind, CreateConnectionGivesTheKindOrNull)
{
    registerConnectionKinds();
    // Ids no kind has, and kinds whose class is not part of this build, give no connection.
    const struct
    {
        int32_t id;
        bool asyncSerial;
    } none[] = {{6, false}, {8, true}, {9, false}, {-1, false}, {11, true}};
    for (const auto &c : none) {
        SCOPED_TRACE(c.id);
        const ConnectionKind *kind = findConnectionKind(c.id);
        // An id may have no entry, or an entry with no factory; either way createConnection must
        // answer null.
        if (kind) {
            EXPECT_EQ(kind->factory, nullptr);
        }
        EXPECT_EQ(createConnection(c.id, c.asyncSerial).get(), nullptr);
    }

    for (bool asyncSerial : {false, true}) {
        SCOPED_TRACE(asyncSerial);
        std::unique_ptr<Connection> none10 = createConnection(ConnectionKindId::None, asyncSerial);
        ASSERT_NE(none10.get(), nullptr);
        EXPECT_NE(dynamic_cast<Connection_None *>(none10.get()), nullptr);
        EXPECT_EQ(none10->GetType(), ConnectionKindId::None);
        EXPECT_FALSE(none10->OpenWait(100));
        EXPECT_FALSE(none10->IsOpen());
        EXPECT_EQ(none10->Write("G0 X1\n", 6), 0);
        // Filled beforehand so that a failed read which cleared the buffer or appended to it would
        // show.
        QByteArray buffer("kept");
        EXPECT_FALSE(none10->Read(buffer));
        EXPECT_FALSE(none10->ReadLine(buffer));
        EXPECT_EQ(buffer, QByteArray("kept"));
        // The base answers it keeps.
        EXPECT_TRUE(none10->IsAvailable());
        EXPECT_EQ(none10->MaxDatagramSize(), 0);
        EXPECT_TRUE(none10->GetErrorText().isEmpty());
        // Shutdown has to be harmless on a connection that never opened.
        none10->Shutdown();
        EXPECT_FALSE(none10->IsOpen());
    }
}

TEST(ProtocolDescriptor, FamilyTextAndLookup)
{
    // Static because the lookup hands out the address of the descriptor itself, which must stay
    // valid after this test returns.
    static ProtocolDescriptor ruida{QStringLiteral("Ruida"), QString(), 2, nullptr};
    ruida.isDSP = true;
    static ProtocolDescriptor jcz{QStringLiteral("JCZFiber"), QString(), 5, nullptr};
    jcz.isGalvo = true;
    static ProtocolDescriptor grbl{QStringLiteral("GRBL"), QString(), 0, nullptr};
    static ProtocolDescriptor both{QStringLiteral("Both"), QString(), 0, nullptr};
    both.isDSP = true;
    both.isGalvo = true;
    EXPECT_EQ(ruida.familyText(), QStringLiteral("DSP"));
    EXPECT_EQ(jcz.familyText(), QStringLiteral("Galvo"));
    EXPECT_EQ(grbl.familyText(), QStringLiteral("GCode"));
    EXPECT_EQ(both.familyText(), QStringLiteral("DSP")); // the DSP flag is tested first

    EXPECT_EQ(findProtocolDescriptor(QStringLiteral("GRBL")), &grbl);
    EXPECT_EQ(findProtocolDescriptor(QStringLiteral("JCZFiber")), &jcz);
    EXPECT_EQ(findProtocolDescriptor(QStringLiteral("grbl")), nullptr);
    EXPECT_EQ(findProtocolDescriptor(QStringLiteral("Unregistered")), nullptr);
}
