/*
 * Keeps what sets the three special sections apart as data, with one builder function for each
 * section. The first call of sezioneModuli runs the builders and stores their rows in a static
 * array; later calls index that array and hand out a const reference. MG_Sezione shows the use: it
 * puts table and key names into its SQL text and decodes the title for display, so a string
 * changed here changes a query or a caption.
 */
#include "SezioneModuli.h"

namespace {

using syscolor::rgb;

SezioneModuli veicoli()
{
    // The braces zero the whole row first, so a field the builder leaves out reads as 0, false or
    // a null pointer.
    SezioneModuli s{};
    s.sezione = Sezione::Veic;
    s.sigla = "VEIC";
    s.tabellaScheda = "SezVfu";
    s.chiaveScheda = "vfuID";
    s.righe = "RecVfu";
    // MG_Sezione joins this name and chiaveScheda into its query, here SELECT * FROM ModVfu WHERE
    // (vfuID = ? ...), so both must name a real table and column.
    s.moduli = "ModVfu";
    s.chiaveModulo = "mvID";
    s.operazioni = "RecModVfu";
    s.chiaveOperazione = "rmvID";
    s.codTypeTutti = 0;
    s.tuttiConCodiciScheda = false;
    s.verdeSeTotaleNonZero = false;
    s.sfondo = rgb(224, 255, 255);

    s.rt.caption = "Modulo RT-VEIC";
    s.rt.titolo = "Modulo RT-VEIC - Rifiuto da veicoli ricevuto da terzi";
    s.rt.righe = "Posizione = 1";
    s.rt.perCircuito = false;
    s.rt.conPrivati = true;
    // The code list ends at 1680 + 1575 = 3255 twips, 105 short of the description at 3360; change
    // the three together.
    s.rt.leftCodice = 1680;
    s.rt.larghezzaCodice = 1575;
    s.rt.leftDescrizione = 3360;

    s.dr.titolo = "Modulo DR-VEIC - Rifiuto destinato a terzi";
    s.dr.conAlluminio = false;
    s.dr.suggerimentoElimina = true;
    s.dr.fuocoAllaGriglia = true;

    s.te.caption = "Modulo TE-VEIC";
    s.te.titolo = "Modulo TE-VEIC - Elenco dei trasportatori cui è stato affidato il rifiuto";
    s.te.quantitaRichiesta = true;

    // Read with QString::fromUtf8, so the accented letter needs this source kept in UTF-8.
    s.mg.titolo = "Modulo MG-VEIC - Attività di gestione dei rifiuti";
    s.mg.codiceAperto = 24;
    return s;
}

SezioneModuli apparecchiature()
{
    SezioneModuli s{};
    s.sezione = Sezione::Raee;
    s.sigla = "RAEE";
    s.tabellaScheda = "SezRaee";
    s.chiaveScheda = "srID";
    s.righe = "RecRaee";
    s.moduli = "ModRaee";
    s.chiaveModulo = "msrID";
    s.operazioni = "RecModRaee";
    s.chiaveOperazione = "rmrID";
    s.codTypeTutti = 0;
    s.tuttiConCodiciScheda = true;
    s.verdeSeTotaleNonZero = true;
    s.sfondo = rgb(216, 225, 232);

    s.rt.caption = "Modulo RT-RAEE";
    s.rt.titolo = "Modulo RT-RAEE - Rifiuti di apparecchiature elettriche ed elettroniche ricevuti da terzi";
    s.rt.righe = "Posizione < 3";
    s.rt.perCircuito = false;
    s.rt.conPrivati = true;
    s.rt.leftCodice = 1620;
    s.rt.larghezzaCodice = 1635;
    s.rt.leftDescrizione = 3360;

    s.dr.titolo = "Modulo DR-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche conferiti a terzi";
    s.dr.conAlluminio = false;
    s.dr.suggerimentoElimina = false;
    s.dr.fuocoAllaGriglia = false;

    s.te.caption = "Modulo TE-RAEE";
    s.te.titolo =
        "Modulo TE-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche trasportati da terzi";
    s.te.quantitaRichiesta = false;

    s.mg.titolo = "Modulo MG-RAEE - Gestione rifiuti di apparecchiature elettriche ed elettroniche";
    s.mg.codiceAperto = 34;
    return s;
}

SezioneModuli imballaggi()
{
    SezioneModuli s{};
    s.sezione = Sezione::Imb;
    s.sigla = "IMB";
    s.tabellaScheda = "SezImb";
    s.chiaveScheda = "siID";
    s.righe = "RecImb";
    s.moduli = "ModImb";
    s.chiaveModulo = "mbID";
    s.operazioni = "RecModImb";
    s.chiaveOperazione = "rmiID";
    s.codTypeTutti = 31;
    s.tuttiConCodiciScheda = true;
    s.verdeSeTotaleNonZero = false;
    s.sfondo = rgb(255, 255, 192);

    s.rt.caption = "Modulo RT-IMB";
    s.rt.titolo = "Modulo RT-IMB - Rifiuti da imballaggi ricevuti da terzi";
    s.rt.righe = "Posizione < 3";
    s.rt.perCircuito = true;
    s.rt.conPrivati = false;
    s.rt.leftCodice = 1680;
    // Wider because an item here also carries its circuit; it ends at 1680 + 2955 = 4635, just
    // before the description.
    s.rt.larghezzaCodice = 2955;
    s.rt.leftDescrizione = 4680;

    s.dr.titolo = "Modulo DR-IMB - Rifiuti da imballaggi conferiti a terzi";
    s.dr.conAlluminio = true;
    s.dr.suggerimentoElimina = true;
    s.dr.fuocoAllaGriglia = false;

    s.te.caption = "Modulo TE-IMB";
    s.te.titolo = "Modulo TE-IMB - Rifiuti di imballaggio trasportati da terzi";
    s.te.quantitaRichiesta = true;

    // "Imballagio" as the form has always shown it
    s.mg.titolo = "Modulo MG-IMB - Modulo Gestione Rifiuti di Imballagio";
    // the packaging card's own code for its MG button stays while the form is open
    s.mg.codiceAperto = 0;
    return s;
}

} // namespace

const SezioneModuli &sezioneModuli(Sezione sezione)
{
    // The order must follow the enum (Veic 0, Raee 1, Imb 2), because the value is the index and
    // its range is not checked.
    static const SezioneModuli sezioni[] = {veicoli(), apparecchiature(), imballaggi()};
    return sezioni[int(sezione)];
}
