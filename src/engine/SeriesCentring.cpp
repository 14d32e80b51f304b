/*
 * Fits the offset in the constructor and applies it in Remove and AddBack. The fields keep their
 * zero defaults unless fitted, so the default constructor, None, or a series with no present value
 * all give a zero offset.
 */
#include "engine/SeriesCentring.h"

namespace vorel {

SeriesCentring::SeriesCentring(const MaskedSeries& series, CentringMethod method)
    : method_(method) {
  if (method == CentringMethod::None) return;
  // Two passes: the means first, then the deviations from them, so that a
  // large level costs no precision in the slope.
  double sumX = 0.0;
  double sumT = 0.0;
  int count = 0;
  for (int t = 1; t <= series.length(); ++t) {
    if (!series.isValid(t)) continue;
    sumX += series.value(t);
    sumT += t;
    ++count;
  }
  // With no present value, level, centre and slope all stay 0.
  if (count == 0) return;
  level_ = sumX / count;
  centre_ = sumT / count;
  // Mean, or a single present point, leaves the slope at 0. With two or more present times stt >
  // 0, so the division below is defined.
  if (method != CentringMethod::Line || count < 2) return;
  double sxt = 0.0;
  double stt = 0.0;
  for (int t = 1; t <= series.length(); ++t) {
    if (!series.isValid(t)) continue;
    const double dt = t - centre_;
    sxt += dt * (series.value(t) - level_);
    stt += dt * dt;
  }
  // Present values 1, 3, 5 at t = 1, 2, 3 give level 3, centre 2, sxt = 4 and stt = 2, so the
  // slope is 2.
  slope_ = sxt / stt;
}

MaskedSeries SeriesCentring::Remove(const MaskedSeries& series) const {
  MaskedSeries out = series;
  // The offset is subtracted at gaps too; the flags are left untouched.
  for (int t = 1; t <= out.length(); ++t) out.value(t) -= offset(t);
  return out;
}

MaskedSeries SeriesCentring::AddBack(const MaskedSeries& series) const {
  MaskedSeries out = series;
  for (int t = 1; t <= out.length(); ++t) out.value(t) += offset(t);
  return out;
}

Vector SeriesCentring::AddBack(const Vector& values) const {
  Vector out = values;
  for (Eigen::Index i = 0; i < out.size(); ++i) out(i) += offset(static_cast<int>(i) + 1);
  return out;
}

}  // namespace vorel
