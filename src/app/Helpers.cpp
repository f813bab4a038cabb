/*
 * Gathers small routines for forms: the wait pointer, centring, the Return key, list column sizing
 * and message boxes. The prompts turn the user's answer into a boolean for the caller, and those
 * that can stop a close also set a cancel flag. Placement relies on the global frmMain, and the
 * duplicate prompt reads municipalities through db.
 */
#include "Helpers.h"

#include "Format.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "Recordset.h"
#include "SystemServices.h"
#include "KeyQueue.h"
#include "Twips.h"
#include "dbClass.h"
#include "mainForm.h"
#include "vekClass.h"
#include "ReturnKey.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTreeWidget>

#include <cmath>

// Paints, timers and other queued events can run inside this call, so the caller's state must
// already be consistent.
bool setClessidra(bool on)
{
    const bool was = SystemServices::setHourglass(on);
    // the pointer is redrawn; keys typed meanwhile wait for the work to end and go where it leaves the
    // focus (the find box of a list or of the tree opening), not to the control that started it
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return was;
}

void centraForm(QWidget *form)
{
    if (!frmMain || !form)
        return;
    QWidget *frame = form;
    // In the workspace the subwindow is what has to move; moving the form would only shift it
    // within its frame.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        frame = sub;
    const QSize area = frmMain->mdiArea()->viewport()->size();
    // in twips, as whole numbers halved by integer division
    const int tx = twips::perPixelX(), ty = twips::perPixelY();
    // With 15 twips per pixel, an area of 801 and a frame of 400 give 6015, halved to 3007, which
    // is pixel 200. A frame larger than the area gives a negative place.
    const long dx = std::lround(double(area.width() - frame->width()) * tx);
    const long dy = std::lround(double(area.height() - frame->height()) * ty);
    frame->move(int(dx / 2 / tx), int(dy / 2 / ty));
}

void enterTab(int &keyAscii)
{
    returnkey::handle(returnkey::Control::Box, keyAscii);
}

// Gives column colIndex, counted from 1, the width that the other columns leave. The caller keeps
// the returned row count and passes it back; 0 has it measured.
qint32 adattaColonna(QTreeWidget *lv, int colIndex, qint32 visibleRows, bool afterAdd, int colCount)
{
    const int items = lv->topLevelItemCount();
    if (visibleRows == 0) {
        // rows that fit: the height of "Tg" in the list's device, without the list's own font
        const int h0 = QFontMetrics(QApplication::font()).boundingRect(QStringLiteral("Tg")).height();
        int h = h0;
        int b = lv->frameWidth() * 2;
        if (!lv->isHeaderHidden())
            b += h + 3;
        const double listHeightPx = lv->height();
        visibleRows = qint32(std::floor((listHeightPx - b) / h));
    } else if (!((afterAdd && items == visibleRows + 1) || (!afterAdd && items == visibleRows))) {
        // Only the row that makes the scroll bar come or go changes the width: with 11 rows
        // fitting, adding the 12th or removing back to 11.
        return visibleRows;
    }
    const int count = colCount == 0 ? lv->columnCount() : colCount;
    int w = lv->width();
    for (int i = 1; i <= count; ++i)
        if (i != colIndex)
            w -= lv->columnWidth(i - 1);
    int s = lv->frameWidth() * 2;
    if (visibleRows < items)
        s += twips::scrollBarWidthPx();
    lv->setColumnWidth(colIndex - 1, std::max(0, w - s));
    return visibleRows;
}

void msgErrore(const QString &heading, const AppError &error)
{
    MessageBoxes::beep();
    const QString hex = hexString(error.number());
    const QString title = heading.isEmpty() ? QStringLiteral("Errore codice: ") + hex
                                            : heading + QStringLiteral(" (") + hex + u')';
    MessageBoxes::show(error.description() + u'\r' + error.source(), mbstyle::Critical, title);
}

bool confermaElimina(const QString &what)
{
    MessageBoxes::beep();
    return showMsg(QStringLiteral("Elimino ") + what + u'\r' + QStringLiteral("sei sicuro?"), 292) ==
           answer::Yes;
}

// True asks the caller to save. False means go on without saving, unless cancel was set; cancel is
// never cleared here, so it must come in false.
bool chiediSalva(bool &cancel, int unloadMode, bool modified, const QString &prompt)
{
    // While chiusuraInCorso is 2, unload modes from 0 up reach the limit, so the question is
    // skipped.
    if (qint16(unloadMode + chiusuraInCorso) < 2 && modified) {
        const int a = MessageBoxes::show(prompt, 35, MessageBoxes::caption());
        if (a == answer::Yes)
            return true;
        if (a == answer::Cancel)
            cancel = true;
    }
    return false;
}

// Gives the same answers as chiediSalva, but chiusuraInCorso does not silence it.
bool chiediSalvaModifiche(bool &cancel, bool modified, const QString &prompt)
{
    if (!modified)
        return false;
    const int a = showMsg(prompt, 35);
    if (a == answer::Yes)
        return true;
    if (a == answer::Cancel)
        cancel = true;
    return false;
}

// True means stop: the user declined a second module. The recordset must stand on the row of the
// module already there.
bool confermaDuplicato(Recordset &rs)
{
    QString text;
    if (rs.field(QStringLiteral("prvIstat")).toLong() == 0) {
        text = QStringLiteral("Esiste già un modulo estero con questo codice fiscale,");
    } else {
        // An unknown municipality still asks the question: its name and sign read as empty.
        const auto com =
            db->comuneDaIstat(rs.field(QStringLiteral("prvIstat")), rs.field(QStringLiteral("comIstat")));
        const QString name = com ? com->value(0) : QString();
        const QString sign = com ? com->value(3) : QString();
        text = QStringLiteral("Esiste già un modulo con questo codice fiscale") + u'\r' +
               QStringLiteral("a ") + name + QStringLiteral(" (") + sign + QStringLiteral(")") + u'\r' +
               QStringLiteral("in ") + nvlStr(rs.field(QStringLiteral("via"))) + u' ' +
               nvlStr(rs.field(QStringLiteral("civico")));
    }
    return showMsg(text + u'\r' + QStringLiteral("vuoi inserirne uno di nuovo?"), 36) == answer::No;
}
