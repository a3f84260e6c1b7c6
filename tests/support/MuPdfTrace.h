#pragma once
// For the tests that hold the PDF import against MuPDF: a one-page file MuPDF reads as it is
// written, and what MuPDF says a file draws (mutool draw -F trace).

#include "Oracle.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// A one-page file with a cross-reference table, so MuPDF reads it without repairing it: catalog
// 1, page tree 2, the 612 x 792 pt page 3 with `resources` in its dictionary, its content 4,
// then `more`, numbered from 5.
inline QByteArray onePageWithXref(const QByteArray &content, const QByteArray &resources = {},
                                  const QList<QByteArray> &more = {})
{
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + (resources.isEmpty() ? QByteArray() : resources + " ")
            + "/Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    objects += more;
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype at : offsets)
        out += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// MuPDF's trace of every page of the file at `path`, on out.
inline ToolResult muPdfTrace(const QString &path)
{
    return runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("trace"),
                                              QStringLiteral("-o"), QStringLiteral("-"), path});
}

} // namespace testsupport
