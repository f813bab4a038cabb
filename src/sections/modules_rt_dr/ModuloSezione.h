#pragma once

#include "ModuloForm.h"
#include "SelettoreRifiuto.h"
#include "SezioneModuli.h"

#include <QString>

#include <functional>

class slxLabel;

// The base of the module forms of the special sections (vehicles, electrical equipment,
// packaging): RT, DR, TE and MG of each, one class per family configured by the section. On top of
// the module frame (`ModuloForm`: placement below the card, bands, buttons, save question, closing)
// it keeps the section and the module kind, builds the band "Codice rifiuto" with the waste-code
// selector, and keeps the module buttons in step with it: while no code is listed nothing can be
// saved, started or deleted and the navigator is off, since there is no code to file a module
// under.
class ModuloSezione : public ModuloForm
{
    Q_OBJECT
public:
    ~ModuloSezione() override;

    const SezioneModuli &sezione() const { return m_sezione; }
    TipoModulo tipoMod() const { return m_tipoMod; }
    SelettoreRifiuto *selettore() const { return m_selettore; }
    // The key of the code loaded ("K" + the code); empty when none.
    const QString &chiaveRifiuto() const { return *m_chiave; }
    // The waste code loaded (the key without its "K"; RT-IMB strips its circuit digit itself).
    QString codiceRifiuto() const { return m_chiave->mid(1); }
    // Whether a code is listed, so that a module can be entered.
    bool haCodici() const { return m_selettore && m_selettore->haCodici(); }
    // The code is chosen already when the module opens (from its card): the first field is the one
    // after the code, unless the module's own rules put the focus on one.
    QWidget *primoCampo() override;
    // The first field past the band "Codice rifiuto", where the module's own entry begins; null when
    // the list of codes is off.
    QWidget *campoDopoCodice();

    // The form name, as registered: RT_VEIC, MG_IMB, ...
    static QString nomeForm(const char *famiglia, Sezione sezione);
    // Registers the forms of `famiglia` ("RT", "TE", ...) of the three sections, each made by `crea`
    // as a workspace child that the user can neither move nor resize.
    static void registra(const char *famiglia, const std::function<ModuloSezione *(Sezione)> &crea);

protected:
    // `chiaveRifiuto`: storage of the key of the code loaded; pass a static one when the key must
    // outlive the form (the next opening chooses that code again), null for one of the form's own.
    ModuloSezione(Sezione sezione, TipoModulo tipoMod, const QString &caption, const QString &titolo,
                  int widthTw, int heightTw, QWidget *parent, QString *chiaveRifiuto = nullptr);

    // The band "Codice rifiuto" (caption in bold) at `top`, `height` twips, across the form, with the
    // selector in it; `conTutti`: with the box "Tutti i CER". Wires the selector to the frame: its
    // save question is `askSave`, a code chosen runs `cambioCodice`, the module area follows
    // `abilitaArea`.
    slxLabel *bandaCodice(int top, int height, bool conTutti, int topDescrizione = 60);

    // A code was chosen (the description box shows it, `chiaveRifiuto` holds it): load its modules.
    virtual void cambioCodice(const VoceRifiuto &voce) = 0;
    // The module area follows the list: disabled while no code is listed. The base switches the
    // selector, the navigator and "Salva/Nuovo/Elimina modulo" (off while no code; back on as the
    // loaded module says); a form adds its own controls.
    virtual void abilitaArea(bool abilitata);

    // The picture of the code loaded once its first module is saved: 21 (red) when the card holds no
    // row of the code, else 20 (green); electrical equipment: green only when the card's first row of
    // the code holds a quantity.
    int immagineCodice() const;

private:
    const SezioneModuli &m_sezione;
    TipoModulo m_tipoMod;
    QString m_chiaveLocale;
    QString *m_chiave;
    SelettoreRifiuto *m_selettore = nullptr;
};
