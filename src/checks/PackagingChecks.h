#pragma once

class CheckState;

// The packaging section: the card IMB's rows and figures against its modules RT-IMB, DR-IMB,
// TE-IMB and MG-IMB, waste code by waste code, and the card's own totals and materials.
class PackagingChecks
{
public:
    explicit PackagingChecks(CheckState &st) : m_st(st) {}

    // True when the declaration holds a packaging card.
    bool controllaImb();

private:
    CheckState &m_st;
};
