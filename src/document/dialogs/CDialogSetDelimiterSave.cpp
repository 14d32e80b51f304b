/*
 * Asks for the decimal separator and delimiter of an export and shows which points will be
 * written. SetPoints must be called before the dialog opens, since OnInitDialog uses the stored
 * range to enable the Whole series box and to fill the text.
 */
#include "document/dialogs/CDialogSetDelimiterSave.h"

namespace vorel {

CDialogSetDelimiterSave::CDialogSetDelimiterSave(UiHost& host)
    : Dialog(host, "Delimiter & dec. separator") {
  BindRadio(kIdPoint, decimalIndex);
  BindRadio(kIdSpace, delimiterIndex);
  BindCheck(kIdWholeSeries, wholeSeries);
}

void CDialogSetDelimiterSave::SetPoints(int first, int last, int length) {
  length_ = length;
  first_ = first;
  last_ = last;
  // Partial only when the range leaves out a point: 1..100 of 100 is whole, 2..100 of 100 is
  // partial, and a length of 0 is never partial.
  partial_ = length > 0 && (first > 1 || last < length);
}

void CDialogSetDelimiterSave::OnInitDialog() {
  Dialog::OnInitDialog();
  controls().SetEnabled(kIdWholeSeries, partial_);
  ShowPoints();
}

void CDialogSetDelimiterSave::OnButton(int id) {
  if (id != kIdWholeSeries) return;
  // Read straight from the box so the text follows each click without a full UpdateData.
  wholeSeries = controls().State(kIdWholeSeries) == 1;
  ShowPoints();
}

void CDialogSetDelimiterSave::ShowPoints() {
  const std::string n = std::to_string(length_);
  const std::string text =
      writesWholeSeries()
          ? "Points written: all " + n + " (1 to " + n + ")."
          : "Points written: " + std::to_string(first_) + " to " + std::to_string(last_) + " of " +
                n + ", the X range of the page \"Initial and Reconstructed series\".";
  controls().SetText(kIdPoints, text);
}

}  // namespace vorel
