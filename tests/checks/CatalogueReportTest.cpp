#include "SectionCase.h"

#include "Golden.h"

#include <QFile>

namespace {

// Every case of every section's catalogue, each on a declaration of its own in one database, checked in
// one run: the report file holds the banner, a heading for each declaration with findings and every
// finding with all its lines, and must match the kept report byte for byte.
TEST(CheckReport, EveryCatalogueCaseInOneRunWritesTheKeptReport)
{
    CheckDb db;
    for (const auto &[sezione, casi] : cataloghi()) {
        for (const Caso *c : casi) {
            Colonne cols = c->dichiarazione;
            cols.push_back({"ragSoc", QString::fromStdString(sezione + ' ' + c->nome)});
            c->prepara(db, db.dichiarazione(cols));
        }
    }
    {
        CheckReport report(db.reportPath());
        Recordset lista;
        CheckRun run(db.cnn(), lista, report);
        ASSERT_EQ(run.eseguiVerifica({}), CheckRun::Esito::Completata);
    }
    QFile scritto(db.reportPath());
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    EXPECT_TRUE(golden::confronta(QStringLiteral("checks/catalogo.txt"), scritto.readAll()));
}

} // namespace
