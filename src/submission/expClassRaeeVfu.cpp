// The records of the electrical-equipment (RA to RF) and vehicle (VC to VH) sections: one card line
// reserved first, the card rows merged with the modules by code, then the card's materials line.
#include "expClass.h"

#include "RowReader.h"
#include "SubmissionRecord.h"

using submission::codiceDi;
using submission::FineCodici;
using submission::interoDi;
using submission::SubmissionRecord;

namespace {

// Writes the equipment and vehicle cards belonging to one saID. For each card, addSezioneRaee and
// addSchedeVfu reserve its line, reset m_moduliSez, call addRigheSezione, and only then fill the
// reserved line, because the module counts it carries are known last. addRigheSezione walks card
// rows and modules together by code and hands each row, or each code that has modules but no row,
// to the caller's callbacks; addModuliSezione then writes that code's modules and advances the
// counters. What differs between the two sections sits in the SezioneModuli constants and the
// callbacks, so the merge itself is shared.
Value testo(const char *s)
{
    return Value(QString::fromLatin1(s));
}

} // namespace

// The order is positional: table of the card rows, card key, module table, module key, operations
// table, then the record types that addModuliSezione picks by index: 0 for RT and TE, 1 for DR, 2
// for MG disposal, 3 for MG recovery. The names are pasted into SQL text, so they must remain
// constants.
const expClass::SezioneModuli expClass::ModuliRaee = {"RecRaee", "srID",       "ModRaee",
                                                      "msrID",   "RecModRaee", {"RC", "RD", "RE", "RF"}};
const expClass::SezioneModuli expClass::ModuliVfu = {"RecVfu", "vfuID",     "ModVfu",
                                                     "mvID",   "RecModVfu", {"VE", "VF", "VG", "VH"}};

// The sign of the category decides how a card is identified: below zero only the abbreviation is
// written, as tipoScheda; from zero up it becomes sezione, with the category beside it. Zero is
// therefore a real category.
void expClass::scriviScheda(SubmissionRecord &r, const SchedaSezione &scheda)
{
    if (scheda.categoria < 0) {
        r.testo("tipoScheda", testo(scheda.sigla));
        return;
    }
    r.testo("sezione", testo(scheda.sigla)).numero("srRAEE", Value(scheda.categoria));
}

// Loads the tables that tell the zero-row callbacks which row kind to give a code that has modules
// but no card row. It runs at the first such code, so an export without one costs no query.
void expClass::caricaCodiciSezioni()
{
    if (m_codiciPronti)
        return;
    // the row kind of each code of the layouts, from the code's lowest layout row
    RowReader raee(
        m_cnn,
        QStringLiteral("SELECT codType, codAlfa, codNumb FROM Codici WHERE ((codType = 21 OR codType = 22) "
                       "AND NOT codAlfa IS NULL) ORDER BY codType, codAlfa, codNumb"));
    for (; !raee.eof(); raee.moveNext()) {
        // The query also returns type 22, which has no say in the row kind.
        if (interoDi(raee.field("codType")) != 21)
            continue;
        const QByteArray codice = codiceDi(raee.field("codAlfa"));
        const qint32 numero = interoDi(raee.field("codNumb"));
        // Rows of a code arrive by ascending codNumb and only the first is kept. A code with rows
        // 150 and 250 is decided by 150 and becomes "DR"; one starting at 201 becomes "PR", one
        // starting at 301 "PP". The limits 200 and 300 themselves fall in the lower kind.
        if (!m_codiciRaee.contains(codice))
            m_codiciRaee.insert(codice, numero > 300 ? "PP" : numero > 200 ? "PR" : "DR");
    }
    // the vehicle layouts: a code with a produced row is "PP", one with received rows only "RT"
    RowReader vfu(
        m_cnn,
        QStringLiteral("SELECT codType, codAlfa, codNumb FROM Codici WHERE (codType > 3 AND codType < 7 AND "
                       "codAlfa <> '\"') ORDER BY codType, codAlfa, codNumb DESC"));
    for (; !vfu.eof(); vfu.moveNext()) {
        // The query admits only types 4, 5 and 6, which become indexes 0, 1 and 2. addSchedeVfu
        // reads the same tables with vfuTipo - 1, so both offsets must change together.
        QHash<QByteArray, QByteArray> &tabella = m_codiciVfu[size_t(interoDi(vfu.field("codType")) - 4)];
        const QByteArray codice = codiceDi(vfu.field("codAlfa"));
        // Here codNumb descends, so the first row seen is the highest: with rows 150 and 250 the
        // 250 decides and gives "PP", while a code whose highest is 200 gives "RT".
        if (!tabella.contains(codice))
            tabella.insert(codice, interoDi(vfu.field("codNumb")) > 200 ? "PP" : "RT");
    }
    // Set after both loops, so a load cut short by an exception is not taken for a complete one.
    m_codiciPronti = true;
}

// Writes the modules that share the code under the reader and leaves the reader on the first
// module of the next code, which it returns, or FineCodici at the end. The code is read before the
// loop tests for the end, so the caller must not pass an exhausted reader.
QByteArray expClass::addModuliSezione(RowReader &moduli, const SezioneModuli &s, const SchedaSezione &scheda)
{
    auto f = [&moduli](const auto &name) -> const Value & { return moduli.field(name); };
    const QByteArray codice = codiceDi(f("rifCod"));
    for (; !moduli.eof() && codiceDi(f("rifCod")) == codice; moduli.moveNext()) {
        const Value id = f(s.chiave);
        switch (interoDi(f("tipoMod"))) {
        case valoreTipoMod(TipoModulo::RT):
        case valoreTipoMod(TipoModulo::TE): {
            const bool ricevuto = interoDi(f("tipoMod")) == valoreTipoMod(TipoModulo::RT);
            // Each kind has its own numbering, which runs on through all codes of the card: an RT
            // under one code and an RT under the next are 1 and 2, and a TE between them is 1 of
            // its own kind.
            const qint32 numero = ++m_moduliSez[ricevuto ? TipoModulo::RT : TipoModulo::TE];
            SubmissionRecord r = iniziaRecord(s.tipi[0]);
            scriviScheda(r, scheda);
            r.testo("rifCod", f("rifCod")).testo("tipoModulo", testo(ricevuto ? "RT" : "TE"));
            // Only an RT module carries the Privati value of its row; a TE module gets 0 whatever
            // the column holds.
            r.numero("modulo", Value(numero)).flag("Privati", ricevuto ? f("Privati") : Value(0));
            addControparte(r, moduli, VarianteControparte::Semplice);
            fineRecord(r);
            break;
        }
        case valoreTipoMod(TipoModulo::DR): {
            const qint32 numero = ++m_moduliSez[TipoModulo::DR];
            Operazioni op;
            caricaOperazioni(QStringLiteral("SELECT * FROM %1 WHERE (%2 = ?)")
                                 .arg(QLatin1String(s.operazioni), QLatin1String(s.chiave)),
                             {id}, op);
            // Both calls share op and the same module number, so a second record continues the
            // first instead of counting as another module.
            auto riga = [&] {
                SubmissionRecord r = iniziaRecord(s.tipi[1]);
                scriviScheda(r, scheda);
                r.testo("rifCod", f("rifCod")).numero("modulo", Value(numero));
                addControparte(r, moduli, VarianteControparte::Semplice);
                return addOperazioni(r, op);
            };
            // The result of addOperazioni on the first record decides whether a second is written;
            // the result of the second is ignored, so a module gives two records at the most.
            if (riga())
                riga();
            break;
        }
        case valoreTipoMod(TipoModulo::MG): {
            // The LEFT JOIN keeps a module that has no operations: it still returns one row, with
            // the O columns null.
            const QString sql =
                QStringLiteral("SELECT M.%2, M.qtaMod, M.umiMod, M.qtaSmalt, M.umiSmalt, M.qtaDep, M.qta191, "
                               "O.Posizione, O.Codice, O.qta, O.Umi FROM %1 AS M LEFT JOIN %3 AS O ON M.%2 = "
                               "O.%2 WHERE (M.%2 = ?) ORDER BY O.Posizione, O.Codice")
                    .arg(QLatin1String(s.moduli), QLatin1String(s.chiave), QLatin1String(s.operazioni));
            // On failure the module is dropped before the counter moves, so it leaves no gap in
            // the MG numbers. The query is separate from moduli, which stays on the current module
            // for the fields read below.
            if (!apriMatriceMG(sql, {id}, QString::fromLatin1(s.chiave)))
                break;
            const qint32 numero = ++m_moduliSez[TipoModulo::MG];
            auto testa = [&](const char *type) {
                SubmissionRecord r = iniziaRecord(type);
                scriviScheda(r, scheda);
                r.testo("rifCod", f("rifCod")).numero("moduloMG", Value(numero));
                return r;
            };
            // Up to two disposal records and one recovery record follow, each only if its entry in
            // m_mg.valori is set, all with the same moduloMG. m_mg is a member shared between
            // modules, so it must be used up before the next one is loaded.
            if (m_mg.valori[1]) {
                SubmissionRecord r = testa(s.tipi[2]);
                addSmaltimentoMG(r, 1, f("discDep"));
            }
            if (m_mg.valori[2]) {
                SubmissionRecord r = testa(s.tipi[2]);
                addSmaltimentoMG(r, 2, f("disc191"));
            }
            if (m_mg.valori[0]) {
                SubmissionRecord r = testa(s.tipi[3]);
                addRecuperoMG(r);
            }
            break;
        }
        // Other kinds give no record and no number, but the loop still steps past them.
        default:
            break;
        }
    }
    return moduli.eof() ? FineCodici : codiceDi(f("rifCod"));
}

// Merges two readers sorted by rifCod. With rows 160211 and 160213 and modules under 160211 and
// 200135, it writes row 160211 and its modules, then row 160213, then a zero row for 200135 and
// its modules. The comparison is by bytes, so the database must sort rifCod the same way or codes
// would fail to meet.
void expClass::addRigheSezione(qint32 id, const SezioneModuli &s, const SchedaSezione &schedaSezione,
                               const std::function<void(RowReader &)> &riga,
                               const std::function<void(const QByteArray &)> &zero)
{
    const QString m = QLatin1String(s.moduli);
    const QString scheda = QLatin1String(s.scheda);
    RowReader righe(m_cnn,
                    QStringLiteral("SELECT * FROM %1 WHERE (%2 = ?) ORDER BY rifCod, Posizione")
                        .arg(QLatin1String(s.righe), scheda),
                    {Value(id)});
    RowReader moduli(m_cnn,
                     QStringLiteral("SELECT %1.*, Nazioni.nazDesc FROM %1 LEFT JOIN Nazioni ON %1.nazID = "
                                    "Nazioni.nazID WHERE (%1.%2 = ?) ORDER BY %1.rifCod, %1.tipoMod, %1.%3")
                         .arg(m, scheda, QLatin1String(s.chiave)),
                     {Value(id)});
    auto codice = [](RowReader &rs) { return rs.eof() ? FineCodici : codiceDi(rs.field("rifCod")); };
    while (!righe.eof() || !moduli.eof()) {
        const QByteArray codRiga = codice(righe), codModulo = codice(moduli);
        // A row whose code comes before the next module's, or any row once the modules are
        // finished, stands alone.
        if (moduli.eof() || (!righe.eof() && codRiga < codModulo)) {
            riga(righe);
            righe.moveNext();
            continue;
        }
        // One row is consumed here, then all modules of its code. If the code has a further row
        // with another Posizione, that row is written after the modules, by the branch above.
        if (!righe.eof() && codRiga == codModulo) {
            riga(righe);
            righe.moveNext();
        } else {
            zero(codModulo);
        }
        // moduli cannot be at its end here, as addModuliSezione requires, and the call consumes at
        // least one module, so the loop advances.
        addModuliSezione(moduli, s, schedaSezione);
    }
}

void expClass::addSezioneRaee(qint32 saID)
{
    RowReader rs(m_cnn,
                 QStringLiteral("SELECT * FROM SezRaee WHERE (saID = ?) ORDER BY srTipo, srRAEE, srID"),
                 {Value(saID)});
    for (; !rs.eof(); rs.moveNext()) {
        auto f = [&rs](const auto &name) -> const Value & { return rs.field(name); };
        const bool tra = interoDi(f("srTipo")) == 1;
        const qint32 categoria = interoDi(f("srRAEE"));
        // Checked before a line is reserved or a card counted. A negative value would make
        // scriviScheda write the card in its other form, and 100 would not fit the two-digit key
        // of the materials, where 7 becomes "07".
        if (categoria < 0 || categoria > 99)
            throw submission::FieldError{"RA", "srRAEE", QString::number(categoria), {}};
        const SchedaSezione scheda{tra ? "TRA" : "CRR", categoria};
        ++schede(tra ? TRA : CR);
        const qint64 pos = riservaRiga("RA");
        // Must precede addRigheSezione: the counters number this card's modules and are then read
        // as its totals.
        m_moduliSez.azzera();
        const qint32 srID = interoDi(f("srID"));
        auto tipoRiga = [tra](qint32 posizione) -> const char * {
            return !tra ? "" : posizione == 1 ? "DR" : posizione == 2 ? "PR" : "PP";
        };
        addRigheSezione(
            srID, ModuliRaee, scheda,
            [&](RowReader &riga) {
                SubmissionRecord r = iniziaRecord("RB");
                scriviScheda(r, scheda);
                r.testo("rifCod", riga.field("rifCod"));
                r.testo("Posizione", testo(tipoRiga(interoDi(riga.field("Posizione")))));
                r.quantita("qta", riga.field("qta"), riga.field("Umi"));
                fineRecord(r);
            },
            [&](const QByteArray &codice) {
                caricaCodiciSezioni();
                SubmissionRecord r = iniziaRecord("RB");
                scriviScheda(r, scheda);
                r.testo("rifCod", Value(QString::fromLatin1(codice)));
                // A code absent from the table falls back to "DR"; a collection card leaves the
                // position empty, as its ordinary rows do.
                r.testo("Posizione",
                        tra ? Value(QString::fromLatin1(m_codiciRaee.value(codice, "DR"))) : testo(""));
                r.quantita("qta", Value(Currency()), Value());
                fineRecord(r);
            });
        // only treatment cards have secondary materials: a collection card never gets a materials line
        if (tra)
            scriviMateriali(rs, "TRA", QByteArray::number(categoria).rightJustified(2, '0'), MappaTRA);
        SubmissionRecord r = iniziaRecord("RA");
        scriviScheda(r, scheda);
        r.flag("srStima", f("srStima")).quantita("srQta", f("srQta"), f("srUmi")).flag("srUL", f("srUL"));
        r.numero("moduliRT", Value(m_moduliSez[TipoModulo::RT]))
            .numero("moduliDR", Value(m_moduliSez[TipoModulo::DR]));
        r.numero("moduliTE", Value(m_moduliSez[TipoModulo::TE]))
            .numero("moduliMG", Value(m_moduliSez[TipoModulo::MG]));
        r.quantita("qtaGiac", f("qtaGiac"), f("umiGiac")).quantita("qtaSmalt", f("qtaSmalt"), f("umiSmalt"));
        r.quantita("qtaRecMat", f("qtaRecMat"), f("umiRecMat"));
        r.quantita("qtaRecEner", f("qtaRecEner"), f("umiRecEner"));
        r.quantita("qtaAppInt", f("qtaAppInt"), f("umiAppInt"));
        scriviSuRiga(pos, r);
    }
}

void expClass::addSchedeVfu(qint32 saID)
{
    RowReader rs(m_cnn, QStringLiteral("SELECT * FROM SezVfu WHERE (saID = ?) ORDER BY vfuTipo, vfuID"),
                 {Value(saID)});
    for (; !rs.eof(); rs.moveNext()) {
        auto f = [&rs](const auto &name) -> const Value & { return rs.field(name); };
        const qint64 pos = riservaRiga("VC");
        const qint32 vfuTipo = interoDi(f("vfuTipo"));
        // Any vfuTipo other than 1 and 2 is treated as FRA, here, in the card counter and in the
        // fra flag below; the three must agree.
        const SchedaSezione scheda{vfuTipo == 1 ? "AUT" : vfuTipo == 2 ? "ROT" : "FRA"};
        ++schede(vfuTipo == 1 ? AUT : vfuTipo == 2 ? ROT : FRA);
        m_moduliSez.azzera();
        const qint32 vfuID = interoDi(f("vfuID"));
        addRigheSezione(
            vfuID, ModuliVfu, scheda,
            [&](RowReader &riga) {
                SubmissionRecord r = iniziaRecord("VD");
                scriviScheda(r, scheda);
                r.testo("Posizione", testo(interoDi(riga.field("Posizione")) == 1 ? "RT" : "PP"));
                r.testo("rifCod", riga.field("rifCod")).quantita("qta", riga.field("qta"), riga.field("Umi"));
                fineRecord(r);
            },
            [&](const QByteArray &codice) {
                caricaCodiciSezioni();
                QByteArray tipo = "PP";
                // Guards the array index, since the FRA fallback also accepts values outside 1 to
                // 3; those take "PP" without a lookup.
                if (vfuTipo >= 1 && vfuTipo <= 3)
                    tipo = m_codiciVfu[size_t(vfuTipo - 1)].value(codice, "PP");
                SubmissionRecord r = iniziaRecord("VD");
                scriviScheda(r, scheda);
                r.testo("Posizione", Value(QString::fromLatin1(tipo)));
                r.testo("rifCod", Value(QString::fromLatin1(codice)));
                r.quantita("qta", Value(Currency()), Value());
                fineRecord(r);
            });
        // Vehicle cards have no category, so "00" fills its place in the key.
        scriviMateriali(rs, scheda.sigla, "00", MappaVFU);
        const bool aut = vfuTipo == 1, fra = vfuTipo != 1 && vfuTipo != 2;
        SubmissionRecord r = iniziaRecord("VC");
        // a quantity of the card's columns, or zero where the card's kind has none
        auto qta = [&](submission::NomeCampo campo, bool presente, const char *colonna, const char *unita) {
            if (presente)
                r.quantita(campo, f(colonna), f(unita));
            else
                r.quantita(campo, Value(Currency()), Value());
        };
        scriviScheda(r, scheda);
        r.quantita("qtaTerzi", f("qtaTerzi"), f("umiTerzi"));
        r.numero("moduliRT", Value(m_moduliSez[TipoModulo::RT]))
            .numero("moduliDR", Value(m_moduliSez[TipoModulo::DR]));
        r.numero("moduliTE", Value(m_moduliSez[TipoModulo::TE]))
            .numero("moduliMG", Value(m_moduliSez[TipoModulo::MG]));
        // a shredder's own quantities have fields of their own
        qta("qtaProprioFRA", fra, "qtaProprio", "umiProprio");
        qta("qtaPost80FRA", fra, "qtaPost80", "umiPost80");
        // The qtaProprio column feeds one of two fields: on a FRA card 12 goes to qtaProprioFRA
        // and qtaProprio is zero, on the others the reverse.
        qta("qtaProprio", !fra, "qtaProprio", "umiProprio");
        r.quantita("qtaSmalt", f("qtaSmalt"), f("umiSmalt"))
            .quantita("qtaRecMat", f("qtaRecMat"), f("umiRecMat"));
        r.quantita("qtaRecEner", f("qtaRecEner"), f("umiRecEner"))
            .quantita("qtaGiac", f("qtaGiac"), f("umiGiac"));
        qta("qtaPre80", aut, "qtaPre80", "umiPre80");
        // A ROT card gets zero in both this field and qtaPost80FRA, being neither AUT nor FRA.
        qta("qtaPost80", aut, "qtaPost80", "umiPost80");
        qta("qta104", aut, "qta104", "umi104");
        scriviSuRiga(pos, r);
    }
}
