#pragma once

// Submission files made for a case: the lines of a golden file, records written as the writer writes
// an empty record with some fields given, a field of a line changed by its name, and the header's
// counts made to follow, so that a file is refused only for what the case changed.
#include "SubmissionLayout.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <gtest/gtest.h>

namespace fileDiProva {

// The lines of a golden file of tests/fixtures/submission, without their line ends.
inline QList<QByteArray> righe(const QString &nome = QStringLiteral("due-dichiarazioni.000"))
{
    QFile f(fixtureFile(QStringLiteral("submission/") + nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    QList<QByteArray> lines = f.readAll().split('\n');
    lines.removeLast();
    for (QByteArray &l : lines)
        l.chop(1);
    return lines;
}

// Writes the counts and the total of the records after the header into the header, with its
// control code.
inline void rifaiTestata(QList<QByteArray> &lines)
{
    QByteArray &h = lines[0];
    int conteggi[submission::CounterCount] = {};
    for (int i = 1; i < lines.size(); ++i)
        if (const submission::RecordLayout *r = submission::recordLayout(lines[i].left(2));
            r && r->counter >= 0)
            ++conteggi[r->counter];
    h.replace(30, 8, QByteArray::number(lines.size() - 1).rightJustified(8, '0'));
    for (int k = 0; k < submission::CounterCount; ++k)
        h.replace(39 + 6 * k, 5, QByteArray::number(conteggi[k]).rightJustified(5, '0'));
    const int codice = submission::codiceControllo(h.left(30), lines.size() - 1);
    h.replace(455, 4, QByteArray::number(codice).rightJustified(4, '0'));
}

inline QByteArray unisci(const QList<QByteArray> &lines)
{
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + "\r\n";
    return out;
}

// A record of `type` with the key of `chiave` (its first 41 characters after the type), every field
// empty as the writer writes an empty field of its kind, and `resto` from the first field after the key.
inline QByteArray record(const char *type, const QByteArray &chiave, const QByteArray &resto = QByteArray())
{
    const submission::RecordLayout &l = *submission::recordLayout(type);
    QByteArray r = QByteArray(type) + chiave.mid(2, 39);
    for (int i = submission::KeyPrefixFields; i < l.fields.size(); ++i) {
        const submission::FieldSpec &f = l.fields[i];
        switch (f.kind) {
        case submission::FieldKind::Fixed:
            r += f.fixed;
            break;
        case submission::FieldKind::Number:
            r += QByteArray(f.width, '0');
            break;
        case submission::FieldKind::Flag:
        case submission::FieldKind::Unit:
            r += '0';
            break;
        case submission::FieldKind::Quantity:
            r += "0000000,000";
            break;
        case submission::FieldKind::Text:
        case submission::FieldKind::Date:
            r += QByteArray(f.width, ' ');
            break;
        }
        r += ';';
    }
    r.replace(submission::KeyPrefixLength, resto.size(), resto);
    return r;
}

// The field of a record by its name and occurrence (0 the first), unit cells left out unless
// `unita`: then the unit cell of that quantity.
inline const submission::FieldSpec &campo(const QByteArray &riga, const char *nome, int volta = 0,
                                          bool unita = false)
{
    const submission::RecordLayout &l = *submission::recordLayout(riga.left(2));
    for (int i = 0; i < l.fields.size(); ++i)
        if (qstrcmp(l.fields[i].name, nome) == 0 && l.fields[i].kind != submission::FieldKind::Unit &&
            volta-- == 0)
            return l.fields[i + (unita ? 1 : 0)];
    ADD_FAILURE() << riga.left(2).toStdString() << " has no field " << nome;
    return l.fields[0];
}

// Puts `valore` into a field of a record, padded with blanks to its width.
inline void metti(QByteArray &riga, const char *nome, const QByteArray &valore, int volta = 0,
                  bool unita = false)
{
    const submission::FieldSpec &f = campo(riga, nome, volta, unita);
    EXPECT_LE(valore.size(), f.width) << nome;
    riga.replace(f.start - 1, f.width, valore.leftJustified(f.width, ' ', true));
}

} // namespace fileDiProva
