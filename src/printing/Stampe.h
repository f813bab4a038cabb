#pragma once

#include "PrintState.h"
#include "Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The prints of the cards and modules of a declaration. Each draws its own whole pages on `pdf`
// for the declaration `saIDStampa`, and draws nothing when its section has no data.

void printSA1(PrintState &ps);
void printSAAUT(PrintState &ps);
void printMAT(PrintState &ps);
// The section whose secondary-materials table a card's page draws: vehicles (8 materials), packaging
// (7), electrical equipment treatment (7).
enum class MaterialiSezione : qint32 { Veicoli = 1, Imballaggi = 2, Raee = 3 };
// The secondary-materials table inside a section card's page; a value outside MaterialiSezione draws
// nothing. The texts of material k stand at offset + k of both lists. On return rowCounter has grown
// by one (the title's row) and ruleY holds the y of the closing rule.
void printMateriali(PrintState &ps, qint32 &rowCounter, float &ruleY, float baseY, float rowHeight,
                    float frameTop, const QStringList &quantities, const QStringList &units, qint32 offset,
                    float xQuantity, float xUnit, MaterialiSezione sezione);

// Waste section: every RIF card, each followed by its RT, TE, MG, DR and RE modules.
void printRIF(PrintState &ps);
void printRT(PrintState &ps, qint32 rifID, qint32 cardNumber, const QString &wasteCode);
void printTE(PrintState &ps, qint32 rifID, qint32 cardNumber, const QString &wasteCode);
void printDR(PrintState &ps, qint32 rifID, qint32 cardNumber, const QString &wasteCode);
void printRE(PrintState &ps, qint32 rifID, qint32 cardNumber, const QString &wasteCode);
// One MG module on one page, or two when it has both disposal and art. 191 data (or when its
// lists would run past the footer). Section 0 waste, 1 vehicles and packaging, 2 electrical
// equipment. The query returns the module row joined with its operation rows.
void printMG(PrintState &ps, qint32 cardId, qint32 number, const QString &wasteCode, const QString &sql,
             const QList<Value> &params, qint32 section, qint32 cardType, qint32 plantType, qint32 mgNumber);

// Intermediation section: every INT card, each followed by its UO and UD modules.
void printINT(PrintState &ps);
void printUO(PrintState &ps, qint32 intID, qint32 cardNumber, const QString &wasteCode);
void printUD(PrintState &ps, qint32 intID, qint32 cardNumber, const QString &wasteCode);

// Modules of the section cards, each after its card: card kind 1 AUT, 2 ROT, 3 FRA, 100 or more
// the packaging card; for the electrical equipment cards the card type (1 TRA-RAEE, 2 CR-RAEE) and
// the category. Modules are numbered from 1 within each card (each category).
void printModuliRT(PrintState &ps, qint32 kind);
void printModuliRTRaee(PrintState &ps, qint32 srTipo, qint32 srRAEE);
void printModuliDR(PrintState &ps, qint32 kind);
void printModuliDRRaee(PrintState &ps, qint32 srTipo, qint32 srRAEE);
void printModuliTE(PrintState &ps, qint32 kind);
void printModuliTERaee(PrintState &ps, qint32 srTipo, qint32 srRAEE);
void printModuliMG(PrintState &ps, qint32 kind);
void printModuliMGRaee(PrintState &ps, qint32 srTipo, qint32 srRAEE);

// End-of-life vehicle cards, each followed by its modules.
void printAUT(PrintState &ps);
void printROT(PrintState &ps);
void printFRA(PrintState &ps);
// Packaging card and its modules.
void printIMB(PrintState &ps);
// Electrical equipment cards: every category of a kind, or one category; each card followed by its
// modules.
void printTRA(PrintState &ps);
void printCR(PrintState &ps);
void printSchedaTRA(PrintState &ps, qint32 srRAEE);
void printSchedaCR(PrintState &ps, qint32 srRAEE);

// The list of declarations, all (0) or those of one chamber-of-commerce province.
EsitoStampa printElenco(PrintState &ps, qint32 province);
void printPaginaElenco(PrintState &ps);
