#include "modalClass.h"

#include "AppError.h"
#include "FormRegistry.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Logo.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "WindowSwitching.h"
#include "dbClass.h"
#include "mainForm.h"
#include "vekClass.h"

#include <sqlite3.h>

namespace {

// The firm fields, in the order of the registry's columns below.
Value modalClass::*const kCampiDitta[9] = {&modalClass::CodiceFiscale,
                                           &modalClass::ragioneSociale,
                                           &modalClass::istatProvincia,
                                           &modalClass::istatComune,
                                           &modalClass::via,
                                           &modalClass::civico,
                                           &modalClass::cap,
                                           &modalClass::prefisso,
                                           &modalClass::telefono};
const char *const kColonneDitta[9] = {"codFisc", "ragSoc", "prvIstat", "comIstat", "via",
                                      "civico",  "cap",    "prefTel",  "telefono"};

// The inserts of a new firm by the fields salvaDitta writes: tax code and name, then the address, then
// the phone. A firm whose tax code the registry holds already (whatever its case: the key compares
// without it) is left as it is: the only constraint the insert can meet is that key, the tax code being
// there. The columns are named as the registry's schema names them, as a recordset on the table names
// them in the message of a value too wide.
const char *const kInserisciDitta[3] = {
    "INSERT OR IGNORE INTO Ditte (CodFisc, RagSoc) VALUES (?, ?)",
    "INSERT OR IGNORE INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico, CAP) VALUES (?, ?, ?, ?, "
    "?, ?, ?)",
    "INSERT OR IGNORE INTO Ditte (CodFisc, RagSoc, prvIstat, comIstat, Via, Civico, CAP, prefTel, telefono) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"};
const int kCampiInseriti[3] = {2, 7, 9};

} // namespace

bool modalClass::getDitta(const Value &codFisc)
{
    const QString s = nvlStr(codFisc);
    if (s.isEmpty())
        return false;
    // Read from the registry every time, never answered from the firm read last: another copy of the
    // program on the same database may have changed or deleted the firm since, and a form filled from
    // a copy kept here would store the old name and address without a word.
    return leggiDitta(s);
}

bool modalClass::leggiDitta(const QString &codFisc)
{
    if (!db->listRsOpen(QStringLiteral("SELECT * FROM Ditte WHERE (CodFisc = ?)"), {Value(codFisc)}))
        return false;
    Recordset &rs = db->listRs;
    for (int i = 0; i < 9; ++i)
        this->*kCampiDitta[i] = rs.field(QString::fromLatin1(kColonneDitta[i]));
    db->listRs.close();
    return true;
}

bool modalClass::getRifiuto(const Value &codRif)
{
    const QString code = nvlStr(codRif);
    if (!codiceRifiuto.isEmpty() && codiceRifiuto == code)
        return true;
    if (!db->listRsOpen(QStringLiteral("SELECT * FROM Rifiuti WHERE (rifCod = ?)"), {Value(code)}))
        return false;
    Recordset &rs = db->listRs;
    codiceRifiuto = nvlStr(rs.field(QStringLiteral("rifCod")));
    descRifiuto = nvlStr(rs.field(QStringLiteral("rifDesc")));
    Pericoloso = nvlStr(rs.field(QStringLiteral("rifClass"))) == QLatin1String("P");
    return true;
}

bool modalClass::showDitte(const Value &codFisc)
{
    Status = false;
    Key = codFisc;
    mostraDialogo(QStringLiteral("Anagrafiche"));
    if (Status) {
        Status = leggiDitta(nvlStr(Key));
        // the list showed it as read: another window of the program may have deleted it since
        if (!Status)
            showMsg(
                QStringLiteral("Attenzione, la ditta scelta (codice fiscale %1) non è più presente "
                               "nell'anagrafica: è stata eliminata da un'altra finestra del programma o da "
                               "un altro utente.")
                    .arg(nvlStr(Key)),
                mbstyle::Exclamation);
    }
    return Status;
}

void modalClass::showConnect()
{
    Status = false;
    if (!apriDialogo(102))
        return;
    mostraDialogo(QStringLiteral("Connetti"));
    try {
        if (Status && vek->Utente.isEmpty()) {
            auto rs = db->vekRs(QStringLiteral("SELECT RagSoc FROM Setup"));
            if (!rs->eof())
                vek->Utente = nvlStr(rs->field(QStringLiteral("ragSoc")));
            rs->close();
            if (!vek->Utente.isEmpty())
                Logo::mostraUtente(vek->Utente);
            else
                showRegistra();
        }
    } catch (const AppError &e) {
        // the menus follow what the failed link left, whatever it was
        msgErrore(QStringLiteral("Connessione database VEK"), e);
    }
    frmMain->abilitaMenu();
}

bool modalClass::showDichiarazioni(qint32 Sa1ID, const QString &cFisc)
{
    Status = false;
    Key = Value(Sa1ID);
    Codice = Value(cFisc);
    mostraDialogo(QStringLiteral("listDic"));
    // The list showed this year's declarations as read: another window of the program may have
    // deleted the chosen one since, and the caller would open another in its place without a word.
    if (Status && Sa1ID != -1 && !dichiarazionePresente(Key)) {
        Status = false;
        showMsg(
            QStringLiteral("Attenzione, la dichiarazione scelta (%1, codice fiscale %2) non è più presente "
                           "in archivio: è stata eliminata da un'altra finestra del programma o da un altro "
                           "utente.")
                .arg(nvlStr(ragioneSociale), nvlStr(Codice)),
            mbstyle::Exclamation);
    }
    return Status;
}

bool modalClass::dichiarazionePresente(const Value &saID)
{
    const bool presente =
        db->listRsOpen(QStringLiteral("SELECT saID FROM SezAnag WHERE (saID = ?)"), {Value(saID.toLong())});
    db->listRs.close();
    return presente;
}

bool modalClass::showModuli(const QString &Intestazione, Recordset &rs, const Value &moduliRT_SP)
{
    Status = false;
    if (rs.recordCount() < 2) {
        showMsg(QStringLiteral("Lista non disponibile."), mbstyle::Information);
        return false;
    }
    Codice = Value(Intestazione);
    Cursore = &rs;
    cursorBookMark = rs.bookmark();
    showModuliRT_SP = !moduliRT_SP.isNull() && !moduliRT_SP.isEmpty() && moduliRT_SP.toBool();
    mostraDialogo(QStringLiteral("listMod"));
    Cursore = nullptr;
    return Status;
}

bool modalClass::showRegCE(const QString &regCod)
{
    Status = false;
    Key = Value(regCod);
    mostraDialogo(QStringLiteral("listRegCE"));
    return Status;
}

bool modalClass::showAttEco(const QString &codAttEco)
{
    Status = false;
    Key = Value(codAttEco);
    mostraDialogo(QStringLiteral("listAtt"));
    return Status;
}

void modalClass::showRegistra()
{
    Status = false;
    if (!apriDialogo(103))
        return;
    mostraDialogo(QStringLiteral("Registra"));
    if (Status)
        mostraDialogo(QStringLiteral("importAnag"));
}

void modalClass::showExport()
{
    Status = false;
    if (!apriDialogo(104))
        return;
    mostraDialogo(QStringLiteral("expForm"));
}

void modalClass::showVerifica(qint32 Modo, qint32 pCodice, bool flagExp)
{
    Status = false;
    if (!apriDialogo(101))
        return;
    checkMode = Modo;
    checkCode = pCodice;
    checkExp = flagExp;
    mostraDialogo(QStringLiteral("Verifica"));
}

Salvataggio modalClass::salvaDitta(qint32 Completa)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM Ditte WHERE (CodFisc = ?)"), db->vekCnn,
            Recordset::LockType::Optimistic, {Value(nvlStr(CodiceFiscale))});
    if (rs.eof()) {
        rs.addNew();
        rs[QStringLiteral("codFisc")] = CodiceFiscale;
        rs[QStringLiteral("ragSoc")] = ragioneSociale;
        if (Completa != 0) {
            rs[QStringLiteral("prvIstat")] = istatProvincia;
            rs[QStringLiteral("comIstat")] = istatComune;
            rs[QStringLiteral("via")] = via;
            rs[QStringLiteral("civico")] = civico;
            rs[QStringLiteral("cap")] = cap;
        }
        if (Completa > 1) {
            rs[QStringLiteral("prefTel")] = prefisso;
            rs[QStringLiteral("telefono")] = telefono;
        }
        rs.update();
    }
    rs.close();
    return Salvataggio::Salvato;
}

Salvataggio modalClass::salvaDitta(qint32 Completa, DitteInBlocco &blocco)
{
    // without a tax code the insert fails on the key's Not Null, as salvaDitta's does
    const QString codFisc = nvlStr(CodiceFiscale);
    if (codFisc.isEmpty())
        return salvaDitta(Completa);
    Connection &cnn = db->vekCnn;
    if (blocco.cnn != &cnn || blocco.generazione != cnn.statementGeneration()) {
        blocco = DitteInBlocco();
        blocco.cnn = &cnn;
        blocco.generazione = cnn.statementGeneration();
    }
    const int campi = Completa == 0 ? 0 : Completa > 1 ? 2 : 1;
    Connection::Comando &inserisci = blocco.inserisci[campi];
    if (!inserisci.stmt)
        inserisci = cnn.comando(QString::fromLatin1(kInserisciDitta[campi]));
    try {
        // each value brought to its column's type as a recordset's field would bring it
        for (int i = 0; i < kCampiInseriti[campi]; ++i)
            Connection::lega(inserisci, i, this->*kCampiDitta[i]);
    } catch (const AppError &) {
        // a value its column does not take stops the save of a firm that is missing only: one the
        // registry holds is left as it is
        if (!blocco.cerca)
            blocco.cerca = cnn.prepare(QStringLiteral("SELECT 1 FROM Ditte WHERE (CodFisc = ?)"));
        Connection::bindValue(blocco.cerca, 1, Value(codFisc));
        const int rc = sqlite3_step(blocco.cerca);
        Connection::reportStatement(blocco.cerca);
        sqlite3_reset(blocco.cerca);
        if (rc == SQLITE_ROW)
            return Salvataggio::Salvato;
        if (rc != SQLITE_DONE)
            cnn.throwError(rc);
        throw;
    }
    cnn.esegui(inserisci);
    return Salvataggio::Salvato;
}
