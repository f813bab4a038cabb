#pragma once

#include "Connection.h"
#include "LetturaRecord.h"
#include "TipiModulo.h"
#include "Value.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <array>
#include <deque>
#include <functional>
#include <optional>

class QIODevice;

namespace submission {

// A counterpart read from a module record, as the registry stores it.
struct Controparte
{
    Value codFisc, ragSoc, prvIstat, comIstat, via, civico, cap;
};

// Loads the declarations of a verified submission file into the database. Each record goes to the
// handler of its type; a record finds its parents by position (the last declaration, the last card).
// A declaration already present is passed over with all its records; the check runs inside the
// batch's transaction, which holds the database's write lock, so two copies importing one file
// store each declaration once. Declarations are written in batches, one transaction each,
// committed after a number of declarations or of milliseconds (about a second of work), at the end
// and when the run stops, and between two batches another copy waiting to save takes its turn;
// inside a batch each declaration has its savepoint, so a database error rolls back the one in
// progress alone and stops the run with a message, and a cancelled run keeps the declarations
// completed before. A crash loses at most the batch in progress, never part of a declaration.
class ImportaFile
{
public:
    // The state the handlers share.
    struct Stato
    {
        qint64 dichiarazione = 0; // saID of the declaration being imported, 0 while one is skipped
        qint64 scheda = 0;        // id of the last card record
        qint32 tipoScheda = 0;    // kind of the last card, for the sections that have kinds
        QByteArray tipoPrecedente;
        QString moduloRifiuto; // the module a record spanning several lines continues
        qint32 moduloNumero = 0;
    };
    // A handler reads its record from the fields of the current line.
    using Gestore = std::function<void(const QByteArray &riga)>;

    ImportaFile(Connection &cnn, qint32 annoDichiarazione);

    // Registers the counterpart in the firm registry when it is missing there (a firm present is left
    // as it is): `livello` 0 tax code and name only, 1 the address too. Called once for a tax code
    // in a batch: the firms registered stay in the registry while the batch holds the write lock.
    // Unset, counterparts are not registered.
    void setSalvaDitta(std::function<void(const Controparte &, qint32 livello)> f)
    {
        m_salvaDitta = std::move(f);
    }
    // The municipality name and the province sign of two ISTAT codes, for modules of private persons.
    void setComune(std::function<std::optional<QString>(qint32 prv, qint32 com)> f)
    {
        m_comune = std::move(f);
    }
    // Called after every line with the lines read; answering False cancels the run.
    void setAvanzamento(std::function<bool(qint64 righe)> f) { m_avanzamento = std::move(f); }

    // The size of a batch: it is committed once it holds `dichiarazioni` declarations or has been
    // open `millisecondi` (checked as each declaration ends).
    void setLotto(qint32 dichiarazioni, qint32 millisecondi)
    {
        m_lottoDichiarazioni = dichiarazioni;
        m_lottoMillisecondi = millisecondi;
    }

    // Runs the import; False when it stopped on an error (`errore` says why) or was cancelled.
    bool importa(QIODevice &device);

    // What the import read otherwise than the file says, where it does so on purpose (a value the
    // file carries twice, a sum kept in another unit): each with its declaration and line.
    struct Nota
    {
        qint64 riga;     // the line of the record
        QString codFisc; // the declaration's tax code and name
        QString ragSoc;
        QString testo;
    };
    const QVector<Nota> &note() const { return m_note; }

    qint32 importate() const { return m_importate; }
    qint32 scartate() const { return m_scartate; }
    bool annullata() const { return m_annullata; }
    const QString &errore() const { return m_errore; }
    Stato &stato() { return m_stato; }

    // Shared by the handlers: an insert of the given columns, answering the new key. The table and
    // column names are constant texts.
    qint64 inserisci(const char *tabella, const QVector<QPair<const char *, Value>> &colonne);
    // The nation id of a nation field's text: 0 for blank or "ITALIA", else the nation whose name
    // starts with the text (a name longer than the field arrives cut), 0 when none.
    qint32 nazione(const QString &testo);
    // Enters the counterpart of a module of kind `tipoMod` in the firm registry when it is complete.
    void registraDitta(const Controparte &c, qint32 tipoMod);
    // Reads the 21 material slots of an MA record into the row of `tabella` with key `chiave`.
    void leggiMateriali(const QByteArray &riga, const char *tabella, const char *chiave, qint64 id,
                        const std::array<int, 21> &mappa);
    // The declarations' table.
    static constexpr const char *TabellaDichiarazioni = "SezAnag";

private:
    void apriLotto();
    void apriDichiarazione();
    void chiudiDichiarazione();
    void annullaDichiarazione();
    void chiudiLotto();
    // Commits the batch in the middle of the run, and lets a copy waiting for the lock take it.
    void passaLotto();
    qint64 leggiAA(const QByteArray &riga, RigheFile &file, bool &fine);
    // The next line: one read ahead first, else the file's.
    bool leggiRiga(RigheFile &file, QByteArray &riga);
    // The materials record of a declaration (MA, section RIF) comes after its waste cards: it is
    // read ahead, past their records, and its columns added to those of the declaration's row, so
    // that the row is inserted with them rather than inserted and then updated. The lines read on
    // the way are handed out again in their order; the record found is then passed over.
    void materialiInAnticipo(RigheFile &file, QVector<QPair<const char *, Value>> &col);
    // The columns of the material slots of an MA record, by the slots' map.
    static void colonneMateriali(const CampiRecord &c, const std::array<int, 21> &mappa,
                                 QVector<QPair<const char *, Value>> &col);
    bool duplicata(const QString &codFisc, qint32 prv, qint32 com, const QString &ragSoc, const QString &via,
                   const Value &civico);
    void leggiBA(const QByteArray &riga);
    void leggiBB(const QByteArray &riga);
    void leggiBC(const QByteArray &riga);
    void leggiBD(const QByteArray &riga);
    void leggiBE(const QByteArray &riga);
    void leggiDA(const QByteArray &riga);
    void leggiDB(const QByteArray &riga);
    void importaMateriali(const QByteArray &riga);
    void trovaModuloMG(const CampiRecord &c);
    bool avanza();
    void registraImballaggi();
    // Where the modules of the electrical-equipment and vehicle cards go, and their record types
    // (RT and TE, DR, MG disposal, MG recovery).
    struct TabelleSezione
    {
        const char *moduli;
        const char *chiave;
        const char *scheda;
        const char *operazioni;
        const char *tipi[4];
        bool flagControparte; // the counterpart block of the DR record has its flag cell
    };
    static const TabelleSezione TabelleImb, TabelleRaee, TabelleVfu;
    void registraSezioni();
    void nuovaScheda(qint64 id);
    void leggiRA(const QByteArray &riga);
    void leggiRB(const QByteArray &riga);
    void leggiVC(const QByteArray &riga);
    void leggiVD(const QByteArray &riga);
    void leggiModuloRicevuto(const QByteArray &riga, const TabelleSezione &t);
    void leggiModuloDR(const QByteArray &riga, const TabelleSezione &t);
    void leggiSmaltimentoMG(const QByteArray &riga, const TabelleSezione &t);
    void leggiRecuperoMG(const QByteArray &riga, const TabelleSezione &t);
    void trovaModuloMGSezione(const CampiRecord &c, const TabelleSezione &t);
    // An operation row of an MG or DR module: `chiave` is the column of `tabella` that holds the module.
    void aggiungiOperazione(const char *tabella, const char *chiave, qint64 id, qint32 posizione,
                            const QString &codice, Currency qta, qint32 umi);
    // The MG module a record of a waste card or of a section card belongs to. Its records (disposal,
    // recovery) follow one another, each bringing columns of the module and operations: they are
    // gathered, and written once the next record is of another kind, so that the module's row is
    // inserted once with its values rather than inserted and then updated by each of its records.
    // Nothing is written to the module's tables in between, so the keys are those that writing at
    // once gives. A record of a module already written (its records split by another's) updates it.
    struct ModuloMG
    {
        struct Operazione
        {
            qint32 posizione;
            QString codice;
            Currency qta;
            qint32 umi;
        };
        bool corrente = false;                       // the card's records go on with this module
        bool inSospeso = false;                      // columns or operations not yet written
        qint64 id = 0;                               // the module's key once written
        const char *tabella = nullptr;               // the modules' table
        const char *chiave = nullptr;                // the module's key column, also in the operations' table
        const char *operazioni = nullptr;            // the operations' table
        QVector<QPair<const char *, Value>> colonne; // every column to insert, or those to update
        QVector<Operazione> righe;
        // Sets a column, a later record's value replacing an earlier one's.
        void imposta(const char *colonna, const Value &v);
    };
    // Starts a new module in `m` with its first columns (whatever `m` held written first).
    void nuovoModuloMG(ModuloMG &m, const char *tabella, const char *chiave, const char *operazioni,
                       QVector<QPair<const char *, Value>> colonne);
    // Goes on with the current module of `m`, written or not.
    void riprendiModuloMG(ModuloMG &m);
    void scriviModuloMG(ModuloMG &m);
    // The disposal cells (the D list, at `posizione`) and the recovery cells (R1 to R13, at 1) of an MG
    // record, a quantity and a unit each: an operation of the module for each quantity above zero.
    void operazioniD(const CampiRecord &c, ModuloMG &m, qint32 posizione);
    void operazioniR(const CampiRecord &c, ModuloMG &m);
    // The quantity managed and the quantity sent to disposal that close an MG recovery record, set on
    // the module when either is above zero.
    void quantitaMG(const CampiRecord &c, ModuloMG &m);
    // The columns of an MG record that go into its module (those of the table, less `salvo`); the
    // disposal record's landfill and operations; the recovery record's operations and stocks.
    void colonneMG(const CampiRecord &c, ModuloMG &m, std::initializer_list<NomeCampo> salvo);
    void smaltimentoMG(const CampiRecord &c, ModuloMG &m);
    void recuperoMG(const CampiRecord &c, ModuloMG &m);
    void leggiIA(const QByteArray &riga);
    void leggiIB(const QByteArray &riga);
    // The columns of a module record with a counterpart, and the nation's id of its nation field.
    QVector<QPair<const char *, Value>> &colonneControparte(const CampiRecord &c);
    // The counterpart of a module record, as the registry stores it.
    static Controparte controparteDi(const CampiRecord &c);
    // What the import read otherwise than the file says, for the declaration in progress.
    void nota(const QString &testo);

    // The record and field whose value the database refused, for the message of the error: the
    // column of the insert that failed is looked up among the fields of the records in hand.
    QString campoInErrore(qint64 &riga) const;
    // The unit columns of a table (their names hold "umi"), read at its first insert.
    const QVector<QByteArray> &colonneUnita(const char *tabella);
    // Notes the column of `tabella` whose value its rules refuse, for the message of a failed insert.
    void colonnaRifiutata(const char *tabella, const QVector<QPair<const char *, Value>> &colonne);

    Connection &m_cnn;
    qint32 m_anno;
    Stato m_stato;
    // the handler of each record type (two capital letters, `indiceTipo`)
    std::array<Gestore, 26 * 26> m_gestori;
    static int indiceTipo(QByteArrayView tipo);
    Gestore &gestore(const char *tipo);
    // Sets a record type kept by the reader to the type of a line.
    static void poni(QByteArray &tipo, QByteArrayView nuovo);
    // The list of the columns of the record in hand, emptied for a handler to fill: one list kept
    // from record to record (the handlers run one at a time).
    QVector<QPair<const char *, Value>> &colonneNuove();
    QHash<QByteArray, Gestore> m_materiali;
    std::function<void(const Controparte &, qint32)> m_salvaDitta;
    std::function<std::optional<QString>(qint32, qint32)> m_comune;
    std::function<bool(qint64)> m_avanzamento;
    qint64 m_righe = 0;
    qint32 m_importate = 0;
    qint32 m_scartate = 0;
    bool m_annullata = false;
    QString m_errore;
    // the records in hand (a declaration's AA and the AB read with it), with their lines
    struct RecordInCorso
    {
        QByteArray tipo;
        qint64 riga = 0;
    };
    std::array<RecordInCorso, 2> m_inCorso;
    int m_nInCorso = 0;
    // the table and column of the value that the last failed insert could not store
    QByteArray m_tabellaErrore;
    QString m_colonnaErrore;
    // the batch in progress and the savepoint of the declaration in progress inside it
    std::optional<Transaction> m_lotto;
    std::optional<Transaction> m_dichiarazione;
    QElapsedTimer m_inizioLotto;
    qint32 m_nelLotto = 0;
    bool m_contata = false; // the declaration in progress is counted among the imported
    // a batch is about a second of work: the count only bounds it on a very fast machine
    qint32 m_lottoDichiarazioni = 20000;
    qint32 m_lottoMillisecondi = 1000;
    // each insert, by the names of its table and columns: the names are constant texts, so their
    // addresses tell them apart (compared whole on a match of the hash); its statement is prepared
    // at its first use and bound and run for every row after
    struct Insert
    {
        const char *tabella;
        QVector<const char *> colonne;
        Connection::Comando comando;
    };
    QMultiHash<quint64, Insert> m_insert;
    // the inserts of the operation rows, by their table and the column of their module
    struct Operazioni
    {
        const char *tabella;
        const char *chiave;
        Connection::Comando comando;
    };
    QVector<Operazioni> m_operazioni;
    // the materials updates, by their table and slot map
    struct Aggiornamento
    {
        const char *tabella;
        const std::array<int, 21> *mappa;
        Connection::Comando comando;
    };
    QVector<Aggiornamento> m_aggiornamenti;
    // the columns of the record in hand, and of an operation row of an MG module, kept to be filled
    // again
    QVector<QPair<const char *, Value>> m_colonne, m_colonneOperazione;
    // the columns of the insert in hand with the units the record does not carry, and the unit
    // columns of each table
    QVector<QPair<const char *, Value>> m_conUnita;
    QHash<const char *, QVector<QByteArray>> m_colonneUnita;
    // lines read ahead of the one in hand, and whether the declaration's materials were among them
    std::deque<QByteArray> m_avanti;
    bool m_materialiAnticipati = false;
    // the duplicate check's statements (kept by the connection), by the set of blank fields, and how
    // they name the tax code's index
    std::array<sqlite3_stmt *, 16> m_duplicata{};
    std::optional<QString> m_indiceDuplicata;
    // the modules' table of each MG record type
    std::array<const char *, 26 * 26> m_tipiMG{};
    // the nation list, loaded at the first lookup
    bool m_nazioniCaricate = false;
    QVector<QPair<qint32, QString>> m_nazioni;
    // the MG module of the current waste card and its number
    ModuloMG m_mgRif;
    qint32 m_ultimoMG = 0;
    // the last DR module, and the last MG module with its code and number, of the section card being read
    qint64 m_moduloSezDR = 0;
    ModuloMG m_mgSez;
    QString m_codiceSezMG;
    qint32 m_numeroSezMG = 0;
    // the tax codes registered in the batch in progress (as the registry compares them, in capitals)
    QSet<QString> m_ditteRegistrate;
    // the produced 150104 row of the packaging card in hand (quantity and unit), when it has one
    std::optional<QPair<Currency, qint32>> m_prodotto150104;
    // the notes of the run, those of the declaration in progress from `m_primaNota` on; its tax code
    // and name
    QVector<Nota> m_note;
    qsizetype m_primaNota = 0;
    QString m_codFisc, m_ragSoc;
};

} // namespace submission
