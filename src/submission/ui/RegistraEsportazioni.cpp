/*
 * Hooks the export and import dialogs into the program through callbacks: factories looked up by
 * name, a repair step for the moment the database is open, and a trial for the check runs. The
 * trial turns each field error the writer reports into the record a check run can list.
 */
#include "RegistraEsportazioni.h"

#include "CheckRun.h"
#include "EtichetteCampi.h"
#include "FormRegistry.h"
#include "Importa.h"
#include "ProvaScrittura.h"
#include "Startup.h"
#include "expForm.h"
#include "expList.h"

#include <memory>

void registraEsportazioni()
{
    FormRegistry::set(QStringLiteral("expForm"), [](QWidget *p) { return new expForm(p); });
    FormRegistry::set(QStringLiteral("Importa"), [](QWidget *p) { return new Importa(p); });
    FormRegistry::set(QStringLiteral("expList"), [](QWidget *p) { return new expList(p); });
    // at start, an export that stopped before its end is put right once the database is open
    setPassoDatabaseAperto([]() { riparaEsportazioniInterrotte(); });
    registraProvaEsportazione();
}

ValoreNonEsportabile valoreNonEsportabile(const submission::FieldError &e)
{
    return {submission::schedaDi(e),
            submission::etichettaCampo(e),
            e.value,
            e.caratteri,
            submission::descrizioneGuasto(e),
            e.motivo};
}

void registraProvaEsportazione()
{
    // One ProvaScrittura is made for each connection handed in; the returned function shares it,
    // so it serves every saID tried and lives as long as that function.
    CheckRun::setProvaEsportazione([](Connection &cnn) -> ProvaEsportazione {
        auto prova = std::make_shared<submission::ProvaScrittura>(cnn);
        return [prova](qint32 saID) {
            QVector<ValoreNonEsportabile> valori;
            for (const submission::FieldError &e : prova->valoriNonScrivibili(saID))
                valori.append(valoreNonEsportabile(e));
            return valori;
        };
    });
}
