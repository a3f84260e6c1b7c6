#pragma once
// Stand-in for the desktop's recent-documents list (the Windows shell's). Linux has no
// desktop-wide list the program should write, so registering does nothing. Tests may replace
// the function to see what would be registered.

#include <QString>

using RecentDocumentFunction = void (*)(const QString &path);

// Registers a project file the user has just opened or saved.
void registerRecentDocument(const QString &path);

// Replaces the registration (null restores the one that does nothing).
void setRecentDocumentFunction(RecentDocumentFunction function);
