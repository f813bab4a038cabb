#pragma once

#include "AppError.h"
#include "Value.h"

#include <QString>

class QTreeWidget;
class QWidget;
class Recordset;

// Form procedures.
bool setClessidra(bool on);
void centraForm(QWidget *form);
void enterTab(int &keyAscii);
qint32 adattaColonna(QTreeWidget *lv, int colIndex, qint32 visibleRows, bool afterAdd, int colCount);

// Message procedures.
// Shows an error: title heading + " (" + hex number + ")", or "Errore codice: " + hex when the
// heading is empty; body description, CR, source.
void msgErrore(const QString &heading, const AppError &error);

// Prompt procedures.
bool confermaElimina(const QString &what);
bool chiediSalva(bool &cancel, int unloadMode, bool modified, const QString &prompt);
bool chiediSalvaModifiche(bool &cancel, bool modified, const QString &prompt);
bool confermaDuplicato(Recordset &rs);
