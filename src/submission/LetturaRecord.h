#pragma once

#include "Currency.h"
#include "SubmissionLayout.h"
#include "Value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QPair>
#include <QString>
#include <QVector>

#include <cstddef>
#include <initializer_list>
#include <optional>

class QIODevice;

namespace submission {

// Reads a submission file line by line: each line without its CR LF (or LF). The device is read in
// blocks, so memory stays the same whatever the file's size; a line longer than any record is cut
// to `LungaMassima` + 1 characters (it can only be refused by its length) and the rest passed over.
class RigheFile
{
public:
    static constexpr qsizetype LungaMassima = 4096;

    explicit RigheFile(QIODevice &device) : m_dev(device) {}

    // The next line into `riga`; False at the end of the file.
    bool leggi(QByteArray &riga);
    // The same without a copy: `riga` views the reader's buffer and holds until the next reading.
    bool leggi(QByteArrayView &riga);
    // The record type of a line: its first two characters, or empty for a line shorter than 4.
    static QByteArray tipo(const QByteArray &riga);
    // True when the device failed to give its bytes (the lines read end there).
    bool erroreLettura() const { return m_errore; }

private:
    // Appends the next block of the device to the buffer; False at the end or on an error.
    bool riempi();

    QIODevice &m_dev;
    QByteArray m_dati;
    qsizetype m_pos = 0;
    bool m_salta = false; // passing over the rest of a line that was cut
    bool m_fine = false;
    bool m_errore = false;
};

// A text field as the reader stores it: its control characters dropped, the blanks at both ends (the
// padding) taken off; any other character, a non-breaking space included, kept.
QString testoCampo(QByteArrayView raw);

// A nation's name as a nation field carries it and the import compares it: in capitals, cut to the
// field's 20 characters, blanks around dropped.
QString nazioneNelFile(const QString &nome);

// The number the column stores for the content of a coded field: its value's in the field's list, or
// the number the reader gives a value outside it; nothing when the field reads such a value by its
// kind.
std::optional<qint32> codiceCampo(const FieldSpec &f, QByteArrayView raw);

// What a date field "yyyymmdd" holds: nothing when it is not 8 digits or is "00000000"; otherwise
// the day it names, an invalid date when that day does not exist (20150230, month 13).
std::optional<QDate> giornoCampoData(QByteArrayView raw);

// A record layout with its field names resolved, once, to the fields' places: a small hash table
// of the names after the key prefix, each with the places of its fields in file order (the unit
// cell of a quantity is found as the field after it). A name the layout does not have is a
// programming error: asking for it throws at once.
class CampiLayout
{
public:
    explicit CampiLayout(const RecordLayout &layout);

    // The resolved layout of a record type of the file, built at its first use; throws for a type
    // the file does not have.
    static const CampiLayout &di(QByteArrayView tipo);

    const RecordLayout &layout() const { return m_layout; }
    // The place of the `volta`-th field (0 the first) named `nome`, unit cells left out.
    int indice(NomeCampo nome, int volta = 0) const { return posto(voce(nome), nome, volta); }
    // True when the record has a field of that name.
    bool ha(NomeCampo nome) const { return m_nomi.voce(nome) != nullptr; }
    // The places of the fields that go straight into a column of the record's table, in file order.
    const QVector<int> &dirette() const { return m_dirette; }
    // The fields a kind of the record leaves unread (`regoleCampi`): while each field of `quando`
    // holds one of its values, the fields at `campi`.
    struct NonLetti
    {
        QVector<QPair<int, QList<QByteArray>>> quando;
        QVector<int> campi;
    };
    const QVector<NonLetti> &nonLetti() const { return m_nonLetti; }

private:
    friend class CampiRecord;
    [[noreturn]] void ignoto(const char *nome, int volta) const;
    // The entry of a name, and the place of one of its fields.
    const IndiceNomi::Voce &voce(NomeCampo nome) const;
    int posto(const IndiceNomi::Voce &v, NomeCampo nome, int volta) const
    {
        const int i = m_nomi.posto(v, volta);
        if (i < 0)
            ignoto(nome.testo(), volta);
        return i;
    }

    const RecordLayout &m_layout;
    IndiceNomi m_nomi;
    QVector<int> m_dirette;
    QVector<NonLetti> m_nonLetti;
};

// Reads the fields of one record by their names, each at the start and width the layout gives it:
// the same table the writer writes by. Every read checks that the field has the kind asked for, so
// a handler that asks for a field of another kind is caught at once, as is a name the record does
// not have. A name that repeats in a record (the cells of a block of operations or materials) is
// read with the number of its occurrence, 0 the first. A line shorter than its layout reads as
// blanks.
class CampiRecord
{
public:
    CampiRecord(const QByteArray &riga, const CampiLayout &campi) : m_riga(riga), m_campi(campi) {}
    // The record of the given type.
    CampiRecord(const QByteArray &riga, QByteArrayView tipo) : CampiRecord(riga, CampiLayout::di(tipo)) {}

    const CampiLayout &campi() const { return m_campi; }

    // The key prefix's tax code, its control characters dropped.
    QString codiceFiscale() const;

    // Text trimmed at both ends, its control characters dropped.
    QString testo(NomeCampo nome, int volta = 0) const;
    // Text trimmed, or Null when blank.
    Value testoNull(NomeCampo nome, int volta = 0) const;
    // An integer, rounded half to even when the field holds decimals; 0 when the field is not
    // numeric or the number is beyond 32 bits.
    qint32 numero(NomeCampo nome, int volta = 0) const;
    // True for any digit other than "0"; anything else is False.
    bool flag(NomeCampo nome, int volta = 0) const;
    // A date "yyyymmdd", or Null when blank or not a date. A day that does not exist never reaches
    // here: the verification refuses its file.
    Value data(NomeCampo nome, int volta = 0) const;
    // A quantity "0000000,000" (a minus sign and more decimals are read too, rounded to four);
    // 0 when not numeric.
    Currency quantita(NomeCampo nome, int volta = 0) const;
    // The number the column stores for a coded field (a module kind, a row kind, a landfill class):
    // the number of its value in the field's list, or, for a value outside the list, the number the
    // reader has always given such a value (the number as read when there is none).
    qint32 codice(NomeCampo nome, int volta = 0) const;
    // The unit cell of the quantity `nome`: 2 (t) for "2", else 1 (Kg).
    qint32 unita(NomeCampo nome, int volta = 0) const;

    // Appends the fields that go straight into a column of the record's table (`FieldSpec::colonna`),
    // in file order, each read by its kind (a text blank as Null, a number as an integer, a flag as
    // a boolean, a coded field as the number of its value), but for the fields that the record's
    // kind leaves unread (`regoleCampi`) and those named in `salvo`, which the handler reads in its
    // own way. A quantity's unit cell goes with its quantity: naming the quantity leaves out both.
    void colonne(QVector<QPair<const char *, Value>> &col, std::initializer_list<NomeCampo> salvo = {}) const;

private:
    // The place of a field: the reads of a loop over the cells of one name ask by the same literal,
    // whose entry is then looked up once.
    int indice(NomeCampo nome, int volta) const
    {
        if (nome.testo() != m_ultimoNome) {
            m_ultimaVoce = &m_campi.voce(nome);
            m_ultimoNome = nome.testo();
        }
        return m_campi.posto(*m_ultimaVoce, nome, volta);
    }
    const FieldSpec &campo(NomeCampo nome, int volta, std::initializer_list<FieldKind> kinds) const;
    QByteArrayView grezzo(const FieldSpec &f) const;

    const QByteArray &m_riga;
    const CampiLayout &m_campi;
    mutable const char *m_ultimoNome = nullptr;
    mutable const IndiceNomi::Voce *m_ultimaVoce = nullptr;
};

} // namespace submission
