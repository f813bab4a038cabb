#pragma once

#include "ModuloRtDr.h"

#include <QVector>

// The received module RT of the vehicle, electrical-equipment and packaging cards (RT_VEIC, RT_RAEE,
// RT_IMB): for a waste code the card received, who delivered it (a firm in Italy, a foreign one, or
// private persons) and how much. One row of the section's module table of kind RT.
//
// The code list holds the codes the card received (packaging: per circuit, CONAI or extra CONAI, so
// that one code may be listed twice), then the codes whose received modules the card no longer
// backs, marked red. The code chosen last is chosen again at the next opening. Vehicles and
// electrical equipment have the private origin; packaging has none.
class ModuloRT : public ModuloRtDr
{
    Q_OBJECT
public:
    explicit ModuloRT(Sezione sezione, QWidget *parent = nullptr);
    ~ModuloRT() override;

    void caricaModulo(bool conFocus) override;
    Salvataggio salvaModulo() override;

    // The items of the code list of card `scheda`: its received codes in code order (packaging:
    // code, then circuit), each green when it has modules, then the codes of modules the card does
    // not list, red. Card codes the waste catalogue lacks are not listed.
    static QVector<VoceRifiuto> elencoCodici(Sezione sezione, qint32 scheda);
    // The text of an orphan item.
    static QString testoOrfano();

protected:
    bool apri() override;
    void cambioCodice(const VoceRifiuto &voce) override;

private:
    bool conPrivati() const { return sezione().rt.conPrivati; }

    qint32 m_idScheda = 0;
};

// Registers RT_VEIC, RT_RAEE and RT_IMB.
void registraModuliRT();
