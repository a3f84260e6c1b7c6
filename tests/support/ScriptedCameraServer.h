#pragma once
// A scripted network camera in a child process (camera_http_server.py): each path's answer
// comes from a script the test may change while it runs, and every finished request is logged
// with its start and end time and how many requests were open, so pacing can be judged from
// the camera's side. Stops the child when it goes.

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class ScriptedCameraServer
{
public:
    struct Request
    {
        QString path;
        double startMs = 0;
        double endMs = 0;
        int openAtStart = 0;
    };

    ScriptedCameraServer();
    ~ScriptedCameraServer();

    // Starts the child on `port` (0: a free one); false when it did not come up.
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    void setText(const QString &path, const QString &text);
    void setFile(const QString &path, const QString &file);
    void setKind(const QString &path, const QString &kind);
    // Answers nothing for `seconds`, then an empty body.
    void setStall(const QString &path, double seconds);
    // A picture of that size and format ("JPG", "PNG") written to the scratch folder.
    QString writePicture(int width, int height, const char *format);

    QList<Request> log() const;

private:
    void writeScript();

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QJsonObject m_script;
};

} // namespace testsupport
