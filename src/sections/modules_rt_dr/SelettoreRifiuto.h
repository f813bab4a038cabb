#pragma once

#include "SezioneModuli.h"
#include "TipiModulo.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class CardForm;
class QCheckBox;
class QComboBox;
class QWidget;
class slxText;

// One item of the waste-code selector.
struct VoceRifiuto
{
    QString chiave;      // "K" + the waste code (unique in the list)
    QString testo;       // what the list shows: the waste code
    QString descrizione; // what the description box shows when the item is chosen
    int immagine = 0;    // 0 none, 20 green dot, 21 red dot (pictures of the main window's list)
};

// The waste-code selector of the section module forms: in the band "Codice rifiuto" the list of
// the card's codes `cmbRif` (an image combo: code and a dot telling whether the code has modules),
// the box "Tutti i CER" `chkAll` (forms that rebuild their list) and the locked description box.
// Nothing can be typed into the list: the digits of a code typed there choose the first item whose
// code begins with them (said when none does); Enter moves on to the field the user fills after the
// code.
//
// The selector owns the list; the form owns what a code means. Choosing another code asks the
// form's `askSave` first (a refusal selects the previous item again) and then hands the chosen item
// to `cambioCodice`, which loads the code's modules. A rebuild (`ricostruisci`, run by the form's
// load and by every change of "Tutti i CER") lists the card's codes, or the reference codes of the
// card's kind, merged with the codes that have modules of the form's kind, keeps the code chosen
// before when it is still listed and loads it again; with no code at all the form's module area is
// disabled through `abilitaArea` and nothing is loaded.
class SelettoreRifiuto : public QObject
{
    Q_OBJECT
public:
    // Design places in twips inside `banda` (the band "Codice rifiuto"): the list at
    // (1680, 60, 1575 x 375), the box at (3360, 120, 1455 x 255), the description from 4860 at
    // `topDescrizione`, 330 high, to the band's right edge. `chiaveRifiuto` is the form's key of the
    // code loaded ("K" + code; empty when none); a form that keeps it over a closing passes storage
    // that outlives it. `conTutti`: the form has the box "Tutti i CER".
    SelettoreRifiuto(CardForm *form, QWidget *banda, const SezioneModuli &sezione, TipoModulo tipoMod,
                     QString *chiaveRifiuto, bool conTutti, int topDescrizione = 60);

    QComboBox *cmbRif() const { return m_cmb; }
    QCheckBox *chkAll() const { return m_chkAll; }
    slxText *descrizione() const { return m_desc; }

    // --- hooks of the form ---
    // True when the module on screen may be left (nothing changed, No, or saved).
    std::function<bool()> askSave;
    // A code was chosen: `chiaveRifiuto` and the description box already hold it. The form loads
    // the code's modules (without focus). Called also when a rebuild chooses the code loaded before.
    std::function<void(const VoceRifiuto &voce)> cambioCodice;
    // The module area becomes usable (a code is listed) or unusable (no code); called only when the
    // state changes. The selector's own list is switched with it.
    std::function<void(bool abilitata)> abilitaArea;
    // Closes the form's module set (a rebuild leaves it closed until the code is loaded again).
    std::function<void()> chiudiModuli;
    // The field Return in the list goes on to, the code chosen: the module's first field past the
    // band. Null (or unset): Return moves on as Tab does.
    std::function<QWidget *()> dopoCodice;
    // Pixels left free between the description and the band's right edge.
    int margineDescrizione = 8;

    // Fills the list with `voci` (forms that build their own list) without choosing anything.
    void riempi(const QVector<VoceRifiuto> &voci);
    // Selects the item of `chiave` and runs the code switch without the save question; the first
    // item when `chiave` is not listed. Nothing when the list is empty (the empty state is shown).
    void scegli(const QString &chiave);
    // The Click of "Tutti i CER" (also run by the form's load with the box clear).
    void ricostruisci();
    // The code switch of a choice made in the list: nothing for the code already loaded; otherwise
    // asks to save, then loads the chosen code.
    void cambia();

    // The chosen item (null when the list is empty).
    const VoceRifiuto *voceCorrente() const;
    int conteggio() const { return m_voci.size(); }
    const VoceRifiuto &voce(int i) const { return m_voci.at(i); }
    // Sets the picture of the item of `chiave` (a code's first module saved, its last deleted).
    void impostaImmagine(const QString &chiave, int immagine);
    // Whether a code is listed (the module area is usable).
    bool haCodici() const { return !m_voci.isEmpty(); }

    // The merge of the rebuild: the card's codes and the codes with modules, both sorted by code;
    // `totali` holds each module code's card total (Null when no card row has a quantity).
    struct Riga
    {
        QString codice, descrizione;
    };
    static QVector<VoceRifiuto> unisci(const QVector<Riga> &codici, const QVector<Riga> &moduli,
                                       const QVector<bool> &verdi);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void aggiungi(const VoceRifiuto &v);
    void mostraVuoto();
    void impostaAbilitato(bool abilitato);
    void carica(int indice);
    // A character typed in the list: the item of the code typed so far is chosen, as with the arrows.
    void cercaCodice(QChar c);

    CardForm *m_form;
    const SezioneModuli &m_sezione;
    TipoModulo m_tipoMod;
    QString *m_chiave;
    QWidget *m_banda;
    QComboBox *m_cmb = nullptr;
    QCheckBox *m_chkAll = nullptr;
    slxText *m_desc = nullptr;
    QVector<VoceRifiuto> m_voci;
    bool m_ignoraClick = false;
    QString m_cercato; // the code typed so far in the list, until another key or the focus leaves
};
