#include "engine/AndersonAcceleration.h"

#include <Eigen/QR>
#include <algorithm>

namespace vorel {

namespace {

// Pivots below this fraction of the largest count as zero: a difference that
// the others nearly span only adds noise to the step.
constexpr double kRankThreshold = 1e-10;

}  // namespace

AndersonAcceleration::AndersonAcceleration(int memory) : memory_(std::max(0, memory)) {}

void AndersonAcceleration::Forget() {
  dF_.clear();
  dG_.clear();
}

void AndersonAcceleration::Reset() {
  Forget();
  haveLast_ = false;
  pendingAccelerated_ = false;
}

Vector AndersonAcceleration::Next(const Vector& x, const Vector& gx) {
  Vector f = gx - x;
  const double norm = f.norm();
  if (pendingAccelerated_ && haveLast_ && !(norm <= lastNorm_)) {
    // The accelerated point did worse than the point it came from: back to
    // that point's plain step, which the next evaluation continues from.
    ++rejected_;
    Forget();
    pendingAccelerated_ = false;
    return lastG_;
  }
  if (haveLast_ && memory_ > 0) {
    dF_.push_back(f - lastF_);
    dG_.push_back(gx - lastG_);
    if (static_cast<int>(dF_.size()) > memory_) {
      dF_.pop_front();
      dG_.pop_front();
    }
  }
  lastF_ = std::move(f);
  lastG_ = gx;
  lastNorm_ = norm;
  haveLast_ = true;
  pendingAccelerated_ = false;
  if (dF_.empty()) return gx;

  const Eigen::Index n = gx.size();
  const Eigen::Index m = static_cast<Eigen::Index>(dF_.size());
  Matrix F(n, m), G(n, m);
  for (Eigen::Index j = 0; j < m; ++j) {
    F.col(j) = dF_[static_cast<size_t>(j)];
    G.col(j) = dG_[static_cast<size_t>(j)];
  }
  Eigen::ColPivHouseholderQR<Matrix> qr(F);
  qr.setThreshold(kRankThreshold);
  const Vector gamma = qr.solve(lastF_);
  Vector next = gx - G * gamma;
  if (!gamma.allFinite() || !next.allFinite()) {
    Forget();
    return gx;
  }
  ++accelerated_;
  pendingAccelerated_ = true;
  return next;
}

}  // namespace vorel
