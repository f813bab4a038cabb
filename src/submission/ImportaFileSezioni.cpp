// The electrical-equipment (RA to RF) and vehicle (VC to VH) records read back into their cards,
// rows and modules. The module records of the two sections share one layout after their section
// text, so one set of readers serves both.
#include "ImportaFile.h"

#include "Connection.h"
#include "Recordset.h"
#include "expClass.h"

#include <cstring>

namespace submission {

const ImportaFile::TabelleSezione ImportaFile::TabelleImb = {
    "ModImb", "mbID", "siID", "RecModImb", {"IC", "ID", "IE", "IF"}, 0, true};
const ImportaFile::TabelleSezione ImportaFile::TabelleRaee = {
    "ModRaee", "msrID", "srID", "RecModRaee", {"RC", "RD", "RE", "RF"}, 2, false};
const ImportaFile::TabelleSezione ImportaFile::TabelleVfu = {
    "ModVfu", "mvID", "vfuID", "RecModVfu", {"VE", "VF", "VG", "VH"}, 1, false};

void ImportaFile::registraSezioni()
{
    m_gestori["RA"] = [this](const QByteArray &r) { leggiRA(r); };
    m_gestori["RB"] = [this](const QByteArray &r) { leggiRB(r); };
    m_gestori["VC"] = [this](const QByteArray &r) { leggiVC(r); };
    m_gestori["VD"] = [this](const QByteArray &r) { leggiVD(r); };
    for (const TabelleSezione *t : {&TabelleRaee, &TabelleVfu}) {
        m_gestori[t->tipi[0]] = [this, t](const QByteArray &r) { leggiModuloRicevuto(r, *t); };
        m_gestori[t->tipi[1]] = [this, t](const QByteArray &r) { leggiModuloDR(r, *t); };
        m_gestori[t->tipi[2]] = [this, t](const QByteArray &r) { leggiSmaltimentoMG(r, *t); };
        m_gestori[t->tipi[3]] = [this, t](const QByteArray &r) { leggiRecuperoMG(r, *t); };
    }
    m_materiali["TRA"] = [this](const QByteArray &r) {
        leggiMateriali(r, "SezRaee", "srID", m_stato.scheda, expClass::MappaTRA);
    };
    for (const char *k : {"AUT", "ROT", "FRA"})
        m_materiali[k] = [this](const QByteArray &r) {
            leggiMateriali(r, "SezVfu", "vfuID", m_stato.scheda, expClass::MappaVFU);
        };
}

bool ImportaFile::codiceFissoScheda(const QString &codice)
{
    const qint32 tipo = m_stato.tipoScheda == 1 ? 21 : 22;
    QSet<QString> &codici = m_codiciFissi[tipo];
    if (!m_codiciFissiCaricati.contains(tipo)) {
        m_codiciFissiCaricati.insert(tipo);
        Recordset rs;
        rs.open(QStringLiteral("SELECT codAlfa FROM Codici WHERE codType = ? AND NOT codAlfa IS NULL"), m_cnn,
                Recordset::LockType::ReadOnly, {Value(tipo)});
        for (; !rs.eof(); rs.moveNext())
            codici.insert(rs.field(0).toString());
    }
    return codici.contains(codice);
}

void ImportaFile::nuovaScheda(qint64 id)
{
    m_stato.scheda = id;
    m_stato.moduloRifiuto.clear();
    m_mgSez.corrente = false;
}

void ImportaFile::leggiRA(const QByteArray &riga)
{
    CampiRecord c(riga, *recordLayout("RA"));
    m_stato.tipoScheda = c.testo() == QLatin1String("TRA") ? 1 : 2;
    QVector<QPair<const char *, Value>> col{{"saID", Value(m_stato.dichiarazione)},
                                            {"srTipo", Value(m_stato.tipoScheda)}};
    col.append({"srRAEE", Value(c.numero())});
    col.append({"srStima", Value(c.flag())});
    c.salta();
    col.append({"srQta", Value(c.quantita())});
    col.append({"srUmi", Value(c.unita())});
    c.salta(2);
    col.append({"srUL", Value(c.flag())});
    c.salta();
    for (const auto &[q, u] : {std::pair{"qtaGiac", "umiGiac"}, std::pair{"qtaSmalt", "umiSmalt"},
                               std::pair{"qtaRecMat", "umiRecMat"}, std::pair{"qtaRecEner", "umiRecEner"},
                               std::pair{"qtaAppInt", "umiAppInt"}}) {
        col.append({q, Value(c.quantita())});
        col.append({u, Value(c.unita())});
    }
    nuovaScheda(inserisci("SezRaee", col));
}

void ImportaFile::leggiRB(const QByteArray &riga)
{
    CampiRecord c(riga, *recordLayout("RB"));
    c.salta(2);
    const QString codice = c.testo();
    const QString tipo = c.testo();
    const Currency qta = c.quantita();
    const qint32 umi = c.unita();
    m_stato.moduloRifiuto.clear();
    // the card shows its layout codes anyway; a zero line of another code keeps it for its modules
    if (qta.raw() == 0 && codiceFissoScheda(codice))
        return;
    const qint32 posizione = tipo.isEmpty() || tipo == QLatin1String("DR") ? 1
                             : tipo == QLatin1String("PR")                 ? 2
                                                                           : 3;
    inserisci("RecRaee", {{"srID", Value(m_stato.scheda)},
                          {"rifCod", Value(codice)},
                          {"Posizione", Value(posizione)},
                          {"qta", Value(qta)},
                          {"Umi", Value(umi)}});
}

void ImportaFile::leggiVC(const QByteArray &riga)
{
    CampiRecord c(riga, *recordLayout("VC"));
    const QString tipo = c.testo();
    m_stato.tipoScheda = tipo == QLatin1String("AUT") ? 1 : tipo == QLatin1String("ROT") ? 2 : 3;
    QVector<QPair<const char *, Value>> col{{"saID", Value(m_stato.dichiarazione)},
                                            {"vfuTipo", Value(m_stato.tipoScheda)}};
    auto coppia = [&](const char *q, const char *u) {
        col.append({q, Value(c.quantita())});
        col.append({u, Value(c.unita())});
    };
    auto salta = [&](int coppie) { c.salta(2 * coppie); };
    coppia("qtaTerzi", "umiTerzi");
    c.salta(5);
    if (m_stato.tipoScheda == 3) {
        coppia("qtaProprio", "umiProprio");
        coppia("qtaPost80", "umiPost80");
        salta(1);
    } else {
        salta(2);
        coppia("qtaProprio", "umiProprio");
    }
    coppia("qtaSmalt", "umiSmalt");
    coppia("qtaRecMat", "umiRecMat");
    coppia("qtaRecEner", "umiRecEner");
    coppia("qtaGiac", "umiGiac");
    if (m_stato.tipoScheda == 1) {
        coppia("qtaPre80", "umiPre80");
        coppia("qtaPost80", "umiPost80");
        coppia("qta104", "umi104");
    }
    nuovaScheda(inserisci("SezVfu", col));
}

void ImportaFile::leggiVD(const QByteArray &riga)
{
    CampiRecord c(riga, *recordLayout("VD"));
    c.salta();
    const qint32 posizione = c.testo() == QLatin1String("RT") ? 1 : 2;
    const QString codice = c.testo();
    const Currency qta = c.quantita();
    const qint32 umi = c.unita();
    m_stato.moduloRifiuto.clear();
    if (qta.raw() <= 0)
        return;
    inserisci("RecVfu", {{"vfuID", Value(m_stato.scheda)},
                         {"rifCod", Value(codice)},
                         {"Posizione", Value(posizione)},
                         {"qta", Value(qta)},
                         {"Umi", Value(umi)}});
}

void ImportaFile::leggiModuloRicevuto(const QByteArray &riga, const TabelleSezione &t)
{
    CampiRecord c(riga, *recordLayout(t.tipi[0]));
    c.salta(t.testa);
    const QString codice = c.testo();
    const qint32 tipoMod =
        c.testo() == QLatin1String("RT") ? valoreTipoMod(TipoModulo::RT) : valoreTipoMod(TipoModulo::TE);
    c.salta();
    bool privati = t.testa == 1 && c.flag();
    Controparte d;
    QVector<QPair<const char *, Value>> col = leggiControparte(c, d, false);
    if (t.testa != 1)
        privati = c.flag();
    col.append({t.scheda, Value(m_stato.scheda)});
    col.append({"rifCod", Value(codice)});
    col.append({"tipoMod", Value(tipoMod)});
    col.append({"Privati", Value(privati ? -1 : 0)});
    inserisci(t.moduli, col);
    registraDitta(d, tipoMod);
    m_stato.moduloRifiuto.clear();
    m_mgSez.corrente = false;
}

void ImportaFile::leggiModuloDR(const QByteArray &riga, const TabelleSezione &t)
{
    CampiRecord c(riga, *recordLayout(t.tipi[1]));
    c.salta(t.testa);
    const QString codice = c.testo();
    const qint32 numero = c.numero();
    Controparte d;
    QVector<QPair<const char *, Value>> col = leggiControparte(c, d, t.flagControparte);
    const bool seguito = m_stato.tipoPrecedente == t.tipi[1] && !m_stato.moduloRifiuto.isNull() &&
                         m_stato.moduloRifiuto == codice && m_stato.moduloNumero == numero;
    if (!seguito) {
        m_stato.moduloRifiuto = codice;
        m_stato.moduloNumero = numero;
        col.append({t.scheda, Value(m_stato.scheda)});
        col.append({"rifCod", Value(codice)});
        col.append({"tipoMod", Value(valoreTipoMod(TipoModulo::DR))});
        m_moduloSezDR = inserisci(t.moduli, col);
        registraDitta(d, 2);
    }
    m_mgSez.corrente = false;
    for (int n = 1; n <= 15; ++n) {
        const Currency q = c.quantita();
        const qint32 u = c.unita();
        const bool recupero = n <= 13 && c.testo() == QLatin1String("R");
        if (q.raw() > 0)
            aggiungiOperazione(t.operazioni, t.chiave, m_moduloSezDR, recupero ? 1 : 2,
                               QStringLiteral("%1%2").arg(QLatin1Char(recupero ? 'R' : 'D')).arg(n), q, u);
    }
}

void ImportaFile::trovaModuloMGSezione(CampiRecord &c, const TabelleSezione &t)
{
    c.salta(t.testa);
    const QString codice = c.testo();
    const qint32 numero = c.numero();
    // the module number tells apart two MG modules of one code on the card: they deliberately stay
    // two modules, as they were entered
    if (!m_mgSez.corrente || std::strcmp(m_mgSez.tabella, t.moduli) != 0 || codice != m_codiceSezMG ||
        numero != m_numeroSezMG) {
        nuovoModuloMG(m_mgSez, t.moduli, t.chiave, t.operazioni,
                      {{t.scheda, Value(m_stato.scheda)},
                       {"rifCod", Value(codice)},
                       {"tipoMod", Value(valoreTipoMod(TipoModulo::MG))}});
        m_codiceSezMG = codice;
        m_numeroSezMG = numero;
    } else {
        riprendiModuloMG(m_mgSez);
    }
    m_stato.moduloRifiuto.clear();
}

void ImportaFile::leggiSmaltimentoMG(const QByteArray &riga, const TabelleSezione &t)
{
    CampiRecord c(riga, *recordLayout(t.tipi[2]));
    trovaModuloMGSezione(c, t);
    const bool art191 = c.flag();
    const qint32 classe = c.numero();
    const Currency discarica = c.quantita();
    m_mgSez.imposta(art191 ? "qta191" : "qtaDep", Value(discarica));
    m_mgSez.imposta(art191 ? "umi191" : "umiDep", Value(2));
    m_mgSez.imposta(art191 ? "disc191" : "discDep", Value(classe >= 6 && classe <= 8 ? classe : 0));
    operazioniD(c, m_mgSez, art191 ? 3 : 2);
}

void ImportaFile::leggiRecuperoMG(const QByteArray &riga, const TabelleSezione &t)
{
    CampiRecord c(riga, *recordLayout(t.tipi[3]));
    trovaModuloMGSezione(c, t);
    operazioniR(c, m_mgSez);
    quantitaMG(c, m_mgSez);
}

} // namespace submission
