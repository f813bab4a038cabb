#pragma once

#include <QByteArray>
#include <QString>

// What qpdf's structural check (cross-reference table, objects, every stream decoded, every page's
// content parsed) says of a file: its exit code (0 clean, 2 errors, 3 warnings) and what it wrote, as
// the qpdf program gives them for "qpdf --check <file>".
struct QpdfCheck
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs that check inside the test process, with the qpdf library: the same job the qpdf program runs,
// without starting a process for each file (a test program checks hundreds of files, and starting a
// program from a test process under the sanitizers costs more than the check itself).
QpdfCheck qpdfCheck(const QString &path);

// The number of pages qpdf reads in a file, as "qpdf --show-npages" gives it; -1 when it gives none.
int qpdfPageCount(const QString &path);
