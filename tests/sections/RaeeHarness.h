#pragma once

#include "CardTestSupport.h"
#include "Value.h"

#include <QString>

#include <gtest/gtest.h>

class SchedaRaee;

// The program started on a copy of the electrical-equipment fixture with the cards and the
// waste-code tree registered. Declaration 20 holds TRA-RAEE cards of categories 3 and 7 and
// CR-RAEE cards of categories 4 and 6; declaration 21 holds none.
class RaeeTest : public CardTest
{
protected:
    SchedaRaee *apriTra(qint32 saID = 20);
    SchedaRaee *apriCr(qint32 saID = 20);

    // The stored waste rows of a card as "position:code:quantity:unit", in key order.
    static QStringList righe(qint32 srID);
    // The codes of a card's modules, in key order.
    static QStringList moduli(qint32 srID);
    static void shot(const QString &name) { salvaSchermata(name); }

private:
    SchedaRaee *apri(qint32 saID, qint32 id, const char *name);
};
