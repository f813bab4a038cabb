/*
 * Fills the list of waste codes of a card, shows the received modules stored for the chosen code
 * and saves the one being edited. The list, the queries and the save all speak of a code through
 * one text key: "K" plus the code, or "K", the circuit digit and the code for a section that works
 * per circuit. apri() builds the list and chooses an item, cambioCodice() takes the key apart to
 * open that code's modules, and salvaModulo() takes it apart again to write the row. m_idScheda
 * must be set before either of these runs.
 */
#include "ModuloRT.h"

#include "AppError.h"
#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Recordset.h"
#include "dbClass.h"
#include "hNav.h"
#include "slxCombo.h"
#include "slxText.h"

#include <QComboBox>
#include <QHash>
#include <QRadioButton>

namespace {

// The key of the code chosen last, per form: it outlives the form, so that the next opening chooses
// the same code again.
QString *chiaveRicordata(Sezione s)
{
    // One slot per section, indexed by the enum's number, which must therefore stay between 0 and
    // 2. The slots are static, so the pointer given to the base class stays valid for the whole
    // session.
    static QString chiavi[3];
    return &chiavi[int(s)];
}

// Design size of the form (twips), the code band and the top of the counterpart block.
constexpr int kLarghezzaRT = 11820, kAltezzaRT = 6420, kTopCodiceRT = 480, kAltezzaCodiceRT = 495,
              kTopBloccoRT = 1020;

// Circuit 1 is CONAI and every other number counts as extra CONAI: code 150101 with circuit 1
// gives "150101 CONAI", with circuit 2 "150101 extra CONAI".
QString testoCircuito(const QString &codice, qint32 circuito)
{
    return codice + (circuito == 1 ? QStringLiteral(" CONAI") : QStringLiteral(" extra CONAI"));
}

} // namespace

// The section's conPrivati is passed twice, as the existence and as the visibility of the private
// option, so here the option is either shown or not built at all.
ModuloRT::ModuloRT(Sezione sezione, QWidget *parent)
    : ModuloRtDr(sezione, TipoModulo::RT, QString::fromUtf8(sezioneModuli(sezione).rt.caption),
                 QString::fromUtf8(sezioneModuli(sezione).rt.titolo), kLarghezzaRT, kAltezzaRT, parent,
                 chiaveRicordata(sezione), sezioneModuli(sezione).rt.conPrivati,
                 sezioneModuli(sezione).rt.conPrivati)
{
    bandaCodice(kTopCodiceRT, kAltezzaCodiceRT, false);
    // without the box "Tutti i CER" the description follows the list
    const SezioneModuli::ModuloRicevuto &imp = this->sezione().rt;
    // Only the left edge and the width come from the section's row; the vertical place and the
    // height stay as the code band set them.
    QComboBox *cmb = selettore()->cmbRif();
    const QRect r = twips(imp.leftCodice, 0, imp.larghezzaCodice, 0);
    cmb->setGeometry(r.x(), cmb->y(), r.width(), cmb->height());
    slxText *desc = selettore()->descrizione();
    desc->move(twips(imp.leftDescrizione, 0, 0, 0).x(), desc->y());
    const QString sigla = QString::fromLatin1(this->sezione().sigla);
    costruisciBlocco(
        kTopBloccoRT,
        {QStringLiteral("Origine del rifiuto:"), QStringLiteral("Impresa o Ente che ha conferito il rifiuto"),
         QStringLiteral("Sede unità locale di provenienza del rifiuto (se di provenienza nazionale):"),
         QStringLiteral("Nel caso in cui il rifiuto sia di provenienza non nazionale indicare:"),
         QStringLiteral("Quantità ricevuta nell'anno:"), QStringLiteral("Lista dei moduli RT-") + sigla});
}

ModuloRT::~ModuloRT() = default;

QString ModuloRT::testoOrfano()
{
    return QStringLiteral("*** Rifiuto non trovato o con quantità a zero nella scheda padre ***");
}

// Works in two passes over one index from key to list position. The first pass lists the codes of
// the card, the second looks up each code that has modules: a hit colours the listed item, a miss
// appends an orphan. Both passes must build the key in the same way, or every module would look
// like an orphan.
QVector<VoceRifiuto> ModuloRT::elencoCodici(Sezione sezione, qint32 scheda)
{
    const SezioneModuli &s = sezioneModuli(sezione);
    const SezioneModuli::ModuloRicevuto &imp = s.rt;
    const QString righe = QString::fromLatin1(s.righe);
    const QString padre = QString::fromLatin1(s.chiaveScheda);
    QVector<VoceRifiuto> voci;
    QHash<QString, int> indice;

    // the codes the card received
    const QString codiciScheda =
        imp.perCircuito
            ? QStringLiteral("SELECT %1.rifCod, %1.Posizione, Rifiuti.rifDesc FROM %1 INNER JOIN Rifiuti ON "
                             "%1.rifCod = Rifiuti.rifCod WHERE (%1.%2 = ? AND %1.%3) ORDER BY %1.rifCod, "
                             "%1.Posizione")
            : QStringLiteral("SELECT DISTINCT %1.rifCod, Rifiuti.rifDesc FROM %1 INNER JOIN Rifiuti ON "
                             "%1.rifCod = Rifiuti.rifCod WHERE (%1.%2 = ? AND %1.%3) ORDER BY %1.rifCod");
    // The third argument is the section's own condition on the card rows, so rows of the card that
    // do not meet it are left out of the list. The card number travels as a bound value, while
    // table and column names come from the section table.
    std::unique_ptr<Recordset> rs = db->vekRs(codiciScheda.arg(righe, padre, QString::fromLatin1(imp.righe)),
                                              Recordset::LockType::ReadOnly, {Value(scheda)});
    for (; !rs->eof(); rs->moveNext()) {
        const QString codice = nvlStr(rs->field(QStringLiteral("rifCod")));
        VoceRifiuto v;
        if (imp.perCircuito) {
            const qint32 circuito = rs->field(QStringLiteral("Posizione")).toLong();
            // The circuit must be a single digit, because cambioCodice() and salvaModulo() read
            // exactly one character for it: "K1150101" is circuit 1 and code 150101.
            v.chiave = QStringLiteral("K%1%2").arg(circuito).arg(codice);
            v.testo = testoCircuito(codice, circuito);
        } else {
            v.chiave = QStringLiteral("K") + codice;
            v.testo = codice;
        }
        v.descrizione = nvlStr(rs->field(QStringLiteral("rifDesc")));
        // The query per circuit has no DISTINCT, so one code can come back several times for the
        // same circuit; the first row makes the item and the others are dropped.
        if (!indice.contains(v.chiave)) {
            indice.insert(v.chiave, voci.size());
            voci.append(v);
        }
    }
    rs->close();

    // the codes with received modules: green when listed, otherwise red items after the card's
    const QString moduli = QString::fromLatin1(s.moduli);
    const QString chiaveModulo = QString::fromLatin1(s.chiaveModulo);
    const QString codiciModuli =
        imp.perCircuito
            ? QStringLiteral(
                  "SELECT rifCod, mbFlag, Count(%1) AS Moduli FROM %2 WHERE (%3 = ? AND tipoMod = ?) "
                  "GROUP BY rifCod, mbFlag ORDER BY rifCod, mbFlag")
            : QStringLiteral("SELECT rifCod, Count(%1) AS Moduli FROM %2 WHERE (%3 = ? AND tipoMod = ?) "
                             "GROUP BY rifCod ORDER BY rifCod");
    rs = db->vekRs(codiciModuli.arg(chiaveModulo, moduli, padre), Recordset::LockType::ReadOnly,
                   {Value(scheda), Value(valoreTipoMod(TipoModulo::RT))});
    for (; !rs->eof(); rs->moveNext()) {
        const QString codice = nvlStr(rs->field(QStringLiteral("rifCod")));
        if (codice.isEmpty())
            continue; // a module without a code cannot be chosen by its code
        // The mbFlag of a module is matched with the Posizione of a card row. Modules of circuit 1
        // therefore leave the item of the same code under circuit 2 uncoloured.
        const qint32 circuito = imp.perCircuito ? rs->field(QStringLiteral("mbFlag")).toLong() : 0;
        const QString chiave = imp.perCircuito ? QStringLiteral("K%1%2").arg(circuito).arg(codice)
                                               : QStringLiteral("K") + codice;
        const auto trovata = indice.constFind(chiave);
        if (trovata != indice.constEnd()) {
            voci[*trovata].immagine = 20;
            continue;
        }
        VoceRifiuto v;
        v.chiave = chiave;
        v.testo = imp.perCircuito ? testoCircuito(codice, circuito) : codice;
        v.descrizione = testoOrfano();
        v.immagine = 21;
        indice.insert(chiave, voci.size());
        voci.append(v);
    }
    return voci;
}

bool ModuloRT::apri()
{
    // The card number is copied before anything else because the list below, the queries of
    // cambioCodice() and the rows stored by salvaModulo() are all tied to it.
    dittaInRubrica = false;
    m_idScheda = idScheda;
    cmbNaz()->Refresh();
    QVector<VoceRifiuto> voci;
    try {
        voci = elencoCodici(sezione().sezione, m_idScheda);
    } catch (const AppError &e) {
        // A failed read is reported and leaves the list empty; the form then still opens, with its
        // entry area disabled like that of a card without codes.
        msgErrore(QString(), e);
    }
    // the code chosen last, when the card still lists it (an orphan is never chosen again)
    QString chiave;
    for (const VoceRifiuto &v : std::as_const(voci)) {
        if (v.immagine != 21 && v.chiave == chiaveRifiuto()) {
            chiave = v.chiave;
            break;
        }
    }
    // Without a usable remembered code the first item is taken. Card codes precede orphans, so
    // this is an orphan only when the card lists no code of its own.
    if (chiave.isEmpty() && !voci.isEmpty())
        chiave = voci.first().chiave;
    selettore()->riempi(voci);
    selettore()->scegli(chiave);
    if (voci.isEmpty()) {
        // no code: nothing can be entered
        selettore()->cmbRif()->setEnabled(false);
        abilitaArea(false);
    }
    return true;
}

void ModuloRT::cambioCodice(const VoceRifiuto &voce)
{
    // The private origin of the code being left must not carry over to the next one. Under the
    // loading guard the switch to Italia goes through applicaOrigine() only, without the steps
    // meant for a choice of the user. mostraModuliCodice() sets privatiPresente anew for a section
    // with the private origin.
    if (privatiPresente) {
        Caricamento guard(this);
        selezionaOrigine(Italia);
        privatiPresente = false;
    }
    dittaInRubrica = false;
    {
        Caricamento guard(this);
        slt(Controparte::CodFisc)->setValue(Value::null());
    }
    const SezioneModuli &s = sezione();
    const QString moduli = QString::fromLatin1(s.moduli), padre = QString::fromLatin1(s.chiaveScheda),
                  chiave = QString::fromLatin1(s.chiaveModulo);
    bool aperto;
    if (s.rt.perCircuito) {
        // The key is split by position: for "K1150101" mid(1, 1) gives the circuit 1 and mid(2)
        // the code 150101.
        aperto =
            apriModuli(QStringLiteral("SELECT * FROM %1 WHERE (%2 = ? AND tipoMod = ? AND rifCod = ? AND "
                                      "mbFlag = ?) ORDER BY %3")
                           .arg(moduli, padre, chiave),
                       {Value(m_idScheda), Value(valoreTipoMod(TipoModulo::RT)), Value(voce.chiave.mid(2)),
                        Value(voce.chiave.mid(1, 1).toInt())});
    } else {
        // Privati is stored as -1 for a private module and 0 otherwise, so sorting on it puts the
        // private module first. mostraModuliCodice(), sceltaPrivati() and the end of salvaModulo()
        // rely on that place.
        aperto = apriModuli(
            QStringLiteral(
                "SELECT * FROM %1 WHERE (%2 = ? AND tipoMod = ? AND rifCod = ?) ORDER BY Privati, %3")
                .arg(moduli, padre, chiave),
            {Value(m_idScheda), Value(valoreTipoMod(TipoModulo::RT)), Value(voce.chiave.mid(1))});
    }
    if (aperto)
        mostraModuliCodice();
}

void ModuloRT::caricaModulo(bool conFocus)
{
    // The Privati column is read only for a section that has private origins; packaging stops at
    // the first test.
    const bool privati = conPrivati() && rsModuli()->field(QStringLiteral("Privati")).toLong() != 0;
    caricaBlocco(QString::fromLatin1(sezione().chiaveModulo), privati, conFocus);
}

Salvataggio ModuloRT::salvaModulo()
{
    if (!controllaModulo())
        return Salvataggio::Rifiutato;
    const SezioneModuli &s = sezione();
    // Both answers are taken before the save, so that the steps after it judge the module as it
    // was when the save began.
    const bool nuovo = idModulo == 0;
    const bool privati = origine() == Privati;
    const QString chiave = chiaveRifiuto();
    // The first function writes what ties the row to its card, kind and code; the second writes
    // the private flag, as -1 or 0 to match the sort order of cambioCodice().
    const Salvataggio esito = salvaBlocco(
        QString::fromLatin1(s.chiaveModulo),
        [&](Recordset &rs) {
            rs.setField(QString::fromLatin1(s.chiaveScheda), Value(m_idScheda));
            rs.setField(QStringLiteral("tipoMod"), Value(valoreTipoMod(TipoModulo::RT)));
            if (s.rt.perCircuito) {
                rs.setField(QStringLiteral("rifCod"), Value(chiave.mid(2)));
                rs.setField(QStringLiteral("mbFlag"), Value(chiave.mid(1, 1).toInt()));
            } else {
                rs.setField(QStringLiteral("rifCod"), Value(chiave.mid(1)));
            }
        },
        [&](Recordset &rs) {
            if (conPrivati())
                rs.setField(QStringLiteral("Privati"), Value(privati ? -1 : 0));
        });
    if (esito == Salvataggio::Rifiutato)
        return Salvataggio::Rifiutato;
    if (nuovo && privati) {
        // the code's private module takes the first place of the set
        privatiPresente = true;
        Recordset &rs = *rsModuli();
        // The query is run again so that the new row moves to its sorted place, and navigator and
        // recordset are then set to it together. With three firm modules stored before, the
        // navigator ends at 1 of 4.
        rs.requery();
        rs.moveFirst();
        nav()->setMax(rs.recordCount());
        nav()->setValue(1);
        if (nav()->Max() == 1)
            selettore()->impostaImmagine(chiave, 20);
        caricaModulo(true);
        return Salvataggio::Salvato;
    }
    // A maximum of 1 after storing a new module means that it is the code's first, so its item
    // turns green; with more modules it already was.
    if (nuovo && nav()->Max() == 1)
        selettore()->impostaImmagine(chiave, 20);
    mettiFuoco(privati ? slt(7) : slt(0));
    return Salvataggio::Salvato;
}

void registraModuliRT()
{
    // The form is created without a parent, so whoever calls this function has to take ownership
    // of it.
    ModuloSezione::registra("RT", [](Sezione s) { return new ModuloRT(s); });
}
