#include "SubmissionFixture.h"

// The electrical-equipment and vehicle cards of declaration 5.
class SectionsWriterTest : public SubmissionFixture
{
protected:
    qint64 inserisci(const QString &sql)
    {
        exec(sql);
        return lastId();
    }

    void riempi()
    {
        // layout codes: the row kind of a code comes from its lowest (electrical equipment) or highest
        // (vehicles) layout row; the sub-rows marked with a double quote do not count
        exec(QStringLiteral(
            "INSERT INTO Codici (codType, codNumb, codAlfa) VALUES (21, 101, '200123'), "
            "(21, 205, '160213'), (21, 302, '160213'), (21, 301, '160216'), (22, 101, '200136'), "
            "(4, 101, '160104'), (4, 205, '160104'), (4, 102, '160103'), (4, 206, '\"')"));
        const qint64 tra = inserisci(QStringLiteral(
            "INSERT INTO SezRaee (saID, srTipo, srRAEE, srStima, srQta, srUmi, qtaGiac, umiGiac, qtaSmalt, "
            "umiSmalt, qtaRecMat, umiRecMat, qtaAppInt, umiAppInt, msQta03, msUmi03) VALUES "
            "(5, 1, 3, -1, 5, 2, 1, 2, 2, 2, 3, 2, 0.5, 2, 1, 2)"));
        // a collection card entered first: treatment cards come first in the file
        const qint64 cr = inserisci(QStringLiteral("INSERT INTO SezRaee (saID, srTipo, srRAEE, srUL, "
                                                   "msQta01, msUmi01) VALUES (5, 2, 10, -1, 5, 2)"));
        exec(QStringLiteral("UPDATE SezRaee SET srID = srID + 100 WHERE srID = %1").arg(tra));
        const qint64 traID = tra + 100;
        exec(QStringLiteral(
                 "INSERT INTO RecRaee (srID, rifCod, Posizione, qta, Umi) VALUES (%1, '200123', 3, 1, 2), "
                 "(%1, '200123', 1, 10, 2), (%2, '200135', 1, 3, 2)")
                 .arg(traID)
                 .arg(cr));
        const qint64 drR = inserisci(
            QStringLiteral(
                "INSERT INTO ModRaee (srID, rifCod, tipoMod, codFisc, ragSoc) VALUES (%1, '200123', 2, "
                "'IT11', 'RECUPERI RAEE')")
                .arg(traID));
        exec(QStringLiteral(
                 "INSERT INTO RecModRaee (msrID, Posizione, Codice, qta, Umi) VALUES (%1, 2, 'D4', 1, 2), "
                 "(%1, 1, 'R4', 2, 2)")
                 .arg(drR));
        exec(QStringLiteral(
                 "INSERT INTO ModRaee (srID, rifCod, tipoMod, Privati, ragSoc, qtaMod, umiMod) VALUES "
                 "(%1, '200123', 1, -1, 'PRIVATI', 2, 2)")
                 .arg(traID));
        const qint64 mgR = inserisci(
            QStringLiteral("INSERT INTO ModRaee (srID, rifCod, tipoMod, qta191, umi191, disc191) VALUES (%1, "
                           "'160216', 4, 1, 2, 8)")
                .arg(traID));
        exec(QStringLiteral(
                 "INSERT INTO RecModRaee (msrID, Posizione, Codice, qta, Umi) VALUES (%1, 3, 'D15', 1, 2)")
                 .arg(mgR));
        exec(QStringLiteral("INSERT INTO ModRaee (srID, rifCod, tipoMod) VALUES (%1, '160216', 4)")
                 .arg(traID));
        exec(QStringLiteral(
                 "INSERT INTO ModRaee (srID, rifCod, tipoMod, codFisc, ragSoc) VALUES (%1, '160213', 3, "
                 "'IT09', 'TRASP'), (%2, '200136', 3, 'IT12', 'TRASPORTI RAEE')")
                 .arg(traID)
                 .arg(cr));

        exec(
            QStringLiteral("INSERT INTO SezVfu (saID, vfuTipo, qtaProprio, umiProprio, qtaPost80, umiPost80) "
                           "VALUES (5, 3, 5, 2, 2, 2)"));
        const qint64 fra = lastId();
        const qint64 aut = inserisci(
            QStringLiteral("INSERT INTO SezVfu (saID, vfuTipo, qtaTerzi, umiTerzi, qtaProprio, umiProprio, "
                           "qtaPre80, umiPre80, "
                           "qtaPost80, umiPost80, qta104, umi104, qtaGiac, umiGiac, msQta07, msUmi07) VALUES "
                           "(5, 1, 1, 2, 2, 2, 3, 2, 4, 2, 0.5, 2, 1, 1, 2, 2)"));
        exec(QStringLiteral(
                 "INSERT INTO RecVfu (vfuID, rifCod, Posizione, qta, Umi) VALUES (%1, '160104', 2, 1, 2), "
                 "(%1, '160104', 1, 5, 2)")
                 .arg(aut));
        const qint64 mgV = inserisci(
            QStringLiteral("INSERT INTO ModVfu (vfuID, rifCod, tipoMod, qtaDep, umiDep, discDep) VALUES (%1, "
                           "'160104', 4, 1, 2, 6)")
                .arg(aut));
        exec(QStringLiteral(
                 "INSERT INTO RecModVfu (mvID, Posizione, Codice, qta, Umi) VALUES (%1, 1, 'R4', 2, 2)")
                 .arg(mgV));
        exec(QStringLiteral(
                 "INSERT INTO ModVfu (vfuID, rifCod, tipoMod, Privati, codFisc, ragSoc, qtaMod, umiMod) "
                 "VALUES (%1, '160104', 1, 0, 'IT10', 'DEMOLIZIONI SRL', 5, 2)")
                 .arg(aut));
        const qint64 drV = inserisci(
            QStringLiteral(
                "INSERT INTO ModVfu (vfuID, rifCod, tipoMod, codFisc, ragSoc) VALUES (%1, '160103', 2, "
                "'IT13', 'FRANTUMAZIONI SRL')")
                .arg(aut));
        exec(QStringLiteral(
                 "INSERT INTO RecModVfu (mvID, Posizione, Codice, qta, Umi) VALUES (%1, 1, 'R13', 1, 2)")
                 .arg(drV));
        exec(QStringLiteral(
                 "INSERT INTO ModVfu (vfuID, rifCod, tipoMod, Privati, codFisc, ragSoc) VALUES (%1, "
                 "'191001', 3, -1, 'IT14', 'TRASPORTI VFU')")
                 .arg(fra));
    }
};

// Treatment card with every record type; collection card whose materials are never written; vehicle
// cards AUT and FRA, each numbering its modules from 1.
TEST_F(SectionsWriterTest, GoldenLinesOfElectricalEquipmentAndVehicleCards)
{
    riempi();
    const QList<QByteArray> tutte = righe(esporta({5}));
    QList<QByteArray> got;
    for (const QByteArray &l : tutte)
        if (!got.isEmpty() || l.startsWith("RA"))
            got.append(l);
    QFile golden(fixtureFile(QStringLiteral("submission/raee-veicoli.righe")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QList<QByteArray> want = righe(golden.readAll());
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "line " << i + 1;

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
