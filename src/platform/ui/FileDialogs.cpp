#include "FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {
FileDialogResponder *g_responder = nullptr;
} // namespace

void FileDialogs::setResponder(FileDialogResponder *responder)
{
    g_responder = responder;
}

QStringList FileDialogs::qtFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        QString desc = parts[i];
        // the description may already show its patterns in brackets; Qt reads the last bracket pair
        out << QStringLiteral("%1 (%2)").arg(desc, patterns);
    }
    return out;
}

QString FileDialogs::run(const FileDialogRequest &request, QWidget *parent)
{
    if (g_responder)
        return g_responder->respond(request);
    QFileDialog dlg(parent ? parent : QApplication::activeWindow(), request.title, request.initialDir);
    dlg.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(request.save ? QFileDialog::AnyFile
                                 : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    const QStringList filters = qtFilters(request.filter);
    dlg.setNameFilters(filters);
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dlg.selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.defaultExt.isEmpty())
        dlg.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty())
        dlg.selectFile(request.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return QFileInfo(dlg.selectedFiles().first()).absoluteFilePath();
}
