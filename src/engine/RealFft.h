#pragma once
// Real discrete Fourier transforms of one size through FFTW 3, planned once
// per size for the whole process and shared by every thread.
//
// FFTW's planner is not thread-safe while its execute functions are: plans
// are made (and destroyed) under one process-wide lock, with FFTW_ESTIMATE
// (no trial runs: planning costs a few milliseconds at most, against seconds
// for FFTW_MEASURE, whose faster plans gain little at the sizes used here,
// and the same size always gets the same algorithm, whence the same
// rounding in every run), and kept until the process ends. Transforms then run on any thread
// through the new-array interface, on buffers that FFTW allocated (so aligned as the plan expects).

#include <complex>
#include <cstddef>
#include <memory>

namespace vorel {

class RealFft {
 public:
  using Complex = std::complex<double>;

  // A buffer allocated by FFTW, zeroed.
  template <typename T>
  class Buffer {
   public:
    Buffer() = default;
    explicit Buffer(std::size_t n);
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    T& operator[](std::size_t i) { return data_.get()[i]; }
    const T& operator[](std::size_t i) const { return data_.get()[i]; }
    std::size_t size() const { return size_; }
    void SetZero();

   private:
    struct Free {
      void operator()(T* p) const;
    };
    std::unique_ptr<T, Free> data_;
    std::size_t size_ = 0;
  };

  // The plans of size n >= 1 (taken from the process-wide cache, made on first
  // use).
  explicit RealFft(int n);
  int size() const { return n_; }
  // n / 2 + 1 complex coefficients of a real sequence of length n.
  int spectrumSize() const { return n_ / 2 + 1; }

  // out(f) = sum_t in(t) exp(-2 pi i f t / n), f = 0..n/2; in is not changed.
  // O(n log n).
  void Forward(const Buffer<double>& in, Buffer<Complex>& out) const;
  // out(t) = sum over the full Hermitian spectrum of in(f) exp(2 pi i f t / n):
  // n times the inverse transform. in is overwritten. O(n log n).
  void Backward(Buffer<Complex>& in, Buffer<double>& out) const;

  // The smallest power of two at least n (and at least 1).
  static int PowerOfTwoAtLeast(long long n);
  // The least length >= n whose only prime factors are 2, 3, 5 and 7, the
  // lengths FFTW transforms fastest.
  static int FastLength(int n);

  // FFTW's two plans of one size, kept by the process-wide planner.
  struct Plans;

 private:
  int n_;
  const Plans* plans_;
};

// One transform size with a buffer of each kind, for a caller that
// transforms one sequence at a time in place: fill real(), Forward(), work on
// spectrum(), Backward(), read real(). Not to be shared between threads.
class RealFftWorkspace {
 public:
  explicit RealFftWorkspace(int n)
      : fft_(n),
        real_(static_cast<std::size_t>(n)),
        spectrum_(static_cast<std::size_t>(fft_.spectrumSize())) {}
  int size() const { return fft_.size(); }
  int spectrumSize() const { return fft_.spectrumSize(); }
  double* real() { return real_.data(); }
  RealFft::Complex* spectrum() { return spectrum_.data(); }
  // spectrum := the transform of real (real is left as it was). O(n log n).
  void Forward() { fft_.Forward(real_, spectrum_); }
  // real := n times the inverse transform of spectrum (spectrum is
  // overwritten). O(n log n).
  void Backward() { fft_.Backward(spectrum_, real_); }

 private:
  RealFft fft_;
  RealFft::Buffer<double> real_;
  RealFft::Buffer<RealFft::Complex> spectrum_;
};

}  // namespace vorel
