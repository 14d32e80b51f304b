/*
 * Edits an input format: one decimal separator from a radio group and any set of delimiters from
 * check boxes. SetFormat loads the members from a format and format() builds one back from them,
 * mapping the decimal index through DialogChoices. OK refuses a format with no delimiter ticked.
 */
#include "document/dialogs/CDialogSetDelimiter.h"

#include "document/dialogs/DialogChoices.h"

namespace vorel {

CDialogSetDelimiter::CDialogSetDelimiter(UiHost& host)
    : Dialog(host, "Delimiters & dec. separator") {
  BindRadio(kIdPoint, decimalIndex);
  BindCheck(kIdSpace, delimSpace);
  BindCheck(kIdTab, delimTab);
  BindCheck(kIdSemicolon, delimSemicolon);
  BindCheck(kIdCommaDelimiter, delimComma);
}

void CDialogSetDelimiter::SetFormat(const InputFormat& f) {
  decimalIndex = DecimalIndexOf(f.decimal);
  delimSpace = f.delimSpace;
  delimTab = f.delimTab;
  delimSemicolon = f.delimSemicolon;
  delimComma = f.delimComma;
}

InputFormat CDialogSetDelimiter::format() const {
  InputFormat f;
  f.decimal = DecimalAt(decimalIndex);
  f.delimSpace = delimSpace;
  f.delimTab = delimTab;
  f.delimSemicolon = delimSemicolon;
  f.delimComma = delimComma;
  return f;
}

void CDialogSetDelimiter::OnActivate(bool active) {
  if (active) commaBoxPushed = controls().State(kIdPoint) == 1;
}

void CDialogSetDelimiter::OnButton(int id) {
  // commaBoxPushed follows the state of the decimal group's first radio: a click on the point
  // radio clears it, while a click on the comma radio or the comma delimiter box reads the state
  // again.
  if (id == kIdComma || id == kIdCommaDelimiter) {
    commaBoxPushed = controls().State(kIdPoint) == 1;
  } else if (id == kIdPoint) {
    commaBoxPushed = false;
  }
}

void CDialogSetDelimiter::OnOK() {
  UpdateData(true);
  // At least one delimiter must be ticked; a decimal choice alone is not enough.
  if (!delimSpace && !delimTab && !delimSemicolon && !delimComma) {
    host().MessageBox(kMessageNoDelimiter);
    return;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace vorel
