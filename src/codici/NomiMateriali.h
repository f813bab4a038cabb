/*
 * Four fixed tables of display names, indexed by a material's row counted from zero. The position
 * is the only key, so the same material has a different index in each table: aluminium scrap is 5
 * in the first table, 2 in the packaging one and 1 in the other two. A name must therefore be
 * looked up in the table of the card its row came from. Being inline constants, the tables can be
 * included by several source files without duplicate definitions.
 */
#pragma once

// The names of the secondary materials as the cards show them, in the order of their rows: card MAT
// (the materials of the waste section), the packaging card IMB, the vehicle cards and the
// electrical-equipment cards. The checks name a value of the submission file by the same names.

inline constexpr const char *kMaterialiMAT[20] = {"Ammendante compostato verde",
                                                  "Ammendante compostato misto",
                                                  "Altri ammendanti",
                                                  "Digestato",
                                                  "Aggregati riciclati",
                                                  "Rottami di alluminio",
                                                  "Rottami di vetro",
                                                  "Rottami di ferro e acciaio",
                                                  "Rottami di rame",
                                                  "Carta e cartone",
                                                  "Plastica",
                                                  "Legno e sughero",
                                                  "CSS - combustibile",
                                                  "Tessile",
                                                  "Gomma",
                                                  "Cuoio",
                                                  "Rifiuti ceramici",
                                                  "Fanghi",
                                                  "Fertilizzanti",
                                                  "Altro"};

// The wording here is not that of the other tables: glass and aluminium are "Rottami in", not
// "Rottami di", and wood stands without cork. Text taken from one table will not match another by
// comparison.
inline constexpr const char *kMaterialiImballaggi[7] = {"Rottami di ferro e acciaio",
                                                        "Rottami in vetro",
                                                        "Rottami in alluminio",
                                                        "Carta e cartone",
                                                        "Plastica",
                                                        "Legno",
                                                        "Altro"};

// "Altro" closes the list at index 7. The written size must grow with the list: an extra name
// without it does not compile, while a larger size without a name leaves a null pointer at the
// end.
inline constexpr const char *kMaterialiVeicoli[8] = {"Rottami di ferro e acciaio",
                                                     "Rottami di alluminio",
                                                     "Rottami di vetro",
                                                     "Rottami di rame",
                                                     "Plastica",
                                                     "Gomma",
                                                     "Tessile",
                                                     "Altro"};

// The same order as the vehicle table up to index 5, but without "Tessile", so "Altro" is at 6
// here and at 7 there.
inline constexpr const char *kMaterialiRaee[7] = {"Rottami di ferro e acciaio",
                                                  "Rottami di alluminio",
                                                  "Rottami di vetro",
                                                  "Rottami di rame",
                                                  "Plastica",
                                                  "Gomma",
                                                  "Altro"};
