#pragma once

#include "TipoCampo.h"

#include <QString>

// One data column of the editable grid: its header, alignments, width and visibility, whether its
// cells are edited in place, and its type, which decides the in-cell editor and how a value becomes
// cell text and back. Column 0 of a grid has no column.
//
// Types (`FieldType`): the kinds of the typed text box, and `TipoCampo::Unita` for the unit (Kg/t).
// Alignment codes: 0-2 left top/middle/bottom, 3-5 centre, 6-8 right, 9 general (by content).
class gridColumn
{
public:
    QString Caption;
    qint32 CaptionAlign = 4;
    // The unit picker of a unit column; every column is served by picker 0.
    qint32 comboIndex = 0;
    bool Editable = false;
    qint32 FieldAlign = 1;
    qint32 FieldDec = 0;
    QString FieldFormat;
    // Maximum length of a text column's editor; integer digits of a number column's editor.
    qint32 FieldLen = 0;
    // Kept for the container; the grid never reads it.
    QString FieldName;
    TipoCampo FieldType = TipoCampo::Testo;
    bool Visible = true;
    // Twips, while visible.
    qint32 Width = 1440;
};
