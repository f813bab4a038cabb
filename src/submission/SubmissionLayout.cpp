#include "SubmissionLayout.h"

#include "TipiModulo.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace submission {

const char *const CounterTypes[CounterCount] = {"AA", "AB", "BA", "BB", "BC", "BD", "BE", "DA", "DB", "RA",
                                                "RB", "RC", "RD", "RE", "RF", "VC", "VD", "VE", "VF", "VG",
                                                "VH", "IA", "IB", "IC", "ID", "IE", "IF", "MA"};

const QVector<RegolaCampi> &regoleCampi()
{
    static const QVector<RegolaCampi> regole = {
        // a transport module keeps its firm's tax code and name only
        {"BB", "tipoModulo=TE",
         "prvIstat|comIstat|via|civico|cap|qtaMod|nazDesc|regCE|Privati|qtaSmalt|qtaDep|qta191", nullptr},
        // the destinations abroad are a DR module's, private persons an RT module's
        {"BB", "tipoModulo=RT", "qtaSmalt|qtaDep|qta191", nullptr},
        {"BB", "tipoModulo=DR", "Privati", nullptr},
        // a module of private persons is named after their municipality
        {"BB", "tipoModulo=RT&Privati=1", "ragSoc", nullptr},
        {"RC", "tipoModulo=TE", "Privati", nullptr},
        {"VE", "tipoModulo=TE", "Privati", nullptr},
        {"IC", "tipoModulo=TE", "mbFlag", nullptr},
        // an RT module of packaging comes from the CONAI circuit (1) or from outside it (2)
        {"IC", "tipoModulo=RT", "mbFlag", "1|2"},
        // each kind of vehicle card has quantities of its own
        {"VC", "tipoScheda=AUT", "qtaProprioFRA|qtaPost80FRA", nullptr},
        {"VC", "tipoScheda=ROT", "qtaProprioFRA|qtaPost80FRA|qtaPre80|qtaPost80|qta104", nullptr},
        {"VC", "tipoScheda=FRA", "qtaProprio|qtaPre80|qtaPost80|qta104", nullptr},
        // a treatment card's rows have a kind, a collection card's rows none
        {"RB", "sezione=TRA", "Posizione", "DR|PR|PP"},
        {"RB", "sezione=CRR", "Posizione", ""},
        // a materials record carries the category of a treatment card, "00" for the others
        {"MA", "sezione=RIF|IMB|AUT|ROT|FRA", "numero", "00"},
        {"MA", "sezione=TRA", "numero", "01|02|03|04|05|06|07|08|09|10"},
    };
    return regole;
}

QVector<QPair<QByteArray, QList<QByteArray>>> condizioni(const RegolaCampi &r)
{
    QVector<QPair<QByteArray, QList<QByteArray>>> out;
    for (const QByteArray &c : QByteArray(r.quando).split('&')) {
        const qsizetype uguale = c.indexOf('=');
        out.append({c.left(uguale), c.mid(uguale + 1).split('|')});
    }
    return out;
}

const char *const ListaD[DisposalCellCount] = {"D2", "D3",  "D4",  "D6",  "D7",  "D8",
                                               "D9", "D10", "D11", "D13", "D14", "D15"};

namespace {

// Landfill classes: 6 hazardous, 7 non-hazardous, 8 inert waste, 0 none; the reader has always taken
// any other class for none.
const char *const ClassiDiscarica = "0|6|7|8|*=0";
// The kinds of the modules of received waste and of transport.
constexpr std::initializer_list<TipoModulo> ModuliRicevuti = {TipoModulo::RT, TipoModulo::TE};

// Appends fields one after the other: each starts one character after the previous one's ";".
class Builder
{
public:
    explicit Builder(RecordLayout &r) : m_r(r) {}

    Builder &keyPrefix()
    {
        fixed("tipoRecord", "", 2);
        number("anno", 4);
        text("codFisc", 16);
        return number("timbro", 15);
    }
    Builder &fixed(const char *name, const char *constant, int width)
    {
        return add({name, 0, width, FieldKind::Fixed, Padding::None, constant});
    }
    Builder &text(const char *name, int width)
    {
        return add({name, 0, width, FieldKind::Text, Padding::BlanksRight, nullptr});
    }
    Builder &number(const char *name, int width)
    {
        return add({name, 0, width, FieldKind::Number, Padding::ZerosLeft, nullptr});
    }
    Builder &flag(const char *name) { return add({name, 0, 1, FieldKind::Flag, Padding::None, nullptr}); }
    Builder &date(const char *name)
    {
        return add({name, 0, 8, FieldKind::Date, Padding::BlanksRight, nullptr});
    }
    Builder &quantity(const char *name)
    {
        return add({name, 0, 11, FieldKind::Quantity, Padding::ZerosLeft, nullptr});
    }
    // A quantity with its unit cell.
    Builder &pair(const char *name)
    {
        quantity(name);
        return add({name, 0, 1, FieldKind::Unit, Padding::None, nullptr});
    }
    // The values the last field may hold, separated by "|": each as the file writes it with "=" and
    // the number its column stores ("RT=1"), or a number stored as it is ("6"); "*=n" gives the
    // number the reader stores for any other value.
    Builder &valori(const char *lista)
    {
        FieldSpec &f = m_r.fields.last();
        for (const QByteArray &v : QByteArray(lista).split('|')) {
            const qsizetype uguale = v.indexOf('=');
            const QByteArray testo = uguale < 0 ? v : v.left(uguale);
            const qint32 numero = (uguale < 0 ? v : v.mid(uguale + 1)).toInt();
            if (testo == "*")
                f.altrimenti = numero;
            else
                f.valori.append({testo, numero});
        }
        return *this;
    }
    // The last field is a module kind: each kind's short name ("RT") stands for the number its
    // column stores; any other text is read as `altrimenti`.
    template <typename Tipo> Builder &moduli(std::initializer_list<Tipo> tipi, Tipo altrimenti)
    {
        FieldSpec &f = m_r.fields.last();
        for (const Tipo t : tipi)
            f.valori.append({siglaTipoMod(t), valoreTipoMod(t)});
        f.altrimenti = valoreTipoMod(altrimenti);
        f.colonna = "tipoMod";
        return *this;
    }
    // The column of the record's table that stores the last field (of a pair, its quantity; the unit
    // cell follows it), when it is not the field's name.
    Builder &colonna(const char *nome)
    {
        qsizetype i = m_r.fields.size() - 1;
        if (m_r.fields[i].kind == FieldKind::Unit)
            --i;
        m_r.fields[i].colonna = nome;
        return *this;
    }
    Builder &dominio(Dominio d)
    {
        m_r.fields.last().dominio = d;
        return *this;
    }
    // A waste code, of the year's list.
    Builder &rifiuto() { return text("rifCod", 6).dominio(Dominio::CodiceRifiuto); }
    // A province and a municipality of the lists, or none (both 0) unless `noto`.
    Builder &luogo(const char *provincia, const char *comune, bool noto = false)
    {
        number(provincia, 3).dominio(noto ? Dominio::ProvinciaNota : Dominio::Provincia);
        return number(comune, 3).dominio(noto ? Dominio::ComuneNoto : Dominio::Comune);
    }
    Builder &pairs(const char *name, int count)
    {
        for (int i = 0; i < count; ++i)
            pair(name);
        return *this;
    }

    // The counterpart block of the module records; `withFlag` adds the flag after the tax code.
    Builder &controparte(bool withFlag)
    {
        text("codFisc", 16);
        if (withFlag)
            flag("mbFlag").valori("0=0|1=1");
        text("ragSoc", 60);
        luogo("prvIstat", "comIstat");
        text("via", 30);
        text("civico", 6);
        text("cap", 5).dominio(Dominio::Cap);
        pair("qtaMod");
        text("nazDesc", 20).dominio(Dominio::Nazione);
        return text("regCE", 6).dominio(Dominio::RegolamentoCE);
    }
    // The operation cells of a DR module: 13 cells with a type cell, then D14 and D15.
    Builder &operazioni()
    {
        for (int n = 1; n <= 13; ++n) {
            pair("operazione");
            text("tipoOperazione", 1);
        }
        return pairs("operazione", 2);
    }
    Builder &smaltimentoMG()
    {
        flag("art191");
        number("classeDiscarica", 1).valori(ClassiDiscarica);
        quantity("qtaDiscarica");
        return pairs("operazioneD", 12);
    }
    Builder &recuperoMG()
    {
        pairs("operazioneR", 13);
        pair("qtaMod");
        return pair("qtaSmalt");
    }

private:
    Builder &add(FieldSpec f)
    {
        f.start = m_next;
        m_next += f.width + 1;
        m_r.fields.append(f);
        return *this;
    }

    RecordLayout &m_r;
    int m_next = 1;
};

// Names of fields that are no column of their record's row: counts of cards and modules, card and
// module numbers, kinds and codes that the reader translates (module kind, section, card kind, row
// kind, the disposal column, the kind of a DR operation cell), constants, and the cells of a block of
// rows (operations, materials) or looked up (a nation's name, stored as its id).
bool nonColonna(const char *name)
{
    static const char *const nomi[] = {
        "schedeRIF",   "schedeINT", "schedeAUT", "schedeROT", "schedeFRA",      "schedeTRA",  "schedeCR",
        "schedeIMB",   "scheda",    "modulo",    "moduloMG",  "moduliRT",       "moduliRE",   "moduliTE",
        "moduliDR",    "moduliUO",  "moduliUD",  "moduliMG",  "tipoModulo",     "sezione",    "tipoScheda",
        "Posizione",   "art191",    "fisso",     "numero",    "tipoOperazione", "operazione", "operazioneD",
        "operazioneR", "materiale", "nazDesc"};
    for (const char *n : nomi)
        if (qstrcmp(n, name) == 0)
            return true;
    return false;
}

// Names the columns of a record's fields: each field under its own name, the unit cell of a quantity
// under the quantity's unit column ("qtaX" gives "umiX", "srQta" "srUmi", "qta" "Umi"), but for the
// key prefix (only a declaration's tax code is stored), the names that are no column and `altri`,
// the fields whose column the record decides (a landfill quantity of either disposal) or that repeat
// the card the record hangs on.
void colonne(RecordLayout &r, const char *tabella, std::initializer_list<const char *> altri = {})
{
    r.tabella = tabella;
    for (int i = 0; i < r.fields.size(); ++i) {
        FieldSpec &f = r.fields[i];
        if (f.kind == FieldKind::Fixed || !f.colonna.isEmpty())
            continue; // a coded field names its column itself
        if (i < KeyPrefixFields) {
            if (r.type == "AA" && qstrcmp(f.name, "codFisc") == 0)
                f.colonna = f.name;
            continue;
        }
        if (f.kind == FieldKind::Unit) {
            const QByteArray &qta = r.fields[i - 1].colonna;
            const qsizetype at = qta.toLower().indexOf("qta");
            if (at >= 0)
                f.colonna = QByteArray(qta).replace(at, 3, qta[at] == 'Q' ? "Umi" : "umi");
            continue;
        }
        if (nonColonna(f.name) || std::find_if(altri.begin(), altri.end(), [&f](const char *a) {
                                      return qstrcmp(a, f.name) == 0;
                                  }) != altri.end())
            continue;
        f.colonna = f.name;
    }
}

QVector<RecordLayout> build()
{
    // The header, then the record types in counter order; each length is the sum of its fields.
    QVector<RecordLayout> all = {{"XX", -1, 0, {}}};
    for (int k = 0; k < CounterCount; ++k)
        all.append({CounterTypes[k], k, 0, {}});
    auto of = [&all](const char *type) -> RecordLayout & {
        for (RecordLayout &r : all)
            if (r.type == type)
                return r;
        return all.front();
    };

    {
        Builder b(of("XX"));
        b.fixed("tipoRecord", "XX", 2).fixed("formato", "6.00/14", 7).fixed("identificativo", "01", 2);
        b.number("data", 8).number("ora", 6).number("totaleRecord", 8);
        for (int k = 0; k < CounterCount; ++k)
            b.number(CounterTypes[k], 5);
        b.fixed("riempitivo", "00000", 5);
        b.text("codFisc", 16).text("ragSoc", 60).text("via", 30).text("civico", 10).text("cap", 5);
        b.text("comDesc", 30).text("prvSigla", 2).text("prefTel", 5).text("telefono", 10).text("email", 60);
        b.text("controllo", 30);
    }
    {
        Builder b(of("AA"));
        b.keyPrefix()
            .text("attIstat", 6)
            .dominio(Dominio::Attivita)
            .number("REA", 9)
            .number("Addetti", 5)
            .text("ragSoc", 60);
        // the local unit's municipality must be known: a declaration without one has no chamber
        b.luogo("prvIstat", "comIstat", true).text("via", 30).text("civico", 6);
        b.text("cap", 5).dominio(Dominio::Cap);
        b.text("prefTel", 5).text("telefono", 10).luogo("slPrvIstat", "slComIstat");
        b.text("slVia", 30).text("slCivico", 6).text("slCap", 5).dominio(Dominio::Cap);
        b.text("slPrefTel", 5).text("slTelefono", 10);
        // the months of activity: 1 to 12, or 0 when none were given (the column's default)
        b.text("saCognome", 25).text("saNome", 25).date("saDataComp");
        b.number("Mesi", 2).valori("0|1|2|3|4|5|6|7|8|9|10|11|12").flag("saAnnulla");
        b.date("saDataPrec");
    }
    {
        Builder b(of("AB"));
        b.keyPrefix().number("schedeRIF", 6).number("schedeINT", 6).number("schedeAUT", 1);
        b.number("schedeROT", 1).number("schedeFRA", 1).number("schedeTRA", 2).number("schedeCR", 2);
        b.number("schedeIMB", 1).date("vfuAut208").date("vfuAut216").date("raeeAut208").date("raeeAut216");
        b.date("emasData").text("emasNumb", 9).date("iso14000");
        b.flag("Incenerimento").number("incQta", 9).number("incRifP", 9).number("incRifNP", 9);
        b.flag("Coincenerimento").number("conQta", 9).number("conRifP", 9).number("conRifNP", 9);
        const char *classi[5] = {"crClass1", "crClass2", "crClass3", "crClass4", "crClass5"};
        const char *qta[5] = {"crQta1", "crQta2", "crQta3", "crQta4", "crQta5"};
        for (int i = 0; i < 5; ++i)
            b.number(classi[i], 1).valori(ClassiDiscarica).number(qta[i], 9);
    }
    {
        Builder b(of("BA"));
        b.keyPrefix().number("scheda", 4).rifiuto();
        b.flag("sfSolidoP").flag("sfSolidoNP").flag("sfFangoso").flag("sfLiquido").flag("sfAeriforme");
        b.flag("sfVischioso").flag("sfAltro");
        b.pair("qtaProd").pair("qtaTerzi").number("moduliRT", 5).pair("qtaFuori").number("moduliRE", 5);
        b.pair("qtaTras").number("moduliTE", 5).pair("qtaCons").number("moduliDR", 5);
        b.pair("qtaGiacRec").pair("qtaGiacSmalt").pair("qtaRec").pair("qtaSmalt");
    }
    {
        Builder b(of("BB"));
        b.keyPrefix().number("scheda", 4).rifiuto();
        b.text("tipoModulo", 2).moduli({TipoModulo::RT, TipoModulo::DR, TipoModulo::TE}, TipoModulo::DR);
        b.number("modulo", 5);
        b.controparte(false).flag("Privati").pair("qtaSmalt").pair("qtaDep").pair("qta191");
    }
    {
        Builder b(of("BC"));
        b.keyPrefix().number("scheda", 4).rifiuto().number("modulo", 5).luogo("prvIstat", "comIstat");
        // the activities of an RE module: 2, 4, 5 or 6, 0 none
        b.number("Privati", 1).valori("0|2|4|5|6|*=0").pair("qtaMod");
    }
    {
        Builder b(of("BD"));
        // the plant types of an MG module: 0 to 11 but 8
        b.keyPrefix().number("scheda", 4).rifiuto().number("moduloMG", 4);
        b.number("Privati", 2).valori("0|1|2|3|4|5|6|7|9|10|11|*=0").smaltimentoMG();
    }
    {
        Builder b(of("BE"));
        b.keyPrefix().number("scheda", 4).rifiuto().number("moduloMG", 4).recuperoMG();
    }
    {
        Builder b(of("DA"));
        b.keyPrefix().number("scheda", 4).rifiuto();
        b.flag("sfSolidoP").flag("sfSolidoNP").flag("sfFangoso").flag("sfLiquido").flag("sfAeriforme");
        b.flag("sfVischioso").flag("sfAltro");
        b.pair("intQta").number("moduliUO", 5).number("moduliUD", 5);
    }
    {
        Builder b(of("DB"));
        b.keyPrefix().number("scheda", 4).rifiuto();
        b.text("tipoModulo", 2).moduli({TipoModuloInt::UO, TipoModuloInt::UD}, TipoModuloInt::UD);
        b.number("modulo", 5);
        b.text("codFisc", 16).text("ragSoc", 60).luogo("prvIstat", "comIstat");
        b.text("via", 30).text("civico", 6).text("nazDesc", 20).dominio(Dominio::Nazione).pair("qtaMod");
    }
    {
        Builder b(of("RA"));
        b.keyPrefix().text("sezione", 3).valori("TRA=1|CRR=2|*=2").colonna("srTipo");
        b.number("srRAEE", 2).valori("1|2|3|4|5|6|7|8|9|10").flag("srStima").number("moduliRT", 5);
        b.pair("srQta").number("moduliDR", 5).number("moduliTE", 5).flag("srUL").number("moduliMG", 5);
        b.pair("qtaGiac").pair("qtaSmalt").pair("qtaRecMat").pair("qtaRecEner").pair("qtaAppInt");
    }
    {
        Builder b(of("RB"));
        b.keyPrefix()
            .text("sezione", 3)
            .number("srRAEE", 2)
            .rifiuto()
            // a treatment card's rows are received household (DR) or professional (PR) equipment
            // or produced (PP); a collection card's rows have no kind
            .text("Posizione", 2)
            .valori("DR=1|PR=2|PP=3|=1|*=3")
            .colonna("Posizione")
            .pair("qta");
    }
    {
        Builder b(of("RC"));
        b.keyPrefix().text("sezione", 3).number("srRAEE", 2).rifiuto();
        b.text("tipoModulo", 2).moduli(ModuliRicevuti, TipoModulo::TE);
        b.number("modulo", 5).controparte(false).flag("Privati");
    }
    {
        Builder b(of("RD"));
        b.keyPrefix().text("sezione", 3).number("srRAEE", 2).rifiuto().number("modulo", 5);
        b.controparte(false).operazioni();
    }
    {
        Builder b(of("RE"));
        b.keyPrefix().text("sezione", 3).number("srRAEE", 2).rifiuto().number("moduloMG", 5);
        b.smaltimentoMG();
    }
    {
        Builder b(of("RF"));
        b.keyPrefix().text("sezione", 3).number("srRAEE", 2).rifiuto().number("moduloMG", 5);
        b.recuperoMG();
    }
    {
        Builder b(of("VC"));
        b.keyPrefix().text("tipoScheda", 3).valori("AUT=1|ROT=2|FRA=3|*=3").colonna("vfuTipo");
        b.pair("qtaTerzi").number("moduliRT", 5).number("moduliDR", 5);
        // a shredder's own two quantities stand apart, and go into the columns of the others'
        b.number("moduliTE", 5).number("moduliMG", 5).fixed("fisso", "0", 1);
        b.pair("qtaProprioFRA")
            .colonna("qtaProprio")
            .pair("qtaPost80FRA")
            .colonna("qtaPost80")
            .pair("qtaProprio")
            .pair("qtaSmalt")
            .pair("qtaRecMat")
            .pair("qtaRecEner");
        b.pair("qtaGiac").pair("qtaPre80").pair("qtaPost80").pair("qta104");
    }
    {
        Builder b(of("VD"));
        b.keyPrefix().text("tipoScheda", 3).text("Posizione", 2).valori("RT=1|PP=2|*=2").colonna("Posizione");
        b.rifiuto().pair("qta");
    }
    {
        Builder b(of("VE"));
        b.keyPrefix().text("tipoScheda", 3).rifiuto();
        b.text("tipoModulo", 2).moduli(ModuliRicevuti, TipoModulo::TE).number("modulo", 5);
        b.flag("Privati").controparte(false);
    }
    {
        Builder b(of("VF"));
        b.keyPrefix().text("tipoScheda", 3).rifiuto().number("modulo", 5).controparte(false);
        b.operazioni();
    }
    {
        Builder b(of("VG"));
        b.keyPrefix().text("tipoScheda", 3).rifiuto().number("moduloMG", 5).smaltimentoMG();
    }
    {
        Builder b(of("VH"));
        b.keyPrefix().text("tipoScheda", 3).rifiuto().number("moduloMG", 5).recuperoMG();
    }
    {
        Builder b(of("IA"));
        b.keyPrefix().pair("qtaTerzi").number("moduliRT", 5).number("moduliDR", 5).number("moduliTE", 5);
        b.number("moduliMG", 5).fixed("fisso", "0", 1).pair("qtaGiac").pair("qtaAll").pair("qtaAcc");
    }
    {
        Builder b(of("IB"));
        // rows received from the CONAI circuit (RC), from outside it (RX), produced (PP)
        b.keyPrefix().rifiuto().text("Posizione", 2).valori("RC=1|RX=2|PP=3|*=3").colonna("Posizione");
        b.pair("qta");
    }
    {
        Builder b(of("IC"));
        b.keyPrefix().rifiuto().text("tipoModulo", 2).moduli(ModuliRicevuti, TipoModulo::TE);
        // the circuit of an RT module: 1 CONAI, 2 outside it
        b.number("modulo", 5).controparte(false).number("mbFlag", 1).valori("0|1|2");
    }
    {
        Builder b(of("ID"));
        b.keyPrefix().rifiuto().number("modulo", 5).controparte(true).operazioni();
    }
    {
        Builder b(of("IE"));
        b.keyPrefix().rifiuto().number("moduloMG", 5).smaltimentoMG();
    }
    {
        Builder b(of("IF"));
        b.keyPrefix().rifiuto().number("moduloMG", 5).recuperoMG();
    }
    {
        Builder b(of("MA"));
        b.keyPrefix().text("sezione", 3).valori("RIF|IMB|TRA|AUT|ROT|FRA").text("numero", 2);
        b.pairs("materiale", 21);
    }

    // where the reader stores the fields of each record
    const char *const discarica[] = {"classeDiscarica", "qtaDiscarica"};
    colonne(of("AA"), "SezAnag");
    colonne(of("AB"), "SezAnag");
    colonne(of("BA"), "SezRif");
    for (const char *t : {"BB", "BC", "BE"})
        colonne(of(t), "ModRif", {"rifCod"});
    colonne(of("BD"), "ModRif", {"rifCod", discarica[0], discarica[1]});
    colonne(of("DA"), "SezInt");
    colonne(of("DB"), "ModInt", {"rifCod"});
    colonne(of("RA"), "SezRaee");
    colonne(of("RB"), "RecRaee", {"srRAEE"});
    for (const char *t : {"RC", "RD", "RF"})
        colonne(of(t), "ModRaee", {"srRAEE"});
    colonne(of("RE"), "ModRaee", {"srRAEE", discarica[0], discarica[1]});
    colonne(of("VC"), "SezVfu");
    colonne(of("VD"), "RecVfu");
    for (const char *t : {"VE", "VF", "VH"})
        colonne(of(t), "ModVfu");
    colonne(of("VG"), "ModVfu", {discarica[0], discarica[1]});
    colonne(of("IA"), "SezImb");
    colonne(of("IB"), "RecImb");
    for (const char *t : {"IC", "ID", "IF"})
        colonne(of(t), "ModImb");
    colonne(of("IE"), "ModImb", {discarica[0], discarica[1]});
    for (RecordLayout &r : all)
        if (!r.fields.isEmpty())
            r.length = r.fields.constLast().start + r.fields.constLast().width;
    return all;
}

} // namespace

const QVector<RecordLayout> &recordLayouts()
{
    static const QVector<RecordLayout> all = build();
    return all;
}

const RecordLayout *recordLayout(QByteArrayView type)
{
    // two capital letters index a table of 26 x 26 entries
    static const std::array<const RecordLayout *, 26 * 26> byType = [] {
        std::array<const RecordLayout *, 26 * 26> t{};
        for (const RecordLayout &r : recordLayouts())
            t[size_t((r.type[0] - 'A') * 26 + (r.type[1] - 'A'))] = &r;
        return t;
    }();
    if (type.size() != 2 || type[0] < 'A' || type[0] > 'Z' || type[1] < 'A' || type[1] > 'Z')
        return nullptr;
    return byType[size_t((type[0] - 'A') * 26 + (type[1] - 'A'))];
}

const ValoreAmmesso *FieldSpec::valore(QByteArrayView contenuto) const
{
    const QByteArrayView t = contenuto.trimmed();
    if (kind == FieldKind::Number) {
        // a number by its value, whatever its leading zeros
        qint64 n = 0;
        for (const char c : t) {
            if (c < '0' || c > '9' || n > 99999999)
                return nullptr;
            n = n * 10 + (c - '0');
        }
        if (t.isEmpty())
            return nullptr;
        for (const ValoreAmmesso &v : valori)
            if (v.numero == n)
                return &v;
        return nullptr;
    }
    for (const ValoreAmmesso &v : valori)
        if (t == v.testo)
            return &v;
    return nullptr;
}

QString FieldSpec::elencoValori() const
{
    QStringList testi;
    for (const ValoreAmmesso &v : valori)
        testi << (v.testo.isEmpty() ? QStringLiteral("vuoto") : QString::fromLatin1(v.testo));
    if (testi.size() < 2)
        return testi.join(QString());
    const QString ultimo = testi.takeLast();
    return testi.join(QStringLiteral(", ")) + QStringLiteral(" o ") + ultimo;
}

int codiceControllo(const QByteArray &lead, qint64 totale)
{
    // This system's own checksum: a polynomial hash (base 31) over the bytes of the lead followed by
    // the total written as eight digits, reduced modulo 9973 (a prime below 10,000), so the code
    // always has four decimal digits and changes with any single changed character.
    const QByteArray text = lead + QByteArray::number(totale).rightJustified(8, '0');
    qint64 code = 0;
    for (const char c : text)
        code = (code * 31 + static_cast<unsigned char>(c)) % 9973;
    return int(code);
}

IndiceNomi::IndiceNomi(const RecordLayout &layout, int inizio)
{
    std::vector<std::pair<const char *, std::vector<int>>> nomi;
    for (int i = inizio; i < layout.fields.size(); ++i) {
        const FieldSpec &f = layout.fields[i];
        if (f.kind == FieldKind::Unit)
            continue;
        auto it = std::find_if(nomi.begin(), nomi.end(),
                               [&f](const auto &n) { return qstrcmp(n.first, f.name) == 0; });
        if (it == nomi.end())
            nomi.push_back({f.name, {i}});
        else
            it->second.push_back(i);
    }
    size_t dimensione = 16;
    while (dimensione < 2 * nomi.size())
        dimensione *= 2;
    m_voci.resize(dimensione);
    m_maschera = quint32(dimensione - 1);
    for (const auto &[nome, posti] : nomi) {
        const quint32 h = NomeCampo::hashTesto(nome);
        quint32 at = h & m_maschera;
        while (m_voci[at].nome)
            at = (at + 1) & m_maschera;
        m_voci[at] = {nome, h, int(m_posti.size()), int(posti.size())};
        m_posti.insert(m_posti.end(), posti.begin(), posti.end());
    }
}

const IndiceNomi::Voce *IndiceNomi::voce(const NomeCampo &n) const
{
    for (quint32 at = n.hash() & m_maschera;; at = (at + 1) & m_maschera) {
        const Voce &v = m_voci[at];
        if (!v.nome)
            return nullptr;
        // the layout's own text (the linker keeps one copy of a literal) is found without comparing
        if (v.hash == n.hash() && (v.nome == n.testo() || qstrcmp(v.nome, n.testo()) == 0))
            return &v;
    }
}

} // namespace submission
