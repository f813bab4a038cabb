#include "importAnag.h"

#include "AppError.h"
#include "Cp1252.h"
#include "CodFisc.h"
#include "CadenzaVista.h"
#include "Connection.h"
#include "ConversioneComuni.h"
#include "Fonts.h"
#include "Format.h"
#include "Globals.h"
#include "Helpers.h"
#include "MessageBoxes.h"
#include "NullValues.h"
#include "Recordset.h"
#include "dbClass.h"
#include "mainForm.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "vekClass.h"
#include "ReturnKey.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 250;
// The firms of a batch, written in one transaction: a commit per firm would make a long copy wait on
// the disk. A batch is committed after this many firms or about a second of work, before the user
// is asked whether to stop and when the copy ends in any way.
constexpr int kLottoDitte = 250;
constexpr qint64 kLottoMillisecondi = 1000;

// The name of a column of the registry as a user knows the field.
QString nomeCampo(const QString &colonna)
{
    static const struct
    {
        const char *colonna;
        const char *nome;
    } nomi[] = {{"CodFisc", "codice fiscale"},
                {"RagSoc", "ragione sociale"},
                {"Via", "via"},
                {"Civico", "numero civico"},
                {"CAP", "CAP"},
                {"prefTel", "prefisso"},
                {"telefono", "telefono"},
                {"prvIstat", "provincia"},
                {"comIstat", "comune"}};
    for (const auto &n : nomi)
        if (colonna.compare(QLatin1String(n.colonna), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(n.nome);
    return colonna;
}

// A municipality as the user reads it, "NAME (XX)", from the database given; its codes when it has
// no row there.
QString nomeComune(Connection &cnn, qint32 prv, qint32 com)
{
    try {
        Recordset rs;
        rs.open(QStringLiteral("SELECT Comuni.ComDesc, Province.PrvSigla FROM Comuni INNER JOIN Province ON "
                               "Comuni.PrvIstat = Province.PrvIstat WHERE (Comuni.PrvIstat = ?) AND "
                               "(Comuni.ComIstat = ?)"),
                cnn, Recordset::LockType::ReadOnly, {Value(prv), Value(com)});
        if (!rs.eof())
            return nvlStr(rs.field(0)) + QStringLiteral(" (") + nvlStr(rs.field(1)) + u')';
    } catch (const AppError &) {
        // a registry without the municipalities: the codes say which one
    }
    return QStringLiteral("codice %1%2").arg(prv, 3, 10, QLatin1Char('0')).arg(com, 3, 10, QLatin1Char('0'));
}

// A text as the list of outcomes shows it: each control character named in angle brackets ("<NUL>",
// "<TAB>", "<0x1B>") and each byte that is no text as "<?>", so that nothing of it is hidden.
QString testoLeggibile(const QString &t)
{
    QString out;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u == 0)
            out += QStringLiteral("<NUL>");
        else if (u == 9)
            out += QStringLiteral("<TAB>");
        else if (u == 10)
            out += QStringLiteral("<LF>");
        else if (u == u'\r')
            out += QStringLiteral("<CR>");
        else if (u < 0x20 || u == 0x7F)
            out +=
                QStringLiteral("<0x") + QString::number(int(u), 16).toUpper().rightJustified(2, u'0') + u'>';
        else if (c == QChar::ReplacementCharacter)
            out += QStringLiteral("<?>");
        else
            out += c;
    }
    return out;
}

// A value as the list of outcomes shows it: a text in quotes, made readable; a number as written.
QString mostraValore(const Value &v)
{
    if (v.type() != Value::Type::Text)
        return v.isNull() || v.isEmpty() ? QStringLiteral("(vuoto)") : v.toString();
    return u'"' + testoLeggibile(v.textValue()) + u'"';
}

// Why a text would be stored otherwise than it stands, or shown otherwise by the forms: a control
// character (which no box shows, and a NUL ends the text there), or bytes that are no text (a value
// stored as binary data); empty when it enters as it is.
QString testoNonAmmesso(const QString &t)
{
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F)
            return QStringLiteral("contiene un carattere di controllo");
        if (c == QChar::ReplacementCharacter)
            return QStringLiteral("contiene dati che non sono un testo");
    }
    // the forms take only what the declaration's file can carry (Windows-1252)
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (cp1252::canEncode(t[i]))
            continue;
        const char32_t u = t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(t[i], t[i + 1])
                               : char32_t(t[i].unicode());
        return QStringLiteral("contiene il carattere U+%1, che il file della dichiarazione non può contenere")
            .arg(QString::number(quint32(u), 16).toUpper().rightJustified(4, u'0'));
    }
    return QString();
}

// A postcode as the forms take it: five digits.
bool capAmmesso(const QString &t)
{
    return t.size() == 5 && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A number the registry's whole-number columns hold as it stands, from a value of any type: a whole
// number, a real number without fraction, or a text that is just such a number.
std::optional<qint64> numeroIntero(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Long:
        return v.toLong();
    case Value::Type::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    case Value::Type::Text: {
        bool ok = false;
        const qint64 n = v.textValue().toLongLong(&ok);
        return ok && QString::number(n) == v.textValue() ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A value the registry refuses for the firm alone (too long, of another type, against a rule of the
// table): the copy goes on with the next firm. Anything else (a full disk, a lock) stops it.
bool erroreDellaDitta(const AppError &e)
{
    const qint32 n = e.number();
    return n == AppError::DbFieldTooSmall || n == AppError::TypeMismatch || n == AppError::Overflow ||
           n == AppError::InvalidUseOfNull || n == AppError::DbIntegrity;
}

} // namespace

importAnag::importAnag(QWidget *parent) : VekDialog(parent)
{
    fixedDialog(QStringLiteral("Importazione anagrafiche anno precedente"), kWidth, kHeight, false);
    setFont(windowsFont(QStringLiteral("Verdana"), 9.75, true));

    m_sll = new slxLabel(this);
    m_sll->setCaption(QStringLiteral("Questa procedura legge ed importa le anagrafiche delle ditte inserite "
                                     "durante il precedente esercizio"));
    m_sll->setMultiLine(true);
    m_sll->setAlignment(2);
    m_sll->setAppearance(11);
    m_sll->setGeometry(0, 0, 520, 52);

    const char *labels[3] = {
        "Ditte elaborate:", "Ditte importate:", "Ditte scartate perchè già presenti in archivio:"};
    for (int i = 0; i < 3; ++i) {
        auto *l = new slxLabel(this);
        l->setCaption(QString::fromUtf8(labels[i]));
        l->setAlignment(1);
        l->setGeometry(8, 64 + i * 32, 390, 26);
        m_slt[i] = new slxText(this);
        m_slt[i]->setControlType(TipoCampo::Intero);
        m_slt[i]->setIntDigits(6);
        m_slt[i]->setLocked(true);
        m_slt[i]->setAlignment(1);
        m_slt[i]->setShowZero(true);
        m_slt[i]->setAppearance(5);
        m_slt[i]->setGeometry(404, 64 + i * 32, 100, 26);
        m_slt[i]->setValue(Value(0));
    }
    // said only when there are some: the firms without a tax code, those refused and those whose
    // municipality was updated; the last two are listed
    for (QLabel **l : {&m_senzaCodice, &m_nonImportate, &m_ripetute, &m_comuniAggiornati, &m_daCorreggere}) {
        *l = new QLabel(this);
        (*l)->setFont(windowsFont(QStringLiteral("Verdana"), 8.25, false));
        (*l)->hide();
    }
    QPalette rosso = m_nonImportate->palette();
    rosso.setColor(QPalette::WindowText, QColor(192, 0, 0));
    m_nonImportate->setPalette(rosso);
    m_ripetute->setPalette(rosso);
    m_esiti = new QTreeWidget(this);
    m_esiti->setFont(windowsFont(QStringLiteral("Verdana"), 8.25, false));
    m_esiti->setRootIsDecorated(false);
    // the outcome, a cause above all, is read whole: it wraps onto the lines it needs
    m_esiti->setWordWrap(true);
    m_esiti->setUniformRowHeights(false);
    m_esiti->setHeaderLabels(
        {QStringLiteral("Codice fiscale"), QStringLiteral("Ragione sociale"), QStringLiteral("Esito")});
    // fixed widths, the outcome's what the list leaves beside a scroll bar, so that the rows' heights
    // are reckoned at the width the outcome is drawn in
    m_esiti->header()->setStretchLastSection(false);
    m_esiti->setColumnWidth(CodiceFiscale, 124);
    m_esiti->setColumnWidth(RagioneSociale, 150);
    m_esiti->setColumnWidth(Esito, kWidth - 16 - 124 - 150 - 24);
    m_esiti->hide();
    m_pb = new QProgressBar(this);
    m_pb->setGeometry(8, 166, 504, 20);
    m_pb->setTextVisible(false);
    m_pb->setRange(0, 1);
    m_pb->setValue(0);

    m_slb[Importa] = new slxButton(this);
    m_slb[Importa]->setCaption(QStringLiteral("Importa"));
    m_slb[Importa]->setGeometry(256, kHeight - 44, 124, 32);
    m_slb[Annulla] = new slxButton(this);
    m_slb[Annulla]->setCaption(QStringLiteral("Annulla"));
    m_slb[Annulla]->setGeometry(386, kHeight - 44, 124, 32);
    if (frmMain) {
        m_slb[Importa]->setPicture(frmMain->img16(8));
        m_slb[Annulla]->setPicture(frmMain->img16(2));
    }
    connect(m_slb[Importa], &slxButton::Click, this, &importAnag::importa);
    connect(m_slb[Annulla], &slxButton::Click, this, &importAnag::secondoPulsante);
    setCancelButton(m_slb[Annulla], [this]() { m_slb[Annulla]->click(); });
}

importAnag::~importAnag() = default;

void importAnag::formLoad()
{
    finestraCorrente = 106;
    m_slb[Importa]->setFocus();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void importAnag::formUnload(bool &cancel)
{
    // the copy cannot be left halfway by closing the window: only "Interrompi" stops it
    if (m_running) {
        cancel = true;
        return;
    }
    finestraCorrente = 100;
}

void importAnag::secondoPulsante()
{
    if (m_running)
        m_cancel = true;
    else
        unload(unloadmode::FormCode);
}

void importAnag::importa()
{
    iniziaCopia();
    if (apriAnnoPrecedente()) {
        try {
            colonneComuni();
            copiaDitte();
        } catch (const AppError &e) {
            // the firm being written and the batch in progress could not be kept: the run stops with
            // the cause, the batches committed before stay
            erroreDellaCopia(e);
        }
    }
    db->listRs.close();
    fineCopia();
}

void importAnag::iniziaCopia()
{
    m_cancel = false;
    m_running = true;
    m_conteggi = m_confermati = Conteggi();
    m_noteLotto.clear();
    m_esiti->clear();
    m_presiOra.clear();
    setCursor(Qt::WaitCursor);
    m_slb[Annulla]->setCaption(QStringLiteral("Interrompi"));
    m_slb[Annulla]->setFocus();
    m_slb[Annulla]->setCursor(Qt::BusyCursor);
    m_slb[Importa]->setEnabled(false);
    m_pb->setMinimum(0);
    m_pb->setValue(0);
    mostra();
    QCoreApplication::processEvents();
}

bool importAnag::apriAnnoPrecedente()
{
    bool aperto = false;
    try {
        aperto = db->oldRsOpen(QStringLiteral("SELECT * FROM Ditte ORDER BY CodFisc"));
    } catch (const AppError &) {
        aperto = false;
    }
    if (!aperto) {
        MessageBoxes::show(QStringLiteral("Errore apertura database anagrafiche anno precedente"),
                           mbstyle::Critical, vek->Caption());
        return false;
    }
    m_pb->setMaximum(db->listRs.recordCount());
    return true;
}

void importAnag::colonneComuni()
{
    // The columns are copied by name: last year's table may hold them in another order. Each common
    // column is looked up once: its number in last year's query and in this year's.
    Recordset &old = db->listRs;
    Connection &cnn = db->vekCnn;
    m_colonneAnno.clear();
    m_tipi.clear();
    {
        Recordset probe;
        probe.open(QStringLiteral("SELECT * FROM Ditte WHERE (CodFisc = '')"), cnn);
        for (int i = 0; i < probe.fieldCount(); ++i) {
            m_colonneAnno << probe.fieldName(i);
            m_tipi << cnn.columnType(QStringLiteral("Ditte"), probe.fieldName(i));
        }
    }
    m_comuni.clear();
    for (int i = 0; i < old.fieldCount(); ++i)
        for (int j = 0; j < m_colonneAnno.size(); ++j)
            if (m_colonneAnno[j].compare(old.fieldName(i), Qt::CaseInsensitive) == 0)
                m_comuni.append({i, j});
    auto colonna = [this](const char *name) {
        for (int j = 0; j < m_colonneAnno.size(); ++j)
            if (m_colonneAnno[j].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return j;
        return -1;
    };
    m_codFisc = old.fieldIndex(QStringLiteral("CodFisc"));
    m_codFiscA = colonna("CodFisc");
    m_ragSoc = old.fieldIndex(QStringLiteral("RagSoc"));
    // The municipality codes: a firm of a municipality merged away since last year takes its
    // successor's codes, as a declaration copied from last year does.
    m_prvDa = old.fieldIndex(QStringLiteral("prvIstat"));
    m_comDa = old.fieldIndex(QStringLiteral("comIstat"));
    m_prvA = colonna("prvIstat");
    m_comA = colonna("comIstat");
    m_conversione = std::make_unique<ConversioneComuni>(cnn);
    m_comuniAnno.clear();
    Recordset comuni;
    comuni.open(QStringLiteral("SELECT PrvIstat, ComIstat FROM Comuni"), cnn);
    for (; !comuni.eof(); comuni.moveNext())
        m_comuniAnno.insert({comuni.field(0).toLong(), comuni.field(1).toLong()});
}

void importAnag::copiaDitte()
{
    Recordset &old = db->listRs;
    // The counters and the progress bar are redrawn at the pace of `CadenzaVista`, and whenever the
    // copy pauses or ends; pending events (the "Interrompi" button) are handled every few
    // milliseconds.
    CadenzaVista cadenza;
    CadenzaVista eventi(CadenzaVista::kEventi, true);
    for (; !old.eof(); old.moveNext()) {
        QString causa;
        const Sorte sorte = copiaDitta(causa);
        ++m_conteggi.letti;
        switch (sorte) {
        case Sorte::Importata:
            ++m_conteggi.importate;
            break;
        case Sorte::Presente:
            ++m_conteggi.presenti;
            break;
        case Sorte::SenzaCodice:
            ++m_conteggi.senzaCodice;
            break;
        case Sorte::Rifiutata:
        case Sorte::Ripetuta:
            ++(sorte == Sorte::Rifiutata ? m_conteggi.rifiutate : m_conteggi.ripetute);
            m_noteLotto.append({nvlStr(old.field(m_codFisc)),
                                m_ragSoc >= 0 ? nvlStr(old.field(m_ragSoc)) : QString(),
                                QStringLiteral("non importata: ") + causa});
            break;
        }
        chiudiLottoSeScaduto();
        if (cadenza.tocca())
            mostra();
        if (eventi.tocca())
            QCoreApplication::processEvents();
        if (m_cancel && interruzioneConfermata())
            break;
    }
    confermaLotto();
    mostra();
}

importAnag::Sorte importAnag::copiaDitta(QString &causa)
{
    Recordset &old = db->listRs;
    Connection &cnn = db->vekCnn;
    // the tax code as the forms give it: without blanks at its ends, in capitals; a firm whose code
    // differs from another's only so is a repeat of it
    const QString letto = nvlStr(old.field(m_codFisc));
    const QString codFisc = letto.trimmed().toUpper();
    if (codFisc.isEmpty())
        return Sorte::SenzaCodice; // read and not inserted, but not "already present" either
    if (!m_lotto) {
        m_lotto = std::make_unique<Transaction>(cnn);
        m_inizioLotto.start();
    }
    // the look-up and the write in the batch's transaction: no other copy adds the firm in between
    Recordset nuova;
    nuova.open(QStringLiteral("SELECT * FROM Ditte WHERE (CodFisc = ?)"), cnn,
               Recordset::LockType::Optimistic, {Value(codFisc)});
    const QString &chiave = codFisc;
    const QString ragSoc = m_ragSoc >= 0 ? nvlStr(old.field(m_ragSoc)) : QString();
    if (!nuova.eof()) {
        // a code that an earlier firm of last year's registry brought in during this same run
        const auto presa = m_presiOra.constFind(chiave);
        if (presa == m_presiOra.constEnd())
            return Sorte::Presente;
        causa = QStringLiteral("codice fiscale ripetuto nell'archivio dell'anno precedente, già importato "
                               "con la ditta \"%1\"")
                    .arg(*presa);
        return Sorte::Ripetuta;
    }
    causa = nonEntra(codFisc);
    if (!causa.isEmpty())
        return Sorte::Rifiutata;
    // the firm is written whole or not at all: a value the table refuses leaves the batch as it was
    Transaction ditta(cnn);
    QString comune;
    QString correggere;
    int campo = -1; // the column being written, named in the cause of a failure
    try {
        nuova.addNew();
        for (const Comune &c : std::as_const(m_comuni)) {
            campo = c.a;
            nuova.setField(c.a, c.a == m_codFiscA ? Value(codFisc) : old.field(c.da));
        }
        campo = -1;
        comune = aggiornaComune(nuova);
        correggere = daCorreggere(nuova, codFisc);
        nuova.update();
        ditta.commit();
    } catch (const AppError &e) {
        if (!erroreDellaDitta(e) || !cnn.inTransaction())
            throw;
        ditta.rollback();
        causa = e.description();
        while (causa.endsWith(u'.'))
            causa.chop(1);
        if (campo >= 0) {
            const int da = [&]() {
                for (const Comune &c : std::as_const(m_comuni))
                    if (c.a == campo)
                        return c.da;
                return -1;
            }();
            causa = nomeCampo(m_colonneAnno[campo]) + u' ' + mostraValore(old.field(da)) +
                    QStringLiteral(": ") + causa;
        }
        return Sorte::Rifiutata;
    }
    m_presiOra.insert(chiave, ragSoc);
    if (!comune.isEmpty())
        ++m_conteggi.aggiornate;
    if (!correggere.isEmpty())
        ++m_conteggi.daCorreggere;
    if (codFisc != letto)
        m_noteLotto.append({letto, ragSoc,
                            QStringLiteral("importata con il codice fiscale adattato come lo danno le "
                                           "maschere: \"%1\"")
                                .arg(codFisc)});
    if (!comune.isEmpty() || !correggere.isEmpty()) {
        QString nota = comune.isEmpty() ? QStringLiteral("importata") : comune;
        if (!correggere.isEmpty())
            nota += QStringLiteral("; da correggere: ") + correggere;
        m_noteLotto.append({codFisc, ragSoc, nota});
    }
    ++m_nelLotto;
    return Sorte::Importata;
}

QString importAnag::nonEntra(const QString &codFisc) const
{
    Recordset &old = db->listRs;
    for (const Comune &c : m_comuni) {
        const FieldTypeInfo &tipo = m_tipi.at(c.a);
        const Value v = c.a == m_codFiscA ? Value(codFisc) : old.field(c.da);
        if (v.isNull() || v.isEmpty())
            continue;
        const QString campo = nomeCampo(m_colonneAnno[c.a]);
        switch (tipo.type) {
        case FieldType::Text: {
            if (v.type() == Value::Type::Long)
                break; // a number kept as its digits
            if (v.type() != Value::Type::Text)
                return QStringLiteral("%1 %2: un valore che non è un testo").arg(campo, mostraValore(v));
            const QString &t = v.textValue();
            const QString difetto = testoNonAmmesso(t);
            if (!difetto.isEmpty())
                return campo + u' ' + mostraValore(v) + QStringLiteral(": ") + difetto;
            if (tipo.width > 0 && t.size() > tipo.width)
                return QStringLiteral("%1 di %2 caratteri, al massimo %3")
                    .arg(campo)
                    .arg(t.size())
                    .arg(tipo.width);
            if (m_colonneAnno[c.a].compare(QLatin1String("CAP"), Qt::CaseInsensitive) == 0 && !capAmmesso(t))
                return campo + u' ' + mostraValore(v) + QStringLiteral(": non è un CAP di cinque cifre");
            break;
        }
        case FieldType::Long: {
            const std::optional<qint64> n = numeroIntero(v);
            if (!n)
                return QStringLiteral("%1 %2: non è un numero intero").arg(campo, mostraValore(v));
            if (*n < std::numeric_limits<qint32>::min() || *n > std::numeric_limits<qint32>::max())
                return QStringLiteral("%1 %2: numero fuori dai limiti del campo").arg(campo, mostraValore(v));
            break;
        }
        default:
            try {
                Connection::applyColumnRules(tipo, m_colonneAnno[c.a], v);
            } catch (const AppError &e) {
                return QStringLiteral("%1 %2: %3").arg(campo, mostraValore(v), e.description());
            }
            break;
        }
    }
    return QString();
}

QString importAnag::daCorreggere(const Recordset &nuova, const QString &codFisc) const
{
    QStringList difetti;
    if (m_prvA >= 0 && m_comA >= 0) {
        const Value prv = nuova.field(m_prvA);
        const Value com = nuova.field(m_comA);
        const qint32 p = prv.isNumber() ? prv.toLong() : 0;
        const qint32 c = com.isNumber() ? com.toLong() : 0;
        if (p == 0 || c == 0)
            difetti << QStringLiteral("comune mancante");
        else if (!m_comuniAnno.contains({p, c}))
            difetti << QStringLiteral("comune sconosciuto (codice %1%2)")
                           .arg(p, 3, 10, QLatin1Char('0'))
                           .arg(c, 3, 10, QLatin1Char('0'));
    }
    if (!codFiscBenFormato(codFisc))
        difetti << QStringLiteral("codice fiscale formalmente errato");
    else if (codFiscCheckChar(codFisc) != codFisc.trimmed().back().toUpper())
        difetti << QStringLiteral("codice fiscale errato (carattere di controllo)");
    return difetti.join(QStringLiteral(", "));
}

QString importAnag::aggiornaComune(Recordset &nuova)
{
    if (m_prvDa < 0 || m_comDa < 0 || m_prvA < 0 || m_comA < 0)
        return QString();
    Recordset &old = db->listRs;
    const Value prv = old.field(m_prvDa);
    const Value com = old.field(m_comDa);
    if (!prv.isNumber() || !com.isNumber())
        return QString();
    const QPair<qint32, qint32> prima(prv.toLong(), com.toLong());
    const QPair<qint32, qint32> ora = m_conversione->converti(prima.first, prima.second);
    if (ora == prima)
        return QString();
    nuova.setField(m_prvA, Value(ora.first));
    nuova.setField(m_comA, Value(ora.second));
    return QStringLiteral("importata, comune aggiornato: %1 → %2")
        .arg(nomeComune(db->oldCnn.isOpen() ? db->oldCnn : db->vekCnn, prima.first, prima.second),
             nomeComune(db->vekCnn, ora.first, ora.second));
}

void importAnag::confermaLotto()
{
    if (m_lotto) {
        m_lotto->commit();
        m_lotto.reset();
    }
    m_nelLotto = 0;
    m_confermati = m_conteggi;
    for (const Nota &n : std::as_const(m_noteLotto))
        aggiungiEsito(n.codFisc, n.ragSoc, n.esito);
    m_noteLotto.clear();
}

void importAnag::chiudiLottoSeScaduto()
{
    if (!m_lotto || (m_nelLotto < kLottoDitte && m_inizioLotto.elapsed() < kLottoMillisecondi))
        return;
    confermaLotto();
    // another copy waiting to save takes its turn before the next batch holds the lock again
    Connection::lasciaPassare();
}

bool importAnag::interruzioneConfermata()
{
    confermaLotto();
    mostra();
    MessageBoxes::beep();
    if (showMsg(QStringLiteral("Annullo importazione delle anagrafiche, sei sicuro?"), 292) == answer::Yes)
        return true;
    m_cancel = false;
    return false;
}

void importAnag::erroreDellaCopia(const AppError &e)
{
    // When the engine has already undone the batch (a full disk) or cannot commit it, the counts go
    // back to what the last commit kept; otherwise the batch is committed as far as it came.
    bool tenuto = false;
    try {
        if (m_lotto && db->vekCnn.inTransaction()) {
            confermaLotto();
            tenuto = true;
        }
    } catch (const AppError &) {
    }
    m_lotto.reset(); // what was not committed is rolled back
    if (!tenuto) {
        m_conteggi = m_confermati;
        m_noteLotto.clear();
    }
    m_nelLotto = 0;
    mostra();
    msgErrore(QString(), e);
}

void importAnag::aggiungiEsito(const QString &codFisc, const QString &ragSoc, const QString &esito)
{
    auto *riga = new QTreeWidgetItem(m_esiti, {testoLeggibile(codFisc), testoLeggibile(ragSoc), esito});
    riga->setToolTip(RagioneSociale, riga->text(RagioneSociale));
    riga->setToolTip(Esito, esito);
    // the row as tall as the outcome wrapped in its column's width
    const int larghezza = m_esiti->columnWidth(Esito) - 8;
    const QRect testo =
        m_esiti->fontMetrics().boundingRect(QRect(0, 0, larghezza, 1000), Qt::TextWordWrap, esito);
    riga->setSizeHint(Esito, QSize(larghezza, testo.height() + 4));
}

void importAnag::mostra()
{
    const Conteggi &c = m_conteggi;
    m_pb->setValue(c.letti);
    m_slt[Elaborate]->setValue(Value(c.letti));
    m_slt[Importate]->setValue(Value(c.importate));
    m_slt[Scartate]->setValue(Value(c.presenti));
    m_senzaCodice->setText(QStringLiteral("Ditte senza codice fiscale, non importate: ") +
                           conteggio(c.senzaCodice));
    m_nonImportate->setText(QStringLiteral("Ditte non importate per un errore: ") + conteggio(c.rifiutate) +
                            QStringLiteral(" (vedi elenco)"));
    m_ripetute->setText(QStringLiteral("Ditte con codice fiscale ripetuto, non importate: ") +
                        conteggio(c.ripetute) + QStringLiteral(" (vedi elenco)"));
    m_comuniAggiornati->setText(QStringLiteral("Ditte importate con il comune aggiornato: ") +
                                conteggio(c.aggiornate) + QStringLiteral(" (vedi elenco)"));
    m_daCorreggere->setText(QStringLiteral("Ditte importate con dati da correggere: ") +
                            conteggio(c.daCorreggere) + QStringLiteral(" (vedi elenco)"));
    disponi();
}

void importAnag::disponi()
{
    // Below the bar, the lines of the firms not imported or changed, each only when there are some,
    // and the list of the firms named; the dialog grows to hold them, the buttons at its foot.
    const Conteggi &c = m_conteggi;
    constexpr int kLinee = 5;
    const bool linee[kLinee] = {c.senzaCodice > 0, c.rifiutate > 0, c.ripetute > 0, c.aggiornate > 0,
                                c.daCorreggere > 0};
    QLabel *etichette[kLinee] = {m_senzaCodice, m_nonImportate, m_ripetute, m_comuniAggiornati,
                                 m_daCorreggere};
    int y = 192;
    for (int i = 0; i < kLinee; ++i) {
        etichette[i]->setVisible(linee[i]);
        if (linee[i]) {
            etichette[i]->setGeometry(8, y, kWidth - 16, 20);
            y += 20;
        }
    }
    const bool elenco = m_esiti->topLevelItemCount() > 0;
    m_esiti->setVisible(elenco);
    if (elenco) {
        m_esiti->setGeometry(8, y + 4, kWidth - 16, 160);
        y += 168;
    }
    const int altezza = y == 192 ? kHeight : y + 56;
    if (height() != altezza) {
        setFixedSize(kWidth, altezza);
        m_slb[Importa]->move(256, altezza - 44);
        m_slb[Annulla]->move(386, altezza - 44);
    }
}

void importAnag::fineCopia()
{
    m_conversione.reset();
    m_running = false;
    m_slb[Annulla]->setCaption(QStringLiteral("Chiudi"));
    unsetCursor();
    m_slb[Annulla]->unsetCursor();
}
