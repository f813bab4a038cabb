#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class clsPDFCreator;

// The state that every print shares. One print runs at a time, on the user-interface thread.
extern std::unique_ptr<clsPDFCreator> pdf; // the writer of the print under way
extern qint32 saIDStampa;                  // the declaration being printed
extern QString codFiscStampa;              // its tax code, drawn in the header objects
extern qint32 annoStampa;                  // the reference year, drawn in the header objects
extern float rigaBase;                     // row base (cm): row r of a block lies at rigaBase - r x step
extern qint32 provinciaElenco;             // chamber-of-commerce province of the list; 0 = all
