// A clash on any field of the section cards AUT, ROT, FRA, TRA-RAEE, CR-RAEE and IMB (another copy
// stored a value in the field this window changed) names the field by the label the card shows beside
// it, never "alcuni campi".
#include "ScontroCampiSupport.h"
#include "WasteHarness.h"

#include "CardForm.h"
#include "FormRegistry.h"
#include "RegistraRaee.h"
#include "RegistraSchedeVfu.h"
#include "RegistraSezImb.h"
#include "WindowSwitching.h"

#include <QStringList>

namespace {

struct SchedaScontro
{
    const char *nome;
    const char *fixture;
    qint32 saID;
    qint32 finestra;
    const char *form;
    const char *tabella;
    const char *riga;
};

void PrintTo(const SchedaScontro &c, std::ostream *os)
{
    *os << c.nome;
}

class ScontroCampiSezioni : public WasteTest, public ::testing::WithParamInterface<SchedaScontro>
{};

TEST_P(ScontroCampiSezioni, EveryFieldIsNamedByItsLabel)
{
    const SchedaScontro &c = GetParam();
    start(QByteArray("Sa1ID=") + QByteArray::number(c.saID) + "\r\n", QString::fromLatin1(c.fixture));
    registraSchedeVfu();
    registraSchedeRaee();
    registraSezImb();
    ScontroSuScheda s;
    s.apri = [&]() -> CardForm * {
        EXPECT_TRUE(apriFinestra(c.finestra));
        auto *f = dynamic_cast<CardForm *>(mostraFinestra(QString::fromLatin1(c.form)));
        flushEvents();
        return f;
    };
    s.tabella = QString::fromLatin1(c.tabella);
    s.riga = QString::fromLatin1(c.riga);
    const QStringList senzaNome = campiSenzaNome(s, m_app.boxes);
    EXPECT_TRUE(senzaNome.isEmpty()) << senzaNome.join(QStringLiteral("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Schede, ScontroCampiSezioni,
    ::testing::Values(SchedaScontro{"AUT", "vfu", 10, 6, "vfu_AUT", "SezVfu", "vfuID = 1"},
                      SchedaScontro{"ROT", "vfu", 10, 7, "vfu_ROT", "SezVfu", "vfuID = 3"},
                      SchedaScontro{"FRA", "vfu", 10, 8, "vfu_FRA", "SezVfu", "vfuID = 2"},
                      SchedaScontro{"TRA_RAEE", "raee", 20, 9, "raee_TRA", "SezRaee", "srID = 2"},
                      SchedaScontro{"CR_RAEE", "raee", 20, 10, "raee_CR", "SezRaee", "srID = 3"},
                      SchedaScontro{"IMB", "imb", 10, 11, "sezImb", "SezImb", "siID = 1"}),
    [](const auto &i) { return std::string(i.param.nome); });

} // namespace
