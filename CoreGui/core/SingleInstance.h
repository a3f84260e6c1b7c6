#pragma once
// One running instance per user, and the hand-off of a file to it. The running instance holds
// a lock file, "KerforaMutex.lock" (core/ProgramPorts.h) in the user's runtime folder; a later
// start that finds it held sends its file to the running instance's command port as one UDP
// datagram on the loopback interface, waits for the answer and ends. Testing for the lock and
// taking it are one step, so two starts at the same moment cannot both become the running
// instance. Start-up and shut-down code on the GUI thread.

#include <QByteArray>
#include <QString>

inline constexpr char kHandOffPrefix[] = "LOADFILE:";
// How long a later start waits for the answer: the window reads its port every 250 ms and
// answers once it has opened the file.
inline constexpr int kHandOffAnswerMs = 5000;

// The folder of the lock: the user's runtime folder, or without one a folder of this user's
// own in the temporary folder (created 0700; refused when it is anyone else's or open to
// others). Empty when there is no such folder.
QString singleInstanceLockFolder();
QString singleInstanceLockPath(); // empty with the folder

enum class InstanceLock {
    Taken,         // this process holds the lock now
    HeldByAnother, // a live process holds it
    Unavailable,   // no lock folder, or the lock file could not be made (logged)
};
// Takes the lock unless a live process holds it, without waiting. A lock left by a process
// that has died is taken over: staleness is decided by its process id alone, never by age,
// because a running instance keeps its lock for days.
InstanceLock takeSingleInstanceLock();
bool holdsSingleInstanceLock();
// Lets the lock go and removes its file; nothing when this process does not hold it.
void releaseSingleInstanceLock();
// True when a live process other than this one holds the lock.
bool anotherInstanceHoldsLock();

// False when, at start-up, another process already held the lock; true before the decision.
bool isPrimaryInstance();
// The start-up's single-instance decision.
void setPrimaryInstance(bool primary);

// The handed-over path: `argument` made absolute against `workingFolder`, the folder of the
// process that sends it, so that the running instance opens the file the user meant.
QString handOffPath(const QString &argument, const QString &workingFolder);
// "LOADFILE:" and the path in UTF-8, no terminator.
QByteArray handOffDatagram(const QString &path);

enum class HandOff {
    NotSent,    // nothing to hand over, no running instance, or the datagram could not go
    Opened,     // the running instance answered "OK"
    Sent,       // it went, but another program holds the reply port, so no answer is read
    Refused,    // the running instance answered "!" (a dialog is open there): not opened
    Unanswered, // no answer within kHandOffAnswerMs, or the command port is another user's
};
struct HandOffResult
{
    HandOff outcome = HandOff::NotSent;
    QString path; // what was handed over, once it was
};

// Sends the last argument to the running instance's command port (core/ProgramPorts.h) and
// waits for its answer: NotSent without an argument, when the first argument is "-d" or when
// no other instance holds the lock. The datagram goes from the reply port, so the answer
// comes back to the sending socket, which stays open until then (the running instance serves
// only senders it can tell are its own user's). A datagram that could not go, a refusal and a
// missing answer are logged.
HandOffResult forwardToRunningInstance(int argc, char **argv);
