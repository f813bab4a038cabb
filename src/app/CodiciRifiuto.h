#pragma once

#include <QString>

// Classifiers of a waste code (six digits as text, compared as text).
bool isImballaggio(const QString &code);         // packaging waste 150101 to 150109
bool compatibileImballaggi(const QString &code); // chapters 15, 17, 19 and 20
bool isRaee(const QString &code);                // electrical and electronic equipment waste
