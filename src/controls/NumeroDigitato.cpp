/*
 * Reads a number typed or pasted in the form 1.500,25 and words the message for a text it refuses.
 * leggi takes off the sign, then checks characters, commas, thousands groups and digit counts in
 * that order, so the first broken rule is the one reported, and it converts only a text that
 * passed them all. valore is the same reading with the limits lifted. The message functions turn
 * the resulting Esito into a sentence and need the same Regole that the reading used, since the
 * limits are quoted in the text. Nothing is stored between calls.
 */
#include "NumeroDigitato.h"

#include <QStringList>

#include <limits>

namespace {

// QChar::isDigit would also accept the digits of other scripts; here only 0 to 9 pass.
bool cifra(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Points are skipped, so "12.500" counts as five digits against the limit.
int contaCifre(const QString &s)
{
    int n = 0;
    for (QChar c : s)
        if (cifra(c))
            ++n;
    return n;
}

// Digits grouped by points in threes: one to three digits first, then groups of exactly three; the
// last one may still be short while the number is typed.
bool gruppiValidi(const QString &s, bool completo)
{
    // split keeps empty parts: ".500" has an empty first group and is refused, and "1..250" fails
    // on its empty middle one.
    const QStringList gruppi = s.split(u'.');
    for (int i = 0; i < gruppi.size(); ++i) {
        const qsizetype n = gruppi[i].size();
        const bool ultimo = i + 1 == gruppi.size();
        if (i == 0 && (n < 1 || n > 3))
            return false;
        // With completo false "1." and "1.25" pass, as their last group has at most three digits;
        // a middle group needs exactly three in both modes, so "1.25.0" is refused.
        if (i > 0 && (ultimo && !completo ? n > 3 : n != 3))
            return false;
    }
    return true;
}

} // namespace

NumeroDigitato::Regole NumeroDigitato::regole(TipoCampo tipo, int cifreIntere, int cifreDecimali,
                                              bool negativi)
{
    Regole r;
    r.intero = tipo == TipoCampo::Intero;
    r.cifreIntere = cifreIntere;
    // A currency has two decimals whatever cifreDecimali says.
    r.cifreDecimali = r.intero ? 0 : tipo == TipoCampo::Valuta ? 2 : cifreDecimali;
    r.negativi = negativi;
    return r;
}

NumeroDigitato::Lettura NumeroDigitato::leggi(const QString &testo, const Regole &regole, bool completo)
{
    Lettura out;
    const auto rifiuta = [&out](Esito e) {
        out.esito = e;
        return out;
    };
    QString corpo = testo;
    // Only the leading minus is taken off, so the loop below still refuses a second one, as in
    // "--5", even where negatives are allowed.
    const bool negativo = corpo.startsWith(u'-');
    if (negativo) {
        if (!regole.negativi)
            return rifiuta(Esito::Meno);
        corpo.remove(0, 1);
    }
    for (QChar c : std::as_const(corpo)) {
        if (c == u'-')
            return rifiuta(Esito::Meno);
        if (!cifra(c) && c != u'.' && c != u',')
            return rifiuta(Esito::Carattere);
    }
    const qsizetype virgole = corpo.count(u',');
    if (virgole > 0 && regole.intero)
        return rifiuta(Esito::VirgolaInIntero);
    if (virgole > 1)
        return rifiuta(Esito::SecondaVirgola);

    // Without a comma v is the whole length: left takes everything and mid gives an empty string.
    // "1.500,25" splits into "1.500" and "25".
    const qsizetype v = virgole == 1 ? corpo.indexOf(u',') : corpo.size();
    QString intera = corpo.left(v);
    const QString decimali = corpo.mid(v + 1);
    if (decimali.contains(u'.'))
        return rifiuta(Esito::PuntoFuoriPosto);
    // the groups before a comma are finished: the comma ends them
    if (intera.contains(u'.') && !gruppiValidi(intera, completo || virgole == 1))
        return rifiuta(regole.intero ? Esito::PuntoInIntero : Esito::PuntoFuoriPosto);
    if (contaCifre(intera) > regole.cifreIntere)
        return rifiuta(Esito::CifreIntere);
    if (decimali.size() > qMax(regole.cifreDecimali, 0))
        return rifiuta(Esito::CifreDecimali);

    intera.remove(u'.');
    const QString numero = (intera.isEmpty() ? QStringLiteral("0") : intera) +
                           (decimali.isEmpty() ? QString() : u'.' + decimali);
    out.valore = numero.toDouble();
    if (negativo)
        out.valore = -out.valore;
    return out;
}

std::optional<double> NumeroDigitato::valore(const QString &testo)
{
    Regole tutto;
    tutto.cifreIntere = std::numeric_limits<int>::max();
    tutto.cifreDecimali = std::numeric_limits<int>::max();
    tutto.negativi = true;
    // The text counts as complete, so "1.250" gives 1250 while "1.25" gives none.
    const Lettura l = leggi(testo, tutto, true);
    if (l.esito != Esito::Ammesso)
        return std::nullopt;
    return l.valore;
}

// The sentences start in lower case because the callers put a lead-in before them. An empty result
// means there is nothing to tell, and the callers test for it.
QString NumeroDigitato::motivo(Esito esito, const Regole &regole)
{
    switch (esito) {
    case Esito::Ammesso:
        return QString();
    case Esito::Carattere:
        return QStringLiteral("nel campo si scrivono solo numeri.");
    case Esito::Meno:
        return QStringLiteral("il campo non ammette numeri negativi.");
    case Esito::VirgolaInIntero:
        return QStringLiteral("il campo ammette solo numeri interi: la virgola non è ammessa.");
    case Esito::SecondaVirgola:
        return QStringLiteral("il numero ha già la virgola dei decimali.");
    case Esito::PuntoInIntero:
        return QStringLiteral("il campo ammette solo numeri interi: il punto separa le migliaia, a gruppi "
                              "di tre cifre (12.500).");
    case Esito::PuntoFuoriPosto:
        return QStringLiteral("il punto separa le migliaia, a gruppi di tre cifre (1.250); i decimali "
                              "seguono la virgola (1.250,5), che si scrive anche con il tasto del punto "
                              "del tastierino numerico.");
    case Esito::CifreIntere:
        return regole.intero ? QStringLiteral("il campo ammette al massimo %1 cifre.").arg(regole.cifreIntere)
                             : QStringLiteral("il campo ammette al massimo %1 cifre prima della virgola.")
                                   .arg(regole.cifreIntere);
    case Esito::CifreDecimali:
        if (regole.cifreDecimali <= 0)
            return QStringLiteral("il campo non ammette decimali.");
        return regole.cifreDecimali == 1
                   ? QStringLiteral("il campo ammette al massimo un decimale.")
                   : QStringLiteral("il campo ammette al massimo %1 decimali.").arg(regole.cifreDecimali);
    }
    return QString();
}

QString NumeroDigitato::avviso(Esito esito, const Regole &regole)
{
    const QString m = motivo(esito, regole);
    return m.isEmpty() ? m : QStringLiteral("Attenzione, ") + m;
}

QString NumeroDigitato::tenuto(const QString &testo)
{
    return testo.isEmpty() ? QStringLiteral("il campo resta vuoto.")
                           : QStringLiteral("il numero resta %1.").arg(testo);
}

QString NumeroDigitato::avvisoTenuto(Esito esito, const Regole &regole, const QString &testo)
{
    const QString m = avviso(esito, regole);
    if (m.isEmpty())
        return m;
    QString t = tenuto(testo);
    // tenuto never returns an empty string, so t[0] exists. Its text is lower case to follow the
    // colon in avvisoDopoRifiuto; here it opens a sentence.
    t[0] = t[0].toUpper();
    return m + u' ' + t;
}

QString NumeroDigitato::avvisoDopoRifiuto(const QString &testo)
{
    return QStringLiteral("Attenzione, quel che segue il tasto non ammesso non è scritto: ") + tenuto(testo);
}

QString NumeroDigitato::avvisoIncollato(Esito esito, const Regole &regole)
{
    const QString m = motivo(esito, regole);
    return m.isEmpty() ? m
                       : QStringLiteral("Attenzione, il testo incollato non è stato preso e il campo resta "
                                        "com'era: ") +
                             m;
}
