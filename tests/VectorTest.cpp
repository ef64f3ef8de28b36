// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The vector operations a game reaches for, as a table of cases: each an expression and the
// vector or number it must give.
#include <thrimble/Vector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using tb::Vector;

// The expression is held as a function, so it runs inside the loop, under the trace that names its
// case.
struct VectorCase {
    const char* name;
    std::function<Vector()> compute;
    Vector expected;
};

TEST(VectorTest, OperationsGiveTheVectorsOfTheirTable) {
    // The tiny and huge cases rule out plain squaring in float: 3e30 squared is 9e60, far above
    // the largest float of about 3.4e38, yet the direction is still 3/5 and 4/5. The rounding
    // cases fix halves as going up and not away from zero: -2.5 gives -2, where `std::round` would
    // give -3.
    const std::vector<VectorCase> cases = {
        {"difference", [] { return Vector(5, 7) - Vector(2, 10); }, Vector(3, -3)},
        {"difference of a vector and itself", [] { return Vector(1.5f, -2) - Vector(1.5f, -2); },
         Vector(0, 0)},
        {"negation", [] { return -Vector(3, -4.5f); }, Vector(-3, 4.5f)},
        {"adding in place returns the sum",
         [] {
             // Returns what the operator itself gives, (1 + 0.5, 2 - 4), so its return value is
             // tested here.
             Vector v(1, 2);
             return v += Vector(0.5f, -4);
         },
         Vector(1.5f, -2)},
        {"subtracting in place",
         [] {
             // Returns `v` afterwards, which shows that the object itself changed: (1 - 3, 2 - 3).
             Vector v(1, 2);
             v -= Vector(3, 3);
             return v;
         },
         Vector(-2, -1)},
        {"scaling in place",
         [] {
             Vector v(1, -2);
             v *= 2.5f;
             return v;
         },
         Vector(2.5f, -5)},
        {"in-place operations chain",
         [] {
             // (1 + 1) * 3 is 6. If `+=` returned a copy, the scaling would miss `v` and leave it
             // at (2, 2).
             Vector v(1, 1);
             (v += Vector(1, 1)) *= 3;
             return v;
         },
         Vector(6, 6)},
        {"normalised along x", [] { return Vector(-8, 0).normalised(); }, Vector(-1, 0)},
        {"normalised 3-4-5", [] { return Vector(3, -4).normalised(); }, Vector(0.6f, -0.8f)},
        {"normalised zero stays zero", [] { return Vector(0, 0).normalised(); }, Vector(0, 0)},
        // Its squares vanish in single precision; the direction must not.
        {"normalised of a tiny vector", [] { return Vector(3e-30f, 4e-30f).normalised(); },
         Vector(0.6f, 0.8f)},
        {"normalised of a huge vector", [] { return Vector(3e30f, 4e30f).normalised(); },
         Vector(0.6f, 0.8f)},
        {"rounded below a half", [] { return Vector(2.49f, 7.2f).roundedToCell(); }, Vector(2, 7)},
        {"rounded at a half goes up", [] { return Vector(2.5f, 0.5f).roundedToCell(); },
         Vector(3, 1)},
        {"rounded negative halves go up too", [] { return Vector(-2.5f, -0.6f).roundedToCell(); },
         Vector(-2, -1)},
        {"rounded whole cells stay", [] { return Vector(119, 35).roundedToCell(); },
         Vector(119, 35)},
    };
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector got = c.compute();
        // The tolerance allows for 0.6 and 0.8 having no exact float. A NaN fails the check too,
        // so dividing the zero vector by its length would show.
        EXPECT_NEAR(got.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-6f);
    }
}

struct NumberCase {
    const char* name;
    std::function<float()> compute;
    float expected;
};

TEST(VectorTest, LengthsAndDistancesGiveTheNumbersOfTheirTable) {
    // The distance cases differ by 3 and 4, hence 5, and are asked from both ends. The vector (-5,
    // 12) has length 13 before it is normalised.
    const std::vector<NumberCase> cases = {
        {"length 3-4-5", [] { return Vector(3, -4).length(); }, 5},
        {"length of zero", [] { return Vector().length(); }, 0},
        {"length is the magnitude", [] { return Vector(1, 1).length(); }, std::sqrt(2.0f)},
        {"distance", [] { return Vector(1, 2).distance(Vector(4, 6)); }, 5},
        {"distance back is the same", [] { return Vector(4, 6).distance(Vector(1, 2)); }, 5},
        {"distance to itself", [] { return Vector(7.25f, -3).distance(Vector(7.25f, -3)); }, 0},
        {"length of a normalised vector", [] { return Vector(-5, 12).normalised().length(); }, 1},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Floats near 5 lie about 4.8e-7 apart, so this tolerance lets a result be two steps off
        // at most.
        EXPECT_NEAR(c.compute(), c.expected, 1e-6f);
    }
}

TEST(VectorTest, EqualityComparesBothCoordinatesExactly) {
    struct Case {
        Vector a, b;
        bool equal;
    };
    // 2.0000002f is the next float after 2, so a comparison with a tolerance would fail that case.
    // Zeros of either sign are equal, and a NaN differs even from itself.
    const std::vector<Case> cases = {
        {Vector(1, 2), Vector(1, 2), true},
        {Vector(1, 2), Vector(2, 1), false},
        {Vector(1, 2), Vector(1, 2.0000002f), false},
        {Vector(0.0f, 0.0f), Vector(-0.0f, -0.0f), true},
        {Vector(std::numeric_limits<float>::quiet_NaN(), 0),
         Vector(std::numeric_limits<float>::quiet_NaN(), 0), false},
    };
    for (const Case& c : cases) {
        // `std::to_string` prints six decimals, so the case with 2.0000002f shows the same numbers
        // on both sides.
        SCOPED_TRACE(std::to_string(c.a.x) + "," + std::to_string(c.a.y) + " against " +
                     std::to_string(c.b.x) + "," + std::to_string(c.b.y));
        EXPECT_EQ(c.a == c.b, c.equal);
        // Asked separately, so that the two operators can't disagree, on NaN above all.
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

} // namespace
