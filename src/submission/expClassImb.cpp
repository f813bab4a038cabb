// The records of the packaging section (IA to IF): the card, its rows merged with its module groups
// in code order, and the module records.
#include "expClass.h"

#include "RowReader.h"
#include "SubmissionRecord.h"

using submission::codiceDi;
using submission::FineCodici;
using submission::interoDi;
using submission::SubmissionRecord;

namespace {

// The row kind of a card row or a module group: 1 "RC", 2 "RX", anything else 3 "PP".
int tipoRiga(qint32 posizione)
{
    // Zero, negative or larger stored positions all fall to 3, so a result is in 1..3 and the
    // merge loop over the three kinds finds a place for it.
    return posizione == 1 || posizione == 2 ? posizione : 3;
}

const char *siglaRiga(int tipo)
{
    return tipo == 1 ? "RC" : tipo == 2 ? "RX" : "PP";
}

// The row kind, module group and module kind once the card's rows or modules are all written: a value
// no row, group or kind has, so that no comparison with a real one holds.
constexpr int Finiti = 9;

} // namespace

// Writes the section of the declaration from the row with the lowest siID. With no row it returns
// before the card counter moves, so nothing is written or counted.
void expClass::addSezioneImb(qint32 saID)
{
    RowReader rs(m_cnn, QStringLiteral("SELECT * FROM SezImb WHERE (saID = ?) ORDER BY siID"), {Value(saID)});
    if (rs.eof())
        return;
    auto f = [&rs](const auto &name) -> const Value & { return rs.field(name); };
    ++schede(IMB);
    // The IA record comes first but carries module counts known only after the modules are
    // written, so its line is reserved here and filled at the end.
    const qint64 pos = riservaRiga("IA");
    // The counters are members of the object: without this reset the numbering would go on from
    // the section of the previous declaration.
    m_moduliImb.azzera();
    addRigheImb(interoDi(f("siID")));
    scriviMateriali(rs, "IMB", "00", MappaIMB);
    SubmissionRecord r = iniziaRecord("IA");
    r.quantita("qtaTerzi", f("qtaTerzi"), f("umiTerzi"));
    // These are the last numbers given out by addModuliImb, so this must stay after addRigheImb.
    r.numero("moduliRT", Value(m_moduliImb[TipoModulo::RT]))
        .numero("moduliDR", Value(m_moduliImb[TipoModulo::DR]));
    r.numero("moduliTE", Value(m_moduliImb[TipoModulo::TE]))
        .numero("moduliMG", Value(m_moduliImb[TipoModulo::MG]));
    r.quantita("qtaGiac", f("qtaGiac"), f("umiGiac")).quantita("qtaAll", f("qtaAll"), f("umiAll"));
    r.quantita("qtaAcc", f("qtaAcc"), f("umiAcc"));
    scriviSuRiga(pos, r);
}

// Merges two readers, both sorted by rifCod, so that the modules of a code follow its IB lines.
// The state of each reader is the code and kind of its current record, renewed whenever addIB or
// addModuliImb moves it on. The order of the queries has to agree with the byte comparison of the
// codes used below.
void expClass::addRigheImb(qint32 siID)
{
    RowReader righe(m_cnn, QStringLiteral("SELECT * FROM RecImb WHERE (siID = ?) ORDER BY rifCod, Posizione"),
                    {Value(siID)});
    RowReader moduli(
        m_cnn,
        QStringLiteral("SELECT ModImb.*, Nazioni.nazDesc FROM ModImb LEFT JOIN Nazioni ON "
                       "ModImb.nazID = Nazioni.nazID WHERE (ModImb.siID = ?) ORDER BY ModImb.rifCod, "
                       "ModImb.tipoMod, ModImb.mbFlag, ModImb.mbID"),
        {Value(siID)});
    int posRiga = Finiti;
    QByteArray codRiga = FineCodici;
    if (!righe.eof()) {
        codRiga = codiceDi(righe.field("rifCod"));
        posRiga = tipoRiga(interoDi(righe.field("Posizione")));
    }
    int gruppo = Finiti;
    int tipo = Finiti;
    QByteArray codModulo = FineCodici;
    if (!moduli.eof()) {
        codModulo = codiceDi(moduli.field("rifCod"));
        tipo = interoDi(moduli.field("tipoMod"));
        // Only RT modules are split by mbFlag; the other kinds go together under "PP". The end of
        // addModuliImb works out the group in the same way, and the two must stay in step.
        gruppo = tipo == valoreTipoMod(TipoModulo::RT) ? tipoRiga(interoDi(moduli.field("mbFlag"))) : 3;
    }
    auto fine = [&] { return righe.eof() && moduli.eof(); };
    while (!fine()) {
        if (!righe.eof() && !moduli.eof() && codRiga == codModulo) {
            // A copy, because addIB and addModuliImb replace codRiga and codModulo with the next
            // code while this one is still being worked on.
            const QByteArray codice = codRiga;
            bool scritta = false;
            // Example: a code with a row of kind 1, RT modules with flags 1 and 2, and a DR module
            // gives IB RC with its quantity and the flag 1 modules, a zero IB RX and the flag 2
            // modules, then the DR module with no further IB. Both current kinds are in 1..3 here,
            // so a pass moves at least one reader and the outer loop ends.
            for (int k = 1; k <= 3; ++k) {
                if (!righe.eof() && codRiga == codice && posRiga == k) {
                    codRiga = addIB(righe, posRiga);
                    scritta = true;
                } else if (!moduli.eof() && codModulo == codice && gruppo == k) {
                    // The modules of group 3 can follow a line already written for the code, so
                    // they need a zero "PP" line only when there is none; groups 1 and 2 need a
                    // line of their own kind.
                    if (k != 3 || !scritta)
                        addIBZero(codice, k);
                    scritta = true;
                } else {
                    continue;
                }
                if (!moduli.eof() && codModulo == codice && gruppo == k)
                    codModulo = addModuliImb(moduli, gruppo, tipo);
            }
        } else if (moduli.eof() || (!righe.eof() && codRiga < codModulo)) {
            // A code with no modules, or one that sorts before the next module's code: the row
            // stands alone.
            codRiga = addIB(righe, posRiga);
        } else {
            const QByteArray codice = codModulo;
            // Modules without a row. RT modules with flags 1 and 2 followed by a DR give a zero RC
            // line, its modules, a zero RX line, its modules, then the DR without another zero
            // line. Each call renews codModulo, gruppo and tipo, which the next test reads.
            if (tipo == valoreTipoMod(TipoModulo::RT)) {
                addIBZero(codice, gruppo);
                codModulo = addModuliImb(moduli, gruppo, tipo);
                if (!moduli.eof() && codModulo == codice && tipo == valoreTipoMod(TipoModulo::RT)) {
                    addIBZero(codice, gruppo);
                    codModulo = addModuliImb(moduli, gruppo, tipo);
                }
                if (!moduli.eof() && codModulo == codice)
                    codModulo = addModuliImb(moduli, gruppo, tipo);
            } else {
                addIBZero(codice, 3);
                codModulo = addModuliImb(moduli, gruppo, tipo);
            }
        }
    }
}

// Writes the current row and moves to the next. On entry `posizione` is the kind of the row to
// write, on return that of the following one, whose code is the result; at the end they become
// Finiti and FineCodici.
QByteArray expClass::addIB(RowReader &righe, int &posizione)
{
    SubmissionRecord r = iniziaRecord("IB");
    r.testo("rifCod", righe.field("rifCod"))
        .testo("Posizione", Value(QString::fromLatin1(siglaRiga(posizione))));
    r.quantita("qta", righe.field("qta"), righe.field("Umi"));
    fineRecord(r);
    righe.moveNext();
    if (righe.eof()) {
        posizione = Finiti;
        return FineCodici;
    }
    posizione = tipoRiga(interoDi(righe.field("Posizione")));
    return codiceDi(righe.field("rifCod"));
}

void expClass::addIBZero(const QByteArray &codice, int gruppo)
{
    SubmissionRecord r = iniziaRecord("IB");
    r.testo("rifCod", Value(QString::fromLatin1(codice)));
    r.testo("Posizione", Value(QString::fromLatin1(siglaRiga(gruppo))));
    r.quantita("qta", Value(Currency()), Value());
    fineRecord(r);
}

// Writes the modules of one group and leaves the reader on the first module after it, returning
// its code and setting `gruppo` and `tipoModulo` to match. The caller writes any IB line the group
// needs beforehand.
QByteArray expClass::addModuliImb(RowReader &moduli, int &gruppo, int &tipoModulo)
{
    const QByteArray codice = codiceDi(moduli.field("rifCod"));
    const bool rt = interoDi(moduli.field("tipoMod")) == valoreTipoMod(TipoModulo::RT);
    // Taken by value: the loop moves the reader on and compares the later modules with the first
    // one's flag.
    const Value circuito = moduli.field("mbFlag");
    auto f = [&moduli](const auto &name) -> const Value & { return moduli.field(name); };
    // a group of RT modules is one circuit; any other group takes every remaining module of the code
    auto nelGruppo = [&] {
        if (moduli.eof() || codiceDi(f("rifCod")) != codice)
            return false;
        return !rt || (interoDi(f("tipoMod")) == valoreTipoMod(TipoModulo::RT) &&
                       interoDi(f("mbFlag")) == interoDi(circuito));
    };
    for (; nelGruppo(); moduli.moveNext()) {
        const Value id = f("mbID");
        switch (interoDi(f("tipoMod"))) {
        case valoreTipoMod(TipoModulo::RT):
        case valoreTipoMod(TipoModulo::TE): {
            const bool ricevuto = interoDi(f("tipoMod")) == valoreTipoMod(TipoModulo::RT);
            // The number runs over the whole section, separately for each kind, and does not
            // restart with the code.
            const qint32 numero = ++m_moduliImb[ricevuto ? TipoModulo::RT : TipoModulo::TE];
            SubmissionRecord r = iniziaRecord("IC");
            r.testo("rifCod", f("rifCod"))
                .testo("tipoModulo", Value(QString::fromLatin1(ricevuto ? "RT" : "TE")));
            r.numero("modulo", Value(numero));
            addControparte(r, moduli, VarianteControparte::Semplice);
            r.numero("mbFlag", ricevuto ? f("mbFlag") : Value(0));
            fineRecord(r);
            break;
        }
        case valoreTipoMod(TipoModulo::DR): {
            // Taken once, outside `riga`, so that a continuation record carries the same module
            // number.
            const qint32 numero = ++m_moduliImb[TipoModulo::DR];
            Operazioni op;
            caricaOperazioni(QStringLiteral("SELECT * FROM RecModImb WHERE (mbID = ?)"), {id}, op);
            auto riga = [&] {
                SubmissionRecord r = iniziaRecord("ID");
                r.testo("rifCod", f("rifCod")).numero("modulo", Value(numero));
                addControparte(r, moduli, VarianteControparte::ConCircuito);
                return addOperazioni(r, op);
            };
            // A cell holds either an R or a D quantity. With R3 = 5 and D3 = 2 the first record
            // writes the 5, clears it and returns True; the second writes the 2. No R quantity is
            // left by then, so a third record is never needed.
            if (riga())
                riga();
            break;
        }
        case valoreTipoMod(TipoModulo::MG): {
            // The query gives a row per operation, with the module's own columns repeated; the
            // LEFT JOIN keeps a module that has quantities but no operations. The matrix goes into
            // the shared m_mg, so its records must be written before the next module is loaded.
            const bool qualcosa = apriMatriceMG(
                QStringLiteral("SELECT ModImb.mbID, ModImb.qtaMod, ModImb.umiMod, ModImb.qtaSmalt, "
                               "ModImb.umiSmalt, ModImb.qtaDep, ModImb.qta191, RecModImb.Posizione, "
                               "RecModImb.Codice, RecModImb.qta, RecModImb.Umi FROM ModImb LEFT JOIN "
                               "RecModImb ON ModImb.mbID = RecModImb.mbID WHERE (ModImb.mbID = ?) "
                               "ORDER BY RecModImb.Posizione, RecModImb.Codice"),
                {id}, QStringLiteral("mbID"));
            // A module with nothing to write leaves before the counter moves, so it makes no gap
            // in the numbers and is not counted in the IA record.
            if (!qualcosa)
                break;
            const qint32 numero = ++m_moduliImb[TipoModulo::MG];
            auto testa = [&](const QByteArray &type) {
                SubmissionRecord r = iniziaRecord(type);
                r.testo("rifCod", f("rifCod")).numero("moduloMG", Value(numero));
                return r;
            };
            // One module can give up to three records under the same number: ordinary disposal,
            // disposal art. 191, then recovery.
            if (m_mg.valori[1]) {
                SubmissionRecord r = testa("IE");
                addSmaltimentoMG(r, 1, f("discDep"));
            }
            if (m_mg.valori[2]) {
                SubmissionRecord r = testa("IE");
                addSmaltimentoMG(r, 2, f("disc191"));
            }
            if (m_mg.valori[0]) {
                SubmissionRecord r = testa("IF");
                addRecuperoMG(r);
            }
            break;
        }
        default:
            // A module of another kind writes nothing, but the loop still moves past it.
            break;
        }
    }
    if (moduli.eof()) {
        gruppo = tipoModulo = Finiti;
        return FineCodici;
    }
    tipoModulo = interoDi(f("tipoMod"));
    gruppo = tipoModulo == valoreTipoMod(TipoModulo::RT) ? tipoRiga(interoDi(f("mbFlag"))) : 3;
    return codiceDi(f("rifCod"));
}
