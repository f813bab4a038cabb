// The records of the waste (BA to BE) and intermediation (DA, DB) sections.
#include "expClass.h"

#include "RowReader.h"
#include "SubmissionRecord.h"

using submission::interoDi;
using submission::SubmissionRecord;

namespace {

// Writes the waste and intermediation cards belonging to one saID. addSchedeRif and addSchedeInt
// number each card, reserve its line, reset the module counters, and let addModuliRif or
// addModuliInt write the modules after it; the card's own record is composed last and put on the
// reserved line, since it states how many modules were written. The card number and code are
// passed down and repeated on each module record, which ties the module to its card. MG modules
// also pass through the shared member m_mg, which holds one module at a time.
void flagsStato(SubmissionRecord &r, RowReader &rs)
{
    for (const char *name :
         {"sfSolidoP", "sfSolidoNP", "sfFangoso", "sfLiquido", "sfAeriforme", "sfVischioso", "sfAltro"})
        r.flag(submission::NomeCampo::daTesto(name), rs.field(name));
}

} // namespace

void expClass::addSchedeRif(qint32 saID)
{
    RowReader rs(m_cnn, QStringLiteral("SELECT * FROM SezRif WHERE (saID = ?) ORDER BY rifCod, rifID"),
                 {Value(saID)});
    for (; !rs.eof(); rs.moveNext()) {
        auto f = [&rs](const auto &name) -> const Value & { return rs.field(name); };
        // The incremented counter is itself the card number, used in the BA record and in its
        // modules, so it must be taken once per card and before addModuliRif.
        const qint32 scheda = ++schede(RIF);
        const qint64 pos = riservaRiga("BA");
        // The counters restart with each card, because they supply both the module numbers and the
        // totals written below.
        m_moduliRif.azzera();
        addModuliRif(interoDi(f("rifID")), scheda, f("rifCod"));
        SubmissionRecord r = iniziaRecord("BA");
        r.numero("scheda", Value(scheda)).testo("rifCod", f("rifCod"));
        flagsStato(r, rs);
        r.quantita("qtaProd", f("qtaProd"), f("umiProd")).quantita("qtaTerzi", f("qtaTerzi"), f("umiTerzi"));
        r.quantita("qtaFuori", f("qtaFuori"), f("umiFuori")).quantita("qtaTras", f("qtaTras"), f("umiTras"));
        r.quantita("qtaCons", f("qtaCons"), f("umiCons"));
        r.numero("moduliRT", Value(m_moduliRif[TipoModulo::RT]));
        r.numero("moduliRE", Value(m_moduliRif[TipoModulo::RE]));
        r.numero("moduliTE", Value(m_moduliRif[TipoModulo::TE]));
        r.numero("moduliDR", Value(m_moduliRif[TipoModulo::DR]));
        r.quantita("qtaGiacRec", f("qtaGiacRec"), f("umiGiacRec"));
        r.quantita("qtaGiacSmalt", f("qtaGiacSmalt"), f("umiGiacSmalt"));
        r.quantita("qtaRec", f("qtaRec"), f("umiRec")).quantita("qtaSmalt", f("qtaSmalt"), f("umiSmalt"));
        scriviSuRiga(pos, r);
    }
}

// Works in three passes that fix the order of the records: kinds below MG as BB, then RE as BC,
// then MG as BD and BE. The first pass turns whatever it does not recognise into TE, so the value
// of RE must stay outside the range below MG, or those modules would come out twice.
void expClass::addModuliRif(qint32 rifID, qint32 scheda, const Value &rifCod)
{
    {
        // the text is made once: filling in the kind scans the whole text, every card
        static const QString kModuli =
            QStringLiteral("SELECT ModRif.*, Nazioni.NazDesc FROM ModRif LEFT JOIN Nazioni ON ModRif.nazID = "
                           "Nazioni.nazID WHERE (ModRif.rifID = ? AND ModRif.tipoMod < %1) "
                           "ORDER BY ModRif.tipoMod, ModRif.Privati, ModRif.mrID")
                .arg(sqlTipoMod(TipoModulo::MG));
        RowReader rs(m_cnn, kModuli, {Value(rifID)});
        for (; !rs.eof(); rs.moveNext()) {
            auto f = [&rs](const auto &name) -> const Value & { return rs.field(name); };
            // the kinds before MG: RT, DR, and any other as TE
            const qint32 tipo = interoDi(f("tipoMod"));
            const TipoModulo kind = tipo == valoreTipoMod(TipoModulo::RT)   ? TipoModulo::RT
                                    : tipo == valoreTipoMod(TipoModulo::DR) ? TipoModulo::DR
                                                                            : TipoModulo::TE;
            // Numbering is per kind, in the order of the query: two RT modules followed by a DR
            // and a TE get 1, 2, 1 and 1. An unrecognised kind continues the TE numbers.
            const qint32 numero = ++m_moduliRif[kind];
            SubmissionRecord r = iniziaRecord("BB");
            r.numero("scheda", Value(scheda)).testo("rifCod", rifCod);
            r.testo("tipoModulo", Value(QString::fromLatin1(siglaTipoMod(kind))));
            r.numero("modulo", Value(numero));
            addControparte(r, rs, VarianteControparte::SePrivati);
            // Privati is meaningful here for RT only; the other kinds are written with 0.
            r.flag("Privati", kind == TipoModulo::RT ? f("Privati") : Value(0));
            r.quantita("qtaSmalt", f("qtaSmalt"), f("umiSmalt")).quantita("qtaDep", f("qtaDep"), f("umiDep"));
            r.quantita("qta191", f("qta191"), f("umi191"));
            fineRecord(r);
        }
    }
    {
        // No join with Nazioni is needed: a BC record places its module by province and
        // municipality codes alone.
        RowReader rs(
            m_cnn,
            QStringLiteral("SELECT * FROM ModRif WHERE (rifID = ? AND ModRif.tipoMod = ?) ORDER BY mrID"),
            {Value(rifID), Value(valoreTipoMod(TipoModulo::RE))});
        for (; !rs.eof(); rs.moveNext()) {
            auto f = [&rs](const auto &name) -> const Value & { return rs.field(name); };
            SubmissionRecord r = iniziaRecord("BC");
            r.numero("scheda", Value(scheda))
                .testo("rifCod", rifCod)
                .numero("modulo", Value(++m_moduliRif[TipoModulo::RE]));
            r.numero("prvIstat", f("prvIstat")).numero("comIstat", f("comIstat"));
            r.numero("Privati", f("Privati")).quantita("qtaMod", f("qtaMod"), f("umiMod"));
            fineRecord(r);
        }
    }
    // Returns one row per operation, so a module with three operations spans three rows; the LEFT
    // JOIN still gives one row to a module without any. Ordering by mrID first keeps the rows of a
    // module adjacent.
    RowReader rs(
        m_cnn,
        QStringLiteral("SELECT ModRif.*, RecRif.Posizione, RecRif.Codice, RecRif.qta, RecRif.umi FROM ModRif "
                       "LEFT JOIN RecRif ON ModRif.mrID = RecRif.mrID WHERE (ModRif.rifID = ? AND "
                       "ModRif.tipoMod = ?) ORDER BY ModRif.mrID, RecRif.Posizione, RecRif.Codice"),
        {Value(rifID), Value(valoreTipoMod(TipoModulo::MG))});
    qint32 numeroMG = 0;
    while (!rs.eof()) {
        // The number is taken before the module is loaded, so one that fails to load still uses it
        // up: if the second of three fails, the records carry 1 and 3. The equipment and vehicle
        // modules do the opposite.
        ++numeroMG;
        // These three are copied now because caricaMatriceMG moves the reader past the module's
        // rows, after which the fields would belong to the next module.
        const Value discDep = rs.field("discDep");
        const Value disc191 = rs.field("disc191");
        const Value impianto = rs.field("Privati");
        // The loop has no moveNext of its own: it relies on this call to advance the reader, also
        // when it returns false, or the continue would repeat forever.
        if (!caricaMatriceMG(rs, QStringLiteral("mrID")))
            continue;
        auto testa = [&](const QByteArray &type) {
            SubmissionRecord r = iniziaRecord(type);
            r.numero("scheda", Value(scheda)).testo("rifCod", rifCod).numero("moduloMG", Value(numeroMG));
            return r;
        };
        const MatriceMG &mg = m_mg;
        // The test on valori[2] guarantees at least one BD per loaded module: with neither entry
        // set this record is still written, with only the second set just the one below is, and
        // with both set there are two.
        if (mg.valori[1] || !mg.valori[2]) {
            SubmissionRecord r = testa("BD");
            r.numero("Privati", impianto);
            addSmaltimentoMG(r, 1, discDep);
        }
        if (mg.valori[2]) {
            SubmissionRecord r = testa("BD");
            r.numero("Privati", impianto);
            addSmaltimentoMG(r, 2, disc191);
        }
        // Recovery is optional: unlike BD, no BE record appears when valori[0] is unset, and it
        // does not carry Privati.
        if (mg.valori[0]) {
            SubmissionRecord r = testa("BE");
            addRecuperoMG(r);
        }
    }
}

void expClass::addSchedeInt(qint32 saID)
{
    RowReader rs(m_cnn, QStringLiteral("SELECT * FROM SezInt WHERE (saID = ?) ORDER BY rifCod, intID"),
                 {Value(saID)});
    for (; !rs.eof(); rs.moveNext()) {
        auto f = [&rs](const auto &name) -> const Value & { return rs.field(name); };
        const qint32 scheda = ++schede(INT);
        const qint64 pos = riservaRiga("DA");
        // As for the waste cards, the reset has to come before addModuliInt and the totals have to
        // be read after it.
        m_moduliInt.azzera();
        addModuliInt(interoDi(f("intID")), scheda, f("rifCod"));
        SubmissionRecord r = iniziaRecord("DA");
        r.numero("scheda", Value(scheda)).testo("rifCod", f("rifCod"));
        flagsStato(r, rs);
        r.quantita("intQta", f("intQta"), f("intUmi"));
        r.numero("moduliUO", Value(m_moduliInt[TipoModuloInt::UO]));
        r.numero("moduliUD", Value(m_moduliInt[TipoModuloInt::UD]));
        scriviSuRiga(pos, r);
    }
}

// Writes one DB record per module. The LEFT JOIN keeps modules whose nazID matches no nation,
// which an inner join would drop from both the output and the card's totals.
void expClass::addModuliInt(qint32 intID, qint32 scheda, const Value &rifCod)
{
    RowReader rs(
        m_cnn,
        QStringLiteral("SELECT ModInt.*, Nazioni.nazDesc FROM ModInt LEFT JOIN Nazioni ON ModInt.nazID = "
                       "Nazioni.nazID WHERE (ModInt.intID = ?) ORDER BY ModInt.tipoMod, ModInt.miID"),
        {Value(intID)});
    for (; !rs.eof(); rs.moveNext()) {
        auto f = [&rs](const auto &name) -> const Value & { return rs.field(name); };
        // any kind but UO is a unit of destination
        const TipoModuloInt kind = interoDi(f("tipoMod")) == valoreTipoMod(TipoModuloInt::UO)
                                       ? TipoModuloInt::UO
                                       : TipoModuloInt::UD;
        SubmissionRecord r = iniziaRecord("DB");
        r.numero("scheda", Value(scheda)).testo("rifCod", rifCod);
        r.testo("tipoModulo", Value(QString::fromLatin1(siglaTipoMod(kind))));
        // The increment numbers the module within its kind and at the same time builds the
        // moduliUO and moduliUD totals of the DA record.
        r.numero("modulo", Value(++m_moduliInt[kind]));
        r.testo("codFisc", f("codFisc")).testo("ragSoc", f("ragSoc"));
        r.numero("prvIstat", f("prvIstat")).numero("comIstat", f("comIstat"));
        r.testo("via", f("via")).testo("civico", f("civico")).testo("nazDesc", f("nazDesc"));
        r.quantita("qtaMod", f("qtaMod"), f("umiMod"));
        fineRecord(r);
    }
}
