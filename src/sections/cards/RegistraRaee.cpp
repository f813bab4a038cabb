#include "RegistraRaee.h"

#include "FormRegistry.h"
#include "ListBand.h"
#include "ModuloProvvisorio.h"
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
    // the modules of the cards are not part of this version yet
    struct Modulo
    {
        const char *name;
        const char *caption;
    };
    const Modulo moduli[] = {{"RT_RAEE", "Moduli RT-RAEE"},
                             {"DR_RAEE", "Moduli DR-RAEE"},
                             {"TE_RAEE", "Moduli TE-RAEE"},
                             {"MG_RAEE", "Modulo MG-RAEE"}};
    for (const Modulo &m : moduli) {
        const QString caption = QString::fromUtf8(m.caption);
        FormRegistry::set(QString::fromLatin1(m.name), [caption](QWidget *) {
            auto *f = new ModuloProvvisorio(caption);
            lists::finestraFissa(f);
            return f;
        });
    }
}
