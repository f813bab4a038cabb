/*
 * Builds a card of twenty rows, a quantity box and a unit combo apiece, and moves their values to
 * and from columns of one declaration row. The constructor gives the controls their column names;
 * apri opens the row and fills them, chiudi releases it. Saving and deleting take their column
 * lists from the controls and hand their writes, as a function, to a CardForm helper that looks at
 * the stored columns before running it. Both dereference m_rs, so they need an apri that returned
 * true.
 */
#include "SA_MAT.h"

#include "Globals.h"
#include "Helpers.h"
#include "NullValues.h"
#include "Recordset.h"
#include "comboKgt.h"
#include "dbClass.h"
#include "slxButton.h"
#include "slxLabel.h"
#include "slxText.h"
#include "slxTextEdit.h"
#include "NomiMateriali.h"

namespace {

// Twips. Row i stands at 660 + i * 375, so the twentieth starts at 7785 and ends at 8115, above
// the frame's lower edge at 540 + 7800 = 8340.
constexpr int kPrimaRiga = 660, kPasso = 375, kHMat = 330;

} // namespace

SA_MAT::SA_MAT(QWidget *parent) : CardForm(3, QStringLiteral("Scheda MAT"), 9300, 8400, parent)
{
    banda(this, QStringLiteral("Scheda Materiali Secondari"), 0, 480);
    cornice(this, QString(), 60, 540, 9180, 7800);
    const char *captions[3] = {"Salva", "Elimina", "Chiudi"};
    const int pictures[3] = {6, 7, 2};
    for (int i = 0; i < 3; ++i)
        m_slb[i] =
            pulsante(this, QString::fromUtf8(captions[i]), pictures[i], 180, kPrimaRiga + i * 480, 1500, 420);
    m_slb[2]->setCausesValidation(false);
    m_slb[0]->setEnabled(false);
    setPulsanteSalva(m_slb[0]);
    connect(m_slb[0], &slxButton::Click, this, [this]() { salvaScheda(); });
    connect(m_slb[1], &slxButton::Click, this, &SA_MAT::eliminaScheda);
    connect(m_slb[2], &slxButton::Click, this, [this]() { unload(unloadmode::FormCode); });

    QWidget *prev = nullptr;
    for (int i = 0; i < 20; ++i) {
        const int y = kPrimaRiga + i * kPasso;
        const QString nn = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        slxLabel *materiale = etichetta(this, QString::fromUtf8(kMaterialiMAT[i]), 1800, y, 3600, kHMat);
        etichetta(this, QStringLiteral("quantità"), 5400, y, 1020, kHMat, 1);
        m_slt[i] =
            casella(this, {6480, y, 1740, kHMat, nullptr, CampoTesto::Decimale, 7, 3, true, 1, 0, nullptr});
        // The number is i + 1 padded to two digits: row 0 binds msQta01 and msUmi01, row 19
        // msQta20 and msUmi20.
        m_slt[i]->setField(QStringLiteral("msQta") + nn);
        // the material's name gives its quantity an access letter (the caption beside the box reads
        // "quantità" on every row)
        nominaCampo(materiale, m_slt[i]);
        lega(m_slt[i]);
        controllaAllUscita(m_slt[i]);
        m_kgt[i] = new comboKgt(this);
        m_kgt[i]->setGeometry(twips(8280, y, 840, kHMat));
        m_kgt[i]->setField(QStringLiteral("msUmi") + nn);
        lega(m_kgt[i]);
        connect(m_kgt[i], &comboKgt::Validate, this, [this, i](bool &) {
            if (m_kgt[i]->Changed())
                setModificato();
        });
        if (prev)
            setTabOrder(prev, m_slt[i]);
        setTabOrder(m_slt[i], m_kgt[i]);
        // Carries the unit combo to the next pass, so Tab runs quantity, unit, next quantity; the
        // last combo is linked to the end stop after the loop.
        prev = m_kgt[i];
    }
    setTabOrder(prev, tappo(this, syscolor::ButtonFaceColor, 9150, kPrimaRiga + 19 * kPasso, 60, kHMat));
}

SA_MAT::~SA_MAT() = default;

bool SA_MAT::apri()
{
    Caricamento guard(this);
    m_rs = apriDichiarazione();
    if (!m_rs)
        return false;
    caricaCampi(*m_rs);
    Currency totale;
    for (int i = 0; i < 20; ++i)
        totale += nvlCur(m_rs->field(m_slt[i]->Field()));
    // Elimina is on when the stored quantities add up to more than zero; the units do not count.
    m_slb[1]->setEnabled(totale > Currency());
    return true;
}

void SA_MAT::chiudi()
{
    m_rs.reset();
}

Salvataggio SA_MAT::salvaScheda()
{
    Recordset &rs = *m_rs;
    // the card holds its quantities (a unit alone is no value of it)
    QStringList quantita;
    for (int i = 0; i < 20; ++i)
        quantita << m_slt[i]->Field();
    if (!aggiornaParteDellaRiga(rs, quantita, [&]() { scriviCampi(rs); }))
        return Salvataggio::Rifiutato;
    m_slb[0]->setEnabled(false);
    m_slb[1]->setEnabled(true);
    return Salvataggio::Salvato;
}

void SA_MAT::eliminaScheda()
{
    if (!confermaElimina(QStringLiteral("scheda Materiali Secondari")))
        return;
    Recordset &rs = *m_rs;
    QStringList colonne;
    for (int i = 0; i < 20; ++i)
        colonne << m_slt[i]->Field() << m_kgt[i]->Field();
    // The function runs after the stored columns have been compared with what the card read; a
    // difference throws before a zero is set. A false result leaves the card open.
    const bool scritto = azzeraColonne(rs, colonne, [&]() {
        for (int i = 0; i < 20; ++i) {
            rs.setField(m_slt[i]->Field(), Value(0));
            rs.setField(m_kgt[i]->Field(), Value(1));
        }
    });
    if (!scritto)
        return;
    m_slb[0]->setEnabled(false);
    unload(unloadmode::FormCode);
}

QString SA_MAT::nomeCampo(const QString &colonna) const
{
    // a material's quantity and unit, by the material's name (the label beside the box reads
    // "quantità" on every row)
    for (int i = 0; i < 20; ++i)
        if (colonna.compare(m_slt[i]->Field(), Qt::CaseInsensitive) == 0 ||
            colonna.compare(m_kgt[i]->Field(), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(kMaterialiMAT[i]);
    return CardForm::nomeCampo(colonna);
}
