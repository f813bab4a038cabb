#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// What an open or save dialog is asked.
struct FileDialogRequest
{
    bool save = false;
    QString title;
    QString initialDir;
    QString fileName;
    // Filter in the platform's form: "description|pattern|description|pattern" (patterns split by ";").
    QString filter;
    int filterIndex = 1; // 1-based
    QString defaultExt;  // without the point
    bool mustExist = false;
    bool overwritePrompt = false;
};

class FileDialogResponder
{
public:
    virtual ~FileDialogResponder() = default;
    // The chosen full path, or an empty text for Cancel.
    virtual QString respond(const FileDialogRequest &request) = 0;
};

// The program's open and save dialogs; tests answer them through a responder.
class FileDialogs
{
public:
    static QString run(const FileDialogRequest &request, QWidget *parent = nullptr);
    static void setResponder(FileDialogResponder *responder);
    // Turns "desc|*.a;*.b|desc2 (*.*)|*.*" into Qt's "desc (*.a *.b)" and "desc2 (*.*)": a
    // description that already shows its patterns in brackets does not get them twice.
    static QStringList qtFilters(const QString &filter);
    // A file size as the dialog's list shows it: "512 byte", "1,5 KB", "12 MB".
    static QString dimensione(qint64 bytes);
    // The dialog's own widgets (not the desktop's), its file list in Italian with uncut headings.
    static void italiano(QFileDialog &dlg);
};
