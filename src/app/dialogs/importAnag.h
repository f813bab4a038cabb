#pragma once

#include "VekForm.h"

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
// skipping the firms whose tax code this year's registry already holds. Each firm is written or
// refused on its own: a firm that cannot be written (a name longer than this year's column) is
// listed at the end with its tax code, name and cause, and the copy goes on with the next; the
// firms whose municipality was merged away since, and that take its successor's, are listed too.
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
    // "Ditte con il comune aggiornato: n (vedi elenco)", shown when some firm's municipality changed.
    QLabel *comuniAggiornati() const { return m_comuniAggiornati; }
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
    enum class Sorte { Importata, Presente, SenzaCodice, Rifiutata };

    void secondoPulsante();

    // The steps of the copy.
    void iniziaCopia();
    bool apriAnnoPrecedente();
    void colonneComuni();
    void copiaDitte();
    Sorte copiaDitta(QString &causa);
    // The cause that keeps the firm out of this year's registry, before anything is written: a text
    // longer than its column, said with the field's name and both lengths; empty when it fits.
    QString nonEntra() const;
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
    QVector<int> m_larghezze; // the width of each of this year's columns (0: not a limited text)
    int m_codFisc = -1;
    int m_ragSoc = -1;
    int m_prvDa = -1, m_comDa = -1, m_prvA = -1, m_comA = -1;
    std::unique_ptr<ConversioneComuni> m_conversione;
    // the firms read, and what became of them: the four kinds add up to the firms read
    struct Conteggi
    {
        qint32 letti = 0, importate = 0, presenti = 0, senzaCodice = 0, rifiutate = 0, aggiornate = 0;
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
