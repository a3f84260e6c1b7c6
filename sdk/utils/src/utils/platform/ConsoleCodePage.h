#pragma once

// The console's input and output code pages. A Linux terminal takes UTF-8 already and has no
// code page to set, so here this does nothing.

namespace utils::platform {

void setConsoleCodePages(unsigned codePage);

} // namespace utils::platform
