/*
 * Builds the form of module DR and moves its values between the screen and the ModRif rows of the
 * card in vek. The constructor places the bands and fills the control arrays, then hands the
 * counterpart fields to a Controparte, which asks back for the destination through a callback. A
 * change of destination goes through cambiaDestinazione, which clears the fields of the side being
 * left, and then applicaDestinazione, which only enables, shows and places controls. Loading,
 * saving and the new-module steps rest on ModuloForm, with controllaModulo run before a save.
 */
#include "DR_SP.h"

#include "Controparte.h"
#include "Globals.h"
#include "NullValues.h"
#include "Recordset.h"
#include "TipiModulo.h"
#include "Twips.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "hNav.h"
#include "modalClass.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"
#include "ReturnKey.h"

#include <QRadioButton>

namespace {

constexpr int kLarghezza = 11820;
constexpr int kH = 330;
// Tops and heights leave 60 units between neighbouring bands: the counterpart ends at 960 + 1140 =
// 2100 and the next band starts at 2160. A change to one height must shift the tops below it.
constexpr int kTopRiga = 480, kTopControparte = 960, kTopNazionale = 2160, kTopQuantita = 3360,
              kTopEstero = 4200;
constexpr int kAltezzaBanda = 1140, kAltezzaQuantita = 780, kAltezzaEstero = 2520;
// Below this height only one destination band shows at a time.
constexpr int kAltezzaCompatta = 8025;

constexpr OleColor kSfondo = 0x00D7ECF2;

} // namespace

DR_SP::DR_SP(QWidget *parent)
    : ModuloForm(QStringLiteral("Modulo DR"), QStringLiteral("Modulo DR - Rifiuti conferiti a terzi"),
                 kLarghezza, kTopEstero + kAltezzaEstero + 660, parent, kSfondo)
{
    etichetta(this, QStringLiteral("Destinazione del rifiuto:"), 120, kTopRiga + 45, 2580, kH);
    const char *destinazioni[NumeroDestinazioni] = {"Italia", "Estero"};
    for (int i = 0; i < NumeroDestinazioni; ++i) {
        m_opt[i] = new QRadioButton(QString::fromUtf8(destinazioni[i]), this);
        m_opt[i]->setGeometry(twips(2760 + i * 1200, kTopRiga + 45, 1150, kH));
        returnkey::watch(m_opt[i], returnkey::Control::CheckOrOption);
        // Switching options toggles both buttons, one off and one on. Acting only on the one
        // turned on runs cambiaDestinazione once per switch.
        connect(m_opt[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                cambiaDestinazione(i == Estero);
        });
    }
    navigatore(this, 5280, kTopRiga, 6420, 405);

    // righeControparte and righeSede each receive the same campi, so distribuisci comes after
    // both. It fills places 0 to 5 of m_slt, and the form's own boxes start at Quantita, which is
    // 6.
    Controparte::Campi campi;
    m_sll[BandaControparte] =
        pannello(QStringLiteral("Soggetto destinatario del rifiuto"), kTopControparte, kAltezzaBanda);
    m_slb[ListaModuli] = righeControparte(m_sll[BandaControparte], campi);
    connect(m_slb[ListaModuli], &slxButton::Click, this, &DR_SP::listaModuli);
    m_sll[BandaSede] =
        pannello(QStringLiteral("Sede impianto di destinazione (se di destinazione nazionale)"),
                 kTopNazionale, kAltezzaBanda);
    righeSede(m_sll[BandaSede], campi);
    campi.distribuisci(m_slt, &m_slb[Rubrica], &m_cmbCom);

    m_sll[BandaQuantita] = pannello(QString(), kTopQuantita, kAltezzaQuantita);
    slxLabel *etichettaQuantita =
        etichetta(m_sll[BandaQuantita], QStringLiteral("Quantità conferita nell'anno:"), 120, 255, 3200, kH);
    m_slt[Quantita] = casella(m_sll[BandaQuantita],
                              {3840, 240, CardForm::kLarghezzaQuantita, kH, "qtaMod", CampoTesto::Decimale, 7,
                               3, true, 1, 2, "Attenzione, quantità richiesta."});
    nominaCampo(etichettaQuantita, m_slt[Quantita]);
    m_kgt[UnitaQuantita] = unita(m_sll[BandaQuantita], 5520, 240, "umiMod");

    m_sll[BandaEstero] =
        pannello(QStringLiteral("Nel caso in cui il rifiuto abbia destinazione non nazionale indicare"),
                 kTopEstero, kAltezzaEstero);
    m_cmbNaz = comboNazione(m_sll[BandaEstero], 300);
    m_slt[RegCE] = rigaRegCE(m_sll[BandaEstero], 720, &m_slb[CodiciRegCE]);
    slxLabel *attivita = etichetta(
        m_sll[BandaEstero], QStringLiteral("Indicare l'attività svolta a destinazione"), 120, 1110, 5000, kH);
    QFont sottolineato = font();
    sottolineato.setUnderline(true);
    attivita->setFont(sottolineato);
    struct Attivita
    {
        const char *caption, *qta, *umi;
    };
    // The row order must match the enums, since row i is stored at QtaSmaltimento + i and
    // UnitaSmaltimento + i. Swapping two rows here alone would tie a quantity to the wrong column.
    const Attivita righe[3] = {{"Quantità a smaltimento:", "qtaSmalt", "umiSmalt"},
                               {"Quantità a recupero di materia:", "qtaDep", "umiDep"},
                               {"Quantità a recupero di energia:", "qta191", "umi191"}};
    for (int i = 0; i < 3; ++i) {
        const int top = 1440 + i * 360;
        etichetta(m_sll[BandaEstero], QString::fromUtf8(righe[i].caption), 120, top + 15, 3700, kH);
        m_slt[QtaSmaltimento + i] =
            casella(m_sll[BandaEstero], {3840, top, CardForm::kLarghezzaQuantita, kH, righe[i].qta,
                                         CampoTesto::Decimale, 7, 3, true, 1, 0, nullptr});
        m_kgt[UnitaSmaltimento + i] = unita(m_sll[BandaEstero], 5520, top, righe[i].umi);
    }
    // Stands level with the third activity row (1440 + 2 * 360 = 2160) and closes the tab order.
    slxText *fine = tappo(m_sll[BandaEstero], kSfondo, 6420, 2160, 60, kH);

    for (int i : {Quantita, QtaSmaltimento, QtaRecuperoMateria, QtaRecuperoEnergia})
        lega(m_slt[i]);
    for (int i : {Quantita, QtaSmaltimento, QtaRecuperoMateria, QtaRecuperoEnergia})
        controllaAllUscita(m_slt[i]);

    costruisciPiede(&m_slb[SalvaModulo], &m_slb[NuovoModulo], &m_slb[EliminaModulo], &m_slb[Chiudi]);
    m_slb[NuovoModulo]->setCausesValidation(true);

    m_controparte = new Controparte(this, campi);
    m_controparte->dopoControparte = m_slt[Quantita];
    // Asked at each call, so the counterpart follows the option on screen without being told of a
    // change.
    m_controparte->italiana = [this]() { return !estero(); };
    m_controparte->collegaRegCE(m_slt[RegCE], m_slb[CodiciRegCE]);
    m_controparte->collegaOrigini({m_opt[Italia], m_opt[Estero]});

    contenutoNormale({m_sll[BandaControparte], m_sll[BandaSede], m_sll[BandaEstero], m_sll[BandaQuantita]},
                     attivita);
    // One list serves both destinations: the fields of the side not chosen are disabled, and Qt
    // gives no focus to disabled widgets.
    ordineTab({m_opt[Italia], m_opt[Estero], m_slt[Controparte::CodFisc], m_slt[Controparte::RagSoc],
               m_cmbCom, m_slt[Controparte::Via], m_slt[Controparte::Civico], m_slt[Controparte::Cap],
               m_slt[Quantita], m_kgt[UnitaQuantita], m_cmbNaz, m_slt[RegCE], m_slt[QtaSmaltimento],
               m_kgt[UnitaSmaltimento], m_slt[QtaRecuperoMateria], m_kgt[UnitaRecuperoMateria],
               m_slt[QtaRecuperoEnergia], m_kgt[UnitaRecuperoEnergia], fine});

    // Checking the option fires toggled. Under the guard cambiaDestinazione skips its clearing and
    // its change mark, so the form does not start out as modified.
    Caricamento guard(this);
    m_opt[Italia]->setChecked(true);
    applicaDestinazione(false);
}

DR_SP::~DR_SP() = default;

bool DR_SP::estero() const
{
    return m_opt[Estero]->isChecked();
}

bool DR_SP::apri()
{
    // A firm left in the hub by an earlier lookup must not prefill the first new module of this
    // card.
    dittaInRubrica = false;
    m_cmbNaz->Refresh();
    // The card and the kind select the rows here, and salvaModulo writes the same two columns,
    // which is how a saved module is found again at the next opening.
    if (!apriModuli(QStringLiteral("SELECT * FROM ModRif WHERE (rifID = ? AND tipoMod = ?) ORDER BY mrID"),
                    {Value(vek->RifID), Value(valoreTipoMod(TipoModulo::DR))}))
        return false;
    primoModulo();
    return true;
}

void DR_SP::dopoCollocazione()
{
    // Must be set before applicaDestinazione, which reads it to choose the layout. A height of
    // exactly kAltezzaCompatta still gets the full one.
    m_compatto = altezzaModulo() < kAltezzaCompatta;
    applicaDestinazione(estero());
}

void DR_SP::azzeraEstero()
{
    m_cmbNaz->setValue(Value(0));
    m_slt[RegCE]->setValue(Value::null());
    for (int i = 0; i < 3; ++i) {
        m_slt[QtaSmaltimento + i]->setValue(Value(0));
        m_kgt[UnitaSmaltimento + i]->setValue(Value(1));
    }
}

void DR_SP::cambiaDestinazione(bool versoEstero)
{
    if (!inCaricamento()) {
        // The guard ends with this block, so the test after it sees the state the call came with.
        // Going abroad keeps the tax code and name and drops only the Italian site. Coming back
        // empties the tax-code box only for a module not yet stored (idModulo below 1).
        Caricamento guard(this);
        if (versoEstero) {
            m_cmbCom->setValue(Value(0));
            for (int i : Controparte::kSede)
                m_slt[i]->setValue(Value::null());
        } else {
            azzeraEstero();
            if (idModulo < 1)
                m_slt[Controparte::CodFisc]->setValue(Value::null());
        }
    }
    if (!versoEstero && !inCaricamento() && idModulo >= 1)
        setModificato();
    applicaDestinazione(versoEstero);
}

// Changes no field value, so it can be repeated freely: the constructor, dopoCollocazione and
// cambiaDestinazione all call it.
void DR_SP::applicaDestinazione(bool versoEstero)
{
    m_slt[Controparte::CodFisc]->setRequired(versoEstero ? 0 : 2);
    m_cmbCom->setEnabled(!versoEstero);
    for (int i : Controparte::kSede)
        m_slt[i]->setEnabled(!versoEstero);
    m_slb[Rubrica]->setEnabled(!versoEstero);
    m_cmbNaz->setEnabled(versoEstero);
    for (int i : {RegCE, QtaSmaltimento, QtaRecuperoMateria, QtaRecuperoEnergia})
        m_slt[i]->setEnabled(versoEstero);
    m_slb[CodiciRegCE]->setEnabled(versoEstero);
    // Starts at 1 because unit 0 belongs to the quantity delivered, which is entered for both
    // destinations.
    for (int i = 1; i < 4; ++i)
        m_kgt[i]->setEnabled(versoEstero);
    // Positions and visibility are both restored, since an earlier compact pass may have moved or
    // hidden these bands.
    if (!m_compatto) {
        m_sll[BandaSede]->move(m_sll[BandaSede]->x(), twips::toPxY(kTopNazionale));
        m_sll[BandaQuantita]->move(m_sll[BandaQuantita]->x(), twips::toPxY(kTopQuantita));
        m_sll[BandaEstero]->move(m_sll[BandaEstero]->x(), twips::toPxY(kTopEstero));
        m_sll[BandaSede]->show();
        m_sll[BandaEstero]->show();
        return;
    }
    // The compact layout stacks from the top of the site band. For Italy the site comes first and
    // the quantity below it; abroad the quantity moves up to that top and the foreign band
    // follows. Offsets use the bands' real pixel heights, so they touch without a gap.
    const int top = twips::toPxY(kTopNazionale);
    m_sll[BandaSede]->setVisible(!versoEstero);
    m_sll[BandaEstero]->setVisible(versoEstero);
    if (versoEstero) {
        m_sll[BandaQuantita]->move(m_sll[BandaQuantita]->x(), top);
        m_sll[BandaEstero]->move(m_sll[BandaEstero]->x(), top + m_sll[BandaQuantita]->height());
    } else {
        m_sll[BandaQuantita]->move(m_sll[BandaQuantita]->x(), top + m_sll[BandaSede]->height());
    }
}

void DR_SP::caricaModulo(bool conFocus)
{
    caricaModuloUnita(QStringLiteral("mrID"), m_controparte, m_cmbNaz, m_opt, conFocus);
}

void DR_SP::nuovoModulo()
{
    Caricamento guard(this);
    nuovaControparte(m_controparte);
    m_slt[Quantita]->setValue(Value(0));
    m_kgt[UnitaQuantita]->setValue(Value(1));
    azzeraEstero();
}

void DR_SP::nuovoDaCapo()
{
    daCapoUnita(m_controparte, m_opt);
}

bool DR_SP::controllaModulo()
{
    if (!controllaUnita(m_controparte->campi(), estero(), m_cmbNaz, m_slt[Quantita]))
        return false;
    if (!estero())
        return true;
    // the three activities as entered, each in its own unit
    Currency attivita;
    // The sum mixes units and serves only to tell whether anything was entered: 0, 2.5 and 0 give
    // 2.5 and pass, while three zeros are refused.
    for (int i : {QtaSmaltimento, QtaRecuperoMateria, QtaRecuperoEnergia})
        attivita += nvlCur(m_slt[i]->Value());
    if (attivita.isZero())
        return rifiuta(m_slt[QtaSmaltimento],
                       QStringLiteral("Attenzione, indicare l'attività svolta a destinazione."));
    return true;
}

Salvataggio DR_SP::salvaModulo()
{
    if (!controllaModulo())
        return Salvataggio::Rifiutato;
    return salvaConControparte(
        m_controparte, QStringLiteral("mrID"),
        [](Recordset &rs) {
            rs.setField(QStringLiteral("RifID"), Value(vek->RifID));
            rs.setField(QStringLiteral("tipoMod"), Value(valoreTipoMod(TipoModulo::DR)));
        },
        [this](Recordset &rs) { rs.setField(QStringLiteral("nazID"), Value(m_cmbNaz->Value().toLong())); });
}

void DR_SP::listaModuli()
{
    // The class name is needed: this method hides the base one of the same name, which takes the
    // title and a flag.
    ModuloForm::listaModuli(QStringLiteral("Lista dei moduli DR"), false);
}
