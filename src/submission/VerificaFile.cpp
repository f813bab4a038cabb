#include "VerificaFile.h"

#include "Connection.h"
#include "Cp1252.h"
#include "EtichetteCampi.h"
#include "LetturaRecord.h"
#include "Recordset.h"
#include "SubmissionLayout.h"
#include "expClass.h"

#include <QIODevice>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

namespace submission {

namespace {

// Characters from position 4 that a record shares with the line before it, by the record's counter:
// the declaration key (37), and with it the card number and waste code (49), the section code and
// category (44) or the vehicle card kind (41). AA starts a declaration; the packaging and materials
// records have rules of their own.
constexpr std::array<int, CounterCount> kConfronto = {0,  37, 37, 49, 49, 49, 49,
                                                      37, 49,                 // AA AB BA BB BC BD BE DA DB
                                                      37, 44, 44, 44, 44, 44, // RA RB RC RD RE RF
                                                      37, 41, 41, 41, 41, 41, // VC VD VE VF VG VH
                                                      0,  0,  0,  0,  0,  0,  0}; // IA IB IC ID IE IF MA

// The part of a line QByteArray::mid would give, without a copy.
QByteArrayView parte(QByteArrayView riga, qsizetype da, qsizetype n)
{
    da = qMin(da, riga.size());
    return QByteArrayView(riga).sliced(da, qMin(n, riga.size() - da));
}

qint64 numeroIn(QByteArrayView riga, int start, int width)
{
    const QByteArray t = riga.sliced(start - 1, width).trimmed().toByteArray();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n >= 0 ? n : 0;
}

// How a field is checked: by what its kind writes, and a text by what the column it goes into takes.
enum class Regola : quint8 {
    Cifre,      // a number field: digits only
    Indicatore, // a flag: "0" or "1"
    Data,       // "yyyymmdd" of a day that exists, "00000000" or blanks
    Quantita,   // seven digits, a decimal comma, three digits
    Unita,      // "0", "1" or "2"
    Costante,   // a fixed cell: its constant
    Intero,     // a text stored in a whole-number column: blank, or a whole number of 32 bits
    Decimale,   // a text stored in a currency or real column: blank, or a number
    Larghezza,  // a text stored in a narrower text column: no longer than the column
    Caratteri,  // a text: no byte that the reader drops (a control character, a byte the code page
                // leaves undefined)
    Valori,     // a coded field: one of the values of its list
    Elenco      // a value of a list of the database, or a postcode
};

struct Controllo
{
    const FieldSpec *campo;
    Regola regola;
    int limite = 0; // Larghezza: the column's width; Cifre: 1 when the value goes into 32 bits
};

// The checks of each record type, by counter, the header's last.
using Controlli = std::array<QVector<Controllo>, CounterCount + 1>;

// The lists of the database that fields' values must belong to; empty when the file is verified
// without the database it goes into.
struct Elenchi
{
    bool caricati = false;
    QSet<QByteArray> rifiuti;
    QSet<QByteArray> attivita;
    QSet<QString> nazioni; // as the import finds them (`nazioneNelFile`)

    void carica(Connection &cnn)
    {
        caricati = true;
        const auto leggi = [&cnn](const char *sql, const std::function<void(const Value &)> &f) {
            Recordset rs;
            rs.open(QString::fromLatin1(sql), cnn, Recordset::LockType::ReadOnly);
            for (; !rs.eof(); rs.moveNext())
                if (!rs.field(0).isNull())
                    f(rs.field(0));
        };
        leggi("SELECT rifCod FROM Rifiuti",
              [this](const Value &v) { rifiuti.insert(v.toString().toLatin1()); });
        leggi("SELECT attCod FROM Attivita",
              [this](const Value &v) { attivita.insert(v.toString().toLatin1()); });
        leggi("SELECT nazDesc FROM Nazioni",
              [this](const Value &v) { nazioni.insert(nazioneNelFile(v.toString())); });
    }
};

Controlli controlliDi(Connection *cnn)
{
    Controlli out;
    for (const RecordLayout &r : recordLayouts()) {
        QVector<Controllo> &c = out[size_t(r.counter < 0 ? CounterCount : r.counter)];
        for (const FieldSpec &f : r.fields) {
            FieldTypeInfo colonna;
            if (cnn && r.tabella && !f.colonna.isEmpty() && f.valori.isEmpty())
                colonna = cnn->columnType(QLatin1String(r.tabella), QString::fromLatin1(f.colonna));
            if (f.kind == FieldKind::Text)
                c.append({&f, Regola::Caratteri});
            switch (f.kind) {
            case FieldKind::Fixed:
                if (f.fixed && *f.fixed)
                    c.append({&f, Regola::Costante});
                break; // the record type, looked up by itself
            case FieldKind::Number:
                c.append({&f, Regola::Cifre, f.width >= 10 && colonna.type == FieldType::Long ? 1 : 0});
                break;
            case FieldKind::Flag:
                c.append({&f, Regola::Indicatore});
                break;
            case FieldKind::Date:
                c.append({&f, Regola::Data});
                break;
            case FieldKind::Quantity:
                c.append({&f, Regola::Quantita});
                break;
            case FieldKind::Unit:
                c.append({&f, Regola::Unita});
                break;
            case FieldKind::Text:
                if (colonna.type == FieldType::Long || colonna.type == FieldType::Boolean)
                    c.append({&f, Regola::Intero});
                else if (colonna.type == FieldType::Currency || colonna.type == FieldType::Double)
                    c.append({&f, Regola::Decimale});
                else if (colonna.type == FieldType::Text && colonna.width > 0 && colonna.width < f.width)
                    c.append({&f, Regola::Larghezza, colonna.width});
                break;
            }
            if (!f.valori.isEmpty())
                c.append({&f, Regola::Valori});
            // the postcode's form is known without the database, the lists are its own
            if (f.dominio == Dominio::Cap || (cnn && f.dominio != Dominio::Libero))
                c.append({&f, Regola::Elenco});
        }
    }
    return out;
}

bool cifre(QByteArrayView v)
{
    for (const char c : v)
        if (c < '0' || c > '9')
            return false;
    return !v.isEmpty();
}

// A number with a decimal comma and an optional sign, blanks around; or a whole number without a
// sign (the codes and numbers of the forms have none), which must fit in 32 bits.
bool numeroTesto(QByteArrayView v, bool intero)
{
    v = v.trimmed();
    if (!intero && (v.startsWith('-') || v.startsWith('+')))
        v = v.sliced(1);
    const qsizetype virgola = intero ? -1 : v.indexOf(',');
    const QByteArrayView interi = virgola < 0 ? v : v.first(virgola);
    if (!cifre(interi) || (virgola >= 0 && !cifre(v.sliced(virgola + 1))))
        return false;
    if (!intero)
        return true;
    qint64 n = 0;
    for (const char c : interi) {
        n = n * 10 + (c - '0');
        if (n > std::numeric_limits<qint32>::max() + qint64(1))
            return false;
    }
    return n <= std::numeric_limits<qint32>::max();
}

// What is wrong with a field whose content is outside its list of the database or its form.
QString fuoriElenco(const FieldSpec &f, QByteArrayView v, const Elenchi &elenchi)
{
    const QByteArray t = v.trimmed().toByteArray();
    switch (f.dominio) {
    case Dominio::Libero:
        return QString();
    case Dominio::CodiceRifiuto:
        return elenchi.rifiuti.contains(t) ? QString()
                                           : QStringLiteral("non è un codice dell'elenco dei rifiuti");
    case Dominio::Attivita:
        return t.isEmpty() || elenchi.attivita.contains(t)
                   ? QString()
                   : QStringLiteral("non è un codice dell'elenco delle attività economiche");
    case Dominio::Nazione: {
        const QString nome = nazioneNelFile(testoCampo(v));
        return nome.isEmpty() || nome == QLatin1String("ITALIA") || elenchi.nazioni.contains(nome)
                   ? QString()
                   : QStringLiteral("non è una nazione dell'elenco (vuoto o ITALIA per l'Italia)");
    }
    case Dominio::Cap:
        return t.isEmpty() || (t.size() == 5 && cifre(t)) ? QString()
                                                          : QStringLiteral("non è un C.A.P. (cinque cifre)");
    }
    return QString();
}

// What is wrong with the content `v` of a field, as the end of a sentence; empty when nothing is.
// `codice` becomes 10 for a date that does not exist.
QString esame(const Controllo &c, QByteArrayView v, const Elenchi &elenchi, int &codice)
{
    const FieldSpec &f = *c.campo;
    switch (c.regola) {
    case Regola::Caratteri:
        for (const char b : v) {
            const uchar u = uchar(b);
            if (cp1252::charOf(u).category() != QChar::Other_Control)
                continue;
            const QString byte =
                QStringLiteral("0x") + QString::number(u, 16).rightJustified(2, u'0').toUpper();
            return u < 0x20 || u == 0x7F
                       ? QStringLiteral("contiene un carattere di controllo (byte %1)").arg(byte)
                       : QStringLiteral("contiene il byte %1, che la codifica Windows-1252 non definisce")
                             .arg(byte);
        }
        return QString();
    case Regola::Valori:
        return f.valore(v) ? QString()
                           : QStringLiteral("non è tra i valori ammessi: %1").arg(f.elencoValori());
    case Regola::Elenco:
        return fuoriElenco(f, v, elenchi);
    case Regola::Cifre:
        if (!cifre(v))
            return QStringLiteral("non è un numero di %1 cifre").arg(f.width);
        if (c.limite && v.toLongLong() > std::numeric_limits<qint32>::max())
            return QStringLiteral("è oltre il massimo dell'archivio");
        return QString();
    case Regola::Indicatore:
        return v == "0" || v == "1" ? QString() : QStringLiteral("non è un indicatore (0 o 1)");
    case Regola::Data: {
        if (v.trimmed().isEmpty())
            return QString();
        if (!cifre(v))
            return QStringLiteral("non è una data (aaaammgg)");
        const std::optional<QDate> d = giornoCampoData(v);
        if (d && !d->isValid()) {
            codice = 10;
            return QStringLiteral("non è una data esistente");
        }
        return QString();
    }
    case Regola::Quantita:
        return v.size() == 11 && cifre(v.first(7)) && v[7] == ',' && cifre(v.sliced(8))
                   ? QString()
                   : QStringLiteral("non è una quantità (0000000,000)");
    case Regola::Unita:
        return v == "0" || v == "1" || v == "2" ? QString()
                                                : QStringLiteral("non è un'unità di misura (0, 1 o 2)");
    case Regola::Costante:
        return v == f.fixed ? QString() : QStringLiteral("al posto di \"%1\"").arg(QLatin1String(f.fixed));
    case Regola::Intero:
        if (v.trimmed().isEmpty() || numeroTesto(v, true))
            return QString();
        return numeroTesto(v, false) && !v.contains(',')
                   ? QStringLiteral("non è un numero intero senza segno")
                   : QStringLiteral("non è un numero intero");
    case Regola::Decimale:
        return v.trimmed().isEmpty() || numeroTesto(v, false) ? QString() : QStringLiteral("non è un numero");
    case Regola::Larghezza:
        return testoCampo(v).size() <= c.limite
                   ? QString()
                   : QStringLiteral("supera i %1 caratteri dell'archivio").arg(c.limite);
    }
    return QString();
}

// Fills the refusal of field `f` of a line (code, record, field, detail) and answers false: what
// the field holds, as read, and `motivo`, what is wrong with it.
bool rifiuta(QByteArrayView riga, const RecordLayout &layout, const FieldSpec &f, const QString &motivo,
             VerificaFile::Esito &e, int codice = 11, bool comeLetto = false)
{
    const QByteArrayView v = riga.sliced(f.start - 1, f.width);
    // blanks at its end dropped, control characters shown as "?"
    QString mostrato = comeLetto ? testoCampo(v) : cp1252::decode(v.toByteArray());
    for (QChar &ch : mostrato)
        if (ch.category() == QChar::Other_Control)
            ch = u'?';
    while (mostrato.endsWith(u' '))
        mostrato.chop(1);
    e.codice = codice;
    e.record = layout.type;
    e.campo = f.name;
    e.dettaglio = QStringLiteral("record %1, %2 (caratteri %3-%4): \"%5\" %6.")
                      .arg(QString::fromLatin1(layout.type), campoNelFile(layout.type, f, riga))
                      .arg(f.start)
                      .arg(f.start + f.width - 1)
                      .arg(mostrato, motivo);
    return false;
}

// Checks the fields of a line of a known type and of its layout's length; on the first one that
// does not hold what it should, fills the refusal and answers false.
bool campiValidi(QByteArrayView riga, const RecordLayout &layout, const QVector<Controllo> &controlli,
                 const Elenchi &elenchi, VerificaFile::Esito &e)
{
    for (const Controllo &c : controlli) {
        const FieldSpec &f = *c.campo;
        int codice = 11;
        const QString motivo = esame(c, riga.sliced(f.start - 1, f.width), elenchi, codice);
        if (!motivo.isEmpty())
            return rifiuta(riga, layout, f, motivo, e, codice, c.regola == Regola::Larghezza);
    }
    return true;
}

// A field of a record by its name and occurrence.
const FieldSpec &campoDi(const RecordLayout &layout, const char *nome, int volta = 0)
{
    for (const FieldSpec &f : layout.fields)
        if (qstrcmp(f.name, nome) == 0 && f.kind != FieldKind::Unit && volta-- == 0)
            return f;
    throw std::logic_error("record " + layout.type.toStdString() + " has no field " + nome);
}

QByteArrayView contenuto(QByteArrayView riga, const FieldSpec &f)
{
    return riga.sliced(f.start - 1, f.width);
}

// A field that holds nothing: a blank text or date, a number of zeros, a flag "0", a zero quantity.
bool vuoto(QByteArrayView riga, const FieldSpec &f)
{
    const QByteArrayView v = contenuto(riga, f);
    for (const char c : v)
        if (c != ' ' && c != '0' && c != ',')
            return false;
    return true;
}

// Values as the user reads them: "DR, PR o PP".
QString elencoLeggibile(const QList<QByteArray> &valori)
{
    QStringList testi;
    for (const QByteArray &v : valori)
        testi << (v.isEmpty() ? QStringLiteral("vuoto") : QString::fromLatin1(v));
    const QString ultimo = testi.takeLast();
    return testi.isEmpty() ? ultimo : testi.join(QStringLiteral(", ")) + QStringLiteral(" o ") + ultimo;
}

// The rules between the fields of each record type, by counter, resolved to the fields once.
struct RegolaPronta
{
    QVector<QPair<const FieldSpec *, QList<QByteArray>>> quando;
    QVector<const FieldSpec *> campi;
    QList<QByteArray> ammessi; // empty: the fields must hold nothing
};

const std::array<QVector<RegolaPronta>, CounterCount> &regolePronte()
{
    static const std::array<QVector<RegolaPronta>, CounterCount> tutte = [] {
        std::array<QVector<RegolaPronta>, CounterCount> t;
        for (const RegolaCampi &r : regoleCampi()) {
            const RecordLayout &layout = *recordLayout(r.tipo);
            RegolaPronta p;
            for (const auto &[campo, valori] : condizioni(r))
                p.quando.append({&campoDi(layout, campo.constData()), valori});
            for (const QByteArray &nome : QByteArray(r.campi).split('|'))
                p.campi.append(&campoDi(layout, nome.constData()));
            if (r.ammessi)
                p.ammessi = QByteArray(r.ammessi).split('|');
            t[size_t(layout.counter)].append(p);
        }
        return t;
    }();
    return tutte;
}

// The rules of a record that tie one field to another: the kinds' rules, the type of an operation
// cell and its quantity, the unit of a quantity, the material slots a section has; on the first one
// broken, fills the refusal and answers false.
bool vincoliValidi(QByteArrayView riga, const RecordLayout &layout, VerificaFile::Esito &e)
{
    for (const RegolaPronta &r : regolePronte()[size_t(layout.counter)]) {
        bool vale = true;
        QStringList condizioni;
        for (const auto &[campo, valori] : r.quando) {
            const QByteArray valore = contenuto(riga, *campo).trimmed().toByteArray();
            vale = vale && valori.contains(valore);
            condizioni << QStringLiteral("%1 \"%2\"")
                              .arg(QString::fromLatin1(campo->name), QString::fromLatin1(valore));
        }
        if (!vale)
            continue;
        const QString quando = QStringLiteral("con ") + condizioni.join(QStringLiteral(" e "));
        for (const FieldSpec *f : r.campi) {
            if (!r.ammessi.isEmpty()) {
                if (!r.ammessi.contains(contenuto(riga, *f).trimmed().toByteArray()))
                    return rifiuta(riga, layout, *f,
                                   QStringLiteral("non è ammesso %1: valori ammessi %2")
                                       .arg(quando, elencoLeggibile(r.ammessi)),
                                   e);
            } else if (!vuoto(riga, *f)) {
                return rifiuta(riga, layout, *f,
                               QStringLiteral("non è letto %1: il campo deve restare %2")
                                   .arg(quando, f->kind == FieldKind::Quantity || f->kind == FieldKind::Number
                                                    ? QStringLiteral("a zero")
                                                    : QStringLiteral("vuoto")),
                               e);
            }
        }
    }
    const QVector<FieldSpec> &campi = layout.fields;
    for (int i = KeyPrefixFields; i < campi.size(); ++i) {
        const FieldSpec &f = campi[i];
        // a quantity is in kilograms (1) or tonnes (2); a unit "0" goes with a zero quantity alone
        if (f.kind == FieldKind::Unit && contenuto(riga, f) == "0" && !vuoto(riga, campi[i - 1]))
            return rifiuta(riga, layout, f,
                           QStringLiteral("non è un'unità di misura di una quantità: 1 (Kg) o 2 (t)"), e);
        // the type of an operation cell: R or D when the cell holds a quantity, blank when not
        if (qstrcmp(f.name, "tipoOperazione") == 0) {
            const QByteArrayView tipo = contenuto(riga, f);
            const bool quantita = !vuoto(riga, campi[i - 2]);
            if (quantita && tipo != "R" && tipo != "D")
                return rifiuta(riga, layout, f,
                               QStringLiteral("non è il tipo di un'operazione con una quantità: R o D"), e);
            if (!quantita && tipo != " ")
                return rifiuta(riga, layout, f,
                               QStringLiteral("è il tipo di una cella senza quantità: il campo deve restare "
                                              "vuoto"),
                               e);
        }
    }
    if (layout.type == "MA") {
        // a slot that the section has no column for is not read
        const QByteArray sezione = contenuto(riga, campoDi(layout, "sezione")).trimmed().toByteArray();
        const expClass::MappaMateriali *mappa = sezione == "RIF"   ? &expClass::MappaRIF
                                                : sezione == "IMB" ? &expClass::MappaIMB
                                                : sezione == "TRA" ? &expClass::MappaTRA
                                                                   : &expClass::MappaVFU;
        for (int slot = 0; slot < int(mappa->size()); ++slot) {
            const FieldSpec &f = campoDi(layout, "materiale", slot);
            if ((*mappa)[size_t(slot)] == 0 && !vuoto(riga, f))
                return rifiuta(riga, layout, f,
                               QStringLiteral("non è letto nella sezione %1, che non ha questo materiale: il "
                                              "campo deve restare a zero")
                                   .arg(QString::fromLatin1(sezione)),
                               e);
        }
    }
    if (layout.type == "IA") {
        // the produced 150104 row is the sum of aluminium and steel: it must fit a quantity field
        const FieldSpec &all = campoDi(layout, "qtaAll"), &acc = campoDi(layout, "qtaAcc");
        const auto grammi = [&](const FieldSpec &q) {
            const QByteArrayView v = contenuto(riga, q);
            const qint64 millesimi =
                v.first(7).toByteArray().toLongLong() * 1000 + v.sliced(8).toByteArray().toLongLong();
            return riga.sliced(q.start - 1 + q.width + 1, 1) == "2" ? millesimi * 1000 : millesimi;
        };
        if (!vuoto(riga, all) && !vuoto(riga, acc) && grammi(all) + grammi(acc) > 9999999999000LL)
            return rifiuta(riga, layout, acc,
                           QStringLiteral("fa con l'alluminio una somma di oltre 9.999.999,999 t, che la "
                                          "riga del 150104 prodotto non può contenere"),
                           e);
    }
    return true;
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

// A record of a DR module that follows one of the same module (the same type, waste code and
// number) continues its operations: the import takes the module of the line before and does not
// read the counterpart again, so the line must repeat it as the writer does.
bool continuazioneValida(QByteArrayView riga, QByteArrayView precedente, const RecordLayout &layout,
                         VerificaFile::Esito &e)
{
    if (precedente.isEmpty() || precedente.first(2) != riga.first(2))
        return true;
    const FieldSpec &codice = campoDi(layout, "rifCod"), &numero = campoDi(layout, "modulo");
    if (contenuto(riga, codice).trimmed() != contenuto(precedente, codice).trimmed() ||
        contenuto(riga, numero) != contenuto(precedente, numero))
        return true;
    for (int i = 0; i < layout.fields.size(); ++i) {
        const FieldSpec &f = layout.fields[i];
        if (f.start <= numero.start)
            continue;
        if (qstrcmp(f.name, "operazione") == 0)
            break;
        if (contenuto(riga, f) != contenuto(precedente, f)) {
            QString prima = cp1252::decode(contenuto(precedente, f).toByteArray());
            while (prima.endsWith(u' '))
                prima.chop(1);
            return rifiuta(riga, layout, f,
                           QStringLiteral("è diverso dalla riga precedente (\"%1\"), di cui la riga continua "
                                          "il modulo DR n. %2: l'importazione non lo rilegge")
                               .arg(prima)
                               .arg(contenuto(riga, numero).toByteArray().toLongLong()),
                           e);
        }
    }
    return true;
}

// The records of one MG module as the import gathers them: a module goes on while its records
// follow one another with the same number (in a waste card, also across the card's other modules;
// in the other sections, with the same waste code, until a card or a module of another kind), and
// the import keeps one landfill and one plant type per module. Each module has at most one disposal
// record for each value of art191 and one recovery record, as the writer writes them: a record that
// repeats one, or a plant type other than the module's, would be stored otherwise than it is written.
struct ModuloMGLetto
{
    bool attivo = false;
    char sezione = ' ';
    QByteArray codice;
    QByteArray numero;
    std::array<qint64, 3> righe{}; // disposal, disposal under art. 191, recovery: their line, 0 none
    QByteArray impianto;
    qint64 rigaImpianto = 0;
};

bool moduloMGValido(QByteArrayView riga, const RecordLayout &layout, qint64 n, ModuloMGLetto &rif,
                    ModuloMGLetto &sez, VerificaFile::Esito &e)
{
    const QByteArrayView tipo = riga.first(2);
    // the records that end a module: a new declaration or card, and in the sections a module of
    // another kind
    static const QByteArrayView fineSezione[] = {"AA", "RA", "VC", "IA", "RC", "RD", "VE", "VF", "IC", "ID"};
    if (tipo == "AA" || tipo == "BA")
        rif.attivo = false;
    for (const QByteArrayView t : fineSezione)
        if (tipo == t)
            sez.attivo = false;
    const bool smaltimento = tipo == "BD" || tipo == "RE" || tipo == "VG" || tipo == "IE";
    if (!smaltimento && tipo != "BE" && tipo != "RF" && tipo != "VH" && tipo != "IF")
        return true;
    ModuloMGLetto &m = tipo[0] == 'B' ? rif : sez;
    const FieldSpec &numero = campoDi(layout, "moduloMG");
    const QByteArray codice = contenuto(riga, campoDi(layout, "rifCod")).toByteArray();
    const QByteArray questo = contenuto(riga, numero).toByteArray();
    if (!m.attivo || m.sezione != tipo[0] || m.codice != codice || m.numero != questo) {
        m = ModuloMGLetto();
        m.attivo = true;
        m.sezione = tipo[0];
        m.codice = codice;
        m.numero = questo;
    }
    const qint64 modulo = questo.trimmed().toLongLong();
    const FieldSpec *art191 = smaltimento ? &campoDi(layout, "art191") : nullptr;
    const int parte = !smaltimento ? 2 : contenuto(riga, *art191) == "1" ? 1 : 0;
    if (m.righe[size_t(parte)] != 0)
        return rifiuta(riga, layout, smaltimento ? *art191 : numero,
                       (smaltimento
                            ? QStringLiteral("ripete lo smaltimento del modulo MG n. %1 con lo stesso "
                                             "art191 della riga n. %2: l'importazione ne terrebbe uno "
                                             "solo")
                            : QStringLiteral("ripete il recupero del modulo MG n. %1 della riga n. %2: "
                                             "l'importazione ne terrebbe uno solo"))
                           .arg(modulo)
                           .arg(m.righe[size_t(parte)]),
                       e);
    m.righe[size_t(parte)] = n;
    if (tipo == "BD") {
        const FieldSpec &impianto = campoDi(layout, "Privati");
        const QByteArray valore = contenuto(riga, impianto).toByteArray();
        if (m.rigaImpianto == 0) {
            m.impianto = valore;
            m.rigaImpianto = n;
        } else if (valore != m.impianto) {
            return rifiuta(riga, layout, impianto,
                           QStringLiteral("è diverso dalla riga n. %1 (\"%2\") dello stesso modulo MG n. %3: "
                                          "un modulo ha un solo tipo di impianto")
                               .arg(m.rigaImpianto)
                               .arg(QString::fromLatin1(m.impianto.trimmed()))
                               .arg(modulo),
                           e);
        }
    }
    return true;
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
    const RecordLayout &testata = *recordLayout("XX");
    if (testa.size() != HeaderLength) {
        e.codice = 1;
        e.dettaglio = testa.isEmpty() ? QStringLiteral("il file è vuoto.")
                                      : lunghezzaDiversa(testa, HeaderLength, "XX");
        return e;
    }
    if (!testa.startsWith("XX;6.00/14;")) {
        e.codice = 2;
        return e;
    }
    if (testa.mid(11, 2) != "01") {
        e.codice = 3;
        return e;
    }
    const Controlli controlli = controlliDi(m_cnn);
    Elenchi elenchi;
    if (m_cnn)
        elenchi.carica(*m_cnn);
    if (!campiValidi(testa, testata, controlli[CounterCount], elenchi, e))
        return e;
    // the counts follow the total, one field each, in the order of the counters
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
    if (m_totale)
        m_totale(e.totale);

    // the characters of the previous line that a record is compared with (the first 67 at most)
    QByteArray precedente(50, ' ');
    char sezionePrecedente = ' '; // the first letter of the previous record's type
    bool marcaIA = false;
    QByteArray moduloDR;            // the previous line when it is a record of a DR module
    ModuloMGLetto mgRif, mgSezioni; // the MG module of a waste card, and of the other sections
    qint64 letti = 0;
    bool erroreRecord = false;
    QByteArrayView vista;   // the line read, in the reader's buffer
    bool rigaCorta = false; // the records ended at a line too short to be one
    while (file.leggi(vista)) {
        if (vista.size() < 4) {
            rigaCorta = true;
            break; // no record type: the end of the records
        }
        const QByteArrayView riga = vista;
        const QByteArrayView tipo = riga.first(2);
        if (++letti > e.totale) {
            const bool bianca = riga.trimmed().isEmpty();
            e.dettaglio = QStringLiteral("la riga viene dopo i %1 record contati nell'intestazione%2.")
                              .arg(e.totale)
                              .arg(bianca ? QStringLiteral(" e contiene solo spazi, aggiunti da un altro "
                                                           "programma")
                                          : QString());
            break;
        }
        if (m_avanzamento)
            m_avanzamento(letti, e.dichiarazioni);
        e.riga = letti + 1;
        const RecordLayout *layout = recordLayout(tipo);
        if (!layout || layout->counter < 0) {
            e.codice = 4;
            QString nome = cp1252::decode(tipo.toByteArray());
            for (QChar &ch : nome)
                if (ch.category() == QChar::Other_Control)
                    ch = u'?';
            e.dettaglio = QStringLiteral("\"%1\" non è il tipo di un record.").arg(nome);
            erroreRecord = true;
            break;
        }
        if (riga.size() != layout->length) {
            e.codice = 5;
            e.dettaglio = lunghezzaDiversa(riga, layout->length, tipo);
            erroreRecord = true;
            break;
        }
        if (--restanti[size_t(layout->counter)] < 0) {
            e.codice = 6;
            erroreRecord = true;
            break;
        }
        if (!campiValidi(riga, *layout, controlli[size_t(layout->counter)], elenchi, e) ||
            !vincoliValidi(riga, *layout, e) || !continuazioneValida(riga, moduloDR, *layout, e) ||
            !moduloMGValido(riga, *layout, e.riga, mgRif, mgSezioni, e)) {
            erroreRecord = true;
            break;
        }
        if (layout->type == "ID" || layout->type == "RD" || layout->type == "VF")
            moduloDR = riga.toByteArray();
        else
            moduloDR.clear();
        if (layout->counter == 0) { // AA
            if (numeroIn(riga, 4, 4) != m_anno) {
                e.codice = 7;
                erroreRecord = true;
                break;
            }
            ++e.dichiarazioni;
            marcaIA = false;
        } else {
            int confronto = kConfronto[size_t(layout->counter)];
            if (tipo == "IA") {
                confronto = marcaIA ? 64 : 37;
                marcaIA = true;
            } else if (tipo[0] == 'I') {
                confronto = marcaIA ? 37 : 64;
            } else if (tipo == "MA") {
                const QByteArrayView sezione = parte(riga, 41, 3);
                if (sezione == "RIF")
                    confronto = 37;
                else if (sezione == "IMB")
                    confronto = marcaIA ? 37 : 64;
                else if (sezione == "TRA")
                    confronto = 43;
                else if (sezione == "AUT" || sezione == "ROT" || sezione == "FRA")
                    confronto = 41;
                else
                    confronto = 64;
            }
            // A module record keyed by card number and waste code must also follow a record of its
            // own section: the same card number and waste code on a card of the other section would
            // hang it on the wrong card. Refusing such a file here is deliberate: the import could
            // not tell which card the module is of.
            const bool sezioneDiversa =
                kConfronto[size_t(layout->counter)] == 49 && sezionePrecedente != tipo[0];
            if (parte(riga, 3, confronto) != parte(precedente, 3, confronto) || sezioneDiversa) {
                e.codice = 8;
                erroreRecord = true;
                break;
            }
        }
        precedente = riga.first(qMin<qsizetype>(riga.size(), 3 + 64)).toByteArray();
        sezionePrecedente = tipo[0];
    }
    if (file.erroreLettura())
        return errore();
    if (erroreRecord)
        return e;
    // the line shown is the last record read, or the first one beyond the total; a header whose
    // total and counts are all 0 (an export with nothing to export) is a file with no declaration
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
        return e;
    }
    for (const qint64 r : restanti)
        if (r != 0) {
            e.codice = 9;
            return e;
        }
    e.accettato = true;
    return e;
}

} // namespace submission
