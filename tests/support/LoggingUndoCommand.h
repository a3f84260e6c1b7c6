#pragma once
// An undo command that changes nothing and logs "undo <name>", "redo <name>" and
// "delete <name>" as they happen, for tests of code that holds, records or drops commands.

#include "document/undo/UndoNode.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace testsupport {

class LoggingUndoCommand : public UndoNode
{
public:
    LoggingUndoCommand(QString name, QStringList *log, int32_t type = UndoType::None)
        : commandName(std::move(name)), log(log), type(type)
    {
    }
    ~LoggingUndoCommand() override { log->append("delete " + commandName); }

    QString name() const override { return commandName; }
    void undo() override { log->append("undo " + commandName); }
    void redo() override { log->append("redo " + commandName); }
    int32_t typeId() const override { return type; }

private:
    QString commandName;
    QStringList *log;
    int32_t type;
};

} // namespace testsupport
