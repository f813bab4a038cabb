#pragma once

#include "Currency.h"
#include "RowReader.h"
#include "SubmissionLayout.h"
#include "TipiModulo.h"
#include "Value.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <type_traits>

class Connection;
class QIODevice;

namespace filewrite {
class NewFile;
}

namespace submission {
class SubmissionRecord;
struct FieldError;
} // namespace submission

// Writes one submission file: a reserved header line, then the records of each declaration section
// by section, and at the end the header with the record counts. Records whose content depends on what
// follows (the header, AB and the card records) are reserved as blank lines and filled in later: a
// declaration's records are gathered in memory and reach the file in one write, the header by moving
// back at the end.
// One object serves one file. Every failure leaves the object failed with `lastError` set; a file
// opened by path is only put in place by `chiudiFile`, so a failed export leaves no file.
class expClass
{
public:
    // `annoDichiarazione`: the reference year of the key prefix. `clock`: the moment of the stamps and
    // of the header (the system clock when empty).
    expClass(Connection &cnn, qint32 annoDichiarazione, std::function<QDateTime()> clock = {});
    ~expClass();
    expClass(const expClass &) = delete;
    expClass &operator=(const expClass &) = delete;

    // Reads the sender and opens the file (written aside until `chiudiFile`); False with `lastError`
    // when the sender is missing or the file cannot be opened, its name saying why when it is one the
    // disk cannot hold.
    bool startExport(const QString &pFileName);
    // The working root of the files an export by path makes beside its file (the new file aside, the
    // earlier one kept), given before `startExport` by whoever records it for putting a stopped export
    // right (`submission::EsportazioneInCorso`); without one the new file makes its own.
    void setRadiceDiLavoro(const QString &radice) { m_radice = radice; }
    // The working root of the file opened by `startExport`.
    QString radiceDiLavoro() const;
    // The same on a device open for writing with random access; the caller owns it.
    bool startExport(QIODevice *device);
    // A trial on such a device, without the sender: `addDichiarazione` adds to `errori` every value
    // that its field cannot hold (and goes on with the declaration) in place of failing, and lets
    // the database's errors through as AppError.
    bool startProva(QIODevice *device, QVector<submission::FieldError> *errori);
    // In a trial, whether a value stopped the last declaration before its end (its records are not
    // all written).
    bool provaInterrotta() const { return m_interrotta; }
    // Appends every record of the declaration; False with `lastError` (naming the declaration) when a
    // value does not fit its field or the database or the device fails.
    bool addDichiarazione(qint32 idDichiarazione);
    // flagAbort False: writes the header over its reserved line; True: drops the file.
    bool endExport(bool flagAbort);
    // Writes the finished file to the disk beside the earlier one, which it does not replace yet
    // (after `endExport(false)`); False with `lastError` on failure, the new file dropped. The file
    // is flushed to the disk here, once: `chiudiFile` only puts it in place.
    bool completaFile();
    // Puts the finished file in place (after `endExport(false)`, and `completaFile` when the caller
    // has more to do before); False with `lastError` on failure, the earlier file kept. With
    // `nuovoAParte`, a path that had no file keeps the new file's name aside as a second name of it
    // (the working root followed by ".nuovo") until `scartaNuovo`.
    bool chiudiFile(bool nuovoAParte = false);
    void scartaNuovo();
    const QString &lastError() const { return m_lastError; }
    // The path of the file opened by `startExport`.
    const QString &percorso() const { return m_path; }
    // The moment the header of the file says (to the second), once `endExport(false)` has written it.
    const QDateTime &momento() const { return m_momento; }

    qint64 totaleRecord() const;

    // The message of an export stopped by `e` in the declaration of `chi` (its name and tax code),
    // or in the header when `chi` is empty: a value the file cannot carry is the data's, a record
    // written against its layout the program's own fault.
    static QString messaggioInterruzione(const submission::FieldError &e, const QString &chi);

    // Slot-to-column maps of the materials record (0 = the section has no column for the slot).
    using MappaMateriali = std::array<int, 21>;
    static const MappaMateriali MappaRIF, MappaIMB, MappaTRA, MappaVFU;
    // The quantity and unit columns of the materials, by column number (1..20; 0 is no column), read by
    // the writer and stored by the import.
    static const char *const ColonneQtaMateriali[21];
    static const char *const ColonneUmiMateriali[21];

    // The MG operation matrix of the module last loaded: rows 0..13 by column (0 recovery,
    // 1 disposal, 2 disposal art. 191), and whether each column holds a value other than zero (one
    // below zero included: its record is written, so that the writer's trial names the value).
    struct MatriceMG
    {
        Currency qta[14][3];
        Value umi[14][3];
        Currency qtaSmalt;
        Value umiSmalt;
        bool valori[3] = {};
    };

    // The operation cells of a DR module, cells 0..15 by column (0 R, 1 D).
    struct Operazioni
    {
        Currency qta[16][2];
        Value umi[16][2];
    };

    // Building blocks of the module records, shared by the section writers.
    // The counterpart's fields: with the circuit flag (delivered packaging), with the firm's name only
    // when the module is not of private persons (the waste section's modules), or plain.
    enum class VarianteControparte { Semplice, ConCircuito, SePrivati };
    void addControparte(submission::SubmissionRecord &r, RowReader &rs, VarianteControparte variante);
    void caricaOperazioni(const QString &sql, const QList<Value> &params, Operazioni &op);
    // Writes the 15 cells; True when a continuation record is needed for the D quantities left.
    bool addOperazioni(submission::SubmissionRecord &r, Operazioni &op);
    bool caricaMatriceMG(RowReader &rs, const QString &chiave);
    bool apriMatriceMG(const QString &sql, const QList<Value> &params, const QString &chiave);
    void addSmaltimentoMG(submission::SubmissionRecord &r, int colonna, const Value &classe);
    void addRecuperoMG(submission::SubmissionRecord &r);
    // The materials record of a card: its section ("RIF", "TRA", ...) and number ("00" or the category).
    void scriviMateriali(RowReader &row, const char *sezione, const QByteArray &numero,
                         const MappaMateriali &mappa);

    // Record writing at the current position (the end of the file).
    submission::SubmissionRecord iniziaRecord(QByteArrayView type);
    void fineRecord(submission::SubmissionRecord &r);
    qint64 riservaRiga(QByteArrayView type);
    void scriviSuRiga(qint64 pos, submission::SubmissionRecord &r);

    // Card counters of the declaration being written, in the order of the AB record.
    enum Scheda { RIF, INT, AUT, ROT, FRA, TRA, CR, IMB };
    qint32 &schede(Scheda s) { return m_schede[size_t(s)]; }

private:
    bool mittentePronto();
    bool apriSu(QIODevice *device);
    void erroreScrittura(const QString &descrizione);
    QString causa() const;
    bool leggiMittente();
    void scrivi(const QByteArray &bytes);
    // Writes the records gathered for the declaration; False (the object failed) when the device
    // refuses them.
    bool scriviRighe();
    bool scriviDichiarazione(qint32 idDichiarazione);
    void fineFile();
    QByteArray timbro(qint32 saID) const;
    void addRecordAA(RowReader &sa);
    void addRecordAB(qint64 pos, RowReader &sa);
    void addSchedeRif(qint32 saID);
    void addModuliRif(qint32 rifID, qint32 scheda, const Value &rifCod);
    void addSchedeInt(qint32 saID);
    void addModuliInt(qint32 intID, qint32 scheda, const Value &rifCod);
    void addSezioneImb(qint32 saID);
    void addRigheImb(qint32 siID);
    QByteArray addIB(RowReader &righe, int &posizione);
    void addIBZero(const QByteArray &codice, int gruppo);
    QByteArray addModuliImb(RowReader &moduli, int &gruppo, int &tipoModulo);

    // Where the modules of the electrical-equipment and vehicle cards are kept and which records carry
    // them (RT and TE, DR, MG disposal, MG recovery).
    struct SezioneModuli
    {
        const char *righe;  // the card rows
        const char *scheda; // the card's key, in the rows and in the modules
        const char *moduli;
        const char *chiave;
        const char *operazioni;
        const char *tipi[4];
    };
    static const SezioneModuli ModuliRaee, ModuliVfu;
    // The card that the records of these sections name: an electrical-equipment card by its section
    // ("TRA" or "CRR") and category, a vehicle card by its kind ("AUT", "ROT", "FRA", no category).
    struct SchedaSezione
    {
        const char *sigla;
        qint32 categoria = -1;
    };
    static void scriviScheda(submission::SubmissionRecord &r, const SchedaSezione &scheda);
    void caricaCodiciSezioni();
    void addSezioneRaee(qint32 saID);
    void addSchedeVfu(qint32 saID);
    // The card's rows merged with its modules in code order: `riga` writes a row, `zero` the zero line of
    // a code that has modules but no row.
    void addRigheSezione(qint32 id, const SezioneModuli &s, const SchedaSezione &scheda,
                         const std::function<void(RowReader &)> &riga,
                         const std::function<void(const QByteArray &)> &zero);
    QByteArray addModuliSezione(RowReader &moduli, const SezioneModuli &s, const SchedaSezione &scheda);
    QDateTime adesso() const;
    // The present moment as a declaration's stamp writes it (yyMMddHHmmss).
    QByteArray adessoTimbro() const;
    QDateTime dopoUltimaRegistrata(const QDateTime &momento) const;

    Connection &m_cnn;
    qint32 m_anno;
    std::function<QDateTime()> m_clock;
    // The second of the system clock that `m_testoSecondo` writes: the local time is worked out once a
    // second, not once a declaration (reading the zone's rules costs more than the rest of the stamp).
    mutable qint64 m_secondo = -1;
    mutable QByteArray m_testoSecondo;
    std::unique_ptr<filewrite::NewFile> m_file;
    QIODevice *m_dev = nullptr;
    QString m_path;
    QString m_radice;
    QDateTime m_momento;
    bool m_failed = false;
    bool m_interrotta = false;
    QString m_lastError;
    QVector<submission::FieldError> *m_errori = nullptr; // a trial's values that do not fit
    QByteArray m_suffisso;
    // the records of the declaration being written, from the file position `m_inizioRighe`
    bool m_inDichiarazione = false;
    QByteArray m_righe;
    qint64 m_inizioRighe = 0;
    std::array<qint32, submission::CounterCount> m_contatori{};
    std::array<qint32, 8> m_schede{};
    std::array<Value, 10> m_mittente;
    MatriceMG m_mg;
    // The modules of each kind written so far for the current card: the last module's number, and
    // at the end the card's count of that kind.
    template <typename Tipo> class ModuliScheda
    {
    public:
        qint32 &operator[](Tipo t) { return m_n[posto(t)]; }
        void azzera() { m_n.fill(0); }

    private:
        static size_t posto(Tipo t) { return size_t(valoreTipoMod(t) - 1); }
        std::array<qint32, std::is_same_v<Tipo, TipoModuloInt> ? 2 : 5> m_n{};
    };
    ModuliScheda<TipoModulo> m_moduliRif;
    ModuliScheda<TipoModuloInt> m_moduliInt;
    ModuliScheda<TipoModulo> m_moduliImb;
    ModuliScheda<TipoModulo> m_moduliSez; // of the electrical-equipment or vehicle card
    // Row kind of each code of the layouts: treatment cards, and the vehicle cards AUT, ROT, FRA.
    bool m_codiciPronti = false;
    QHash<QByteArray, QByteArray> m_codiciRaee;
    std::array<QHash<QByteArray, QByteArray>, 3> m_codiciVfu;
};
