#pragma once

class CheckState;

// The intermediation section: each card's quantity against the sums of its modules of origin
// (UO) and of destination (UD).
class IntermediationChecks
{
public:
    explicit IntermediationChecks(CheckState &st) : m_st(st) {}

    // True when the declaration holds at least one intermediation card.
    bool controllaIntermediazione();

private:
    CheckState &m_st;
};
