/*
 * Registers two factories that build the same card class from different settings, then prepare its
 * window with lists::finestraFissa() before handing it over.
 */
#include "RegistraRaee.h"

#include "FormRegistry.h"
#include "ListBand.h"
#include "GrigliaRifiuti.h"
#include "SchedaRaee.h"

void registraSchedeRaee()
{
    FormRegistry::set(QStringLiteral("raee_TRA"), [](QWidget *) {
        auto *f = new SchedaRaee(SchedaRaee::impostazioniTra());
        lists::finestraFissa(f);
        return f;
    });
    FormRegistry::set(QStringLiteral("raee_CR"), [](QWidget *) {
        auto *f = new SchedaRaee(SchedaRaee::impostazioniCr());
        lists::finestraFissa(f);
        return f;
    });
}
