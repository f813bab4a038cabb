// The packaging records (IA to IF) read back into the card, its rows and its modules.
#include "ImportaFile.h"

#include "Connection.h"
#include "expClass.h"

namespace submission {

namespace {

const char *const ListaDImb[12] = {"D2", "D3",  "D4",  "D6",  "D7",  "D8",
                                   "D9", "D10", "D11", "D13", "D14", "D15"};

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
    m_gestori["ID"] = [this](const QByteArray &r) { leggiID(r); };
    m_gestori["IE"] = [this](const QByteArray &r) { leggiIE(r); };
    m_gestori["IF"] = [this](const QByteArray &r) { leggiIF(r); };
    m_materiali["IMB"] = [this](const QByteArray &r) {
        if (m_schedaImb != 0)
            leggiMateriali(r, "SezImb", "siID", m_schedaImb, expClass::MappaIMB);
    };
}

void ImportaFile::leggiIA(const QByteArray &riga)
{
    CampiRecord c(riga, *recordLayout("IA"));
    QVector<QPair<const char *, Value>> col{{"saID", Value(m_stato.dichiarazione)}};
    col.append({"qtaTerzi", Value(c.quantita())});
    col.append({"umiTerzi", Value(c.unita())});
    c.salta(5);
    for (const auto &[q, u] :
         {std::pair{"qtaGiac", "umiGiac"}, std::pair{"qtaAll", "umiAll"}, std::pair{"qtaAcc", "umiAcc"}}) {
        col.append({q, Value(c.quantita())});
        col.append({u, Value(c.unita())});
    }
    m_stato.scheda = m_schedaImb = inserisci("SezImb", col);
    // the produced 150104 row is the sum of its aluminium and steel parts
    const Currency all = col[5].second.toCurrency(), acc = col[7].second.toCurrency();
    const qint32 umiAll = col[6].second.toLong(), umiAcc = col[8].second.toLong();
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
        inserisci("RecImb", {{"siID", Value(m_schedaImb)},
                             {"rifCod", Value(QStringLiteral("150104"))},
                             {"Posizione", Value(3)},
                             {"qta", Value(qta)},
                             {"Umi", Value(umi)}});
    }
    m_stato.moduloRifiuto.clear();
    m_moduloImbMG = 0;
}

void ImportaFile::leggiIB(const QByteArray &riga)
{
    CampiRecord c(riga, *recordLayout("IB"));
    const QString codice = c.testo();
    const QString tipo = c.testo();
    const Currency qta = c.quantita();
    const qint32 umi = c.unita();
    m_stato.moduloRifiuto.clear();
    // zero lines open module groups; the produced 150104 row comes from the card line
    if (qta.raw() <= 0 || (codice == QLatin1String("150104") && tipo == QLatin1String("PP")))
        return;
    const qint32 posizione = tipo == QLatin1String("RC") ? 1 : tipo == QLatin1String("RX") ? 2 : 3;
    inserisci("RecImb", {{"siID", Value(m_schedaImb)},
                         {"rifCod", Value(codice)},
                         {"Posizione", Value(posizione)},
                         {"qta", Value(qta)},
                         {"Umi", Value(umi)}});
}

QVector<QPair<const char *, Value>> ImportaFile::leggiControparte(CampiRecord &c, Controparte &d,
                                                                  bool conFlag)
{
    QVector<QPair<const char *, Value>> col;
    d.codFisc = c.testoNull();
    if (conFlag)
        col.append({"mbFlag", Value(c.flag() ? 1 : 0)});
    d.ragSoc = c.testoNull();
    d.prvIstat = Value(c.numero());
    d.comIstat = Value(c.numero());
    d.via = c.testoNull();
    d.civico = c.testoNull();
    d.cap = c.testoNull();
    col.append({"codFisc", d.codFisc});
    col.append({"ragSoc", d.ragSoc});
    col.append({"prvIstat", d.prvIstat});
    col.append({"comIstat", d.comIstat});
    col.append({"via", d.via});
    col.append({"civico", d.civico});
    col.append({"cap", d.cap});
    col.append({"qtaMod", Value(c.quantita())});
    col.append({"umiMod", Value(c.unita())});
    col.append({"nazID", Value(nazione(c.testo()))});
    col.append({"regCE", c.testoNull()});
    return col;
}

void ImportaFile::leggiIC(const QByteArray &riga)
{
    CampiRecord c(riga, *recordLayout("IC"));
    const QString codice = c.testo();
    const qint32 tipoMod = c.testo() == QLatin1String("RT") ? 1 : 3;
    c.salta();
    Controparte d;
    QVector<QPair<const char *, Value>> col = leggiControparte(c, d, false);
    col.append({"siID", Value(m_schedaImb)});
    col.append({"rifCod", Value(codice)});
    col.append({"tipoMod", Value(tipoMod)});
    col.append({"mbFlag", Value(c.numero())});
    inserisci("ModImb", col);
    registraDitta(d, tipoMod);
    m_stato.moduloRifiuto.clear();
    m_moduloImbMG = 0;
}

void ImportaFile::leggiID(const QByteArray &riga)
{
    CampiRecord c(riga, *recordLayout("ID"));
    const QString codice = c.testo();
    const qint32 numero = c.numero();
    Controparte d;
    QVector<QPair<const char *, Value>> col = leggiControparte(c, d, true);
    const bool seguito = m_stato.tipoPrecedente == "ID" && !m_stato.moduloRifiuto.isNull() &&
                         m_stato.moduloRifiuto == codice && m_stato.moduloNumero == numero;
    if (!seguito) {
        m_stato.moduloRifiuto = codice;
        m_stato.moduloNumero = numero;
        col.append({"siID", Value(m_schedaImb)});
        col.append({"rifCod", Value(codice)});
        col.append({"tipoMod", Value(2)});
        m_moduloImbDR = inserisci("ModImb", col);
        registraDitta(d, 2);
    }
    m_moduloImbMG = 0;
    // 13 cells with their operation type, then D14 and D15
    for (int n = 1; n <= 15; ++n) {
        const Currency q = c.quantita();
        const qint32 u = c.unita();
        const bool recupero = n <= 13 && c.testo() == QLatin1String("R");
        if (q.raw() > 0)
            operazioneImb(m_moduloImbDR, recupero ? 1 : 2,
                          QStringLiteral("%1%2").arg(QLatin1Char(recupero ? 'R' : 'D')).arg(n), q, u);
    }
}

void ImportaFile::operazioneImb(qint64 mbID, qint32 posizione, const QString &codice, Currency qta,
                                qint32 umi)
{
    inserisci("RecModImb", {{"mbID", Value(mbID)},
                            {"Posizione", Value(posizione)},
                            {"Codice", Value(codice)},
                            {"qta", Value(qta)},
                            {"Umi", Value(umi)}});
}

qint64 ImportaFile::trovaModuloMGImb(CampiRecord &c)
{
    const QString codice = c.testo();
    const qint32 numero = c.numero();
    // the module number tells apart two MG modules of one code on the card
    if (m_moduloImbMG == 0 || codice != m_codiceImbMG || numero != m_numeroImbMG) {
        m_moduloImbMG = inserisci(
            "ModImb", {{"siID", Value(m_schedaImb)}, {"rifCod", Value(codice)}, {"tipoMod", Value(4)}});
        m_codiceImbMG = codice;
        m_numeroImbMG = numero;
    }
    m_stato.moduloRifiuto.clear();
    return m_moduloImbMG;
}

void ImportaFile::leggiIE(const QByteArray &riga)
{
    CampiRecord c(riga, *recordLayout("IE"));
    const qint64 mb = trovaModuloMGImb(c);
    const bool art191 = c.flag();
    const qint32 classe = c.numero();
    const Currency discarica = c.quantita();
    const Value cl(classe >= 6 && classe <= 8 ? classe : 0);
    m_cnn.execute(
        art191 ? QStringLiteral("UPDATE ModImb SET qta191 = ?, umi191 = 2, disc191 = ? WHERE mbID = ?")
               : QStringLiteral("UPDATE ModImb SET qtaDep = ?, umiDep = 2, discDep = ? WHERE mbID = ?"),
        {Value(discarica), cl, Value(mb)});
    for (const char *codice : ListaDImb) {
        const Currency q = c.quantita();
        const qint32 u = c.unita();
        if (q.raw() > 0)
            operazioneImb(mb, art191 ? 3 : 2, QString::fromLatin1(codice), q, u);
    }
}

void ImportaFile::leggiIF(const QByteArray &riga)
{
    CampiRecord c(riga, *recordLayout("IF"));
    const qint64 mb = trovaModuloMGImb(c);
    for (int n = 1; n <= 13; ++n) {
        const Currency q = c.quantita();
        const qint32 u = c.unita();
        if (q.raw() > 0)
            operazioneImb(mb, 1, QStringLiteral("R%1").arg(n), q, u);
    }
    const Currency qtaMod = c.quantita();
    const qint32 umiMod = c.unita();
    const Currency qtaSmalt = c.quantita();
    const qint32 umiSmalt = c.unita();
    if ((qtaMod + qtaSmalt).raw() > 0)
        m_cnn.execute(
            QStringLiteral(
                "UPDATE ModImb SET qtaMod = ?, umiMod = ?, qtaSmalt = ?, umiSmalt = ? WHERE mbID = ?"),
            {Value(qtaMod), Value(umiMod), Value(qtaSmalt), Value(umiSmalt), Value(mb)});
}

} // namespace submission
