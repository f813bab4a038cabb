// The packaging records (IA to IF) read back into the card, its rows and its modules.
#include "ImportaFile.h"

#include "Connection.h"
#include "expClass.h"

namespace submission {

namespace {

Currency chili(Currency qta, qint32 umi)
{
    return umi == 2 ? qta * 1000 : qta;
}

} // namespace

void ImportaFile::registraImballaggi()
{
    m_gestori["IA"] = [this](const QByteArray &r) { leggiIA(r); };
    m_gestori["IB"] = [this](const QByteArray &r) { leggiIB(r); };
    m_gestori["IC"] = [this](const QByteArray &r) { leggiIC(r); };
    m_gestori["ID"] = [this](const QByteArray &r) { leggiModuloDR(r, TabelleImb); };
    m_gestori["IE"] = [this](const QByteArray &r) { leggiSmaltimentoMG(r, TabelleImb); };
    m_gestori["IF"] = [this](const QByteArray &r) { leggiRecuperoMG(r, TabelleImb); };
    m_materiali["IMB"] = [this](const QByteArray &r) {
        leggiMateriali(r, "SezImb", "siID", m_stato.scheda, expClass::MappaIMB);
    };
}

void ImportaFile::leggiIA(const QByteArray &riga)
{
    CampiRecord c(riga, "IA");
    QVector<QPair<const char *, Value>> col{{"saID", Value(m_stato.dichiarazione)}};
    col.reserve(12);
    c.colonne(col);
    nuovaScheda(inserisci("SezImb", col));
    // the produced 150104 row is the sum of its aluminium and steel parts
    const Currency all = c.quantita("qtaAll"), acc = c.quantita("qtaAcc");
    const qint32 umiAll = c.unita("qtaAll"), umiAcc = c.unita("qtaAcc");
    if (all.raw() > 0 || acc.raw() > 0) {
        Currency qta;
        qint32 umi = 1;
        if (acc.raw() <= 0) {
            qta = all;
            umi = umiAll;
        } else if (all.raw() <= 0) {
            qta = acc;
            umi = umiAcc;
        } else {
            qta = chili(all, umiAll) + chili(acc, umiAcc);
        }
        inserisci("RecImb", {{"siID", Value(m_stato.scheda)},
                             {"rifCod", Value(QStringLiteral("150104"))},
                             {"Posizione", Value(3)},
                             {"qta", Value(qta)},
                             {"Umi", Value(umi)}});
    }
}

void ImportaFile::leggiIB(const QByteArray &riga)
{
    CampiRecord c(riga, "IB");
    const QString codice = c.testo("rifCod");
    const QString tipo = c.testo("Posizione");
    const Currency qta = c.quantita("qta");
    const qint32 umi = c.unita("qta");
    m_stato.moduloRifiuto.clear();
    // zero lines open module groups; the produced 150104 row comes from the card line
    if (qta.raw() <= 0 || (codice == QLatin1String("150104") && tipo == QLatin1String("PP")))
        return;
    const qint32 posizione = tipo == QLatin1String("RC") ? 1 : tipo == QLatin1String("RX") ? 2 : 3;
    inserisci("RecImb", {{"siID", Value(m_stato.scheda)},
                         {"rifCod", Value(codice)},
                         {"Posizione", Value(posizione)},
                         {"qta", Value(qta)},
                         {"Umi", Value(umi)}});
}

QVector<QPair<const char *, Value>> ImportaFile::leggiControparte(const CampiRecord &c, Controparte &d,
                                                                  bool conFlag)
{
    QVector<QPair<const char *, Value>> col;
    col.reserve(24);
    d.codFisc = c.testoNull("codFisc");
    if (conFlag)
        col.append({"mbFlag", Value(c.flag("mbFlag") ? 1 : 0)});
    d.ragSoc = c.testoNull("ragSoc");
    col.append({"codFisc", d.codFisc});
    col.append({"ragSoc", d.ragSoc});
    leggiSede(c, d, col);
    return col;
}

void ImportaFile::leggiSede(const CampiRecord &c, Controparte &d, QVector<QPair<const char *, Value>> &col)
{
    d.prvIstat = Value(c.numero("prvIstat"));
    d.comIstat = Value(c.numero("comIstat"));
    d.via = c.testoNull("via");
    d.civico = c.testoNull("civico");
    d.cap = c.testoNull("cap");
    col.append({"prvIstat", d.prvIstat});
    col.append({"comIstat", d.comIstat});
    col.append({"via", d.via});
    col.append({"civico", d.civico});
    col.append({"cap", d.cap});
    col.append({"qtaMod", Value(c.quantita("qtaMod"))});
    col.append({"umiMod", Value(c.unita("qtaMod"))});
    col.append({"nazID", Value(nazione(c.testo("nazDesc")))});
    col.append({"regCE", c.testoNull("regCE")});
}

void ImportaFile::leggiIC(const QByteArray &riga)
{
    CampiRecord c(riga, "IC");
    const QString codice = c.testo("rifCod");
    const qint32 tipoMod = c.testo("tipoModulo") == QLatin1String("RT") ? valoreTipoMod(TipoModulo::RT)
                                                                        : valoreTipoMod(TipoModulo::TE);
    Controparte d;
    QVector<QPair<const char *, Value>> col = leggiControparte(c, d, false);
    col.append({"siID", Value(m_stato.scheda)});
    col.append({"rifCod", Value(codice)});
    col.append({"tipoMod", Value(tipoMod)});
    col.append({"mbFlag", Value(c.numero("mbFlag"))});
    inserisci("ModImb", col);
    registraDitta(d, tipoMod);
}

} // namespace submission
