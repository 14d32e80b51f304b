// Centring: the offset is fitted to the present values only and removed and
// added back exactly as fitted.

#include <gtest/gtest.h>

#include <Eigen/QR>
#include <cmath>
#include <vector>

#include "TestSeries.h"
#include "engine/SeriesCentring.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

// A series with a level far from 0, a slope, wiggles and gaps whose stored
// values are huge, so that a fit that read them would be far off.
MaskedSeries LevelledSeries() {
  std::vector<double> v(60);
  for (int t = 1; t <= 60; ++t) v[t - 1] = 1000.0 + 0.25 * t + std::sin(0.7 * t);
  MaskedSeries s = MakeSeries(v);
  for (int t : {1, 2, 17, 18, 19, 40, 60}) s.set(t, 1e12, false);
  return s;
}

TEST(SeriesCentringTest, OffsetIsTheLeastSquaresFitOfThePresentValues) {
  const MaskedSeries s = LevelledSeries();
  // Independent reference: least squares by QR on the present points.
  std::vector<int> ts;
  for (int t = 1; t <= s.length(); ++t) {
    if (s.isValid(t)) ts.push_back(t);
  }
  Matrix A(static_cast<int>(ts.size()), 2);
  Vector y(static_cast<int>(ts.size()));
  for (size_t i = 0; i < ts.size(); ++i) {
    A(i, 0) = 1.0;
    A(i, 1) = ts[i];
    y(i) = s.value(ts[i]);
  }
  const Vector line = A.colPivHouseholderQr().solve(y);
  const double mean = y.mean();

  struct Case {
    CentringMethod method;
    double at1, at30, at60;
  };
  const Case cases[] = {
      {CentringMethod::None, 0.0, 0.0, 0.0},
      {CentringMethod::Mean, mean, mean, mean},
      {CentringMethod::Line, line(0) + line(1), line(0) + 30 * line(1), line(0) + 60 * line(1)},
  };
  for (const Case& c : cases) {
    const SeriesCentring centring(s, c.method);
    EXPECT_NEAR(centring.offset(1), c.at1, 1e-9);
    EXPECT_NEAR(centring.offset(30), c.at30, 1e-9);
    EXPECT_NEAR(centring.offset(60), c.at60, 1e-9);
  }
}

TEST(SeriesCentringTest, RemoveAndAddBackKeepFlagsAndInvertEachOther) {
  const MaskedSeries s = LevelledSeries();
  for (CentringMethod method : {CentringMethod::None, CentringMethod::Mean, CentringMethod::Line}) {
    const SeriesCentring centring(s, method);
    const MaskedSeries removed = centring.Remove(s);
    EXPECT_EQ(removed.flags(), s.flags());
    // The residual of a least-squares fit has zero sum (and, for a line, is
    // orthogonal to t) over the present values.
    double sum = 0.0;
    double sumT = 0.0;
    for (int t = 1; t <= s.length(); ++t) {
      if (!s.isValid(t)) continue;
      sum += removed.value(t);
      sumT += t * removed.value(t);
    }
    if (method != CentringMethod::None) {
      EXPECT_NEAR(sum, 0.0, 1e-8);
    }
    if (method == CentringMethod::Line) {
      EXPECT_NEAR(sumT, 0.0, 1e-6);
    }
    const MaskedSeries back = centring.AddBack(removed);
    EXPECT_EQ(back.flags(), s.flags());
    for (int t = 1; t <= s.length(); ++t) {
      if (s.isValid(t)) {
        EXPECT_NEAR(back.value(t), s.value(t), 1e-9);
      }
    }
    const Vector plain = centring.AddBack(Vector(removed.values()));
    EXPECT_NEAR((plain - back.values()).cwiseAbs().maxCoeff(), 0.0, 0.0);
  }
}

TEST(SeriesCentringTest, DegenerateSeriesGiveFiniteOffsets) {
  // Nothing present: offset 0. One present value: the line is flat through it.
  const MaskedSeries none = MakeSeries({kNaN, kNaN, kNaN});
  const MaskedSeries one = MakeSeries({kNaN, 7.5, kNaN, kNaN});
  for (CentringMethod method : {CentringMethod::Mean, CentringMethod::Line}) {
    const SeriesCentring a(none, method);
    EXPECT_EQ(a.offset(1), 0.0);
    EXPECT_EQ(a.offset(3), 0.0);
    const SeriesCentring b(one, method);
    EXPECT_EQ(b.offset(1), 7.5);
    EXPECT_EQ(b.offset(4), 7.5);
  }
  // An exact line with gaps is removed to rounding at every point, gaps too.
  const MaskedSeries line = MakeSeries({kNaN, 5.0, 7.0, kNaN, 11.0, kNaN});
  const SeriesCentring fit(line, CentringMethod::Line);
  EXPECT_NEAR(fit.slope(), 2.0, 1e-12);
  EXPECT_NEAR(fit.offset(1), 3.0, 1e-12);
  EXPECT_NEAR(fit.offset(6), 13.0, 1e-12);
}

}  // namespace
}  // namespace vorel
