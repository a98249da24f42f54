#include <gtest/gtest.h>

#include <cstdlib>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/str.h"

TEST(Str, CopyNFillsOrLeavesUnterminated)
{
   char buffer[6];
   std::memset(buffer, 'x', sizeof(buffer));
   Str::copyN(buffer, "abc", 5);
   EXPECT_EQ(0, std::memcmp(buffer, "abc\0\0x", 6));

   std::memset(buffer, 'x', sizeof(buffer));
   Str::copyN(buffer, "abc", 2);
   EXPECT_EQ(0, std::memcmp(buffer, "abxxxx", 6));
}

TEST(Str, AppendNAndCatListTerminateWithinBounds)
{
   char buffer[16] = "ab";
   Str::appendN(buffer, "cdef", 2);
   EXPECT_STREQ("abcd", buffer);

   char small[8];
   std::memset(small, 'x', sizeof(small));
   EXPECT_EQ(small, Str::catList(small, sizeof(small), "abc", "def", "ghi", nullptr));
   EXPECT_STREQ("abcdefg", small);
   Str::catList(small, sizeof(small), "a", "", "b", nullptr);
   EXPECT_STREQ("ab", small);
}

TEST(Str, CompareNoCaseFoldsAsciiOnly)
{
   EXPECT_EQ(0, Str::compareNoCase("Hello", "hELLO"));
   EXPECT_LT(Str::compareNoCase("abc", "ABD"), 0);
   EXPECT_GT(Str::compareNoCase("abc", "AB"), 0);
   EXPECT_EQ(0, Str::compareNoCaseN("abcX", "ABCy", 3));
   EXPECT_NE(0, Str::compareNoCase("\xc4", "\xe4")); // Latin-1 letters are not folded
   // Bytes above 127 sort after ASCII, as an unsigned byte compare does.
   EXPECT_GT(Str::compareNoCase("\xe4", "z"), 0);

   char text[] = "MiXed \xe4 9";
   EXPECT_STREQ("MIXED \xe4 9", Str::toUpper(text));
   EXPECT_STREQ("mixed \xe4 9", Str::toLower(text));
}

TEST(Str, Searching)
{
   const char* text = "a/b/c";
   EXPECT_EQ(text + 1, Str::findChar(text, '/'));
   EXPECT_EQ(text + 3, Str::findLastChar(text, '/'));
   EXPECT_EQ(text + 5, Str::findChar(text, '\0'));
   EXPECT_EQ(nullptr, Str::findChar(text, 'z'));
   EXPECT_EQ(text + 2, Str::findSubstring(text, "b/c"));
   EXPECT_EQ(text, Str::findSubstring(text, ""));
   EXPECT_EQ(3u, Str::spanExcluding("abc;d", ";,"));

   char line[] = "one, two,,three";
   EXPECT_STREQ("one", Str::tokenize(line, ", "));
   EXPECT_STREQ("two", Str::tokenize(nullptr, ", "));
   EXPECT_STREQ("three", Str::tokenize(nullptr, ", "));
   EXPECT_EQ(nullptr, Str::tokenize(nullptr, ", "));
}

TEST(Str, NumberParsing)
{
   struct IntCase { const char* text; S32 value; };
   const IntCase ints[] = {
      {"12abc", 12}, {"abc", 0}, {"  \t-42", -42}, {"+7", 7}, {"", 0}, {"- 5", 0},
      {"99999999999", S32_MAX}, {"-99999999999", S32_MIN}, {"-2147483648", S32_MIN},
   };
   for (const IntCase& c : ints)
      EXPECT_EQ(c.value, Str::toInt(c.text)) << c.text;

   EXPECT_FLOAT_EQ(1000.0f, Str::toFloat("1e3"));
   EXPECT_FLOAT_EQ(-2.5f, Str::toFloat(" -2.5xyz"));
   EXPECT_FLOAT_EQ(0.0f, Str::toFloat("abc"));

   for (const char* t : {"TRUE", "true", "1", "0.5", "-3"})
      EXPECT_TRUE(Str::toBool(t)) << t;
   for (const char* t : {"false", "0", "abc", ""})
      EXPECT_FALSE(Str::toBool(t)) << t;
}

TEST(Str, CharacterClassesAreAscii)
{
   for (int b = 0; b < 256; ++b)
   {
      const char c = char(b);
      const bool alpha = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
      const bool digit = b >= '0' && b <= '9';
      const bool space = b == ' ' || (b >= 9 && b <= 13);
      EXPECT_EQ(alpha, Str::isAlpha(c)) << b;
      EXPECT_EQ(digit, Str::isDigit(c)) << b;
      EXPECT_EQ(alpha || digit, Str::isAlnum(c)) << b;
      EXPECT_EQ(space, Str::isSpace(c)) << b;
   }
}

TEST(Str, FormatTruncatesAndIgnoresProcessLocale)
{
   char buffer[8];
   EXPECT_EQ(buffer, Str::format(buffer, sizeof(buffer), "%s-%d", "abcdef", 1234));
   EXPECT_STREQ("abcdef-", buffer);

   // A process locale with a decimal comma must not leak into engine text.
   const char* previous = std::setlocale(LC_ALL, nullptr);
   std::string saved = previous ? previous : "C";
   bool switched = false;
   for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"})
      if (std::setlocale(LC_ALL, name))
      {
         switched = true;
         break;
      }
   char wide[32];
   Str::format(wide, sizeof(wide), "%.2f", 1.5);
   EXPECT_STREQ("1.50", wide);
   EXPECT_FLOAT_EQ(2.25f, Str::toFloat("2.25"));
   float scanned = 0;
   EXPECT_EQ(1, Str::scan("3.75", "%f", &scanned));
   EXPECT_FLOAT_EQ(3.75f, scanned);
   if (switched)
      std::setlocale(LC_ALL, saved.c_str());
}

TEST(Str, ScanRefusesMoreThanTwentyConversions)
{
   int v[21];
   for (int& x : v)
      x = -1;
   const char* text = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21";
   const char* fmt21 = "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d";
   EXPECT_EQ(0, Str::scan(text, fmt21, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                          &v[10], &v[11], &v[12], &v[13], &v[14], &v[15], &v[16], &v[17], &v[18], &v[19], &v[20]));
   for (int x : v)
      EXPECT_EQ(-1, x);

   const char* fmt20 = "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d";
   EXPECT_EQ(20, Str::scan(text, fmt20, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                           &v[10], &v[11], &v[12], &v[13], &v[14], &v[15], &v[16], &v[17], &v[18], &v[19]));
   EXPECT_EQ(20, v[19]);

   // "%%" is a literal, not a conversion.
   int pct = 0;
   EXPECT_EQ(1, Str::scan("50%", "%d%%", &pct));
   EXPECT_EQ(50, pct);
}

TEST(Str, DuplicateAndSort)
{
   char* copy = Str::duplicate("hello", __FILE__, __LINE__);
   EXPECT_STREQ("hello", copy);
   Memory::release(copy);

   int values[] = {5, -1, 3, 3, 0};
   Util::quickSort(values, 5, sizeof(int), [](const void* a, const void* b) -> S32 {
      return *static_cast<const int*>(a) - *static_cast<const int*>(b);
   });
   const int sorted[] = {-1, 0, 3, 3, 5};
   EXPECT_EQ(0, std::memcmp(values, sorted, sizeof(sorted)));
}

TEST(Str, ToDoubleMatchesStrtod)
{
   const char* texts[] = {"0",      "-0",      "12",         "-12",          "3.25",   "0.1",  "123456789012345",
                          "1234567890123456789", "1e5", "1e+06", "-2.5e-3", "1e23", "1e", "1e+", "3E4x", " 7", "12abc", "", "-", ".", "5.", ".5", "0.3333333333333"};
   for (const char* t : texts) {
      F64 expected = std::strtod(t, nullptr);
      F64 got = Str::toDouble(t);
      EXPECT_EQ(std::memcmp(&expected, &got, sizeof(F64)), 0) << t;
   }
}

TEST(Str, WholeNumbersPastAMillionPrintAsPrintfDoes)
{
   // Every digit count, the roundings either side of a tie, ties to odd and
   // even, a carry into the next power, and a spread of other values.
   std::vector<F64> values;
   for (F64 power = 1e6; power <= 1e15; power *= 10)
      for (F64 offset : {0.0, 1.0, 4.0, 5.0, 6.0, -1.0})
         for (F64 scale : {1.0, 1.000005, 1.000015, 9.999995, 9.999994, 1.234565, 4.5})
            values.push_back(std::floor(power * scale) + offset);
   U64 seed = 12345;
   for (int i = 0; i < 2000; i++) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      values.push_back(F64(1000000 + (seed >> 11) % 9007199253740992ull));
   }
   values.push_back(9007199254740992.0);
   char got[32];
   char expected[32];
   for (F64 v : values) {
      for (F64 signed_ : {v, -v}) {
         Str::formatDouble(got, signed_);
         std::snprintf(expected, sizeof(expected), "%g", signed_);
         ASSERT_STREQ(got, expected) << std::fixed << signed_;
      }
   }
}

TEST(Str, FractionsPrintAndReadBackAsPrintfAndStrtodDo)
{
   // Values of every size around the bounds of the quick rounding, the
   // powers of ten and their neighbours, the limits of the fixed form, exact
   // ties (to even) and values a hair either side of a tie.
   std::vector<F64> values = {0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 99999.95, 999999.5, 999999.4999999, 100000.5,
                              100001.5, 0.0001, 0.00009999995, 0.000099999, 1e-5, 1.0000005, 12.34565, 2000.005,
                              1e-16, 9.9999e-17, 1e21, 9.99999e20, 5e-324, 1e300, 123456.75};
   for (S32 power = -18; power <= 23; power++) {
      const F64 p = std::pow(10.0, power);
      values.push_back(p);
      values.push_back(std::nextafter(p, 0.0));
      values.push_back(std::nextafter(p, 1e300));
   }
   U64 seed = 987654321;
   auto next = [&seed]() {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      return seed >> 11;
   };
   for (int i = 0; i < 20000; i++) {
      // Seven digits ending in 5 at a random scale: a tie in decimal, which
      // the binary value misses by a hair one way or the other.
      const F64 tie = F64(1000005 + 10 * (next() % 900000)) * std::pow(10.0, S32(next() % 30) - 20);
      values.push_back(tie);
      values.push_back(std::nextafter(tie, 0.0));
      // Any bit pattern with an exponent from 1e-20 to 1e25.
      U64 bits = (next() & 0x000FFFFFFFFFFFFFull) | (U64(1023 - 67 + next() % 150) << 52);
      F64 any;
      std::memcpy(&any, &bits, sizeof(any));
      values.push_back(any);
   }
   char got[32];
   char expected[32];
   U32 quick = 0;
   for (F64 v : values) {
      for (F64 value : {v, -v}) {
         Str::formatDouble(got, value);
         std::snprintf(expected, sizeof(expected), "%g", value);
         ASSERT_STREQ(got, expected) << std::hexfloat << value;
         Str::ShortDecimal number;
         if (!Str::toShortDecimal(value, number))
            continue;
         quick++;
         char text[16];
         Str::formatShortDecimal(text, number);
         ASSERT_STREQ(text, expected) << std::hexfloat << value;
         const F64 readBack = std::strtod(expected, nullptr);
         const F64 value2 = Str::shortDecimalValue(number);
         ASSERT_EQ(std::memcmp(&readBack, &value2, sizeof(F64)), 0) << expected;
         ASSERT_EQ(Str::shortDecimalInt(number), Str::leadingInt(expected)) << expected;
      }
   }
   // The quick way takes all but the values within a hair of a tie: of
   // the values in its range that are not made to lie there, nearly all.
   U32 inRange = 0;
   U32 taken = 0;
   for (F64 v = 1e-16; v < 1e21; v *= 1.0137) {
      Str::ShortDecimal number;
      inRange++;
      taken += Str::toShortDecimal(v, number);
   }
   EXPECT_GT(quick, 0u);
   EXPECT_GE(taken, inRange - inRange / 1000);
}

TEST(Str, NumberTextsMatchPrintfForms)
{
   struct
   {
      F64 value;
      const char* text;
   } floats[] = {
      {0.0, "0"},       {-0.0, "-0"},       {3.0, "3"},           {-42.0, "-42"},   {999999.0, "999999"},
      {1000000.0, "1e+06"}, {0.5, "0.5"},   {1.0 / 3.0, "0.333333"}, {1e-5, "1e-05"}, {123456.5, "123456"},
      {2147483648.0, "2.14748e+09"},
      // Whole numbers past a million round to six digits, an exact tie to even.
      {1000005.0, "1e+06"}, {1000015.0, "1.00002e+06"}, {9999995.0, "1e+07"}, {-123456789.0, "-1.23457e+08"},
      {1e15, "1e+15"}, {9007199254740991.0, "9.0072e+15"},
   };
   char buf[32];
   for (auto& c : floats) {
      Str::formatDouble(buf, c.value);
      EXPECT_STREQ(buf, c.text) << c.value;
   }
   S32 ints[] = {0, 7, -1, 2147483647, S32(-2147483647 - 1)};
   for (S32 v : ints) {
      Str::formatInt(buf, v);
      EXPECT_EQ(std::string(buf), std::to_string(v));
   }
}

namespace
{
/// Doubles that test a printf-equivalent writer: the specials, the edges of
/// every range (denormals, the float limits, 2^53, 2^64, the largest
/// double), powers of ten and their neighbours, exact ties at several
/// places, and random bit patterns of every exponent and random floats.
std::vector<F64> numberCases()
{
   std::vector<F64> values = {0.0, 5e-324, 2.2250738585072009e-308, 2.2250738585072014e-308, 1.7976931348623157e308,
                              1.401298464324817e-45, 1.1754943508222875e-38, 3.4028234663852886e38,
                              9007199254740992.0, 9007199254740993.0, 18446744073709551616.0,
                              18446744073709549568.0, 0.5, 1.5, 2.5, 0.125, 0.375, 0.0625, 1e-7, 5e-7, 999999.5,
                              9.9999995, 0.1, 0.2 + 0.1, 1.0 / 3.0, 123456.789, 1e22, 1e23, 4.35, 2.675,
                              1e-5, 0.0001, 99999.95, 1e15 + 0.5, 8.5, 0.000049999999};
   for (S32 power = -324; power <= 308; power++) {
      const F64 p = std::pow(10.0, power);
      values.push_back(p);
      values.push_back(std::nextafter(p, 0.0));
      values.push_back(std::nextafter(p, 1e308));
      values.push_back(p * 5);
   }
   U64 seed = 20240611;
   auto next = [&seed]() {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      return seed >> 11;
   };
   for (int i = 0; i < 6000; i++) {
      U64 bits = (U64(next()) << 11) ^ next();
      bits &= 0x7FFFFFFFFFFFFFFFull;
      F64 any;
      std::memcpy(&any, &bits, sizeof(any));
      if (std::isfinite(any))
         values.push_back(any);
      U32 floatBits = U32(next()) & 0x7F7FFFFFu;
      F32 f;
      std::memcpy(&f, &floatBits, sizeof(f));
      values.push_back(F64(f));
      // Game-sized values: positions, times and normals.
      values.push_back(F64(F32(F64(next() % 2000000) / 1000.0 - 1000.0)));
   }
   return values;
}
}

TEST(Str, FixedAndGeneralTextsMatchPrintfForEveryDouble)
{
   std::vector<F64> values = numberCases();
   const F64 specials[] = {INFINITY, NAN};
   char got[Str::NumberTextRoom];
   char expected[Str::NumberTextRoom];
   for (U32 precision : {6u, 0u, 1u, 2u, 3u, 9u, 17u, 19u, 20u, 40u}) {
      // Every value at the usual precision; a spread of them at the others.
      const size_t step = precision == 6 ? 1 : 7;
      for (size_t i = 0; i < values.size() + 2 * step; i += step) {
         const F64 v = i < values.size() ? values[i] : specials[(i - values.size()) / step];
         for (F64 value : {v, -v}) {
            Str::writeFixed(got, value, precision);
            std::snprintf(expected, sizeof(expected), "%.*f", int(precision), value);
            ASSERT_STREQ(got, expected) << std::hexfloat << value << " %." << precision << "f";
            Str::writeGeneral(got, value, precision);
            std::snprintf(expected, sizeof(expected), "%.*g", int(precision), value);
            ASSERT_STREQ(got, expected) << std::hexfloat << value << " %." << precision << "g";
         }
      }
   }
   // The engine's own "%g" writer takes the same way past its quick ones.
   for (F64 v : values) {
      Str::formatDouble(got, v);
      std::snprintf(expected, sizeof(expected), "%g", v);
      ASSERT_STREQ(got, expected) << std::hexfloat << v;
   }
}

namespace
{
/// Writes with both writers at every buffer size and compares the bytes.
template <typename Ours, typename Theirs>
void expectSameTexts(const char* label, Ours ours, Theirs theirs)
{
   char got[512];
   char expected[512];
   for (dsize_t size : {dsize_t(1), dsize_t(2), dsize_t(5), dsize_t(9), dsize_t(16), dsize_t(40), sizeof(got) - 1}) {
      std::memset(got, 'x', sizeof(got));
      std::memset(expected, 'x', sizeof(expected));
      ours(got, size);
      theirs(expected, size);
      EXPECT_EQ(0, std::memcmp(got, expected, size)) << label << " in " << size << " bytes: " << got;
      EXPECT_EQ('x', got[size]) << label << " wrote past " << size << " bytes";
   }
}
}
// Str::format and snprintf of the same arguments (the format stays a literal).
#define EXPECT_FORMATS_AS_PRINTF(...)                                                                           \
   expectSameTexts(                                                                                              \
      #__VA_ARGS__, [&](char* b, dsize_t n) { Str::format(b, n, __VA_ARGS__); },                                 \
      [&](char* b, dsize_t n) { std::snprintf(b, n, __VA_ARGS__); })

TEST(Str, PlainFormatsWriteWhatPrintfWritesCutAsItCuts)
{
   // Plain conversions take the way without printf, the others printf's.
   EXPECT_FORMATS_AS_PRINTF("%d %s %f", -42, "ab", 0.5);
   EXPECT_FORMATS_AS_PRINTF("%i|%u|%s|%g", S32_MIN, 4294967295u, "", -0.0);
   EXPECT_FORMATS_AS_PRINTF("%g %f %s %d", 1e-300, 1e300, "text with spaces", 7);
   EXPECT_FORMATS_AS_PRINTF("%.3f/%d/%.0g/%%/%s", 2.0005, 12, 2.5, "x");
   EXPECT_FORMATS_AS_PRINTF("%s=%.f;%u", "count", 2.5, 17u);
   EXPECT_FORMATS_AS_PRINTF("%.17g %d%%", 0.1, 1);
   EXPECT_FORMATS_AS_PRINTF("%c%c%d%s", 'A', 0, 5, "after a NUL");
   EXPECT_FORMATS_AS_PRINTF("%f %f %f %f", 12.5, -0.25, 3.75, 1e-9);
   EXPECT_FORMATS_AS_PRINTF("no conversions");
   EXPECT_FORMATS_AS_PRINTF("%5d %x %ld %s %f", 33, 255u, 9L, "left", 7.25);
   EXPECT_FORMATS_AS_PRINTF("%.45f %d %s", 1.0 / 3.0, 1, "over");
   // A null text prints as printf prints it.
   char got[16];
   const char* volatile none = nullptr;
   Str::format(got, sizeof(got), "[%s]", none);
   EXPECT_STREQ("[(null)]", got);
}
