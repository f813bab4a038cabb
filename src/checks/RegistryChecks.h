#pragma once

class CheckState;

// The checks of the declaration's own cards: MAT (secondary materials) against the recovery
// operations of the waste section, SA-AUT (authorisations, incineration, landfills) against the
// sections and the management modules of every section.
class RegistryChecks
{
public:
    explicit RegistryChecks(CheckState &st) : m_st(st) {}

    void controllaMateriali();
    void controllaAutorizzazioni(bool vfuPresente, bool traRaeePresente);

private:
    CheckState &m_st;
};
