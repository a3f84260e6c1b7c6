// Shared entry for the benchmarks: an offscreen application (bitmaps hold pixmaps and the
// offset engine shows a progress dialog), the default layers, and no debug log lines, so a
// benchmark measures its work and not the log.
#include "document/CutLayerLists.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

void dropDebugMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropDebugMessages);
    QApplication app(argc, argv);
    buildDefaultCutLayers();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
