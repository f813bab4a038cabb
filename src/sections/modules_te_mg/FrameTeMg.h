#pragma once

#include "SezioneModuli.h"

#include <QVector>

#include <initializer_list>

class QWidget;
class slxButton;
class slxLabel;

// What the transporters (TE) and management (MG) module forms of the three special sections share
// of their frame: the section colours of the form, its caption band, its button bar and the bar's
// buttons; and the places of the bar's buttons.
namespace frame_te_mg {

enum class Famiglia { Te, Mg };

struct Colori
{
    OleColor banda;       // the caption band
    OleColor barra;       // the button bar
    OleColor titolo;      // the caption band's text
    OleColor testo;       // the buttons' text
    OleColor sfondoTesti; // the buttons' background
    OleColor sopra;       // the buttons' text under the mouse and while pressed
};

const Colori &colori(Sezione sezione, Famiglia famiglia);

// Design sizes of the bar and its buttons, in twips.
constexpr int kAltezzaBarra = 495;
constexpr int kAltezzaTitolo = 435;
constexpr int kLarghezzaPulsante = 2295, kAltezzaPulsante = 375, kTopPulsante = 60, kMargine = 60;

// Lefts of the TE bar's four buttons ("Salva modulo", "Nuovo modulo", "Elimina modulo", "Chiudi")
// for a client width `larghezza`: the first at `margine`, the last as far from the right edge, the
// middle two with equal gaps (the gap truncated toward zero, so a bar too narrow overlaps them).
QVector<int> barraTe(int larghezza, int margine = kMargine, int pulsante = kLarghezzaPulsante);
// Lefts of the MG bar's three buttons ("Salva modulo", "Elimina modulo", "Chiudi"): the first at
// `margine`, the second centred, the last as far from the right edge as the first from the left.
QVector<int> barraMg(int larghezza, int margine = kMargine, int pulsante = kLarghezzaPulsante);

// Colours the caption band, the bar and the bar's buttons (the form's background is the section's);
// the buttons' captions are bold.
void colora(const Colori &c, slxLabel *titolo, slxLabel *barra, std::initializer_list<slxButton *> pulsanti);

// Lays the bar out along the bottom edge of `form` and its buttons by `barraTe` (four buttons) or
// `barraMg` (three), in the design sizes.
void disponiBarra(QWidget *form, slxLabel *barra, const QVector<slxButton *> &pulsanti);

} // namespace frame_te_mg
