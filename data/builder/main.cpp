// Builds a year database: creates the whole schema and fills the reference tables from the
// project's CSV lists, the archive of municipalities and the list of foreign countries.
//
//   vek-dbbuild --schema schema.sql --out Vek2015.db [--ref DIR]...
//               [--municipalities ARCHIVE --on DATE --provinces FILE [--since DATE] [--successors FILE]
//                [--caps FILE] [--cciaa FILE]]
//               [--countries FILE [--short-names FILE]] [--without TABLE]... [--counts]

#include "CsvReader.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace {

// Being noreturn, it lets functions such as column end without a return value. std::exit does not
// run the destructors of local objects, so a failed run can leave the .tmp file behind.
[[noreturn]] void die(const QString &msg)
{
    std::fprintf(stderr, "vek-dbbuild: %s\n", qPrintable(msg));
    std::exit(1);
}

// Owns one SQLite connection for the length of its scope. A failed open, exec or insert ends the
// program, so callers have no error results to check.
class Db
{
public:
    explicit Db(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            die(QStringLiteral("cannot create %1").arg(path));
    }
    ~Db() { sqlite3_close(m_db); }
    void exec(const QString &sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            // The message belongs to SQLite, so it is copied before being freed and only then
            // passed on to die.
            const QString e = QString::fromUtf8(err);
            sqlite3_free(err);
            die(e);
        }
    }
    QStringList tables()
    {
        QStringList t;
        sqlite3_stmt *s = nullptr;
        // Names starting with sqlite are left out because they belong to SQLite's own tables, such
        // as sqlite_sequence.
        sqlite3_prepare_v2(m_db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'",
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            t << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return t;
    }
    QStringList columns(const QString &table)
    {
        QStringList c;
        sqlite3_stmt *s = nullptr;
        // Column 1 of each table_info row is the column name. An unknown table gives no rows and
        // so an empty list.
        sqlite3_prepare_v2(m_db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8().constData(),
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            c << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
        sqlite3_finalize(s);
        return c;
    }
    // Inserts rows; an empty field is Null. Rows that repeat a key are an error.
    void insert(const QString &table, const QStringList &cols, const QList<QStringList> &rows)
    {
        // Builds one parameter per column and reuses a single prepared statement for all rows. For
        // Nazioni the text becomes INSERT INTO "Nazioni" ("nazID", "nazDesc") VALUES (?, ?).
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql =
            QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (%3)")
                .arg(table, cols.join(QStringLiteral("\", \"")), marks.join(QStringLiteral(", ")));
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
            die(QStringLiteral("%1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(m_db))));
        // Counts the header as row 1, so the first data row is reported as row 2. Blank lines
        // dropped by readCsv and line breaks inside quoted fields are not counted, so the number
        // can be lower than the line in the file.
        int line = 1;
        for (const QStringList &r : rows) {
            ++line;
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            for (int i = 0; i < cols.size(); ++i) {
                // value(i) gives an empty string past the end of a short row, so missing trailing
                // cells become Null. Cells beyond the column list are ignored.
                const QString v = r.value(i);
                // SQLite parameters count from 1. The UTF-8 array is a temporary that is gone
                // after the call, so SQLITE_TRANSIENT is needed to make SQLite take its own copy.
                // Values go in as text and are converted according to the affinity of the column.
                if (v.isEmpty())
                    sqlite3_bind_null(s, i + 1);
                else
                    sqlite3_bind_text(s, i + 1, v.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            }
            if (sqlite3_step(s) != SQLITE_DONE)
                die(QStringLiteral("%1, row %2 (%3): %4")
                        .arg(table)
                        .arg(line)
                        .arg(r.join(u','), QString::fromUtf8(sqlite3_errmsg(m_db))));
        }
        sqlite3_finalize(s);
    }
    qint64 count(const QString &table)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(m_db,
                           QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table).toUtf8().constData(), -1,
                           &s, nullptr);
        qint64 n = 0;
        if (sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return n;
    }

private:
    sqlite3 *m_db = nullptr;
};

// A UTF-8 text file, without the byte-order mark it may begin with.
QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        die(QStringLiteral("cannot read %1").arg(path));
    QString text = QString::fromUtf8(f.readAll());
    // CsvReader skips the mark itself, but the schema text goes straight from here to SQLite.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The first record goes to header and the rest are returned without any check on their length;
// callers read cells with value(), which tolerates short rows.
QList<QStringList> readCsv(const QString &path, QStringList *header)
{
    CsvReader r(readText(path));
    *header = r.readRecord();
    QList<QStringList> rows;
    while (!r.atEnd()) {
        QStringList rec = r.readRecord();
        // A blank line parses as one empty field. It is dropped here so that it does not become a
        // row of Nulls.
        if (rec.size() == 1 && rec[0].isEmpty())
            continue;
        rows << rec;
    }
    return rows;
}

// Index of the header cell named `needle`, else of the first one containing it (case-insensitive).
int column(const QStringList &header, const QString &needle, const QString &file)
{
    // The exact match is tried over the whole header first, so a cell that merely contains the
    // name cannot win over a later one that equals it.
    for (int i = 0; i < header.size(); ++i)
        if (header[i].compare(needle, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i < header.size(); ++i)
        if (header[i].contains(needle, Qt::CaseInsensitive))
            return i;
    die(QStringLiteral("%1: no column '%2'").arg(file, needle));
}

// Loads every CSV of a folder into the table of the same name.
void loadRefDir(Db &db, const QString &dir, const QStringList &tables)
{
    // Files are loaded in name order. Foreign keys are enforced during the load, so unless the
    // schema defers the check, a table that others refer to has to come earlier in that order.
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QFileInfo &fi : files) {
        // Keeps the spelling used in the database, whatever the case of the file name.
        QString table;
        for (const QString &t : tables)
            if (t.compare(fi.completeBaseName(), Qt::CaseInsensitive) == 0)
                table = t;
        if (table.isEmpty())
            continue; // not a table (e.g. a list used by the tests only)
        QStringList header;
        const QList<QStringList> rows = readCsv(fi.filePath(), &header);
        // Each header cell must be a column of the table, because the header is used directly as
        // the insert's column list. Columns the file leaves out get their schema default.
        const QStringList known = db.columns(table);
        for (const QString &h : std::as_const(header))
            if (!known.contains(h, Qt::CaseInsensitive))
                die(QStringLiteral("%1: unknown column '%2'").arg(fi.filePath(), h));
        db.insert(table, header, rows);
    }
}

// One record of the municipality archive: one period of validity of one municipality.
struct Period
{
    QString start, end; // ISO dates, both included; an open end is 9999-12-31
    QString code;       // province code (3 digits) followed by the municipality code (3 digits)
    QString cadastral;
    QString name;     // upper case, accents written as an apostrophe
    QString province; // province code, 3 digits
    QString sign;
};

QList<Period> readArchive(const QString &path)
{
    QStringList h;
    const QList<QStringList> rows = readCsv(path, &h);
    // Columns are located by name, so their order in the archive is free.
    const int cStart = column(h, QStringLiteral("DATAISTITUZIONE"), path);
    const int cEnd = column(h, QStringLiteral("DATACESSAZIONE"), path);
    const int cCode = column(h, QStringLiteral("CODISTAT"), path);
    const int cCad = column(h, QStringLiteral("CODCATASTALE"), path);
    const int cName = column(h, QStringLiteral("DENOMTRASLITTERATA"), path);
    const int cPrv = column(h, QStringLiteral("IDPROVINCIAISTAT"), path);
    const int cSign = column(h, QStringLiteral("SIGLAPROVINCIA"), path);
    QList<Period> out;
    out.reserve(rows.size());
    for (const QStringList &r : rows) {
        Period p{r.value(cStart), r.value(cEnd), r.value(cCode), r.value(cCad),
                 r.value(cName),  r.value(cPrv), r.value(cSign)};
        // Later steps depend on these lengths: dates are compared as text, which matches calendar
        // order only in the full YYYY-MM-DD form, and codes are split after the third digit.
        if (p.code.size() != 6 || p.start.size() != 10 || p.end.size() != 10)
            die(QStringLiteral("%1: bad record %2").arg(path, r.join(u',')));
        out << p;
    }
    return out;
}

// Used to find the records that take over from one that ended: 2014-12-31 gives 2015-01-01.
QString dayAfter(const QString &iso)
{
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    if (!d.isValid())
        die(QStringLiteral("bad date %1").arg(iso));
    return d.addDays(1).toString(Qt::ISODate);
}

// Rows ready for Db::insert. The order of the cells must match the column lists that main passes
// along with them.
struct Territory
{
    QList<QStringList> province; // PrvIstat, PrvDesc, PrvSigla, prvCCIAA
    QList<QStringList> comuni;   // PrvIstat, ComIstat, ComDesc, ComCap, comCCIAA
    QList<QStringList> comConv;  // prvOld, comOld, prvNew, comNew
};

// Going through toInt drops leading zeros: 015146 becomes 15 and 146.
QStringList codePair(const QString &code)
{
    return {QString::number(code.left(3).toInt()), QString::number(code.mid(3).toInt())};
}

// The municipalities in force on `on`, with their provinces, postcodes and chambers of commerce,
// and the conversion of every code that ceased between `since` and `on` to the code in force on
// `on` for the same territory.
Territory loadTerritory(const QList<Period> &archive, const QString &on, const QString &since,
                        const QString &successorFile, const QString &provinceFile, const QString &capsFile,
                        const QString &cciaaFile)
{
    // Works in three steps: load the side lists, pick the records in force on the date, then trace
    // each ceased code forward to one of those. The set of codes in force built in the second step
    // decides where the tracing stops.
    Territory out;
    QHash<QString, QString> caps;
    if (!capsFile.isEmpty()) {
        QStringList h;
        // Postcodes are keyed by cadastral code and read by position, the header being skipped. A
        // municipality without an entry gets an empty postcode, which is stored as Null.
        for (const QStringList &r : readCsv(capsFile, &h))
            caps.insert(r.value(0), r.value(1));
    }
    QHash<int, QStringList> provinces; // PrvIstat -> {PrvDesc, PrvSigla}
    {
        QStringList h;
        // Keyed by number, so 015 and 15 mean the same province.
        for (const QStringList &r : readCsv(provinceFile, &h))
            provinces.insert(r.value(0).toInt(), {r.value(1), r.value(2)});
    }
    // Competent chamber of commerce: the province's own, unless listed (a row with an empty
    // municipality name gives the province's chamber, one with a name that municipality's).
    QHash<int, int> prvChamber;
    // The key is the province code as the file writes it, a bar and the upper-case name. The
    // lookup below builds it from a number, so the file must write 15 and not 015 for the entry to
    // be found.
    QHash<QString, int> comChamber;
    if (!cciaaFile.isEmpty()) {
        QStringList h;
        for (const QStringList &r : readCsv(cciaaFile, &h)) {
            if (r.value(1).isEmpty())
                prvChamber.insert(r.value(0).toInt(), r.value(2).toInt());
            else
                comChamber.insert(r.value(0) + u'|' + r.value(1).toUpper(), r.value(2).toInt());
        }
    }

    // present holds the codes in force on the date, and used the provinces that have at least one
    // of them.
    QSet<QString> present;
    QSet<int> used;
    for (const Period &p : archive) {
        // Both ends are included. With a date of 2015-01-01, a period ending 2014-12-31 is skipped
        // and one starting 2015-01-01 is kept.
        if (p.start > on || p.end < on)
            continue;
        if (present.contains(p.code))
            die(QStringLiteral("municipality %1 twice on %2").arg(p.code, on));
        present.insert(p.code);
        const int prv = p.province.toInt();
        if (!provinces.contains(prv))
            die(QStringLiteral("province %1 has no name").arg(p.province));
        if (provinces[prv][1] != p.sign)
            die(QStringLiteral("province %1 is %2, not %3").arg(p.province, p.sign, provinces[prv][1]));
        used.insert(prv);
        const QString key = QString::number(prv) + u'|' + p.name;
        // The municipality's own exception wins, then the chamber listed for the province, then
        // the province code itself.
        const int chamber = comChamber.value(key, prvChamber.value(prv, prv));
        // Matched exceptions are taken out, so whatever remains after the loop named no
        // municipality in force and stops the build.
        comChamber.remove(key);
        out.comuni << (codePair(p.code) << p.name << caps.value(p.cadastral) << QString::number(chamber));
    }
    if (!comChamber.isEmpty())
        die(QStringLiteral("chamber exceptions name unknown municipalities: %1")
                .arg(QStringList(comChamber.keys()).join(u' ')));
    // Only provinces with a municipality in force are written. A set has no fixed order, so
    // neither do these rows.
    for (int p : std::as_const(used))
        out.province << QStringList{QString::number(p), provinces[p][0], provinces[p][1],
                                    QString::number(prvChamber.value(p, p))};

    // A ceased code's successor is the record that starts the day after it ends: the same
    // territory under a new code (same cadastral code), or else the one municipality of the same
    // province created that day. Where several were created that day the successor file names it.
    QHash<QString, QString> named;
    if (!successorFile.isEmpty()) {
        QStringList h;
        // The first cell is the ceased code and the third its successor; the second is not read.
        for (const QStringList &r : readCsv(successorFile, &h))
            named.insert(r.value(0), r.value(2));
    }
    // Maps a start date to the archive indexes of the records beginning that day, so a successor
    // is found without scanning the whole archive.
    QMultiHash<QString, int> byStart;
    QHash<QString, int> last; // code -> its latest record ending before `on`
    for (int i = 0; i < archive.size(); ++i) {
        byStart.insert(archive[i].start, i);
        const Period &p = archive[i];
        // Keeps the record with the latest end, whatever the archive's order: of two periods
        // ending 2009-12-31 and 2013-12-31, the second stays.
        if (p.end < on && (!last.contains(p.code) || archive[last[p.code]].end < p.end))
            last.insert(p.code, i);
    }
    // Notes which entries of the successor file settled a case, so that the unused ones can be
    // reported at the end.
    QSet<QString> namedUsed;
    // Returns a reference into archive, not a copy, because the loop below keeps the address of
    // the result.
    auto successor = [&](const Period &p) -> const Period & {
        QList<int> sameTerritory, sameProvince;
        for (int i : byStart.values(dayAfter(p.end))) {
            if (archive[i].cadastral == p.cadastral)
                sameTerritory << i;
            else if (archive[i].province == p.province)
                sameProvince << i;
        }
        // A single record with the same cadastral code wins outright. The province rule applies
        // only when there is no such record, and two or more of them end in the error below.
        if (sameTerritory.size() == 1)
            return archive[sameTerritory[0]];
        if (sameTerritory.isEmpty() && sameProvince.size() == 1)
            return archive[sameProvince[0]];
        // The named code is accepted only if it is among the records of the same province that
        // start on that day; otherwise the error below is reached.
        if (sameTerritory.isEmpty() && named.contains(p.code)) {
            for (int i : std::as_const(sameProvince)) {
                if (archive[i].code == named[p.code]) {
                    namedUsed.insert(p.code);
                    return archive[i];
                }
            }
        }
        die(QStringLiteral("%1 %2 (ended %3): no single successor").arg(p.code, p.name, p.end));
    };
    // Hash keys come in no fixed order. Sorting makes the conversion rows, and the first error
    // reported, the same from run to run.
    QStringList ceased = last.keys();
    ceased.sort();
    for (const QString &code : std::as_const(ceased)) {
        const Period *p = &archive[last[code]];
        // A code that is in force on the date needs no conversion even if an earlier record of it
        // ended, for example after a change of name.
        if (present.contains(code) || p->end < since)
            continue;
        // Follows the chain until it reaches a code in force. If A became B and B later became C,
        // both A and B are converted directly to C. The counter bounds the walk at 21 successors.
        for (int steps = 0; !present.contains(p->code); ++steps) {
            if (steps > 20)
                die(QStringLiteral("%1: no successor in force on %2").arg(code, on));
            p = &successor(*p);
            // Past this check, a record whose code is not in force ended before the date, so last
            // is sure to have an entry for it. The lookup below needs that, since operator[] would
            // insert index 0 for a missing code.
            if (!present.contains(p->code) && p->end >= on)
                die(QStringLiteral("%1: successor %2 not in force on %3").arg(code, p->code, on));
            // The successor's code may have further records of its own, so the walk goes on from
            // the latest one; the next step looks for what starts the day after that record ended.
            if (!present.contains(p->code))
                p = &archive[last[p->code]];
        }
        out.comConv << (codePair(code) << codePair(p->code));
    }
    // An entry is also unused when the automatic rules already found the successor, or when its
    // code ended before the since date.
    for (const QString &code : named.keys())
        if (!namedUsed.contains(code))
            die(QStringLiteral("%1: successor given but not needed").arg(code));
    return out;
}

// Foreign countries: the code as `nazID` and the name as the list writes it, or its short form
// where the list's name is longer than the 20 characters of the submission file's field.
QList<QStringList> loadCountries(const QString &file, const QString &shortFile)
{
    // Entries are removed as they are used, so any left at the end belong to codes the list does
    // not have.
    QHash<QString, QStringList> shortName; // code -> {full name, short name}
    if (!shortFile.isEmpty()) {
        QStringList h;
        for (const QStringList &r : readCsv(shortFile, &h))
            shortName.insert(r.value(0), {r.value(1), r.value(2)});
    }
    QStringList h;
    const QList<QStringList> rows = readCsv(file, &h);
    const int cCode = column(h, QStringLiteral("codice_istat"), file);
    const int cName = column(h, QStringLiteral("denominazione"), file);
    QList<QStringList> out;
    QSet<QString> names;
    for (const QStringList &r : rows) {
        const QString code = r.value(cCode);
        QString name = r.value(cName);
        if (shortName.contains(code)) {
            // The short form must have been given for exactly the name now in the list; a renamed
            // country stops the build instead of getting an outdated short form.
            if (shortName[code][0] != name)
                die(QStringLiteral("%1: short form given for '%2', the list has '%3'")
                        .arg(code, shortName[code][0], name));
            name = shortName.take(code)[1];
        }
        // Checked after the replacement, so short forms have to fit the limit too.
        if (name.size() > 20)
            die(QStringLiteral("%1 %2: longer than 20 characters").arg(code, name));
        if (names.contains(name))
            die(QStringLiteral("%1 %2: name used twice").arg(code, name));
        names.insert(name);
        // The code is stored as a number without leading zeros.
        out << QStringList{QString::number(code.toInt()), name};
    }
    if (!shortName.isEmpty())
        die(QStringLiteral("short forms of unknown codes: %1").arg(QStringList(shortName.keys()).join(u' ')));
    return out;
}

} // namespace

// Reads the options, then loads the schema, the reference folders, the territory and the countries
// into a temporary database. The result takes its final name only when all of that has succeeded.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString schema, outPath, archiveFile, on, since, successorFile, provinceFile, capsFile, cciaaFile,
        countryFile, shortFile;
    QStringList refDirs, without;
    bool counts = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        // Advances i past the value, so the loop does not take it for an option.
        auto next = [&]() {
            if (i + 1 >= args.size())
                die(QStringLiteral("%1 needs a value").arg(a));
            return args[++i];
        };
        if (a == QLatin1String("--schema"))
            schema = next();
        else if (a == QLatin1String("--out"))
            outPath = next();
        else if (a == QLatin1String("--ref"))
            refDirs << next();
        else if (a == QLatin1String("--municipalities"))
            archiveFile = next();
        else if (a == QLatin1String("--on"))
            on = next();
        else if (a == QLatin1String("--since"))
            since = next();
        else if (a == QLatin1String("--successors"))
            successorFile = next();
        else if (a == QLatin1String("--provinces"))
            provinceFile = next();
        else if (a == QLatin1String("--caps"))
            capsFile = next();
        else if (a == QLatin1String("--cciaa"))
            cciaaFile = next();
        else if (a == QLatin1String("--countries"))
            countryFile = next();
        else if (a == QLatin1String("--short-names"))
            shortFile = next();
        else if (a == QLatin1String("--without"))
            without << next();
        else if (a == QLatin1String("--counts"))
            counts = true;
        else
            die(QStringLiteral("unknown argument %1").arg(a));
    }
    if (schema.isEmpty() || outPath.isEmpty())
        die(QStringLiteral("--schema and --out are required"));
    // The date is checked here because loadTerritory compares it as plain text and would not
    // notice a malformed one.
    if (!archiveFile.isEmpty() && (!QDate::fromString(on, Qt::ISODate).isValid() || provinceFile.isEmpty()))
        die(QStringLiteral("--municipalities needs --on YYYY-MM-DD and --provinces"));

    // All work goes to a file beside the target, so a build that dies partway leaves an existing
    // output untouched.
    const QString tmp = outPath + QStringLiteral(".tmp");
    // A leftover from a failed run would be opened with its old tables still in it.
    QFile::remove(tmp);
    {
        // The enclosing block ends before the rename, so the connection is closed by then.
        Db db(tmp);
        // Without a journal or syncing a crash could ruin the file, but at this stage it is only
        // the temporary one. SQLite ignores a change of foreign_keys inside a transaction, so it
        // is set before BEGIN.
        db.exec(
            QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA foreign_keys = ON;"));
        db.exec(readText(schema));
        const QStringList tables = db.tables();
        // One transaction around the whole load spares SQLite a commit for each row.
        db.exec(QStringLiteral("BEGIN"));
        for (const QString &dir : std::as_const(refDirs))
            loadRefDir(db, dir, tables);

        if (!archiveFile.isEmpty()) {
            // Without --since the cut-off is the --on date itself. The ceased codes considered all
            // end before that date, so no conversion rows are produced.
            const Territory t = loadTerritory(readArchive(archiveFile), on, since.isEmpty() ? on : since,
                                              successorFile, provinceFile, capsFile, cciaaFile);
            // Provinces go in before the municipalities that carry their code, an order that
            // matters with foreign keys on if the schema links the two.
            db.insert(QStringLiteral("Province"),
                      {QStringLiteral("PrvIstat"), QStringLiteral("PrvDesc"), QStringLiteral("PrvSigla"),
                       QStringLiteral("prvCCIAA")},
                      t.province);
            db.insert(QStringLiteral("Comuni"),
                      {QStringLiteral("PrvIstat"), QStringLiteral("ComIstat"), QStringLiteral("ComDesc"),
                       QStringLiteral("ComCap"), QStringLiteral("comCCIAA")},
                      t.comuni);
            db.insert(QStringLiteral("ComConv"),
                      {QStringLiteral("prvOld"), QStringLiteral("comOld"), QStringLiteral("prvNew"),
                       QStringLiteral("comNew")},
                      t.comConv);
        }
        if (!countryFile.isEmpty())
            db.insert(QStringLiteral("Nazioni"), {QStringLiteral("nazID"), QStringLiteral("nazDesc")},
                      loadCountries(countryFile, shortFile));
        db.exec(QStringLiteral("COMMIT"));
        // Done after COMMIT, because foreign_keys cannot be switched inside a transaction. With
        // enforcement off, a table can be dropped even if rows elsewhere refer to it.
        for (const QString &t : std::as_const(without))
            db.exec(QStringLiteral("PRAGMA foreign_keys = OFF; DROP TABLE IF EXISTS \"%1\";").arg(t));
        // VACUUM cannot run inside a transaction, and coming after the drops it also gives back
        // the space they freed.
        db.exec(QStringLiteral("ANALYZE; VACUUM;"));
        if (counts) {
            for (const char *t : {"Province", "Comuni", "Nazioni", "ComConv", "Attivita", "CodRegCE",
                                  "Rifiuti", "Codici", "Config"}) {
                // The list of tables was read from the schema, so a name the schema does not
                // define is passed over.
                if (tables.contains(QLatin1String(t)))
                    std::printf("%-10s %8lld\n", t, static_cast<long long>(db.count(QLatin1String(t))));
            }
        }
    }
    // QFile::rename does not overwrite an existing file, so the old output is removed first, and
    // only now that its replacement is complete.
    QFile::remove(outPath);
    if (!QFile::rename(tmp, outPath))
        die(QStringLiteral("cannot write %1").arg(outPath));
    return 0;
}
