#include "FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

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
    const auto patternList = [](const QString &text) {
        return text.split(QRegularExpression(QStringLiteral("[; ]+")), Qt::SkipEmptyParts);
    };
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList patterns = patternList(parts[i + 1]);
        const QString &desc = parts[i];
        // Qt takes the patterns from the last bracket pair of the text it shows; a description
        // that already ends with its own patterns in brackets is shown as it stands
        if (desc.endsWith(u')')) {
            const qsizetype open = desc.lastIndexOf(u'(');
            if (open >= 0 && patternList(desc.mid(open + 1, desc.size() - open - 2)) == patterns) {
                out << desc;
                continue;
            }
        }
        out << QStringLiteral("%1 (%2)").arg(desc, patterns.join(u' '));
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
