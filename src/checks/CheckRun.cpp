#include "CheckRun.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "ColumnNames.h"
#include "Connection.h"
#include "EquipmentChecks.h"
#include "Impronta.h"
#include "IntermediationChecks.h"
#include "PackagingChecks.h"
#include "ReadTransaction.h"
#include "Recordset.h"
#include "RegistryChecks.h"
#include "RigheDoppie.h"
#include "VehicleChecks.h"
#include "WasteChecks.h"

#include <optional>

namespace {

std::function<ProvaEsportazione(Connection &)> &fabbricaProva()
{
    static std::function<ProvaEsportazione(Connection &)> fabbrica;
    return fabbrica;
}

} // namespace

void CheckRun::setProvaEsportazione(std::function<ProvaEsportazione(Connection &)> fabbrica)
{
    fabbricaProva() = std::move(fabbrica);
}

const QString CheckRun::kCodiceSviluppo = QStringLiteral("KZXQWV00A00Z000K");

namespace {

// A value of the declaration that the submission file cannot carry: a negative quantity, text in a
// numeric column, a number wider than its field.
void valoreNonEsportabile(CheckReport &r, const ValoreNonEsportabile &v)
{
    if (v.caratteri || !v.guasto.isEmpty() || !v.motivo.isEmpty())
        return;
    r.scriviErrore(v.scheda, {QStringLiteral("Il valore \"%1\" del campo %2 non può essere scritto nel "
                                             "file di esportazione.")
                                  .arg(v.valore, v.campo)});
}

// A value that the submission file carries but whose import its verification refuses (a code outside
// its list, a field that its kind of record does not read): the declaration could not be imported.
void valoreNonImportabile(CheckReport &r, const ValoreNonEsportabile &v)
{
    if (v.motivo.isEmpty())
        return;
    r.scriviErrore(v.scheda,
                   {QStringLiteral("Il valore \"%1\" del campo %2 %3:").arg(v.valore, v.campo, v.motivo),
                    QStringLiteral("il file di esportazione non potrebbe essere importato.")});
}

// A text of the declaration with characters outside the submission file's code page; the report
// names each such character by its code ("[U+0141]").
void caratteriNonEsportabili(CheckReport &r, const ValoreNonEsportabile &v)
{
    if (!v.caratteri)
        return;
    r.scriviErrore(v.scheda,
                   {QStringLiteral("Il valore \"%1\" del campo %2 contiene caratteri che non possono "
                                   "essere scritti nel file di esportazione")
                        .arg(v.valore, v.campo),
                    QStringLiteral("(indicati con il loro codice [U+...]): sostituirli o eliminarli.")});
}

// A fault of the file's writer on the declaration: the program's, not the data's, yet the declaration
// cannot be exported.
void guastoDelloScrittore(CheckReport &r, const ValoreNonEsportabile &v)
{
    if (v.guasto.isEmpty())
        return;
    r.scriviErrore(v.scheda, {QStringLiteral("Errore del programma, non dei dati: %1.").arg(v.guasto),
                              QStringLiteral("La dichiarazione non può essere esportata.")});
}

// The declarations a run can select: those whose local unit's municipality and province are known.
const QString kSelezione = QStringLiteral(
    "FROM (SezAnag INNER JOIN Comuni ON (SezAnag.comIstat = Comuni.comIstat) AND (SezAnag.prvIstat = "
    "Comuni.prvIstat)) INNER JOIN Province ON SezAnag.prvIstat = Province.prvIstat ");

} // namespace

QString CheckRun::filtroSelezione(const SelezioneVerifica &sel, QList<Value> &params)
{
    // shared by the declarations checked and those left out: a declaration whose municipality is
    // unknown belongs to the chamber of its province
    const QString esportate = sel.esportate ? QStringLiteral(")") : QStringLiteral(" AND SezAnag.ExpID = 0)");
    switch (sel.modo) {
    case SelezioneVerifica::Provincia:
        params << Value(sel.codice);
        return QStringLiteral("(COALESCE(Comuni.comCCIAA, Province.prvCCIAA) = ?") + esportate;
    case SelezioneVerifica::Dichiarazione:
        params << Value(sel.codice);
        return QStringLiteral("(SezAnag.saID = ?") + esportate;
    default:
        return sel.esportate ? QString() : QStringLiteral("(SezAnag.ExpID = 0)");
    }
}

qint32 CheckRun::giaEsportate(Connection &cnn, SelezioneVerifica sel)
{
    sel.esportate = true;
    QList<Value> params;
    const QString filtro = filtroSelezione(sel, params);
    Recordset rs;
    rs.open(QStringLiteral("SELECT COUNT(*) ") + kSelezione + QStringLiteral("WHERE ") +
                (filtro.isEmpty() ? QString() : filtro + QStringLiteral(" AND ")) +
                QStringLiteral("(SezAnag.ExpID <> 0)"),
            cnn, Recordset::LockType::ReadOnly, params);
    return rs.field(0).toLong();
}

CheckRun::CheckRun(Connection &cnn, Recordset &lista, CheckReport &report, CheckObserver *observer)
    : m_cnn(cnn), m_lista(lista), m_report(report), m_observer(observer)
{}

bool CheckRun::esegui(const QString &sql, const QList<Value> &params)
{
    try {
        m_cnn.execute(sql, params);
        return true;
    } catch (const AppError &e) {
        if (m_observer)
            m_observer->erroreArchivio(e);
        return false;
    }
}

bool CheckRun::iniziaMarcatura(std::optional<Transaction> &marcatura)
{
    try {
        marcatura.emplace(m_cnn);
    } catch (const AppError &e) {
        if (m_observer)
            m_observer->erroreArchivio(e);
        return false;
    }
    // A marking run that cannot clear the flags stops here, so that no flag of an earlier run
    // survives to be exported.
    return esegui(QStringLiteral("UPDATE SezAnag SET saExp = 0"), {});
}

bool CheckRun::apriImpronta(std::optional<ImprontaRighe> &impronta)
{
    try {
        impronta.emplace(m_cnn, QStringLiteral("SezAnag"), QStringList{QStringLiteral("saExp")});
    } catch (const AppError &e) {
        if (m_observer)
            m_observer->erroreArchivio(e);
        return false;
    }
    return true;
}

void CheckRun::registraPassata(ImprontaRighe &impronta)
{
    DichiarazioneVerificata d;
    d.saID = leggiLong(m_lista.field(m_colonne.saID));
    d.codFisc = leggiTesto(m_lista.field(m_colonne.codFisc));
    d.ragSoc = leggiTesto(m_lista.field(m_colonne.ragSoc));
    d.expID = leggiLong(m_lista.field(m_colonne.expID));
    try {
        d.impronta = impronta.calcola(d.saID);
    } catch (const AppError &e) {
        // not read whole: the export takes it as changed and names it
        if (m_observer && !m_erroreSegnalato)
            m_observer->erroreArchivio(e);
        m_erroreSegnalato = true;
    }
    m_passate << d;
}

CheckRun::Esito CheckRun::scorriSelezione(const SelezioneVerifica &sel, ImprontaRighe *impronta,
                                          qint64 &marche)
{
    for (; !m_lista.eof(); m_lista.moveNext()) {
        ++m_conteggi.elaborate;
        const int gravita = controllaDichiarazione(sel.marcatura, sel.modoSviluppo);
        // Deliberate: the marks go in one transaction, so a run that cannot mark a declaration (another
        // program holds the database, a full disk) stops there and no earlier mark of it survives to be
        // exported.
        if (sel.marcatura && gravita < 2) {
            if (esegui(QStringLiteral("UPDATE SezAnag SET saExp = True WHERE (saID = ?)"),
                       {m_lista.field(m_colonne.saID)}))
                ++marche;
            else if (!m_cnn.inTransaction()) {
                // the engine ended the transaction on the failure (a full disk): the marks so far are
                // gone with it, and the run stops with the flags as they were before it
                return Esito::NonCompletata;
            }
        }
        if (sel.marcatura && gravita < 2)
            registraPassata(*impronta);
        if (gravita == 0)
            ++m_conteggi.corrette;
        else if (gravita == 1)
            ++m_conteggi.daControllare;
        else
            ++m_conteggi.errate;
        if (m_observer && m_observer->dichiarazioneFatta(m_conteggi))
            return Esito::Annullata;
    }
    return Esito::Completata;
}

bool CheckRun::chiudiMarcatura(Transaction &marcatura, qint64 righeAttese)
{
    // Where the database stands once the run has read every declaration it passed: the write
    // transaction kept other connections out since the first digest, and when this connection
    // wrote nothing but the marks meanwhile (nothing else ran a write while the run let the
    // window's events in), each digest still holds at this point. The export then reads a
    // declaration's rows again only when the database has moved since.
    PuntoArchivio punto;
    try {
        if (PuntoArchivio::righeScritte(m_cnn) == righeAttese)
            punto = PuntoArchivio::di(m_cnn);
    } catch (const AppError &) {
        // no point: the export compares every digest
    }
    try {
        marcatura.commit();
    } catch (const AppError &e) {
        if (m_observer)
            m_observer->erroreArchivio(e);
        return false;
    }
    for (DichiarazioneVerificata &d : m_passate)
        d.punto = punto;
    return true;
}

CheckRun::Esito CheckRun::eseguiVerifica(const SelezioneVerifica &sel)
{
    m_conteggi = ConteggiVerifica();
    m_passate.clear();
    m_erroreSegnalato = false;
    // A marking run writes its marks in one transaction, committed when the run ends (completed or
    // stopped by the user); a failure that ends it leaves the marks as they were before the run.
    std::optional<Transaction> marcatura;
    if (sel.marcatura && !iniziaMarcatura(marcatura))
        return Esito::NonCompletata;

    QList<Value> params;
    const QString filtro = filtroSelezione(sel, params);
    if (!apriSelezione(filtro, params))
        return Esito::NonCompletata;
    segnalaNonConsiderate(filtro, params);
    m_prova = fabbricaProva() ? fabbricaProva()(m_cnn) : ProvaEsportazione();
    m_conteggi.totale = m_lista.recordCount();
    if (m_observer)
        m_observer->selezioneAperta(m_conteggi.totale);

    // what each declaration passed holds, as this run read it (the marking transaction holds the
    // database as one state until the run ends)
    std::optional<ImprontaRighe> impronta;
    // the rows this connection has written so far: at the end, only the marks may have been added
    qint64 scritture = 0, marche = 0;
    if (sel.marcatura) {
        if (!apriImpronta(impronta))
            return Esito::NonCompletata;
        scritture = PuntoArchivio::righeScritte(m_cnn);
    }
    const Esito esito = scorriSelezione(sel, impronta ? &*impronta : nullptr, marche);
    m_lista.close();
    m_report.chiudi();
    if (marcatura && esito != Esito::NonCompletata && !chiudiMarcatura(*marcatura, scritture + marche))
        return Esito::NonCompletata;
    return esito;
}

bool CheckRun::apriSelezione(const QString &filtro, const QList<Value> &params)
{
    QString sql =
        QStringLiteral("SELECT SezAnag.*, Comuni.comDesc, Comuni.comCCIAA, Province.prvDesc ") + kSelezione;
    if (!filtro.isEmpty())
        sql += QStringLiteral("WHERE ") + filtro;
    sql += QStringLiteral(" ORDER BY SezAnag.CodFisc, SezAnag.RagSoc, SezAnag.saID");
    try {
        m_lista.close();
        m_lista.open(sql, m_cnn, Recordset::LockType::ReadOnly, params);
        // a name not in the selection stops the run here, as its first row would
        auto colonna = [this](const QString &nome) {
            const int i = m_lista.fieldIndex(nome);
            if (i < 0)
                ColumnNames::notFound(nome, QStringLiteral("Recordset"));
            return i;
        };
        m_colonne.saID = colonna(QStringLiteral("saID"));
        m_colonne.codFisc = colonna(QStringLiteral("CodFisc"));
        m_colonne.ragSoc = colonna(QStringLiteral("RagSoc"));
        m_colonne.comDesc = colonna(QStringLiteral("comDesc"));
        m_colonne.prvDesc = colonna(QStringLiteral("prvDesc"));
        m_colonne.via = colonna(QStringLiteral("Via"));
        m_colonne.civico = colonna(QStringLiteral("Civico"));
        m_colonne.rea = colonna(QStringLiteral("REA"));
        m_colonne.expID = colonna(QStringLiteral("ExpID"));
        return true;
    } catch (const AppError &e) {
        if (m_observer)
            m_observer->erroreArchivio(e);
        m_lista.close();
        return false;
    }
}

void CheckRun::segnalaNonConsiderate(const QString &filtro, const QList<Value> &params)
{
    QString sql = QStringLiteral(
        "SELECT SezAnag.saID, SezAnag.CodFisc, SezAnag.RagSoc, SezAnag.Via, SezAnag.Civico, SezAnag.REA, "
        "SezAnag.prvIstat, SezAnag.comIstat, Province.prvDesc FROM (SezAnag LEFT JOIN Comuni ON "
        "(SezAnag.comIstat = Comuni.comIstat) AND (SezAnag.prvIstat = Comuni.prvIstat)) LEFT JOIN Province "
        "ON SezAnag.prvIstat = Province.prvIstat WHERE (Comuni.comIstat IS NULL OR Province.prvIstat IS "
        "NULL)");
    if (!filtro.isEmpty())
        sql += QStringLiteral(" AND ") + filtro;
    sql += QStringLiteral(" ORDER BY SezAnag.CodFisc, SezAnag.RagSoc, SezAnag.saID");
    try {
        Recordset rs;
        rs.open(sql, m_cnn, Recordset::LockType::ReadOnly, params);
        for (; !rs.eof(); rs.moveNext()) {
            ++m_conteggi.nonConsiderate;
            DatiDichiarazione dati;
            dati.saID = leggiLong(rs.field(0));
            dati.codFisc = leggiTesto(rs.field(1));
            dati.ragSoc = leggiTesto(rs.field(2));
            dati.via = leggiTesto(rs.field(3));
            dati.civico = leggiTesto(rs.field(4));
            dati.rea = rs.field(5).isNull() ? QString() : QString::number(leggiLong(rs.field(5)));
            dati.prvDesc = leggiTesto(rs.field(8));
            m_report.iniziaDichiarazione(dati);
            m_report.scriviErrore(
                QStringLiteral("Dichiarazione non considerata dalla verifica"),
                {QStringLiteral("Il comune dell'unità locale (codice ISTAT provincia %1, comune %2) non è "
                                "presente nella tabella dei comuni:")
                     .arg(leggiTesto(rs.field(6)), leggiTesto(rs.field(7))),
                 QStringLiteral("la dichiarazione non viene verificata né esportata. Indicare il comune "
                                "nella scheda SA1 e ripetere la verifica.")});
        }
    } catch (const AppError &e) {
        if (m_observer)
            m_observer->erroreArchivio(e);
    }
}

void CheckRun::provaEsportazione(qint32 saID)
{
    if (!m_prova)
        return;
    for (const ValoreNonEsportabile &v : m_prova(saID)) {
        valoreNonEsportabile(m_report, v);
        valoreNonImportabile(m_report, v);
        caratteriNonEsportabili(m_report, v);
        guastoDelloScrittore(m_report, v);
    }
}

int CheckRun::controllaDichiarazione(bool marcatura, bool modoSviluppo)
{
    auto testo = [this](int colonna) { return leggiTesto(m_lista.field(colonna)); };
    DatiDichiarazione dati;
    dati.saID = leggiLong(m_lista.field(m_colonne.saID));
    dati.codFisc = testo(m_colonne.codFisc);
    dati.ragSoc = testo(m_colonne.ragSoc);
    dati.comDesc = testo(m_colonne.comDesc);
    dati.prvDesc = testo(m_colonne.prvDesc);
    dati.via = testo(m_colonne.via);
    dati.civico = testo(m_colonne.civico);
    const Value rea = m_lista.field(m_colonne.rea);
    dati.rea = rea.isNull() ? QString() : QString::number(leggiLong(rea));
    m_report.iniziaDichiarazione(dati);

    CheckState st(m_cnn, m_report);
    st.nuovaDichiarazione(dati.saID, &m_lista);
    try {
        ReadTransaction lettura(m_cnn);
        // a card or module held twice first: the section checks read one of them
        RigheDoppie(st).controlla();
        const bool rifiuti = WasteChecks(st).controllaRifiuti();
        RegistryChecks anagrafica(st);
        anagrafica.controllaMateriali();
        const bool intermediazione = IntermediationChecks(st).controllaIntermediazione();
        const bool imballaggi = PackagingChecks(st).controllaImb();
        const bool vfu = VehicleChecks(st).controllaVfu();
        const bool raee = EquipmentChecks(st).controllaRaee();
        if (rifiuti || intermediazione || imballaggi || vfu || raee) {
            anagrafica.controllaAutorizzazioni(vfu, st.traRaee);
        } else {
            m_report.scriviErrore(QStringLiteral("La dichiarazione contiene solo la sezione anagrafica."));
            m_report.scriviRiga(
                QStringLiteral("Dev'essere almeno valorizzata una scheda delle sezioni Rifiuto"));
            m_report.scriviRiga(QStringLiteral("o Intermediazione o V.F.U. o Imballaggi o R.A.E.E."));
            m_report.scriviRiga(QString());
        }
        provaEsportazione(dati.saID);
    } catch (const AppError &e) {
        // The declaration could not be read whole: it is wrong, never exportable, and the run goes on.
        // The error box is shown once per run; the report names the declaration each time.
        if (m_observer && !m_erroreSegnalato)
            m_observer->erroreArchivio(e);
        m_erroreSegnalato = true;
        m_report.scriviErrore(QStringLiteral("Errore nella lettura della dichiarazione"));
        m_report.scriviRiga(e.description());
        m_report.scriviRiga(QString());
        return 2;
    }
    if (marcatura && modoSviluppo && dati.codFisc == kCodiceSviluppo)
        m_report.setGravita(0);
    return m_report.gravita();
}
