#pragma once
// Anderson acceleration of a fixed-point iteration x = g(x): instead of the
// plain step x <- g(x), the next point mixes the last few images so that the
// residuals f = g(x) - x of the last steps cancel as far as a least-squares
// fit lets them. Safeguarded so that it never does worse than a plain step
// for long: an accelerated point whose residual is larger than that of the
// point it came from is dropped for the plain step from that point.

#include <deque>

#include "engine/EigenTypes.h"

namespace vorel {

class AndersonAcceleration {
 public:
  // memory: how many differences of past residuals enter a step (0: every
  // step is the plain one).
  explicit AndersonAcceleration(int memory);

  // The point to evaluate next, given the point x just evaluated and its
  // image gx = g(x) (both finite, of one length n). With the differences
  // dF, dG of the last memory residuals and images, it is gx - dG gamma,
  // gamma the least-squares solution of dF gamma = f (column-pivoted QR,
  // dependent columns left out). The plain step gx when there is no history
  // yet or the accelerated point is not finite; the plain step from the last
  // accepted point (history cleared) when x was an accelerated point whose
  // residual grew. O(n memory^2).
  Vector Next(const Vector& x, const Vector& gx);

  // Forgets every past point (the map changed). O(1).
  void Reset();

  // Accelerated steps proposed and rejected since construction.
  int accelerated() const { return accelerated_; }
  int rejected() const { return rejected_; }

 private:
  void Forget();

  int memory_;
  std::deque<Vector> dF_, dG_;
  // The last accepted point's residual and image, and its residual norm.
  Vector lastF_, lastG_;
  double lastNorm_ = 0.0;
  bool haveLast_ = false;
  // Whether the point evaluated next is an accelerated one.
  bool pendingAccelerated_ = false;
  int accelerated_ = 0;
  int rejected_ = 0;
};

}  // namespace vorel
