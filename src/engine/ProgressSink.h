#pragma once

#include <exception>

namespace vorel {

// Where a long engine computation reports its progress: begin(from, to) sets
// the range, step() advances by one, show() and hide() bracket the
// computation. Every operation does nothing by default.
//
// cancelled() is how the user stops long work: a computation that offers it
// asks after each step and, once it answers true, leaves by throwing
// WorkCancelled with its inputs untouched.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void begin(int /*from*/, int /*to*/) {}
  virtual void step() {}
  virtual void show() {}
  virtual void hide() {}
  virtual bool cancelled() const { return false; }
};

// A sink that ignores everything.
class NullProgress final : public ProgressSink {};

// Brackets a computation: begin(0, steps) and show() on construction, hide()
// on the way out, by return or by exception. A null sink brackets nothing.
class ProgressBracket {
 public:
  ProgressBracket(ProgressSink* progress, int steps) : progress_(progress) {
    if (progress_ == nullptr) return;
    progress_->begin(0, steps);
    progress_->show();
  }
  ProgressBracket(ProgressSink& progress, int steps) : ProgressBracket(&progress, steps) {}
  ~ProgressBracket() {
    if (progress_ != nullptr) progress_->hide();
  }
  ProgressBracket(const ProgressBracket&) = delete;
  ProgressBracket& operator=(const ProgressBracket&) = delete;

 private:
  ProgressSink* progress_;
};

// Raised by a computation stopped through ProgressSink::cancelled(). Not an
// AbstractException: a stop the user asked for is no failure to show.
class WorkCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "The computation was cancelled."; }
};

}  // namespace vorel
