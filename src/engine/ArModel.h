#pragma once

#include "engine/MaskedSeries.h"

namespace vorel {

// A stationary Gaussian autoregressive model of order p,
//   x(t) - mean = sum_{k=1..p} phi(k) (x(t-k) - mean) + e(t),  var e(t) = innovationVariance,
// with its estimation from a series with gaps and the conditional mean of the
// missing values given every present one.
class ArModel {
 public:
  // Order 0, mean 0, variance 0: white noise around 0.
  ArModel() = default;
  // A model from its coefficients phi(1..p) (element k-1 holds phi(k)).
  ArModel(Vector coefficients, double innovationVariance, double mean = 0.0);

  // Estimates the model from the present values of series by Burg's method
  // pooled over the runs of consecutive present values (a lag is used only
  // inside one run, so no pair straddles a gap), for every order up to
  // min(maxOrder, longest run - 1, (present count - 1) / 3), and keeps the
  // order of least AIC = n log(sigma2_p) + 2 p (n present values). With
  // subtractMean the mean of the present values is taken out first and becomes
  // mean(); otherwise the model is around 0. The result is always stationary
  // (every pooled reflection coefficient lies strictly inside (-1, 1)); a
  // constant series or one with fewer than 3 present values gives order 0.
  // O(n maxOrder).
  static ArModel FitBurg(const MaskedSeries& series, int maxOrder, bool subtractMean = true);

  int order() const { return static_cast<int>(coefficients_.size()); }
  const Vector& coefficients() const { return coefficients_; }
  double innovationVariance() const { return innovationVariance_; }
  double mean() const { return mean_; }
  // AIC of each order FitBurg tried (element p for order p); empty for a model
  // built from coefficients.
  const Vector& aicByOrder() const { return aic_; }

  // True when every root of 1 - sum phi(k) z^k lies outside the unit circle,
  // tested by the step-down recursion to reflection coefficients. O(p^2).
  bool IsStationary() const;
  // Autocovariances gamma(0..maxLag) of the stationary process. O(p^3 + maxLag p).
  Vector Autocovariances(int maxLag) const;

  // The conditional mean E[x(t) | every present x] at every t of series
  // (length N), under a stationary start: present values are copied to the
  // bit, missing ones are -Q_MM^-1 Q_MO (x_O - mean) + mean, Q being the
  // precision matrix of the process (banded, half-width p), solved by a banded
  // Cholesky factorisation. This is what a Kalman smoother over the AR state
  // gives. O(N p + M p^2) time, O(M p) memory for M missing values (a dense
  // solve when N < 3p). Requires a stationary model.
  Vector ConditionalMean(const MaskedSeries& series) const;

 private:
  Vector coefficients_;
  double innovationVariance_ = 0.0;
  double mean_ = 0.0;
  Vector aic_;
};

}  // namespace vorel
