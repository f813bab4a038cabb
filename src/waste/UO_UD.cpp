/*
 * Edits the units a waste came from or went to, with one form serving both kinds. The kind given
 * to the constructor picks the texts from kModi and, through m_tipoMod, the rows of ModInt that
 * are read and written. The choice between Italia and Estero governs the rest: cambiaDestinazione
 * empties the fields of the side left behind, and applicaDestinazione enables, requires and shows
 * those of the side chosen. Loading, clearing, checking and saving run through helpers of
 * ModuloForm, which receive the Controparte object and the fields they work on.
 */
#include "UO_UD.h"

#include "Controparte.h"
#include "Globals.h"
#include "Helpers.h"
#include "Recordset.h"
#include "Twips.h"
#include "comboCom.h"
#include "comboKgt.h"
#include "slxButton.h"
#include "slxCombo.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"
#include "ReturnKey.h"

#include <QRadioButton>

namespace {

constexpr int kLarghezzaUoUd = 11820;
constexpr int kHUoUd = 330;
// Each top is the previous one plus that panel's height and a gap of 60: 960 + 1140 + 60 = 2160,
// 2160 + 1140 + 60 = 3360, 3360 + 780 + 60 = 4200. Changing a height means moving the tops below
// it.
constexpr int kTopRigaUoUd = 480, kTopControparteUoUd = 960, kTopNazionaleUoUd = 2160, kTopEsteroUoUd = 3360,
              kTopQuantitaUoUd = 4200;
constexpr int kAltezzaBandaUoUd = 1140, kAltezzaEsteroUoUd = 780, kAltezzaQuantitaUoUd = 780;
// Below this height the country panel takes the address panel's place.
constexpr int kAltezzaCompattaUoUd = 6060;

// What the mode sets: UO and UD.
struct Modo
{
    const char *caption, *titolo, *etichetta, *controparte, *sede, *estero, *quantita, *lista;
};
// The order counts: modoDi takes entry 1 for UD and entry 0 otherwise. The texts hold accented
// letters, hence QString::fromUtf8 wherever they are used.
const Modo kModi[2] = {
    {"Modulo UO", "Modulo UO - Elenco Unità Locali di origine del rifiuto",
     "Origine del rifiuto:", "Unità locale di origine", "Indirizzo (se di origine nazionale)",
     "Paese estero (se di origine non nazionale)", "Quantità acquisita nell'anno:", "Lista dei moduli UO"},
    {"Modulo UD", "Modulo UD - Elenco unità locali di destinazione del rifiuto",
     "Destinazione del rifiuto:", "Unità locale di destinazione", "Indirizzo (se di destinazione nazionale)",
     "Paese estero (se di destinazione non nazionale)", "Quantità ceduta nell'anno:", "Lista dei moduli UD"},
};

const Modo &modoDi(UO_UD::Tipo tipo)
{
    return kModi[tipo == UO_UD::UD ? 1 : 0];
}

} // namespace

UO_UD::UO_UD(Tipo tipo, QWidget *parent)
    : ModuloForm(QString::fromUtf8(modoDi(tipo).caption), QString::fromUtf8(modoDi(tipo).titolo),
                 kLarghezzaUoUd, kTopQuantitaUoUd + kAltezzaQuantitaUoUd + 660, parent),
      m_tipoMod(tipo)
{
    const Modo &modo = modoDi(tipo);
    m_sll[BandaTitolo] = bandaTitolo();
    m_titoloLista = QString::fromUtf8(modo.lista);
    m_labMod = etichetta(this, QString::fromUtf8(modo.etichetta), 120, kTopRigaUoUd + 45, 2580, kHUoUd);
    const char *origini[NumeroOrigini] = {"Italia", "Estero"};
    for (int i = 0; i < NumeroOrigini; ++i) {
        m_opt[i] = new QRadioButton(QString::fromUtf8(origini[i]), this);
        m_opt[i]->setGeometry(twips(2760 + i * 1200, kTopRigaUoUd + 45, 1150, kHUoUd));
        returnkey::watch(m_opt[i], returnkey::Control::CheckOrOption);
        // A change of choice makes both buttons emit toggled, one with false and one with true.
        // Acting on true alone runs cambiaDestinazione once per change.
        connect(m_opt[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                cambiaDestinazione(i == Estero);
        });
    }
    navigatore(this, 5280, kTopRigaUoUd, 6420, 405);

    // Collects the fields while righeControparte and righeSede create them. distribuisci can hand
    // them to m_slt, m_slb and m_cmbCom only after both calls, and code that uses those members
    // has to come later still.
    Controparte::Campi campi;
    m_sll[BandaControparte] =
        pannello(QString::fromUtf8(modo.controparte), kTopControparteUoUd, kAltezzaBandaUoUd);
    m_slb[ListaModuli] = righeControparte(m_sll[BandaControparte], campi);
    connect(m_slb[ListaModuli], &slxButton::Click, this, &UO_UD::listaModuli);
    m_sll[BandaSede] = pannello(QString::fromUtf8(modo.sede), kTopNazionaleUoUd, kAltezzaBandaUoUd);
    righeSede(m_sll[BandaSede], campi);
    campi.distribuisci(m_slt, &m_slb[Rubrica], &m_cmbCom);
    // the CAP comes from the municipality, the registry or the stored row: it is never typed
    m_slt[Controparte::Cap]->setEnabled(false);

    m_sll[BandaEstero] = pannello(QString::fromUtf8(modo.estero), kTopEsteroUoUd, kAltezzaEsteroUoUd);
    m_cmbNaz = comboNazione(m_sll[BandaEstero], 300);

    m_sll[BandaQuantita] = pannello(QString(), kTopQuantitaUoUd, kAltezzaQuantitaUoUd);
    slxLabel *etichettaQuantita =
        etichetta(m_sll[BandaQuantita], QString::fromUtf8(modo.quantita), 120, 255, 3600, kHUoUd);
    m_slt[Quantita] = casella(m_sll[BandaQuantita],
                              {3840, 240, CardForm::kLarghezzaQuantita, kHUoUd, "qtaMod",
                               CampoTesto::Decimale, 7, 3, true, 1, 0, "Attenzione, quantità richiesta."});
    nominaCampo(etichettaQuantita, m_slt[Quantita]);
    m_kgt = unita(m_sll[BandaQuantita], 5520, 240, "umiMod");
    slxText *fine = tappo(m_sll[BandaQuantita], syscolor::ButtonFaceColor, 6420, 240, 60, kHUoUd);

    lega(m_slt[Quantita]);
    controllaAllUscita(m_slt[Quantita]);

    costruisciPiede(&m_slb[SalvaModulo], &m_slb[NuovoModulo], &m_slb[EliminaModulo], &m_slb[Chiudi]);

    m_controparte = new Controparte(this, campi);
    m_controparte->dopoControparte = m_slt[Quantita];
    // A function rather than a value, so that Controparte gets the side chosen at the moment it
    // asks.
    m_controparte->italiana = [this]() { return !estero(); };
    m_controparte->collegaOrigini({m_opt[Italia], m_opt[Estero]});

    contenutoNormale({m_sll[BandaControparte], m_sll[BandaSede], m_sll[BandaEstero], m_sll[BandaQuantita]});
    ordineTab({m_opt[Italia], m_opt[Estero], m_slt[Controparte::CodFisc], m_slt[Controparte::RagSoc],
               m_cmbCom, m_slt[Controparte::Via], m_slt[Controparte::Civico], m_cmbNaz, m_slt[Quantita],
               m_kgt, fine});

    // Checking the button emits toggled and so enters cambiaDestinazione. Under the guard that
    // call clears no field and marks no change.
    Caricamento guard(this);
    m_opt[Italia]->setChecked(true);
    applicaDestinazione(false);
}

UO_UD::~UO_UD() = default;

bool UO_UD::estero() const
{
    return m_opt[Estero]->isChecked();
}

bool UO_UD::apri()
{
    dittaInRubrica = false;
    codFiscModulo.clear();
    m_cmbNaz->Refresh();
    // UO and UD rows share the table and the card's id, so tipoMod is what keeps the two lists
    // apart. salvaModulo writes the same pair of values into its rows.
    if (!apriModuli(QStringLiteral("SELECT * FROM ModInt WHERE (intID = ? AND tipoMod = ?) ORDER BY miID"),
                    {Value(vek->IntID), Value(valoreTipoMod(m_tipoMod))}))
        return false;
    primoModulo();
    return true;
}

void UO_UD::dopoCollocazione()
{
    m_compatto = altezzaModulo() < kAltezzaCompattaUoUd;
    if (m_compatto) {
        // The quantity panel must move first, because it takes the country panel's top before the
        // next statement changes it. At the design positions it rises from 4200 to 3360, while the
        // country panel goes from 3360 to 2160 and grows from 780 to 1140 to cover the address
        // panel.
        m_sll[BandaQuantita]->move(m_sll[BandaQuantita]->x(), m_sll[BandaEstero]->y());
        m_sll[BandaEstero]->setGeometry(m_sll[BandaEstero]->x(), m_sll[BandaSede]->y(),
                                        m_sll[BandaEstero]->width(), m_sll[BandaSede]->height());
        m_sll[BandaEstero]->hide();
    }
    applicaDestinazione(estero());
}

void UO_UD::cambiaDestinazione(bool versoEstero)
{
    // While a row is being loaded, only the state of the fields is adjusted: clearing here would
    // wipe stored values, and marking a change would make an untouched module look edited.
    if (!inCaricamento()) {
        {
            Caricamento guard(this);
            if (versoEstero) {
                m_cmbCom->setValue(Value(0));
                for (int i : Controparte::kSede)
                    m_slt[i]->setValue(Value::null());
            } else {
                m_cmbNaz->setValue(Value(0));
                // Back to Italia, a new module loses the tax code typed for the unit abroad, while
                // a stored module (id 1 or more) keeps its own.
                if (idModulo < 1)
                    m_slt[Controparte::CodFisc]->setValue(Value::null());
            }
        }
        // a saved module switched to either side is changed
        if (idModulo >= 1)
            setModificato();
    }
    applicaDestinazione(versoEstero);
}

void UO_UD::applicaDestinazione(bool versoEstero)
{
    // A unit abroad may lack a tax code, an Italian one may not.
    m_slt[Controparte::CodFisc]->setRequired(versoEstero ? 0 : 2);
    m_cmbCom->setEnabled(!versoEstero);
    // Cap is missing from this list on purpose: the constructor disables it, and enabling it here
    // would let it be typed.
    for (int i : {Controparte::Provincia, Controparte::Via, Controparte::Civico})
        m_slt[i]->setEnabled(!versoEstero);
    m_slb[Rubrica]->setEnabled(!versoEstero);
    m_cmbNaz->setEnabled(versoEstero);
    // In the compact layout the two panels share one place, so exactly one is visible. In the tall
    // layout both stay in view and only their fields are switched on or off.
    if (m_compatto) {
        m_sll[BandaSede]->setVisible(!versoEstero);
        m_sll[BandaEstero]->setVisible(versoEstero);
    }
}

void UO_UD::caricaModulo(bool conFocus)
{
    caricaModuloUnita(QStringLiteral("miID"), m_controparte, m_cmbNaz, m_opt, conFocus);
}

void UO_UD::nuovoModulo()
{
    nuovoModuloUnita(m_controparte, m_cmbNaz, nullptr, m_slt[Quantita], m_kgt);
}

void UO_UD::nuovoDaCapo()
{
    daCapoUnita(m_controparte, m_opt);
}

bool UO_UD::controllaModulo()
{
    return controllaUnita(m_controparte->campi(), estero(), m_cmbNaz, m_slt[Quantita]);
}

Salvataggio UO_UD::salvaModulo()
{
    if (!controllaModulo())
        return Salvataggio::Rifiutato;
    const bool versoEstero = estero();
    return salvaConControparte(
        m_controparte, QStringLiteral("miID"),
        [this](Recordset &rs) {
            rs.setField(QStringLiteral("intID"), Value(vek->IntID));
            rs.setField(QStringLiteral("tipoMod"), Value(valoreTipoMod(m_tipoMod)));
        },
        [this, versoEstero](Recordset &rs) {
            // Written for both sides: when a module goes from Estero to Italia, cambiaDestinazione
            // has set the combo to 0, and that 0 replaces the country stored before.
            rs.setField(QStringLiteral("nazID"), Value(m_cmbNaz->Value().toLong()));
            if (versoEstero) {
                // a unit abroad has no address
                for (const char *c : {"via", "civico", "cap"})
                    rs.setField(QString::fromLatin1(c), Value::null());
            }
        });
}

void UO_UD::listaModuli()
{
    // The qualifier is needed: this method without parameters hides the base's method of the same
    // name, so an unqualified call with two arguments would not compile.
    ModuloForm::listaModuli(m_titoloLista, false);
}
