#pragma once

#include <QtGlobal>

#include <functional>

class vekClass;
class dbClass;
class modalClass;
class mainForm;

// The program's global objects and state, created by start-up and released at shutdown.
extern vekClass *vek;
extern dbClass *db;
extern modalClass *modal;
extern mainForm *frmMain;

extern bool modoSviluppo;           // development mode ("Sviluppo" on the command line)
extern qint32 livelloFiltroRifiuto; // waste-code selection level 0, 2 or 4
extern qint32 finestraCorrente;     // id of the window that fills the workspace
extern qint16 chiusuraInCorso;      // 2 while apriFinestra closes windows, else 0
// Code of the child window that the card in the workspace has open (a module, its list of cards,
// the waste-code tree), 0 when none.
extern qint32 moduloAperto;
// The card row a module opened by the card belongs to (a vehicle card's vfuID), and the code-list
// type the card is laid out from, which the module's lists of codes follow.
extern qint32 idScheda;
extern qint32 codTypeScheda;

// Releases the database object, then the settings object, then the hub. The settings object writes the
// current ids into the INI file as it goes, unless told not to (tests and benchmarks working on a copy).
void rilasciaOggetti(bool scriviImpostazioni = true);

// Ends the program at once, without the shutdown steps (missing database library). Tests
// replace it so that the end can be observed.
[[noreturn]] void terminaProgramma(int code);
void setTerminaProgramma(std::function<void(int)> handler);
