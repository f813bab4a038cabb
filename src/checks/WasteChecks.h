#pragma once

#include "Currency.h"

#include <QString>

class CheckState;

// The checks of the waste section: each waste card against its modules (received, delivered,
// produced outside, management) and against itself, and each module on its own.
class WasteChecks
{
public:
    explicit WasteChecks(CheckState &st) : m_st(st) {}

    // Figures of one card's modules, in kilograms.
    struct FigureModuli
    {
        Currency sommaRT, sommaDR, sommaRE;
        Currency mgRecupero, mgSmaltimento, mgGiacenza, mgR13D15;
        qint32 numeroMG = 0;
    };

    // True when the declaration holds at least one waste card.
    bool controllaRifiuti();

private:
    CheckState &m_st;
};
