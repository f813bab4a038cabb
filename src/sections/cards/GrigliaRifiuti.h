#pragma once

class slxGrid;

// Lays out a waste grid of a section card: no fixed column, the columns "Cod. CER" (code, six
// characters), "Descrizione" (filling the width, never edited), "Quantità" (7 integer and 3 decimal
// digits, "#,##0.000") and "Umi" (the kilogram/tonne picker), a bold caption row 540 twips high,
// word wrap; the Delete key reaches the card, Insert does not. The code column is editable only when
// `codiceModificabile`; the card decides row by row through RequestEdit.
void preparaGrigliaRifiuti(slxGrid *g, bool codiceModificabile);
