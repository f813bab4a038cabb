#include "VerificaRecord.h"

#include "Connection.h"
#include "Cp1252.h"
#include "EtichetteCampi.h"
#include "LetturaRecord.h"
#include "Recordset.h"
#include "expClass.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <limits>
#include <stdexcept>

namespace submission {

QString RecordRifiutato::dettaglio() const
{
    if (!layout || !campo)
        return motivo;
    return QStringLiteral("record %1, %2 (caratteri %3-%4): \"%5\" %6.")
        .arg(QString::fromLatin1(layout->type), nome)
        .arg(campo->start)
        .arg(campo->start + campo->width - 1)
        .arg(valore, motivo);
}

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

// The characters of the previous line kept for the comparison: the most a record is compared over.
constexpr qsizetype kTenuti = 3 + 64;

// The part of a line QByteArray::mid would give, without a copy.
QByteArrayView parte(QByteArrayView riga, qsizetype da, qsizetype n)
{
    da = qMin(da, riga.size());
    return QByteArrayView(riga).sliced(da, qMin(n, riga.size() - da));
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
    // Elenco of a municipality: the province field before it
    const FieldSpec *provincia = nullptr;
};

// The checks of each record type, by counter, the header's last.
using Controlli = std::array<QVector<Controllo>, CounterCount + 1>;

bool cifre(QByteArrayView v)
{
    for (const char c : v)
        if (c < '0' || c > '9')
            return false;
    return !v.isEmpty();
}

// The value of a number field of digits, or -1 when it holds anything else.
qint64 valoreCifre(QByteArrayView v)
{
    v = v.trimmed();
    return cifre(v) && v.size() <= 9 ? v.toByteArray().toLongLong() : -1;
}

// A place as the lists of municipalities key it: province and municipality codes.
constexpr qint64 luogo(qint64 provincia, qint64 comune)
{
    return provincia * 1000 + comune;
}

// The lists of the database that fields' values must belong to; empty when the file is verified
// without the database it goes into.
struct Elenchi
{
    QSet<QByteArray> rifiuti;
    QSet<QByteArray> attivita;
    QSet<QString> nazioni; // as the import finds them (`nazioneNelFile`)
    QSet<qint64> province;
    QSet<qint64> comuni;    // by `luogo`
    QSet<QByteArray> regCE; // in capitals: the database compares them regardless of case

    void carica(Connection &cnn)
    {
        const auto leggi = [&cnn](const char *sql, const std::function<void(Recordset &)> &f) {
            Recordset rs;
            rs.open(QString::fromLatin1(sql), cnn, Recordset::LockType::ReadOnly);
            for (; !rs.eof(); rs.moveNext())
                if (!rs.field(0).isNull())
                    f(rs);
        };
        leggi("SELECT rifCod FROM Rifiuti",
              [this](Recordset &rs) { rifiuti.insert(rs.field(0).toString().toLatin1()); });
        leggi("SELECT attCod FROM Attivita",
              [this](Recordset &rs) { attivita.insert(rs.field(0).toString().toLatin1()); });
        leggi("SELECT nazDesc FROM Nazioni",
              [this](Recordset &rs) { nazioni.insert(nazioneNelFile(rs.field(0).toString())); });
        leggi("SELECT prvIstat FROM Province",
              [this](Recordset &rs) { province.insert(rs.field(0).toLong()); });
        leggi("SELECT prvIstat, comIstat FROM Comuni",
              [this](Recordset &rs) { comuni.insert(luogo(rs.field(0).toLong(), rs.field(1).toLong())); });
        leggi("SELECT crcCod FROM CodRegCE",
              [this](Recordset &rs) { regCE.insert(rs.field(0).toString().toUpper().toLatin1()); });
    }
};

Controlli controlliDi(Connection *cnn)
{
    Controlli out;
    for (const RecordLayout &r : recordLayouts()) {
        QVector<Controllo> &c = out[size_t(r.counter < 0 ? CounterCount : r.counter)];
        for (int i = 0; i < r.fields.size(); ++i) {
            const FieldSpec &f = r.fields[i];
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
                c.append({&f, Regola::Elenco, 0,
                          f.dominio == Dominio::Comune || f.dominio == Dominio::ComuneNoto ? &r.fields[i - 1]
                                                                                           : nullptr});
        }
    }
    return out;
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

QByteArrayView contenuto(QByteArrayView riga, const FieldSpec &f)
{
    return riga.sliced(f.start - 1, f.width);
}

// What is wrong with a field whose content is outside its list of the database or its form. A
// number that is not one has been refused for its kind already, a municipality of a province that is
// not in the list for its province.
QString fuoriElenco(const Controllo &c, QByteArrayView riga, const Elenchi &elenchi)
{
    const FieldSpec &f = *c.campo;
    const QByteArrayView v = contenuto(riga, f);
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
    case Dominio::Provincia:
    case Dominio::ProvinciaNota: {
        const qint64 n = valoreCifre(v);
        if (n < 0 || (n == 0 && f.dominio == Dominio::Provincia) || elenchi.province.contains(n))
            return QString();
        return n == 0 ? QStringLiteral(
                            "non è il codice ISTAT di una provincia: l'unità locale deve avere la sua")
                      : QStringLiteral("non è il codice ISTAT di una provincia dell'elenco");
    }
    case Dominio::Comune:
    case Dominio::ComuneNoto: {
        const qint64 provincia = valoreCifre(contenuto(riga, *c.provincia));
        const qint64 n = valoreCifre(v);
        if (n < 0 || provincia < 0)
            return QString();
        if (provincia == 0) {
            if (f.dominio == Dominio::ComuneNoto || n == 0)
                return QString(); // no province: the province field says so, or neither is given
            return QStringLiteral("non è un comune senza provincia: con la provincia 000 il comune è 000");
        }
        if (!elenchi.province.contains(provincia) || elenchi.comuni.contains(luogo(provincia, n)))
            return QString();
        return QStringLiteral("non è il codice ISTAT di un comune della provincia %1 nell'elenco")
            .arg(provincia);
    }
    case Dominio::RegolamentoCE:
        return t.isEmpty() || elenchi.regCE.contains(t.toUpper())
                   ? QString()
                   : QStringLiteral("non è un codice dell'elenco del regolamento (CE) 1013/2006");
    }
    return QString();
}

// What is wrong with the field of a check, as the end of a sentence; empty when nothing is.
// `codice` becomes 10 for a date that does not exist.
QString esame(const Controllo &c, QByteArrayView riga, const Elenchi &elenchi, int &codice)
{
    const FieldSpec &f = *c.campo;
    const QByteArrayView v = contenuto(riga, f);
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
        return fuoriElenco(c, riga, elenchi);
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

// A field's content as the user reads it: blanks at its end dropped, control characters shown as
// "?"; `comeLetto`: as the reader reads a text (its control characters dropped, trimmed).
QString mostra(QByteArrayView v, bool comeLetto = false)
{
    QString t = comeLetto ? testoCampo(v) : cp1252::decode(v.toByteArray());
    for (QChar &ch : t)
        if (ch.category() == QChar::Other_Control)
            ch = u'?';
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

// The refusal of field `f` of line `n`: what it holds and `motivo`, what is wrong with it.
RecordRifiutato rifiuto(QByteArrayView riga, qint64 n, const RecordLayout &layout, const FieldSpec &f,
                        const QString &motivo, int codice = 11, bool comeLetto = false)
{
    RecordRifiutato r;
    r.codice = codice;
    r.riga = n;
    r.layout = &layout;
    r.campo = &f;
    // the key that starts every record is the declaration's, not a field of the record's card
    const bool chiave = &f - layout.fields.constData() < KeyPrefixFields && layout.counter > 0;
    r.nome = chiave ? QStringLiteral("campo ") + QLatin1String(f.name) : campoNelFile(layout.type, f, riga);
    r.valore = mostra(contenuto(riga, f), comeLetto);
    r.motivo = motivo;
    return r;
}

// A field of a record by its name and occurrence.
const FieldSpec &campoDi(const RecordLayout &layout, const char *nome, int volta = 0)
{
    for (const FieldSpec &f : layout.fields)
        if (qstrcmp(f.name, nome) == 0 && f.kind != FieldKind::Unit && volta-- == 0)
            return f;
    throw std::logic_error("record " + layout.type.toStdString() + " has no field " + nome);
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
// cell and its quantity, the unit of a quantity, the material slots a section has; each one broken
// is appended to `out` (the first only unless `tutti`).
void vincoli(QByteArrayView riga, qint64 n, const RecordLayout &layout, QVector<RecordRifiutato> &out,
             bool tutti)
{
    const qsizetype prima = out.size();
    const auto basta = [&]() { return !tutti && out.size() > prima; };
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
                    out << rifiuto(riga, n, layout, *f,
                                   QStringLiteral("non è ammesso %1: valori ammessi %2")
                                       .arg(quando, elencoLeggibile(r.ammessi)));
            } else if (!vuoto(riga, *f)) {
                out << rifiuto(riga, n, layout, *f,
                               QStringLiteral("non è letto %1: il campo deve restare %2")
                                   .arg(quando, f->kind == FieldKind::Quantity || f->kind == FieldKind::Number
                                                    ? QStringLiteral("a zero")
                                                    : QStringLiteral("vuoto")));
            }
            if (basta())
                return;
        }
    }
    const QVector<FieldSpec> &campi = layout.fields;
    for (int i = KeyPrefixFields; i < campi.size(); ++i) {
        const FieldSpec &f = campi[i];
        // a quantity is in kilograms (1) or tonnes (2); a unit "0" goes with a zero quantity alone
        if (f.kind == FieldKind::Unit && contenuto(riga, f) == "0" && !vuoto(riga, campi[i - 1]))
            out << rifiuto(riga, n, layout, f,
                           QStringLiteral("non è un'unità di misura di una quantità: 1 (Kg) o 2 (t)"));
        // the type of an operation cell: R or D when the cell holds a quantity, blank when not
        if (qstrcmp(f.name, "tipoOperazione") == 0) {
            const QByteArrayView tipo = contenuto(riga, f);
            const bool quantita = !vuoto(riga, campi[i - 2]);
            if (quantita && tipo != "R" && tipo != "D")
                out << rifiuto(riga, n, layout, f,
                               QStringLiteral("non è il tipo di un'operazione con una quantità: R o D"));
            if (!quantita && tipo != " ")
                out << rifiuto(riga, n, layout, f,
                               QStringLiteral("è il tipo di una cella senza quantità: il campo deve restare "
                                              "vuoto"));
        }
        if (basta())
            return;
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
                out << rifiuto(riga, n, layout, f,
                               QStringLiteral("non è letto nella sezione %1, che non ha questo materiale: il "
                                              "campo deve restare a zero")
                                   .arg(QString::fromLatin1(sezione)));
            if (basta())
                return;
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
            out << rifiuto(riga, n, layout, acc,
                           QStringLiteral("fa con l'alluminio una somma di oltre 9.999.999,999 t, che la "
                                          "riga del 150104 prodotto non può contenere"));
    }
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

} // namespace

struct VerificaRecord::Stato
{
    Controlli controlli;
    Elenchi elenchi;
    // the characters of the previous line that a record is compared with, its type and its line
    QByteArray precedente = QByteArray(50, ' ');
    qint64 rigaPrecedente = 0;      // 0: no record before
    bool marcaIA = false;           // the declaration has its packaging card
    QByteArray moduloDR;            // the previous line when it is a record of a DR module
    ModuloMGLetto mgRif, mgSezioni; // the MG module of a waste card, and of the other sections

    // Each check of the fields; `tutti` goes on past a refused field, one refusal a field.
    void campi(QByteArrayView riga, qint64 n, const RecordLayout &layout, const QVector<Controllo> &delTipo,
               QVector<RecordRifiutato> &out, bool tutti) const
    {
        const FieldSpec *rifiutato = nullptr;
        for (const Controllo &c : delTipo) {
            if (c.campo == rifiutato)
                continue;
            int codice = 11;
            const QString motivo = esame(c, riga, elenchi, codice);
            if (motivo.isEmpty())
                continue;
            out << rifiuto(riga, n, layout, *c.campo, motivo, codice, c.regola == Regola::Larghezza);
            if (!tutti)
                return;
            rifiutato = c.campo;
        }
    }

    bool continuazione(QByteArrayView riga, qint64 n, const RecordLayout &layout,
                       QVector<RecordRifiutato> &out, bool tutti) const;
    bool moduloMG(QByteArrayView riga, qint64 n, const RecordLayout &layout, QVector<RecordRifiutato> &out);
    bool chiave(QByteArrayView riga, qint64 n, const RecordLayout &layout, QVector<RecordRifiutato> &out);
};

// A record of a DR module that follows one of the same module (the same type, waste code and
// number) continues its operations: the import takes the module of the line before and does not
// read the counterpart again, so the line must repeat it as the writer does. A field that differs is
// refused at the module's first line, whose counterpart the import stores, naming both lines.
bool VerificaRecord::Stato::continuazione(QByteArrayView riga, qint64 n, const RecordLayout &layout,
                                          QVector<RecordRifiutato> &out, bool tutti) const
{
    if (moduloDR.isEmpty() || moduloDR.first(2) != riga.first(2))
        return true;
    const QByteArrayView prima(moduloDR);
    const FieldSpec &codice = campoDi(layout, "rifCod"), &numero = campoDi(layout, "modulo");
    if (contenuto(riga, codice).trimmed() != contenuto(prima, codice).trimmed() ||
        contenuto(riga, numero) != contenuto(prima, numero))
        return true;
    bool valida = true;
    for (int i = 0; i < layout.fields.size(); ++i) {
        const FieldSpec &f = layout.fields[i];
        if (f.start <= numero.start)
            continue;
        if (qstrcmp(f.name, "operazione") == 0)
            break;
        if (contenuto(riga, f) == contenuto(prima, f))
            continue;
        out << rifiuto(prima, n - 1, layout, f,
                       QStringLiteral("è diverso dalla riga n. %1 (\"%2\"), che continua lo stesso modulo DR "
                                      "n. %3 e ne ripete la controparte: l'importazione la legge solo da "
                                      "questa riga")
                           .arg(n)
                           .arg(mostra(contenuto(riga, f)))
                           .arg(contenuto(riga, numero).toByteArray().toLongLong()));
        valida = false;
        if (!tutti)
            break;
    }
    return valida;
}

bool VerificaRecord::Stato::moduloMG(QByteArrayView riga, qint64 n, const RecordLayout &layout,
                                     QVector<RecordRifiutato> &out)
{
    const QByteArrayView tipo = riga.first(2);
    // the records that end a module: a new declaration or card, and in the sections a module of
    // another kind
    static const QByteArrayView fineSezione[] = {"AA", "RA", "VC", "IA", "RC", "RD", "VE", "VF", "IC", "ID"};
    if (tipo == "AA" || tipo == "BA")
        mgRif.attivo = false;
    for (const QByteArrayView t : fineSezione)
        if (tipo == t)
            mgSezioni.attivo = false;
    const bool smaltimento = tipo == "BD" || tipo == "RE" || tipo == "VG" || tipo == "IE";
    if (!smaltimento && tipo != "BE" && tipo != "RF" && tipo != "VH" && tipo != "IF")
        return true;
    ModuloMGLetto &m = tipo[0] == 'B' ? mgRif : mgSezioni;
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
    if (m.righe[size_t(parte)] != 0) {
        out << rifiuto(riga, n, layout, smaltimento ? *art191 : numero,
                       (smaltimento
                            ? QStringLiteral("ripete lo smaltimento del modulo MG n. %1 con lo stesso "
                                             "art191 della riga n. %2: l'importazione ne terrebbe uno "
                                             "solo")
                            : QStringLiteral("ripete il recupero del modulo MG n. %1 della riga n. %2: "
                                             "l'importazione ne terrebbe uno solo"))
                           .arg(modulo)
                           .arg(m.righe[size_t(parte)]));
        return false;
    }
    m.righe[size_t(parte)] = n;
    if (tipo == "BD") {
        const FieldSpec &impianto = campoDi(layout, "Privati");
        const QByteArray valore = contenuto(riga, impianto).toByteArray();
        if (m.rigaImpianto == 0) {
            m.impianto = valore;
            m.rigaImpianto = n;
        } else if (valore != m.impianto) {
            out << rifiuto(riga, n, layout, impianto,
                           QStringLiteral("è diverso dalla riga n. %1 (\"%2\") dello stesso modulo MG n. %3: "
                                          "un modulo ha un solo tipo di impianto")
                               .arg(m.rigaImpianto)
                               .arg(QString::fromLatin1(m.impianto.trimmed()))
                               .arg(modulo));
            return false;
        }
    }
    return true;
}

// The characters from position 4 that a record shares with the line before it (the key rule of the
// file): the declaration's key, and for a record of a card the card it follows. A record that breaks
// it is refused with code 8, naming the record's first field that differs from the line before, or
// its type when it stands where no record of its type may.
bool VerificaRecord::Stato::chiave(QByteArrayView riga, qint64 n, const RecordLayout &layout,
                                   QVector<RecordRifiutato> &out)
{
    const QByteArrayView tipo = riga.first(2);
    if (layout.counter == 0) { // AA starts a declaration
        marcaIA = false;
        return true;
    }
    const QByteArray tipoPrima = precedente.left(2);
    int confronto = kConfronto[size_t(layout.counter)];
    bool secondaIA = false;
    if (tipo == "IA") {
        secondaIA = marcaIA;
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
    // A module record keyed by card number and waste code must also follow a record of its own
    // section: the same card number and waste code on a card of the other section would hang it on
    // the wrong card. Refusing such a file here is deliberate: the import could not tell which card
    // the module is of.
    const bool sezioneDiversa = kConfronto[size_t(layout.counter)] == 49 && tipoPrima[0] != tipo[0];
    if (parte(riga, 3, confronto) == parte(precedente, 3, confronto) && !sezioneDiversa)
        return true;

    const FieldSpec &campoTipo = layout.fields.first();
    const QString prima =
        QStringLiteral("record %1 della riga n. %2").arg(QString::fromLatin1(tipoPrima)).arg(rigaPrecedente);
    const bool imballaggi = tipo[0] == 'I' || (tipo == "MA" && parte(riga, 41, 3) == "IMB");
    QString motivo;
    const FieldSpec *campo = &campoTipo;
    if (rigaPrecedente == 0) {
        motivo = QStringLiteral("è il primo record del file: ogni dichiarazione inizia con il suo record AA");
    } else if (sezioneDiversa) {
        motivo = QStringLiteral("segue il %1, di un'altra sezione: un modulo segue la scheda di cui fa parte")
                     .arg(prima);
    } else if (secondaIA) {
        motivo = QStringLiteral("è la seconda scheda imballaggi della dichiarazione, che ne ha una sola");
    } else if (imballaggi && !marcaIA) {
        motivo = QStringLiteral("non segue la scheda imballaggi (record IA) della sua dichiarazione");
    } else {
        // the first field in the compared characters that differs from the line before
        campo = nullptr;
        int indice = 1;
        for (; indice < layout.fields.size() && !campo; ++indice) {
            const FieldSpec &f = layout.fields[indice];
            const qsizetype da = qMax<qsizetype>(f.start - 1, 3);
            const qsizetype a = qMin<qsizetype>(f.start - 1 + f.width, 3 + confronto);
            if (da < a && parte(riga, da, a - da) != parte(precedente, da, a - da))
                campo = &f;
        }
        if (!campo) {
            campo = &campoTipo;
            motivo = QStringLiteral("non segue un record della sua dichiarazione");
        } else {
            motivo = QStringLiteral("è diverso dal %1 (\"%2\"): %3")
                         .arg(prima, mostra(parte(precedente, campo->start - 1, campo->width)),
                              indice - 1 < KeyPrefixFields
                                  ? QStringLiteral("i record di una dichiarazione ne ripetono anno, codice "
                                                   "fiscale e timbro")
                                  : QStringLiteral("un record segue la scheda di cui fa parte e ne ripete "
                                                   "questo campo"));
        }
    }
    out << rifiuto(riga, n, layout, *campo, motivo, 8);
    return false;
}

VerificaRecord::VerificaRecord(Connection *cnn) : m(std::make_unique<Stato>())
{
    m->controlli = controlliDi(cnn);
    if (cnn)
        m->elenchi.carica(*cnn);
}

VerificaRecord::~VerificaRecord() = default;

bool VerificaRecord::testata(QByteArrayView riga, QVector<RecordRifiutato> &rifiuti, bool tutti)
{
    const qsizetype prima = rifiuti.size();
    m->campi(riga, 1, *recordLayout("XX"), m->controlli[CounterCount], rifiuti, tutti);
    return rifiuti.size() == prima;
}

bool VerificaRecord::record(QByteArrayView riga, const RecordLayout &layout, qint64 n,
                            QVector<RecordRifiutato> &rifiuti, bool tutti)
{
    const qsizetype prima = rifiuti.size();
    const auto fermo = [&]() { return !tutti && rifiuti.size() > prima; };
    m->campi(riga, n, layout, m->controlli[size_t(layout.counter)], rifiuti, tutti);
    if (!fermo())
        vincoli(riga, n, layout, rifiuti, tutti);
    if (!fermo())
        m->continuazione(riga, n, layout, rifiuti, tutti);
    if (!fermo())
        m->moduloMG(riga, n, layout, rifiuti);
    if (!fermo())
        m->chiave(riga, n, layout, rifiuti);
    // one refusal a field: a value outside its field's list may break a rule of its record as well
    for (qsizetype i = prima + 1; i < rifiuti.size();) {
        bool ripetuto = false;
        for (qsizetype k = prima; k < i && !ripetuto; ++k)
            ripetuto = rifiuti[k].campo == rifiuti[i].campo && rifiuti[k].riga == rifiuti[i].riga;
        if (ripetuto)
            rifiuti.removeAt(i);
        else
            ++i;
    }
    if (layout.type == "ID" || layout.type == "RD" || layout.type == "VF")
        m->moduloDR = riga.toByteArray();
    else
        m->moduloDR.clear();
    m->precedente = riga.first(qMin(riga.size(), kTenuti)).toByteArray();
    m->rigaPrecedente = n;
    return rifiuti.size() == prima;
}

} // namespace submission
