#pragma once

#include <QString>

// The places in the checkout and in the build folder that the tests and the benchmarks reach. They
// are compiled into one source file of their own, made by the build (TestPaths.cpp.in), so that no
// other test file carries the checkout's place: a clone in another folder then finds every other
// test file in the compiler cache.
namespace testPaths {

// A file or folder of the checkout, by its path from the checkout's root.
QString source(const QString &relative);
// A file or folder of the build folder, by its path from the build folder's root.
QString build(const QString &relative);

// The year database as the build delivers it.
QString builtDb();
// The program's executable.
QString programExecutable();
// The database builder (vek-dbbuild).
QString dbBuilder();
// The second program that holds a database file open, for the tests of sharing (empty in a build of
// the benchmarks alone, which makes no test program).
QString dbHolder();
// One copy of the program as far as its start-up asks whether another copy runs (empty likewise).
QString copiaSonda();
// One copy of the program that exports through its dialog and is killed at an instant (empty likewise).
QString esportazioneSonda();

} // namespace testPaths
