#include "SectionCase.h"

#include <QFile>

namespace {

QList<QByteArray> righe(const QByteArray &bytes)
{
    return bytes.split('\n');
}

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
    QFile atteso(fixtureFile(QStringLiteral("checks/catalogo.txt")));
    ASSERT_TRUE(atteso.open(QIODevice::ReadOnly));
    const QByteArray got = scritto.readAll(), want = atteso.readAll();
    const QList<QByteArray> g = righe(got), w = righe(want);
    for (int i = 0; i < std::min(g.size(), w.size()); ++i)
        ASSERT_EQ(g[i].toStdString(), w[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(g.size(), w.size());
    EXPECT_TRUE(got == want);
}

} // namespace
