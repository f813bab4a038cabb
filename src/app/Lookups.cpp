/*
 * Answers questions from the database: whether a code exists, which chamber of commerce serves a
 * province, what a former municipality became, and whether a record holds authorisation or
 * material data. The code and province lookups share the recordset db->listRs, so they copy what
 * they need and close it before returning. The checks on a record only read the current row of the
 * recordset they are given.
 */
#include "Lookups.h"

#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "dbClass.h"

bool esisteAttivita(const QString &code)
{
    const bool found =
        db->listRsOpen(QStringLiteral("SELECT attCod FROM Attivita WHERE (attCod = ?)"), {Value(code)});
    db->listRs.close();
    return found;
}

bool esisteRegCE(const QString &code)
{
    const bool found =
        db->listRsOpen(QStringLiteral("SELECT crcCod FROM CodRegCE WHERE (crcCod = ?)"), {Value(code)});
    db->listRs.close();
    return found;
}

// The level sets how general a code may be: 160100 is refused at 0 but accepted at 2, and 160000
// is refused at 2 but accepted above it. An empty code is not refused.
bool rifiutoSelezionabile(const QString &code, bool silent)
{
    const qint32 level = livelloFiltroRifiuto;
    bool ok;
    if (level <= 0)
        ok = code.right(2) != QLatin1String("00");
    else if (level <= 2)
        ok = code.right(4) != QLatin1String("0000");
    else
        ok = true;
    if (!ok && !silent)
        showMsg(QStringLiteral("Attenzione, codice rifiuto non selezionabile: ") + code,
                mbstyle::Information);
    return ok;
}

// Returns the prvIstat of the competent province, or 0 with both output strings untouched when the
// sign is not found.
qint32 checkProvincia(const Value &sign, QString &compSigla, QString &compDesc)
{
    const QString s = nvlStr(sign);
    qint32 answer = 0;
    // The table is joined to itself, as prvCCIAA holds the prvIstat of the province whose chamber
    // is competent. A province whose prvCCIAA matches no row is reported as a wrong sign.
    if (!db->listRsOpen(QStringLiteral("SELECT P.prvIstat, P.prvDesc, P.prvCCIAA, C.prvDesc AS CompCCIAA, "
                                       "C.prvSigla AS CompSigla FROM Province AS P INNER JOIN Province AS C "
                                       "ON P.prvCCIAA = C.prvIstat WHERE (P.prvSigla = ?)"),
                        {Value(s)})) {
        db->listRs.close();
        msgInfo(QStringLiteral("Attenzione, sigla provincia digitata errata!"));
        return 0;
    }
    Recordset &rs = db->listRs;
    answer = rs.field(QStringLiteral("prvCCIAA")).toLong();
    compSigla = nvlStr(rs.field(QStringLiteral("CompSigla")));
    compDesc = nvlStr(rs.field(QStringLiteral("CompCCIAA")));
    const qint32 own = rs.field(QStringLiteral("prvIstat")).toLong();
    const QString prvDesc = nvlStr(rs.field(QStringLiteral("prvDesc")));
    db->listRs.close();
    // Equal codes mean the province has its own chamber, so there is nothing to tell.
    if (answer != own) {
        QString msg = QStringLiteral("Attenzione, la CCIAA di competenza per ") + prvDesc +
                      QStringLiteral(" è: ") + compDesc + u'.';
        // The exceptions are only named in the message; the returned code stays the one from the
        // table.
        if (s == QLatin1String("OT"))
            msg += u'\r' + QStringLiteral(
                               "(ad eccezione di Budoni e San Teodoro per i quali la CCIAA di competenza è "
                               "NUORO).");
        else if (s == QLatin1String("BT"))
            msg += u'\r' +
                   QStringLiteral(
                       "(ad eccezione di Margherita di Savoia, San Ferdinando di Puglia e Trinitapoli") +
                   u'\r' + QStringLiteral("per i quali la CCIAA di competenza è FOGGIA)");
        msgInfo(msg);
    }
    return answer;
}

// Null input gives {0, 0}; a pair without a conversion row comes back unchanged, so current codes
// can be passed too.
QPair<qint32, qint32> convertiComune(const Value &oldPrv, const Value &oldCom)
{
    if (oldPrv.isNull() || oldCom.isNull())
        return {0, 0};
    const qint32 p = oldPrv.toLong();
    const qint32 c = oldCom.toLong();
    // A recordset of its own leaves db->listRs undisturbed for a caller that is using it.
    Recordset rs;
    rs.open(QStringLiteral("SELECT prvNew, comNew FROM ComConv WHERE (prvOld = ?) AND (comOld = ?)"),
            db->vekCnn, Recordset::LockType::ReadOnly, {Value(p), Value(c)});
    if (rs.eof())
        return {p, c};
    return {rs.field(0).toLong(), rs.field(1).toLong()};
}

namespace {
bool present(const Recordset &rs, const char *name)
{
    return !rs.field(QLatin1String(name)).isNull();
}
// Null, zero and negative amounts do not count.
bool positive(const Recordset &rs, const QString &name)
{
    const Value v = rs.field(name);
    return !v.isNull() && v.toDouble() > 0;
}
bool flag(const Recordset &rs, const char *name)
{
    const Value v = rs.field(QLatin1String(name));
    return !v.isNull() && v.toBool();
}
} // namespace

bool hasAutorizzazioni(const Recordset &rs)
{
    for (const char *d : {"vfuAut208", "vfuAut216", "raeeAut208", "raeeAut216", "emasData", "iso14000"})
        if (present(rs, d))
            return true;
    // Any number other than 0 counts here, negative ones too, unlike the amounts below.
    const Value emas = rs.field(QStringLiteral("emasNumb"));
    if (!emas.isNull() && emas.toDouble() != 0)
        return true;
    if (flag(rs, "Incenerimento") || flag(rs, "Coincenerimento"))
        return true;
    for (const char *n : {"incQta", "incRifP", "incRifNP", "conQta", "conRifP", "conRifNP"})
        if (positive(rs, QLatin1String(n)))
            return true;
    for (int i = 1; i <= 5; ++i)
        if (positive(rs, QStringLiteral("crClass%1").arg(i)) ||
            positive(rs, QStringLiteral("crQta%1").arg(i)))
            return true;
    return false;
}

bool hasMateriali(const Recordset &rs)
{
    // Column numbers are padded to two digits: 1 gives msQta01 and 20 gives msQta20.
    for (int i = 1; i <= 20; ++i)
        if (positive(rs, QStringLiteral("msQta%1").arg(i, 2, 10, QChar(u'0'))))
            return true;
    return false;
}
