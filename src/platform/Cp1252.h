#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1252 code page, in which the INI file, the submission files and the PDF text are written.
namespace cp1252 {

QString decode(const QByteArray &bytes);
// Characters the code page cannot hold become `replacement`, one for each character (a character
// outside the basic plane included).
QByteArray encode(const QString &text, char replacement = '?');
// The same, with each character the code page cannot hold written as its code point ("[U+0141]",
// "[U+1F600]"), so that a reader of the text can tell which character it was; a control character
// (TAB, NUL, CR, ...) is written the same way ("[U+0009]"), never as its raw byte.
QByteArray encodeNamed(const QString &text);
// A control character: below the blank, DEL, and the C1 controls (among them the bytes 0x81, 0x8D,
// 0x8F, 0x90 and 0x9D, which the code page leaves undefined).
bool isControl(QChar c);
bool canEncode(QChar c);
bool canEncode(const QString &text);
// The byte of a character, or -1 when the code page has none.
int byteOf(QChar c);
QChar charOf(unsigned char byte);

} // namespace cp1252
