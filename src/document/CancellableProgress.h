#pragma once
// The progress of long work shown by the host: its progress bar and wait
// cursor, and the Cancel it offers.

#include "document/UiHost.h"
#include "engine/ProgressSink.h"

namespace vorel {

// Forwards begin, step, show and hide to the host's progress bar (show and
// hide with the wait cursor). With `cancellable`, show offers the host's
// Cancel and cancelled() asks the host whether it was used; the engine's
// steps that offer cancel then leave by WorkCancelled.
class CancellableProgress final : public ProgressSink {
 public:
  CancellableProgress(UiHost& host, bool cancellable) : host_(host), cancellable_(cancellable) {}
  void begin(int from, int to) override { host_.ProgressBegin(from, to); }
  void step() override { host_.ProgressStep(); }
  void show() override {
    if (cancellable_) host_.ProgressOfferCancel();
    host_.ProgressShow();
    host_.BeginWaitCursor();
  }
  void hide() override {
    host_.ProgressHide();
    host_.EndWaitCursor();
  }
  bool cancelled() const override { return cancellable_ && host_.ProgressCancelled(); }

 private:
  UiHost& host_;
  bool cancellable_;
};

}  // namespace vorel
