#pragma once

#include "AppError.h"
#include "DichiarazioneVerificata.h"
#include "Value.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class CheckReport;
class Connection;
class ImprontaRighe;
class Recordset;
class Transaction;

// The selection of a check run.
struct SelezioneVerifica
{
    enum Modo : qint32 { Tutte = 0, Provincia = 1, Dichiarazione = 2 };
    qint32 modo = Tutte;
    qint32 codice = 0;      // Provincia: ISTAT code of the competent chamber; Dichiarazione: saID
    bool esportate = false; // also the declarations already exported
    bool marcatura = false; // clear every exportable flag first and set it on each declaration without errors
    bool modoSviluppo = false; // development mode: the development tax code always passes a marking run
};

// The counters of a run.
struct ConteggiVerifica
{
    qint32 elaborate = 0;
    qint32 corrette = 0;
    qint32 daControllare = 0;
    qint32 errate = 0;
    qint32 totale = 0; // declarations selected
    // Declarations of the selection left out of the run, because the municipality of their local
    // unit is not in the table of municipalities (the run cannot name it nor tell its chamber).
    qint32 nonConsiderate = 0;
};

// A value of a declaration that the submission file cannot carry (a negative quantity, text in a
// numeric column, a number wider than its field, a text with characters outside the file's code
// page), as the file's writer found it.
struct ValoreNonEsportabile
{
    QString scheda; // the card (and module) that holds it, as the report's titles name cards
    QString campo;  // the field as the card shows it: its label, and where it stands when needed
    QString valore;
    bool caratteri = false; // a text holding characters that the file cannot carry
    // Not a value but a fault of the writer, which left the declaration unwritten: what went wrong,
    // naming the record and the field ("nel record BB il campo regCE non è stato compilato").
    QString guasto = {};
    // A value the file carries but the import's verification refuses (a code outside its list): why,
    // as the end of a sentence ("non è un codice dell'elenco dei rifiuti"); empty otherwise.
    QString motivo = {};
};

// Tries the declaration of a given saID against the submission file's writer and answers every
// value that the file cannot carry; throws AppError when the declaration cannot be read.
using ProvaEsportazione = std::function<QVector<ValoreNonEsportabile>(qint32 saID)>;

// What the run tells whoever shows it; every call comes from the run's own thread.
class CheckObserver
{
public:
    virtual ~CheckObserver() = default;
    // The selection is open and holds `righe` declarations.
    virtual void selezioneAperta(int righe) { Q_UNUSED(righe); }
    // After each declaration; answers true when the user asked to stop.
    virtual bool dichiarazioneFatta(const ConteggiVerifica &conteggi) = 0;
    // A database error: an action query that failed, or a section check that could not read its rows.
    virtual void erroreArchivio(const AppError &error) = 0;
};

// The check run over a selection of declarations: every section check of each declaration in a fixed
// order, the findings written to the report, the severity counted, and in a marking run the
// exportable flag set on each declaration without errors.
class CheckRun
{
public:
    // `lista` is the recordset that holds the selection while the run goes; it is closed at the end.
    CheckRun(Connection &cnn, Recordset &lista, CheckReport &report, CheckObserver *observer = nullptr);

    enum class Esito { Completata, Annullata, NonCompletata };

    Esito eseguiVerifica(const SelezioneVerifica &sel);
    const ConteggiVerifica &conteggi() const { return m_conteggi; }
    // The declarations a marking run passed (marked exportable), in the run's order, each with the
    // digest of what it read: the export writes these, and none that changed since.
    const DichiarazioniVerificate &passate() const { return m_passate; }

    static const QString kCodiceSviluppo;

    // The declarations of the selection already exported (those a selection without them leaves
    // out); throws AppError when they cannot be counted.
    static qint32 giaEsportate(Connection &cnn, SelezioneVerifica sel);

    // The trial of the submission file's writer that every run makes on each declaration, given by
    // the export's side of the program (which the checks do not depend on) for the connection of
    // the run; a declaration with a value that the file cannot carry is wrong, so no marking run
    // leaves it to stop the export. Without one, the run tries nothing.
    static void setProvaEsportazione(std::function<ProvaEsportazione(Connection &)> fabbrica);

private:
    // The selection's condition (empty for every declaration), its values appended to `params`.
    static QString filtroSelezione(const SelezioneVerifica &sel, QList<Value> &params);
    bool esegui(const QString &sql, const QList<Value> &params);
    int controllaDichiarazione(bool marcatura, bool modoSviluppo);
    // Opens the selection in the list; false, with the observer told, when it cannot be read.
    bool apriSelezione(const QString &filtro, const QList<Value> &params);
    void segnalaNonConsiderate(const QString &filtro, const QList<Value> &params);
    void provaEsportazione(qint32 saID);
    // The steps of a run. A marking run opens its transaction and clears every flag; false, with the
    // observer told, when it cannot.
    bool iniziaMarcatura(std::optional<Transaction> &marcatura);
    // The digest of what each declaration a marking run passes holds; false, with the observer told,
    // when it cannot be made.
    bool apriImpronta(std::optional<ImprontaRighe> &impronta);
    // Every declaration of the selection checked, counted and, in a marking run (`impronta` given),
    // marked and kept with its digest when it has no error; `marche` counts the marks written.
    Esito scorriSelezione(const SelezioneVerifica &sel, ImprontaRighe *impronta, qint64 &marche);
    void registraPassata(ImprontaRighe &impronta);
    // Commits the marks, with the point the database stands at when nothing but them was written
    // since `righeAttese` rows; false, with the observer told, when the commit fails.
    bool chiudiMarcatura(Transaction &marcatura, qint64 righeAttese);

    Connection &m_cnn;
    Recordset &m_lista;
    // the columns of the selection that every declaration reads, found once when it opens
    struct ColonneLista
    {
        int saID = -1, codFisc = -1, ragSoc = -1, comDesc = -1, prvDesc = -1, via = -1, civico = -1, rea = -1,
            expID = -1;
    } m_colonne;
    CheckReport &m_report;
    CheckObserver *m_observer;
    ConteggiVerifica m_conteggi;
    DichiarazioniVerificate m_passate;
    bool m_erroreSegnalato = false;
    ProvaEsportazione m_prova;
};
