#include "NumeroDigitato.h"

#include <QStringList>

namespace {

bool cifra(QChar c)
{
    return c >= u'0' && c <= u'9';
}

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
    const QStringList gruppi = s.split(u'.');
    for (int i = 0; i < gruppi.size(); ++i) {
        const qsizetype n = gruppi[i].size();
        const bool ultimo = i + 1 == gruppi.size();
        if (i == 0 && (n < 1 || n > 3))
            return false;
        if (i > 0 && (ultimo && !completo ? n > 3 : n != 3))
            return false;
    }
    return true;
}

} // namespace

NumeroDigitato::Lettura NumeroDigitato::leggi(const QString &testo, const Regole &regole, bool completo)
{
    Lettura out;
    const auto rifiuta = [&out](Esito e) {
        out.esito = e;
        return out;
    };
    QString corpo = testo;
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

    QString intera, decimali;
    if (virgole == 1) {
        const qsizetype v = corpo.indexOf(u',');
        intera = corpo.left(v);
        decimali = corpo.mid(v + 1);
        if (decimali.contains(u'.') || (intera.contains(u'.') && !gruppiValidi(intera, true)))
            return rifiuta(Esito::PuntoFuoriPosto);
    } else if (corpo.count(u'.') == 1 && !regole.intero) {
        // a decimal point while the decimals after it fit, a grouping point otherwise
        const qsizetype p = corpo.indexOf(u'.');
        if (corpo.size() - p - 1 <= regole.cifreDecimali) {
            intera = corpo.left(p);
            decimali = corpo.mid(p + 1);
        } else if (gruppiValidi(corpo, completo)) {
            intera = corpo;
        } else {
            return rifiuta(Esito::CifreDecimali);
        }
    } else {
        if (corpo.contains(u'.') && !gruppiValidi(corpo, completo))
            return rifiuta(regole.intero ? Esito::PuntoInIntero : Esito::PuntoFuoriPosto);
        intera = corpo;
    }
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

QString NumeroDigitato::avviso(Esito esito, const Regole &regole)
{
    switch (esito) {
    case Esito::Ammesso:
        return QString();
    case Esito::Carattere:
        return QStringLiteral("Attenzione, nel campo si scrivono solo numeri.");
    case Esito::Meno:
        return QStringLiteral("Attenzione, il campo non ammette numeri negativi.");
    case Esito::VirgolaInIntero:
        return QStringLiteral("Attenzione, il campo ammette solo numeri interi: la virgola non è ammessa.");
    case Esito::SecondaVirgola:
        return QStringLiteral("Attenzione, il numero ha già la virgola dei decimali.");
    case Esito::PuntoInIntero:
        return QStringLiteral("Attenzione, il campo ammette solo numeri interi: il punto separa le migliaia, "
                              "a gruppi di tre cifre (12.500).");
    case Esito::PuntoFuoriPosto:
        return QStringLiteral("Attenzione, il punto separa le migliaia, a gruppi di tre cifre, e la virgola "
                              "i decimali (1.250,5).");
    case Esito::CifreIntere:
        return regole.intero
                   ? QStringLiteral("Attenzione, il campo ammette al massimo %1 cifre.")
                         .arg(regole.cifreIntere)
                   : QStringLiteral("Attenzione, il campo ammette al massimo %1 cifre prima della virgola.")
                         .arg(regole.cifreIntere);
    case Esito::CifreDecimali:
        if (regole.cifreDecimali <= 0)
            return QStringLiteral("Attenzione, il campo non ammette decimali.");
        return regole.cifreDecimali == 1
                   ? QStringLiteral("Attenzione, il campo ammette al massimo un decimale.")
                   : QStringLiteral("Attenzione, il campo ammette al massimo %1 decimali.")
                         .arg(regole.cifreDecimali);
    }
    return QString();
}
