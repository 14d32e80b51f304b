#include "engine/RealFft.h"

#include <fftw3.h>

#include <cassert>
#include <limits>
#include <mutex>
#include <new>

namespace vorel {

namespace {

// FFTW's planner keeps global state: only one thread may plan at a time.
std::mutex& PlannerMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

struct RealFft::Plans {
  fftw_plan forward = nullptr;
  fftw_plan backward = nullptr;
};

RealFft::RealFft(int n) : n_(n), plans_(std::make_unique<Plans>()) {
  assert(n > 0);
  real_ = fftw_alloc_real(static_cast<size_t>(n));
  spectrum_ = reinterpret_cast<std::complex<double>*>(
      fftw_alloc_complex(static_cast<size_t>(spectrumSize())));
  if (real_ == nullptr || spectrum_ == nullptr) {
    fftw_free(real_);
    fftw_free(spectrum_);
    throw std::bad_alloc();
  }
  auto* out = reinterpret_cast<fftw_complex*>(spectrum_);
  {
    const std::lock_guard<std::mutex> lock(PlannerMutex());
    // FFTW_ESTIMATE leaves the buffers alone while planning.
    plans_->forward = fftw_plan_dft_r2c_1d(n, real_, out, FFTW_ESTIMATE);
    plans_->backward = fftw_plan_dft_c2r_1d(n, out, real_, FFTW_ESTIMATE);
  }
  if (plans_->forward == nullptr || plans_->backward == nullptr) {
    Release();
    throw std::bad_alloc();
  }
}

RealFft::~RealFft() { Release(); }

void RealFft::Release() {
  if (plans_) {
    const std::lock_guard<std::mutex> lock(PlannerMutex());
    if (plans_->forward != nullptr) fftw_destroy_plan(plans_->forward);
    if (plans_->backward != nullptr) fftw_destroy_plan(plans_->backward);
    plans_->forward = plans_->backward = nullptr;
  }
  fftw_free(real_);
  fftw_free(spectrum_);
  real_ = nullptr;
  spectrum_ = nullptr;
}

void RealFft::Forward() { fftw_execute(plans_->forward); }

void RealFft::Backward() { fftw_execute(plans_->backward); }

int RealFft::FastLength(int n) {
  assert(n >= 1);
  for (long long m = n; m <= std::numeric_limits<int>::max(); ++m) {
    long long r = m;
    for (const int p : {2, 3, 5, 7}) {
      while (r % p == 0) r /= p;
    }
    if (r == 1) return static_cast<int>(m);
  }
  return n;  // unreachable for the lengths of a series: powers of two are dense enough
}

}  // namespace vorel
