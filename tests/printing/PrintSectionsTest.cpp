/*
 * Fills a declaration with rows for all eleven print flags, prints it into one PDF and checks the
 * page sequence and a sample of values. The fixture's completa() only writes to the database, so
 * it has to run before stampa(), which reads those rows and returns the path of the file. The
 * footers then serve as a page-by-page record of which card or module was printed, while the whole
 * text of the file is searched for values that were stored in different tables.
 */
#include "SectionsHarness.h"

#include "Stampe.h"

namespace {

class WholeDeclarationTest : public SectionsTest
{
protected:
    // A declaration with data in every section.
    void completa()
    {
        // An UPDATE that matches no row is not an SQL error, so the row with saID 1 must already
        // exist here; otherwise these values would be missing without any message.
        sql(QStringLiteral("UPDATE SezAnag SET emasNumb = 5, msQta01 = 2.5, msUmi01 = 2 WHERE saID = 1"));
        riga(QStringLiteral("SezRif"), QStringLiteral("rifID, saID, rifCod"),
             QStringLiteral("1, 1, '150101'"));
        riga(QStringLiteral("SezInt"), QStringLiteral("intID, saID, rifCod"),
             QStringLiteral("1, 1, '170101'"));

        // The second argument picks the vehicle card: 1 prints as AUT, 2 as ROT and 3 as FRA. The
        // amounts 55.5 and 7.25 are looked up again at the end as "55,500" and "7,250".
        veicoli(1, 1,
                QStringLiteral("qtaPre80 = 10, umiPre80 = 2, qtaPost80 = 20, umiPost80 = 2, qtaTerzi = 55.5, "
                               "umiTerzi = 1, qta104 = 3, umi104 = 2, msQta01 = 7.25, msUmi01 = 2"));
        rifiuto("RecVfu", 1, 1, QStringLiteral("160104"), 100, 1);
        rifiuto("RecVfu", 1, 2, QStringLiteral("160103"), 5, 2);
        rifiuto("RecVfu", 1, 2, QStringLiteral("130208"), 3, 1);
        // The first number is the module's own key and the second the card it belongs to. Keys run
        // on within ModVfu, and start again at 1 in ModImb and ModRaee because those are separate
        // tables.
        modulo("ModVfu", 1, 1, TipoModulo::RT, QStringLiteral("160104"),
               QStringLiteral(
                   "CodFisc = 'RTVFU00001', RagSoc = 'DEMOLIZIONI NORD', prvIstat = 15, comIstat = 146, "
                   "Via = 'VIA PO', Civico = '3', CAP = '20100', qtaMod = 100, umiMod = 1"));
        modulo("ModVfu", 2, 1, TipoModulo::DR, QStringLiteral("160103"),
               QStringLiteral("CodFisc = 'DRVFU00001', RagSoc = 'GOMME SPA', qtaMod = 5, umiMod = 2"));
        operazione("RecModVfu", 2, 1, QStringLiteral("R4"), 1234.5, 1);
        modulo("ModVfu", 3, 1, TipoModulo::TE, QStringLiteral("160103"),
               QStringLiteral("CodFisc = 'TEVFU00001', RagSoc = 'TRASPORTI SUD', qtaMod = 5, umiMod = 2"));
        modulo("ModVfu", 4, 1, TipoModulo::MG, QStringLiteral("160104"),
               QStringLiteral("qtaMod = 1, umiMod = 1"));
        operazione("RecModVfu", 4, 1, QStringLiteral("R13"), 4, 1);
        veicoli(2, 2, QStringLiteral("qtaGiac = 8, umiGiac = 2"));
        rifiuto("RecVfu", 2, 1, QStringLiteral("160117"), 40, 2);
        veicoli(3, 3, QStringLiteral("qtaPost80 = 9, umiPost80 = 2"));
        rifiuto("RecVfu", 3, 2, QStringLiteral("191004"), 12, 2);

        imballaggi(1, QStringLiteral(
                          "qtaAll = 3, umiAll = 2, qtaTerzi = 4, umiTerzi = 1, msQta07 = 6, msUmi07 = 1"));
        rifiuto("RecImb", 1, 1, QStringLiteral("150101"), 11, 1);
        rifiuto("RecImb", 1, 3, QStringLiteral("150104"), 99, 1);
        modulo("ModImb", 1, 1, TipoModulo::RT, QStringLiteral("150101"),
               QStringLiteral("mbFlag = 1, CodFisc = 'RTIMB00001'"));
        modulo("ModImb", 2, 1, TipoModulo::DR, QStringLiteral("150104"),
               QStringLiteral("mbFlag = 1, CodFisc = 'DRIMB00001'"));
        modulo("ModImb", 3, 1, TipoModulo::TE, QStringLiteral("150101"),
               QStringLiteral("CodFisc = 'TEIMB00001'"));
        modulo("ModImb", 4, 1, TipoModulo::MG, QStringLiteral("150101"));

        // Here the second argument picks the card: 1 gives the three-page TRA-RAEE and 2 the
        // one-page CR-RAEE.
        raee(1, 1, 1, QStringLiteral("srStima = -1, srQta = 2, srUmi = 2, qtaAppInt = 1.5, umiAppInt = 2"));
        rifiuto("RecRaee", 1, 1, QStringLiteral("200121"), 6, 1);
        rifiuto("RecRaee", 1, 3, QStringLiteral("191212"), 7, 2);
        modulo("ModRaee", 1, 1, TipoModulo::RT, QStringLiteral("200121"),
               QStringLiteral("CodFisc = 'RTRAEE0001'"));
        modulo("ModRaee", 2, 1, TipoModulo::DR, QStringLiteral("191212"),
               QStringLiteral("CodFisc = 'DRRAEE0001'"));
        modulo("ModRaee", 3, 1, TipoModulo::TE, QStringLiteral("191212"),
               QStringLiteral("CodFisc = 'TERAEE0001'"));
        modulo("ModRaee", 4, 1, TipoModulo::MG, QStringLiteral("200121"));
        raee(2, 2, 3, QStringLiteral("srQta = 9, srUmi = 1"));
        rifiuto("RecRaee", 2, 1, QStringLiteral("200123"), 8, 1);
    }
};

TEST_F(WholeDeclarationTest, EverySectionWithItsModulesInOneFile)
{
    completa();
    // Each character switches one part of the print on or off. The sixth stands for AUT, the
    // seventh for ROT, the eighth for FRA, the ninth for IMB and the last for CR-RAEE.
    const QString path = stampa(QStringLiteral("11111111111"));
    ASSERT_FALSE(path.isEmpty());
    expectQpdfClean(path);
    const int pages = pageCount(path);
    const QList<Word> w = words(path);
    // The first five entries stand for the cards before AUT. Index 5 is the first "Scheda AUT",
    // and the comparison below starts there, so a new entry added before it would shift that
    // offset.
    const QStringList expected = {"SA1", "SA-AUT", "Scheda Rifiuti", "Scheda MAT", "Scheda INT",
                                  // AUT: two pages, then RT, DR, TE, MG
                                  "Scheda AUT", "Scheda AUT", "Scheda RT-VEIC", "Scheda DR-VEIC",
                                  "Scheda TE-VEIC", "Scheda MG-VEIC", "Scheda ROT", "Scheda FRA",
                                  "Scheda IMB 1/2", "Scheda IMB 2/2", "Scheda RT-IMB", "Scheda DR-IMB",
                                  "Scheda TE-IMB", "Scheda MG-IMB",
                                  // TRA-RAEE: three pages, then its modules; CR-RAEE: one page
                                  "Scheda TRA-RAEE", "Scheda TRA-RAEE", "Scheda TRA-RAEE", "Modulo RT-RAEE",
                                  "Modulo DR-RAEE", "Modulo TE-RAEE", "Modulo MG-RAEE", "Scheda CR-RAEE"};
    const QStringList got = footers(w, pages);
    // The waste and intermediation cards are followed by their own modules; from AUT on, the
    // section cards with theirs.
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.first(), QStringLiteral("SA1"));
    // Both lists run to their end, so an extra or missing page after AUT fails the check. If no
    // AUT footer exists, indexOf() gives -1 and mid() returns the whole list, which starts with
    // SA1 and cannot match.
    EXPECT_EQ(got.mid(got.indexOf(QStringLiteral("Scheda AUT"))), expected.mid(5))
        << got.join(u'|').toStdString();

    const QString text = pageText(path);
    // Amounts print in Italian style with three decimals, so the 1234.5 stored for operation R4 is
    // searched as "1.234,500".
    for (const char *value :
         {"DEMOLIZIONI", "DRVFU00001", "TRASPORTI SUD", "RTIMB00001", "DRIMB00001", "TEIMB00001",
          "RTRAEE0001", "DRRAEE0001", "TERAEE0001", "1.234,500", "55,500", "7,250"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(value))) << value;
    conserva(path, QStringLiteral("dichiarazione.pdf"));
}

} // namespace
