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

const QStringList &materiali()
{
    static const QStringList n = nomi("msQta%1", 20, 2);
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

} // namespace

void RegistryChecks::controllaMateriali()
{
    int primo = 0;
    for (int i = 1; i <= 20 && primo == 0; ++i)
        if (leggiQta(m_st.campo(materiali()[i - 1])) > Currency())
            primo = i;
    if (primo == 0)
        return;
    CheckReport &r = m_st.report();
    const QString titolo = QStringLiteral("Scheda MAT");
    if (!m_st.attivitaRecupero) {
        r.scriviErrore(
            titolo, {QStringLiteral(
                         "E' stata compilata la scheda MAT, ma non è presente nessun modulo MG con attività"),
                     QStringLiteral(
                         "di recupero: si ricorda che la scheda MAT può essere compilata solo da soggetti"),
                     QStringLiteral("che svolgono attività di recupero di rifiuti.")});
    }
    if (primo == 20)
        r.avvisoSoloAltro(titolo);
}

void RegistryChecks::controllaAutorizzazioni(bool vfuPresente, bool traRaeePresente)
{
    CheckReport &r = m_st.report();
    auto campo = [this](const char *name) { return m_st.campo(QLatin1String(name)); };
    const bool datiVfu = haValore(campo("vfuAut208")) || haValore(campo("vfuAut216"));
    const bool datiRaee = haValore(campo("raeeAut208")) || haValore(campo("raeeAut216"));
    const bool incenerimento = leggiLong(campo("Incenerimento")) != 0;
    const bool coincenerimento = leggiLong(campo("Coincenerimento")) != 0;
    const bool senzaCapacita = (incenerimento && ugualeZero(campo("incQta")) &&
                                ugualeZero(campo("incRifP")) && ugualeZero(campo("incRifNP"))) ||
                               (coincenerimento && ugualeZero(campo("conQta")) &&
                                ugualeZero(campo("conRifP")) && ugualeZero(campo("conRifNP")));
    Currency classi, capacita;
    static const QStringList classe = nomi("crClass%1", 5, 1), residua = nomi("crQta%1", 5, 1);
    for (int i = 0; i < 5; ++i) {
        classi += leggiQta(m_st.campo(classe[i]));
        capacita += leggiQta(m_st.campo(residua[i]));
    }
    const bool datiDiscarica = !classi.isZero() || !capacita.isZero();

    const QString vfu = QStringLiteral("Scheda SA-AUT sezione: Gestione veicoli fuori uso");
    const QString raee = QStringLiteral("Scheda SA-AUT sezione: Gestione rifiuti elettrici ed elettronici");
    const QString scheda = QStringLiteral("Scheda SA-AUT");
    if (!datiVfu && vfuPresente) {
        r.scriviErrore(
            vfu, {QStringLiteral(
                     "Non è stata valorizzata la scheda SA-AUT ed è stata compilata la Comunicazione VFU.")});
    }
    if (datiVfu && !vfuPresente) {
        r.scriviErrore(
            vfu, {QStringLiteral(
                     "E' stata valorizzata la scheda SA-AUT e non è stata compilata la Comunicazione VFU.")});
    }
    if (!datiRaee && traRaeePresente) {
        r.scriviErrore(
            raee, {QStringLiteral(
                      "Non è stata valorizzata la scheda SA-AUT ed è stata compilata la scheda TRA-RAEE.")});
    }
    if (datiRaee && !traRaeePresente) {
        r.scriviErrore(
            raee, {QStringLiteral(
                      "E' stata valorizzata la scheda SA-AUT e non è stata compilata la scheda TRA-RAEE.")});
    }
    if (senzaCapacita) {
        r.scriviAttenzione(QStringLiteral(
            "Scheda SA-AUT sezione: Capacità autorizzate per impianti di incenerimento e coincenerimento"));
        r.scriviRiga(
            QStringLiteral("E' stato selezionato incenerimento / coincenerimento e non è stata indicata"));
        r.scriviRiga(QStringLiteral("la relativa capacità autorizzata."));
    }
    if (datiDiscarica && !m_st.attivitaDiscarica) {
        r.scriviAttenzione(
            scheda,
            {QStringLiteral(
                 "E' stata indicata la capacità residua o il tipo di discarica nella scheda SA-AUT,"),
             QStringLiteral("ma non è presente alcuna attività di deposito in discarica nelle schede MG.")});
    }
    if (!datiDiscarica && m_st.attivitaDiscarica) {
        r.scriviErrore(
            scheda,
            {QStringLiteral("Nel modulo di gestione MG sono stati valorizzati i campi relativi"),
             QStringLiteral("al deposito definitivo in discarica, ma nella scheda SA-AUT non è indicata"),
             QStringLiteral("nè la tipologia nè la capacità residua della discarica.")});
    }
    if ((incenerimento || coincenerimento) && !m_st.attivitaR1D10) {
        r.scriviAttenzione(
            scheda,
            {QStringLiteral("E' stata indicata la capacità autorizzata di incenerimento / coincenerimento"),
             QStringLiteral(
                 "nella scheda SA-AUT, ma non è presente alcuna attività R1 o D10 nelle schede MG.")});
    }
    if (!incenerimento && !coincenerimento && m_st.attivitaR1D10) {
        r.scriviAttenzione(
            scheda,
            {QStringLiteral(
                 "Non è stata indicata la capacità autorizzata di incenerimento / coincenerimento"),
             QStringLiteral("nella scheda SA-AUT, ma è presente l'attività di R1 o D10 nelle schede MG.")});
    }
}
