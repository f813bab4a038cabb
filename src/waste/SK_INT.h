#pragma once

#include "SchedaRifiuto.h"

// Card INT: one waste code that the local unit traded or brokered without holding it, with its
// physical states and one quantity; the parent of the modules UO and UD. Publishes the card it
// shows in the settings object's IntID.
class SK_INT : public SchedaRifiuto
{
    Q_OBJECT
public:
    explicit SK_INT(QWidget *parent = nullptr);
    ~SK_INT() override;

    comboKgt *kgt() const { return m_kgt; }

    bool controllaScheda() override;

protected:
    QString codiceNuovaRiga() const override;
    QString nomeModulo(qint32 codice) const override;

private:
    comboKgt *m_kgt = nullptr;
};
