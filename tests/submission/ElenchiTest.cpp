// The lists that the fields of the submission file draw from, walked field by field: the lists of the
// database (provinces and municipalities, waste codes, activities, nations, EC regulation codes), the
// postcode's form, the values of the coded fields (module and row kinds, months, circuits, landfill
// classes, plant types...) and the values a kind of record allows. Every field of every record that
// draws from one is given a value outside it, and the verification refuses the file naming the line,
// the record, the field and the value, before anything is stored.
#include "SubmissionFixture.h"

#include "VerificaFile.h"

#include <QSet>

#include <map>
#include <optional>

using namespace submission;

namespace {

// The columns of the records that the schema's reference tables list the values of, with the list
// the layout must give each field named after them; the header (the sender, which the import does
// not read) and the key prefix aside.
const std::map<QByteArray, Dominio> &colonneDiElenchi()
{
    static const std::map<QByteArray, Dominio> colonne = {
        {"prvIstat", Dominio::Provincia}, {"slPrvIstat", Dominio::Provincia}, {"comIstat", Dominio::Comune},
        {"slComIstat", Dominio::Comune},  {"rifCod", Dominio::CodiceRifiuto}, {"attIstat", Dominio::Attivita},
        {"nazDesc", Dominio::Nazione},    {"regCE", Dominio::RegolamentoCE},  {"cap", Dominio::Cap},
        {"slCap", Dominio::Cap},
    };
    return colonne;
}

// The list a field must draw from by its name; the local unit's place must be known.
bool stessoElenco(Dominio atteso, Dominio dato)
{
    return dato == atteso || (atteso == Dominio::Provincia && dato == Dominio::ProvinciaNota) ||
           (atteso == Dominio::Comune && dato == Dominio::ComuneNoto);
}

// A value outside each list of the database, with the words that say so.
struct Fuori
{
    Dominio dominio;
    QByteArray valore;
    const char *motivo;
};
const Fuori kFuori[] = {
    {Dominio::CodiceRifiuto, "999999", "non è un codice dell'elenco dei rifiuti"},
    {Dominio::Attivita, "999999", "non è un codice dell'elenco delle attività economiche"},
    {Dominio::Nazione, "ATLANTIDE", "non è una nazione dell'elenco"},
    {Dominio::Cap, "ABCDE", "non è un C.A.P."},
    {Dominio::Provincia, "999", "non è il codice ISTAT di una provincia dell'elenco"},
    {Dominio::ProvinciaNota, "999", "non è il codice ISTAT di una provincia dell'elenco"},
    // with a province of the list
    {Dominio::Comune, "999", "non è il codice ISTAT di un comune della provincia 15 nell'elenco"},
    {Dominio::ComuneNoto, "999", "non è il codice ISTAT di un comune della provincia 15 nell'elenco"},
    {Dominio::RegolamentoCE, "ZZZZZZ", "non è un codice dell'elenco del regolamento (CE) 1013/2006"},
};

// A value of a coded field's width outside its list: the first number that is none of its values,
// or a text of "Z".
QByteArray fuoriDaiValori(const FieldSpec &f)
{
    if (f.kind != FieldKind::Number)
        return QByteArray(f.width, 'Z');
    for (qint64 n = 0;; ++n) {
        const QByteArray v = QByteArray::number(n).rightJustified(f.width, '0');
        if (!f.valore(v))
            return v;
    }
}

class ElenchiTest : public SubmissionFixture
{
protected:
    // Declaration 5 with a record of every type, the way the writer writes it.
    QList<QByteArray> fileCompleto()
    {
        riempiDichiarazione();
        riempiRaeeVeicoli();
        recuperoRaee();
        riempiImballaggi();
        return righe(esporta({5}));
    }

    VerificaFile::Esito verifica(const QList<QByteArray> &lines)
    {
        QByteArray bytes = lines.join("\r\n") + "\r\n";
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        VerificaFile v(2014);
        v.setArchivio(m_cnn);
        return v.verifica(b);
    }

    // The line of the first record of a type, or -1.
    static int primo(const QList<QByteArray> &lines, const QByteArray &tipo)
    {
        for (int k = 1; k < lines.size(); ++k)
            if (lines[k].startsWith(tipo + ';'))
                return k;
        return -1;
    }

    // Puts `valore` in the field (padded as its kind pads), verifies, and expects the file refused at
    // that line, naming the record, the field, the value and `motivo`.
    void rifiutato(QList<QByteArray> lines, int n, const RecordLayout &l, const FieldSpec &f,
                   const QByteArray &valore, const QString &motivo)
    {
        const QByteArray messo = f.kind == FieldKind::Number ? valore.rightJustified(f.width, '0')
                                                             : valore.leftJustified(f.width, ' ');
        lines[n].replace(f.start - 1, f.width, messo);
        const VerificaFile::Esito e = verifica(lines);
        const std::string caso = l.type.toStdString() + " " + f.name + " = \"" + valore.toStdString() + '"';
        EXPECT_FALSE(e.accettato) << caso;
        EXPECT_EQ(e.codice, 11) << caso;
        EXPECT_EQ(e.riga, n + 1) << caso;
        EXPECT_EQ(e.record, l.type) << caso;
        EXPECT_EQ(e.campo, QByteArray(f.name)) << caso;
        const QString atteso = QStringLiteral("%1 (caratteri %2-%3): \"%4\" %5")
                                   .arg(QLatin1String(f.name))
                                   .arg(f.start)
                                   .arg(f.start + f.width - 1)
                                   .arg(QString::fromLatin1(messo.trimmed()), motivo);
        EXPECT_TRUE(e.dettaglio.contains(atteso)) << caso << ": " << e.dettaglio.toStdString();
    }
};

} // namespace

// The layout gives every field named after a column of a reference table the list of that table: the
// walk below then tries each.
TEST(ElenchiLayout, EveryFieldOfAReferenceColumnDrawsFromItsList)
{
    for (const RecordLayout &l : recordLayouts()) {
        if (l.counter < 0)
            continue; // the header: the sender, not read by the import
        for (int i = KeyPrefixFields; i < l.fields.size(); ++i) {
            const FieldSpec &f = l.fields[i];
            const auto it = colonneDiElenchi().find(f.name);
            if (it == colonneDiElenchi().end() || f.kind == FieldKind::Unit)
                continue;
            EXPECT_TRUE(stessoElenco(it->second, f.dominio)) << l.type.toStdString() << " " << f.name;
        }
    }
}

TEST_F(ElenchiTest, AValueOutsideItsListInAnyFieldIsRefusedNamingLineRecordFieldAndValue)
{
    const QList<QByteArray> lines = fileCompleto();
    {
        const VerificaFile::Esito e = verifica(lines);
        ASSERT_TRUE(e.accettato) << e.codice << " at line " << e.riga << " " << e.dettaglio.toStdString();
    }
    QSet<QByteArray> provati; // "BB.regCE", ...
    for (const RecordLayout &l : recordLayouts()) {
        if (l.counter < 0)
            continue;
        const int n = primo(lines, l.type);
        ASSERT_GE(n, 0) << "the file has no record " << l.type.toStdString();
        for (int i = KeyPrefixFields; i < l.fields.size(); ++i) {
            const FieldSpec &f = l.fields[i];
            const QByteArray nome = l.type + '.' + f.name;
            if (!f.valori.isEmpty()) {
                // a flag's list is its kind's
                rifiutato(lines, n, l, f, fuoriDaiValori(f),
                          f.kind == FieldKind::Flag
                              ? QStringLiteral("non è un indicatore (0 o 1).")
                              : QStringLiteral("non è tra i valori ammessi: ") + f.elencoValori() + u'.');
                provati << nome;
            }
            for (const Fuori &fuori : kFuori) {
                if (fuori.dominio != f.dominio)
                    continue;
                QList<QByteArray> copia = lines;
                if (f.dominio == Dominio::Comune || f.dominio == Dominio::ComuneNoto)
                    copia[n].replace(l.fields[i - 1].start - 1, 3, "015");
                rifiutato(copia, n, l, f, fuori.valore, QString::fromUtf8(fuori.motivo));
                provati << nome;
            }
        }
    }
    // the values a kind of record allows of a field of its list: a value of the list, outside them
    for (const RegolaCampi &r : regoleCampi()) {
        if (!r.ammessi)
            continue;
        const RecordLayout &l = *recordLayout(r.tipo);
        const QList<QByteArray> ammessi = QByteArray(r.ammessi).split('|');
        for (const QByteArray &campo : QByteArray(r.campi).split('|')) {
            int i = 0;
            while (l.fields[i].name != campo)
                ++i;
            const FieldSpec &f = l.fields[i];
            // a line where the rule holds
            int n = -1;
            for (int k = 1; k < lines.size() && n < 0; ++k) {
                if (!lines[k].startsWith(l.type + ';'))
                    continue;
                bool vale = true;
                for (const auto &[nome, valori] : condizioni(r))
                    for (const FieldSpec &c : l.fields)
                        if (c.name == nome && c.kind != FieldKind::Unit)
                            vale = vale && valori.contains(lines[k].mid(c.start - 1, c.width).trimmed());
                if (vale)
                    n = k;
            }
            if (n < 0)
                continue; // the file has no such record: the dialog's cases try it
            std::optional<QByteArray> fuori;
            for (const ValoreAmmesso &v : f.valori)
                if (!ammessi.contains(v.testo) && !fuori)
                    fuori = v.testo;
            if (!fuori && f.valori.isEmpty() && !ammessi.contains(QByteArray(f.width, '9')))
                fuori = QByteArray(f.width, '9'); // a field without a list of its own
            ASSERT_TRUE(fuori) << r.tipo << " " << campo.toStdString();
            rifiutato(lines, n, l, f, *fuori, QStringLiteral("non è ammesso con"));
            provati << l.type + '.' + f.name;
        }
    }
    // the lists named in the review, each in every record that carries it
    for (const char *c :
         {"AA.prvIstat", "AA.comIstat", "AA.slPrvIstat", "AA.slComIstat", "AA.Mesi",     "BB.prvIstat",
          "BB.comIstat", "BB.regCE",    "BC.prvIstat",   "BC.comIstat",   "DB.prvIstat", "DB.comIstat",
          "RC.comIstat", "RC.regCE",    "RD.comIstat",   "RD.regCE",      "IC.comIstat", "IC.regCE",
          "IC.mbFlag",   "ID.comIstat", "ID.regCE",      "VE.comIstat",   "VE.regCE",    "VF.comIstat",
          "VF.regCE",    "BC.Privati",  "BD.Privati",    "RB.rifCod",     "VD.rifCod"})
        EXPECT_TRUE(provati.contains(c)) << c;
}
