/*
 * Provides the layer between the section prints and the PDF writer: placing text on rows, drawing
 * boxes and lines, formatting values and running queries. Most text goes through scriviTesto,
 * which works out y from the rigaBase of PrintState, so the caller sets that base before using the
 * row helpers. Drawing needs an open page in ps.pdf, and the queries need the connection in
 * ps.cnn. The operations table is shared by trovaOperazione and stampaOperazioni, which use a mark
 * column to keep a row from being printed twice.
 */
#include "PrintHelpers.h"

#include "AppError.h"
#include "Format.h"
#include "NullValues.h"
#include "PrintState.h"
#include "clsPDFCreator.h"

// x is taken by value, so the left end that scriviTesto writes back changes only this copy, while
// y passes through to the caller.
void scriviCampo(PrintState &ps, const Value &value, float &y, float x, const QString &font, float size,
                 qint32 row, float step, qint32 align)
{
    scriviTesto(ps, value, y, x, font, size, row, step, align);
}

void scriviTesto(PrintState &ps, const Value &value, float &y, float &x, const QString &font, float size,
                 qint32 row, float step, qint32 align)
{
    // Rows count downwards: with rigaBase 26, step 0.5 and row 6, y becomes 23.0. Row 0 means that
    // the caller's y is used as it is.
    if (row != 0)
        y = ps.rigaBase - step * float(row);
    ps.pdf->DrawText(x, y, nvlStr(value), font, size, align, 0.0f);
}

void scriviRiga(PrintState &ps, const Value &value, float x, const QString &font, float size, qint32 row,
                float step, qint32 align)
{
    // This y is only a place for the computed value. Row 0 would draw at the bottom edge of the
    // page, so rows start at 1 here.
    float y = 0.0f;
    scriviCampo(ps, value, y, x, font, size, row, step, align);
}

void disegnaBox(PrintState &ps, float y, float height, float width, float x)
{
    float ray = 0.0f;
    ps.pdf->Rectangle(x, y, width, height, 1, ray);
}

void bandaTitolo(PrintState &ps, const QString &text, float y, float height, float size)
{
    disegnaBox(ps, y, height, 18.0f, 1.5f);
    float x = 10.5f;
    ps.pdf->DrawText(x, y + 0.1f, text, QStringLiteral("Fnt2"), size, 2, 0.0f);
}

std::unique_ptr<Recordset> apriRecordset(PrintState &ps, const QString &sql, const QList<Value> &params)
{
    auto rs = std::make_unique<Recordset>();
    rs->open(sql, *ps.cnn, Recordset::LockType::ReadOnly, params);
    return rs;
}

// A returned recordset is still open and belongs to the caller. The null result lets a print skip
// a block that has no rows.
std::unique_ptr<Recordset> apriSeNonVuoto(PrintState &ps, const QString &sql, const QList<Value> &params)
{
    auto rs = apriRecordset(ps, sql, params);
    if (!rs->eof())
        return rs;
    rs->close();
    return nullptr;
}

void scalaOrizzontale(PrintState &ps, float percent)
{
    ps.pdf->SetTextHorizontalScaling(percent);
}

void piePagina(PrintState &ps, const QString &text)
{
    float x = 10.5f;
    ps.pdf->DrawText(x, 1.5f, text, QStringLiteral("Fnt3"), 12.0f, 2, 0.0f);
}

void noteScheda(PrintState &ps)
{
    float x = 10.5f;
    ps.pdf->DrawText(
        x, 28.0f,
        QStringLiteral("La scheda può essere utilizzata esclusivamente ad uso interno dal dichiarante"),
        QStringLiteral("Fnt1"), 10.0f, 2, 0.0f);
    // x has to be set again, because DrawText puts the left end of the centred text into it.
    x = 10.5f;
    ps.pdf->DrawText(x, 27.5f,
                     QStringLiteral("Questa sezione deve essere presentata esclusivamente via telematica"),
                     QStringLiteral("Fnt1"), 10.0f, 2, 0.0f);
}

void disegnaLinea(PrintState &ps, float x1, float y1, float x2, float y2, float width)
{
    // Width, colour and cap are set before MoveTo because PDF does not allow graphics state
    // changes between building a path and painting it.
    ps.pdf->SetLineWidth(width);
    ps.pdf->SetColorStroke(0);
    ps.pdf->SetLineCap(0);
    ps.pdf->MoveTo(x1, y1);
    ps.pdf->LineTo(x2, y2, 1);
}

QString formatoQuantita(const Value &value, const QString &decimals)
{
    Currency amount;
    if (value.isNumber()) {
        amount = value.toCurrency();
    } else if (value.type() == Value::Type::Text) {
        // Text is accepted when it converts to a Currency. Text that does not convert gives an
        // empty result here, so the AppError does not stop the print.
        try {
            amount = value.toCurrency();
        } catch (const AppError &) {
            return QString();
        }
    } else {
        return QString();
    }
    // Zero prints as a blank cell, whether it came as a number or as text.
    if (amount.isZero())
        return QString();
    // Formatted from the fixed-point value, so no binary fraction creeps into the decimals.
    return formatValue(Value(amount), QStringLiteral("#,##0") + decimals);
}

QString testoUnita(const Value &unit)
{
    if (!unit.isNumber())
        return QString();
    const double code = unit.toDouble();
    if (code == 1.0)
        return QStringLiteral(" Kg");
    if (code == 2.0)
        return QStringLiteral(" t");
    return QString();
}

QString unitaScheda(const Value &unit, const QString &kilograms)
{
    // A value that is not a number counts as 0 and so prints as kilograms, unlike in testoUnita,
    // where it gives an empty text.
    const double code = unit.isNumber() ? unit.toDouble() : 0.0;
    if (code == 2.0)
        return QStringLiteral("t");
    if (code == 0.0 || code == 1.0)
        return kilograms;
    return QString();
}

QString casella(const Value &flag)
{
    bool on = false;
    if (flag.isNumber())
        on = flag.toDouble() != 0.0;
    return on ? QStringLiteral("[X]") : QStringLiteral("[ ]");
}

// Opens and closes its own recordset, so it can be called while the caller is reading another one.
qint32 contaRighe(PrintState &ps, const QString &sql, const QList<Value> &params)
{
    auto rs = apriRecordset(ps, sql, params);
    const qint32 n = rs->eof() ? 0 : rs->recordCount();
    rs->close();
    return n;
}

qint32 contaModuliRif(PrintState &ps, TipoModulo tipo, qint32 rifID)
{
    return contaRighe(ps, QStringLiteral("SELECT mrID FROM ModRif WHERE rifID = ? AND tipoMod = ?"),
                      {rifID, valoreTipoMod(tipo)});
}

// The page must be begun first, since the scaling, the notes and the header all go onto it. The
// header object is one of those recorded by initPdf, and DrawObject stops the print if it is
// absent.
void apriPaginaScheda(PrintState &ps, const QString &headerObject)
{
    ps.pdf->BeginPage();
    scalaOrizzontale(ps, 120.0f);
    noteScheda(ps);
    ps.pdf->DrawObject(headerObject);
}

// Passing row 0 makes scriviTesto keep the given y. y and x are copies, so the caller's values do
// not change.
void etichetta(PrintState &ps, const QString &text, float y, float x, float size, const QString &font,
               qint32 align)
{
    scriviTesto(ps, Value(text), y, x, font, size, 0, 0.0f, align);
}

void valore(PrintState &ps, const Value &value, float y, float x, qint32 align, float size,
            const QString &font)
{
    scriviCampo(ps, value, y, x, font, size, 0, 0.0f, align);
}

QString testoData(const Value &date, const QString &picture)
{
    if (date.isNull() || date.isEmpty())
        return QString();
    return formatValue(date, picture);
}

QString testoNumero(const Value &number, const QString &picture)
{
    if (number.isNull() || number.isEmpty())
        return QString();
    return formatValue(number, picture);
}

// Starting at 1 matches lists whose element 0 is only a filler. A list with fewer than two
// elements gives -1.
qint32 indiceValore(const QStringList &array, const QString &value)
{
    for (qint32 i = 1; i < array.size(); ++i)
        if (array[i] == value)
            return i;
    return -1;
}

// The search ignores the mark, so a row already printed is found again. Column 0 holds the code,
// which is why 0 can stand for "do not mark". value() gives an empty text for a short row instead
// of reading past its end.
qint32 trovaOperazione(TabellaOperazioni &table, const QString &code, qint32 position, qint32 markColumn)
{
    const QString pos = QString::number(position);
    for (qint32 i = 0; i < table.size(); ++i) {
        QStringList &row = table[i];
        if (row.value(0) == code && row.value(1) == pos) {
            if (markColumn != 0 && markColumn < row.size())
                row[markColumn] = QStringLiteral("-1");
            return i;
        }
    }
    return -1;
}

void stampaOperazioni(PrintState &ps, TabellaOperazioni &table, qint32 position, qint32 &rowCounter,
                      qint32 markColumn, float step, float xCode, float xQuantity, float xUnit, float size)
{
    const QString pos = QString::number(position);
    for (QStringList &row : table) {
        if (QString::compare(row.value(1), pos) > 0)
            break;
        // Only a "0" in the mark column lets a row through, so rows that trovaOperazione has
        // already marked "-1" are left out. The size check comes before the cell is written below.
        if (markColumn == 0 || markColumn >= row.size() || row.value(1) != pos ||
            row.value(markColumn) != QStringLiteral("0"))
            continue;
        row[markColumn] = QStringLiteral("-1");
        scriviRiga(ps, row.value(0), xCode, Fnt0, size, rowCounter, step, 2);
        scriviRiga(ps, row.value(2), xQuantity, Fnt0, size, rowCounter, step, 1);
        scriviRiga(ps, row.value(3), xUnit, Fnt0, size, rowCounter, step);
        // The counter is the caller's own, so after the call it stands on the first free row below
        // the printed ones.
        ++rowCounter;
    }
}

// Captions are read as UTF-8 because they may hold accented letters; the column names in
// valoreRiga are plain Latin-1.
void etichettaRiga(PrintState &ps, qint32 row, const char *text, float x, const QString &font, float step)
{
    scriviRiga(ps, QString::fromUtf8(text), x, font, 8.0f, row, step);
}

void valoreRiga(PrintState &ps, const Recordset &r, qint32 row, const char *column, float x, float step)
{
    scriviRiga(ps, r.field(QString::fromLatin1(column)), x, Fnt0, 10.0f, row, step);
}

// Takes five rows: with first 5, province is on 5, municipality on 6, the street and number
// captions on 7, their values on 8 and the postcode on 9.
void bloccoIndirizzo(PrintState &ps, const Recordset &r, qint32 first)
{
    etichettaRiga(ps, first, "Provincia");
    valoreRiga(ps, r, first, "prvDesc", 4.5f);
    etichettaRiga(ps, first + 1, "Comune");
    valoreRiga(ps, r, first + 1, "comDesc", 4.5f);
    etichettaRiga(ps, first + 2, "Via");
    etichettaRiga(ps, first + 2, "N. Civico", 16.0f);
    valoreRiga(ps, r, first + 3, "Via", 1.6f);
    valoreRiga(ps, r, first + 3, "Civico", 16.0f);
    etichettaRiga(ps, first + 4, "C.A.P.");
    valoreRiga(ps, r, first + 4, "CAP", 3.5f);
}

// Rows 1 to 3 are fixed, so the caller places the block by setting rigaBase beforehand.
void bloccoEstero(PrintState &ps, const Recordset &r, const char *heading, float xHeading,
                  const QString &headingFont, const char *countryLabel, const QString &countryFont)
{
    etichettaRiga(ps, 1, heading, xHeading, headingFont, 0.6f);
    etichettaRiga(ps, 2, countryLabel, 2.2f, countryFont, 0.6f);
    valoreRiga(ps, r, 2, "nazDesc", 8.0f, 0.6f);
    etichettaRiga(ps, 3, "Codice Regolamento (CE) 1013/2006", 2.2f, Fnt1, 0.6f);
    valoreRiga(ps, r, 3, "RegCE", 8.0f, 0.6f);
}

void righeNumeroModulo(PrintState &ps, qint32 row, float step, const QString &shortName, qint32 number,
                       const Value &code, float xCode)
{
    scriviRiga(ps, QStringLiteral("n° progressivo Modulo ") + shortName, 1.6f, Fnt1, 8.0f, row, step);
    // The picture pads with zeros, so module 42 prints as 00042.
    scriviRiga(ps, testoNumero(number, QStringLiteral("00000")), 6.5f, Fnt0, 10.0f, row, step);
    scriviRiga(ps, QStringLiteral("Codice rifiuto"), 12.5f, Fnt1, 8.0f, row, step);
    scriviRiga(ps, code, xCode, Fnt0, 10.0f, row, step);
}

// Fills rows 1 to 3 under the current rigaBase, so further rows of the block start at 4. Two
// captions call scriviRiga directly because etichettaRiga always uses size 8, and these need 7.
void righeVettore(PrintState &ps, const Recordset &r)
{
    etichettaRiga(ps, 1, "Trasportatore:", 1.6f, Fnt2);
    scriviRiga(ps, QStringLiteral("Cod. Fiscale"), 1.6f, Fnt1, 7.0f, 2, 0.5f);
    valoreRiga(ps, r, 2, "CodFisc", 4.5f);
    scriviRiga(ps, QStringLiteral("Nome o rag. sociale"), 1.6f, Fnt1, 7.0f, 3, 0.5f);
    valoreRiga(ps, r, 3, "RagSoc", 4.5f);
}
