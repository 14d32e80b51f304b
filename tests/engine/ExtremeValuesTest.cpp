// Values near the largest double: results that fit in a double are found; a
// matrix whose own eigenvalues do not is refused, while the eigenvalues of a
// series whose squares overflow (held scaled) are infinite and the rest of its
// analysis is that of the series at scale 1.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestSeries.h"
#include "engine/EigenStep.h"
#include "engine/Exceptions.h"
#include "engine/SsaPipeline.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

TEST(ExtremeValues, SharesWhenTheEigenvaluesAddUpBeyondTheLargestDouble) {
  Matrix c = Matrix::Zero(3, 3);
  c.diagonal() << 1e308, 1e307, 1e308;  // eigenvalues 1e308, 1e308, 1e307; their sum overflows
  const EigenStep::Eigentriples a = EigenStep::Decompose(c);
  EXPECT_NEAR(a.eigenvalues.value(1) / 1e308, 1.0, 1e-14);
  EXPECT_NEAR(a.eigenvalues.value(2) / 1e308, 1.0, 1e-14);
  EXPECT_NEAR(a.eigenvalues.value(3) / 1e307, 1.0, 1e-14);
  // share i = 100 * lambda_i / 2.1e308
  EXPECT_NEAR(a.shares.value(1), 100.0 / 2.1, 1e-12);
  EXPECT_NEAR(a.shares.value(2), 100.0 / 2.1, 1e-12);
  EXPECT_NEAR(a.shares.value(3), 10.0 / 2.1, 1e-12);
}

TEST(ExtremeValues, AnEigenvalueBeyondTheLargestDoubleIsRefused) {
  // Every entry finite, yet the eigenvalue 3e308 of the all-equal matrix is not.
  EXPECT_THROW(EigenStep::Decompose(Matrix::Constant(3, 3, 1e308)), ExceptionEigenDecomposition);
}

TEST(ExtremeValues, DeviationsWhoseSquaresOverflow) {
  // Both present: differences 1e300, -1e300, 0 -> RMS 1e300 sqrt(2/3).
  // Otherwise: differences 3e200 and 4e200 -> RMS 1e200 sqrt(25/2).
  const MaskedSeries a = MakeSeries({1e300, -1e300, 0.0, kNaN, 4e200});
  const MaskedSeries b = MakeSeries({0.0, 0.0, 0.0, -3e200, kNaN});
  const Deviations d = SsaPipeline::ComputeDeviations(a, b);
  EXPECT_NEAR(d.valid / (1e300 * std::sqrt(2.0 / 3.0)), 1.0, 1e-14);
  EXPECT_NEAR(d.missing / (1e200 * std::sqrt(12.5)), 1.0, 1e-14);

  // A difference beyond the largest double has no finite deviation.
  const double big = std::numeric_limits<double>::max();
  const Deviations beyond =
      SsaPipeline::ComputeDeviations(MakeSeries({big, 1.0}), MakeSeries({-big, 1.0}));
  EXPECT_EQ(beyond.valid, std::numeric_limits<double>::infinity());
  EXPECT_EQ(beyond.missing, 0.0);
}

}  // namespace
}  // namespace vorel

namespace vorel {
namespace {

// A whole analysis of x times scale: the reconstruction of every method
// combination, and the shares, against the same analysis at scale 1.
void ExpectSameAnalysisAtScale(const std::vector<double>& x, int L, double scale) {
  for (const CovarianceMethod covariance : {CovarianceMethod::kSvd, CovarianceMethod::kToeplitz}) {
    for (const ReconstructionMethod method :
         {ReconstructionMethod::kPrincipalComponents, ReconstructionMethod::kProjection}) {
      SsaPipeline at[2];
      for (int k = 0; k < 2; ++k) {
        std::vector<double> v = x;
        if (k == 1) {
          for (double& e : v) e *= scale;
        }
        SsaPipeline& a = at[k];
        a.SetSeries(test::MakeSeries(v));
        AnalysisSettings s = test::Settings(L, L, covariance);
        s.eigentriples = test::Leading(L, 2);
        s.reconstructionMethod = method;
        a.Run(s);
      }
      const std::string where = "scale " + std::to_string(std::log10(scale)) + " covariance " +
                                std::to_string(CodeOf(covariance)) + " method " +
                                std::to_string(CodeOf(method));
      for (int i = 1; i <= L; ++i) {
        EXPECT_NEAR(at[1].shares().value(i), at[0].shares().value(i), 1e-9) << where;
      }
      for (int t = 1; t <= at[0].length(); ++t) {
        const double expected = at[0].reconstructed().value(t) * scale;
        EXPECT_NEAR(at[1].reconstructed().value(t) / scale, at[0].reconstructed().value(t),
                    1e-10 * std::max(1.0, std::abs(at[0].reconstructed().value(t))))
            << where << " t=" << t << " expected " << expected;
        EXPECT_TRUE(at[1].residuals().isValid(t) == at[0].residuals().isValid(t));
      }
    }
  }
}

TEST(ExtremeValues, TinyAndHugeSeriesAreAnalysedAsAtScaleOne) {
  // 1, 2, 3 repeated, and a gappy wave: scaled down to where squares
  // underflow (even to subnormal values) and up to where they near overflow.
  const std::vector<double> periodic = {1, 2, 3, 1, 2, 3};
  std::vector<double> wave(40);
  for (int t = 0; t < 40; ++t) wave[t] = 1.5 + std::sin(0.8 * t) + 0.3 * std::cos(0.13 * t * t);
  wave[5] = wave[17] = wave[18] = kNaN;
  for (const double scale : {1e-300, std::ldexp(1.0, -1040), 1e-160, 1e150, std::ldexp(1.0, 500)}) {
    ExpectSameAnalysisAtScale(periodic, 3, scale);
    ExpectSameAnalysisAtScale(wave, 8, scale);
  }
}

TEST(ExtremeValues, OrdinarySeriesAreNotScaled) {
  EXPECT_EQ(HankelTrajectory::ScaleExponentFor(0.0), 0);
  EXPECT_EQ(HankelTrajectory::ScaleExponentFor(3.0), 0);
  EXPECT_EQ(HankelTrajectory::ScaleExponentFor(1e70), 0);
  EXPECT_EQ(HankelTrajectory::ScaleExponentFor(1e-70), 0);
  // Beyond 2^250 either way the largest magnitude becomes 0.5..1.
  for (const double v : {1e-300, 1e100, 1e300, 4.9e-324}) {
    const double scaled = std::ldexp(v, -HankelTrajectory::ScaleExponentFor(v));
    EXPECT_GE(scaled, 0.5) << v;
    EXPECT_LT(scaled, 1.0) << v;
  }
}

}  // namespace
}  // namespace vorel

namespace vorel {
namespace {

// Values whose squares lie beyond the largest double: the whole analysis, run
// by the pipeline, gives the reconstruction at scale 1 times the scale and the
// same shares; eigenvalues beyond the largest double are infinite, the others
// the series' own.
TEST(ExtremeValues, SeriesWhoseSquaresOverflowAreAnalysedAsAtScaleOne) {
  std::vector<double> wave(30);
  for (int t = 0; t < 30; ++t) wave[t] = 2.0 + std::sin(0.9 * t) + 0.2 * std::cos(0.31 * t * t);
  wave[4] = wave[11] = test::kNaN;
  struct Case {
    std::vector<double> x;
    int L;
  };
  const Case cases[] = {{{1, 2, 3, 1, 2, 3}, 3}, {{1, 2, 3, 1, 2, 3}, 2}, {wave, 7}};
  for (const Case& c : cases) {
    for (const double scale : {1e155, 1e200, 1e300, 1e307}) {
      for (const CovarianceMethod covariance :
           {CovarianceMethod::kSvd, CovarianceMethod::kToeplitz}) {
        for (const ReconstructionMethod method :
             {ReconstructionMethod::kPrincipalComponents, ReconstructionMethod::kProjection}) {
          SsaPipeline at[2];
          for (int k = 0; k < 2; ++k) {
            std::vector<double> v = c.x;
            if (k == 1) {
              for (double& e : v) e *= scale;
            }
            at[k].SetSeries(test::MakeSeries(v));
            AnalysisSettings s = test::Settings(c.L, c.L, covariance);
            s.eigentriples = test::Leading(c.L, 2);
            s.reconstructionMethod = method;
            at[k].Run(s);
          }
          const std::string where = "L=" + std::to_string(c.L) + " scale " +
                                    std::to_string(std::log10(scale)) + " covariance " +
                                    std::to_string(CodeOf(covariance)) + " method " +
                                    std::to_string(CodeOf(method));
          const double largest = at[0].eigenvalues().value(1);
          const double beyond = std::numeric_limits<double>::max() / scale / scale;
          for (int i = 1; i <= c.L; ++i) {
            EXPECT_NEAR(at[1].shares().value(i), at[0].shares().value(i), 1e-9) << where;
            const double own = at[0].eigenvalues().value(i);  // at scale 1
            const double big = at[1].eigenvalues().value(i);
            if (std::isfinite(big)) {
              EXPECT_NEAR(big / scale / scale, own, 1e-9 * largest) << where << " i=" << i;
            } else {
              EXPECT_EQ(big, std::numeric_limits<double>::infinity()) << where << " i=" << i;
              EXPECT_GE(own, beyond * (1 - 1e-9)) << where << " i=" << i;
            }
          }
          for (int t = 1; t <= at[0].length(); ++t) {
            EXPECT_NEAR(at[1].reconstructed().value(t) / scale, at[0].reconstructed().value(t),
                        1e-10 * std::max(1.0, std::abs(at[0].reconstructed().value(t))))
                << where << " t=" << t;
            EXPECT_NEAR(at[1].residuals().value(t) / scale, at[0].residuals().value(t),
                        1e-10 * std::max(1.0, std::abs(at[0].series().value(t))))
                << where << " t=" << t;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vorel
