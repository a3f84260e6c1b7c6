#pragma once
// How wide a text a line edit (a spin box's too) can show whole: its contents less its text
// margins and the room it keeps on each side of the text.

#include <QLineEdit>

namespace testsupport {

// The toolkit's line edit keeps this much room on each side of its text inside its contents.
inline constexpr int kLineEditTextMargin = 2;

inline int lineEditTextRoom(const QLineEdit &edit)
{
    return edit.contentsRect().marginsRemoved(edit.textMargins()).width() - 2 * kLineEditTextMargin;
}

} // namespace testsupport
