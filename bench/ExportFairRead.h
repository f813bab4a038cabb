#pragma once

// The fair peer of the submission file's writer: the statements the writer runs for one declaration,
// through the raw sqlite3 API, every cell of every row read by its type and written into a line of the
// declaration's buffer. Cards, their modules and the operations of the modules are read as the writer
// reads them: the waste and intermediation cards with their modules, the packaging, vehicle and
// electrical-equipment cards with their rows, their modules and each module's operations (the
// operation cells of a delivery module, the matrix of a management module).
#include <QByteArray>
#include <QList>

#include <sqlite3.h>

#include <charconv>
#include <vector>

namespace bench {

class ExportFairRead
{
public:
    explicit ExportFairRead(sqlite3 *db) : m_db(db)
    {
        m_sa = prepare("SELECT * FROM SezAnag WHERE (saID = ?)");
        m_rif = prepare("SELECT * FROM SezRif WHERE (saID = ?) ORDER BY rifCod, rifID");
        m_modRif = prepare("SELECT ModRif.*, Nazioni.NazDesc FROM ModRif LEFT JOIN Nazioni ON ModRif.nazID = "
                           "Nazioni.nazID WHERE (ModRif.rifID = ? AND ModRif.tipoMod < 4) ORDER BY "
                           "ModRif.tipoMod, ModRif.Privati, ModRif.mrID");
        m_reRif = prepare("SELECT * FROM ModRif WHERE (rifID = ? AND ModRif.tipoMod = 5) ORDER BY mrID");
        m_mgRif =
            prepare("SELECT ModRif.*, RecRif.Posizione, RecRif.Codice, RecRif.qta, RecRif.umi FROM ModRif "
                    "LEFT JOIN RecRif ON ModRif.mrID = RecRif.mrID WHERE (ModRif.rifID = ? AND "
                    "ModRif.tipoMod = 4) ORDER BY ModRif.mrID, RecRif.Posizione, RecRif.Codice");
        m_int = prepare("SELECT * FROM SezInt WHERE (saID = ?) ORDER BY rifCod, intID");
        m_modInt = prepare("SELECT ModInt.*, Nazioni.nazDesc FROM ModInt LEFT JOIN Nazioni ON ModInt.nazID = "
                           "Nazioni.nazID WHERE (ModInt.intID = ?) ORDER BY ModInt.tipoMod, ModInt.miID");
        m_imb = prepare("SELECT * FROM SezImb WHERE (saID = ?) ORDER BY siID");
        m_raee = prepare("SELECT * FROM SezRaee WHERE (saID = ?) ORDER BY srTipo, srRAEE, srID");
        m_vfu = prepare("SELECT * FROM SezVfu WHERE (saID = ?) ORDER BY vfuTipo, vfuID");
        m_sezioni[0] = sezione("siID", "RecImb", "ModImb", "mbID", "RecModImb", "ModImb.mbFlag, ");
        m_sezioni[1] = sezione("srID", "RecRaee", "ModRaee", "msrID", "RecModRaee", "");
        m_sezioni[2] = sezione("vfuID", "RecVfu", "ModVfu", "mvID", "RecModVfu", "");
    }

    ~ExportFairRead()
    {
        for (sqlite3_stmt *s : m_all)
            sqlite3_finalize(s);
    }

    ExportFairRead(const ExportFairRead &) = delete;
    ExportFairRead &operator=(const ExportFairRead &) = delete;

    // Appends the lines of one declaration to `out` (the caller holds the read transaction that makes
    // them one state).
    void dichiarazione(qint64 saID, QByteArray &out)
    {
        read(out, m_sa, saID);
        for (qint64 card : read(out, m_rif, saID)) {
            read(out, m_modRif, card);
            read(out, m_reRif, card);
            read(out, m_mgRif, card);
        }
        for (qint64 card : read(out, m_int, saID))
            read(out, m_modInt, card);
        sqlite3_stmt *const cards[3] = {m_imb, m_raee, m_vfu};
        for (int k = 0; k < 3; ++k) {
            const Sezione &s = m_sezioni[k];
            for (qint64 card : read(out, cards[k], saID)) {
                read(out, s.righe, card);
                for (const auto &[modulo, tipo] : moduli(out, s.moduli, card)) {
                    if (tipo == 2)
                        read(out, s.operazioni, modulo);
                    else if (tipo == 4)
                        read(out, s.matrice, modulo);
                }
            }
        }
    }

private:
    struct Sezione
    {
        sqlite3_stmt *righe = nullptr;
        sqlite3_stmt *moduli = nullptr;
        sqlite3_stmt *operazioni = nullptr;
        sqlite3_stmt *matrice = nullptr;
    };

    sqlite3_stmt *prepare(const QByteArray &sql)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &s, nullptr);
        m_all.push_back(s);
        return s;
    }

    // The statements of a section's cards: `scheda` the card's key, `righe` its rows, `moduli` and
    // `chiave` its modules and their key, `operazioni` the modules' operations; `ordine` sorts the
    // modules further before their key.
    Sezione sezione(const char *scheda, const char *righe, const char *moduli, const char *chiave,
                    const char *operazioni, const char *ordine)
    {
        const QByteArray m(moduli), k(chiave), o(operazioni), ks(scheda);
        Sezione s;
        s.righe = prepare("SELECT * FROM " + QByteArray(righe) + " WHERE (" + ks +
                          " = ?) ORDER BY rifCod, Posizione");
        s.moduli = prepare("SELECT " + m + ".*, Nazioni.nazDesc FROM " + m + " LEFT JOIN Nazioni ON " + m +
                           ".nazID = Nazioni.nazID WHERE (" + m + "." + ks + " = ?) ORDER BY " + m +
                           ".rifCod, " + m + ".tipoMod, " + ordine + m + "." + k);
        s.operazioni = prepare("SELECT * FROM " + o + " WHERE (" + k + " = ?)");
        s.matrice =
            prepare("SELECT M." + k + ", M.qtaMod, M.umiMod, M.qtaSmalt, M.umiSmalt, M.qtaDep, M.qta191, " +
                    "O.Posizione, O.Codice, O.qta, O.Umi FROM " + m + " AS M LEFT JOIN " + o + " AS O ON M." +
                    k + " = O." + k + " WHERE (M." + k + " = ?) ORDER BY O.Posizione, O.Codice");
        return s;
    }

    // Steps the statement for one key, writing each row's cells as a line; answers the first column of
    // each row (the row's key).
    QList<qint64> read(QByteArray &out, sqlite3_stmt *s, qint64 key)
    {
        QList<qint64> keys;
        sqlite3_bind_int64(s, 1, key);
        while (sqlite3_step(s) == SQLITE_ROW) {
            linea(out, s);
            keys << sqlite3_column_int64(s, 0);
        }
        sqlite3_reset(s);
        return keys;
    }

    // The same for modules: each row's key and kind (tipoMod, the third column).
    std::vector<std::pair<qint64, int>> moduli(QByteArray &out, sqlite3_stmt *s, qint64 key)
    {
        std::vector<std::pair<qint64, int>> keys;
        sqlite3_bind_int64(s, 1, key);
        while (sqlite3_step(s) == SQLITE_ROW) {
            linea(out, s);
            keys.emplace_back(sqlite3_column_int64(s, 0), sqlite3_column_int(s, 2));
        }
        sqlite3_reset(s);
        return keys;
    }

    // Each cell read by its type, as the writer reads it: a number as a number (formatted into the line
    // the shortest way the standard library knows), a text as its bytes, a null as nothing. Asking
    // SQLite for a number's text would make it format the number itself, work the writer never asks for.
    static void linea(QByteArray &out, sqlite3_stmt *s)
    {
        const int n = sqlite3_column_count(s);
        char numero[32];
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                out.append(numero,
                           std::to_chars(numero, numero + sizeof numero, sqlite3_column_int64(s, c)).ptr -
                               numero);
                break;
            case SQLITE_FLOAT:
                out.append(numero,
                           std::to_chars(numero, numero + sizeof numero, sqlite3_column_double(s, c)).ptr -
                               numero);
                break;
            case SQLITE_TEXT:
                out.append(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                           sqlite3_column_bytes(s, c));
                break;
            default:
                break;
            }
            out.append(';');
        }
        out.append("\r\n");
    }

    sqlite3 *m_db;
    std::vector<sqlite3_stmt *> m_all;
    sqlite3_stmt *m_sa, *m_rif, *m_modRif, *m_reRif, *m_mgRif, *m_int, *m_modInt, *m_imb, *m_raee, *m_vfu;
    Sezione m_sezioni[3];
};

} // namespace bench
