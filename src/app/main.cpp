// Start-up of the program: opens the year database delivered next to the executable.
#include "AppError.h"
#include "Connection.h"
#include "Recordset.h"

#include <QApplication>
#include <QLabel>

// An AppError from the open or from the count is caught here and its description becomes the
// label's text, so a window appears in both cases. The recordset, declared after the connection,
// goes before it, and both are gone before the label is made.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Vek2015.db");
    QString text;
    try {
        Connection cnn;
        cnn.open(path, Connection::Mode::ReadWrite);
        Recordset rs;
        rs.open(QStringLiteral("SELECT count(*) AS n FROM Comuni"), cnn);
        text = QStringLiteral("%1\n%2 comuni").arg(path).arg(rs.field(0).toLong());
    } catch (const AppError &e) {
        text = e.description();
    }
    QLabel label(text);
    label.setWindowTitle(QStringLiteral("Vek 2015"));
    label.setMinimumSize(480, 120);
    label.show();
    return app.exec();
}
