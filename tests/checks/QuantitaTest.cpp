/*
 * Fixes the arithmetic the checks rest on: conversion to kilograms, exact sums, the 5% comparison
 * and the printed form of a quantity. Each test feeds plain values to one of these functions,
 * without a database.
 */
#include "Quantita.h"

#include <gtest/gtest.h>

namespace {

Currency kg(double v)
{
    return Currency::fromDouble(v);
}

TEST(Quantita, InKgTakesOnlyUnitTwoAsTonnes)
{
    struct Caso
    {
        Value qta, umi;
        double kg;
    };
    // Only unit 2 multiplies by 1,000; a null, unknown or textual unit leaves the quantity as it
    // is. A null or unreadable quantity gives 0, and "12,5" is read with a decimal comma. Huge
    // values stop at 1e12 on either side instead of overflowing.
    const Caso casi[] = {
        {2.5, 2, 2500},
        {2.5, 1, 2.5},
        {Value::null(), 2, 0},
        {Value::null(), 1, 0},
        {7.0, Value::null(), 7},
        {7.0, 0, 7},
        {1.0, 3, 1},
        {1.0, -1, 1},
        {1.0, Value("x"), 1},
        {1.0, 2.0, 1000},
        {Value("12,5"), 1, 12.5},
        {Value("x"), 1, 0},
        {1e300, 2, 1e12},
        {-1e300, 1, -1e12},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(inKg(c.qta, c.umi), kg(c.kg)) << c.qta.toString().toStdString();
}

TEST(Quantita, FixedPointSumsAreExact)
{
    Currency s;
    // In binary floating point, 0.1 added three times is not equal to 0.3, so this would fail if
    // the sum were kept in a double.
    for (int i = 0; i < 3; ++i)
        s += inKg(0.1, 1);
    EXPECT_EQ(s, kg(0.3));
    EXPECT_FALSE(valoriDiversi(s, kg(0.3)));
}

TEST(Quantita, FivePercentRuleMeasuresAgainstTheFirstValue)
{
    struct Caso
    {
        double a, b;
        bool diversi;
    };
    // The first value is the base: from 100, the value 95 is exactly 5% away and passes, while
    // 94.999 does not. With a zero on one side only, any amount differs. A negative first value
    // does not count as different, even against 500.
    const Caso casi[] = {{100, 105, false}, {105, 100, false}, {100, 95, false},  {100, 94.999, true},
                         {0, 0, false},     {0, 1, true},      {1, 0, true},      {100, 106, true},
                         {0, 0.001, true},  {0.001, 0, true},  {-100, 500, false}};
    for (const Caso &c : casi)
        EXPECT_EQ(valoriDiversi(kg(c.a), kg(c.b)), c.diversi) << c.a << " " << c.b;
}

TEST(Quantita, KilogramsLoseWholeDecimals)
{
    // Three decimals are printed only when there is a fraction; whole kilograms show none.
    EXPECT_EQ(formattaKg(kg(1234.5)), QStringLiteral("1.234,500"));
    EXPECT_EQ(formattaKg(kg(1000)), QStringLiteral("1.000"));
    EXPECT_EQ(formattaKg(kg(0)), QStringLiteral("0"));
    EXPECT_EQ(formattaKg(kg(999)), QStringLiteral("999"));
}

} // namespace
