/*
 * Gives RealFft its FFTW-backed storage, its shared plans and its length helpers. Each constructor
 * looks up the forward and backward plans for its size in one process-wide map, making them under
 * the planner's mutex on the first request, and keeps a pointer into that map. Forward and
 * Backward then run those plans on the caller's buffers through FFTW's new-array execute calls,
 * without the lock.
 */
#include "engine/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <cassert>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>

namespace vorel {

template <typename T>
void RealFft::Buffer<T>::Free::operator()(T* p) const {
  fftw_free(p);
}

template <typename T>
RealFft::Buffer<T>::Buffer(std::size_t n) : size_(n) {
  // One element is still allocated when n is 0, so fftw_malloc is never asked for zero bytes,
  // while size_ stays 0.
  data_.reset(static_cast<T*>(fftw_malloc(sizeof(T) * (n > 0 ? n : 1))));
  if (!data_) throw std::bad_alloc();
  SetZero();
}

template <typename T>
void RealFft::Buffer<T>::SetZero() {
  for (std::size_t i = 0; i < size_; ++i) data_.get()[i] = T(0);
}

// The member definitions exist only here, so only double and Complex buffers can be used
// elsewhere.
template class RealFft::Buffer<double>;
template class RealFft::Buffer<RealFft::Complex>;

struct RealFft::Plans {
  fftw_plan forward = nullptr;
  fftw_plan backward = nullptr;
};

namespace {

// The process-wide plans by size, and the lock every call into FFTW's planner
// takes. The plans are destroyed when the process ends.
struct Planner {
  std::mutex lock;
  std::map<int, RealFft::Plans> plans;
  ~Planner() {
    for (auto& [n, p] : plans) {
      if (p.forward != nullptr) fftw_destroy_plan(p.forward);
      if (p.backward != nullptr) fftw_destroy_plan(p.backward);
    }
  }
};

Planner& ThePlanner() {
  // A function-local static is built on first use, and that construction is thread-safe.
  static Planner planner;
  return planner;
}

}  // namespace

RealFft::RealFft(int n) : n_(n), plans_(nullptr) {
  if (n < 1) throw std::invalid_argument("RealFft: the size must be at least 1");
  Planner& planner = ThePlanner();
  std::lock_guard<std::mutex> guard(planner.lock);
  auto found = planner.plans.find(n);
  if (found == planner.plans.end()) {
    // Planned on scratch buffers; FFTW_ESTIMATE never writes into them.
    Buffer<double> real(static_cast<std::size_t>(n));
    // A real input of length n has n / 2 + 1 distinct coefficients; n = 8 gives 5.
    Buffer<Complex> spectrum(static_cast<std::size_t>(n / 2 + 1));
    // std::complex<double> has the layout of double[2], which is what fftw_complex expects.
    auto* c = reinterpret_cast<fftw_complex*>(spectrum.data());
    Plans p;
    p.forward = fftw_plan_dft_r2c_1d(n, real.data(), c, FFTW_ESTIMATE);
    p.backward = fftw_plan_dft_c2r_1d(n, c, real.data(), FFTW_ESTIMATE);
    // A failed plan is destroyed before throwing and the map is left unchanged, so a later
    // constructor tries to plan this size again.
    if (p.forward == nullptr || p.backward == nullptr) {
      if (p.forward != nullptr) fftw_destroy_plan(p.forward);
      if (p.backward != nullptr) fftw_destroy_plan(p.backward);
      throw std::bad_alloc();
    }
    found = planner.plans.emplace(n, p).first;
  }
  // std::map never moves its elements.
  plans_ = &found->second;
}

void RealFft::Forward(const Buffer<double>& in, Buffer<Complex>& out) const {
  assert(in.size() >= static_cast<std::size_t>(n_) &&
         out.size() >= static_cast<std::size_t>(spectrumSize()));
  // An out-of-place real-to-complex transform leaves its input as it was.
  fftw_execute_dft_r2c(plans_->forward, const_cast<double*>(in.data()),
                       reinterpret_cast<fftw_complex*>(out.data()));
}

void RealFft::Backward(Buffer<Complex>& in, Buffer<double>& out) const {
  assert(out.size() >= static_cast<std::size_t>(n_) &&
         in.size() >= static_cast<std::size_t>(spectrumSize()));
  // FFTW's complex-to-real transform may overwrite its input, which is why `in` is not const.
  fftw_execute_dft_c2r(plans_->backward, reinterpret_cast<fftw_complex*>(in.data()), out.data());
}

int RealFft::PowerOfTwoAtLeast(long long n) {
  long long p = 1;
  while (p < n) p *= 2;
  return static_cast<int>(p);
}

int RealFft::FastLength(int n) {
  // m is long long so that ++m past INT_MAX cannot overflow. n = 11 is rejected because of the
  // factor 11; 12 = 2^2 * 3 is returned.
  for (long long m = std::max(n, 1); m <= std::numeric_limits<int>::max(); ++m) {
    long long r = m;
    for (const int p : {2, 3, 5, 7}) {
      while (r % p == 0) r /= p;
    }
    if (r == 1) return static_cast<int>(m);
  }
  return n;  // not reached for the lengths of a series: such lengths are dense
}

}  // namespace vorel
