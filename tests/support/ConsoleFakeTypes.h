#pragma once
// Two device types of the tests' own whose drivers are recording FakeProtocols: one that talks
// text (a console, streaming, as the G-code family does) and one that does not (as a DSP
// controller). Both run on the connection kind None. Include in one file of a test binary.

#include "laser/ConnectionKind.h"
#include "laser/ProtocolDescriptor.h"
#include "support/FakeProtocol.h"

namespace testsupport {

inline const QString kConsoleFakeType = QStringLiteral("Test Console Fake");
inline const QString kPlainFakeType = QStringLiteral("Test Plain Fake");

class ConsoleFakeProtocol : public FakeProtocol
{
public:
    explicit ConsoleFakeProtocol(bool console)
    {
        answers[QStringLiteral("HasConsole")] = console;
        answers[QStringLiteral("IsStreaming")] = console;
    }
};

inline Protocol *makeConsoleFake()
{
    return new ConsoleFakeProtocol(true);
}

inline Protocol *makePlainFake()
{
    return new ConsoleFakeProtocol(false);
}

inline const ProtocolDescriptor consoleFakeDescriptor(kConsoleFakeType, QString(), ConnectionKindId::None,
                                                      makeConsoleFake);
inline const ProtocolDescriptor plainFakeDescriptor(kPlainFakeType, QString(), ConnectionKindId::None,
                                                    makePlainFake);

} // namespace testsupport
