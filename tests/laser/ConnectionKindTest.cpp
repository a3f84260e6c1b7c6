#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"

#include <gtest/gtest.h>

TEST(ConnectionKind, BuiltinKindsInRegistrationOrder)
{
    registerBuiltinConnectionKinds();
    registerBuiltinConnectionKinds(); // a second call adds nothing
    const QList<ConnectionKind> kinds = connectionKinds();
    const struct
    {
        const char *name;
        int32_t id;
    } expected[] = {{"Serial", 0}, {"CDM", 1}, {"UDP", 2}, {"TCP", 3}, {"TCP_R", 4}, {"LibUSB", 5},
                    {"HTTP", 7}, {"None", 10}};
    ASSERT_EQ(kinds.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(kinds.at(qsizetype(i)).shortName, QLatin1String(expected[i].name));
        EXPECT_EQ(kinds.at(qsizetype(i)).id, expected[i].id);
        const ConnectionKind *k = findConnectionKind(expected[i].id);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->shortName, QLatin1String(expected[i].name));
        EXPECT_EQ(findConnectionKindByName(QLatin1String(expected[i].name)), k);
    }
    EXPECT_EQ(findConnectionKind(6), nullptr);
    EXPECT_EQ(findConnectionKind(-1), nullptr);
    EXPECT_EQ(findConnectionKindByName(QStringLiteral("serial")), nullptr);
    EXPECT_EQ(findConnectionKindByName(QString()), nullptr);
}

TEST(ProtocolDescriptor, FamilyTextAndLookup)
{
    static const ProtocolDescriptor ruida{QStringLiteral("Ruida"), QString(), true, false};
    static const ProtocolDescriptor jcz{QStringLiteral("JCZFiber"), QString(), false, true};
    static const ProtocolDescriptor grbl{QStringLiteral("GRBL"), QString(), false, false};
    static const ProtocolDescriptor both{QStringLiteral("Both"), QString(), true, true};
    EXPECT_EQ(ruida.familyText(), QStringLiteral("DSP"));
    EXPECT_EQ(jcz.familyText(), QStringLiteral("Galvo"));
    EXPECT_EQ(grbl.familyText(), QStringLiteral("GCode"));
    EXPECT_EQ(both.familyText(), QStringLiteral("DSP")); // the DSP flag is tested first

    registerProtocolDescriptor(&ruida);
    registerProtocolDescriptor(&grbl);
    registerProtocolDescriptor(nullptr);
    EXPECT_EQ(findProtocolDescriptor(QStringLiteral("GRBL")), &grbl);
    EXPECT_EQ(findProtocolDescriptor(QStringLiteral("grbl")), nullptr);
    EXPECT_EQ(findProtocolDescriptor(QStringLiteral("JCZFiber")), nullptr);
}
