#pragma once
// Stand-in for registering the program as the handler of its project files (kfpj, kfpj2)
// for the current user. On Linux that is the desktop entry and MIME data a package installs,
// not something the program writes at each start, so this does nothing.

void registerFileAssociations();
