#pragma once

#include <vector>

#include "engine/MaskedSeries.h"

namespace vorel {

// The form of the seasonal component of a structural model.
enum class SeasonalForm {
  None,
  // P - 1 dummy states: the P seasonal effects sum to a disturbance,
  // gamma(t+1) = -(gamma(t) + ... + gamma(t-P+2)) + omega(t).
  Dummy,
  // h harmonics j = 1..h of frequency 2 pi j / P, each a pair of states
  // rotating by that angle with its own disturbances, all of one variance;
  // the harmonic at frequency pi (j = P/2) is a single state that changes sign.
  Trigonometric
};

// Which components the model has. The level is always there, as is the
// irregular (its variance may be 0).
struct StructuralComponents {
  // A local linear trend: the level drifts by a slope that is itself a random walk.
  bool trend = false;
  SeasonalForm seasonal = SeasonalForm::None;
  // The seasonal period P (at least 2) when seasonal is not None.
  int period = 0;
  // Trigonometric form: the number of harmonics, 1..P/2; 0 means all of them
  // (P/2 rounded down), the same span as the dummy form.
  int harmonics = 0;
};

// The variances of the disturbances (all at least 0).
struct StructuralVariances {
  double irregular = 0.0;
  double level = 0.0;
  double slope = 0.0;     // used when the model has a trend
  double seasonal = 0.0;  // used when the model has a seasonal
};

// What the smoother gives at every time point, t = 1..N (element t - 1).
struct StructuralSmoothing {
  double logLikelihood = 0.0;
  // The smoothed signal E[level + seasonal | every present value]: the fill at the gaps.
  Vector signal;
  Vector level;
  Vector slope;     // empty without a trend
  Vector seasonal;  // empty without a seasonal
  // Time points taken by the diffuse start (until the initial state is known).
  int diffuseSteps = 0;
};

// A basic structural model in state-space form, with a Kalman filter that
// skips missing values, an exact diffuse initialisation of the (all
// nonstationary) states, the diffuse log-likelihood, and a fixed-interval state
// smoother. The transition is applied by its structure, never as a dense
// matrix, so one step costs O(m^2) for m states (m = 1 + trend + seasonal
// states: P - 1 for the dummy form, about 2h for the trigonometric one).
class StructuralModel {
 public:
  // Throws ExceptionStateSpacePeriod when a seasonal has a period below 2 or
  // a number of harmonics outside 0..P/2.
  explicit StructuralModel(const StructuralComponents& components);

  const StructuralComponents& components() const { return components_; }
  int stateDimension() const { return m_; }
  // Number of variances the model estimates (irregular, level, slope, seasonal as present).
  int varianceCount() const;

  // The exact diffuse log-likelihood of the present values of y:
  //   -1/2 sum over present t of [log 2 pi + w(t)], w(t) = log F_inf(t) while
  // the diffuse part of the prediction variance is nonzero, else
  // log F(t) + v(t)^2 / F(t). -infinity when a prediction variance is 0 or
  // not finite. O(N m^2) time, O(m^2) memory.
  double LogLikelihood(const MaskedSeries& y, const StructuralVariances& variances) const;
  // The log-likelihood at the variances multiplied by the factor that
  // maximises it (a closed form: the mean square of the standardised
  // prediction errors, at least kMinimumFactor), which it stores in *factor;
  // -infinity (factor 0) when the likelihood at the given variances is.
  // O(N m^2) time, O(m^2) memory.
  double ProfileLogLikelihood(const MaskedSeries& y, const StructuralVariances& variances,
                              double* factor) const;
  static constexpr double kMinimumFactor = 1e-12;
  // The log-likelihood and the smoothed states at every time point. O(N m^2)
  // time, O(N m) memory. Requires at least one present value.
  StructuralSmoothing Smooth(const MaskedSeries& y, const StructuralVariances& variances) const;

 private:
  struct Pass;
  void Run(const MaskedSeries& y, const StructuralVariances& variances, Pass* pass) const;
  // x := T x for one state vector whose elements lie `stride` apart, and
  // x := T^T x for a contiguous one. O(m).
  void ApplyT(double* x, Eigen::Index stride) const;
  void ApplyTt(double* x) const;
  // out := T (P - c M M^T) T^T + diag(q) for a symmetric P (out exactly
  // symmetric, never P): the update for a present value (M = P Z^T, c = 1/F)
  // and the prediction in one pass; c = 0 for the prediction alone. For the
  // level, the slope and the dummy seasonal each row of T but two (the level
  // with a trend, the first seasonal) copies one state, so most of the
  // result is the updated P shifted: O(m^2) copies, no products of matrices.
  // The sum of the dummy seasonal columns, needed for the first seasonal row,
  // is carried in `seasonalSum` (on entry that of P, on return that of out):
  // the sum of the columns of T G T^T over the seasonal states is -T G e_last,
  // so it costs O(m), not O(m^2). The trigonometric form rotates rows and
  // columns in place. `scratch` is m x 2.
  void Propagate(const Matrix& P, const Vector& M, double c, const Vector& q, Matrix& out,
                 Vector& seasonalSum, Matrix& scratch) const;
  // The sum of the columns of P over the dummy seasonal states. O(m^2).
  void SeasonalSum(const Matrix& P, Vector& sum) const;

  StructuralComponents components_;
  int m_ = 1;
  int seasonalStart_ = 0;  // index of the first seasonal state
  int seasonalStates_ = 0;
  std::vector<int> observed_;  // indices of the states the observation sums
  // Trigonometric form: cos and sin of each harmonic's angle; a harmonic at
  // frequency pi has one state.
  std::vector<double> cos_;
  std::vector<double> sin_;
  std::vector<int> harmonicStates_;
  // Level, slope and dummy seasonal: the state row i of T copies (source_[i]
  // >= 0), or -1 for the rows that are sums (the level with a trend, the
  // first dummy seasonal state).
  std::vector<int> source_;
};

}  // namespace vorel
