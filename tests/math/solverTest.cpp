/*
 * Feeds polynomial coefficients, highest power first, to the quadratic, cubic and quartic solvers
 * and compares the real roots they report. Each test walks a table of cases through one checker,
 * which picks the solver by the number of coefficients. Roots are expected in ascending order with
 * a repeated root listed once, so both the count and the positions matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "math/mMathFn.h"

namespace
{
struct Case
{
   std::vector<F32> coeffs;
   std::vector<F32> roots;
   F32 tol;
};

std::vector<F32> solve(const std::vector<F32>& c)
{
   // The filler is no root of any case here, so a slot that is counted but was not written shows
   // up as a mismatch.
   F32 out[4] = {-999, -999, -999, -999};
   U32 n = 0;
   switch (c.size())
   {
   case 3:
      n = mSolveQuadratic(c[0], c[1], c[2], out);
      break;
   case 4:
      n = mSolveCubic(c[0], c[1], c[2], c[3], out);
      break;
   case 5:
      n = mSolveQuartic(c[0], c[1], c[2], c[3], c[4], out);
      break;
   }
   return std::vector<F32>(out, out + n);
}

void check(const Case& c)
{
   std::vector<F32> got = solve(c.coeffs);
   std::string what;
   for (F32 v : c.coeffs)
      what += std::to_string(v) + " ";
   // Leaves this function on a mismatch, so the loop below never indexes past the shorter list.
   ASSERT_EQ(got.size(), c.roots.size()) << what;
   for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], c.roots[i], c.tol) << what << "root " << i;
}
}

TEST(Solver, Quadratic)
{
   const Case cases[] = {
      {{1, -3, 2}, {1, 2}, 1e-6f},
      {{1, 2, 1}, {-1}, 1e-6f},
      {{0, 2, -4}, {2}, 1e-6f},
      {{1, 0, 1}, {}, 0},
      {{0, 0, 5}, {}, 0},
      {{-2, 0, 8}, {-2, 2}, 1e-6f},       // negative leading term, still ascending
      {{1e-9f, 2, -4}, {2}, 1e-6f},       // tiny leading term counts as zero
   };
   for (const Case& c : cases)
      check(c);
}

TEST(Solver, Cubic)
{
   const Case cases[] = {
      {{1, -6, 11, -6}, {1, 2, 3}, 1e-4f},
      {{1, 0, 0, -8}, {2}, 1e-5f},
      {{-2, 12, -22, 12}, {1, 2, 3}, 1e-4f},
      {{1, -3, 3, -1}, {1}, 1e-5f},           // triple root
      {{1, 0, -3, 2}, {-2, 1}, 1e-4f},        // double root: two roots
      {{1e-9f, 1, -3, 2}, {1, 2}, 1e-5f},     // degenerates to the quadratic
      {{1, 2, 3, 4}, {-1.6506292f}, 1e-4f},
   };
   for (const Case& c : cases)
      check(c);
}

TEST(Solver, Quartic)
{
   const Case cases[] = {
      {{1, 0, -5, 0, 4}, {-2, -1, 1, 2}, 1e-4f},
      {{1, -11, 41, -61, 30}, {1, 2, 3, 5}, 1e-3f},
      {{1, 0, 0, 0, -16}, {-2, 2}, 1e-4f},
      {{1, 0, -5, 4, 0}, {-2.5615528f, 0, 1, 1.5615528f}, 1e-4f}, // depressed form has the root 0
      {{1, 0, 0, 0, 1}, {}, 0},
      {{1e-9f, 1, -6, 11, -6}, {1, 2, 3}, 1e-4f},
   };
   for (const Case& c : cases)
      check(c);
}
