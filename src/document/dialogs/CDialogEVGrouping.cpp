#include "document/dialogs/CDialogEVGrouping.h"

#include <cmath>
#include <cstdio>

#include "engine/AbstractException.h"
#include "engine/EigentripleCaption.h"
#include "engine/SsaPipeline.h"

namespace vorel {

CDialogEVGrouping::CDialogEVGrouping(UiHost& host, SsaPipeline& analysis)
    : Dialog(host, "Choice of eigenve\xD1\x81tors"), analysis_(analysis) {}

std::string CDialogEVGrouping::ShareText(double share) {
  // Below 0.1 three decimals hold fewer than three significant digits.
  if (share == 0.0 || !(std::abs(share) < 0.1)) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.3lf", share);
    return buffer;
  }
  return ThreeSignificantDigits(share);
}

std::string CDialogEVGrouping::Line(int j, double eigenvalue, double sum) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%3.d (", j);
  // With no positive eigenvalue (a series of zeros) every share is 0, not 0/0.
  const double share = sum > 0 ? eigenvalue * (1.0 / sum) * 100.0 : 0.0;
  return buffer + ShareText(share) + " %)";
}

std::string CDialogEVGrouping::Line(int j, double eigenvalue, double sum,
                                    const std::optional<double>& period) {
  std::string line = Line(j, eigenvalue, sum);
  line.pop_back();
  return line + ", T = " + PeriodText(period) + ")";
}

void CDialogEVGrouping::FillLists() {
  const int L = eigenvalues.length();
  double sum = 0.0;
  for (int j = 1; j <= L; ++j) sum += eigenvalues.value(j);
  std::vector<std::string> notUsed;
  std::vector<std::string> used;
  const bool withPeriods = periods.size() == static_cast<size_t>(L);
  for (int j = 1; j <= L; ++j) {
    (eigenvalues.isValid(j) ? used : notUsed)
        .push_back(withPeriods ? Line(j, eigenvalues.value(j), sum, periods[j - 1])
                               : Line(j, eigenvalues.value(j), sum));
  }
  controls().SetLines(kIdNotUsed, notUsed);
  controls().SetLines(kIdUsed, used);
}

void CDialogEVGrouping::OnActivate(bool) { FillLists(); }

void CDialogEVGrouping::MoveSelected(bool toUsed) {
  const int listId = toUsed ? kIdNotUsed : kIdUsed;
  // The k-th line of a list shows the k-th eigentriple on that side; the
  // mapping is taken before any flag changes.
  std::vector<int> shown;
  for (int j = 1; j <= eigenvalues.length(); ++j) {
    if (eigenvalues.isValid(j) != toUsed) shown.push_back(j);
  }
  for (int row : controls().Selection(listId)) {
    if (row >= 0 && row < static_cast<int>(shown.size())) eigenvalues.setValid(shown[row], toUsed);
  }
  FillLists();
}

void CDialogEVGrouping::OnButton(int id) {
  switch (id) {
    case kIdMoveToUsed:
      MoveSelected(true);
      break;
    case kIdMoveToNotUsed:
      MoveSelected(false);
      break;
    case kIdAllUsed:
      eigenvalues.SetAllValid(true);
      FillLists();
      break;
    case kIdAllNotUsed:
      eigenvalues.SetAllValid(false);
      FillLists();
      break;
    default:
      break;
  }
}

void CDialogEVGrouping::OnDoubleClick(int listId) {
  if (listId == kIdNotUsed) MoveSelected(true);
  if (listId == kIdUsed) MoveSelected(false);
}

void CDialogEVGrouping::OnOK() {
  std::vector<unsigned char> flags(static_cast<size_t>(eigenvalues.length()));
  for (int j = 1; j <= eigenvalues.length(); ++j) flags[j - 1] = eigenvalues.isValid(j) ? 1 : 0;
  try {
    analysis_.SelectEigentriples(flags);
  } catch (const AbstractException& e) {
    host().MessageBox(e.message());
    return;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace vorel
