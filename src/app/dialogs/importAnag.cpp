#include "importAnag.h"

#include "CadenzaVista.h"
#include "Fonts.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "MessageBoxes.h"
#include "Connection.h"
#include "ConversioneComuni.h"
#include "Recordset.h"
#include "dbClass.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSet>

#include <optional>

importAnag::importAnag(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Importazione anagrafiche anno precedente"), 520, 250, false);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));

    m_sll = new slxLabel(this);
    m_sll->setCaption(QStringLiteral("Questa procedura legge ed importa le anagrafiche delle ditte inserite "
                                     "durante il precedente esercizio"));
    m_sll->setMultiLine(true);
    m_sll->setAlignment(2);
    m_sll->setAppearance(11);
    m_sll->setGeometry(0, 0, 520, 52);

    const char *labels[3] = {
        "Ditte elaborate:", "Ditte importate:", "Ditte scartate perchè già presenti in archivio:"};
    for (int i = 0; i < 3; ++i) {
        auto *l = new slxLabel(this);
        l->setCaption(QString::fromUtf8(labels[i]));
        l->setAlignment(1);
        l->setGeometry(8, 64 + i * 32, 390, 26);
        m_slt[i] = new slxText(this);
        m_slt[i]->setControlType(2);
        m_slt[i]->setIntDigits(6);
        m_slt[i]->setLocked(true);
        m_slt[i]->setAlignment(1);
        m_slt[i]->setShowZero(true);
        m_slt[i]->setAppearance(5);
        m_slt[i]->setGeometry(404, 64 + i * 32, 100, 26);
        m_slt[i]->setValue(Value(0));
    }
    // said only when last year's registry holds firms without a tax code
    m_senzaCodice = new QLabel(this);
    m_senzaCodice->setGeometry(8, 206, 240, 32);
    m_senzaCodice->setWordWrap(true);
    m_senzaCodice->setFont(windowsFont(QStringLiteral("Verdana"), 8.25, false));
    m_senzaCodice->hide();
    m_pb = new QProgressBar(this);
    m_pb->setGeometry(8, 166, 504, 20);
    m_pb->setTextVisible(false);
    m_pb->setRange(0, 1);
    m_pb->setValue(0);

    m_slb[Importa] = new slxButton(this);
    m_slb[Importa]->setCaption(QStringLiteral("Importa"));
    m_slb[Importa]->setGeometry(256, 206, 124, 32);
    m_slb[Annulla] = new slxButton(this);
    m_slb[Annulla]->setCaption(QStringLiteral("Annulla"));
    m_slb[Annulla]->setGeometry(386, 206, 124, 32);
    if (frmMain) {
        m_slb[Importa]->setPicture(frmMain->img16(8));
        m_slb[Annulla]->setPicture(frmMain->img16(2));
    }
    connect(m_slb[Importa], &slxButton::Click, this, &importAnag::importa);
    connect(m_slb[Annulla], &slxButton::Click, this, &importAnag::secondoPulsante);
    setCancelButton(m_slb[Annulla], [this]() { m_slb[Annulla]->click(); });
}

void importAnag::formLoad()
{
    finestraCorrente = 106;
    m_slb[Importa]->setFocus();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void importAnag::formUnload(bool &cancel)
{
    // the copy cannot be left halfway by closing the window: only "Interrompi" stops it
    if (m_running) {
        cancel = true;
        return;
    }
    finestraCorrente = 100;
}

void importAnag::secondoPulsante()
{
    if (m_running)
        m_cancel = true;
    else
        unload(unloadmode::FormCode);
}

void importAnag::importa()
{
    m_cancel = false;
    m_running = true;
    setCursor(Qt::WaitCursor);
    m_slb[Annulla]->setCaption(QStringLiteral("Interrompi"));
    m_slb[Annulla]->setFocus();
    m_slb[Annulla]->setCursor(Qt::BusyCursor);
    m_slb[Importa]->setEnabled(false);
    m_pb->setMinimum(0);
    m_pb->setValue(0);
    QCoreApplication::processEvents();

    bool opened = false;
    try {
        opened = db->oldRsOpen(QStringLiteral("SELECT * FROM Ditte ORDER BY CodFisc"));
    } catch (const AppError &) {
        opened = false;
    }
    if (!opened) {
        db->listRs.close();
        MessageBoxes::show(QStringLiteral("Errore apertura database anagrafiche anno precedente"),
                           mbstyle::Critical, vek->Caption());
    } else {
        Recordset &old = db->listRs;
        m_pb->setMaximum(old.recordCount());
        // The columns are copied by name: last year's table may hold them in another order.
        QStringList thisYear;
        {
            Recordset probe;
            probe.open(QStringLiteral("SELECT * FROM Ditte WHERE (CodFisc = '')"), db->vekCnn);
            for (int i = 0; i < probe.fieldCount(); ++i)
                thisYear << probe.fieldName(i);
        }
        // Each common column is looked up once: its number in last year's query and in this year's.
        struct Common
        {
            int from;
            int to;
        };
        QVector<Common> common;
        for (int i = 0; i < old.fieldCount(); ++i)
            for (int j = 0; j < thisYear.size(); ++j)
                if (thisYear[j].compare(old.fieldName(i), Qt::CaseInsensitive) == 0)
                    common.append({i, j});
        const int codFiscCol = old.fieldIndex(QStringLiteral("CodFisc"));
        // The municipality codes: a firm of a municipality merged away since last year takes its
        // successor's codes, as a declaration copied from last year does.
        auto colonna = [&thisYear](const char *name) {
            for (int j = 0; j < thisYear.size(); ++j)
                if (thisYear[j].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return j;
            return -1;
        };
        const int prvDa = old.fieldIndex(QStringLiteral("prvIstat"));
        const int comDa = old.fieldIndex(QStringLiteral("comIstat"));
        const int prvA = colonna("prvIstat");
        const int comA = colonna("comIstat");
        const bool conComuni = prvDa >= 0 && comDa >= 0 && prvA >= 0 && comA >= 0;
        // The firms are written in batches, each one transaction: a commit per firm would make a
        // long import wait on the disk. A batch is committed before the user is asked whether to
        // stop and when the copy ends in any way, so an interrupted import keeps what it imported.
        constexpr int batchSize = 250;
        Connection &cnn = db->vekCnn;
        int letti = 0, importati = 0, confermati = 0, inBatch = 0;
        int senzaCodice = 0;              // read and not inserted, but not "already present" either
        std::optional<Transaction> lotto; // the batch being written; rolls back unless committed
        auto conferma = [&]() {
            if (lotto) {
                lotto->commit();
                lotto.reset();
            }
            confermati = importati;
            inBatch = 0;
        };
        auto mostra = [&]() {
            m_pb->setValue(letti);
            m_slt[Elaborate]->setValue(Value(letti));
            m_slt[Importate]->setValue(Value(importati));
            m_slt[Scartate]->setValue(Value(letti - importati - senzaCodice));
            m_senzaCodice->setText(QStringLiteral("Ditte senza codice fiscale, non importate: ") +
                                   QString::number(senzaCodice));
            m_senzaCodice->setVisible(senzaCodice > 0);
        };
        // The counters and the progress bar are redrawn at the pace of `CadenzaVista`, and whenever
        // the copy pauses or ends. Pending events (the "Interrompi" button) are handled every few
        // milliseconds.
        CadenzaVista cadenza;
        QElapsedTimer ultimiEventi;
        ultimiEventi.start();
        const QString selectDitta = QStringLiteral("SELECT * FROM Ditte WHERE (CodFisc = ?)");
        try {
            const ConversioneComuni conversione(cnn);
            while (!old.eof()) {
                if (!lotto)
                    lotto.emplace(cnn);
                const QString codFisc = nvlStr(old.field(codFiscCol));
                if (!codFisc.isEmpty()) {
                    Recordset rs;
                    rs.open(selectDitta, cnn, Recordset::LockType::Optimistic, {Value(codFisc)});
                    if (rs.eof()) {
                        rs.addNew();
                        for (const Common &c : std::as_const(common))
                            rs.setField(c.to, old.field(c.from));
                        const Value prv = conComuni ? old.field(prvDa) : Value();
                        const Value com = conComuni ? old.field(comDa) : Value();
                        if (prv.isNumber() && com.isNumber()) {
                            const QPair<qint32, qint32> ora =
                                conversione.converti(prv.toLong(), com.toLong());
                            if (ora != qMakePair(prv.toLong(), com.toLong())) {
                                rs.setField(prvA, Value(ora.first));
                                rs.setField(comA, Value(ora.second));
                            }
                        }
                        rs.update();
                        ++importati;
                        ++inBatch;
                    }
                    rs.close();
                } else {
                    ++senzaCodice;
                }
                ++letti;
                if (inBatch >= batchSize)
                    conferma();
                if (cadenza.tocca())
                    mostra();
                if (ultimiEventi.elapsed() >= 5) {
                    QCoreApplication::processEvents();
                    ultimiEventi.restart();
                }
                if (m_cancel) {
                    conferma();
                    mostra();
                    MessageBoxes::beep();
                    if (showMsg(QStringLiteral("Annullo importazione delle anagrafiche, sei sicuro?"), 292) ==
                        answer::Yes)
                        break;
                    m_cancel = false;
                }
                old.moveNext();
            }
            conferma();
            mostra();
        } catch (const AppError &e) {
            // A firm that cannot be written stops the copy; the firms written before it stay. When
            // the engine has already undone the batch (a full disk) or cannot commit it, the counts
            // go back to what the last commit kept.
            bool kept = false;
            try {
                if (lotto && cnn.inTransaction()) {
                    lotto->commit();
                    kept = true;
                }
            } catch (const AppError &) {
            }
            lotto.reset(); // what was not committed is rolled back
            if (!kept) {
                letti -= importati - confermati;
                importati = confermati;
            }
            mostra();
            msgErrore(QString(), e);
        }
        db->listRs.close();
    }
    m_running = false;
    m_slb[Annulla]->setCaption(QStringLiteral("Chiudi"));
    unsetCursor();
    m_slb[Annulla]->unsetCursor();
}
