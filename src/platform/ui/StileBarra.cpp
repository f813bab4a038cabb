#include "StileBarra.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <cmath>
#include <vector>

namespace {

// The bar's style, with its groove drawn once into an image for each look it takes and copied
// from there.
class StileSolco : public QProxyStyle
{
public:
    explicit StileSolco(QStyle *base) : QProxyStyle(base) {}

    void drawControl(ControlElement elemento, const QStyleOption *opzione, QPainter *p,
                     const QWidget *w) const override
    {
        if (elemento == CE_ProgressBarGroove) {
            const auto *barra = qstyleoption_cast<const QStyleOptionProgressBar *>(opzione);
            if (barra && copiaSolco(*barra, p, w))
                return;
        }
        QProxyStyle::drawControl(elemento, opzione, p, w);
    }

private:
    // What the groove's look depends on.
    struct Chiave
    {
        QSize dimensione;
        qreal scala;
        QStyle::State stato;
        qint64 tavolozza;
        Qt::LayoutDirection direzione;
        bool rovesciata;
        bool dalBasso;
        bool operator==(const Chiave &o) const
        {
            return dimensione == o.dimensione && scala == o.scala && stato == o.stato &&
                   tavolozza == o.tavolozza && direzione == o.direzione && rovesciata == o.rovesciata &&
                   dalBasso == o.dalBasso;
        }
    };
    struct Solco
    {
        Chiave chiave;
        QImage immagine;
    };
    // a few looks: the bars of the windows open at once, enabled or not, in the active window or not
    static constexpr size_t kSolchi = 4;

    // Copies the groove from its image, made first when this look has none; false when the painter
    // would not draw the image as the style draws the groove (it scales, rotates, fades, blends in
    // another way, or moves by a fraction of a pixel).
    bool copiaSolco(const QStyleOptionProgressBar &o, QPainter *p, const QWidget *w) const
    {
        if (!p || !p->device() || o.rect.isEmpty())
            return false;
        const QTransform &t = p->transform();
        if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) ||
            t.dy() != std::floor(t.dy()) || p->opacity() != 1.0 ||
            p->compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        const Chiave chiave{o.rect.size(), p->device()->devicePixelRatioF(),
                            o.state,       o.palette.cacheKey(),
                            o.direction,   o.invertedAppearance,
                            o.bottomToTop};
        const Solco *solco = nullptr;
        for (const Solco &s : m_solchi) {
            if (s.chiave == chiave) {
                solco = &s;
                break;
            }
        }
        if (!solco) {
            QImage immagine(o.rect.size() * chiave.scala, QImage::Format_ARGB32_Premultiplied);
            if (immagine.isNull())
                return false;
            immagine.setDevicePixelRatio(chiave.scala);
            immagine.fill(Qt::transparent);
            QStyleOptionProgressBar origine = o;
            origine.rect.moveTo(0, 0);
            QPainter q(&immagine);
            QProxyStyle::drawControl(CE_ProgressBarGroove, &origine, &q, w);
            q.end();
            if (m_solchi.size() >= kSolchi)
                m_solchi.erase(m_solchi.begin());
            m_solchi.push_back({chiave, immagine});
            solco = &m_solchi.back();
        }
        p->drawImage(o.rect.topLeft(), solco->immagine);
        return true;
    }

    mutable std::vector<Solco> m_solchi;
};

} // namespace

void stileBarraAvanzamento(QProgressBar *barra)
{
    if (!barra || !qApp)
        return;
    // one such style for each style the bars are drawn in, kept while the program runs
    static QHash<QString, QPointer<StileSolco>> stili;
    const QString nome = barra->style()->name();
    if (nome.isEmpty())
        return;
    QPointer<StileSolco> &stile = stili[nome];
    if (!stile) {
        QStyle *base = QStyleFactory::create(nome);
        if (!base)
            return;
        stile = new StileSolco(base);
        stile->setParent(qApp);
    }
    barra->setStyle(stile);
}
