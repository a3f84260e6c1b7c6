#pragma once
// Records every Qt log message (from any thread) while it is alive, instead of printing it.
// One at a time; the previous handler comes back when it is destroyed.

#include <QStringList>
#include <QtGlobal>

namespace testsupport {

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList messages() const;
    bool contains(const QString &text) const; // some message contains `text`
    void clear();

private:
    QtMessageHandler previous = nullptr;
};

} // namespace testsupport
