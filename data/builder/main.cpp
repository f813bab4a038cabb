// Builds a year database: creates the whole schema and fills the reference tables from the
// project's CSV lists, the ISTAT municipality tables and the ISO country list.
//
//   vek-dbbuild --schema schema.sql --out Vek2015.db [--ref DIR]... [--istat FILE]...
//               [--caps comuni.json] [--province-override FILE] [--cciaa FILE]
//               [--iso-json iso_3166-1.json --iso-mo iso_3166-1.mo] [--without TABLE]... [--counts]

#include "CsvReader.h"
#include "Cp1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace {

[[noreturn]] void die(const QString &msg)
{
    std::fprintf(stderr, "vek-dbbuild: %s\n", qPrintable(msg));
    std::exit(1);
}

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
            const QString e = QString::fromUtf8(err);
            sqlite3_free(err);
            die(e);
        }
    }
    QStringList tables()
    {
        QStringList t;
        sqlite3_stmt *s = nullptr;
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
        sqlite3_prepare_v2(m_db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table).toUtf8().constData(),
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            c << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
        sqlite3_finalize(s);
        return c;
    }
    // Inserts rows; an empty field is Null. Rows that repeat a key are an error unless `orIgnore`.
    void insert(const QString &table, const QStringList &cols, const QList<QStringList> &rows,
                bool orIgnore = false)
    {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT %1INTO \"%2\" (\"%3\") VALUES (%4)")
                                .arg(orIgnore ? QStringLiteral("OR IGNORE ") : QString(), table,
                                     cols.join(QStringLiteral("\", \"")), marks.join(QStringLiteral(", ")));
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK)
            die(QStringLiteral("%1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(m_db))));
        int line = 1;
        for (const QStringList &r : rows) {
            ++line;
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            for (int i = 0; i < cols.size(); ++i) {
                const QString v = r.value(i);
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

QString readText(const QString &path, bool latin1 = false)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        die(QStringLiteral("cannot read %1").arg(path));
    const QByteArray b = f.readAll();
    return latin1 ? QString::fromLatin1(b) : QString::fromUtf8(b);
}

QList<QStringList> readCsv(const QString &path, QStringList *header, QChar sep = u',', bool latin1 = false)
{
    CsvReader r(readText(path, latin1), sep);
    *header = r.readRecord();
    QList<QStringList> rows;
    while (!r.atEnd()) {
        QStringList rec = r.readRecord();
        if (rec.size() == 1 && rec[0].isEmpty())
            continue;
        rows << rec;
    }
    return rows;
}

// Index of the first header cell containing `needle` (case-insensitive).
int column(const QStringList &header, const QString &needle, const QString &file)
{
    for (int i = 0; i < header.size(); ++i)
        if (header[i].contains(needle, Qt::CaseInsensitive))
            return i;
    die(QStringLiteral("%1: no column '%2'").arg(file, needle));
}

// Loads every CSV of a folder into the table of the same name.
void loadRefDir(Db &db, const QString &dir, const QStringList &tables)
{
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QFileInfo &fi : files) {
        QString table;
        for (const QString &t : tables)
            if (t.compare(fi.completeBaseName(), Qt::CaseInsensitive) == 0)
                table = t;
        if (table.isEmpty())
            continue; // not a table (e.g. a list used by the tests only)
        QStringList header;
        const QList<QStringList> rows = readCsv(fi.filePath(), &header);
        const QStringList known = db.columns(table);
        for (const QString &h : std::as_const(header))
            if (!known.contains(h, Qt::CaseInsensitive))
                die(QStringLiteral("%1: unknown column '%2'").arg(fi.filePath(), h));
        db.insert(table, header, rows);
    }
}

// Generic postcode of a municipality: its own when it has one; for a capital with several,
// the city's generic code (the first three digits followed by "00").
QString postcodeOf(const QStringList &caps, bool capital)
{
    if (caps.isEmpty())
        return QString();
    if (caps.size() == 1)
        return caps.first();
    QStringList sorted = caps;
    sorted.sort();
    if (capital)
        return sorted.first().left(3) + QStringLiteral("00");
    return sorted.first();
}

struct IstatData
{
    QMap<int, QStringList> province; // PrvIstat -> {PrvDesc, PrvSigla}
    QList<QStringList> comuni;       // PrvIstat, ComIstat, ComDesc, ComCap, comCCIAA(filled later)
    QList<QStringList> comConv;      // prvOld, comOld, prvNew, comNew
};

void loadIstat(const QStringList &files, const QString &capsFile, IstatData &out)
{
    QHash<QString, QStringList> caps;
    if (!capsFile.isEmpty()) {
        const QJsonArray arr = QJsonDocument::fromJson(readText(capsFile).toUtf8()).array();
        for (const QJsonValue &v : arr) {
            const QJsonObject o = v.toObject();
            QStringList list;
            for (const QJsonValue &c : o.value(QStringLiteral("cap")).toArray())
                list << c.toString();
            caps.insert(o.value(QStringLiteral("codice")).toString(), list);
        }
    }
    QSet<int> seen;
    QSet<QString> names; // province|name: a municipality renumbered between the lists counts once
    QSet<QPair<int, int>> convSeen;
    for (const QString &file : files) {
        QStringList h;
        const QList<QStringList> rows = readCsv(file, &h, u';', true);
        const int c110 = column(h, QStringLiteral("110 province"), file);
        const int c107 = column(h, QStringLiteral("107 province"), file);
        const int c103 = column(h, QStringLiteral("103 province"), file);
        const int cCode = column(h, QStringLiteral("Codice Comune formato alfanumerico"), file);
        const int cName = column(h, QStringLiteral("Denominazione in italiano"), file);
        const int cPrv = column(h, QStringLiteral("Codice Provincia (Storico)"), file);
        const int cPrvName = column(h, QStringLiteral("Denominazione dell'Unit"), file);
        const int cSigla = column(h, QStringLiteral("Sigla automobilistica"), file);
        const int cCapital = column(h, QStringLiteral("Flag Comune capoluogo"), file);
        for (const QStringList &r : rows) {
            const int code = r.value(c110).trimmed().toInt();
            if (code <= 0)
                continue;
            const int prv = code / 1000;
            const int com = code % 1000;
            const int storico = r.value(cPrv).trimmed().toInt();
            if (storico == prv && !out.province.contains(prv))
                out.province.insert(prv, {r.value(cPrvName).trimmed(), r.value(cSigla).trimmed()});
            const QString nameKey = QString::number(prv) + u'|' + r.value(cName).trimmed().toUpper();
            if (!seen.contains(code) && !names.contains(nameKey)) {
                seen.insert(code);
                names.insert(nameKey);
                const QString cap =
                    postcodeOf(caps.value(r.value(cCode).trimmed()), r.value(cCapital).trimmed() == u'1');
                out.comuni << QStringList{QString::number(prv), QString::number(com),
                                          r.value(cName).trimmed(), cap};
            }
            for (int oc : {c107, c103}) {
                const int old = r.value(oc).trimmed().toInt();
                if (old > 0 && old != code && !convSeen.contains({old / 1000, old % 1000})) {
                    convSeen.insert({old / 1000, old % 1000});
                    out.comConv << QStringList{QString::number(old / 1000), QString::number(old % 1000),
                                               QString::number(prv), QString::number(com)};
                }
            }
        }
    }
}

// Reads a gettext catalogue (.mo) into a map from original to translated text.
QHash<QString, QString> readMo(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        die(QStringLiteral("cannot read %1").arg(path));
    const QByteArray b = f.readAll();
    auto u32 = [&](qsizetype off) -> quint32 {
        if (off + 4 > b.size())
            die(QStringLiteral("%1: truncated").arg(path));
        return quint32(uchar(b[off])) | quint32(uchar(b[off + 1])) << 8 | quint32(uchar(b[off + 2])) << 16 |
               quint32(uchar(b[off + 3])) << 24;
    };
    if (u32(0) != 0x950412de)
        die(QStringLiteral("%1: not a little-endian catalogue").arg(path));
    const quint32 n = u32(8), orig = u32(12), trans = u32(16);
    QHash<QString, QString> map;
    for (quint32 i = 0; i < n; ++i) {
        const quint32 ol = u32(orig + 8 * i), oo = u32(orig + 8 * i + 4);
        const quint32 tl = u32(trans + 8 * i), to = u32(trans + 8 * i + 4);
        if (qsizetype(oo) + ol > b.size() || qsizetype(to) + tl > b.size())
            die(QStringLiteral("%1: bad entry").arg(path));
        map.insert(QString::fromUtf8(b.mid(oo, ol)), QString::fromUtf8(b.mid(to, tl)));
    }
    return map;
}

// Upper case, limited to what the code page of the program's files holds: a letter the code page
// lacks loses its accent.
QString countryName(const QString &name)
{
    QString out;
    for (QChar c : name.toUpper()) {
        if (cp1252::canEncode(c)) {
            out += c;
            continue;
        }
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        if (!base.isEmpty() && cp1252::canEncode(base[0]))
            out += base[0];
    }
    return out;
}

QList<QStringList> loadCountries(const QString &jsonFile, const QString &moFile)
{
    const QHash<QString, QString> it = moFile.isEmpty() ? QHash<QString, QString>() : readMo(moFile);
    const QJsonObject root = QJsonDocument::fromJson(readText(jsonFile).toUtf8()).object();
    QList<QStringList> rows;
    for (const QJsonValue &v : root.value(QStringLiteral("3166-1")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("alpha_2")).toString() == QLatin1String("IT"))
            continue; // Italy is 0 in every module row, never a row of its own
        const QString english = o.value(QStringLiteral("name")).toString();
        const QString italian = it.value(english, english);
        rows << QStringList{QString::number(o.value(QStringLiteral("numeric")).toString().toInt()),
                            countryName(italian)};
    }
    return rows;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString schema, outPath, capsFile, overrideFile, cciaaFile, isoJson, isoMo;
    QStringList refDirs, istatFiles, without;
    bool counts = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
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
        else if (a == QLatin1String("--istat"))
            istatFiles << next();
        else if (a == QLatin1String("--caps"))
            capsFile = next();
        else if (a == QLatin1String("--province-override"))
            overrideFile = next();
        else if (a == QLatin1String("--cciaa"))
            cciaaFile = next();
        else if (a == QLatin1String("--iso-json"))
            isoJson = next();
        else if (a == QLatin1String("--iso-mo"))
            isoMo = next();
        else if (a == QLatin1String("--without"))
            without << next();
        else if (a == QLatin1String("--counts"))
            counts = true;
        else
            die(QStringLiteral("unknown argument %1").arg(a));
    }
    if (schema.isEmpty() || outPath.isEmpty())
        die(QStringLiteral("--schema and --out are required"));

    const QString tmp = outPath + QStringLiteral(".tmp");
    QFile::remove(tmp);
    {
        Db db(tmp);
        db.exec(
            QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA foreign_keys = ON;"));
        db.exec(readText(schema));
        const QStringList tables = db.tables();
        db.exec(QStringLiteral("BEGIN"));
        for (const QString &dir : std::as_const(refDirs))
            loadRefDir(db, dir, tables);

        if (!istatFiles.isEmpty()) {
            IstatData istat;
            loadIstat(istatFiles, capsFile, istat);
            if (!overrideFile.isEmpty()) {
                QStringList h;
                for (const QStringList &r : readCsv(overrideFile, &h))
                    istat.province.insert(r.value(0).toInt(), {r.value(1), r.value(2)});
            }
            // Competent chamber of commerce: the province's own, unless listed (a row with an empty
            // municipality name gives the province's chamber, one with a name that municipality's).
            QHash<int, int> prvChamber;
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
            QSet<int> used;
            for (QStringList &c : istat.comuni) {
                const int prv = c[0].toInt();
                used.insert(prv);
                const int chamber =
                    comChamber.value(c[0] + u'|' + c[2].toUpper(), prvChamber.value(prv, prv));
                comChamber.remove(c[0] + u'|' + c[2].toUpper());
                c << QString::number(chamber);
            }
            if (!comChamber.isEmpty())
                die(QStringLiteral("chamber exceptions name unknown municipalities: %1")
                        .arg(QStringList(comChamber.keys()).join(u' ')));
            QList<QStringList> prov;
            for (int p : std::as_const(used)) {
                if (!istat.province.contains(p))
                    die(QStringLiteral("province %1 has no name").arg(p));
                prov << QStringList{QString::number(p), istat.province[p][0], istat.province[p][1],
                                    QString::number(prvChamber.value(p, p))};
            }
            db.insert(QStringLiteral("Province"),
                      {QStringLiteral("PrvIstat"), QStringLiteral("PrvDesc"), QStringLiteral("PrvSigla"),
                       QStringLiteral("prvCCIAA")},
                      prov);
            db.insert(QStringLiteral("Comuni"),
                      {QStringLiteral("PrvIstat"), QStringLiteral("ComIstat"), QStringLiteral("ComDesc"),
                       QStringLiteral("ComCap"), QStringLiteral("comCCIAA")},
                      istat.comuni);
            db.insert(QStringLiteral("ComConv"),
                      {QStringLiteral("prvOld"), QStringLiteral("comOld"), QStringLiteral("prvNew"),
                       QStringLiteral("comNew")},
                      istat.comConv, true);
        }
        if (!isoJson.isEmpty())
            db.insert(QStringLiteral("Nazioni"), {QStringLiteral("nazID"), QStringLiteral("nazDesc")},
                      loadCountries(isoJson, isoMo));
        db.exec(QStringLiteral("COMMIT"));
        for (const QString &t : std::as_const(without))
            db.exec(QStringLiteral("PRAGMA foreign_keys = OFF; DROP TABLE IF EXISTS \"%1\";").arg(t));
        db.exec(QStringLiteral("ANALYZE; VACUUM;"));
        if (counts) {
            for (const char *t : {"Province", "Comuni", "Nazioni", "ComConv", "Attivita", "CodRegCE",
                                  "Rifiuti", "Codici", "Config"}) {
                if (tables.contains(QLatin1String(t)))
                    std::printf("%-10s %8lld\n", t, static_cast<long long>(db.count(QLatin1String(t))));
            }
        }
    }
    QFile::remove(outPath);
    if (!QFile::rename(tmp, outPath))
        die(QStringLiteral("cannot write %1").arg(outPath));
    return 0;
}
