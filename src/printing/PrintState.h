#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class Connection;
class clsPDFCreator;

// A print and what it needs of the program: whoever starts a print gives the database, the folder
// and the years; the print procedures keep in it the writer, the declaration and the row base of
// the page under way. Every print procedure receives it.
struct PrintState
{
    PrintState(Connection *database, const QString &folder, qint32 processingYear, qint32 referenceYear);
    PrintState(const PrintState &) = delete;
    PrintState &operator=(const PrintState &) = delete;
    ~PrintState();

    Connection *cnn;          // this year's database
    QString cartella;         // the program folder, where the print files go (ends in "/")
    qint32 annoElaborazione;  // the processing year, in the names of the print files
    qint32 annoDichiarazione; // the reference year of the declarations

    std::unique_ptr<clsPDFCreator> pdf; // the writer of the print under way
    qint32 saIDStampa = 0;              // the declaration being printed
    QString codFiscStampa;              // its tax code, drawn in the header objects
    qint32 annoStampa = 0;              // the reference year, drawn in the header objects
    float rigaBase = 0.0f;              // row base (cm): row r of a block lies at rigaBase - r x step
    qint32 provinciaElenco = 0;         // chamber-of-commerce province of the list; 0 = all
};

// What a print has to tell the user when it ends: nothing (an empty text), or a message box with
// this text and style, titled `titolo` or, when that is empty, with the program's caption.
struct EsitoStampa
{
    QString testo;
    int stile = 0;
    QString titolo;
};
