#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// The layout of the ".000" submission file: one table of record types, each with its fields in
// file order (start position, width, kind, padding). The writer fills a record's fields by name and
// the table puts them in order and width, checking every value against its field; a record's length
// is the sum of its fields; the reader finds the fields by the same table.
namespace submission {

enum class FieldKind : quint8 {
    Fixed,    // a constant written unchanged
    Text,     // padded on the right with blanks, cut to the width
    Number,   // an integer with leading zeros
    Flag,     // "1" or "0"
    Date,     // "yyyymmdd", blanks when missing
    Quantity, // "0000000,000": seven integer digits, a decimal comma, three decimals
    Unit      // the unit cell of the quantity before it: "0", "1" (Kg) or "2" (t)
};

enum class Padding : quint8 { None, BlanksRight, ZerosLeft };

// A list of the database, or a form of code, that a field's value must belong to beyond its kind.
enum class Dominio : quint8 {
    Libero,        // any value of its kind
    CodiceRifiuto, // a code of the year's list of waste (table Rifiuti)
    Nazione,       // blank or "ITALIA" for Italy, or the name of a nation of table Nazioni
    Attivita,      // blank, or a code of the list of economic activities (table Attivita)
    Cap,           // blank, or a postcode of five digits
    Provincia,     // 0 (none), or the ISTAT code of a province of table Province
    // with the province field before it: 0 with a province 0, or the ISTAT code of a municipality of
    // that province (table Comuni)
    Comune,
    ProvinciaNota, // the same, 0 refused: a place that must be known (a declaration's local unit)
    ComuneNoto,    // the same, 0 refused
    RegolamentoCE  // blank, or a code of the list of EC regulation 1013/2006 (table CodRegCE)
};

// One of the values a coded field may hold: as the file writes it (a text trimmed, a number without
// its leading zeros) and the number its column stores.
struct ValoreAmmesso
{
    QByteArray testo;
    qint32 numero;
};

struct FieldSpec
{
    const char *name; // the column or meaning of the field
    int start;        // 1-based position of its first character
    int width;        // characters, without the ";" that follows every field
    FieldKind kind;
    Padding padding;
    const char *fixed; // the constant of a fixed field, else null
    // The column of the record's table (`RecordLayout::tabella`) that stores the field's value as the
    // reader reads it; empty for a field stored otherwise or not at all: a count or a number of a
    // card or module, a kind or code the reader translates, a cell of a block of rows, a field that
    // repeats the card the record hangs on.
    QByteArray colonna = {};
    // The values the field may hold, each with the number its column stores; empty when any value
    // of its kind will do. The verification refuses a value outside the list; the reader, given one
    // all the same, stores `altrimenti` (the number as read when it has none).
    QVector<ValoreAmmesso> valori = {};
    std::optional<qint32> altrimenti = {};
    Dominio dominio = Dominio::Libero;
    // The value of the list for the field's content (a text trimmed, a number by its value), or
    // null when the list does not hold it.
    const ValoreAmmesso *valore(QByteArrayView contenuto) const;
    // The values of the list as the user reads them ("RT, DR o TE"; a blank value as "vuoto").
    QString elencoValori() const;
};

struct RecordLayout
{
    QByteArray type;
    int counter;               // index of the record counter (0-27); -1 for the header
    int length;                // characters before CR LF: the sum of the fields and their separators
    QVector<FieldSpec> fields; // empty while the record type is not laid out yet
    // The table whose row the record's fields go into (the columns of `FieldSpec::colonna`); null for
    // the header and for the materials record, whose row depends on its section.
    const char *tabella = nullptr;
};

// A field of a record by its name in the layout, as the writer fills it and the reader reads it;
// `ordine` tells apart the fields of a name that repeats in a record (the operation cells, the
// materials): 0 for the first. A quantity with a unit cell is one name. A name written as a literal
// (`r.testo("ragSoc", v)`, `c.quantita("qtaMod")`) gets its hash (FNV-1a) when the program is compiled:
// the hash is unrolled over the literal's characters, which an optimised build folds to a constant; a
// name known only at run time is made with `daTesto`.
class NomeCampo
{
public:
    template <std::size_t N>
    constexpr NomeCampo(const char (&testo)[N], int ordine = 0)
        : m_testo(testo), m_ordine(ordine), m_hash(hashLetterale(testo, std::make_index_sequence<N - 1>()))
    {}
    static NomeCampo daTesto(const char *testo, int ordine = 0)
    {
        return NomeCampo(testo, ordine, hashTesto(testo));
    }

    constexpr const char *testo() const { return m_testo; }
    constexpr int ordine() const { return m_ordine; }
    constexpr quint32 hash() const { return m_hash; }

    // FNV-1a over the characters of a text ended by NUL.
    static constexpr quint32 hashTesto(const char *s)
    {
        quint32 h = Base;
        for (; *s; ++s)
            h = (h ^ quint8(*s)) * Primo;
        return h;
    }

private:
    static constexpr quint32 Base = 2166136261u, Primo = 16777619u;

    constexpr NomeCampo(const char *testo, int ordine, quint32 hash)
        : m_testo(testo), m_ordine(ordine), m_hash(hash)
    {}
    // The same hash over the characters of a literal, without a loop.
    template <std::size_t N, std::size_t... I>
    static constexpr quint32 hashLetterale(const char (&s)[N], std::index_sequence<I...>)
    {
        quint32 h = Base;
        ((h = (h ^ quint8(s[I])) * Primo), ...);
        return h;
    }

    const char *m_testo;
    int m_ordine;
    quint32 m_hash;
};

// The fields of a record layout by name, from its field `inizio` on: each name with its fields in file
// order (a unit cell goes with the quantity before it), in a small open-addressing table keyed by the
// names' hashes, so that a name finds its fields without a search through the names. The writer and
// the reader each keep one per record type.
class IndiceNomi
{
public:
    struct Voce
    {
        const char *nome = nullptr;
        quint32 hash = 0;
        int primo = 0; // the first of the name's fields in the places
        int quanti = 0;
    };

    IndiceNomi(const RecordLayout &layout, int inizio);

    // The entry of a name, or null when the record has none.
    const Voce *voce(const NomeCampo &n) const;
    // The place of the `volta`-th field (0 the first) of an entry, or -1 past its last.
    int posto(const Voce &v, int volta) const
    {
        return volta >= 0 && volta < v.quanti ? m_posti[size_t(v.primo + volta)] : -1;
    }

private:
    std::vector<Voce> m_voci; // a power of two
    std::vector<int> m_posti; // the fields of each name in file order
    quint32 m_maschera = 0;
};

// Every record type of the file, the header first, then in counter order.
const QVector<RecordLayout> &recordLayouts();
// The layout of a type, or null when the type is unknown.
const RecordLayout *recordLayout(QByteArrayView type);

// A rule between the fields of a record: while its fields hold what `quando` says (a field's name,
// "=" and its values with "|" between them; "&" before the next field: "tipoModulo=RT&Privati=1"),
// each of the fields `campi` is one the import leaves unread for that kind of record (or takes from
// elsewhere), which must hold nothing: a blank, zeros, a zero quantity; or, when `ammessi` is given,
// a field the import reads that may hold only those values ("" a blank alone).
struct RegolaCampi
{
    const char *tipo;
    const char *quando;
    const char *campi;
    const char *ammessi;
};
// The fields of a rule's condition, each with its values.
QVector<QPair<QByteArray, QList<QByteArray>>> condizioni(const RegolaCampi &r);
const QVector<RegolaCampi> &regoleCampi();

// The 41 characters that start every record but the header: type, year, tax code, stamp (its digits).
constexpr int KeyPrefixLength = 41;
constexpr int KeyPrefixFields = 4;
constexpr int CounterCount = 28;
// The header's length and its lead (the fields before the record count); the layout of "XX" adds up
// to both.
constexpr int HeaderLength = 482;
constexpr int HeaderLeadLength = 30;

// The record type of each counter, in counter order (the order of the counts in the header).
extern const char *const CounterTypes[CounterCount];

// The disposal operations with a cell of their own in the MG disposal records, in file order. D1, D5
// and D12 have none: landfill has its own field. Writer and reader take the cells from this list.
constexpr int DisposalCellCount = 12;
extern const char *const ListaD[DisposalCellCount];

// The four-digit control code of the header, from its lead (first 30 characters) and the total
// record count. Writer and reader call this one function.
int codiceControllo(const QByteArray &lead, qint64 totale);

} // namespace submission
