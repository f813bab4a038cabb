#pragma once

#include "SchedaRifiuto.h"

// Card RIF: one waste code of the current declaration with its physical states and nine quantities
// on the waste's origin, transport, destination and treatment in the local unit; the parent of the
// modules RT, DR, TE, MG and RE. Publishes the card it shows in the settings object's RifID.
class SezRif : public SchedaRifiuto
{
    Q_OBJECT
public:
    explicit SezRif(QWidget *parent = nullptr);
    ~SezRif() override;

    comboKgt *kgt(int i) const { return m_kgt[i]; }

    bool controllaScheda() override;
    // Does nothing (and is not refused) while the card has no accepted code.
    Salvataggio salvaScheda() override;
    void apriModulo(qint32 codice) override;
    // Before module MG: the reminder for packaging and electrical-equipment waste codes.
    void avvisoImballaggiRaee();

protected:
    void dopoNuovaScheda() override;
    int altezzaMinima() const override { return 8355; }
    QString nomeModulo(qint32 codice) const override;
    void chiudi() override;

private:
    comboKgt *m_kgt[9] = {};
};
