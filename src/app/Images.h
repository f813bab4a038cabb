#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the program: window icons of the cards (by window id 1 to 11), the 22 small
// button pictures (1-based, e.g. 2 close, 3 registry, 5 list, 6 save, 7 delete, 8 import, 9 choose,
// 15 new, 20 a category that has a card, 22 waste-code tree), the one large picture (1 browse), the
// program icon and the two pictures of the splash and about windows. Drawn, not loaded from files.
namespace images {

constexpr int kMenuCount = 11;
constexpr int k16Count = 22;
constexpr int k32Count = 1;

QPixmap menuIcon(int index); // 32 x 32
QPixmap small(int index);    // 16 x 16
QPixmap large(int index);    // 32 x 32
QIcon programIcon();
QPixmap programIconPixmap(int size); // the program icon at any size (the desktop entry's)
QPixmap splashBackground(const QSize &size);
QPixmap splashEmblem(const QSize &size);

} // namespace images
