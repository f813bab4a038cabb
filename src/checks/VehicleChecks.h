#pragma once

#include "Currency.h"

#include <QString>

class CheckState;

// The end-of-life vehicle section: each card AUT, ROT and FRA against its rows and its modules
// RT-VEIC, DR-VEIC, TE-VEIC and MG-VEIC, code by code, with the card's activity summary.
class VehicleChecks
{
public:
    explicit VehicleChecks(CheckState &st) : m_st(st) {}

    // True when the declaration holds at least one vehicle card.
    bool controllaVfu();

private:
    CheckState &m_st;
};
