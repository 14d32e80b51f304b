// Anderson acceleration on its own: a slow linear contraction solved in a
// handful of steps against its exact solution, the fallback to the plain step
// when an accelerated point does worse, and finite points from overflowing
// differences.

#include <gtest/gtest.h>

#include <Eigen/QR>
#include <cmath>
#include <random>

#include "engine/AndersonAcceleration.h"

namespace vorel {
namespace {

// g(x) = A x + b with A symmetric, eigenvalues spread in [0.5, 0.995].
struct LinearMap {
  Matrix A;
  Vector b;
  Vector operator()(const Vector& x) const { return A * x + b; }
  Vector Solution() const {
    return (Matrix::Identity(A.rows(), A.cols()) - A).colPivHouseholderQr().solve(b);
  }
};

LinearMap SlowContraction(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> g(0.0, 1.0);
  Matrix M(n, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) M(i, j) = g(rng);
  }
  const Matrix Q = Eigen::HouseholderQR<Matrix>(M).householderQ();
  Vector lambda(n);
  for (int i = 0; i < n; ++i) lambda(i) = 0.5 + 0.495 * i / (n - 1);
  LinearMap map{Q * lambda.asDiagonal() * Q.transpose(), Vector(n)};
  for (int i = 0; i < n; ++i) map.b(i) = g(rng);
  return map;
}

TEST(AndersonAcceleration, SolvesASlowLinearContractionInFewSteps) {
  // (n, memory): memory at least n spans the whole space (the steps then
  // match GMRES, exact after n + 1); a shorter memory still beats the plain
  // steps, which need about log(1e-10) / log(0.995) = 4,600.
  const std::vector<std::pair<int, int>> cases = {{4, 5}, {4, 3}, {12, 5}};
  for (const auto& [n, memory] : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << n << " memory=" << memory);
    const LinearMap g = SlowContraction(n, static_cast<unsigned>(n + memory));
    const Vector exact = g.Solution();
    AndersonAcceleration anderson(memory);
    Vector x = Vector::Zero(n);
    int steps = 0;
    while ((g(x) - x).norm() > 1e-10 && steps < 400) {
      x = anderson.Next(x, g(x));
      ++steps;
    }
    EXPECT_LT((x - exact).norm(), 1e-7 * exact.norm());
    EXPECT_LT(steps, memory >= n ? n + 3 : 200);
    EXPECT_GT(anderson.accelerated(), 0);
  }
  // Memory 0 is the plain iteration.
  const LinearMap g = SlowContraction(4, 1);
  AndersonAcceleration plain(0);
  Vector x = Vector::Zero(4);
  for (int i = 0; i < 5; ++i) {
    const Vector gx = g(x);
    const Vector next = plain.Next(x, gx);
    EXPECT_EQ(next, gx);
    x = next;
  }
  EXPECT_EQ(plain.accelerated(), 0);
}

TEST(AndersonAcceleration, FallsBackToThePlainStepWhenTheResidualGrows) {
  AndersonAcceleration anderson(3);
  const Vector x0 = Vector::Zero(2);
  const Vector g0 = (Vector(2) << 1.0, 0.0).finished();
  EXPECT_EQ(anderson.Next(x0, g0), g0);  // no history yet: the plain step
  const Vector g1 = (Vector(2) << 1.5, 0.2).finished();
  const Vector accelerated = anderson.Next(g0, g1);
  EXPECT_NE(accelerated, g1);
  EXPECT_EQ(anderson.accelerated(), 1);
  // Its residual (norm 10) is larger than the one it came from (|g1 - g0|):
  // back to g1, and the history is gone, so the next step is plain again.
  const Vector worse = accelerated + (Vector(2) << 10.0, 0.0).finished();
  EXPECT_EQ(anderson.Next(accelerated, worse), g1);
  EXPECT_EQ(anderson.rejected(), 1);
  const Vector g2 = (Vector(2) << 1.6, 0.25).finished();
  const Vector afterReject = anderson.Next(g1, g2);
  // One difference again (from g1's residual to g2's): accelerated, finite.
  EXPECT_TRUE(afterReject.allFinite());
  // A step that does better is kept.
  const Vector g3 = afterReject + 0.01 * (g2 - g1);
  const Vector kept = anderson.Next(afterReject, g3);
  EXPECT_EQ(anderson.rejected(), 1);
  EXPECT_TRUE(kept.allFinite());
}

TEST(AndersonAcceleration, KeepsPointsFiniteWhenTheDifferencesOverflow) {
  AndersonAcceleration anderson(4);
  const double big = 1.5e308;
  Vector x = (Vector(3) << -big, big, 0.0).finished();
  Vector gx = (Vector(3) << big, -big, 1.0).finished();  // gx - x overflows
  for (int i = 0; i < 4; ++i) {
    const Vector next = anderson.Next(x, gx);
    ASSERT_TRUE(next.allFinite()) << i;
    x = next;
    gx = -0.5 * next;
  }
  // The overflowing residual still moves the point somewhere finite.
  const Vector finite = (Vector(3) << 1.0, 2.0, 3.0).finished();
  Vector y = Vector::Zero(3);
  EXPECT_TRUE(anderson.Next(y, finite).allFinite());
}

}  // namespace
}  // namespace vorel
