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
    "ModImb", "mbID", "siID", "RecModImb", {"IC", "ID", "IE", "IF"}, true};
const ImportaFile::TabelleSezione ImportaFile::TabelleRaee = {
    "ModRaee", "msrID", "srID", "RecModRaee", {"RC", "RD", "RE", "RF"}, false};
const ImportaFile::TabelleSezione ImportaFile::TabelleVfu = {
    "ModVfu", "mvID", "vfuID", "RecModVfu", {"VE", "VF", "VG", "VH"}, false};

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
    CampiRecord c(riga, "RA");
    m_stato.tipoScheda = c.testo("sezione") == QLatin1String("TRA") ? 1 : 2;
    QVector<QPair<const char *, Value>> col{{"saID", Value(m_stato.dichiarazione)},
                                            {"srTipo", Value(m_stato.tipoScheda)}};
    col.reserve(24);
    c.colonne(col);
    nuovaScheda(inserisci("SezRaee", col));
}

void ImportaFile::leggiRB(const QByteArray &riga)
{
    CampiRecord c(riga, "RB");
    const QString codice = c.testo("rifCod");
    const QString tipo = c.testo("Posizione");
    const Currency qta = c.quantita("qta");
    const qint32 umi = c.unita("qta");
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
    CampiRecord c(riga, "VC");
    const QString tipo = c.testo("tipoScheda");
    m_stato.tipoScheda = tipo == QLatin1String("AUT") ? 1 : tipo == QLatin1String("ROT") ? 2 : 3;
    QVector<QPair<const char *, Value>> col{{"saID", Value(m_stato.dichiarazione)},
                                            {"vfuTipo", Value(m_stato.tipoScheda)}};
    col.reserve(32);
    // the quantities before and after 1980 and those of article 104 are a demolisher's (AUT) alone;
    // a shredder (FRA) carries its own quantity and the one after 1980 in fields of its own
    if (m_stato.tipoScheda == 1) {
        c.colonne(col);
    } else {
        c.colonne(col, {"qtaProprio", "qtaPre80", "qtaPost80", "qta104"});
        const NomeCampo proprio =
            m_stato.tipoScheda == 3 ? NomeCampo("qtaProprioFRA") : NomeCampo("qtaProprio");
        col.append({"qtaProprio", Value(c.quantita(proprio))});
        col.append({"umiProprio", Value(c.unita(proprio))});
        if (m_stato.tipoScheda == 3) {
            col.append({"qtaPost80", Value(c.quantita("qtaPost80FRA"))});
            col.append({"umiPost80", Value(c.unita("qtaPost80FRA"))});
        }
    }
    nuovaScheda(inserisci("SezVfu", col));
}

void ImportaFile::leggiVD(const QByteArray &riga)
{
    CampiRecord c(riga, "VD");
    const qint32 posizione = c.testo("Posizione") == QLatin1String("RT") ? 1 : 2;
    const QString codice = c.testo("rifCod");
    const Currency qta = c.quantita("qta");
    const qint32 umi = c.unita("qta");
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
    CampiRecord c(riga, t.tipi[0]);
    const QString codice = c.testo("rifCod");
    const qint32 tipoMod = c.testo("tipoModulo") == QLatin1String("RT") ? valoreTipoMod(TipoModulo::RT)
                                                                        : valoreTipoMod(TipoModulo::TE);
    const bool privati = c.flag("Privati");
    Controparte d;
    QVector<QPair<const char *, Value>> col = leggiControparte(c, d, false);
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
    CampiRecord c(riga, t.tipi[1]);
    const QString codice = c.testo("rifCod");
    const qint32 numero = c.numero("modulo");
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
    // 15 cells, the first 13 with the kind (R or D) of their operation, the last two D14 and D15
    for (int n = 1; n <= 15; ++n) {
        const Currency q = c.quantita("operazione", n - 1);
        if (q.raw() <= 0)
            continue;
        const bool recupero = n <= 13 && c.testo("tipoOperazione", n - 1) == QLatin1String("R");
        aggiungiOperazione(t.operazioni, t.chiave, m_moduloSezDR, recupero ? 1 : 2,
                           QStringLiteral("%1%2").arg(QLatin1Char(recupero ? 'R' : 'D')).arg(n), q,
                           c.unita("operazione", n - 1));
    }
}

void ImportaFile::trovaModuloMGSezione(const CampiRecord &c, const TabelleSezione &t)
{
    const QString codice = c.testo("rifCod");
    const qint32 numero = c.numero("moduloMG");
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
    CampiRecord c(riga, t.tipi[2]);
    trovaModuloMGSezione(c, t);
    const bool art191 = c.flag("art191");
    const qint32 classe = c.numero("classeDiscarica");
    const Currency discarica = c.quantita("qtaDiscarica");
    m_mgSez.imposta(art191 ? "qta191" : "qtaDep", Value(discarica));
    m_mgSez.imposta(art191 ? "umi191" : "umiDep", Value(2));
    m_mgSez.imposta(art191 ? "disc191" : "discDep", Value(classe >= 6 && classe <= 8 ? classe : 0));
    operazioniD(c, m_mgSez, art191 ? 3 : 2);
}

void ImportaFile::leggiRecuperoMG(const QByteArray &riga, const TabelleSezione &t)
{
    CampiRecord c(riga, t.tipi[3]);
    trovaModuloMGSezione(c, t);
    operazioniR(c, m_mgSez);
    quantitaMG(c, m_mgSez);
}

} // namespace submission
