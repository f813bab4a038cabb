#pragma once

class QWidget;
class slxGrid;

// The waste grid of the section cards: columns code, description (the expanded column), quantity
// ("#,##0.000", 7 + 3 digits) and unit, column 0 hidden, a 540-twip header row in bold, word wrap.
// `larghezzaCodice`: the width of the code column in twips; `codiceModificabile`: codes are typed in.
slxGrid *nuovaGrigliaRifiuti(QWidget *parent, int larghezzaCodice, bool codiceModificabile);
