// The summary of a declaration: the 47 rows with their indentation, counts and looks, counts added up
// over cards, rows of other declarations and unexpected kinds left out, and its two buttons.
#include "FormRegistry.h"
#include "HeaderTestSupport.h"
#include "ModalDriver.h"
#include "SA2.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "vekClass.h"
#include "TipiModulo.h"

#include <QFont>

namespace {

// One expected line of the summary. expected() turns it into text for the row comparisons, and the
// test on the looks reads bold and level straight from it.
struct Row
{
    // 0 is a heading, 1 a card and 2 a kind of module. The level gives the indentation of two
    // spaces a step, and a level of 0 also means a blank instead of a count and a coloured label.
    int level;
    const char *label;
    // Kept apart from the level because it does not follow from it: "Scheda SA1" and "Schede RIF"
    // are both level 1, but the second alone is bold.
    bool bold;
};

// The summary's rows in display order.
const Row kRows[47] = {
    {0, "SEZIONE ANAGRAFICA", true},
    {1, "Scheda SA1", false},
    {1, "Scheda SA-AUT", false},
    {0, "COMUNICAZIONE RIFIUTI", true},
    {1, "Schede RIF", true},
    {2, "Moduli RT", false},
    {2, "Moduli DR", false},
    {2, "Moduli TE", false},
    {2, "Moduli MG", false},
    {2, "Moduli RE", false},
    {1, "Scheda MAT", true},
    {1, "Schede INT", true},
    {2, "Moduli UO", false},
    {2, "Moduli UD", false},
    {0, "COMUNICAZIONE VEICOLI FUORI USO", true},
    {1, "Scheda AUT", true},
    {2, "Moduli RT-VEIC", false},
    {2, "Moduli DR-VEIC", false},
    {2, "Moduli TE-VEIC", false},
    {2, "Moduli MG-VEIC", false},
    {1, "Scheda ROT", true},
    {2, "Moduli RT-VEIC", false},
    {2, "Moduli DR-VEIC", false},
    {2, "Moduli TE-VEIC", false},
    {2, "Moduli MG-VEIC", false},
    {1, "Scheda FRA", true},
    {2, "Moduli RT-VEIC", false},
    {2, "Moduli DR-VEIC", false},
    {2, "Moduli TE-VEIC", false},
    {2, "Moduli MG-VEIC", false},
    {0, "COMUNICAZIONE IMBALLAGGI", true},
    {1, "Scheda IMB", true},
    {2, "Moduli RT-IMB", false},
    {2, "Moduli DR-IMB", false},
    {2, "Moduli TE-IMB", false},
    {2, "Moduli MG-IMB", false},
    {0, "COMUNICAZIONE RAEE", true},
    {1, "Scheda TRA-RAEE", true},
    {2, "Moduli RT-RAEE", false},
    {2, "Moduli DR-RAEE", false},
    {2, "Moduli TE-RAEE", false},
    {2, "Moduli MG-RAEE", false},
    {1, "Scheda CR-RAEE", true},
    {2, "Moduli RT-RAEE", false},
    {2, "Moduli DR-RAEE", false},
    {2, "Moduli TE-RAEE", false},
    {2, "Moduli MG-RAEE", false},
};

// The helpers write the rows of a declaration and build the text the window should show for them.
// Data goes in before open(); a test that changes it later opens a new window.
class SA2Test : public HeaderTest
{
protected:
    // The window is given no id of its own: it finds its declaration through the shared
    // vek->Sa1ID, so that must be set before the constructor runs. The id is not checked here,
    // which lets a test pass one that has no row.
    SA2 *open(qint32 saID)
    {
        vek->Sa1ID = saID;
        return show(new SA2(frmMain));
    }
    // Declaration 12 with cards and modules in every section, and rows that must not be counted.
    static void fillDeclaration()
    {
        sql(QStringLiteral(
            "UPDATE SezAnag SET emasNumb = 123 WHERE saID = 12")); // SA-AUT: the EMAS number alone
        // waste: the RT modules of two cards add up to 1,234; values that name no kind are not modules
        const qint64 rif1 = card(QStringLiteral("SezRif"), QStringLiteral("saID"), {12});
        // A second card for the same declaration, so row 5 must show 2 and the modules of both
        // cards must be added up.
        const qint64 rif2 = card(QStringLiteral("SezRif"), QStringLiteral("saID"), {12});
        modules(QStringLiteral("ModRif"), QStringLiteral("rifID"), rif1, TipoModulo::RT, 2);
        modules(QStringLiteral("ModRif"), QStringLiteral("rifID"), rif1, TipoModulo::DR, 1);
        modules(QStringLiteral("ModRif"), QStringLiteral("rifID"), rif1, TipoModulo::RE, 1);
        // 2 from the first card and 1232 from this one make 1234, large enough to show the
        // thousands separator: row 6 reads "1.234".
        modules(QStringLiteral("ModRif"), QStringLiteral("rifID"), rif2, TipoModulo::RT, 1232);
        modules(QStringLiteral("ModRif"), QStringLiteral("rifID"), rif2, TipoModulo::MG, 1);
        // Plain numbers select the qint32 overload, which stores them as they are. These three
        // rows and the three below must leave rows 6 to 10 unchanged.
        modules(QStringLiteral("ModRif"), QStringLiteral("rifID"), rif2, 0, 3);
        modules(QStringLiteral("ModRif"), QStringLiteral("rifID"), rif2, 9, 3);
        // another declaration's cards are not counted
        modules(QStringLiteral("ModRif"), QStringLiteral("rifID"),
                card(QStringLiteral("SezRif"), QStringLiteral("saID"), {10}), TipoModulo::RT, 5);
        // intermediation
        const qint64 int1 = card(QStringLiteral("SezInt"), QStringLiteral("saID"), {12});
        // UO and UD fill rows 13 and 14 with 1 and 2, under the single card counted in row 12.
        modules(QStringLiteral("ModInt"), QStringLiteral("intID"), int1, TipoModuloInt::UO, 1);
        modules(QStringLiteral("ModInt"), QStringLiteral("intID"), int1, TipoModuloInt::UD, 2);
        // vehicles: AUT and FRA; a row of an unknown kind sorts first and must not hide them
        const qint64 stray = card(QStringLiteral("SezVfu"), QStringLiteral("saID, vfuTipo"), {12, 0});
        // If these four were taken for modules of the AUT card, row 17 would read 5 instead of 1.
        modules(QStringLiteral("ModVfu"), QStringLiteral("vfuID"), stray, TipoModulo::RT, 4);
        const qint64 aut = card(QStringLiteral("SezVfu"), QStringLiteral("saID, vfuTipo"), {12, 1});
        modules(QStringLiteral("ModVfu"), QStringLiteral("vfuID"), aut, TipoModulo::RT, 1);
        // vfuTipo 3 is the FRA block: the card gives row 26 and its two MG modules row 30. No card
        // has vfuTipo 2, so the ROT block in rows 21 to 25 stays at 0.
        const qint64 fra = card(QStringLiteral("SezVfu"), QStringLiteral("saID, vfuTipo"), {12, 3});
        modules(QStringLiteral("ModVfu"), QStringLiteral("vfuID"), fra, TipoModulo::MG, 2);
        // packaging
        const qint64 imb = card(QStringLiteral("SezImb"), QStringLiteral("saID"), {12});
        modules(QStringLiteral("ModImb"), QStringLiteral("siID"), imb, TipoModulo::TE, 3);
        // electrical equipment: two categories of treatment add up, one collection centre
        for (int category : {1, 2})
            modules(
                QStringLiteral("ModRaee"), QStringLiteral("srID"),
                card(QStringLiteral("SezRaee"), QStringLiteral("saID, srTipo, srRAEE"), {12, 1, category}),
                TipoModulo::RT, 1);
        // srTipo separates the two blocks. The two cards above have srTipo 1 and make rows 38 and
        // 39 read 2; this one has srTipo 2 and makes rows 43 and 45 read 1.
        modules(QStringLiteral("ModRaee"), QStringLiteral("srID"),
                card(QStringLiteral("SezRaee"), QStringLiteral("saID, srTipo, srRAEE"), {12, 2, 4}),
                TipoModulo::DR, 1);
    }
    // The rows expected with these counts by row number (1-based); every other count is 0.
    static QStringList expected(const QHash<int, QString> &counts)
    {
        QStringList out;
        for (int i = 0; i < 47; ++i) {
            const Row &r = kRows[i];
            // A heading takes a blank whatever the hash holds, and a number above 47 is never
            // looked up, so a wrong key in a test's list is not reported here. The hash counts
            // rows from 1, the array from 0, hence i + 1.
            const QString qta = r.level == 0 ? QStringLiteral(" ") : counts.value(i + 1, QStringLiteral("0"));
            // With {6, "1.234"} the sixth row becomes four spaces followed by "Moduli RT|1.234".
            // The layout has to match that of rows(), whose result is compared with this list.
            out << QString(2 * r.level, u' ') + QString::fromLatin1(r.label) + u'|' + qta;
        }
        return out;
    }
    // Inserts one row and returns its id, which callers hand to modules() as the parent. The names
    // in columns must be as many as the values, in the same order, since one placeholder is made
    // for each value: {12, 1, 2} gives (?,?,?).
    static qint64 card(const QString &table, const QString &columns, const QList<Value> &values)
    {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks.join(u',')), values);
        // SQLite keeps the last row id per connection and every later insert replaces it, so this
        // must follow the insert at once and on the same connection.
        return column(QStringLiteral("SELECT last_insert_rowid()")).first().toLongLong();
    }
    // `count` module rows of a kind under a card.
    static void modules(const QString &table, const QString &parent, qint64 id, TipoModulo kind, int count)
    {
        // The converted number leads to the qint32 overload, where the insert is done.
        modules(table, parent, id, valoreTipoMod(kind), count);
    }
    // The intermediation kinds are a type of their own, so they need a separate overload to reach
    // the same insert.
    static void modules(const QString &table, const QString &parent, qint64 id, TipoModuloInt kind, int count)
    {
        modules(table, parent, id, valoreTipoMod(kind), count);
    }
    // The same with a stored value that names no kind.
    static void modules(const QString &table, const QString &parent, qint64 id, qint32 kind, int count)
    {
        // The recursive query yields the numbers 1 to count and one row is inserted for each, so
        // even 1232 modules take a single statement. Its first SELECT has no condition, so a count
        // of 0 would still insert one row: pass at least 1. The bound values follow the order of
        // the question marks: count, parent id, kind.
        sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO %1 (%2, tipoMod) SELECT ?, ? FROM n")
                .arg(table, parent),
            {count, Value(id), kind});
    }
};

// Shows the starting point of the other counts: without cards, SA1 alone reads 1, and SA-AUT and
// MAT read 0 although the declaration exists.
TEST_F(SA2Test, ADeclarationWithOnlyItsAnagraphicData)
{
    SA2 *dlg = open(12);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Scheda riepilogativa"));
    EXPECT_EQ(dlg->sll()->Caption(), QStringLiteral("Riepilogo delle schede e dei moduli inseriti"));
    EXPECT_EQ(rows(dlg->lv()), expected({{2, QStringLiteral("1")}}));
    EXPECT_EQ(dlg->lv()->columnWidth(1), 60);
    // The recordset is reached through the shared db, so the summary must have closed it by the
    // time it is shown, not just when the window goes away.
    EXPECT_FALSE(db->listRs.isOpen());
    dlg->unload(1);
}

// The 1 beside SA1 does not depend on finding the declaration: an id without a row gives the same
// list as an empty declaration.
TEST_F(SA2Test, ADeclarationWhoseRowIsGoneStillShowsItsSA1)
{
    SA2 *dlg = open(999);
    EXPECT_EQ(rows(dlg->lv()), expected({{2, QStringLiteral("1")}}));
    dlg->unload(1);
}

// Rows missing from the list are expected to be 0, so a module counted in the wrong block fails
// the test too. Row 8 (TE) and row 11 (MAT), for example, must stay at 0.
TEST_F(SA2Test, CountsCardsAndModulesAddedUpOverTheCardsOfTheDeclaration)
{
    fillDeclaration();
    SA2 *dlg = open(12);
    EXPECT_EQ(rows(dlg->lv()),
              expected({{2, "1"},  {3, "1"},  {5, "2"},  {6, "1.234"}, {7, "1"},  {9, "1"},  {10, "1"},
                        {12, "1"}, {13, "1"}, {14, "2"}, {16, "1"},    {17, "1"}, {26, "1"}, {30, "2"},
                        {32, "1"}, {35, "3"}, {38, "2"}, {39, "2"},    {43, "1"}, {45, "1"}}));
    dlg->unload(1);
}

TEST_F(SA2Test, MaterialsCountOnlyWithAQuantityAboveZero)
{
    struct Case
    {
        const char *update;
        const char *mat;
    };
    // The cases run in order on the same row. The first sets both quantities to 0; the second then
    // raises the last of the twenty columns to 0.001, so a check that stops early or rounds to
    // whole numbers would miss it.
    const Case cases[] = {{"UPDATE SezAnag SET msQta01 = 0, msQta20 = 0 WHERE saID = 12", "0"},
                          {"UPDATE SezAnag SET msQta20 = 0.001 WHERE saID = 12", "1"}};
    for (const Case &c : cases) {
        sql(QString::fromLatin1(c.update));
        SA2 *dlg = open(12);
        // Items count from 0, so item 10 is row 11, "Scheda MAT".
        EXPECT_EQ(dlg->lv()->topLevelItem(10)->text(1), QString::fromLatin1(c.mat)) << c.update;
        dlg->unload(1);
        // Lets the events left by the closed window run before the next case opens another.
        flushEvents();
    }
}

TEST_F(SA2Test, HeadingsAreColouredAndBoldCardRowsBoldAsTheirSection)
{
    SA2 *dlg = open(12);
    for (int i = 0; i < 47; ++i) {
        const QTreeWidgetItem *item = dlg->lv()->topLevelItem(i);
        EXPECT_EQ(item->font(0).bold(), kRows[i].bold) << kRows[i].label;
        EXPECT_EQ(item->font(1).bold(), kRows[i].bold) << kRows[i].label;
        // Comparing the two conditions checks both directions: headings must have the colour and
        // the other rows must not.
        EXPECT_EQ(item->foreground(0).color() == QColor(192, 64, 0), kRows[i].level == 0) << kRows[i].label;
    }
    dlg->unload(1);
}

TEST_F(SA2Test, OpensModalAndClosesWithChiudiScheda)
{
    vek->Sa1ID = 12;
    ModalDriver driver;
    // The handler has to be in place before mostraDialogo(), which is modal and does not return
    // until the window closes.
    driver.on(QStringLiteral("SA2"), [](QWidget *w) {
        auto *dlg = static_cast<SA2 *>(w);
        EXPECT_EQ(dlg->lv()->topLevelItemCount(), 47);
        EXPECT_FALSE(dlg->slb(0)->Enabled()); // no printing registered
        // Ends the modal call; without this click the test would wait on an open window.
        emit dlg->slb(1)->Click();
    });
    mostraDialogo(QStringLiteral("SA2"));
    EXPECT_EQ(driver.shown(), QStringList{QStringLiteral("SA2")});
    EXPECT_FALSE(driver.pending());
}

TEST_F(SA2Test, PrintButtonRunsTheRegisteredPrintingWhileTheWindowIsOpen)
{
    int printed = 0;
    // Captured by reference and still null when the printing is registered, because the window is
    // created afterwards. The callback reads it at the click, when it has been set.
    SA2 *open_ = nullptr;
    SA2::setStampa([&]() {
        ++printed;
        EXPECT_TRUE(open_ && open_->isLoaded());
    });
    open_ = open(12);
    EXPECT_TRUE(open_->slb(0)->Enabled());
    emit open_->slb(0)->Click();
    EXPECT_EQ(printed, 1);
    // The registration is static and its lambda refers to local variables of this test. It must be
    // taken back here, or a later click would use dead variables and the modal test would find the
    // button enabled.
    SA2::setStampa(nullptr);
    open_->unload(1);
}

TEST_F(SA2Test, Screenshot)
{
    // Pictures are made on request, so without the variable the test counts as skipped, not as
    // failed.
    if (qEnvironmentVariableIsEmpty("VEK_SHOTS"))
        GTEST_SKIP() << "VEK_SHOTS not set";
    fillDeclaration();
    SA2 *dlg = open(12);
    EXPECT_TRUE(screenshot(dlg, QStringLiteral("SA2")));
    // Moves to the end of the list so that the second picture shows the last rows.
    dlg->lv()->scrollToBottom();
    EXPECT_TRUE(screenshot(dlg, QStringLiteral("SA2-fine")));
    dlg->unload(1);
}

} // namespace
