#pragma once
// The environment variables that must be in force before the application object exists (the
// GUI framework's high-DPI switches), kept in "env.json" in envFolder(). A short-lived value:
// made, used and dropped at each use; the first use, by the start-up, comes before any other
// thread exists.

#include <QMap>
#include <QString>

class FileOps;

class EnvSettings
{
public:
    using Variables = QMap<QString, QString>; // name to value, in name order

    // The defaults; "env.json" written with them when it does not exist; then readFile.
    EnvSettings();

    // Fills the current values from "env.json": known variables only, a value that is not a
    // JSON string as the empty text, the default for every variable the file lacks. A file
    // that cannot be opened leaves the current values as they are.
    bool readFile();
    // Replaces "env.json" with `source`; the previous file becomes "env.json.old". On failure
    // the previous file is left whole and the reason is logged.
    bool writeFile(const Variables &source);
    bool writeFile(const Variables &source, FileOps &files);
    // Puts every current variable into the process environment.
    void apply() const;

    bool highDpiScaling() const;
    bool roundScaleFactor() const;
    // Takes effect at the next start of the program, once saved.
    void setHighDpiScaling(bool on);
    void setRoundScaleFactor(bool on);
    bool save();

    const Variables &defaults() const { return m_defaults; }
    const Variables &current() const { return m_current; }

    static QString filePath(); // envFolder() + "/env.json"

private:
    Variables m_defaults;
    Variables m_current;
};
