/*
 * Edits the modules for waste received from others, one at a time, with the origin (Privati,
 * Italia or Estero) deciding which fields are open, which are required and what is stored. The
 * constructor builds the bands and hands the counterpart's fields to a Controparte object, which
 * loads, clears and writes them. A change of origin runs through applicaOrigine, both when the
 * user picks it and when caricaModulo derives it from the record. The user can choose the origin
 * only for a new module: after loading or the first save the other two options are disabled. The
 * Caricamento guard separates changes made by code from the user's.
 */
#include "RT_SP.h"

#include "Controparte.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "Recordset.h"
#include "TipiModulo.h"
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

constexpr int kLarghezzaRT = 11820;
constexpr int kHRT = 330;
// Tops of the bands (twips).
constexpr int kTopRigaRT = 480, kTopControparteRT = 960, kTopNazionaleRT = 2160, kTopEsteroRT = 3360,
              kTopQuantitaRT = 4560;
// The tops of the bands are 1200 twips apart, which leaves a gap of 60 under each band of 1140:
// the first ends at 960 + 1140 = 2100 and the next starts at 2160.
constexpr int kAltezzaBandaRT = 1140, kAltezzaQuantitaRT = 780;
// Below this height the foreign band takes the national band's place.
constexpr int kAltezzaCompattaRT = 6660;

} // namespace

RT_SP::RT_SP(QWidget *parent)
    : ModuloForm(QStringLiteral("Modulo RT"), QStringLiteral("Modulo RT - Rifiuti ricevuti da terzi"),
                 kLarghezzaRT, kTopQuantitaRT + kAltezzaQuantitaRT + 660, parent)
{
    etichetta(this, QStringLiteral("Origine del rifiuto:"), 120, kTopRigaRT + 45, 2100, kHRT);
    const char *origini[3] = {"Privati", "Italia", "Estero"};
    for (int i = 0; i < 3; ++i) {
        m_opt[i] = new QRadioButton(QString::fromUtf8(origini[i]), this);
        m_opt[i]->setGeometry(twips(2280 + i * 1200, kTopRigaRT + 45, 1150, kHRT));
        returnkey::watch(m_opt[i], returnkey::Control::CheckOrOption);
        // The signal comes from the option switched off as well as from the one switched on; only
        // the latter acts. A user's choice also empties the panel, as values of one origin do not
        // fit another, while a choice made during loading must leave the loaded values alone.
        connect(m_opt[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            applicaOrigine(Origine(i));
            if (!inCaricamento()) {
                Caricamento guard(this);
                pulisciModulo();
            }
        });
    }
    navigatore(this, 6000, kTopRigaRT, 5700, 405);

    // the counterpart
    Controparte::Campi campi;
    m_sll[BandaControparte] = pannello(QStringLiteral("Impresa o Ente che ha conferito il rifiuto"),
                                       kTopControparteRT, kAltezzaBandaRT);
    m_slb[ListaModuli] = righeControparte(m_sll[BandaControparte], campi);
    connect(m_slb[ListaModuli], &slxButton::Click, this, &RT_SP::listaModuli);
    m_sll[BandaSede] =
        pannello(QStringLiteral("Sede unità locale di provenienza del rifiuto (se di provenienza nazionale)"),
                 kTopNazionaleRT, kAltezzaBandaRT);
    righeSede(m_sll[BandaSede], campi);
    // Both row builders above add their controls to `campi`, so the members can be filled only
    // after the two have run.
    campi.distribuisci(m_slt, &m_slb[Rubrica], &m_cmbCom);

    // abroad
    m_sll[BandaEstero] =
        pannello(QStringLiteral("Nel caso in cui il rifiuto sia di provenienza non nazionale"), kTopEsteroRT,
                 kAltezzaBandaRT);
    m_cmbNaz = comboNazione(m_sll[BandaEstero], 300);
    m_slt[RegCE] = rigaRegCE(m_sll[BandaEstero], 720, &m_slb[CodiciRegCE]);

    // the quantity
    m_sll[BandaQuantita] = pannello(QString(), kTopQuantitaRT, kAltezzaQuantitaRT);
    slxLabel *etichettaQuantita =
        etichetta(m_sll[BandaQuantita], QStringLiteral("Quantità ricevuta nell'anno:"), 120, 255, 3000, kHRT);
    m_slt[Quantita] = casella(m_sll[BandaQuantita],
                              {3120, 240, CardForm::kLarghezzaQuantita, kHRT, "qtaMod", CampoTesto::Decimale,
                               7, 3, true, 1, 1, "Attenzione, quantità richiesta."});
    nominaCampo(etichettaQuantita, m_slt[Quantita]);
    controllaAllUscita(m_slt[Quantita]);
    m_kgt = unita(m_sll[BandaQuantita], 4800, 240, "umiMod");
    slxText *fine = tappo(m_sll[BandaQuantita], syscolor::ButtonFaceColor, 5700, 240, 60, kHRT);

    lega(m_slt[Quantita]);

    costruisciPiede(&m_slb[SalvaModulo], &m_slb[NuovoModulo], &m_slb[EliminaModulo], &m_slb[Chiudi]);

    m_controparte = new Controparte(this, campi);
    m_controparte->dopoControparte = m_slt[Quantita];
    // These hooks let the shared counterpart logic ask this form for its origin and run the check
    // for a second private module of the same municipality.
    m_controparte->italiana = [this]() { return origine() == Italia; };
    m_controparte->controlloComune = [this](bool &cancel) { return controlloPrivati(cancel); };
    m_controparte->collegaRegCE(m_slt[RegCE], m_slb[CodiciRegCE]);
    m_controparte->collegaOrigini({m_opt[Privati], m_opt[Italia], m_opt[Estero]});

    // the bands' captions are bold, what they hold is not
    contenutoNormale({m_sll[BandaControparte], m_sll[BandaSede], m_sll[BandaEstero], m_sll[BandaQuantita]});
    ordineTab({m_opt[Privati], m_opt[Italia], m_opt[Estero], m_slt[Controparte::CodFisc],
               m_slt[Controparte::RagSoc], m_cmbCom, m_slt[Controparte::Via], m_slt[Controparte::Civico],
               m_slt[Controparte::Cap], m_cmbNaz, m_slt[RegCE], m_slt[Quantita], m_kgt, fine});

    // The first selection has to wait until here, since applicaOrigine touches controls of nearly
    // all bands. The guard keeps the option's handler from clearing the panel.
    Caricamento guard(this);
    selezionaOrigine(Italia);
}

RT_SP::~RT_SP() = default;

// Falls back to Italia when no option is checked.
RT_SP::Origine RT_SP::origine() const
{
    if (m_opt[Privati]->isChecked())
        return Privati;
    return m_opt[Estero]->isChecked() ? Estero : Italia;
}

bool RT_SP::apri()
{
    dittaInRubrica = false;
    m_cmbNaz->Refresh();
    // Private modules are stored with -1 in `Privati` and the others with 0, so the ascending
    // order puts the private ones first.
    if (!apriModuli(
            QStringLiteral("SELECT * FROM ModRif WHERE (rifID = ? AND tipoMod = ?) ORDER BY Privati, mrID"),
            {Value(vek->RifID), Value(valoreTipoMod(TipoModulo::RT))}))
        return false;
    primoModulo();
    // the module opens on its first field, not on an option of the origin (a Space there would
    // switch it): the focus it takes once it shows
    (origine() == Privati ? m_slt[Quantita] : m_slt[Controparte::CodFisc])->setFocus(Qt::OtherFocusReason);
    return true;
}

void RT_SP::dopoCollocazione()
{
    if (!m_compatto && altezzaModulo() < kAltezzaCompattaRT) {
        // the quantity band moves up to the foreign band; the foreign band takes the national
        // band's place and shows only for a foreign origin
        m_compatto = true;
        // The quantity band must move first, because it takes the position that the foreign band
        // is about to leave. In twips: quantity from 4560 to 3360, then foreign from 3360 to 2160.
        // m_compatto keeps a later call from moving them again.
        m_sll[BandaQuantita]->move(m_sll[BandaQuantita]->x(), m_sll[BandaEstero]->y());
        m_sll[BandaEstero]->move(m_sll[BandaEstero]->x(), m_sll[BandaSede]->y());
        applicaOrigine(origine());
    }
}

void RT_SP::selezionaOrigine(Origine o)
{
    m_opt[o]->setChecked(true);
    // Called directly as well, because checking an option that is already checked emits no signal
    // and the fields would keep their old state.
    applicaOrigine(o);
}

// Italia opens the counterpart and its address; Estero opens the code, the name, the nation and
// the EC code; Privati leaves only the municipality, which is therefore closed just for Estero.
// Values are not touched here, only access to them.
void RT_SP::applicaOrigine(Origine o)
{
    const bool privati = o == Privati, italia = o == Italia, estero = o == Estero;
    m_slt[Controparte::CodFisc]->setEnabled(!privati);
    m_slt[Controparte::RagSoc]->setEnabled(!privati);
    m_cmbCom->setEnabled(!estero);
    for (int i : Controparte::kSede)
        m_slt[i]->setEnabled(italia);
    m_cmbNaz->setEnabled(estero);
    m_slt[RegCE]->setEnabled(estero);
    m_slb[CodiciRegCE]->setEnabled(estero);
    m_slb[Rubrica]->setEnabled(italia);
    m_slt[Controparte::CodFisc]->setRequired(italia ? 2 : 0);
    if (privati)
        dittaInRubrica = false;
    // With the full height both bands stay visible and only their fields are disabled. In the
    // compact layout they share one place, and Privati gets the national band because it needs the
    // municipality.
    if (m_compatto) {
        m_sll[BandaSede]->setVisible(!estero);
        m_sll[BandaEstero]->setVisible(estero);
    }
}

void RT_SP::pulisciModulo()
{
    m_controparte->svuota();
    m_cmbNaz->setValue(Value(0));
    m_slt[RegCE]->setValue(Value::null());
    m_slt[Quantita]->setValue(Value(0));
    m_kgt->setValue(Value(1));
}

void RT_SP::caricaModulo(bool conFocus)
{
    Caricamento guard(this);
    Recordset &rs = *rsModuli();
    const bool privati = rs.field(QStringLiteral("Privati")).toLong() != 0;
    // The origin is not stored as such but derived: `Privati` -1 gives Privati whatever the
    // municipality; 0 with `comIstat` 58 gives Italia; 0 with `comIstat` 0 gives Estero.
    const Origine o = privati                                              ? Privati
                      : rs.field(QStringLiteral("comIstat")).toLong() != 0 ? Italia
                                                                           : Estero;
    idModulo = rs.field(QStringLiteral("mrID")).toLong();
    m_controparte->carica(rs);
    caricaCampi(rs);
    // For private persons salvaModulo stores a text made from the municipality in this field; it
    // is not something the user typed, so the box stays empty.
    if (privati)
        m_slt[Controparte::RagSoc]->setValue(Value::null());
    m_cmbNaz->setValue(rs.field(QStringLiteral("nazID")));
    for (int i = 0; i < 3; ++i)
        m_opt[i]->setEnabled(i == o);
    // Runs under the guard, so the option's handler sets the fields' access without wiping what
    // was just loaded.
    selezionaOrigine(o);
    statoCaricato();
    if (conFocus) {
        slxText *box = privati ? m_slt[Quantita] : m_slt[Controparte::CodFisc];
        mettiFuoco(box);
        box->SelectAll();
    }
}

void RT_SP::nuovoModulo()
{
    nuovoModuloUnita(m_controparte, m_cmbNaz, m_slt[RegCE], m_slt[Quantita], m_kgt);
}

void RT_SP::nuovoDaCapo()
{
    {
        // The inner block ends the guard before nuovoModulo runs. The options are enabled again
        // here because the module shown before may have locked two of them.
        Caricamento guard(this);
        m_slt[Controparte::CodFisc]->setValue(Value::null());
        dittaInRubrica = false;
        for (QRadioButton *o : m_opt)
            o->setEnabled(true);
        selezionaOrigine(Italia);
    }
    nuovoModulo();
    mettiFuoco(m_slt[Controparte::CodFisc]);
}

// Looks for another private module of the chosen municipality. True lets the caller go on; false
// means that the choice was taken back or that the other module is now on screen.
bool RT_SP::controlloPrivati(bool &cancel)
{
    if (origine() != Privati || nav()->Max() <= 0)
        return true;
    Recordset &rs = *rsModuli();
    const Recordset::Bookmark prima = rs.bookmark();
    // Positions count from 1, so 0 matches none: a new module is compared with all the stored
    // ones, while a saved one skips its own position.
    const int corrente = idModulo != 0 ? nav()->Value() : 0;
    const qint32 prv = m_cmbCom->istatProvincia(), com = m_cmbCom->istatComune();
    rs.moveFirst();
    for (int pos = 1; pos <= nav()->Max() && !rs.eof(); ++pos, rs.moveNext()) {
        if (pos == corrente || rs.field(QStringLiteral("Privati")).toLong() == 0 ||
            rs.field(QStringLiteral("prvIstat")).toLong() != prv ||
            rs.field(QStringLiteral("comIstat")).toLong() != com)
            continue;
        if (showMsg(QStringLiteral("Attenzione, esiste già un modulo \"Privati\" per il comune selezionato.\r"
                                   "Vuoi modificarlo?"),
                    mbstyle::YesNo + mbstyle::Question + mbstyle::DefaultButton2) == answer::Yes) {
            // the module found is shown; what was on screen is dropped
            nav()->setValue(pos);
            // The loop has left the recordset on the module found, which is what caricaModulo
            // reads. Returning here also skips the bookmark restore below, which would move back
            // to the previous row.
            caricaModulo(true);
            return false;
        }
        {
            Caricamento guard(this);
            m_cmbCom->setValue(Value(m_controparte->comuneIniziale()));
        }
        cancel = true;
        break;
    }
    // The search moved the shared recordset, so without this the form would show one module and
    // stand on another.
    rs.setBookmark(prima);
    return !cancel;
}

// Stops at the first failure. Italia needs code, name, municipality and street; Privati only the
// municipality; Estero the name and the nation. The quantity is required for each of the three.
bool RT_SP::controllaModulo()
{
    const Origine o = origine();
    if (o == Italia) {
        if (m_slt[Controparte::CodFisc]->isEmpty()) {
            pulsanteSalva()->setEnabled(false);
            return rifiuta(m_slt[Controparte::CodFisc], m_slt[Controparte::CodFisc]->MsgRequired());
        }
    }
    if (o != Privati && m_slt[Controparte::RagSoc]->isEmpty())
        return rifiuta(m_slt[Controparte::RagSoc], m_slt[Controparte::RagSoc]->MsgRequired());
    if (o != Estero && m_cmbCom->Value().toLong() == 0)
        return rifiuta(m_cmbCom, m_cmbCom->MsgRequired);
    if (o == Italia && m_slt[Controparte::Via]->isEmpty())
        return rifiuta(m_slt[Controparte::Via], m_slt[Controparte::Via]->MsgRequired());
    if (o == Estero && m_cmbNaz->Value().toLong() == 0)
        return rifiuta(m_cmbNaz, m_cmbNaz->MsgRequired);
    if (m_slt[Quantita]->isEmpty())
        return rifiuta(m_slt[Quantita], m_slt[Quantita]->MsgRequired());
    // private persons write no EC regulation code
    return o == Privati || m_controparte->regCEAccettato();
}

Salvataggio RT_SP::salvaModulo()
{
    if (!controllaModulo())
        return Salvataggio::Rifiutato;
    const bool privati = origine() == Privati;
    // Read before writing, while id 0 still tells a new module from a stored one.
    const bool primo = idModulo == 0;
    const bool registra = m_controparte->registrazioneDovuta();
    const Salvataggio esito = scriviModulo(
        QStringLiteral("mrID"),
        [](Recordset &rs) {
            rs.setField(QStringLiteral("RifID"), Value(vek->RifID));
            rs.setField(QStringLiteral("tipoMod"), Value(valoreTipoMod(TipoModulo::RT)));
        },
        [&](Recordset &rs) {
            scriviCampi(rs);
            // Must come before the private case below, which overwrites some of the counterpart's
            // fields with its own values.
            m_controparte->scrivi(rs);
            // A municipality "Lodi" with the sign "LO" is stored as the name "Lodi (LO)".
            if (privati) {
                // private persons: the municipality names them, and they have no address
                rs.setField(QStringLiteral("ragSoc"),
                            Value(m_cmbCom->Text() + QStringLiteral(" (") + m_cmbCom->Sigla() + u')'));
                for (const char *c : {"Via", "Civico", "CAP", "RegCE"})
                    rs.setField(QString::fromLatin1(c), Value::null());
            }
            rs.setField(QStringLiteral("nazID"), Value(m_cmbNaz->Value().toLong()));
            rs.setField(QStringLiteral("Privati"), Value(privati ? -1 : 0));
            if (registra)
                m_controparte->registra();
        });
    // The outcome is reported also when the save was refused, so this stands before the early
    // return.
    if (registra)
        m_controparte->esitoRegistrazione(esito);
    if (esito == Salvataggio::Rifiutato)
        return esito;
    m_controparte->mostraSalvato();
    if (primo) {
        // the module's origin stays as saved
        for (int i = 0; i < 3; ++i)
            m_opt[i]->setEnabled(i == origine());
    }
    statoCaricato();
    mettiFuoco(privati ? m_slt[Quantita] : m_slt[Controparte::CodFisc]);
    return Salvataggio::Salvato;
}

void RT_SP::listaModuli()
{
    // the module chosen is shown with the focus on its first field; with none the focus is back on
    // the list's button
    ModuloForm::listaModuli(QStringLiteral("Lista dei moduli RT"), true);
}
