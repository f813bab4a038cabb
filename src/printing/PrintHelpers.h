#pragma once

#include "PrintState.h"
#include "Recordset.h"
#include "TipiModulo.h"
#include "Value.h"

#include <QList>
#include <QString>

#include <memory>

// The drawing and formatting procedures that every print uses on the open page of `pdf`.
// Coordinates are centimetres on the A4 page, origin at the lower left corner, y upwards.
// Alignment: 0 x is the left end of the text, 1 its right end, 2 its centre.

// Draws the value (Null: an empty text) at (x, y). When row is not 0, y first becomes
// rigaBase - step x row, and the caller's y keeps it. The caller's x is left unchanged.
void scriviCampo(PrintState &ps, const Value &value, float &y, float x, const QString &font, float size,
                 qint32 row, float step, qint32 align);
// As scriviCampo, and the caller's x receives the left end at which the text was drawn.
void scriviTesto(PrintState &ps, const Value &value, float &y, float &x, const QString &font, float size,
                 qint32 row, float step, qint32 align);
// Shorthands for a text at a row of the current block, when the caller keeps neither x nor y.
void scriviRiga(PrintState &ps, const Value &value, float x, const QString &font, float size, qint32 row,
                float step = 0.5f, qint32 align = 0);

// A stroked rectangle with its lower left corner at (x, y); note the order of the arguments.
void disegnaBox(PrintState &ps, float y, float height, float width, float x);
// A title band: a rectangle 18 cm wide from x 1.5, the text centred on x 10.5 at y + 0.1.
void bandaTitolo(PrintState &ps, const QString &text, float y, float height, float size);
// A read-only recordset on this year's database; the values are bound to the "?" marks.
std::unique_ptr<Recordset> apriRecordset(PrintState &ps, const QString &sql, const QList<Value> &params = {});
// The rows of a query, or nullptr (the recordset closed) when it has none.
std::unique_ptr<Recordset> apriSeNonVuoto(PrintState &ps, const QString &sql,
                                          const QList<Value> &params = {});
void scalaOrizzontale(PrintState &ps, float percent);
// The page's label, centred at the bottom.
void piePagina(PrintState &ps, const QString &text);
// The two notes at the top of a card or module page.
void noteScheda(PrintState &ps);
// A black butt-capped line; width, colour and cap stay in force for the rest of the page.
void disegnaLinea(PrintState &ps, float x1, float y1, float x2, float y2, float width);

// A quantity with grouping and the given decimals (".000"); empty for Null, 0 or a non-number.
QString formatoQuantita(const Value &value, const QString &decimals);
// " Kg" for 1, " t" for 2, empty for anything else.
QString testoUnita(const Value &unit);
// The unit of a card that prints one on every row: tonnes for 2; kilograms (in the card's own
// spelling) for 1 and for a unit never set (0 or Null, the column default); nothing otherwise.
QString unitaScheda(const Value &unit, const QString &kilograms);
// "[X]" for a true (non-zero) value, "[ ]" for false or Null.
QString casella(const Value &flag);
// The row count of a query; 0 when it has none.
qint32 contaRighe(PrintState &ps, const QString &sql, const QList<Value> &params = {});
// The number of modules of a kind of a waste card.
qint32 contaModuliRif(PrintState &ps, TipoModulo tipo, qint32 rifID);

// Page frame of a card or module page: the page begun, text 120 % wide, the two notes and the
// header object ("CodFiscAnno2" or "CodFisc2").
void apriPaginaScheda(PrintState &ps, const QString &headerObject);

// The print fonts by their resource names: values, labels, bands and headings, footer, header values.
inline const QString Fnt0 = QStringLiteral("Fnt0");
inline const QString Fnt1 = QStringLiteral("Fnt1");
inline const QString Fnt2 = QStringLiteral("Fnt2");
inline const QString Fnt3 = QStringLiteral("Fnt3");
inline const QString Fnt4 = QStringLiteral("Fnt4");

// A text at a fixed y: a label (default "Fnt1" 8) or a value (default "Fnt0" 10).
void etichetta(PrintState &ps, const QString &text, float y, float x, float size = 8.0f,
               const QString &font = Fnt1, qint32 align = 0);
void valore(PrintState &ps, const Value &value, float y, float x, qint32 align = 0, float size = 10.0f,
            const QString &font = Fnt0);
// A label on a row of the current block (default "Fnt1" 8 at x 1.6, rows 0.5 apart).
void etichettaRiga(PrintState &ps, qint32 row, const char *text, float x = 1.6f, const QString &font = Fnt1,
                   float step = 0.5f);
// A column of the current row of a recordset as a value ("Fnt0" 10) on a row of the current block.
void valoreRiga(PrintState &ps, const Recordset &r, qint32 row, const char *column, float x,
                float step = 0.5f);
// A counterpart's unit from row `first`: province, municipality, the captions of street and number
// with their values on the next row, and the postcode.
void bloccoIndirizzo(PrintState &ps, const Recordset &r, qint32 first);
// The rows of a foreign counterpart (rows 0.6 apart): the heading, the country, the EC code.
void bloccoEstero(PrintState &ps, const Recordset &r, const char *heading, float xHeading,
                  const QString &headingFont, const char *countryLabel, const QString &countryFont);
// The first three rows of a transporter's block: the heading, its tax code and its name.
void righeVettore(PrintState &ps, const Recordset &r);
// A module's number and waste code of a section card: the caption "n° progressivo Modulo " + the
// module's short name at x 1.6 with its number ("00000") at 6.5, "Codice rifiuto" at 12.5 with the
// code at xCode, on a row of the current block.
void righeNumeroModulo(PrintState &ps, qint32 row, float step, const QString &shortName, qint32 number,
                       const Value &code, float xCode);

// A date with the picture "dd / mm / yyyy"; Null gives an empty text.
QString testoData(const Value &date, const QString &picture = QStringLiteral("dd / mm / yyyy"));
// A whole number with a picture of zeros ("0000"); Null gives an empty text.
QString testoNumero(const Value &number, const QString &picture);

// The operations table of a section card's waste rows, rows from 0, in ascending position:
// column 0 waste code, 1 position as text, 2 quantity text, 3 unit text, 4 printed flag ("0" not
// yet printed, "-1" printed). Rows whose cells are all empty never match.
using TabellaOperazioni = QList<QStringList>;

// The first index from 1 whose element equals the value; -1 when none (index 0 is never looked at).
qint32 indiceValore(const QStringList &array, const QString &value);
// The first row with this code and position; when the mark column is not 0 its cell is set to
// "-1". -1 when no row matches.
qint32 trovaOperazione(TabellaOperazioni &table, const QString &code, qint32 position, qint32 markColumn);
// Draws, one a row from rowCounter on, the rows of a position not yet printed, and marks them.
// A mark column of 0 draws nothing.
void stampaOperazioni(PrintState &ps, TabellaOperazioni &table, qint32 position, qint32 &rowCounter,
                      qint32 markColumn, float step, float xCode, float xQuantity, float xUnit, float size);
