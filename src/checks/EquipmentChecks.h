#pragma once

class CheckState;

// The electrical and electronic equipment section: each TRA-RAEE and CR-RAEE card's rows against
// its modules RT-RAEE, DR-RAEE, TE-RAEE and MG-RAEE, code by code, and the card's totals.
class EquipmentChecks
{
public:
    explicit EquipmentChecks(CheckState &st) : m_st(st) {}

    // True when the declaration holds at least one card of the section; a TRA-RAEE card sets the
    // run's TRA-RAEE flag.
    bool controllaRaee();

private:
    CheckState &m_st;
};
