#pragma once
// The one table of the preferences record's fields, in declared order: name (the key in the
// preferences file), kind, whether it is saved or copied, the device key of a per-device
// value, and a reader and writer of its stored value as JSON. The record's construction gives
// the defaults; the preferences file and copyFrom walk this table instead of naming fields.

#include <QJsonValue>
#include <QList>
#include <QString>

class AppPrefs;

struct AppPrefsField
{
    enum Kind { Bool, Int, Float, Text, TextList, Bytes, FontList, TextMap, DoubleMap, Devices };
    enum Flags : unsigned {
        kRunTime = 0, // lives only while the program runs; copyFrom leaves it alone
        kSaved = 1,   // stored in the preferences file and copied by copyFrom
        kCopied = 2,  // not stored, but copyFrom takes it
        // Kept by DocumentPrefs for every record alike (the job origin): copyFrom has
        // nothing to copy.
        kShared = 4,
        // The model reads it through DocumentPrefs: writing it into the global record
        // passes it on there.
        kPublished = 8,
    };

    const char *name;
    Kind kind;
    unsigned flags;
    const char *deviceKey; // the current device's setting that overrides it; null for none
    // The stored value, read without consulting the device: booleans and numbers as JSON
    // bool and double, byte arrays as Base64 text, font lists as [{"flags", "name"}], maps
    // as objects, the devices as their JSON array.
    QJsonValue (*read)(const AppPrefs &prefs);
    // Stores a value of read's form; a value of another JSON kind leaves the field as it is.
    // Null for the devices, which have their own operations.
    void (*write)(AppPrefs &prefs, const QJsonValue &value);

    bool saved() const { return (flags & kSaved) != 0; }
    bool copied() const { return (flags & (kSaved | kCopied)) != 0; }
};

// Every field of AppPrefs in declared order.
const QList<AppPrefsField> &appPrefsFields();
// The field of that name (exact), null when none.
const AppPrefsField *findAppPrefsField(const QString &name);
