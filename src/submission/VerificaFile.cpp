#include "VerificaFile.h"

#include "Cp1252.h"
#include "LetturaRecord.h"
#include "SubmissionLayout.h"
#include "VerificaRecord.h"

#include <QIODevice>
#include <QVector>

#include <array>
#include <new>

namespace submission {

namespace {

qint64 numeroIn(QByteArrayView riga, int start, int width)
{
    const QByteArray t = riga.sliced(start - 1, width).trimmed().toByteArray();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n >= 0 ? n : 0;
}

// The number of letters that a line holds in UTF-8 beyond its bytes' count (each sequence of two to
// four bytes is one letter), or -1 when a byte above 127 stands outside such a sequence, so that the
// line is not UTF-8 at all; 0 for a line of ASCII alone.
qsizetype lettereUtf8(QByteArrayView riga)
{
    qsizetype oltre = 0;
    for (qsizetype i = 0; i < riga.size();) {
        const uchar b = uchar(riga[i]);
        int seguito = -1; // the bytes that follow the first of a letter
        if (b < 0x80)
            seguito = 0;
        else if (b >= 0xC2 && b <= 0xDF)
            seguito = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            seguito = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            seguito = 3;
        if (seguito < 0 || i + seguito >= riga.size())
            return -1;
        for (int k = 1; k <= seguito; ++k)
            if ((uchar(riga[i + k]) & 0xC0) != 0x80)
                return -1;
        oltre += seguito;
        i += seguito + 1;
    }
    return oltre;
}

// Why a line is not as long as its record: its length against the record's and, when it shows, what
// another program did to the file (a byte-order mark, letters saved in UTF-8, line ends of CR alone,
// a CR or blanks added at the end).
QString lunghezzaDiversa(QByteArrayView riga, qsizetype attesa, QByteArrayView tipo)
{
    // a CR where the line should end, followed by the next line
    const qsizetype cr = riga.indexOf('\r');
    if (cr == attesa && cr + 1 < riga.size())
        return QStringLiteral("le righe del file terminano con il solo ritorno a capo (CR) invece che con "
                              "ritorno a capo e avanzamento di riga (CR LF): un altro programma ha cambiato "
                              "i fine riga del file.");
    // a line cut by the reader is longer than any record, by how much is not known
    const QString lunghezza = riga.size() > RigheFile::LungaMassima
                                  ? QStringLiteral("oltre %1").arg(RigheFile::LungaMassima)
                                  : QString::number(riga.size());
    QString d = tipo == "XX" ? QStringLiteral("la riga di intestazione è lunga %1 caratteri invece di %2")
                                   .arg(lunghezza)
                                   .arg(attesa)
                             : QStringLiteral("record %1 lungo %2 caratteri invece di %3")
                                   .arg(QString::fromLatin1(tipo.toByteArray()), lunghezza)
                                   .arg(attesa);
    const QString altraCodifica = QStringLiteral(
        ", segno che un altro programma ha salvato il file in un'altra codifica; va importato il file "
        "come l'esportazione lo ha scritto (codifica Windows-1252)");
    qsizetype spazi = 0;
    while (spazi < riga.size() && riga[riga.size() - 1 - spazi] == ' ')
        ++spazi;
    if (riga.startsWith("\xEF\xBB\xBF"))
        d += QStringLiteral(": il file inizia con il segno di codifica UTF-8 (BOM)") + altraCodifica;
    else if (riga.startsWith("\xFF\xFE") || riga.startsWith("\xFE\xFF"))
        d += QStringLiteral(": il file inizia con il segno di codifica UTF-16 (Unicode)") + altraCodifica;
    else if (cr == riga.size() - 1)
        d += QStringLiteral(": la riga termina con un ritorno a capo (CR) in più");
    else if (riga.size() > attesa && spazi >= riga.size() - attesa)
        d += riga.size() > RigheFile::LungaMassima
                 ? QStringLiteral(": la riga termina con spazi in più, aggiunti da un altro programma")
                 : QStringLiteral(": la riga termina con %1 spazi in più, aggiunti da un altro programma")
                       .arg(riga.size() - attesa);
    else if (riga.size() > attesa && lettereUtf8(riga) > 0)
        d += QStringLiteral(": contiene lettere in codifica UTF-8") + altraCodifica;
    return d + u'.';
}

// The first refusal of a line into the outcome: its code, line, record and field, and the sentence
// that says why.
void rifiutoInEsito(VerificaFile::Esito &e, const QVector<RecordRifiutato> &rifiuti)
{
    const RecordRifiutato &r = rifiuti.constFirst();
    e.codice = r.codice;
    e.riga = r.riga;
    e.record = r.layout->type;
    e.campo = r.campo->name;
    e.dettaglio = r.dettaglio();
}

// The header's length, kind and version: false, with the refusal in `e`, when the file is no
// submission file of this version.
bool testataRiconosciuta(const QByteArray &testa, VerificaFile::Esito &e)
{
    if (testa.size() != HeaderLength) {
        e.codice = 1;
        e.dettaglio = testa.isEmpty() ? QStringLiteral("il file è vuoto.")
                                      : lunghezzaDiversa(testa, HeaderLength, "XX");
        return false;
    }
    if (!testa.startsWith("XX;6.00/14;")) {
        e.codice = 2;
        return false;
    }
    if (testa.mid(11, 2) != "01") {
        e.codice = 3;
        return false;
    }
    return true;
}

// The header's record total and control code into the outcome, and the count of each kind of record
// that the records read then count down (the counts follow the total, one field each, in the order
// of the counters).
std::array<qint64, CounterCount> contatoriTestata(const QByteArray &testa, VerificaFile::Esito &e)
{
    const RecordLayout &testata = *recordLayout("XX");
    int campoTotale = 0;
    while (qstrcmp(testata.fields[campoTotale].name, "totaleRecord") != 0)
        ++campoTotale;
    const FieldSpec &fTotale = testata.fields[campoTotale];
    e.totale = numeroIn(testa, fTotale.start, fTotale.width);
    std::array<qint64, CounterCount> restanti{};
    for (int k = 0; k < CounterCount; ++k) {
        const FieldSpec &f = testata.fields[campoTotale + 1 + k];
        restanti[size_t(k)] = numeroIn(testa, f.start, f.width);
    }
    const int controllo = codiceControllo(testa.left(HeaderLeadLength), e.totale);
    const FieldSpec &fControllo = testata.fields.last();
    e.controlloDiverso = numeroIn(testa, fControllo.start + 4, 4) != controllo;
    return restanti;
}

// Why a line after the records the header counts is refused.
QString rigaOltreIlTotale(QByteArrayView riga, qint64 totale)
{
    const bool bianca = riga.trimmed().isEmpty();
    return QStringLiteral("la riga viene dopo i %1 record contati nell'intestazione%2.")
        .arg(totale)
        .arg(bianca ? QStringLiteral(" e contiene solo spazi, aggiunti da un altro "
                                     "programma")
                    : QString());
}

// One record's line: its type, its length, the count left of its kind, its fields and, for the first
// record of a declaration, the year. False, with the refusal in `e`, at the first that fails.
bool recordAccettato(QByteArrayView riga, qint32 anno, std::array<qint64, CounterCount> &restanti,
                     VerificaRecord &verificaRecord, QVector<RecordRifiutato> &rifiuti,
                     VerificaFile::Esito &e)
{
    const QByteArrayView tipo = riga.first(2);
    const RecordLayout *layout = recordLayout(tipo);
    if (!layout || layout->counter < 0) {
        e.codice = 4;
        QString nome = cp1252::decode(tipo.toByteArray());
        for (QChar &ch : nome)
            if (ch.category() == QChar::Other_Control)
                ch = u'?';
        e.dettaglio = QStringLiteral("\"%1\" non è il tipo di un record.").arg(nome);
        return false;
    }
    if (riga.size() != layout->length) {
        e.codice = 5;
        e.dettaglio = lunghezzaDiversa(riga, layout->length, tipo);
        return false;
    }
    if (--restanti[size_t(layout->counter)] < 0) {
        e.codice = 6;
        return false;
    }
    if (!verificaRecord.record(riga, *layout, e.riga, rifiuti)) {
        rifiutoInEsito(e, rifiuti);
        return false;
    }
    if (layout->counter == 0) { // AA
        if (numeroIn(riga, 4, 4) != anno) {
            e.codice = 7;
            return false;
        }
        ++e.dichiarazioni;
    }
    return true;
}

// The outcome once the records are read to their end: their number against the header's total, then
// the count left of each kind. The line shown is the last record read, or the first one beyond the
// total; a header whose total and counts are all 0 (an export with nothing to export) is a file with
// no declaration.
void esitoDeiConteggi(VerificaFile::Esito &e, qint64 letti, bool rigaCorta,
                      const std::array<qint64, CounterCount> &restanti)
{
    e.riga = letti + 1;
    if (letti != e.totale) {
        e.codice = 0;
        if (letti < e.totale && rigaCorta)
            e.dettaglio = QStringLiteral("la riga n. %1 è vuota: i record finiscono dopo %2 dei %3 contati "
                                         "nell'intestazione.")
                              .arg(letti + 2)
                              .arg(letti)
                              .arg(e.totale);
        else if (letti < e.totale)
            e.dettaglio =
                QStringLiteral(
                    "il file finisce dopo %1 dei %2 record contati nell'intestazione: è incompleto.")
                    .arg(letti)
                    .arg(e.totale);
        return;
    }
    for (const qint64 r : restanti)
        if (r != 0) {
            e.codice = 9;
            return;
        }
    e.accettato = true;
}

} // namespace

VerificaFile::Esito VerificaFile::verifica(QIODevice &device) const
{
    try {
        return leggi(device);
    } catch (const std::bad_alloc &) {
        // the reading keeps a few blocks only; running out of memory all the same is a refusal
        Esito e;
        e.errore = QStringLiteral("Memoria insufficiente per verificare il file.");
        return e;
    }
}

VerificaFile::Esito VerificaFile::leggi(QIODevice &device) const
{
    Esito e;
    RigheFile file(device);
    // a device that fails halfway refuses the file, whatever was read before
    const auto errore = [&]() {
        e.codice = 0;
        e.errore = QStringLiteral("Errore di lettura del file: %1").arg(device.errorString());
        return e;
    };
    QByteArray testa;
    file.leggi(testa);
    if (file.erroreLettura())
        return errore();
    if (!testataRiconosciuta(testa, e))
        return e;
    VerificaRecord verificaRecord(m_cnn);
    QVector<RecordRifiutato> rifiuti;
    if (!verificaRecord.testata(testa, rifiuti)) {
        rifiutoInEsito(e, rifiuti);
        return e;
    }
    std::array<qint64, CounterCount> restanti = contatoriTestata(testa, e);
    if (m_totale)
        m_totale(e.totale);

    qint64 letti = 0;
    bool erroreRecord = false;
    QByteArrayView vista;   // the line read, in the reader's buffer
    bool rigaCorta = false; // the records ended at a line too short to be one
    while (file.leggi(vista)) {
        if (vista.size() < 4) {
            rigaCorta = true;
            break; // no record type: the end of the records
        }
        if (++letti > e.totale) {
            e.dettaglio = rigaOltreIlTotale(vista, e.totale);
            break;
        }
        if (m_avanzamento)
            m_avanzamento(letti, e.dichiarazioni);
        e.riga = letti + 1;
        if (!recordAccettato(vista, m_anno, restanti, verificaRecord, rifiuti, e)) {
            erroreRecord = true;
            break;
        }
    }
    if (file.erroreLettura())
        return errore();
    if (erroreRecord)
        return e;
    esitoDeiConteggi(e, letti, rigaCorta, restanti);
    return e;
}

} // namespace submission
