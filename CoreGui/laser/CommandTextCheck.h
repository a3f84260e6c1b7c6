#pragma once
// Whether a piece of command text reaches a text-based controller as the commands it reads as.
// The console checks its one line with it and a macro each of its lines, before anything goes
// out. Plain functions, any thread.

#include <QString>

// The first character of a command line that the controller would not take as part of it.
struct CommandTextRefusal
{
    enum class Reason {
        None,
        // Would end or split the line on the wire.
        ControlCharacter,
        // Has no byte of its own in Latin-1, the controllers' character set.
        OutsideLatin1,
        // GRBL acts on every byte from 0x80 up the moment it arrives (overrides, coolant, the
        // safety door), whatever line it stands in.
        GrblRealtime,
    };
    Reason reason = Reason::None;
    char32_t character = 0;

    bool refused() const { return reason != Reason::None; }
};

// The first character of `line` refused: a control character other than tab, one outside
// Latin-1, or on GRBL any from 0x80 up.
CommandTextRefusal commandLineRefusal(const QString &line, bool grbl);

// The same for every line of a text whose lines end with line feeds or carriage returns; the
// line ends themselves are taken.
CommandTextRefusal commandTextRefusal(const QString &text, bool grbl);

// A character as "U+00A0".
QString codePointName(char32_t c);
