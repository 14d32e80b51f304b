/*
 * A test UiHost that plays back queued answers and records what the code under test asked of it.
 * Dialog scripts queued by Expect are taken in order by RunModal, which drives each dialog through
 * a ModalLoop over a fresh ControlStore. File-dialog answers come from their own queues, and
 * messages, progress calls and redraws go into public vectors that tests inspect. RunLongWork sets
 * inLongWork_ around the work, and every window-touching call checks it through NotInLongWork.
 * Mismatches are reported with ADD_FAILURE, so the test keeps running and later checks still
 * report.
 */
#include "ScriptedHost.h"

#include <gtest/gtest.h>

#include "document/dialogs/ModalLoop.h"

namespace vorel::test {

// Each builder appends one Action (kind, id, text, value, rows, action), leaving unused fields
// empty or zero, and returns the script so calls chain.
DialogScript& DialogScript::Type(int id, std::string text) {
  actions_.push_back({Action::Kind::Type, id, std::move(text), 0, {}, {}});
  return *this;
}

DialogScript& DialogScript::Choose(int id, int state) {
  actions_.push_back({Action::Kind::Choose, id, {}, state, {}, {}});
  return *this;
}

DialogScript& DialogScript::Select(int listId, std::vector<int> rows) {
  actions_.push_back({Action::Kind::Select, listId, {}, 0, std::move(rows), {}});
  return *this;
}

DialogScript& DialogScript::Press(int id) {
  actions_.push_back({Action::Kind::Press, id, {}, 0, {}, {}});
  return *this;
}

// The row is kept in value, not in rows; RunModal adds it to whatever is selected when the action
// runs.
DialogScript& DialogScript::DoubleClick(int listId, int row) {
  actions_.push_back({Action::Kind::DoubleClick, listId, {}, row, {}, {}});
  return *this;
}

DialogScript& DialogScript::Do(std::function<void(Dialog&, DialogControls&)> action) {
  actions_.push_back({Action::Kind::Do, 0, {}, 0, {}, std::move(action)});
  return *this;
}

ScriptedHost::~ScriptedHost() = default;

DialogScript& ScriptedHost::Expect(std::string className) {
  // References into a deque survive emplace_back, so a script still being built stays valid after
  // later Expect calls.
  scripts_.emplace_back(std::move(className));
  return scripts_.back();
}

// Drops the exclamation flag and dialog class so tests can compare just the texts, in order.
std::vector<std::string> ScriptedHost::messageTexts() const {
  std::vector<std::string> texts;
  for (const Message& m : messages) texts.push_back(m.text);
  return texts;
}

void ScriptedHost::Record(const std::string& text, bool exclamation) {
  NotInLongWork("MessageBox");
  ModalLoop::Pause pause;
  // The class of the innermost open dialog is stored with the message, or an empty string when
  // none is open, so a test can tell which dialog showed it.
  const Dialog* open = ModalLoop::Innermost();
  messages.push_back({text, exclamation, open == nullptr ? "" : open->className()});
}

void ScriptedHost::MessageBox(const std::string& text) { Record(text, false); }

void ScriptedHost::MessageBoxExclamation(const std::string& text) { Record(text, true); }

DialogResult ScriptedHost::RunModal(Dialog& dialog) {
  NotInLongWork("RunModal");
  // Logged before any check, so dialogsRun also lists dialogs that had no script or the wrong one.
  dialogsRun.push_back(dialog.className());
  if (scripts_.empty()) {
    if (cancelUnscriptedDialogs) return DialogResult::Cancel;
    ADD_FAILURE() << "no script for dialog " << dialog.className();
    return DialogResult::Cancel;
  }
  // The script is dequeued even when its class does not match, so one unexpected dialog uses up
  // the script meant for the next.
  DialogScript script = std::move(scripts_.front());
  scripts_.pop_front();
  if (script.className() != dialog.className()) {
    ADD_FAILURE() << "expected dialog " << script.className() << ", got " << dialog.className();
    return DialogResult::Cancel;
  }

  // Controls start empty for every run and are filled by the dialog through the loop.
  ControlStore controls;
  ModalLoop loop(dialog, controls);
  size_t done = 0;
  for (const auto& a : script.actions_) {
    // Once an action ends the dialog, the rest are skipped; done counts only the actions that ran.
    // Example: with Type, Ok, Do, Cancel and Ok closing the dialog, done stops at 2 of 4 and the
    // failure below is reported.
    if (loop.ended()) break;
    ++done;
    using Kind = DialogScript::Action::Kind;
    switch (a.kind) {
      case Kind::Type:
        // The text is set before EditChange so the dialog's handler reads the new contents.
        controls.SetText(a.id, a.text);
        loop.EditChange(a.id);
        break;
      case Kind::Choose:
        // Choose and Select only change control state; no handler of the dialog is called for
        // them.
        controls.SetState(a.id, a.value);
        break;
      case Kind::Select:
        controls.SetSelection(a.id, a.rows);
        break;
      case Kind::Press:
        loop.Command(a.id);
        break;
      case Kind::DoubleClick: {
        // The row is appended to the current selection, so selection {6} plus row 4 becomes {6, 4}
        // before the handler runs.
        std::vector<int> rows = controls.Selection(a.id);
        rows.push_back(a.value);
        controls.SetSelection(a.id, rows);
        loop.DoubleClick(a.id);
        break;
      }
      case Kind::Do:
        a.action(dialog, controls);
        break;
    }
  }
  if (done < script.actions_.size()) {
    ADD_FAILURE() << dialog.className() << " ended before the end of its script";
  }
  // A dialog left open is cancelled so dialog.result() holds a final answer.
  if (!loop.ended()) {
    ADD_FAILURE() << dialog.className() << " still open at the end of its script";
    loop.Cancel();
  }
  return dialog.result();
}

std::optional<std::string> ScriptedHost::OpenFileDialog(const FileDialogRequest& request) {
  NotInLongWork("OpenFileDialog");
  // The request is recorded even when no answer is queued; a queued nullopt answers as Cancel.
  openRequests.push_back(request);
  if (openAnswers_.empty()) {
    ADD_FAILURE() << "no answer for the open-file dialog " << request.title;
    return std::nullopt;
  }
  ModalLoop::Pause pause;
  auto answer = openAnswers_.front();
  openAnswers_.pop_front();
  return answer;
}

std::optional<std::string> ScriptedHost::SaveFileDialog(const FileDialogRequest& request) {
  NotInLongWork("SaveFileDialog");
  saveRequests.push_back(request);
  if (saveAnswers_.empty()) {
    ADD_FAILURE() << "no answer for the save-file dialog " << request.title;
    return std::nullopt;
  }
  ModalLoop::Pause pause;
  auto answer = saveAnswers_.front();
  saveAnswers_.pop_front();
  return answer;
}

std::string ScriptedHost::ExamplesPath(const std::string& productName) {
  NotInLongWork("ExamplesPath");
  examplesPathProducts.push_back(productName);
  return examplesPath;
}

// Progress calls skip NotInLongWork because long work may report progress; inside long work each
// call is also copied to the list RunLongWork opened for it.
void ScriptedHost::ProgressBegin(int from, int to) {
  progress.push_back("begin " + std::to_string(from) + " " + std::to_string(to));
  if (inLongWork_) progressInLongWork.back().push_back(progress.back());
}

void ScriptedHost::ProgressStep() {
  progress.push_back("step");
  if (inLongWork_) progressInLongWork.back().push_back(progress.back());
}

void ScriptedHost::ProgressShow() {
  progress.push_back("show");
  if (inLongWork_) progressInLongWork.back().push_back(progress.back());
}

void ScriptedHost::ProgressHide() {
  progress.push_back("hide");
  if (inLongWork_) progressInLongWork.back().push_back(progress.back());
}

void ScriptedHost::ProgressOfferCancel() {
  progress.push_back("offer cancel");
  if (inLongWork_) progressInLongWork.back().push_back(progress.back());
}

void ScriptedHost::RedrawAllViews() {
  NotInLongWork("RedrawAllViews");
  ++redraws;
}

void ScriptedHost::NotInLongWork(const char* call) const {
  if (inLongWork_) ADD_FAILURE() << call << " called from long work";
}

void ScriptedHost::RunLongWork(const std::function<void()>& work) {
  // Nested long work is reported but still runs.
  if (inLongWork_) ADD_FAILURE() << "long work started from long work";
  ++longWorks;
  // The list is opened before the work runs, so progress calls inside it find it at back().
  progressInLongWork.emplace_back();
  // The probe runs before the flag is set, so its own host calls do not count as long work.
  const std::string before = longWorkProbe ? longWorkProbe() : std::string();
  inLongWork_ = true;
  try {
    work();
  } catch (...) {
    // The flag is cleared before rethrowing so later host calls are not reported as coming from
    // long work; no change pair is recorded for work that threw.
    inLongWork_ = false;
    throw;
  }
  inLongWork_ = false;
  if (longWorkProbe) longWorkChanges.emplace_back(before, longWorkProbe());
}

}  // namespace vorel::test
