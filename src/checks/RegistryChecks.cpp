#include "RegistryChecks.h"

#include "CheckReport.h"
#include "CheckState.h"
#include "Quantita.h"

namespace {

// Column names built once.
QStringList nomi(const char *pattern, int n, int cifre)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QString::fromLatin1(pattern).arg(i, cifre, 10, QChar(u'0'));
    return out;
}

// The items of card MAT; the last is "Altro".
constexpr int kVociMat = 20;

const QStringList &materiali()
{
    static const QStringList n = nomi("msQta%1", kVociMat, 2);
    return n;
}

bool haValore(const Value &v)
{
    return !v.isNull() && !v.isEmpty() &&
           !(v.type() == Value::Type::Text && v.textValue().trimmed().isEmpty());
}

// A capacity that holds no value is not 0.
bool ugualeZero(const Value &v)
{
    return haValore(v) && leggiQta(v).isZero();
}

const QString kMat = QStringLiteral("Scheda MAT");

// Card MAT filled without a recovery in the waste section's MG modules.
void matSenzaRecupero(CheckReport &r, const CheckState &st)
{
    if (st.attivitaRecupero)
        return;
    r.scriviErrore(
        kMat,
        {QStringLiteral("E' stata compilata la scheda MAT, ma non è presente nessun modulo MG con attività"),
         QStringLiteral("di recupero: si ricorda che la scheda MAT può essere compilata solo da soggetti"),
         QStringLiteral("che svolgono attività di recupero di rifiuti.")});
}

// "Altro" the only material.
void matSoloAltro(CheckReport &r, int primoMateriale)
{
    if (primoMateriale == kVociMat)
        r.avvisoSoloAltro(kMat);
}

// Card SA-AUT as its rules see it, with what the sections answered and the run's flags.
struct DatiAutorizzazioni
{
    bool datiVfu = false;         // a vehicle-dismantling authorisation is given
    bool datiRaee = false;        // an electrical-equipment authorisation is given
    bool incenerimento = false;   // incineration selected
    bool coincenerimento = false; // co-incineration selected
    bool senzaCapacita = false;   // one of them selected without any capacity
    bool datiDiscarica = false;   // a landfill class or residual capacity given
    bool vfuPresente = false;
    bool traRaeePresente = false;
    bool attivitaDiscarica = false;
    bool attivitaR1D10 = false;
};

DatiAutorizzazioni leggiAutorizzazioni(const CheckState &st, bool vfuPresente, bool traRaeePresente)
{
    auto campo = [&st](const char *name) { return st.campo(QLatin1String(name)); };
    DatiAutorizzazioni a;
    a.datiVfu = haValore(campo("vfuAut208")) || haValore(campo("vfuAut216"));
    a.datiRaee = haValore(campo("raeeAut208")) || haValore(campo("raeeAut216"));
    a.incenerimento = leggiLong(campo("Incenerimento")) != 0;
    a.coincenerimento = leggiLong(campo("Coincenerimento")) != 0;
    a.senzaCapacita = (a.incenerimento && ugualeZero(campo("incQta")) && ugualeZero(campo("incRifP")) &&
                       ugualeZero(campo("incRifNP"))) ||
                      (a.coincenerimento && ugualeZero(campo("conQta")) && ugualeZero(campo("conRifP")) &&
                       ugualeZero(campo("conRifNP")));
    Currency classi, capacita;
    static const QStringList classe = nomi("crClass%1", 5, 1), residua = nomi("crQta%1", 5, 1);
    for (int i = 0; i < 5; ++i) {
        classi += leggiQta(st.campo(classe[i]));
        capacita += leggiQta(st.campo(residua[i]));
    }
    a.datiDiscarica = !classi.isZero() || !capacita.isZero();
    a.vfuPresente = vfuPresente;
    a.traRaeePresente = traRaeePresente;
    a.attivitaDiscarica = st.attivitaDiscarica;
    a.attivitaR1D10 = st.attivitaR1D10;
    return a;
}

const QString kSaAut = QStringLiteral("Scheda SA-AUT");
const QString kSaAutVfu = QStringLiteral("Scheda SA-AUT sezione: Gestione veicoli fuori uso");
const QString kSaAutRaee = QStringLiteral("Scheda SA-AUT sezione: Gestione rifiuti elettrici ed elettronici");

// Vehicle cards without the vehicle authorisation.
void vfuSenzaAutorizzazione(CheckReport &r, const DatiAutorizzazioni &a)
{
    if (a.datiVfu || !a.vfuPresente)
        return;
    r.scriviErrore(
        kSaAutVfu,
        {QStringLiteral(
            "Non è stata valorizzata la scheda SA-AUT ed è stata compilata la Comunicazione VFU.")});
}

// The vehicle authorisation without vehicle cards.
void autorizzazioneVfuSenzaSchede(CheckReport &r, const DatiAutorizzazioni &a)
{
    if (!a.datiVfu || a.vfuPresente)
        return;
    r.scriviErrore(
        kSaAutVfu,
        {QStringLiteral(
            "E' stata valorizzata la scheda SA-AUT e non è stata compilata la Comunicazione VFU.")});
}

// A TRA-RAEE card without the electrical-equipment authorisation.
void traRaeeSenzaAutorizzazione(CheckReport &r, const DatiAutorizzazioni &a)
{
    if (a.datiRaee || !a.traRaeePresente)
        return;
    r.scriviErrore(kSaAutRaee,
                   {QStringLiteral(
                       "Non è stata valorizzata la scheda SA-AUT ed è stata compilata la scheda TRA-RAEE.")});
}

// The electrical-equipment authorisation without a TRA-RAEE card.
void autorizzazioneRaeeSenzaTraRaee(CheckReport &r, const DatiAutorizzazioni &a)
{
    if (!a.datiRaee || a.traRaeePresente)
        return;
    r.scriviErrore(kSaAutRaee,
                   {QStringLiteral(
                       "E' stata valorizzata la scheda SA-AUT e non è stata compilata la scheda TRA-RAEE.")});
}

// Incineration or co-incineration selected without its authorised capacity (no closing empty line).
void incenerimentoSenzaCapacita(CheckReport &r, const DatiAutorizzazioni &a)
{
    if (!a.senzaCapacita)
        return;
    r.scriviAttenzione(QStringLiteral(
        "Scheda SA-AUT sezione: Capacità autorizzate per impianti di incenerimento e coincenerimento"));
    r.scriviRiga(
        QStringLiteral("E' stato selezionato incenerimento / coincenerimento e non è stata indicata"));
    r.scriviRiga(QStringLiteral("la relativa capacità autorizzata."));
}

// Landfill data without a landfill quantity in any MG module.
void discaricaSenzaAttivita(CheckReport &r, const DatiAutorizzazioni &a)
{
    if (!a.datiDiscarica || a.attivitaDiscarica)
        return;
    r.scriviAttenzione(
        kSaAut,
        {QStringLiteral("E' stata indicata la capacità residua o il tipo di discarica nella scheda SA-AUT,"),
         QStringLiteral("ma non è presente alcuna attività di deposito in discarica nelle schede MG.")});
}

// A landfill quantity in an MG module without landfill data.
void attivitaDiscaricaSenzaDati(CheckReport &r, const DatiAutorizzazioni &a)
{
    if (a.datiDiscarica || !a.attivitaDiscarica)
        return;
    r.scriviErrore(
        kSaAut, {QStringLiteral("Nel modulo di gestione MG sono stati valorizzati i campi relativi"),
                 QStringLiteral("al deposito definitivo in discarica, ma nella scheda SA-AUT non è indicata"),
                 QStringLiteral("nè la tipologia nè la capacità residua della discarica.")});
}

// Incineration or co-incineration selected without R1 or D10 in any MG module.
void incenerimentoSenzaR1D10(CheckReport &r, const DatiAutorizzazioni &a)
{
    if (!(a.incenerimento || a.coincenerimento) || a.attivitaR1D10)
        return;
    r.scriviAttenzione(
        kSaAut,
        {QStringLiteral("E' stata indicata la capacità autorizzata di incenerimento / coincenerimento"),
         QStringLiteral("nella scheda SA-AUT, ma non è presente alcuna attività R1 o D10 nelle schede MG.")});
}

// R1 or D10 in an MG module without incineration or co-incineration selected.
void r1d10SenzaIncenerimento(CheckReport &r, const DatiAutorizzazioni &a)
{
    if (a.incenerimento || a.coincenerimento || !a.attivitaR1D10)
        return;
    r.scriviAttenzione(
        kSaAut,
        {QStringLiteral("Non è stata indicata la capacità autorizzata di incenerimento / coincenerimento"),
         QStringLiteral("nella scheda SA-AUT, ma è presente l'attività di R1 o D10 nelle schede MG.")});
}

} // namespace

void RegistryChecks::controllaMateriali()
{
    int primo = 0;
    for (int i = 1; i <= kVociMat && primo == 0; ++i)
        if (leggiQta(m_st.campo(materiali()[i - 1])) > Currency())
            primo = i;
    if (primo == 0)
        return;
    CheckReport &r = m_st.report();
    matSenzaRecupero(r, m_st);
    matSoloAltro(r, primo);
}

void RegistryChecks::controllaAutorizzazioni(bool vfuPresente, bool traRaeePresente)
{
    const DatiAutorizzazioni a = leggiAutorizzazioni(m_st, vfuPresente, traRaeePresente);
    CheckReport &r = m_st.report();
    vfuSenzaAutorizzazione(r, a);
    autorizzazioneVfuSenzaSchede(r, a);
    traRaeeSenzaAutorizzazione(r, a);
    autorizzazioneRaeeSenzaTraRaee(r, a);
    incenerimentoSenzaCapacita(r, a);
    discaricaSenzaAttivita(r, a);
    attivitaDiscaricaSenzaDati(r, a);
    incenerimentoSenzaR1D10(r, a);
    r1d10SenzaIncenerimento(r, a);
}
