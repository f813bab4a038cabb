#include "GrigliaRifiuti.h"

#include "CardForm.h"
#include "ReturnKey.h"
#include "slxGrid.h"

slxGrid *nuovaGrigliaRifiuti(CardForm *scheda, QWidget *parent, int larghezzaCodice, bool codiceModificabile)
{
    auto *g = new slxGrid(parent);
    g->setRows(0);
    g->delColumn(1);
    struct Col
    {
        const char *caption;
        int width;
        TipoCampo type;
        int align, len, dec;
        bool editable;
    };
    const Col cols[4] = {{"Cod. CER", larghezzaCodice, TipoCampo::Testo, 4, 6, 0, codiceModificabile},
                         {"Descrizione", 1500, TipoCampo::Testo, 1, 0, 0, false},
                         {"Quantità", CardForm::kLarghezzaQuantita, TipoCampo::Decimale, 7, 7, 3, true},
                         {"Umi", 750, TipoCampo::Unita, 4, 0, 0, true}};
    for (const Col &c : cols) {
        auto col = g->AddColumn(QString::fromUtf8(c.caption), c.width, true);
        col->CaptionAlign = 4;
        col->FieldType = c.type;
        col->FieldAlign = c.align;
        col->FieldLen = c.len;
        col->FieldDec = c.dec;
        col->Editable = c.editable;
        if (c.type == TipoCampo::Decimale)
            col->FieldFormat = QStringLiteral("#,##0.000");
    }
    g->setFixedWidth(0);
    g->setFixedHeight(540);
    QFont bold = g->FontFixed();
    bold.setBold(true);
    g->setFontFixed(bold);
    g->setWordWrap(true);
    g->setExpandedCol(2);
    g->setAllowDelete(true);
    g->setAllowInsert(false);
    // entered by keys on the first row's quantity: the code takes a value on an insertion row only
    g->setEntryCol(3);
    // typing a code on the code column finds its row (on an insertion row the code is typed into
    // it: the card names those rows), and Return after a quantity goes down to the next code's
    // quantity, the column the user types in (the unit stays a Right arrow away); where a code typed
    // on an insertion row is accepted, the card puts the current cell on its quantity
    g->setCodeCol(1);
    g->setReturnMove(returnkey::move(returnkey::Control::GridOfCodesValue));
    g->Refresh();
    // the card's "Salva" lit by a value as it is typed, off again when it is typed back or dropped
    scheda->controllaAllUscita(g);
    return g;
}
