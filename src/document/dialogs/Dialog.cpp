/*
 * Base for the dialogs: it keeps a list of bindings between control ids and member variables,
 * moves values between them in UpdateData, and routes commands to OnOK, OnCancel or OnButton. A
 * host attaches the control set before the dialog is shown, and EndDialog only records the result.
 * Subclasses bind their members in their constructors, so the bindings exist before the first
 * UpdateData.
 */
#include "document/dialogs/Dialog.h"

#include <cassert>
#include <utility>

#include "document/dialogs/DataExchange.h"

namespace vorel {

Dialog::Dialog(UiHost& host, std::string caption) : host_(host), caption_(std::move(caption)) {}

Dialog::~Dialog() = default;

void Dialog::Attach(DialogControls* controls) {
  controls_ = controls;
  // Attaching a control set resets the end state, so each run starts with Cancel as its result
  // until a handler ends it; detaching with nullptr keeps the last result readable.
  if (controls != nullptr) {
    ended_ = false;
    result_ = DialogResult::Cancel;
  }
}

void Dialog::OnInitDialog() { UpdateData(false); }

void Dialog::OnActivate(bool) {}

// Any id other than OK and Cancel goes to OnButton, so subclasses see check box and radio clicks
// there.
void Dialog::OnCommand(int id) {
  if (id == kIdOk) {
    OnOK();
  } else if (id == kIdCancel) {
    OnCancel();
  } else {
    OnButton(id);
  }
}

void Dialog::OnDoubleClick(int) {}

void Dialog::OnEditChange(int) {}

void Dialog::OnOK() {
  // A field that fails to parse keeps the dialog open; its message has already been shown.
  if (UpdateData(true)) EndDialog(DialogResult::Ok);
}

void Dialog::OnCancel() { EndDialog(DialogResult::Cancel); }

void Dialog::OnButton(int) {}

void Dialog::BindInteger(int id, int& member) { bindings_.push_back({id, Kind::Integer, &member}); }
void Dialog::BindReal(int id, double& member) { bindings_.push_back({id, Kind::Real, &member}); }
void Dialog::BindText(int id, std::string& member) {
  bindings_.push_back({id, Kind::Text, &member});
}
void Dialog::BindStatic(int id, std::string& member) {
  bindings_.push_back({id, Kind::Static, &member});
}
void Dialog::BindCheck(int id, bool& member) { bindings_.push_back({id, Kind::Check, &member}); }
void Dialog::BindRadio(int firstId, int& member) {
  bindings_.push_back({firstId, Kind::Radio, &member});
}
void Dialog::BindComboIndex(int id, int& member) {
  bindings_.push_back({id, Kind::Combo, &member});
}
void Dialog::BindListIndex(int id, int& member) {
  bindings_.push_back({id, Kind::ListIndex, &member});
}

// When save is true, controls are read into members; when it is false, members are written into
// controls. Bindings are handled in the order they were bound, and a parse failure stops at the
// first bad field, so members bound earlier may already hold new values.
bool Dialog::UpdateData(bool save) {
  assert(controls_ != nullptr);
  DialogControls& c = *controls_;
  for (const Binding& b : bindings_) {
    switch (b.kind) {
      case Kind::Integer: {
        int& member = *static_cast<int*>(b.member);
        if (!save) {
          c.SetText(b.id, FormatIntegerField(member));
        } else if (auto v = ParseIntegerField(c.Text(b.id))) {
          member = *v;
        } else {
          host_.MessageBox(kMessageEnterInteger);
          return false;
        }
        break;
      }
      case Kind::Real: {
        double& member = *static_cast<double*>(b.member);
        if (!save) {
          c.SetText(b.id, FormatRealField(member));
        } else if (auto v = ParseRealField(c.Text(b.id))) {
          member = *v;
        } else {
          host_.MessageBox(kMessageEnterNumber);
          return false;
        }
        break;
      }
      case Kind::Text: {
        std::string& member = *static_cast<std::string*>(b.member);
        if (save) {
          member = c.Text(b.id);
        } else {
          c.SetText(b.id, member);
        }
        break;
      }
      // Static texts are only written to the control, never read back.
      case Kind::Static:
        if (!save) c.SetText(b.id, *static_cast<std::string*>(b.member));
        break;
      case Kind::Check: {
        bool& member = *static_cast<bool*>(b.member);
        if (save) {
          member = c.State(b.id) == 1;
        } else {
          c.SetState(b.id, member ? 1 : 0);
        }
        break;
      }
      case Kind::Radio:
      // Radios and combos keep the chosen index as the control state, so a radio group is
      // addressed by its first button.
      case Kind::Combo: {
        int& member = *static_cast<int*>(b.member);
        if (save) {
          member = c.State(b.id);
        } else {
          c.SetState(b.id, member);
        }
        break;
      }
      case Kind::ListIndex: {
        int& member = *static_cast<int*>(b.member);
        if (save) {
          const std::vector<int> rows = c.Selection(b.id);
          // An empty selection becomes -1; on writing, any negative index clears the selection.
          member = rows.empty() ? -1 : rows.front();
        } else {
          c.SetSelection(b.id, member >= 0 ? std::vector<int>{member} : std::vector<int>{});
        }
        break;
      }
    }
  }
  return true;
}

void Dialog::EndDialog(DialogResult result) {
  ended_ = true;
  result_ = result;
}

}  // namespace vorel
