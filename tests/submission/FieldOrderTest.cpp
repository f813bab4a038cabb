// The writer and the reader against the layout table, field by field: every field that the layout
// names after a column must carry that column, in the file the writer produces and in the rows the
// reader stores. A declaration whose every column the file carries holds a value of its own is
// exported, and each record is cut by the layout; a file whose every field holds a value of its own
// is imported, and each column is compared with the field named after it. The repeated cells are
// matched by their place: a material slot with its section's column, an operation cell with the
// operation row of its code. A field moved in the writer, the reader or the layout alone fails with
// its record type, its position and both names. The count fields (record, card and module counts,
// card and module numbers) are compared with what they count, in the file and once read back.
#include "SubmissionFixture.h"

#include "AppError.h"
#include "ImportaFile.h"
#include "SubmissionLayout.h"
#include "SubmissionRecord.h"
#include "TipiModulo.h"
#include "VerificaFile.h"

#include <QBuffer>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

using namespace submission;

namespace {

// Layout names that carry a counter, a record kind or a code rather than a column of the record's
// row: they are given by the case (`contenuti`) or not compared. The key prefix (type, year, tax
// code, stamp) is left out of every record but the header.
const QSet<QByteArray> &significati()
{
    static const QSet<QByteArray> nomi = [] {
        QSet<QByteArray> s = {
            // header: constants, moment, counts and control code
            "tipoRecord", "formato", "identificativo", "data", "ora", "totaleRecord", "riempitivo",
            "controllo",
            // card counts of the declaration, card and module numbers, module counts of a card
            "schedeRIF", "schedeINT", "schedeAUT", "schedeROT", "schedeFRA", "schedeTRA", "schedeCR",
            "schedeIMB", "scheda", "modulo", "moduloMG", "moduliRT", "moduliRE", "moduliTE", "moduliDR",
            "moduliUO", "moduliUD", "moduliMG",
            // kinds written as codes: module kind, section or card kind, row kind, disposal column,
            // the kind (R or D) of a DR operation cell
            "tipoModulo", "sezione", "tipoScheda", "Posizione", "art191", "fisso", "numero",
            "tipoOperazione"};
        for (const char *t : CounterTypes)
            s.insert(t);
        return s;
    }();
    return nomi;
}

Value testo(const char *s)
{
    return Value(QString::fromLatin1(s));
}

// The runs: each writes another bit of the codes that tell a record's flags, and its units, apart
// (they have two values each), and gives another value to the fields fixed run by run.
constexpr int Giri = 5;

// One record of the fixture: the row it is written from and read into, and what the case fixes.
struct Caso
{
    const char *tipo;
    const char *tabella;
    const char *dove;  // the condition that finds the row in either database (empty: the only row)
    const char *padre; // a join giving the parent's columns the record repeats, as "alias.column"
    // meaning fields with the content the case gives them
    std::vector<std::pair<const char *, const char *>> contenuti;
    // layout names carried by another column in this case; an empty column: the field stays empty
    std::vector<std::pair<const char *, const char *>> alias;
    // columns whose value the case fixes: kinds and codes the writer or reader act upon
    std::vector<std::pair<const char *, Value>> fissi;
    bool soloScrittura = false; // the reader passes over the record (the header)
    // a materials record: the column number (msQta/msUmi + two digits) of each of the 21 slots, 0
    // for a slot the section has no column for
    const std::array<int, 21> *materiali = nullptr;
    // the column of the MG operation rows that the disposal cells carry: 2 landfill, 3 art. 191
    int posizioneD = 2;
    // columns whose value the case fixes run by run: codes from a short list, told apart over the runs
    std::vector<std::pair<const char *, std::array<int, Giri>>> perGiro = {};
};

// The material slots' columns of each section.
const std::array<int, 21> MaterialiRIF = {1,  2,  3,  4,  5,  7,  8,  6, 9,  10, 11,
                                          12, 13, 14, 16, 17, 18, 19, 0, 15, 20};
const std::array<int, 21> MaterialiIMB = {0, 0, 0, 0, 0, 2, 1, 3, 0, 4, 5, 0, 0, 0, 0, 0, 0, 0, 6, 0, 7};
const std::array<int, 21> MaterialiTRA = {0, 0, 0, 0, 0, 3, 1, 2, 4, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 6, 7};
const std::array<int, 21> MaterialiVFU = {0, 0, 0, 0, 0, 3, 1, 2, 4, 0, 5, 0, 0, 7, 0, 0, 0, 0, 0, 6, 8};

// The operation rows of each kind of module: their table and the column holding the module's key.
// The case's condition as SQL: it names a module kind ("tipoMod = MG"), the table holds the kind's value.
QString doveSql(const Caso &c)
{
    QString dove = QLatin1String(c.dove);
    for (const TipoModulo t :
         {TipoModulo::RT, TipoModulo::DR, TipoModulo::TE, TipoModulo::MG, TipoModulo::RE})
        dove.replace(QStringLiteral("tipoMod = ") + QLatin1String(siglaTipoMod(t)),
                     QStringLiteral("tipoMod = ") + sqlTipoMod(t));
    return dove;
}

struct Operazioni
{
    const char *moduli;
    const char *tabella;
    const char *chiave;
};
const Operazioni TabelleOperazioni[] = {{"ModRif", "RecRif", "mrID"},
                                        {"ModRaee", "RecModRaee", "msrID"},
                                        {"ModVfu", "RecModVfu", "mvID"},
                                        {"ModImb", "RecModImb", "mbID"}};

const Operazioni *operazioniDi(const Caso &c)
{
    for (const Operazioni &o : TabelleOperazioni)
        if (qstrcmp(o.moduli, c.tabella) == 0)
            return &o;
    return nullptr;
}

// The operation cells of the module records carry the quantity and unit of an operation row, by
// its code: cell n of a DR module the recovery Rn (n odd, up to 13 here) or the disposal Dn; the
// disposal cells of an MG module the D list in order; its recovery cells R1 to R13. Their
// "columns" are named "op:<code>:<column of the MG matrix>:qta".
const char *const ListaD[12] = {"D2", "D3", "D4", "D6", "D7", "D8", "D9", "D10", "D11", "D13", "D14", "D15"};

bool recuperoDR(int n)
{
    return n <= 13 && n % 2 == 1;
}

const std::vector<Caso> &casi()
{
    // the waste, intermediation, packaging, electrical-equipment and vehicle sections in file order
    static const char *const rif = "JOIN SezRif p ON p.rifID = t.rifID|p.rifCod";
    static const char *const raee = "JOIN SezRaee p ON p.srID = t.srID|p.srRAEE";
    static const char *const mg = "00001";
    static const std::vector<Caso> tutti = {
        {"XX",
         "Setup",
         "",
         "JOIN Province p ON p.prvIstat = t.prvIstat JOIN Comuni c ON c.prvIstat = t.prvIstat "
         "AND c.comIstat = t.comIstat|p.prvSigla, c.comDesc",
         {},
         {},
         {},
         true},
        {"AA", "SezAnag", "", "", {}, {}, {}},
        // the reader keeps classes 6 to 8 alone: five fields, three values; the digits of the field's
        // number in base 3, the units' in the even runs, the threes' in the odd ones, tell every two apart
        {"AB",
         "SezAnag",
         "",
         "",
         {},
         {},
         {},
         false,
         nullptr,
         2,
         {{"crClass1", {7, 6, 7, 6, 7}},
          {"crClass2", {8, 6, 8, 6, 8}},
          {"crClass3", {6, 7, 6, 7, 6}},
          {"crClass4", {7, 7, 7, 7, 7}},
          {"crClass5", {8, 7, 8, 7, 8}}}},
        {"BA", "SezRif", "", "", {}, {}, {}},
        // a private-persons module carries no name: the received module here is a firm's
        {"BB",
         "ModRif",
         "tipoMod = RT",
         rif,
         {{"tipoModulo", "RT"}},
         {{"qtaSmalt", ""}, {"qtaDep", ""}, {"qta191", ""}},
         {{"Privati", Value(0)}}},
        {"BB",
         "ModRif",
         "tipoMod = DR",
         rif,
         {{"tipoModulo", "DR"}},
         {{"Privati", ""}},
         {{"Privati", Value(0)}}},
        {"BC", "ModRif", "tipoMod = RE", rif, {}, {}, {{"Privati", Value(4)}}},
        {"BD",
         "ModRif",
         "tipoMod = MG",
         rif,
         {{"moduloMG", "0001"}, {"art191", "0"}},
         {{"classeDiscarica", "discDep"}, {"qtaDiscarica", "qtaDep"}},
         {{"Privati", Value(10)}, {"discDep", Value(7)}}},
        // the second disposal line of the module: the art. 191 quantities in the same fields
        {"BD",
         "ModRif",
         "tipoMod = MG",
         rif,
         {{"moduloMG", "0001"}, {"art191", "1"}},
         {{"classeDiscarica", "disc191"}, {"qtaDiscarica", "qta191"}},
         {{"Privati", Value(10)}, {"disc191", Value(8)}},
         false,
         nullptr,
         3},
        {"BE", "ModRif", "tipoMod = MG", rif, {{"moduloMG", "0001"}}, {}, {}},
        {"MA", "SezAnag", "", "", {{"sezione", "RIF"}, {"numero", "00"}}, {}, {}, false, &MaterialiRIF},
        {"DA", "SezInt", "", "", {}, {}, {}},
        {"DB", "ModInt", "", "JOIN SezInt p ON p.intID = t.intID|p.rifCod", {{"tipoModulo", "UO"}}, {}, {}},
        {"IA", "SezImb", "", "", {{"fisso", "0"}}, {}, {}},
        {"IB", "RecImb", "Posizione = 1", "", {{"Posizione", "RC"}}, {}, {{"rifCod", testo("150101")}}},
        {"IC",
         "ModImb",
         "tipoMod = RT",
         "",
         {{"tipoModulo", "RT"}},
         {},
         {{"rifCod", testo("150101")}, {"mbFlag", Value(1)}}},
        {"ID", "ModImb", "tipoMod = DR", "", {}, {}, {{"rifCod", testo("150101")}}},
        {"IE",
         "ModImb",
         "tipoMod = MG",
         "",
         {{"moduloMG", mg}, {"art191", "0"}},
         {{"classeDiscarica", "discDep"}, {"qtaDiscarica", "qtaDep"}},
         {{"rifCod", testo("150101")}, {"discDep", Value(8)}}},
        {"IF", "ModImb", "tipoMod = MG", "", {{"moduloMG", mg}}, {}, {{"rifCod", testo("150101")}}},
        {"MA", "SezImb", "", "", {{"sezione", "IMB"}, {"numero", "00"}}, {}, {}, false, &MaterialiIMB},
        // two digits: the category is also the number of the card's materials record
        {"RA", "SezRaee", "", "", {{"sezione", "TRA"}}, {}, {{"srRAEE", Value(42)}}},
        {"RB",
         "RecRaee",
         "",
         raee,
         {{"sezione", "TRA"}, {"Posizione", "DR"}},
         {},
         {{"rifCod", testo("200123")}}},
        {"RC",
         "ModRaee",
         "tipoMod = RT",
         raee,
         {{"sezione", "TRA"}, {"tipoModulo", "RT"}},
         {},
         {{"rifCod", testo("200123")}}},
        {"RD", "ModRaee", "tipoMod = DR", raee, {{"sezione", "TRA"}}, {}, {{"rifCod", testo("200123")}}},
        {"RE",
         "ModRaee",
         "tipoMod = MG",
         raee,
         {{"sezione", "TRA"}, {"moduloMG", mg}, {"art191", "0"}},
         {{"classeDiscarica", "discDep"}, {"qtaDiscarica", "qtaDep"}},
         {{"rifCod", testo("200123")}, {"discDep", Value(6)}}},
        {"RE",
         "ModRaee",
         "tipoMod = MG",
         raee,
         {{"sezione", "TRA"}, {"moduloMG", mg}, {"art191", "1"}},
         {{"classeDiscarica", "disc191"}, {"qtaDiscarica", "qta191"}},
         {{"rifCod", testo("200123")}, {"disc191", Value(7)}},
         false,
         nullptr,
         3},
        {"RF",
         "ModRaee",
         "tipoMod = MG",
         raee,
         {{"sezione", "TRA"}, {"moduloMG", mg}},
         {},
         {{"rifCod", testo("200123")}}},
        // the number of a treatment card's materials is its category
        {"MA",
         "SezRaee",
         "",
         "|t.srRAEE",
         {{"sezione", "TRA"}},
         {{"numero", "srRAEE"}},
         {},
         false,
         &MaterialiTRA},
        // a vehicle card of kind AUT: the FRA-only pairs stay empty
        {"VC",
         "SezVfu",
         "vfuTipo = 1",
         "",
         {{"tipoScheda", "AUT"}, {"fisso", "0"}},
         {{"qtaProprioFRA", ""}, {"qtaPost80FRA", ""}},
         {}},
        {"VD",
         "RecVfu",
         "",
         "",
         {{"tipoScheda", "AUT"}, {"Posizione", "RT"}},
         {},
         {{"rifCod", testo("160104")}}},
        {"VE",
         "ModVfu",
         "tipoMod = RT",
         "",
         {{"tipoScheda", "AUT"}, {"tipoModulo", "RT"}},
         {},
         {{"rifCod", testo("160104")}}},
        {"VF", "ModVfu", "tipoMod = DR", "", {{"tipoScheda", "AUT"}}, {}, {{"rifCod", testo("160104")}}},
        {"VG",
         "ModVfu",
         "tipoMod = MG",
         "",
         {{"tipoScheda", "AUT"}, {"moduloMG", mg}, {"art191", "0"}},
         {{"classeDiscarica", "discDep"}, {"qtaDiscarica", "qtaDep"}},
         {{"rifCod", testo("160104")}, {"discDep", Value(7)}}},
        {"VH",
         "ModVfu",
         "tipoMod = MG",
         "",
         {{"tipoScheda", "AUT"}, {"moduloMG", mg}},
         {},
         {{"rifCod", testo("160104")}}},
        {"MA",
         "SezVfu",
         "vfuTipo = 1",
         "",
         {{"sezione", "AUT"}, {"numero", "00"}},
         {},
         {},
         false,
         &MaterialiVFU},
        // a card of kind ROT: its own quantity in the pair of AUT's, no age pairs
        {"VC",
         "SezVfu",
         "vfuTipo = 2",
         "",
         {{"tipoScheda", "ROT"}, {"fisso", "0"}},
         {{"qtaProprioFRA", ""}, {"qtaPost80FRA", ""}, {"qtaPre80", ""}, {"qtaPost80", ""}, {"qta104", ""}},
         {}},
        // a card of kind FRA carries its own and its post-1980 quantities in the FRA pairs alone
        {"VC",
         "SezVfu",
         "vfuTipo = 3",
         "",
         {{"tipoScheda", "FRA"}, {"fisso", "0"}},
         {{"qtaProprioFRA", "qtaProprio"},
          {"qtaPost80FRA", "qtaPost80"},
          {"qtaProprio", ""},
          {"qtaPre80", ""},
          {"qtaPost80", ""},
          {"qta104", ""}},
         {}},
    };
    return tutti;
}

// The parent's columns that a record repeats (its card's waste code or category).
QStringList colonnePadre(const Caso &c)
{
    QStringList out;
    const QStringList padre = QString::fromLatin1(c.padre).split(QLatin1Char('|'));
    if (padre.size() == 2)
        for (const QString &p : padre[1].split(QLatin1Char(',')))
            out << p.section(QLatin1Char('.'), 1).trimmed().toLower();
    return out;
}

enum class Ruolo { Prefisso, Significato, Vuoto, Colonna };

struct Campo
{
    Ruolo ruolo;
    QString colonna; // for Colonna
};

// What field `i` of the case's record carries.
Campo campoDi(const Caso &c, int i)
{
    const RecordLayout &l = *recordLayout(c.tipo);
    const FieldSpec &f = l.fields[i];
    if (l.counter >= 0 && i < KeyPrefixFields)
        return {Ruolo::Prefisso, {}};
    if (f.kind == FieldKind::Unit) {
        // the unit cell of a quantity: its unit column, "qtaX" -> "umiX", "srQta" -> "srUmi"
        Campo q = campoDi(c, i - 1);
        if (q.ruolo != Ruolo::Colonna)
            return q;
        const int at = q.colonna.indexOf(QLatin1String("qta"), 0, Qt::CaseInsensitive);
        if (at < 0)
            return {Ruolo::Colonna, QStringLiteral("unit of ") + q.colonna};
        q.colonna.replace(at, 3, q.colonna[at].isUpper() ? QStringLiteral("Umi") : QStringLiteral("umi"));
        return q;
    }
    for (const auto &[nome, colonna] : c.alias)
        if (qstrcmp(nome, f.name) == 0)
            return *colonna ? Campo{Ruolo::Colonna, QString::fromLatin1(colonna)} : Campo{Ruolo::Vuoto, {}};
    // the place of a repeated field among those of its name
    int n = 1;
    for (int j = 0; j < i; ++j)
        n += qstrcmp(l.fields[j].name, f.name) == 0 && l.fields[j].kind == f.kind;
    if (c.materiali && qstrcmp(f.name, "materiale") == 0) {
        const int colonna = (*c.materiali)[size_t(n - 1)];
        if (colonna == 0)
            return {Ruolo::Vuoto, {}};
        return {Ruolo::Colonna, QStringLiteral("msQta%1").arg(colonna, 2, 10, QLatin1Char('0'))};
    }
    if (f.kind == FieldKind::Quantity && qstrcmp(f.name, "operazione") == 0)
        return {Ruolo::Colonna, QStringLiteral("op:%1%2:%3:qta")
                                    .arg(QLatin1Char(recuperoDR(n) ? 'R' : 'D'))
                                    .arg(n)
                                    .arg(recuperoDR(n) ? 1 : 2)};
    if (qstrcmp(f.name, "operazioneD") == 0)
        return {Ruolo::Colonna,
                QStringLiteral("op:%1:%2:qta").arg(QLatin1String(ListaD[n - 1])).arg(c.posizioneD)};
    if (qstrcmp(f.name, "operazioneR") == 0)
        return {Ruolo::Colonna, QStringLiteral("op:R%1:1:qta").arg(n)};
    if (significati().contains(f.name))
        return {Ruolo::Significato, {}};
    return {Ruolo::Colonna, QString::fromLatin1(f.name)};
}

// The content a case gives a meaning field; the type cell of DR operation cell n says "R" or "D".
const char *contenutoDelCaso(const Caso &c, int i)
{
    const RecordLayout &l = *recordLayout(c.tipo);
    const char *nome = l.fields[i].name;
    if (qstrcmp(nome, "tipoOperazione") == 0) {
        int n = 1;
        for (int j = 0; j < i; ++j)
            n += qstrcmp(l.fields[j].name, nome) == 0;
        return recuperoDR(n) ? "R" : "D";
    }
    for (const auto &[n, t] : c.contenuti)
        if (qstrcmp(n, nome) == 0)
            return t;
    return nullptr;
}

// The value the case fixes for a column in a run, if any.
std::optional<Value> fissoDi(const Caso &c, const QString &colonna, int giro)
{
    for (const auto &[n, v] : c.fissi)
        if (colonna.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return v;
    for (const auto &[n, v] : c.perGiro)
        if (colonna.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return Value(v[size_t(giro)]);
    return std::nullopt;
}

// A value written in field `f` as the writer writes its kind; `qta` is the quantity before a unit.
QByteArray formatta(const FieldSpec &f, const Value &v, const Value &qta = Value::null())
{
    switch (f.kind) {
    case FieldKind::Fixed:
        return f.fixed;
    case FieldKind::Text:
        return formattaTesto(v, f.width);
    case FieldKind::Number:
        return QByteArray::number(interoDi(v)).rightJustified(f.width, '0');
    case FieldKind::Flag:
        return (v.type() == Value::Type::Boolean ? v.boolValue() : interoDi(v) != 0) ? "1" : "0";
    case FieldKind::Date:
        return v.isNull() ? QByteArray(8, ' ')
                          : v.toDate().date().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    case FieldKind::Quantity:
        return formattaQuantita(v.isNull() ? Currency() : v.toCurrency());
    case FieldKind::Unit:
        if (qta.isNull() || qta.toCurrency().isZero())
            return "0";
        return interoDi(v) == 2 ? "2" : "1";
    }
    return {};
}

// The content of an empty field of its kind.
QByteArray vuoto(const FieldSpec &f)
{
    return formatta(f, f.kind == FieldKind::Text || f.kind == FieldKind::Date ? Value::null() : Value(0));
}

// The values of a case's record in one run, each derived from what the field carries (the case and
// the column, or the field's name and its place among the fields of that name), never from its place
// in the layout: a field moved, swapped or widened in the layout moves its value in the file, and the
// golden file of the writer tells. Quantities, texts, dates and numbers take a hash of that key; two
// of one kind and width in a record never take the same value (the later key in alphabetical order
// takes the next free one). Flags and unit cells have two values: each gets a code (its place in
// alphabetical order among the record's flags, or units) whose bits the runs write one by one, so
// that over the runs no two of a record's flags, or units, have the same values.

const RecordLayout &layoutDi(const Caso &c)
{
    return *recordLayout(c.tipo);
}

// "BD#1": the case's record type and its place among the cases of that type.
QByteArray chiaveCaso(const Caso &c)
{
    int n = 0;
    for (const Caso &altro : casi()) {
        if (&altro == &c)
            break;
        n += qstrcmp(altro.tipo, c.tipo) == 0;
    }
    return QByteArray(c.tipo) + '#' + QByteArray::number(n);
}

quint32 fnv(const QByteArray &s)
{
    quint32 h = 2166136261u;
    for (const char ch : s)
        h = (h ^ quint8(ch)) * 16777619u;
    return h;
}

class Generatore
{
public:
    explicit Generatore(int giro) : m_giro(giro) {}
    int giro() const { return m_giro; }

    // The value of every field of the case's record (null for the constants), by the field's place.
    std::vector<Value> valori(const Caso &c) const
    {
        const RecordLayout &l = layoutDi(c);
        struct Voce
        {
            QByteArray chiave;
            int campo;
        };
        std::vector<Voce> voci;
        QHash<QByteArray, int> volte; // the fields of a name so far
        const QByteArray caso = chiaveCaso(c) + ':';
        for (int i = 0; i < l.fields.size(); ++i) {
            const FieldSpec &f = l.fields[i];
            if (f.kind == FieldKind::Fixed)
                continue;
            const Campo campo = campoDi(c, i);
            const QByteArray nome = QByteArray(f.name) + (f.kind == FieldKind::Unit ? ":unit" : "");
            const int volta = volte[nome]++;
            voci.push_back(
                {caso + (campo.ruolo == Ruolo::Colonna
                             ? campo.colonna.toLatin1() + (f.kind == FieldKind::Unit ? ":unit" : "")
                             : nome + '#' + QByteArray::number(volta)),
                 i});
        }
        std::sort(voci.begin(), voci.end(), [](const Voce &a, const Voce &b) { return a.chiave < b.chiave; });
        std::vector<Value> out(size_t(l.fields.size()));
        QSet<QByteArray> presi; // kind, width and content of the values given
        int flag = 0, unita = 0;
        for (const Voce &v : voci) {
            const FieldSpec &f = l.fields[v.campo];
            Value &valore = out[size_t(v.campo)];
            if (f.kind == FieldKind::Flag) {
                valore = Value(bit(++flag) ? -1 : 0);
                continue;
            }
            if (f.kind == FieldKind::Unit) {
                valore = Value(bit(++unita) ? 2 : 1);
                continue;
            }
            quint32 h = fnv(v.chiave);
            for (int tentativo = 0; tentativo < 1000; ++tentativo, ++h) {
                valore = daHash(f, h);
                const QByteArray preso = QByteArray::number(int(f.kind)) + ':' + QByteArray::number(f.width) +
                                         ':' + formatta(f, valore, Value(1));
                if (!presi.contains(preso)) {
                    presi.insert(preso);
                    break;
                }
            }
        }
        return out;
    }

private:
    static Value daHash(const FieldSpec &f, quint32 h)
    {
        switch (f.kind) {
        case FieldKind::Text:
            // five digits at most: the narrowest column behind a wider field (a sender's street number)
            return Value(QString::number(h).left(std::min(f.width, 5)));
        case FieldKind::Number: {
            qint64 modulo = 1;
            for (int i = 0; i < f.width && modulo < 1000000; ++i)
                modulo *= 10;
            return Value(qint32(1 + h % quint32(modulo - 1)));
        }
        case FieldKind::Date:
            return Value(QDate(2001, 1, 1).addDays(h % 9000));
        case FieldKind::Quantity:
            // thousandths, at most 4 294 967,296
            return Value(Currency::fromRaw((qint64(h) + 1) * 10));
        case FieldKind::Flag:
        case FieldKind::Unit:
        case FieldKind::Fixed:
            break;
        }
        return Value::null();
    }
    bool bit(int codice) const { return (codice >> m_giro) & 1; }
    int m_giro;
};

QString nomeCampo(const RecordLayout &l, int i)
{
    const FieldSpec &f = l.fields[i];
    return QStringLiteral("%1 field %2 (position %3, \"%4\")")
        .arg(QString::fromLatin1(l.type))
        .arg(i + 1)
        .arg(f.start)
        .arg(QString::fromLatin1(f.name));
}

using Riga = QHash<QString, Value>; // a row's values by lower-case column name

QString selectDi(const Caso &c)
{
    const QStringList padre = QString::fromLatin1(c.padre).split(QLatin1Char('|'));
    QString sql = QStringLiteral("SELECT t.*");
    if (padre.size() == 2)
        sql += QStringLiteral(", ") + padre[1];
    const bool nazione = QByteArray(c.tabella).startsWith("Mod");
    if (nazione)
        sql += QStringLiteral(", n.nazDesc");
    sql += QStringLiteral(" FROM %1 t ").arg(QLatin1String(c.tabella));
    if (padre.size() == 2)
        sql += padre[0];
    if (nazione)
        sql += QStringLiteral(" LEFT JOIN Nazioni n ON n.nazID = t.nazID");
    if (*c.dove)
        sql += QStringLiteral(" WHERE t.") + doveSql(c);
    return sql;
}

// The row of a case; fails the test when there is not exactly one.
Riga rigaDi(Connection &cnn, const Caso &c)
{
    Riga r;
    Recordset rs;
    rs.open(selectDi(c), cnn);
    EXPECT_FALSE(rs.eof()) << c.tipo << ": no row for " << selectDi(c).toStdString();
    if (rs.eof())
        return r;
    for (int i = 0; i < rs.fieldCount(); ++i)
        r.insert(rs.fieldName(i).toLower(), rs.field(i));
    rs.moveNext();
    EXPECT_TRUE(rs.eof()) << c.tipo << ": more than one row for " << selectDi(c).toStdString();
    if (const Operazioni *op = operazioniDi(c)) {
        Recordset ops;
        ops.open(QStringLiteral("SELECT Codice, Posizione, qta, Umi FROM %1 WHERE %2 = ?")
                     .arg(QLatin1String(op->tabella), QLatin1String(op->chiave)),
                 cnn, Recordset::LockType::ReadOnly, {r.value(QString::fromLatin1(op->chiave).toLower())});
        for (; !ops.eof(); ops.moveNext()) {
            const QString cella =
                QStringLiteral("op:%1:%2:").arg(ops.field(0).toString()).arg(ops.field(1).toLong()).toLower();
            r.insert(cella + QStringLiteral("qta"), ops.field(2));
            r.insert(cella + QStringLiteral("umi"), ops.field(3));
        }
    }
    return r;
}

// The field `i` of `line` against the column it carries in `row`; on a mismatch, names the column
// or field whose value it holds.
void confronta(const Caso &c, const QByteArray &line, const Riga &row, const char *verso)
{
    const RecordLayout &l = *recordLayout(c.tipo);
    const bool scrittura = qstrcmp(verso, "write") == 0;
    auto contenuto = [&](int i) { return line.mid(l.fields[i].start - 1, l.fields[i].width); };
    auto valoreColonna = [&](int i, const QString &colonna) -> QByteArray {
        const FieldSpec &f = l.fields[i];
        const Value qta =
            f.kind == FieldKind::Unit ? row.value(campoDi(c, i - 1).colonna.toLower()) : Value::null();
        return formatta(f, row.value(colonna.toLower()), qta);
    };
    for (int i = 0; i < l.fields.size(); ++i) {
        const FieldSpec &f = l.fields[i];
        const Campo campo = campoDi(c, i);
        const QByteArray dato = contenuto(i);
        if (campo.ruolo == Ruolo::Prefisso)
            continue;
        if (campo.ruolo == Ruolo::Significato) {
            const char *atteso = contenutoDelCaso(c, i);
            if (atteso && scrittura) {
                EXPECT_EQ(dato.trimmed(), QByteArray(atteso)) << nomeCampo(l, i).toStdString();
            }
            continue;
        }
        if (campo.ruolo == Ruolo::Vuoto) {
            if (scrittura) {
                EXPECT_EQ(dato, vuoto(f)) << nomeCampo(l, i).toStdString() << ": empty in this case";
            }
            continue;
        }
        if (!row.contains(campo.colonna.toLower())) {
            ADD_FAILURE() << nomeCampo(l, i).toStdString() << ": the row of " << c.tabella
                          << " has no column " << campo.colonna.toStdString();
            continue;
        }
        const QByteArray atteso = valoreColonna(i, campo.colonna);
        if (dato == atteso)
            continue;
        // whose value it is: another column of the row (writing), another field of the line (reading);
        // flags and units have two values, so they name nobody
        QStringList altri;
        const bool dueValori = f.kind == FieldKind::Flag || f.kind == FieldKind::Unit;
        if (scrittura && !dueValori) {
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                try {
                    if (formatta(f, it.value()) == dato)
                        altri << it.key();
                } catch (const AppError &) {
                    // a column of another kind: not this field's value
                }
            }
        } else if (!dueValori) {
            for (int j = KeyPrefixFields; j < l.fields.size(); ++j)
                if (j != i && l.fields[j].kind == f.kind && contenuto(j) == atteso)
                    altri << nomeCampo(l, j);
        }
        ADD_FAILURE() << verso << ", " << nomeCampo(l, i).toStdString() << ", column "
                      << campo.colonna.toStdString() << ": the file holds \"" << dato.toStdString()
                      << "\", the column \"" << atteso.toStdString() << "\""
                      << (altri.isEmpty() ? std::string()
                                          : (scrittura ? "; the field holds the value of column "
                                                       : "; the column holds the value of ") +
                                                altri.join(QStringLiteral(", ")).toStdString());
    }
}

} // namespace

class FieldOrderTest : public SubmissionFixture
{
protected:
    // The declaration's cards, rows and modules, one of each kind the file carries, with the kinds
    // and codes that put each record in its place; the cases fill every other column.
    void struttura()
    {
        exec(QStringLiteral("DELETE FROM SezAnag WHERE saID <> 5"));
        const qint64 rifID = inserisci(QStringLiteral("INSERT INTO SezRif (saID) VALUES (5)"));
        for (const TipoModulo tipo : {TipoModulo::RT, TipoModulo::DR, TipoModulo::RE, TipoModulo::MG})
            exec(QStringLiteral("INSERT INTO ModRif (rifID, tipoMod) VALUES (?, ?)"),
                 {Value(rifID), Value(valoreTipoMod(tipo))});
        const qint64 intID = inserisci(QStringLiteral("INSERT INTO SezInt (saID) VALUES (5)"));
        exec(QStringLiteral("INSERT INTO ModInt (intID, tipoMod) VALUES (?, %1)")
                 .arg(sqlTipoMod(TipoModuloInt::UO)),
             {Value(intID)});
        const qint64 siID = inserisci(QStringLiteral("INSERT INTO SezImb (saID) VALUES (5)"));
        exec(QStringLiteral("INSERT INTO RecImb (siID, Posizione) VALUES (?, 1)"), {Value(siID)});
        for (const TipoModulo tipo : {TipoModulo::RT, TipoModulo::DR, TipoModulo::MG})
            exec(QStringLiteral("INSERT INTO ModImb (siID, tipoMod) VALUES (?, ?)"),
                 {Value(siID), Value(valoreTipoMod(tipo))});
        const qint64 srID = inserisci(QStringLiteral("INSERT INTO SezRaee (saID, srTipo) VALUES (5, 1)"));
        exec(QStringLiteral("INSERT INTO RecRaee (srID, Posizione) VALUES (?, 1)"), {Value(srID)});
        for (const TipoModulo tipo : {TipoModulo::RT, TipoModulo::DR, TipoModulo::MG})
            exec(QStringLiteral("INSERT INTO ModRaee (srID, tipoMod) VALUES (?, ?)"),
                 {Value(srID), Value(valoreTipoMod(tipo))});
        const qint64 aut = inserisci(QStringLiteral("INSERT INTO SezVfu (saID, vfuTipo) VALUES (5, 1)"));
        exec(QStringLiteral("INSERT INTO RecVfu (vfuID, Posizione) VALUES (?, 1)"), {Value(aut)});
        for (const TipoModulo tipo : {TipoModulo::RT, TipoModulo::DR, TipoModulo::MG})
            exec(QStringLiteral("INSERT INTO ModVfu (vfuID, tipoMod) VALUES (?, ?)"),
                 {Value(aut), Value(valoreTipoMod(tipo))});
        exec(QStringLiteral("INSERT INTO SezVfu (saID, vfuTipo) VALUES (5, 2), (5, 3)"));
    }

    QSet<QString> colonne(const char *tabella)
    {
        QSet<QString> s;
        Recordset rs;
        rs.open(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(QLatin1String(tabella)),
                m_cnn);
        for (; !rs.eof(); rs.moveNext())
            s.insert(rs.field(0).toString().toLower());
        return s;
    }

    // Gives every column a case's record carries its own value (the fixed ones theirs), and its
    // module the operation rows of its cells.
    void riempi(const Caso &c, const Generatore &g)
    {
        const RecordLayout &l = *recordLayout(c.tipo);
        const QSet<QString> proprie = colonne(c.tabella);
        const QStringList padre = colonnePadre(c);
        QStringList assegna;
        QList<Value> valori;
        QMap<QString, Value> celle; // "op:<code>:<place>:qta" or ":umi"
        const std::vector<Value> generati = g.valori(c);
        auto assegnaColonna = [&](const QString &colonna, const Value &v) {
            if (assegna.contains(colonna + QStringLiteral(" = ?"), Qt::CaseInsensitive))
                return;
            assegna << colonna + QStringLiteral(" = ?");
            valori << v;
        };
        for (int i = 0; i < l.fields.size(); ++i) {
            const Campo campo = campoDi(c, i);
            if (campo.ruolo != Ruolo::Colonna)
                continue;
            const Value &generato = generati[size_t(i)];
            const QString colonna = campo.colonna;
            if (colonna.startsWith(QLatin1String("op:")))
                celle.insert(colonna, generato);
            else if (colonna.compare(QLatin1String("nazDesc"), Qt::CaseInsensitive) == 0)
                assegnaColonna(QStringLiteral("nazID"), Value(250));
            else if (const std::optional<Value> fisso = fissoDi(c, colonna, g.giro()))
                assegnaColonna(colonna, *fisso);
            else if (proprie.contains(colonna.toLower()) && !padre.contains(colonna.toLower()))
                assegnaColonna(colonna, generato);
            // else a parent's column, filled by the parent's case
        }
        for (const auto &[colonna, v] : c.fissi)
            if (proprie.contains(QString::fromLatin1(colonna).toLower()))
                assegnaColonna(QString::fromLatin1(colonna), v);
        for (const auto &[colonna, v] : c.perGiro)
            assegnaColonna(QString::fromLatin1(colonna), Value(v[size_t(g.giro())]));
        const QString dove = *c.dove ? QStringLiteral(" WHERE ") + doveSql(c) : QString();
        if (!assegna.isEmpty())
            exec(QStringLiteral("UPDATE %1 SET %2%3")
                     .arg(QLatin1String(c.tabella), assegna.join(QStringLiteral(", ")), dove),
                 valori);
        const Operazioni *op = operazioniDi(c);
        if (celle.isEmpty() || !op)
            return;
        Recordset id;
        id.open(QStringLiteral("SELECT %1 FROM %2%3")
                    .arg(QLatin1String(op->chiave), QLatin1String(c.tabella), dove),
                m_cnn);
        for (auto it = celle.cbegin(); it != celle.cend(); ++it) {
            const QStringList parti = it.key().split(QLatin1Char(':'));
            if (parti[3] != QLatin1String("qta"))
                continue;
            exec(QStringLiteral("INSERT INTO %1 (%2, Codice, Posizione, qta, Umi) VALUES (?, ?, ?, ?, ?)")
                     .arg(QLatin1String(op->tabella), QLatin1String(op->chiave)),
                 {id.field(0), Value(parti[1]), Value(parti[2].toInt()), it.value(),
                  celle.value(parti.mid(0, 3).join(QLatin1Char(':')) + QStringLiteral(":umi"))});
        }
    }

    // The line of each case from a file of one declaration: the n-th line of its type for the n-th
    // case of that type.
    static std::vector<QByteArray> righeDeiCasi(const QByteArray &file)
    {
        const QList<QByteArray> linee = righe(file);
        std::vector<QByteArray> out;
        QHash<QByteArray, int> visti;
        for (const Caso &c : casi()) {
            const int n = visti[c.tipo]++;
            int trovate = 0;
            QByteArray riga;
            for (const QByteArray &l : linee)
                if (l.startsWith(c.tipo) && trovate++ == n) {
                    riga = l;
                    break;
                }
            out.push_back(riga);
        }
        return out;
    }

    // A file whose every field holds a value of its own (the cases' contents and fixed values
    // where they have them), one record per case.
    static QByteArray fileDeiCasi(int giro)
    {
        Generatore g(giro);
        QHash<QString, Value> scritti; // the values of the cards' columns, repeated by their records
        QByteArray file = QByteArray(HeaderLength, ' ') + "\r\n";
        const QByteArray prefisso =
            ";2014;" + QByteArray("RSSMRA80A01H501U") + ';' + QByteArray(15, '0') + ';';
        for (const Caso &c : casi()) {
            if (c.soloScrittura)
                continue;
            const RecordLayout &l = *recordLayout(c.tipo);
            const std::vector<Value> generati = g.valori(c);
            QByteArray line = c.tipo + prefisso;
            Value qta;
            for (int i = KeyPrefixFields; i < l.fields.size(); ++i) {
                const FieldSpec &f = l.fields[i];
                const Campo campo = campoDi(c, i);
                Value v = generati[size_t(i)];
                QByteArray dato;
                if (const char *t = contenutoDelCaso(c, i)) {
                    dato = QByteArray(t).leftJustified(f.width, ' ');
                } else if (campo.ruolo == Ruolo::Colonna &&
                           campo.colonna.compare(QLatin1String("nazDesc"), Qt::CaseInsensitive) == 0) {
                    dato = formattaTesto(testo("FRANCIA"), f.width);
                } else {
                    if (campo.ruolo == Ruolo::Colonna) {
                        const QString colonna = campo.colonna.toLower();
                        if (colonnePadre(c).contains(colonna))
                            v = scritti.value(colonna);
                        else if (const std::optional<Value> fisso = fissoDi(c, campo.colonna, giro))
                            v = *fisso;
                        scritti.insert(colonna, v);
                    }
                    dato = formatta(f, v, qta);
                }
                if (f.kind == FieldKind::Quantity)
                    qta = v;
                line += dato + ';';
            }
            EXPECT_EQ(line.size(), l.length) << c.tipo;
            file += line + "\r\n";
        }
        return file;
    }
};

// The writer: in each run, each record of the export, cut by the layout, against the row it was
// written from. The exports of the runs, one after the other, are the golden file "ordine-campi.000":
// it pins the place of every field, so that a field moved, swapped or widened in the layout, which
// the writer and the reader would follow alike, fails here, naming the line, the column and the field.
TEST_F(FieldOrderTest, TheWriterPutsEveryColumnInTheFieldNamedAfterIt)
{
    QByteArray esportazioni;
    for (int giro = 0; giro < Giri; ++giro) {
        SCOPED_TRACE(::testing::Message() << "run " << giro);
        if (giro > 0) {
            m_cnn.close();
            SetUp();
        }
        {
            Transaction scrittura(m_cnn);
            struttura();
            const Generatore g(giro);
            for (const Caso &c : casi())
                riempi(c, g);
            scrittura.commit();
        }
        const QByteArray file = esporta({5});
        esportazioni += file;
        const std::vector<QByteArray> linee = righeDeiCasi(file);
        for (size_t k = 0; k < casi().size(); ++k) {
            const Caso &c = casi()[k];
            ASSERT_FALSE(linee[k].isEmpty())
                << "no record " << c.tipo << " for " << selectDi(c).toStdString();
            confronta(c, linee[k], rigaDi(m_cnn, c), "write");
        }
    }
    EXPECT_TRUE(confrontaGolden(QStringLiteral("ordine-campi.000"), esportazioni));
}

class FieldOrderRuns : public FieldOrderTest, public ::testing::WithParamInterface<int>
{};

// The reader: a file whose fields all differ, imported, each column against the field named after it.
TEST_P(FieldOrderRuns, TheReaderStoresEveryFieldInTheColumnItIsNamedAfter)
{
    m_cnn.execute(QStringLiteral("DELETE FROM SezAnag"));
    QByteArray file = fileDeiCasi(GetParam());
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    ImportaFile imp(m_cnn, 2014);
    ASSERT_TRUE(imp.importa(buffer)) << imp.errore().toStdString();
    ASSERT_EQ(imp.importate(), 1);
    const QList<QByteArray> linee = righe(file);
    int n = 1; // after the header
    for (const Caso &c : casi()) {
        if (c.soloScrittura)
            continue;
        confronta(c, linee[n++], rigaDi(m_cnn, c), "read");
    }
}

// Each run writes another bit of the flags' and units' codes.
INSTANTIATE_TEST_SUITE_P(Giri, FieldOrderRuns, ::testing::Range(0, Giri));

// The golden files of the submission file against a slip in the layout that the writer and the reader
// would follow alike: every two fields of one record of the same kind and width hold different values
// in some line of the golden files, so that a swap of the two changes a golden file. A field whose
// value equals another's in every line (a new field left empty, a constant given to two fields) is
// named with the other, and its values are to be told apart in the declaration of FieldOrderTest or of
// FieldOrderCounts. Two fields of one name are one row of the layout repeated; the header's counts of
// records go in the order of the record types (pinned in LayoutTest), and no file has different
// counts of AA and AB.
TEST(FieldOrderGolden, EveryTwoFieldsOfAKindAndWidthDifferInSomeGoldenLine)
{
    auto conteggio = [](const FieldSpec &f) {
        return std::any_of(std::begin(CounterTypes), std::end(CounterTypes),
                           [&f](const char *t) { return qstrcmp(t, f.name) == 0; });
    };
    QHash<QByteArray, QList<QByteArray>> perTipo; // the golden lines of each record type
    for (const char *nome : {"ordine-campi.000", "conteggi.000", "due-dichiarazioni.000"}) {
        const QByteArray file = golden::leggi(QStringLiteral("submission/") + QLatin1String(nome));
        ASSERT_FALSE(file.isEmpty()) << nome;
        for (QByteArray riga : file.split('\n')) {
            if (riga.endsWith('\r'))
                riga.chop(1);
            if (riga.size() >= 2)
                perTipo[riga.left(2)].append(riga);
        }
    }
    QStringList uguali;
    for (const RecordLayout &l : recordLayouts()) {
        const QList<QByteArray> &linee = perTipo.value(l.type);
        if (linee.isEmpty()) {
            uguali << QStringLiteral("%1: no line in the golden files").arg(QString::fromLatin1(l.type));
            continue;
        }
        const int primo = l.counter >= 0 ? KeyPrefixFields : 0;
        for (int i = primo; i < l.fields.size(); ++i) {
            const FieldSpec &a = l.fields[i];
            for (int j = i + 1; j < l.fields.size(); ++j) {
                const FieldSpec &b = l.fields[j];
                if (a.kind != b.kind || a.width != b.width || a.kind == FieldKind::Fixed ||
                    qstrcmp(a.name, b.name) == 0 || (l.counter < 0 && conteggio(a) && conteggio(b)))
                    continue;
                const bool distinti = std::any_of(linee.cbegin(), linee.cend(), [&](const QByteArray &r) {
                    return r.mid(a.start - 1, a.width) != r.mid(b.start - 1, b.width);
                });
                if (!distinti)
                    uguali << nomeCampo(l, i) + QStringLiteral(" and ") + nomeCampo(l, j);
            }
        }
    }
    EXPECT_TRUE(uguali.isEmpty()) << "fields that hold the same value in every line of the golden files (a "
                                     "swap of the two in the layout would pass unseen):\n  "
                                  << uguali.join(QStringLiteral("\n  ")).toStdString();
}

// The count fields: the header's record counts, the card counts of AB and the module counts of each
// card record, each compared with the records it counts in the file, and, read back, with the rows
// stored. The declaration has a different number of cards of each kind, and the first card of each
// kind a different number of modules of each kind, so that no two counts of one record are equal: a
// count written in another's field, or a module stored as another kind, shows.
namespace {

// A kind of card: its record, its count in AB, its table, and the modules of its first and second
// card (kind and how many). The other cards have no modules.
struct SchedaConteggi
{
    const char *record;
    const char *sigla;     // the card's kind in its record ("sezione" or "tipoScheda"), or null
    const char *conteggio; // its count field in AB
    const char *tabella;
    const char *chiave;
    const char *colonnaTipo; // the column that gives the card its kind, or null, and its value
    int tipo;
    const char *moduli; // the modules' table
    const char *chiaveModulo;
    int schede;
    std::vector<std::pair<const char *, int>> prima, seconda;
};

const std::vector<SchedaConteggi> &schedeConteggi()
{
    // clang-format off
    static const std::vector<SchedaConteggi> tutte = {
        {"BA", nullptr, "schedeRIF", "SezRif", "rifID", nullptr, 0, "ModRif", "mrID", 5,
         {{"RT", 1}, {"RE", 2}, {"TE", 3}, {"DR", 4}, {"MG", 5}}, {{"TE", 1}}},
        {"DA", nullptr, "schedeINT", "SezInt", "intID", nullptr, 0, "ModInt", "miID", 6,
         {{"UO", 1}, {"UD", 2}}, {{"UD", 1}}},
        {"IA", nullptr, "schedeIMB", "SezImb", "siID", nullptr, 0, "ModImb", "mbID", 1,
         {{"RT", 1}, {"TE", 3}, {"DR", 4}, {"MG", 5}}, {}},
        {"RA", "TRA", "schedeTRA", "SezRaee", "srID", "srTipo", 1, "ModRaee", "msrID", 7,
         {{"RT", 1}, {"TE", 3}, {"DR", 4}, {"MG", 5}}, {{"MG", 1}}},
        {"RA", "CRR", "schedeCR", "SezRaee", "srID", "srTipo", 2, "ModRaee", "msrID", 8,
         {{"TE", 2}}, {}},
        {"VC", "AUT", "schedeAUT", "SezVfu", "vfuID", "vfuTipo", 1, "ModVfu", "mvID", 2,
         {{"RT", 1}, {"TE", 3}, {"DR", 4}, {"MG", 5}}, {{"DR", 1}}},
        {"VC", "ROT", "schedeROT", "SezVfu", "vfuID", "vfuTipo", 2, "ModVfu", "mvID", 3,
         {{"RT", 2}}, {}},
        {"VC", "FRA", "schedeFRA", "SezVfu", "vfuID", "vfuTipo", 3, "ModVfu", "mvID", 4,
         {{"MG", 2}}, {{"TE", 1}}},
    };
    // clang-format on
    return tutte;
}

// The modules of the n-th card of a kind (from 1).
const std::vector<std::pair<const char *, int>> &moduliDella(const SchedaConteggi &s, int n)
{
    static const std::vector<std::pair<const char *, int>> nessuno;
    return n == 1 ? s.prima : n == 2 ? s.seconda : nessuno;
}

// The stored `tipoMod` of a module kind (UO and UD in the intermediation modules).
int tipoModDi(const QByteArray &kind)
{
    static const QHash<QByteArray, int> tipi = {
        {"RT", valoreTipoMod(TipoModulo::RT)},   {"DR", valoreTipoMod(TipoModulo::DR)},
        {"TE", valoreTipoMod(TipoModulo::TE)},   {"MG", valoreTipoMod(TipoModulo::MG)},
        {"RE", valoreTipoMod(TipoModulo::RE)},   {"UO", valoreTipoMod(TipoModuloInt::UO)},
        {"UD", valoreTipoMod(TipoModuloInt::UD)}};
    return tipi.value(kind);
}

const SchedaConteggi *schedaDelRecord(const QByteArray &line)
{
    const QByteArray tipo = line.left(2);
    for (const SchedaConteggi &s : schedeConteggi()) {
        if (tipo != s.record)
            continue;
        if (!s.sigla)
            return &s;
        const RecordLayout &l = *recordLayout(tipo);
        if (line.mid(l.fields[KeyPrefixFields].start - 1, 3) == s.sigla)
            return &s;
    }
    return nullptr;
}

// The trimmed content of the first field called `nome` of a line, cut by the layout of its type; null
// when the type has no such field.
QByteArray campoNome(const QByteArray &line, const char *nome)
{
    const RecordLayout *l = recordLayout(line.left(2));
    if (l)
        for (const FieldSpec &f : l->fields)
            if (qstrcmp(f.name, nome) == 0)
                return line.mid(f.start - 1, f.width).trimmed();
    return {};
}

// The kind of module a module record carries: written in its field "tipoModulo", or given by its type.
QByteArray tipoModuloDi(const QByteArray &line)
{
    static const QHash<QByteArray, QByteArray> perTipo = {
        {"BC", "RE"}, {"BD", "MG"}, {"BE", "MG"}, {"RD", "DR"}, {"RE", "MG"}, {"RF", "MG"},
        {"VF", "DR"}, {"VG", "MG"}, {"VH", "MG"}, {"ID", "DR"}, {"IE", "MG"}, {"IF", "MG"}};
    const QByteArray tipo = line.left(2);
    if (perTipo.contains(tipo))
        return perTipo.value(tipo);
    return campoNome(line, "tipoModulo");
}

// A card record of the file and the module records that follow it, by kind: the module numbers in
// file order (a module written over two or three records repeats its number).
struct SchedaNelFile
{
    int riga; // 1-based line of the file
    QByteArray line;
    const SchedaConteggi *scheda;
    QMap<QByteArray, QVector<int>> numeri;

    QString nome() const
    {
        return QStringLiteral("%1 of line %2").arg(QString::fromLatin1(line.left(2))).arg(riga);
    }
    // Modules of a kind: the different numbers.
    int moduli(const QByteArray &kind) const
    {
        const QVector<int> n = numeri.value(kind);
        return int(QSet<int>(n.cbegin(), n.cend()).size());
    }
    // "DR 4, MG 5, RE 2, ...": the kinds in alphabetical order.
    QString composizione() const
    {
        QStringList out;
        for (auto it = numeri.cbegin(); it != numeri.cend(); ++it)
            out << QStringLiteral("%1 %2").arg(QString::fromLatin1(it.key())).arg(moduli(it.key()));
        return out.join(QStringLiteral(", "));
    }
};

// The cards of the one declaration of a file, with their modules.
std::vector<SchedaNelFile> schedeNelFile(const QList<QByteArray> &linee)
{
    std::vector<SchedaNelFile> out;
    for (int i = 1; i < linee.size(); ++i) {
        const QByteArray &line = linee[i];
        if (const SchedaConteggi *s = schedaDelRecord(line)) {
            out.push_back({i + 1, line, s, {}});
            continue;
        }
        const QByteArray kind = tipoModuloDi(line);
        if (kind.isEmpty() || out.empty())
            continue;
        QByteArray numero = campoNome(line, "modulo");
        if (numero.isEmpty())
            numero = campoNome(line, "moduloMG");
        out.back().numeri[kind].append(numero.toInt());
    }
    return out;
}

// Every count field of the file against the records it counts: the header's counts of each record
// type and its total, AB's card counts, each card's module counts, and the numbers of the modules of
// each kind, 1 to their count in the order they are written.
void confrontaConteggi(const QList<QByteArray> &linee)
{
    ASSERT_FALSE(linee.isEmpty());
    const QByteArray &testa = linee.first();
    const int totale = campoNome(testa, "totaleRecord").toInt();
    EXPECT_EQ(totale, linee.size() - 1) << "XX field \"totaleRecord\": the lines after the header";
    for (const char *tipo : CounterTypes) {
        const int scritto = campoNome(testa, tipo).toInt();
        const auto records = std::count_if(linee.cbegin() + 1, linee.cend(),
                                           [&](const QByteArray &l) { return l.startsWith(tipo); });
        EXPECT_EQ(scritto, records) << "XX field \"" << tipo << "\": the records " << tipo;
    }
    const std::vector<SchedaNelFile> schede = schedeNelFile(linee);
    const auto ab =
        std::find_if(linee.cbegin(), linee.cend(), [](const QByteArray &l) { return l.startsWith("AB"); });
    ASSERT_NE(ab, linee.cend());
    for (const SchedaConteggi &s : schedeConteggi()) {
        const int scritto = campoNome(*ab, s.conteggio).toInt();
        const auto records = std::count_if(schede.cbegin(), schede.cend(),
                                           [&](const SchedaNelFile &c) { return c.scheda == &s; });
        EXPECT_EQ(scritto, records) << "AB field \"" << s.conteggio << "\": the records " << s.record << ' '
                                    << (s.sigla ? s.sigla : "");
    }
    int numeroScheda = 0;
    const char *tipoScheda = nullptr;
    for (const SchedaNelFile &c : schede) {
        const RecordLayout &l = *recordLayout(c.line.left(2));
        // the waste and intermediation cards are numbered in the file, each kind from 1
        if (c.scheda->record != tipoScheda)
            numeroScheda = 0;
        tipoScheda = c.scheda->record;
        ++numeroScheda;
        if (!campoNome(c.line, "scheda").isEmpty()) {
            const int scritto = campoNome(c.line, "scheda").toInt();
            EXPECT_EQ(scritto, numeroScheda) << c.nome().toStdString() << ", field \"scheda\"";
        }
        for (int i = 0; i < l.fields.size(); ++i) {
            const QByteArray nome = l.fields[i].name;
            if (!nome.startsWith("moduli"))
                continue;
            const QByteArray kind = nome.mid(6);
            const int scritto = c.line.mid(l.fields[i].start - 1, l.fields[i].width).toInt();
            const int moduli = c.moduli(kind);
            EXPECT_EQ(scritto, moduli) << c.nome().toStdString() << ", " << nomeCampo(l, i).toStdString()
                                       << ": the modules after it are " << c.composizione().toStdString();
        }
        for (auto it = c.numeri.cbegin(); it != c.numeri.cend(); ++it) {
            QVector<int> numeri;
            for (const int n : it.value())
                if (numeri.isEmpty() || numeri.last() != n)
                    numeri.append(n);
            QVector<int> daUno(numeri.size());
            std::iota(daUno.begin(), daUno.end(), 1);
            EXPECT_EQ(numeri, daUno) << c.nome().toStdString() << ": the numbers of its modules "
                                     << it.key().constData();
        }
    }
}

} // namespace

class FieldOrderCounts : public SubmissionFixture
{
protected:
    // The fixture holds several vehicle and equipment cards of one kind and category, to count them, which
    // the schema's unique indexes no longer let a declaration hold: its database is one of the schema
    // before them.
    void SetUp() override
    {
        SubmissionFixture::SetUp();
        for (const char *indice : {"ux_SezVfu_tipo", "ux_SezImb_dichiarazione", "ux_SezRaee_categoria"})
            exec(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(indice));
    }

    // Declaration 5 with the cards and modules of `schedeConteggi`.
    void riempi()
    {
        Transaction scrittura(m_cnn);
        for (const SchedaConteggi &s : schedeConteggi()) {
            for (int n = 1; n <= s.schede; ++n) {
                QString colonne = QStringLiteral("saID"), valori = QStringLiteral("5");
                if (s.colonnaTipo) {
                    colonne += QStringLiteral(", ") + QLatin1String(s.colonnaTipo);
                    valori += QStringLiteral(", %1").arg(s.tipo);
                }
                if (qstrcmp(s.tabella, "SezRaee") == 0) {
                    colonne += QStringLiteral(", srRAEE");
                    valori += QStringLiteral(", %1").arg(n);
                } else if (qstrcmp(s.tabella, "SezRif") == 0 || qstrcmp(s.tabella, "SezInt") == 0) {
                    colonne += QStringLiteral(", rifCod");
                    valori += QStringLiteral(", '0201%1'").arg(n, 2, 10, QLatin1Char('0'));
                }
                const qint64 id = inserisci(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                .arg(QLatin1String(s.tabella), colonne, valori));
                for (const auto &[kind, quanti] : moduliDella(s, n))
                    for (int k = 0; k < quanti; ++k)
                        modulo(s, id, kind, k == 0);
            }
        }
        scrittura.commit();
    }

    // A module of `kind` with what makes it written; the first MG module of a card carries every
    // record of its kind (disposal, disposal art. 191, recovery), the first DR module of a section card
    // has a continuation line.
    void modulo(const SchedaConteggi &s, qint64 id, const char *kind, bool primo)
    {
        const QString tabella = QLatin1String(s.moduli);
        QString colonne = QStringLiteral("%1, tipoMod").arg(QLatin1String(s.chiave));
        QString valori = QStringLiteral("%1, %2").arg(id).arg(tipoModDi(kind));
        if (tabella != QLatin1String("ModRif") && tabella != QLatin1String("ModInt")) {
            colonne += QStringLiteral(", rifCod");
            valori += QStringLiteral(", '150101'");
        }
        const bool mg = qstrcmp(kind, "MG") == 0;
        if (mg) {
            colonne += QStringLiteral(", qtaMod, umiMod");
            valori += QStringLiteral(", 1, 2");
            if (primo) {
                colonne += QStringLiteral(", qtaDep, umiDep, qta191, umi191");
                valori += QStringLiteral(", 2, 2, 3, 2");
            }
        }
        if (qstrcmp(kind, "RT") == 0 && tabella == QLatin1String("ModImb")) {
            colonne += QStringLiteral(", mbFlag");
            valori += QStringLiteral(", 1");
        }
        const qint64 mod =
            inserisci(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, colonne, valori));
        if (!primo || (!mg && qstrcmp(kind, "DR") != 0) || tabella == QLatin1String("ModRif"))
            return;
        const QString operazioni = tabella == QLatin1String("ModImb")    ? QStringLiteral("RecModImb")
                                   : tabella == QLatin1String("ModRaee") ? QStringLiteral("RecModRaee")
                                                                         : QStringLiteral("RecModVfu");
        // a recovery and a disposal quantity in the same cell: the DR module goes on in a second line
        for (const auto &[posizione, codice] : {std::pair{1, "R1"}, std::pair{2, "D1"}})
            exec(QStringLiteral("INSERT INTO %1 (%2, Posizione, Codice, qta, Umi) VALUES (?, ?, ?, 1, 2)")
                     .arg(operazioni, QLatin1String(s.chiaveModulo)),
                 {Value(mod), Value(posizione), Value(QString::fromLatin1(codice))});
    }

    // The modules the fixture gives each card of the file, as `SchedaNelFile::composizione` says them.
    static QStringList composizioneAttesa(const std::vector<SchedaNelFile> &schede)
    {
        QStringList out;
        QHash<const SchedaConteggi *, int> viste;
        for (const SchedaNelFile &c : schede) {
            const int n = ++viste[c.scheda];
            QStringList parti;
            QMap<QByteArray, int> perKind; // in alphabetical order
            for (const auto &[kind, quanti] : moduliDella(*c.scheda, n))
                perKind[kind] = quanti;
            for (auto it = perKind.cbegin(); it != perKind.cend(); ++it)
                parti << QStringLiteral("%1 %2").arg(QString::fromLatin1(it.key())).arg(it.value());
            out << c.nome() + QStringLiteral(": ") + parti.join(QStringLiteral(", "));
        }
        return out;
    }
};

// The writer: every count field of the export against the records it counts, and those records
// against the cards and modules of the declaration; the file is the one the reader's test reads.
TEST_F(FieldOrderCounts, EveryCountTheWriterWritesIsTheNumberOfRecordsItCounts)
{
    riempi();
    const QByteArray file = esporta({5});
    const QList<QByteArray> linee = righe(file);
    confrontaConteggi(linee);
    const std::vector<SchedaNelFile> schede = schedeNelFile(linee);
    QStringList scritte;
    for (const SchedaNelFile &c : schede)
        scritte << c.nome() + QStringLiteral(": ") + c.composizione();
    EXPECT_EQ(scritte, composizioneAttesa(schede));
    EXPECT_TRUE(confrontaGolden(QStringLiteral("conteggi.000"), file));
}

// The reader: the writer's file verified and imported into a database without declarations; each
// count field of the file against the cards and modules stored.
TEST_F(FieldOrderCounts, TheReaderStoresTheCardsAndModulesTheCountFieldsCount)
{
    QByteArray file = golden::leggi(QStringLiteral("submission/conteggi.000"));
    ASSERT_FALSE(file.isEmpty());
    const QList<QByteArray> linee = righe(file);
    exec(QStringLiteral("DELETE FROM SezAnag"));
    {
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        const VerificaFile::Esito esito = VerificaFile(2014).verifica(buffer);
        ASSERT_TRUE(esito.accettato) << "refused with code " << esito.codice << " at line " << esito.riga;
    }
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    ImportaFile imp(m_cnn, 2014);
    ASSERT_TRUE(imp.importa(buffer)) << imp.errore().toStdString();
    ASSERT_EQ(imp.importate(), 1);
    Recordset sa;
    sa.open(QStringLiteral("SELECT saID FROM SezAnag"), m_cnn);
    const Value saID = sa.field(0);

    const QByteArray ab =
        *std::find_if(linee.cbegin(), linee.cend(), [](const QByteArray &l) { return l.startsWith("AB"); });
    // the cards stored of each kind, in the order they were read
    QHash<const SchedaConteggi *, QList<qint64>> chiavi;
    for (const SchedaConteggi &s : schedeConteggi()) {
        Recordset rs;
        const QString tipo =
            s.colonnaTipo ? QStringLiteral(" AND %1 = %2").arg(QLatin1String(s.colonnaTipo)).arg(s.tipo)
                          : QString();
        rs.open(QStringLiteral("SELECT %1 FROM %2 WHERE saID = ?%3 ORDER BY %1")
                    .arg(QLatin1String(s.chiave), QLatin1String(s.tabella), tipo),
                m_cnn, Recordset::LockType::ReadOnly, {saID});
        for (; !rs.eof(); rs.moveNext())
            chiavi[&s].append(rs.field(0).toLong());
        const int scritto = campoNome(ab, s.conteggio).toInt();
        const auto salvate = chiavi[&s].size();
        EXPECT_EQ(scritto, salvate) << "AB field \"" << s.conteggio << "\": the cards stored in "
                                    << s.tabella;
    }
    QHash<const SchedaConteggi *, int> lette;
    for (const SchedaNelFile &c : schedeNelFile(linee)) {
        const int n = lette[c.scheda]++;
        ASSERT_LT(n, chiavi[c.scheda].size()) << c.nome().toStdString() << ": no card stored";
        const qint64 id = chiavi[c.scheda][n];
        QMap<QByteArray, int> salvati;
        Recordset rs;
        rs.open(QStringLiteral("SELECT tipoMod, COUNT(*) FROM %1 WHERE %2 = ? GROUP BY tipoMod")
                    .arg(QLatin1String(c.scheda->moduli), QLatin1String(c.scheda->chiave)),
                m_cnn, Recordset::LockType::ReadOnly, {Value(id)});
        for (; !rs.eof(); rs.moveNext()) {
            const int tipo = rs.field(0).toLong();
            QByteArray kind = "?";
            for (const char *k : {"RT", "DR", "TE", "MG", "RE", "UO", "UD"})
                if (tipoModDi(k) == tipo && (qstrcmp(c.scheda->moduli, "ModInt") == 0) == (k[0] == 'U'))
                    kind = k;
            salvati[kind] = rs.field(1).toLong();
        }
        // a count field says how many; a kind without one (MG of the waste card) by its numbers
        const RecordLayout &l = *recordLayout(c.line.left(2));
        QSet<QByteArray> kinds(salvati.keyBegin(), salvati.keyEnd());
        for (auto it = c.numeri.cbegin(); it != c.numeri.cend(); ++it)
            kinds.insert(it.key());
        for (const FieldSpec &f : l.fields)
            if (QByteArray(f.name).startsWith("moduli"))
                kinds.insert(QByteArray(f.name).mid(6));
        for (const QByteArray &kind : kinds) {
            int i = 0;
            while (i < l.fields.size() && QByteArray(l.fields[i].name) != "moduli" + kind)
                ++i;
            const int salvatiDelTipo = salvati.value(kind);
            if (i < l.fields.size()) {
                const int scritto = campoNome(c.line, l.fields[i].name).toInt();
                EXPECT_EQ(scritto, salvatiDelTipo)
                    << c.nome().toStdString() << ", " << nomeCampo(l, i).toStdString() << ": the modules "
                    << kind.constData() << " stored";
            } else {
                const int numeri = c.moduli(kind);
                EXPECT_EQ(numeri, salvatiDelTipo) << c.nome().toStdString() << ": the module numbers "
                                                  << kind.constData() << " in the file, the modules stored";
            }
        }
    }
}
