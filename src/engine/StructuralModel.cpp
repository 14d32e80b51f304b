#include "engine/StructuralModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/StateSpaceExceptions.h"

namespace vorel {

namespace {

constexpr double kLog2Pi = 1.8378770664093454836;
// A diffuse prediction variance (or any element of the diffuse state
// variance) at or below this is 0: these are counts of unit variances, of
// order 1, and their exact zeros come out of the arithmetic as rounding.
constexpr double kDiffuseTolerance = 1e-9;

enum StepKind : unsigned char {
  kSkipped = 0,       // missing value (or a zero prediction variance)
  kRegular = 1,       // the usual update
  kDiffuse = 2,       // diffuse prediction variance nonzero
  kDiffuseProper = 3  // inside the diffuse start, but the diffuse variance of y is 0
};

}  // namespace

struct StructuralModel::Pass {
  bool store = false;
  double logLikelihood = 0.0;
  int diffuseSteps = 0;
  // The log-likelihood in parts: the diffuse steps' terms, and over the
  // other present values their count, the sum of log F and of v^2 / F.
  double diffuseTerms = 0.0;
  int proper = 0;
  double sumLogF = 0.0;
  double sumSquares = 0.0;
  std::vector<unsigned char> kind;
  std::vector<double> v, F, Fstar;
  Matrix M;                   // m x N: the gain direction P Z' (P_inf Z' at diffuse steps)
  std::vector<double> Mstar;  // m per step of the diffuse start: P_star Z'
};

StructuralModel::StructuralModel(const StructuralComponents& components) : components_(components) {
  m_ = 1;
  observed_.push_back(0);
  if (components.trend) m_ = 2;
  seasonalStart_ = m_;
  if (components.seasonal != SeasonalForm::None) {
    const int P = components.period;
    if (P < 2) throw ExceptionStateSpacePeriod();
    if (components.seasonal == SeasonalForm::Dummy) {
      seasonalStates_ = P - 1;
      observed_.push_back(seasonalStart_);
    } else {
      const int h = components.harmonics == 0 ? P / 2 : components.harmonics;
      if (h < 1 || 2 * h > P) throw ExceptionStateSpacePeriod();
      const double pi = std::acos(-1.0);
      int offset = seasonalStart_;
      for (int j = 1; j <= h; ++j) {
        const bool nyquist = 2 * j == P;
        const double lambda = 2.0 * pi * j / P;
        cos_.push_back(nyquist ? -1.0 : std::cos(lambda));
        sin_.push_back(nyquist ? 0.0 : std::sin(lambda));
        harmonicStates_.push_back(nyquist ? 1 : 2);
        observed_.push_back(offset);
        offset += harmonicStates_.back();
      }
      seasonalStates_ = offset - seasonalStart_;
    }
    m_ += seasonalStates_;
  }
  if (components.seasonal != SeasonalForm::Trigonometric) {
    source_.assign(m_, -1);
    if (!components.trend) source_[0] = 0;
    if (components.trend) source_[1] = 1;
    for (int i = 1; i < seasonalStates_; ++i) source_[seasonalStart_ + i] = seasonalStart_ + i - 1;
  }
}

int StructuralModel::varianceCount() const {
  return 2 + (components_.trend ? 1 : 0) + (components_.seasonal != SeasonalForm::None ? 1 : 0);
}

void StructuralModel::ApplyT(double* x, Eigen::Index stride) const {
  auto at = [x, stride](int i) -> double& { return x[i * stride]; };
  if (components_.trend) at(0) += at(1);
  if (components_.seasonal == SeasonalForm::Dummy) {
    const int s = seasonalStart_;
    double sum = 0.0;
    for (int i = 0; i < seasonalStates_; ++i) sum += at(s + i);
    for (int i = seasonalStates_ - 1; i >= 1; --i) at(s + i) = at(s + i - 1);
    at(s) = -sum;
  } else if (components_.seasonal == SeasonalForm::Trigonometric) {
    int s = seasonalStart_;
    for (size_t j = 0; j < harmonicStates_.size(); ++j) {
      if (harmonicStates_[j] == 2) {
        const double c = at(s);
        const double d = at(s + 1);
        at(s) = cos_[j] * c + sin_[j] * d;
        at(s + 1) = -sin_[j] * c + cos_[j] * d;
        s += 2;
      } else {
        at(s) = -at(s);
        s += 1;
      }
    }
  }
}

void StructuralModel::ApplyTt(double* x) const {
  if (components_.trend) x[1] += x[0];
  if (components_.seasonal == SeasonalForm::Dummy) {
    double* s = x + seasonalStart_;
    const double first = s[0];
    for (int i = 0; i + 1 < seasonalStates_; ++i) s[i] = s[i + 1] - first;
    s[seasonalStates_ - 1] = -first;
  } else if (components_.seasonal == SeasonalForm::Trigonometric) {
    double* s = x + seasonalStart_;
    for (size_t j = 0; j < harmonicStates_.size(); ++j) {
      if (harmonicStates_[j] == 2) {
        const double c = s[0];
        const double d = s[1];
        s[0] = cos_[j] * c - sin_[j] * d;
        s[1] = sin_[j] * c + cos_[j] * d;
        s += 2;
      } else {
        s[0] = -s[0];
        s += 1;
      }
    }
  }
}

void StructuralModel::SeasonalSum(const Matrix& P, Vector& sum) const {
  if (components_.seasonal != SeasonalForm::Dummy) return;
  sum = P.col(seasonalStart_);
  for (int k = 1; k < seasonalStates_; ++k) sum += P.col(seasonalStart_ + k);
}

void StructuralModel::Propagate(const Matrix& P, const Vector& M, double c, const Vector& q,
                                Matrix& out, Vector& seasonalSum, Matrix& scratch) const {
  const int m = m_;
  if (source_.empty()) {
    // T G T^T: T on every column, then on every row (a row is a vector with
    // stride m in column-major storage). Exactly symmetric in exact
    // arithmetic; the rounding is made symmetric by mirroring the lower triangle.
    out = P;
    if (c != 0.0) {
      for (int j = 0; j < m; ++j) {
        for (int i = 0; i < m; ++i) out(i, j) -= M(i) * M(j) * c;
      }
    }
    for (int j = 0; j < m; ++j) ApplyT(out.col(j).data(), 1);
    for (int i = 0; i < m; ++i) ApplyT(out.data() + i, m);
    out.triangularView<Eigen::StrictlyUpper>() = out.transpose();
    out.diagonal() += q;
    return;
  }
  // G = P - c M M^T. Rows of T that copy a state: (T G T^T)(i, j) =
  // G(source i, source j); M(i) M(j) c is the same product both ways round,
  // so the result is exactly symmetric. The state before the seasonal (the
  // level, or the slope with a trend) copies itself; the dummy seasonal
  // states after the first copy their predecessors.
  const bool trend = components_.trend;
  const bool dummy = components_.seasonal == SeasonalForm::Dummy;
  const int s = seasonalStart_;
  const int shifted = dummy ? seasonalStates_ - 1 : 0;
  const int self = trend ? 1 : 0;
  const double* Md = M.data();
  for (int j = 0; j < m; ++j) {
    const int sj = source_[j];
    if (sj < 0) continue;
    const double* from = P.data() + static_cast<Eigen::Index>(sj) * m;
    double* to = out.data() + static_cast<Eigen::Index>(j) * m;
    const double mj = Md[sj];
    to[self] = from[self] - Md[self] * mj * c;
    for (int i = 0; i < shifted; ++i) to[s + 1 + i] = from[s + i] - Md[s + i] * mj * c;
  }
  // The sum rows r: u = G r^T, then (T G T^T)(i, row) = u(source i), and
  // the corner elements r u.
  auto sumColumn = [&](int row, int which) {
    for (int i = 0; i < m; ++i) {
      const int si = source_[i];
      if (si >= 0) {
        out(i, row) = scratch(si, which);
        out(row, i) = out(i, row);
      }
    }
  };
  if (trend) {
    scratch.col(0) = P.col(0) + P.col(1);
    scratch.col(0) -= M * ((Md[0] + Md[1]) * c);
    sumColumn(0, 0);
    out(0, 0) = scratch(0, 0) + scratch(1, 0);
  }
  if (dummy) {
    const int last = s + seasonalStates_ - 1;
    double ms = 0.0;
    for (int k = 0; k < seasonalStates_; ++k) ms += Md[s + k];
    scratch.col(1) = M * (ms * c) - seasonalSum;
    // The new sum: -T G e_last, plus the seasonal disturbance.
    seasonalSum = M * (Md[last] * c) - P.col(last);
    ApplyT(seasonalSum.data(), 1);
    seasonalSum(s) += q(s);
    sumColumn(s, 1);
    out(s, s) = -scratch.col(1).segment(s, seasonalStates_).sum();
    if (trend) {
      out(s, 0) = scratch(0, 1) + scratch(1, 1);
      out(0, s) = out(s, 0);
    }
  }
  out.diagonal() += q;
}

void StructuralModel::Run(const MaskedSeries& y, const StructuralVariances& var, Pass* pass) const {
  const int n = y.length();
  const int m = m_;
  Vector q = Vector::Zero(m);
  q(0) = var.level;
  if (components_.trend) q(1) = var.slope;
  if (components_.seasonal == SeasonalForm::Dummy) {
    q(seasonalStart_) = var.seasonal;
  } else if (components_.seasonal == SeasonalForm::Trigonometric) {
    q.segment(seasonalStart_, seasonalStates_).setConstant(var.seasonal);
  }
  const double H = var.irregular;

  auto zsum = [&](const Vector& x) {
    double s = 0.0;
    for (int i : observed_) s += x(i);
    return s;
  };
  auto colsum = [&](const Matrix& P, Vector& out) {
    out = P.col(observed_[0]);
    for (size_t k = 1; k < observed_.size(); ++k) out += P.col(observed_[k]);
  };

  Vector a = Vector::Zero(m);
  Matrix Pstar = Matrix::Zero(m, m);
  Matrix Pinf = Matrix::Identity(m, m);
  Vector Minf = Vector::Zero(m);
  Vector Mst = Vector::Zero(m);
  Matrix next(m, m);
  Matrix scratch(m, 2);
  Vector seasonalSum = Vector::Zero(m);
  const Vector noDisturbance = Vector::Zero(m);
  bool diffuse = true;
  int diffuseUpdates = 0;
  double ll = 0.0;
  bool failed = false;
  if (pass->store) {
    pass->kind.assign(n, kSkipped);
    pass->v.assign(n, 0.0);
    pass->F.assign(n, 0.0);
    pass->Fstar.assign(n, 0.0);
    pass->M = Matrix::Zero(m, n);
    pass->Mstar.clear();
  }

  for (int t = 0; t < n; ++t) {
    const bool present = y.flags()(t) != 0;
    unsigned char kind = kSkipped;
    if (diffuse) {
      if (present) {
        colsum(Pinf, Minf);
        colsum(Pstar, Mst);
        const double Finf = zsum(Minf);
        const double Fst = zsum(Mst) + H;
        const double v = y.values()(t) - zsum(a);
        if (Finf > kDiffuseTolerance) {
          kind = kDiffuse;
          ll -= 0.5 * (kLog2Pi + std::log(Finf));
          pass->diffuseTerms -= 0.5 * (kLog2Pi + std::log(Finf));
          a += Minf * (v / Finf);
          Pstar.noalias() += (Fst / (Finf * Finf)) * (Minf * Minf.transpose());
          Pstar.noalias() -= (Mst * Minf.transpose() + Minf * Mst.transpose()) / Finf;
          Pinf.noalias() -= (Minf * Minf.transpose()) / Finf;
          if (pass->store) {
            pass->F[t] = Finf;
            pass->M.col(t) = Minf;
          }
        } else if (Fst > 0.0 && std::isfinite(Fst)) {
          kind = kDiffuseProper;
          ll -= 0.5 * (kLog2Pi + std::log(Fst) + v * v / Fst);
          ++pass->proper;
          pass->sumLogF += std::log(Fst);
          pass->sumSquares += v * v / Fst;
          a += Mst * (v / Fst);
          Pstar.noalias() -= (Mst * Mst.transpose()) / Fst;
          if (pass->store) {
            pass->F[t] = Fst;
            pass->M.col(t) = Mst;
          }
        } else {
          failed = true;
        }
        if (pass->store && kind != kSkipped) {
          pass->v[t] = v;
          pass->Fstar[t] = Fst;
        }
      }
      if (pass->store) pass->Mstar.insert(pass->Mstar.end(), Mst.data(), Mst.data() + m);
      ApplyT(a.data(), 1);
      SeasonalSum(Pstar, seasonalSum);
      Propagate(Pstar, Mst, 0.0, q, next, seasonalSum, scratch);
      std::swap(Pstar, next);
      SeasonalSum(Pinf, seasonalSum);
      Propagate(Pinf, Mst, 0.0, noDisturbance, next, seasonalSum, scratch);
      std::swap(Pinf, next);
      // The sum of Pstar's seasonal columns for the steps after the diffuse start.
      SeasonalSum(Pstar, seasonalSum);
      pass->diffuseSteps = t + 1;
      // Each diffuse update lowers the rank of P_inf by one, so after m of
      // them it is 0 in exact arithmetic; what is left is rounding (it can
      // reach 1e-8 when low frequencies are told apart by few values).
      if (kind == kDiffuse) ++diffuseUpdates;
      if (diffuseUpdates == m || Pinf.cwiseAbs().maxCoeff() <= kDiffuseTolerance) {
        Pinf.setZero();
        diffuse = false;
      }
    } else {
      double c = 0.0;
      if (present) {
        colsum(Pstar, Mst);
        const double F = zsum(Mst) + H;
        const double v = y.values()(t) - zsum(a);
        if (F > 0.0 && std::isfinite(F)) {
          kind = kRegular;
          const double logF = std::log(F);
          ll -= 0.5 * (kLog2Pi + logF + v * v / F);
          ++pass->proper;
          pass->sumLogF += logF;
          pass->sumSquares += v * v / F;
          a += Mst * (v / F);
          c = 1.0 / F;
          if (pass->store) {
            pass->v[t] = v;
            pass->F[t] = F;
            pass->M.col(t) = Mst;
          }
        } else {
          failed = true;
        }
      }
      ApplyT(a.data(), 1);
      Propagate(Pstar, Mst, c, q, next, seasonalSum, scratch);
      std::swap(Pstar, next);
    }
    if (pass->store) pass->kind[t] = kind;
  }
  pass->logLikelihood =
      failed || !std::isfinite(ll) ? -std::numeric_limits<double>::infinity() : ll;
}

double StructuralModel::LogLikelihood(const MaskedSeries& y,
                                      const StructuralVariances& variances) const {
  Pass pass;
  Run(y, variances, &pass);
  return pass.logLikelihood;
}

double StructuralModel::ProfileLogLikelihood(const MaskedSeries& y,
                                             const StructuralVariances& variances,
                                             double* factor) const {
  Pass pass;
  Run(y, variances, &pass);
  *factor = 0.0;
  if (!std::isfinite(pass.logLikelihood) || pass.proper == 0) return pass.logLikelihood;
  // At variances lambda V: F scales by lambda, v and the diffuse terms do
  // not, so the log-likelihood is largest at lambda = mean of v^2 / F. A
  // series the model fits exactly (a constant, a fixed seasonal pattern)
  // has it growing without bound as lambda goes to 0: the floor keeps it finite.
  const double lambda = std::max(pass.sumSquares / pass.proper, kMinimumFactor);
  if (!std::isfinite(lambda)) return -std::numeric_limits<double>::infinity();
  *factor = lambda;
  return pass.diffuseTerms - 0.5 * (pass.proper * (kLog2Pi + std::log(lambda)) +
                                    pass.sumSquares / lambda + pass.sumLogF);
}

StructuralSmoothing StructuralModel::Smooth(const MaskedSeries& y,
                                            const StructuralVariances& var) const {
  Pass pass;
  pass.store = true;
  Run(y, var, &pass);
  const int n = y.length();
  const int m = m_;
  Vector q = Vector::Zero(m);
  q(0) = var.level;
  if (components_.trend) q(1) = var.slope;
  if (components_.seasonal == SeasonalForm::Dummy) {
    q(seasonalStart_) = var.seasonal;
  } else if (components_.seasonal == SeasonalForm::Trigonometric) {
    q.segment(seasonalStart_, seasonalStates_).setConstant(var.seasonal);
  }
  auto zsum = [&](const Vector& x) {
    double s = 0.0;
    for (int i : observed_) s += x(i);
    return s;
  };
  auto zadd = [&](Vector& x, double c) {
    for (int i : observed_) x(i) += c;
  };

  // Backward pass: r0 (and r1 through the diffuse start), stored after each
  // step for the forward pass of the smoothed states.
  Matrix rAfter(m, n);
  Vector r0 = Vector::Zero(m);
  Vector r1 = Vector::Zero(m);
  for (int t = n - 1; t >= 0; --t) {
    rAfter.col(t) = r0;
    ApplyTt(r0.data());
    if (t < pass.diffuseSteps) ApplyTt(r1.data());
    const Eigen::Ref<const Vector> M = pass.M.col(t);
    switch (pass.kind[t]) {
      case kRegular:
      case kDiffuseProper: {
        const double F = pass.F[t];
        zadd(r0, (pass.v[t] - M.dot(r0)) / F);
        break;
      }
      case kDiffuse: {
        // r1 := T'r1 + Z'[v/F_inf - M_inf'T'r1/F_inf - K1'r0], K1 built from
        // M_star and M_inf; r0 := L0'r0. u0 = T'r0 (old r0), u1 = T'r1.
        const double Finf = pass.F[t];
        const double Fst = pass.Fstar[t];
        const Eigen::Map<const Vector> Ms(pass.Mstar.data() + static_cast<size_t>(t) * m, m);
        const double k1 = Ms.dot(r0) / Finf - Fst * M.dot(r0) / (Finf * Finf);
        zadd(r1, pass.v[t] / Finf - M.dot(r1) / Finf - k1);
        zadd(r0, -M.dot(r0) / Finf);
        break;
      }
      default:
        break;
    }
  }

  StructuralSmoothing out;
  out.logLikelihood = pass.logLikelihood;
  out.diffuseSteps = pass.diffuseSteps;
  out.signal.resize(n);
  out.level.resize(n);
  if (components_.trend) out.slope.resize(n);
  if (components_.seasonal != SeasonalForm::None) out.seasonal.resize(n);
  // The first smoothed state: a1 + P_star,1 r0 + P_inf,1 r1 with a1 = 0,
  // P_star,1 = 0 and P_inf,1 = I; then alpha(t+1) = T alpha(t) + Q r(t).
  Vector alpha = r1;
  for (int t = 0; t < n; ++t) {
    if (t > 0) {
      ApplyT(alpha.data(), 1);
      alpha += q.cwiseProduct(rAfter.col(t - 1));
    }
    out.signal(t) = zsum(alpha);
    out.level(t) = alpha(0);
    if (components_.trend) out.slope(t) = alpha(1);
    if (components_.seasonal != SeasonalForm::None) out.seasonal(t) = out.signal(t) - alpha(0);
  }
  return out;
}

}  // namespace vorel
