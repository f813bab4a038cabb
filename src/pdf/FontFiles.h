#pragma once

#include <QByteArray>
#include <QString>

// The one place that says which installed TrueType file stands for a font the program names. The
// program names Windows fonts; the writer turns every name into one of its four metric families
// (Courier New, Times New Roman and Symbol by name, any other name, such as Arial, Helvetica, Verdana
// or MS Sans Serif, into Arial), and the Liberation fonts match three of them metric for metric:
//   CourierNew -> Liberation Mono, TimesNewRoman -> Liberation Serif, Arial -> Liberation Sans.
// Symbol has no installed TrueType twin and is written with its metrics only.
class FontFiles
{
public:
    // The file of family (the base font stem the writer writes: "CourierNew", "TimesNewRoman",
    // "Arial", "Symbol") in style 0 regular, 1 bold, 2 italic, 3 bold italic; empty when none is installed.
    static QString trueTypeFile(const QByteArray &family, qint32 style);
};
