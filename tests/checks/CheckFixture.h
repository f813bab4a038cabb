#pragma once

#include "CheckReport.h"
#include "CheckRun.h"
#include "Connection.h"
#include "Recordset.h"
#include "TestSupport.h"
#include "TipiModulo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Colonne = std::vector<std::pair<const char *, Value>>;

// A copy of the small fixture database (with municipalities and provinces) on which each test
// builds the declarations it needs, row by row.
class CheckDb
{
public:
    CheckDb()
    {
        m_path = copyFixtureDb(m_dir, QStringLiteral("base"));
        m_cnn.open(m_path, Connection::Mode::ReadWrite);
    }

    Connection &cnn() { return m_cnn; }
    const QString &path() const { return m_path; }
    QString reportPath() const { return m_dir.filePath(QStringLiteral("Vek2015Err.txt")); }
    const QTemporaryDir &dir() const { return m_dir; }

    // Inserts one row; answers its key.
    qint32 add(const char *table, const Colonne &cols)
    {
        QString names, marks;
        QList<Value> values;
        for (const auto &c : cols) {
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(c.first);
            marks += (marks.isEmpty() ? QString() : QStringLiteral(", ")) + u'?';
            values << c.second;
        }
        m_cnn.execute(QStringLiteral("INSERT INTO ") + QLatin1String(table) + QStringLiteral(" (") + names +
                          QStringLiteral(") VALUES (") + marks + u')',
                      values);
        Recordset rs;
        rs.open(QStringLiteral("SELECT last_insert_rowid()"), m_cnn);
        return rs.field(0).toLong();
    }

    // A declaration of a local unit in Milan (ROSSI SPA unless given).
    qint32 dichiarazione(Colonne cols = {})
    {
        const Colonne predefinite{{"saAnno", 2014},
                                  {"prvIstat", 15},
                                  {"comIstat", 146},
                                  {"codFisc", "RSSMRA80A01F205X"},
                                  {"ragSoc", "ROSSI SPA"}};
        for (const auto &p : predefinite) {
            bool data = false;
            for (const auto &c : cols)
                data |= QLatin1String(c.first) == QLatin1String(p.first);
            if (!data)
                cols.push_back(p);
        }
        return add("SezAnag", cols);
    }

    // A waste card with a delivered quantity matched by a DR module: a section that is clean.
    qint32 sezioneSana(qint32 saID)
    {
        const qint32 rif =
            add("SezRif", {{"saID", saID}, {"rifCod", "170101"}, {"qtaProd", 100.0}, {"qtaCons", 100.0}});
        add("ModRif", {{"rifID", rif},
                       {"tipoMod", valoreTipoMod(TipoModulo::DR)},
                       {"qtaMod", 100.0},
                       {"prvIstat", 15}});
        return rif;
    }

    bool saExp(qint32 saID)
    {
        Recordset rs;
        rs.open(QStringLiteral("SELECT saExp FROM SezAnag WHERE saID = ?"), m_cnn,
                Recordset::LockType::ReadOnly, {Value(saID)});
        return rs.field(0).toBool();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    Connection m_cnn;
};

// Runs the checks of every declaration and answers the findings as the report kept them.
inline QVector<Finding> trovati(CheckDb &db, SelezioneVerifica sel = {})
{
    CheckReport report(db.reportPath());
    Recordset lista;
    CheckRun run(db.cnn(), lista, report);
    run.eseguiVerifica(sel);
    return report.findings();
}

// Runs the checks of every declaration and answers the findings, one line each: "E " or "W ", the
// title, " | " and the first text line.
inline std::vector<std::string> controlla(CheckDb &db, SelezioneVerifica sel = {})
{
    std::vector<std::string> out;
    for (const Finding &f : trovati(db, sel))
        out.push_back(((f.errore ? QStringLiteral("E ") : QStringLiteral("W ")) + f.titolo +
                       QStringLiteral(" | ") + f.righe.value(0))
                          .toStdString());
    return out;
}
