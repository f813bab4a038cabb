#pragma once

#include "Connection.h"
#include "Recordset.h"

#include <QStringList>

#include <memory>
#include <optional>

// The database object: the connection to this year's database (read-write) and to last year's
// (read-only), the shared list recordset, action queries with an error box, and the lookup of a
// municipality by its two ISTAT codes.
class dbClass
{
public:
    dbClass();
    ~dbClass();

    Connection vekCnn;
    Recordset listRs;
    QString vekDbFilename;
    QString vekDbVersion;
    Connection oldCnn;
    QString oldDbFilename;

    // Opens both databases anew from the two paths; true when this year's database is open.
    bool openVekDb();
    bool vekDbOpened() const { return vekCnn.isOpen(); }
    bool oldDbOpened() const { return oldCnn.isOpen(); }

    // Runs an action query; shows the error box and answers false on failure.
    bool Execute(const QString &pSql, const QList<Value> &params = {});
    // A new recordset on this year's database; the caller owns it. Errors reach the caller.
    std::unique_ptr<Recordset> vekRs(const QString &sqlString,
                                     Recordset::LockType openMode = Recordset::LockType::ReadOnly,
                                     const QList<Value> &params = {});
    // The shared list recordset on this year's or last year's database; true when it has rows.
    bool listRsOpen(const QString &sqlString, const QList<Value> &params = {});
    bool oldRsOpen(const QString &sqlString, const QList<Value> &params = {});
    // Municipality name, postcode, province name and province sign (Null read as empty), or
    // nothing when no municipality has the two codes.
    std::optional<QStringList> comuneDaIstat(const Value &IstatProv, const Value &IstatCom);

    // Compares two layout versions number by number ("10.00.00" is newer than "2.01.00").
    static int compareVersions(const QString &a, const QString &b);
    static QString libraryProblem(); // empty when the SQLite library can serve the program

private:
    void aggiornaDbVer();
};
