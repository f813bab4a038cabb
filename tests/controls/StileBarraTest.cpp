// A progress bar whose groove is copied from an image looks as the same bar drawn whole by its style:
// at every value, disabled, and at another size.
#include "StileBarra.h"

#include <QImage>
#include <QProgressBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The largest difference of a colour channel between two pictures of the same size; -1 when their
// sizes differ.
int differenza(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int massima = 0;
    for (int r = 0; r < x.height(); ++r) {
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            massima = std::max({massima, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return massima;
}

} // namespace

TEST(StileBarra, TheBarLooksAsTheStyleDrawsItWhole)
{
    QWidget finestra;
    finestra.resize(600, 80);
    auto *sua = new QProgressBar(&finestra);
    auto *nostra = new QProgressBar(&finestra);
    stileBarraAvanzamento(nostra);
    for (QProgressBar *b : {sua, nostra}) {
        b->setTextVisible(false);
        b->setRange(0, 1000);
        b->setGeometry(8, 8, 548, 20);
    }
    finestra.show();
    auto confronta = [&](const char *cosa) {
        for (int v : {0, 1, 10, 333, 500, 999, 1000}) {
            sua->setValue(v);
            nostra->setValue(v);
            // the same up to the rounding of the groove's antialiased edge, copied onto the background
            EXPECT_LE(differenza(sua->grab().toImage(), nostra->grab().toImage()), 1) << cosa << " at " << v;
        }
    };
    confronta("enabled");
    // the bar moves: what is drawn at half differs from the empty bar
    sua->setValue(0);
    const QImage vuota = sua->grab().toImage();
    sua->setValue(500);
    EXPECT_GT(differenza(vuota, sua->grab().toImage()), 1);

    finestra.setEnabled(false);
    confronta("disabled");
    finestra.setEnabled(true);
    for (QProgressBar *b : {sua, nostra})
        b->setGeometry(8, 40, 300, 24);
    confronta("at another size");
}
