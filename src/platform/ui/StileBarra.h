#pragma once

class QProgressBar;

// Gives a progress bar that moves often (a long run's) a style that draws the bar's groove from an
// image made once, while the groove's size, palette and state stay the same: the groove is the same
// at every value, and its rounded, antialiased outline costs more to draw than the part that
// moves. The bar's own style draws everything else, and the groove whenever it cannot be copied as
// it is (a painter that scales, another size or palette). A style that draws its bars in one piece,
// without a groove of its own, draws them as before.
void stileBarraAvanzamento(QProgressBar *barra);
