/*
 * Asks for the path of a file to open or save, through a Qt dialog whose list reads in Italian, or
 * through a responder when one is set. `run` checks the responder first; otherwise it builds the
 * dialog, has `italiano` install the list's proxy model, then applies the request with its filter
 * turned into Qt's form by `qtFilters`. The proxy only rewrites what the list displays, taking
 * sizes from `dimensione`, so the file system model beneath stays as it is. The responder pointer
 * is shared by every call of `run`.
 */
#include "FileDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

namespace {
// Not owned: whoever sets it keeps it alive for as long as it is set. Null means real dialogs.
FileDialogResponder *g_responder = nullptr;

// The columns of the dialog's file list in Italian, whatever Qt's own translation holds: the
// headers, sizes in KB / MB / GB with a decimal comma, "Cartella" and "File XYZ" as kinds, dates
// as dd/mm/yyyy.
class ElencoFileItaliano : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
            case 0:
                return QStringLiteral("Nome");
            case 1:
                return QStringLiteral("Dimensione");
            case 2:
                return QStringLiteral("Tipo");
            case 3:
                return QStringLiteral("Ultima modifica");
            default:
                break;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    // Only displayed text of the columns after the name is replaced; icons, alignment and the
    // other roles come from the source model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *fs = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!fs || role != Qt::DisplayRole || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        // `fileInfo` belongs to the source model, so the proxy's index must be mapped back before
        // it is used there.
        const QModelIndex src = mapToSource(index);
        const QFileInfo info = fs->fileInfo(src);
        switch (index.column()) {
        case 1:
            return info.isDir() ? QString() : FileDialogs::dimensione(info.size());
        case 2:
            if (info.isDir())
                return QStringLiteral("Cartella");
            // The suffix is what follows the last point: "a.tar.gz" gives "File GZ", and a name
            // without a point gives "File".
            return info.suffix().isEmpty() ? QStringLiteral("File")
                                           : QStringLiteral("File ") + info.suffix().toUpper();
        case 3:
            return info.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

} // namespace

// Divides by 1024 until the value drops below it: 12582912 bytes become 12288 KB, then 12, shown
// as "12 MB".
QString FileDialogs::dimensione(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 byte").arg(bytes);
    const char *unita[] = {"KB", "MB", "GB", "TB"};
    double v = double(bytes) / 1024;
    int i = 0;
    // The bound on `i` stops at TB, the last entry of `unita`, however large the size.
    while (v >= 1024 && i < 3) {
        v /= 1024;
        ++i;
    }
    // one decimal below ten, whole numbers above, as the desktop shows them
    const QLocale it(QLocale::Italian, QLocale::Italy);
    return it.toString(v, 'f', v < 10 ? 1 : 0) + u' ' + QLatin1String(unita[i]);
}

void FileDialogs::italiano(QFileDialog &dlg)
{
    // Comes first, because the proxy model and the tree view looked up below exist only in Qt's
    // own widget dialog.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog is the proxy's parent and deletes it.
    dlg.setProxyModel(new ElencoFileItaliano(&dlg));
    dlg.setViewMode(QFileDialog::Detail);
    // once the dialog shows: each column at least as wide as its heading, and the dialog wide
    // enough to show every column whole, so that no heading is cut
    QTimer::singleShot(0, &dlg, [d = &dlg]() {
        // Looked up by the object name Qt gives its detail list; if it is not found, the widths
        // stay as they are.
        auto *vista = d->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!vista)
            return;
        QHeaderView *h = vista->header();
        const QFontMetrics fm(h->font());
        for (int c = 0; c < h->count(); ++c) {
            // The header's model is the proxy, so the width is measured on the Italian heading.
            const QString testo = h->model()->headerData(c, Qt::Horizontal).toString();
            const int minima = fm.horizontalAdvance(testo) +
                               2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                               h->style()->pixelMetric(QStyle::PM_HeaderMarkSize) + 8;
            if (h->sectionSize(c) < minima)
                h->resizeSection(c, minima);
        }
        // What the columns lack: 700 pixels of columns in a viewport of 620 give 80, to which the
        // width of a vertical scroll bar is added, as it may take room from the list.
        const int manca = h->length() - vista->viewport()->width();
        if (manca > 0)
            d->resize(d->width() + manca + vista->verticalScrollBar()->sizeHint().width(), d->height());
    });
}

void FileDialogs::setResponder(FileDialogResponder *responder)
{
    g_responder = responder;
}

// Parts are read in pairs; a last description without a pattern is dropped, and an empty filter
// gives an empty list.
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
            // The length leaves out both brackets: for "desc2 (*.*)", `open` is 6 and the size 11,
            // so 3 characters, "*.*", are compared. Splitting both sides makes "*.a; *.b" equal to
            // "*.a;*.b".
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
    // The responder gets the request unchanged, with the filter still in the platform's form, and
    // no dialog is built.
    if (g_responder)
        return g_responder->respond(request);
    QFileDialog dlg(parent ? parent : QApplication::activeWindow(), request.title, request.initialDir);
    italiano(dlg);
    dlg.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // `mustExist` counts only when opening; a save may always name a new file.
    dlg.setFileMode(request.save ? QFileDialog::AnyFile
                                 : (request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    // Qt's option is the negative one, hence the inversion.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    const QStringList filters = qtFilters(request.filter);
    dlg.setNameFilters(filters);
    // An index outside 1 to the number of filters selects nothing, leaving the dialog's own
    // choice.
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
