#include "RegistraSchedeVfu.h"

#include "FormRegistry.h"
#include "ListBand.h"
#include "ModuloProvvisorio.h"
#include "SchedaVfu.h"

void registraSchedeVfu()
{
    for (qint32 tipo = 1; tipo <= 3; ++tipo) {
        FormRegistry::set(SchedaVfu::nomeFinestra(tipo), [tipo](QWidget *) {
            auto *card = new SchedaVfu(tipo);
            // a workspace child that the user can neither move nor resize
            lists::finestraFissa(card);
            return card;
        });
    }
    struct Modulo
    {
        const char *name;
        const char *caption;
    };
    const Modulo moduli[] = {{"RT_VEIC", "Moduli RT-VEIC"},
                             {"DR_VEIC", "Moduli DR-VEIC"},
                             {"TE_VEIC", "Moduli TE-VEIC"},
                             {"MG_VEIC", "Moduli MG-VEIC"}};
    for (const Modulo &m : moduli) {
        const QString caption = QString::fromUtf8(m.caption);
        FormRegistry::set(QString::fromLatin1(m.name), [caption](QWidget *) {
            auto *modulo = new ModuloProvvisorio(caption);
            lists::finestraFissa(modulo);
            return modulo;
        });
    }
}
