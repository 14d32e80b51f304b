#pragma once

#include "document/UiHost.h"
#include "engine/ProgressSink.h"

namespace vorel {

// The progress bar of the main window through the host, with the wait cursor
// while it is shown: for an engine step that reports its progress from
// inside a long work.
class UiHostProgress final : public ProgressSink {
 public:
  explicit UiHostProgress(UiHost& host) : host_(host) {}
  void begin(int from, int to) override { host_.ProgressBegin(from, to); }
  void step() override { host_.ProgressStep(); }
  void show() override {
    host_.ProgressShow();
    host_.BeginWaitCursor();
  }
  void hide() override {
    host_.ProgressHide();
    host_.EndWaitCursor();
  }
  // The user's stop (Esc, the bar's Cancel): the engine leaves by WorkCancelled.
  bool cancelled() const override { return host_.ProgressCancelled(); }

 private:
  UiHost& host_;
};

}  // namespace vorel
