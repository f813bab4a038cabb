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
    gestore("RA") = [this](const QByteArray &r) { leggiRA(r); };
    gestore("RB") = [this](const QByteArray &r) { leggiRB(r); };
    gestore("VC") = [this](const QByteArray &r) { leggiVC(r); };
    gestore("VD") = [this](const QByteArray &r) { leggiVD(r); };
    for (const TabelleSezione *t : {&TabelleRaee, &TabelleVfu}) {
        gestore(t->tipi[0]) = [this, t](const QByteArray &r) { leggiModuloRicevuto(r, *t); };
        gestore(t->tipi[1]) = [this, t](const QByteArray &r) { leggiModuloDR(r, *t); };
        gestore(t->tipi[2]) = [this, t](const QByteArray &r) { leggiSmaltimentoMG(r, *t); };
        gestore(t->tipi[3]) = [this, t](const QByteArray &r) { leggiRecuperoMG(r, *t); };
    }
    m_materiali["TRA"] = [this](const QByteArray &r) {
        leggiMateriali(r, "SezRaee", "srID", m_stato.scheda, expClass::MappaTRA);
    };
    for (const char *k : {"AUT", "ROT", "FRA"})
        m_materiali[k] = [this](const QByteArray &r) {
            leggiMateriali(r, "SezVfu", "vfuID", m_stato.scheda, expClass::MappaVFU);
        };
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
    m_stato.tipoScheda = c.codice("sezione");
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"saID", Value(m_stato.dichiarazione)});
    c.colonne(col);
    nuovaScheda(inserisci("SezRaee", col));
}

void ImportaFile::leggiRB(const QByteArray &riga)
{
    CampiRecord c(riga, "RB");
    m_stato.moduloRifiuto.clear();
    // a zero line is a row of the card as the form stores it, a layout code's or one kept for its
    // modules
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"srID", Value(m_stato.scheda)});
    c.colonne(col);
    inserisci("RecRaee", col);
}

void ImportaFile::leggiVC(const QByteArray &riga)
{
    CampiRecord c(riga, "VC");
    m_stato.tipoScheda = c.codice("tipoScheda");
    // the quantities before and after 1980 and those of article 104 are a demolisher's (AUT) alone;
    // a shredder (FRA) carries its own quantity and the one after 1980 in fields of its own: each
    // kind leaves the others' fields unread
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"saID", Value(m_stato.dichiarazione)});
    c.colonne(col);
    nuovaScheda(inserisci("SezVfu", col));
}

void ImportaFile::leggiVD(const QByteArray &riga)
{
    CampiRecord c(riga, "VD");
    m_stato.moduloRifiuto.clear();
    // a zero line keeps its row, on the side (received or produced) the file gives it
    QVector<QPair<const char *, Value>> &col = colonneNuove();
    col.append({"vfuID", Value(m_stato.scheda)});
    c.colonne(col);
    inserisci("RecVfu", col);
}

void ImportaFile::leggiModuloRicevuto(const QByteArray &riga, const TabelleSezione &t)
{
    CampiRecord c(riga, t.tipi[0]);
    QVector<QPair<const char *, Value>> &col = colonneControparte(c);
    col.append({t.scheda, Value(m_stato.scheda)});
    inserisci(t.moduli, col);
    registraDitta(controparteDi(c), c.codice("tipoModulo"));
    m_stato.moduloRifiuto.clear();
    m_mgSez.corrente = false;
}

void ImportaFile::leggiModuloDR(const QByteArray &riga, const TabelleSezione &t)
{
    CampiRecord c(riga, t.tipi[1]);
    const QString codice = c.testo("rifCod");
    const qint32 numero = c.numero("modulo");
    const bool seguito = m_stato.tipoPrecedente == t.tipi[1] && !m_stato.moduloRifiuto.isNull() &&
                         m_stato.moduloRifiuto == codice && m_stato.moduloNumero == numero;
    if (!seguito) {
        m_stato.moduloRifiuto = codice;
        m_stato.moduloNumero = numero;
        QVector<QPair<const char *, Value>> &col = colonneControparte(c);
        col.append({t.scheda, Value(m_stato.scheda)});
        col.append({"tipoMod", Value(valoreTipoMod(TipoModulo::DR))});
        m_moduloSezDR = inserisci(t.moduli, col);
        registraDitta(controparteDi(c), valoreTipoMod(TipoModulo::DR));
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
    smaltimentoMG(c, m_mgSez);
}

void ImportaFile::leggiRecuperoMG(const QByteArray &riga, const TabelleSezione &t)
{
    CampiRecord c(riga, t.tipi[3]);
    trovaModuloMGSezione(c, t);
    recuperoMG(c, m_mgSez);
}

} // namespace submission
