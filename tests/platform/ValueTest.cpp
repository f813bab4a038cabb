/*
 * Pins how values are converted, compared and formatted under Italian conventions: decimal comma,
 * points between thousands, day before month. Text, floating-point numbers, fixed-point Currency
 * amounts and dates are fed through Value, conv and the null helpers, and the results compared
 * with literal expectations. Conversions that cannot succeed must throw an AppError, and several
 * tests check its number as well. The tests share no state and can run in any order.
 */
#include "AppError.h"
#include "Conversions.h"
#include "Format.h"
#include "NullValues.h"
#include "Value.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

struct FormatCase
{
    Value value;
    const char *pattern;
    const char *expected;
};

class FormatTest : public ::testing::TestWithParam<FormatCase>
{};

TEST_P(FormatTest, FormatsWithItalianSeparators)
{
    const FormatCase &c = GetParam();
    // Comparing as std::string makes a failure print readable text.
    EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.pattern)).toStdString(), c.expected)
        << "pattern " << c.pattern;
}

// Halves round away from zero here, so 2.5 gives "3", while toLong() on the same value gives 2.
// Text that reads as a number is formatted as one, and other text comes back unchanged. In dates
// "nn" is the minutes, since "mm" is the month. The "!@@.@@.@@" pattern fills from the left:
// "3821" leaves its last two places as blanks.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatTest,
    ::testing::Values(
        FormatCase{Value(Currency::fromDouble(1234.5)), "#,##0.000", "1.234,500"},
        FormatCase{Value(Currency::fromDouble(1234567.125)), "#,##0.000", "1.234.567,125"},
        FormatCase{Value(Currency::fromDouble(0)), "#,##0.000", "0,000"},
        FormatCase{Value(Currency::fromDouble(-0.5)), "#,##0.000", "-0,500"},
        FormatCase{Value(Currency::fromDouble(0.0005)), "#,##0.000", "0,001"}, // half away from zero
        FormatCase{Value(0.0005), "0.000", "0,001"}, FormatCase{Value(2.5), "#,##0", "3"},
        FormatCase{Value(1234), "#,##0", "1.234"}, FormatCase{Value(999999), "#,##0", "999.999"},
        FormatCase{Value(-1234567), "#,##0", "-1.234.567"}, FormatCase{Value(12.3456), "0.000", "12,346"},
        FormatCase{Value(7), "00", "07"},
        FormatCase{Value(QStringLiteral("1234,5")), "#,##0.000", "1.234,500"},
        FormatCase{Value(QStringLiteral("abc")), "#,##0.000", "abc"},
        FormatCase{Value(QDate(2014, 3, 7)), "dd/mm/yyyy", "07/03/2014"},
        FormatCase{Value(QDateTime(QDate(2014, 12, 31), QTime(9, 5, 7), Qt::UTC)), "dd/mm/yyyy hh:nn:ss",
                   "31/12/2014 09:05:07"},
        FormatCase{Value(QStringLiteral("31/12/2014")), "dd/mm/yyyy", "31/12/2014"},
        FormatCase{Value(QStringLiteral("011100")), "!@@.@@.@@", "01.11.00"},
        FormatCase{Value(QStringLiteral("3821")), "!@@.@@.@@", "38.21.  "},
        FormatCase{Value::null(), "#,##0.000", ""}, FormatCase{Value::null(), "dd/mm/yyyy", ""}));

TEST(Hex, UpperCaseAndTwosComplement)
{
    EXPECT_EQ(hexString(255), QStringLiteral("FF"));
    EXPECT_EQ(hexString(0), QStringLiteral("0"));
    // The cast makes this negative; the result is the 32-bit pattern, without a minus sign.
    EXPECT_EQ(hexString(qint32(0x80004005)), QStringLiteral("80004005"));
    EXPECT_EQ(hexString(-1), QStringLiteral("FFFFFFFF"));
}

struct NumberCase
{
    const char *text;
    bool numeric;
    // Not looked at when numeric is false; the 0 in those cases is filler.
    double value;
};

class ParseNumberTest : public ::testing::TestWithParam<NumberCase>
{};

TEST_P(ParseNumberTest, ReadsItalianNumbers)
{
    const NumberCase &c = GetParam();
    const auto r = conv::parseNumber(QString::fromUtf8(c.text));
    EXPECT_EQ(r.has_value(), c.numeric) << c.text;
    // The expectation above does not stop the test, so r can still be empty here and must not be
    // dereferenced.
    if (c.numeric && r) {
        EXPECT_DOUBLE_EQ(*r, c.value) << c.text;
    }
    // isNumeric() must agree with parseNumber() on the same text, or a caller that checks first
    // could still fail to convert.
    EXPECT_EQ(conv::isNumeric(Value(QString::fromUtf8(c.text))), c.numeric) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseNumberTest,
                         ::testing::Values(NumberCase{"1234,5", true, 1234.5},
                                           NumberCase{"1.234,5", true, 1234.5},
                                           NumberCase{" -12 ", true, -12}, NumberCase{",5", true, 0.5},
                                           NumberCase{"1.5", true, 15}, // the point groups thousands
                                           NumberCase{"1E3", true, 1000}, NumberCase{"", false, 0},
                                           NumberCase{"abc", false, 0}, NumberCase{"12a", false, 0},
                                           NumberCase{"1,2,3", false, 0}, NumberCase{"-", false, 0}));

TEST(Val, ReadsLeadingNumberWithPoint)
{
    // Here the point is the decimal sign and the comma ends the number, so "1,5" gives 1, the
    // reverse of parseNumber(). Blanks between digits are skipped: " 1 2.5" gives 12.5. Reading
    // stops at the first character that does not fit, and empty text gives 0 instead of a failure.
    EXPECT_DOUBLE_EQ(conv::val(QStringLiteral("12abc")), 12);
    EXPECT_DOUBLE_EQ(conv::val(QStringLiteral(" 1 2.5")), 12.5);
    EXPECT_DOUBLE_EQ(conv::val(QStringLiteral("1,5")), 1);
    EXPECT_DOUBLE_EQ(conv::val(QStringLiteral("")), 0);
    EXPECT_DOUBLE_EQ(conv::val(QStringLiteral("&H1F")), 31);
    EXPECT_DOUBLE_EQ(conv::val(QStringLiteral("-3.25e2x")), -325);
}

TEST(Val, HexadecimalBeyond32BitsIsAnOverflow)
{
    // Eight hexadecimal digits are read as a signed 32-bit number, so all bits set is -1 and
    // &H7FFFFFFF is the largest positive value.
    EXPECT_DOUBLE_EQ(conv::val(QStringLiteral("&HFFFFFFFF")), -1);
    EXPECT_DOUBLE_EQ(conv::val(QStringLiteral("&H7FFFFFFF")), 2147483647);
    // One bit past 32, then 2^63, which no longer fits a signed 64-bit integer, then a number
    // wider than 64 bits: a wider intermediate type must not let any of them wrap around.
    for (const char *text : {"&H100000000", "&H8000000000000000", "&HFFFFFFFFFFFFFFFFFFFF"}) {
        try {
            conv::val(QString::fromLatin1(text));
            ADD_FAILURE() << text;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), AppError::Overflow) << text;
        }
    }
}

// Serials beyond the date range are an overflow; a fraction that rounds to a whole day carries it.
TEST(CDate, SerialsStayInTheDateRange)
{
    // Serials count days from 1899-12-30, and the fraction is the time of day even below zero:
    // -1,5 is day -1, 1899-12-29, plus half a day. 41000,99999999 is within a thousandth of a
    // second of midnight and becomes the next day. The same carry pushes 2958465,99999999999 past
    // 9999-12-31, hence its overflow.
    const struct
    {
        const char *text;
        const char *date; // null: overflow
    } cases[] = {
        {"2958465", "9999-12-31T00:00:00"},
        {"-657434", "0100-01-01T00:00:00"},
        {"2958466", nullptr},
        {"3000000", nullptr},
        {"-657435", nullptr},
        {"1e300", nullptr},
        {"-1e300", nullptr},
        {"2958465,99999999999", nullptr},
        {"0,99999999999999", "1899-12-31T00:00:00"},
        {"41000,99999999", "2012-04-02T00:00:00"},
        {"41000,5", "2012-04-01T12:00:00"},
        {"-1,5", "1899-12-29T12:00:00"},
    };
    for (const auto &c : cases) {
        const Value v(QString::fromLatin1(c.text));
        if (!c.date) {
            try {
                v.toDate();
                ADD_FAILURE() << c.text;
            } catch (const AppError &e) {
                EXPECT_EQ(e.number(), AppError::Overflow) << c.text;
            }
            // An overflow case has no date text to compare with.
            continue;
        }
        EXPECT_EQ(v.toDate().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), QString::fromLatin1(c.date))
            << c.text;
    }
    EXPECT_THROW(Value(1e300).toDate(), AppError);
    // NaN compares false with both limits, so a check that merely asks whether the serial lies
    // outside them would let it pass.
    EXPECT_THROW(Value(std::nan("")).toDate(), AppError);
}

TEST(IsDate, ItalianOrderAndRealDays)
{
    EXPECT_TRUE(conv::isDate(Value(QStringLiteral("31/12/2014"))));
    EXPECT_TRUE(conv::isDate(Value(QStringLiteral("29/02/2012"))));
    EXPECT_FALSE(conv::isDate(Value(QStringLiteral("29/02/2014"))));
    // The parts are not swapped to rescue a month-first date: month 31 makes it invalid.
    EXPECT_FALSE(conv::isDate(Value(QStringLiteral("12/31/2014"))));
    EXPECT_FALSE(conv::isDate(Value(QStringLiteral("abc"))));
    EXPECT_FALSE(conv::isDate(Value(QStringLiteral(""))));
    // Day 1, month 2; the two-digit year 14 becomes 2014.
    EXPECT_EQ(Value(QStringLiteral("1/2/14")).toDate().date(), QDate(2014, 2, 1));
}

TEST(Conversions, CStrUsesDecimalComma)
{
    EXPECT_EQ(Value(1234.5).toString(), QStringLiteral("1234,5"));
    EXPECT_EQ(Value(Currency::fromDouble(3.1)).toString(), QStringLiteral("3,1"));
    EXPECT_EQ(Value(Currency::fromInt(-7)).toString(), QStringLiteral("-7"));
    // The binary sum is slightly above 0.3; the text is rounded to fewer digits, which hides the
    // difference.
    EXPECT_EQ(Value(0.1 + 0.2).toString(), QStringLiteral("0,3"));
    EXPECT_EQ(Value(QDate(2015, 2, 6)).toString(), QStringLiteral("06/02/2015"));
}

TEST(Conversions, CLngRoundsHalfToEven)
{
    EXPECT_EQ(Value(2.5).toLong(), 2);
    EXPECT_EQ(Value(3.5).toLong(), 4);
    EXPECT_EQ(Value(-2.5).toLong(), -2);
    EXPECT_EQ(Value(Currency::fromDouble(2.5)).toLong(), 2);
    EXPECT_EQ(Value(QStringLiteral("12,6")).toLong(), 13);
    // 3e10 is above 2147483647, the largest 32-bit value, so it must throw instead of wrapping.
    EXPECT_THROW(Value(3e10).toLong(), AppError);
}

TEST(Conversions, CCurRoundsToFourDecimals)
{
    // raw() is the amount times 10000: 1.00005 is 10000.5 and goes to the even 10000, while
    // 1.00015 is 10001.5 and goes to 10002.
    EXPECT_EQ(Currency::fromDouble(1.00005).raw(), 10000); // half to even
    EXPECT_EQ(Currency::fromDouble(1.00015).raw(), 10002);
    EXPECT_EQ(Currency::fromDouble(-1.23456).raw(), -12346);
    EXPECT_EQ(Value(QStringLiteral("9.999.999,999")).toCurrency().raw(), 99999999990LL);
}

TEST(Conversions, NullAndMismatchRaiseTheirErrors)
{
    try {
        (void)Value::null().toString();
        // Reached when nothing was thrown; FAIL() leaves the whole test, so the checks below would
        // not run.
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::InvalidUseOfNull);
    }
    try {
        (void)Value(QStringLiteral("x")).toDouble();
        FAIL();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::TypeMismatch);
    }
    // The Italian word for true is accepted, text digits are read as a number, and a number other
    // than 0 is true.
    EXPECT_TRUE(Value(QStringLiteral("Vero")).toBool());
    EXPECT_FALSE(Value(QStringLiteral("0")).toBool());
    EXPECT_TRUE(Value(-1).toBool());
}

TEST(Conversions, EqualityAcrossNumberTypes)
{
    EXPECT_EQ(Value(2), Value(Currency::fromInt(2)));
    EXPECT_EQ(Value(2), Value(2.0));
    // Numbers compare by value across their types, but a number does not equal the text that
    // spells it.
    EXPECT_NE(Value(2), Value(QStringLiteral("2")));
    EXPECT_EQ(Value::null(), Value::null());
    // A default-constructed Value is a state of its own, distinct from null.
    EXPECT_NE(Value::null(), Value());
}

TEST(CompareNoCase, FoldsAsciiToLowerCaseLikeTheDatabase)
{
    EXPECT_EQ(conv::compareNoCase(QStringLiteral("rossi"), QStringLiteral("ROSSI")), 0);
    EXPECT_LT(conv::compareNoCase(QStringLiteral("A"), QStringLiteral("b")), 0);
    // "_" sorts before letters because letters fold to lower case
    EXPECT_LT(conv::compareNoCase(QStringLiteral("_"), QStringLiteral("A")), 0);
    EXPECT_LT(conv::compareNoCase(QStringLiteral("AB"), QStringLiteral("abc")), 0);
    // Folding stops at ASCII, so accented letters that differ in case stay different.
    EXPECT_NE(conv::compareNoCase(QStringLiteral("è"), QStringLiteral("È")), 0);
}

} // namespace

TEST(NullValues, TextsAmountsAndNull)
{
    // Text is trimmed first, and what is then empty becomes null.
    EXPECT_TRUE(strToVar(QStringLiteral("   ")).isNull());
    EXPECT_EQ(strToVar(QStringLiteral("  ab ")), Value("ab"));
    EXPECT_EQ(nvlStr(Value::null()), QString());
    EXPECT_EQ(nvlStr(Value(5)), QStringLiteral("5"));
    EXPECT_TRUE(nvlCur(Value::null()).isZero());
    EXPECT_EQ(nvlCur(Value(QStringLiteral("1,5"))).raw(), 15000);
    // Null turns into zero, but text that is no number still throws; it is not taken for zero.
    EXPECT_THROW(nvlCur(Value(QStringLiteral("abc"))), AppError);
}
