/*
 * Runs qpdf jobs in-process by handing the library a command line and collecting its messages in
 * strings. Both public functions go through one runner, which turns a thrown exception into an
 * error text and exit code, so callers see a result either way.
 */
#include "QpdfCheck.h"

#include <qpdf/Pl_String.hh>
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>

#include <exception>
#include <memory>
#include <string>

namespace {

QpdfCheck runJob(const QString &option, const QString &path)
{
    QpdfCheck result;
    std::string out;
    std::string err;
    auto logger = QPDFLogger::create();
    logger->setInfo(std::make_shared<Pl_String>("out", nullptr, out));
    // Warnings and errors share one pipeline, so they stay in the order they were written.
    auto errPipe = std::make_shared<Pl_String>("err", nullptr, err);
    logger->setWarn(errPipe);
    logger->setError(errPipe);
    const QByteArray file = path.toLocal8Bit();
    const QByteArray opt = option.toLatin1();
    try {
        QPDFJob job;
        job.setLogger(logger);
        job.setMessagePrefix("qpdf");
        char const *argv[] = {"qpdf", opt.constData(), file.constData(), nullptr};
        job.initializeFromArgv(argv);
        job.run();
        result.exitCode = job.getExitCode();
    } catch (const std::exception &e) {
        // The qpdf program ends with status 2 on an error that stops it (a file it cannot open or read).
        err += std::string("qpdf: ") + e.what() + "\n";
        result.exitCode = QPDFJob::EXIT_ERROR;
    }
    result.out = QByteArray::fromStdString(out);
    result.err = QByteArray::fromStdString(err);
    return result;
}

} // namespace

QpdfCheck qpdfCheck(const QString &path)
{
    return runJob(QStringLiteral("--check"), path);
}

int qpdfPageCount(const QString &path)
{
    const QpdfCheck run = runJob(QStringLiteral("--show-npages"), path);
    // The text decides, not the exit code: "12\n" is trimmed and gives 12, while empty output
    // fails the conversion and gives -1.
    bool ok = false;
    const int pages = run.out.trimmed().toInt(&ok);
    return ok ? pages : -1;
}
