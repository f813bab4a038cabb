#pragma once

#include "Connection.h"
#include "VekForm.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

class AppError;
class ConversioneComuni;
class QLabel;
class QProgressBar;
class QTreeWidget;
class Recordset;
class Transaction;
class slxButton;
class slxLabel;
class slxText;

// "Importazione anagrafiche anno precedente": copies last year's firm registry into this year's,
// skipping the firms whose tax code this year's registry already holds. Each firm is written as it
// stands or refused on its own: a firm with a value this year's registry would hold otherwise (a name
// longer than its column, a control character, bytes that are no text, a number where a text goes or a
// text where a number goes) is listed at the end with its tax code, name and cause (the field and the
// value), and the copy goes on with the next. Listed too: the later firms of a tax code that last
// year's registry holds more than once, which are not taken; the firms whose municipality was merged
// away since, and that take its successor's; the firms taken with a value the forms would refuse
// (no municipality or one unknown this year, a malformed tax code), to be put right by hand.
class importAnag : public VekDialog
{
    Q_OBJECT
public:
    // The counters of the firms read, copied and skipped as already present.
    enum Casella { Elaborate, Importate, Scartate, NumeroCaselle };
    // "Importa", and "Annulla" (later "Interrompi", then "Chiudi").
    enum Pulsante { Importa, Annulla, NumeroPulsanti };
    // The columns of the list shown at the end.
    enum ColonnaEsiti { CodiceFiscale, RagioneSociale, Esito };

    explicit importAnag(QWidget *parent = nullptr);
    ~importAnag() override;

    slxText *slt(int i) const { return m_slt[i]; }
    slxButton *slb(int i) const { return m_slb[i]; }
    QProgressBar *pb() const { return m_pb; }
    // "Ditte senza codice fiscale, non importate: n", shown when there are some.
    QLabel *senzaCodice() const { return m_senzaCodice; }
    // "Ditte non importate: n (vedi elenco)", shown when some firm was refused.
    QLabel *nonImportate() const { return m_nonImportate; }
    // "Ditte importate con il comune aggiornato: n (vedi elenco)", shown when some firm's municipality
    // changed.
    QLabel *comuniAggiornati() const { return m_comuniAggiornati; }
    // "Ditte con codice fiscale ripetuto, non importate: n (vedi elenco)", shown when some are.
    QLabel *ripetute() const { return m_ripetute; }
    // "Ditte importate con dati da correggere: n (vedi elenco)", shown when some are.
    QLabel *daCorreggere() const { return m_daCorreggere; }
    // The refused firms and the firms whose municipality changed, shown when there are some.
    QTreeWidget *esiti() const { return m_esiti; }
    bool inCorso() const { return m_running; }

    // "Importa": runs the copy, yielding to the event loop every few milliseconds.
    void importa();

protected:
    void formLoad() override;
    void formUnload(bool &cancel) override;

private:
    // What became of one firm of last year's registry.
    enum class Sorte { Importata, Presente, SenzaCodice, Rifiutata, Ripetuta };

    void secondoPulsante();

    // The steps of the copy.
    void iniziaCopia();
    bool apriAnnoPrecedente();
    void colonneComuni();
    void copiaDitte();
    Sorte copiaDitta(QString &causa);
    // The cause that keeps the firm out of this year's registry, before anything is written: a value
    // that would be stored otherwise than it stands, said with the field's name and the value; empty
    // when every value enters as it is.
    // `codFisc` is the tax code as it is stored, trimmed and in capitals.
    QString nonEntra(const QString &codFisc) const;
    // What the forms would refuse in the firm as written (`nuova`, before its update): its municipality
    // missing or unknown this year, its tax code malformed; empty when nothing.
    QString daCorreggere(const Recordset &nuova, const QString &codFisc) const;
    // Gives a firm of a municipality merged away since last year its successor's codes; answers the
    // note of the change, empty when there is none.
    QString aggiornaComune(Recordset &nuova);
    void confermaLotto();
    void chiudiLottoSeScaduto();
    bool interruzioneConfermata();
    void erroreDellaCopia(const AppError &e);
    void mostra();
    void aggiungiEsito(const QString &codFisc, const QString &ragSoc, const QString &esito);
    void disponi();
    void fineCopia();

    slxLabel *m_sll;
    slxText *m_slt[NumeroCaselle];
    QLabel *m_senzaCodice;
    QLabel *m_nonImportate;
    QLabel *m_comuniAggiornati;
    QLabel *m_ripetute;
    QLabel *m_daCorreggere;
    QTreeWidget *m_esiti;
    QProgressBar *m_pb;
    slxButton *m_slb[NumeroPulsanti];
    bool m_cancel = false;
    bool m_running = false;

    // The state of a copy: the columns both registries hold, by their number in each; the columns of
    // the municipality codes; the counters; the batch being written.
    struct Comune
    {
        int da;
        int a;
    };
    QVector<Comune> m_comuni;
    QStringList m_colonneAnno;
    QVector<FieldTypeInfo> m_tipi; // the type of each of this year's columns
    int m_codFisc = -1;            // last year's column
    int m_codFiscA = -1;           // this year's
    int m_ragSoc = -1;
    int m_prvDa = -1, m_comDa = -1, m_prvA = -1, m_comA = -1;
    std::unique_ptr<ConversioneComuni> m_conversione;
    QSet<QPair<qint32, qint32>> m_comuniAnno; // this year's municipalities (province, municipality)
    // the tax codes taken in this run (in upper case), with the name of the firm taken for each
    QHash<QString, QString> m_presiOra;
    // the firms read, and what became of them: the five kinds from `importate` to `ripetute` add up to
    // the firms read; `aggiornate` and `daCorreggere` are among the firms imported
    struct Conteggi
    {
        qint32 letti = 0, importate = 0, presenti = 0, senzaCodice = 0, rifiutate = 0, ripetute = 0;
        qint32 aggiornate = 0, daCorreggere = 0;
    };
    Conteggi m_conteggi;
    Conteggi m_confermati; // what the last commit kept, for a batch that is lost
    int m_nelLotto = 0;
    std::unique_ptr<Transaction> m_lotto;
    QElapsedTimer m_inizioLotto;
    // the notes of the batch in progress (a refused firm, a municipality updated), listed once it is
    // committed
    struct Nota
    {
        QString codFisc, ragSoc, esito;
    };
    QVector<Nota> m_noteLotto;
};
