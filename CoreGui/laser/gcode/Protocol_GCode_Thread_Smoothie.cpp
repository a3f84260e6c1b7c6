/*
 * Takes the machine and work positions out of a status report and publishes each as its field is
 * met, so one report can update both spaces. No offset is kept and neither position is derived
 * from the other.
 */
#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"

#include "core/AppGlobals.h"

namespace {
constexpr int kLabelLength = 5; // "mpos:" and "wpos:"
}

void Protocol_GCode_Thread_Smoothie::ParseStatusReport(QByteArray line)
{
    ToolState *toolState = appGlobals.toolModel.state();
    for (const QByteArray &field : statusFields(stripReportBrackets(line))) {
        const QByteArray label = field.left(kLabelLength).toLower();
        int space = 0;
        if (label == "mpos:")
            space = PositionSpace::Machine;
        else if (label == "wpos:")
            space = PositionSpace::Work;
        else
            continue;
        QList<QByteArray> values = field.mid(kLabelLength).split(',');
        // A position with fewer than two values ends the report; one already published stays.
        if (values.size() < 2)
            return;
        AxisPosition raw;
        OptionalFloat *axes[] = {&raw.x, &raw.y, &raw.z, &raw.u};
        // Values pair with axes by place, x, y, z, u, and further ones are ignored. An axis
        // becomes valid only when its number parses.
        for (qsizetype i = 0; i < values.size() && i < 4; ++i) {
            QByteArray value = values.at(i);
            if (value.startsWith(','))
                value.remove(0, 1);
            else if (value.endsWith('>'))
                value.chop(1);
            bool ok = false;
            const float v = value.toFloat(&ok);
            if (ok) {
                axes[i]->value = v;
                axes[i]->valid = true;
            }
        }
        toolState->setPositionIn(mapped(raw), space, this);
    }
}

bool Protocol_GCode_Thread_Smoothie::UsesSmoothieReplies()
{
    return true;
}
