#include "SubmissionFixture.h"

// The electrical-equipment and vehicle cards of declaration 5.
class SectionsWriterTest : public SubmissionFixture
{};

// Treatment card with every record type; collection card whose materials are never written; vehicle
// cards AUT and FRA, each numbering its modules from 1.
TEST_F(SectionsWriterTest, GoldenLinesOfElectricalEquipmentAndVehicleCards)
{
    riempiRaeeVeicoli();
    const QList<QByteArray> tutte = righe(esporta({5}));
    QList<QByteArray> got;
    for (const QByteArray &l : tutte)
        if (!got.isEmpty() || l.startsWith("RA"))
            got.append(l);
    EXPECT_TRUE(confrontaGolden(QStringLiteral("raee-veicoli.righe"), unisci(got)));

    // AB counts one AUT, no ROT, one FRA, one treatment and one collection card
    for (const QByteArray &l : tutte) {
        if (l.startsWith("AB")) {
            EXPECT_EQ(l.mid(55, 12), "1;0;1;01;01;") << l.constData();
        }
    }
}

TEST_F(SectionsWriterTest, CardsWithoutRowsOrModulesWriteOnlyTheirCardLines)
{
    exec(QStringLiteral("INSERT INTO SezRaee (saID, srTipo, srRAEE) VALUES (5, 2, 1)"));
    exec(QStringLiteral("INSERT INTO SezVfu (saID, vfuTipo) VALUES (5, 2)"));
    QList<QByteArray> got;
    for (const QByteArray &l : righe(esporta({5})))
        if (l.startsWith("R") || l.startsWith("V") || l.mid(41, 3) == "CRR" || l.mid(41, 3) == "ROT")
            got.append(l.left(2) + ' ' + l.mid(41, 3));
    EXPECT_EQ(got, QList<QByteArray>({"RA CRR", "VC ROT"}));
}
