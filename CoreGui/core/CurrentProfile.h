#pragma once
// The profile this run uses: which entry of the profile list the settings folder belongs to.
// One global record, built empty before main and destroyed after it; the start-up fills it
// once the profiles are read, and the main window's title shows its name. GUI thread only.

#include <QString>

struct CurrentProfile
{
    QString key;  // the profile's key in the profile list
    QString name; // display name
    QString icon; // icon name
    bool isDefault = false; // the settings folder is the default profile's
};

extern CurrentProfile currentProfile;
