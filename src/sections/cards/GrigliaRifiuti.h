#pragma once

class CardForm;
class QWidget;
class slxGrid;

// The waste grid of the section cards: columns code, description (the expanded column), quantity
// ("#,##0.000", 7 + 3 digits) and unit, column 0 hidden, a 540-twip header row in bold, word wrap.
// A value being typed into a cell lights the card's "Salva" at once, as in a box, so that its access
// letter saves it. `scheda`: the card; `parent`: the page that shows the grid; `larghezzaCodice`: the
// width of the code column in twips; `codiceModificabile`: codes are typed in.
slxGrid *nuovaGrigliaRifiuti(CardForm *scheda, QWidget *parent, int larghezzaCodice, bool codiceModificabile);
