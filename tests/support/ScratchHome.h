#pragma once
// A home of its own for a test: while a ScratchHome lives, HOME, XDG_CONFIG_HOME and the
// working directory point into one fresh temporary folder, so nothing the test (or a child it
// starts) reads or writes touches the user's own files. The three come back when it goes.
//
// Beside it, child runs of the test binary itself: for behaviour fixed once per process (a
// cache, the environment before the application object) and for rows that need an
// unprivileged user because the suite may run as root.

#include "support/Oracle.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;

namespace testsupport {

class ScratchHome
{
public:
    ScratchHome();
    ~ScratchHome();
    ScratchHome(const ScratchHome &) = delete;
    ScratchHome &operator=(const ScratchHome &) = delete;

    bool isValid() const { return m_valid; }
    QString root() const { return m_dir.path(); }
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }         // HOME
    QString configHome() const { return m_dir.filePath(QStringLiteral("config")); } // XDG_CONFIG_HOME
    QString workDir() const { return m_dir.filePath(QStringLiteral("work")); }      // working directory

    // Gives the whole folder to the user unprivileged children run as, so they can write in
    // it; a test then takes away what a row needs taken away. False when that fails.
    bool shareWithUnprivileged() const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    QByteArray m_savedHome;
    bool m_hadHome = false;
    QByteArray m_savedConfigHome;
    bool m_hadConfigHome = false;
    QString m_savedWorkDir;
};

struct ChildOptions
{
    QStringList args;                // after the test selection, in this order
    QMap<QString, QString> setEnv;   // on top of this process's environment
    QStringList unsetEnv;
    QString workDir;                 // empty: this process's working directory
    bool unprivileged = false;       // as "nobody" when this process is root
    int timeoutMs = 60000;
};

// Gives the folder and everything in it to the user unprivileged children run as (nothing to
// do when this process is not root). False when that fails.
bool shareTreeWithUnprivileged(const QString &root);

// Runs this test binary again with only `test` ("Suite.Name") selected and KF_TEST_CHILD set.
ToolResult runTestChild(const QString &test, const ChildOptions &options = {});
// True inside such a child; a test meant only for children skips itself otherwise.
bool inTestChild();
// Empty when an unprivileged child can run here; otherwise the reason, for GTEST_SKIP.
QString unprivilegedChildUnavailable();

// Another user's processes, for tests of what the program serves to whom: empty when this
// process is root and can start programs as the unprivileged user; otherwise the reason, for
// GTEST_SKIP.
QString anotherUserUnavailable();
// Starts `program` as the unprivileged user; false, with nothing started, where
// anotherUserUnavailable() gives a reason.
bool startAsAnotherUser(QProcess &process, const QString &program, const QStringList &args);

// One "key=value" line for the parent to read back from the child's output.
void reportToParent(const char *key, const QString &value);
// The value the child reported under `key`; `found` (when given) tells a missing key from an
// empty value.
QString reportedValue(const QByteArray &childOut, const char *key, bool *found = nullptr);

} // namespace testsupport
