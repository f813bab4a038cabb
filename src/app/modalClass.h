#pragma once

#include "DichiarazioneVerificata.h"

#include "Connection.h"
#include "Recordset.h"
#include "Salvataggio.h"
#include "Value.h"

#include <QString>

// The dialog hub: opens the shared dialogs and pick lists, and carries their inputs and results
// in its public fields. It also caches one waste code. A registry firm is read from the registry at
// every look-up: another copy of the program may change it at any time.
class modalClass
{
public:
    bool Status = false;
    Value Key;
    Value Codice;
    Recordset *Cursore = nullptr;
    Recordset::Bookmark cursorBookMark = 0; // row of `Cursore`: the current one, then the one chosen
    bool showModuliRT_SP = false;
    Value CodiceFiscale;
    Value ragioneSociale;
    Value istatProvincia;
    Value istatComune;
    Value via;
    Value civico;
    Value cap;
    Value prefisso;
    Value telefono;
    QString codiceRifiuto;
    QString descRifiuto;
    bool Pericoloso = false;
    qint32 checkMode = 0;
    qint32 checkCode = 0;
    bool checkExp = false;
    qint32 checkOk = 0;
    qint32 checkKo = 0;
    // The declarations a marking run passed, as it read them (what the export may write).
    DichiarazioniVerificate checkPassate;

    bool getDitta(const Value &codFisc);
    bool getRifiuto(const Value &codRif);
    bool showDitte(const Value &codFisc);
    void showConnect();
    bool showDichiarazioni(qint32 Sa1ID, const QString &cFisc);
    bool showModuli(const QString &Intestazione, Recordset &rs, const Value &moduliRT_SP);
    bool showRegCE(const QString &regCod);
    bool showAttEco(const QString &codAttEco);
    void showRegistra();
    void showExport();
    void showVerifica(qint32 Modo, qint32 pCodice, bool flagExp);
    Salvataggio salvaDitta(qint32 Completa);
    // The statements through which a writer that enters many firms in one run (the import of a file)
    // looks the registry up and writes it: prepared at its first firm on the program's connection, and
    // kept for the run (prepared again should the connection have been opened again meanwhile).
    struct DitteInBlocco
    {
        const Connection *cnn = nullptr;
        quint64 generazione = 0;
        sqlite3_stmt *cerca = nullptr;
        Connection::Comando inserisci[3]; // by the fields written: name only, with address, with phone
    };
    // As salvaDitta(Completa), the firm stored the same way with the same values and the same errors,
    // through the statements kept in `blocco` instead of an updatable recordset opened for each firm.
    Salvataggio salvaDitta(qint32 Completa, DitteInBlocco &blocco);

private:
    bool leggiDitta(const QString &codFisc);
    // Whether this year's database still holds the declaration `saID`.
    bool dichiarazionePresente(const Value &saID);
};
