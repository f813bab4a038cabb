/*
 * Builds and drives the block of bands shared by the received and the delivered modules: origin,
 * counterpart, Italian site, foreign data and quantity. costruisciBlocco() has to run first, since
 * the other methods use the widgets it creates. The origin governs the rest: a choice by the user
 * goes through sceltaOrigine(), which also empties fields, while loading goes through
 * applicaOrigine(), which leaves the values alone. The Caricamento guard decides between the two.
 * Recordset, navigator and privatiPresente describe the same set of modules and have to be changed
 * together.
 */
#include "ModuloRtDr.h"

#include "Controparte.h"
#include "Globals.h"
#include "Helpers.h"
#include "Recordset.h"
#include "Twips.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "hNav.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"
#include "ReturnKey.h"

#include <QFontMetrics>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kH = 330;
// The block below its top (twips): the options row, then the bands.
constexpr int kAltezzaOpzioni = 375, kAltezzaBanda = 1140, kAltezzaQuantita = 780, kSpazio = 60;
// The left edge is a minimum: a caption wider than 2040 twips (2280 less the 240 of margin) pushes
// the options to the right.
constexpr int kLarghezzaOpzione = 1200, kLeftOpzioni = 2280;

// Indexed by the Origine value, so the names must keep the order of the enum.
const char *const kNomiOrigine[3] = {"Privati", "Italia", "Estero"};

} // namespace

ModuloRtDr::ModuloRtDr(Sezione sezione, TipoModulo tipoMod, const QString &caption, const QString &titolo,
                       int widthTw, int heightTw, QWidget *parent, QString *chiaveRifiuto, bool privati,
                       bool privatiVisibile)
    : ModuloSezione(sezione, tipoMod, caption, titolo, widthTw, heightTw, parent, chiaveRifiuto),
      m_privati(privati), m_privatiVisibile(privati && privatiVisibile)
{}

// Lays the bands out downwards from `top` and returns the bottom edge of the last one, in twips.
// For a top of 1020 the counterpart starts at 1440, the site at 2640, the foreign band at 3840 and
// the quantity at 5040, and the result is 5820.
int ModuloRtDr::costruisciBlocco(int top, const TestiBlocco &testi)
{
    m_lista = testi.lista;

    // the origin options, the navigator beside them
    int visibili = 0;
    // A private option that exists but is hidden is not counted, so the band and the navigator
    // beside it leave no gap.
    for (int o = m_privati ? Privati : Italia; o <= Estero; ++o)
        visibili += o != Privati || m_privatiVisibile;
    // the options stand after their caption ("Destinazione del rifiuto:" is longer than the RT one)
    const int leftOpzioni = std::max(
        kLeftOpzioni, QFontMetrics(font()).horizontalAdvance(testi.origine) * twips::perPixelX() + 240);
    const int larghezzaOpzioni = leftOpzioni + visibili * kLarghezzaOpzione;
    m_sll[BandaOrigine] = new slxLabel(this);
    m_sll[BandaOrigine]->setGeometry(twips(60, top, larghezzaOpzioni, kAltezzaOpzioni));
    m_sll[BandaOrigine]->setProperty("BackColor", property("BackColor"));
    etichetta(m_sll[BandaOrigine], testi.origine, 60, 30, leftOpzioni - 120, kH);
    int left = leftOpzioni;
    for (int o = m_privati ? Privati : Italia; o <= Estero; ++o) {
        auto *opt = new QRadioButton(QString::fromLatin1(kNomiOrigine[o]), m_sll[BandaOrigine]);
        m_opzioni[o] = opt;
        // The hidden option is created all the same, but takes no room and skips the toggle
        // handler connected below.
        if (o == Privati && !m_privatiVisibile) {
            opt->setVisible(false);
            continue;
        }
        opt->setGeometry(twips(left, 30, kLarghezzaOpzione - 60, kH));
        left += kLarghezzaOpzione;
        returnkey::watch(opt, returnkey::Control::CheckOrOption);
        const Origine origine = Origine(o);
        // A change of option sends two toggles, one off and one on; acting on the second alone
        // runs the switch once.
        connect(opt, &QRadioButton::toggled, this, [this, origine](bool on) {
            if (!on)
                return;
            if (inCaricamento())
                applicaOrigine(origine);
            else
                sceltaOrigine(origine);
        });
    }
    const int leftNav = 60 + larghezzaOpzioni + kSpazio;
    navigatore(this, leftNav, top, 2000, kAltezzaOpzioni);

    // the counterpart
    Controparte::Campi campi;
    int y = top + kAltezzaOpzioni + 45;
    m_sll[BandaControparte] = pannello(testi.controparte, y, kAltezzaBanda);
    m_slb[ListaModuli] = righeControparte(m_sll[BandaControparte], campi);
    connect(m_slb[ListaModuli], &slxButton::Click, this, &ModuloRtDr::listaModuli);
    y += kAltezzaBanda + kSpazio;
    m_sll[BandaSede] = pannello(testi.sede, y, kAltezzaBanda);
    righeSede(m_sll[BandaSede], campi);
    // Both counterpart bands add their boxes to `campi`, so they are handed to the members only
    // after the second band is built.
    campi.distribuisci(m_slt, &m_slb[Rubrica], &m_cmbCom);

    // abroad
    y += kAltezzaBanda + kSpazio;
    m_sll[BandaEstero] = pannello(testi.estero, y, kAltezzaBanda);
    m_cmbNaz = comboNazione(m_sll[BandaEstero], 300);
    m_slt[RegCE] = rigaRegCE(m_sll[BandaEstero], 720, &m_slb[CodiciRegCE]);

    // the quantity
    y += kAltezzaBanda + kSpazio;
    m_sll[BandaQuantita] = pannello(QString(), y, kAltezzaQuantita);
    slxLabel *etichettaQuantita = etichetta(m_sll[BandaQuantita], testi.quantita, 120, 255, 3000, kH);
    m_slt[Quantita] = casella(m_sll[BandaQuantita],
                              {3120, 240, CardForm::kLarghezzaQuantita, kH, "qtaMod", CampoTesto::Decimale, 7,
                               3, true, 1, 1, "Attenzione, quantità richiesta."});
    // the quantity is the field the user goes to straight from the tax code of a known firm
    nominaCampo(etichettaQuantita, m_slt[Quantita]);
    lega(m_slt[Quantita]);
    controllaAllUscita(m_slt[Quantita]);
    m_kgt = unita(m_sll[BandaQuantita], 4800, 240, "umiMod");
    m_tappo = tappo(m_sll[BandaQuantita], sezione().sfondo, 5700, 240, 60, kH);

    costruisciPiede(&m_slb[SalvaModulo], &m_slb[NuovoModulo], &m_slb[EliminaModulo], &m_slb[Chiudi]);

    m_controparte = new Controparte(this, campi);
    m_controparte->dopoControparte = m_slt[Quantita];
    // The origin is read at each call, so the counterpart logic follows later switches without
    // being told.
    m_controparte->italiana = [this]() { return m_origine == Italia; };
    m_controparte->collegaRegCE(m_slt[RegCE], m_slb[CodiciRegCE]);
    m_controparte->collegaOrigini({m_opzioni[Privati], m_opzioni[Italia], m_opzioni[Estero]});

    contenutoNormale({m_sll[BandaOrigine], m_sll[BandaControparte], m_sll[BandaSede], m_sll[BandaEstero],
                      m_sll[BandaQuantita]});
    // A section without the private origin has no such option, and the tab chain then starts at
    // Italia.
    if (m_opzioni[Privati])
        setTabOrder(m_opzioni[Privati], m_opzioni[Italia]);
    ordineTab({m_opzioni[Italia], m_opzioni[Estero], m_slt[Controparte::CodFisc], m_slt[Controparte::RagSoc],
               m_cmbCom, m_slt[Controparte::Via], m_slt[Controparte::Civico], m_slt[Controparte::Cap],
               m_cmbNaz, m_slt[RegCE], m_slt[Quantita], m_kgt, m_tappo});

    // the design state: "Italia"
    {
        // This comes after all the bands because applicaOrigine() touches fields in each of them.
        // The guard makes it a plain setting of the state, not a choice of the user.
        Caricamento guard(this);
        selezionaOrigine(Italia);
    }
    const int fine = y + kAltezzaQuantita;
    // The height below which dopoCollocazione() folds the bands: 5820 + 60 + 540 = 6420 for a top
    // of 1020, so a form exactly that high keeps the full layout.
    m_altezzaCompatta = fine + kSpazio + 540;
    return fine;
}

// --- the origin ---

void ModuloRtDr::selezionaOrigine(Origine o)
{
    // An origin the section does not offer has no option, and the request is ignored.
    QRadioButton *opt = m_opzioni[o];
    if (!opt)
        return;
    if (!opt->isChecked()) {
        // the option's toggle runs the switch
        opt->setChecked(true);
        return;
    }
    // Checking an option that is already checked sends no signal, so the switch has to be run from
    // here.
    if (inCaricamento())
        applicaOrigine(o);
    else
        sceltaOrigine(o);
}

// Sets which fields, buttons and bands belong to the origin and changes no value, which is why a
// module being loaded can pass through it.
void ModuloRtDr::applicaOrigine(Origine o)
{
    m_origine = o;
    const bool privati = o == Privati, italia = o == Italia, estero = o == Estero;
    // When the user picks Privati for an entry, the other two options stay as they are, so the
    // choice can be taken back. They are disabled only when Privati is applied during loading, and
    // any other origin enables them again.
    for (Origine altra : {Italia, Estero}) {
        // a stored private module keeps its origin
        if (m_opzioni[altra] && (!privati || inCaricamento()))
            m_opzioni[altra]->setEnabled(!privati);
    }
    m_slt[Controparte::CodFisc]->setEnabled(!privati);
    m_slt[Controparte::RagSoc]->setEnabled(!privati);
    m_cmbCom->setEnabled(italia);
    for (int i : Controparte::kSede)
        m_slt[i]->setEnabled(italia);
    m_cmbNaz->setEnabled(estero);
    m_slt[RegCE]->setEnabled(estero);
    m_slb[ListaModuli]->setEnabled(!privati);
    m_slb[Rubrica]->setEnabled(italia);
    m_slb[CodiciRegCE]->setEnabled(estero);
    m_slt[Controparte::CodFisc]->setRequired(italia ? 2 : 0);
    // In the folded layout both bands lie in the same place, so exactly one may show; a private
    // module shows the site band, with its fields disabled.
    if (m_compatto) {
        m_sll[BandaSede]->setVisible(!estero);
        m_sll[BandaEstero]->setVisible(estero);
    }
}

void ModuloRtDr::sceltaOrigine(Origine o)
{
    if (o == Privati) {
        sceltaPrivati();
        return;
    }
    applicaOrigine(o);
    {
        // Fields the new origin closes are emptied. salvaBlocco() stores the country from the
        // combo whatever the origin is, so a country left there would end up in an Italian module.
        Caricamento guard(this);
        if (o == Italia) {
            m_cmbNaz->setValue(Value(0));
            m_slt[RegCE]->setValue(Value::null());
            // a tax code typed under another origin is not taken over by a new module
            if (idModulo == 0)
                m_slt[Controparte::CodFisc]->setValue(Value::null());
        } else {
            m_cmbCom->setValue(Value(0));
            for (int i : Controparte::kSede)
                m_slt[i]->setValue(Value::null());
        }
    }
    // Only a stored module is marked as changed by the switch itself; for a new one, picking an
    // origin does not yet count as an entry.
    if (idModulo != 0)
        setModificato();
}

void ModuloRtDr::sceltaPrivati()
{
    // Moves the mark with the signals of all three options blocked, otherwise the toggle handler
    // would run the origin switch again.
    auto marca = [this](Origine o) {
        const QSignalBlocker b0(m_opzioni[Privati]), b1(m_opzioni[Italia]), b2(m_opzioni[Estero]);
        m_opzioni[o]->setChecked(true);
    };
    if (modificato()) {
        // the changed module is saved or dropped first, under the origin it has
        const Origine prima = m_origine;
        // The option clicked is already checked at this point. The mark goes back before the
        // question, so a refusal leaves option and m_origine in agreement.
        marca(prima);
        if (!askSave())
            return;
        marca(Privati);
    }
    dittaInRubrica = false;
    // A code has one private module at most: when it exists it is shown, and a new one is begun
    // only when it does not. The recordset must be moved before caricaModulo(), which reads the
    // current row.
    if (privatiPresente) {
        // the code's private module is the first of the set
        rsModuli()->moveFirst();
        nav()->setValue(1);
        caricaModulo(true);
        return;
    }
    // Called outside loading, so Italia and Estero stay available while the private module is not
    // yet stored.
    applicaOrigine(Privati);
    {
        Caricamento guard(this);
        m_slt[Controparte::CodFisc]->setValue(Value::null());
    }
    nuovoModulo();
}

void ModuloRtDr::dopoCollocazione()
{
    ModuloSezione::dopoCollocazione();
    // The fold may happen only once, because each move below starts from where the bands stand at
    // that moment.
    if (m_compatto || altezzaModulo() >= m_altezzaCompatta)
        return;
    // the quantity band moves up to the foreign band, which lies over the Italian site and shows
    // only for a foreign counterpart
    m_compatto = true;
    // The order matters: the quantity takes the place of the foreign band before that band moves
    // up to the site's. The block becomes one band and one gap shorter, 1200 twips.
    m_sll[BandaQuantita]->move(m_sll[BandaQuantita]->x(), m_sll[BandaEstero]->y());
    m_sll[BandaEstero]->move(m_sll[BandaEstero]->x(), m_sll[BandaSede]->y());
    m_sll[BandaSede]->setVisible(m_origine != Estero);
    m_sll[BandaEstero]->setVisible(m_origine == Estero);
}

void ModuloRtDr::abilitaArea(bool abilitata)
{
    ModuloSezione::abilitaArea(abilitata);
    // Disabling a band disables the fields in it, and enabling it again brings back only those not
    // disabled one by one, so the state set by applicaOrigine() survives. In the quantity band the
    // box and the unit are switched singly.
    for (int i : {BandaOrigine, BandaControparte, BandaSede, BandaEstero})
        m_sll[i]->setEnabled(abilitata);
    m_slt[Quantita]->setEnabled(abilitata);
    m_kgt->setEnabled(abilitata);
}

// --- the record ---

void ModuloRtDr::mostraModuliCodice()
{
    Recordset &rs = *rsModuli();
    // A code without modules shows 0 of 0 in the navigator and goes straight to a blank module.
    if (rs.recordCount() == 0) {
        privatiPresente = false;
        nav()->setMax(0);
        nav()->setValue(0);
        nuovoModulo();
        return;
    }
    // The first row tells whether the code has a private module, as the query sorts it there. The
    // last row is the one shown, so row and navigator both end at the count.
    rs.moveFirst();
    privatiPresente = m_privati && rs.field(QStringLiteral("Privati")).toLong() != 0;
    rs.moveLast();
    nav()->setMax(rs.recordCount());
    nav()->setValue(nav()->Max());
    caricaModulo(false);
}

void ModuloRtDr::caricaBlocco(const QString &chiave, bool privati, bool conFocus)
{
    // The guard spans the values and the origin together: selezionaOrigine() then runs
    // applicaOrigine() and cannot empty the fields just loaded.
    Caricamento guard(this);
    const bool estero = caricaUnita(chiave, m_controparte, m_cmbNaz);
    selezionaOrigine(privati ? Privati : estero ? Estero : Italia);
    statoCaricato();
    if (conFocus) {
        slxText *box = privati ? m_slt[Quantita] : m_slt[Controparte::CodFisc];
        // A disabled box cannot take the focus, so it is enabled first. A private module starts at
        // the quantity because its tax code is closed.
        box->setEnabled(true);
        mettiFuoco(box);
        box->SelectAll();
    }
}

void ModuloRtDr::nuovoModulo()
{
    nuovoModuloUnita(m_controparte, m_cmbNaz, m_slt[RegCE], m_slt[Quantita], m_kgt);
}

void ModuloRtDr::nuovoDaCapo()
{
    {
        // Resets what a following module could inherit, the tax code and the origin, before the
        // new module is begun. The guard keeps the return to Italia from acting as a choice of the
        // user.
        Caricamento guard(this);
        m_slt[Controparte::CodFisc]->setValue(Value::null());
        dittaInRubrica = false;
        selezionaOrigine(Italia);
    }
    nuovoModulo();
    mettiFuoco(m_slt[Controparte::CodFisc]);
}

void ModuloRtDr::eliminaModulo()
{
    // The base method returns no result, so the outcome is read from the navigator: a maximum
    // going from 3 to 2 means deleted, still 3 means nothing happened. Whether the module was a
    // stored private one is noted beforehand, while the form still shows it.
    const int prima = nav()->Max();
    const bool privato = m_privati && m_origine == Privati && idModulo != 0;
    ModuloSezione::eliminaModulo();
    if (nav()->Max() >= prima)
        return; // not confirmed, or not deleted
    if (privato)
        privatiPresente = false;
    if (nav()->Max() == 0)
        // the code has no module left
        selettore()->impostaImmagine(chiaveRifiuto(), 0);
}

bool ModuloRtDr::controllaModulo()
{
    // A private module has no counterpart to check, so the quantity is its only required field.
    if (m_origine == Privati) {
        if (m_slt[Quantita]->isEmpty())
            return rifiuta(m_slt[Quantita], m_slt[Quantita]->MsgRequired());
        return true;
    }
    return controllaUnita(m_controparte->campi(), m_origine == Estero, m_cmbNaz, m_slt[Quantita]);
}

Salvataggio ModuloRtDr::salvaBlocco(const QString &chiave, const std::function<void(Recordset &)> &nuovaRiga,
                                    const std::function<void(Recordset &)> &assegna,
                                    const std::function<void(Recordset &)> &dopoRiga, const ConRighe &righe)
{
    return salvaConControparte(
        m_controparte, chiave, nuovaRiga,
        [&](Recordset &rs) {
            // The country is written here for every caller, ahead of the caller's own fields.
            rs.setField(QStringLiteral("nazID"), Value(m_cmbNaz->Value().toLong()));
            assegna(rs);
        },
        dopoRiga, righe);
}

void ModuloRtDr::listaModuli()
{
    ModuloForm::listaModuli(m_lista, false);
    // For a private module the tax code box is disabled, so the focus is not sent there.
    if (m_origine != Privati) {
        m_slt[Controparte::CodFisc]->SelectAll();
        mettiFuoco(m_slt[Controparte::CodFisc]);
    }
}
