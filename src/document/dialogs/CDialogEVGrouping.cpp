/*
 * A dialog for choosing eigentriples, built around one working copy: `eigenvalues` holds
 * eigenvalue j as value j, and its flag j puts that eigentriple in the "Used" list. FillLists
 * rebuilds both lists, the note and the "Compute more" button from the flags. It takes the share
 * text from the analysis when the analysis' decomposition covers exactly the working copy, and
 * otherwise works it out from the sum of the values. MoveSelected, the "All" buttons and
 * double-clicks only change flags and then refill. ComputeMore grows the working copy from the
 * analysis, and OK passes the flags to SelectEigentriples.
 */
#include "document/dialogs/CDialogEVGrouping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/AbstractException.h"
#include "engine/EigentripleCaption.h"
#include "engine/SsaPipeline.h"

namespace vorel {

CDialogEVGrouping::CDialogEVGrouping(UiHost& host, SsaPipeline& analysis)
    : Dialog(host, "Choice of eigenve\xD1\x81tors"), analysis_(analysis) {}

// Zero, shares of at least 0.1 in magnitude and NaN (which fails the `<` test) get three decimals,
// for example 25 gives "25.000". Small shares such as 0.00184 go to ThreeSignificantDigits.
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
  // With no positive eigenvalue (a series of zeros) every share is 0, not 0/0.
  const double share = sum > 0 ? eigenvalue * (1.0 / sum) * 100.0 : 0.0;
  return ShareLine(j, share);
}

std::string CDialogEVGrouping::Line(int j, double eigenvalue, double sum,
                                    const std::optional<double>& period) {
  return WithPeriod(Line(j, eigenvalue, sum), period);
}

std::string CDialogEVGrouping::WithPeriod(std::string line, const std::optional<double>& period) {
  // This expects a line ending in ')', as ShareLine always makes one; the parenthesis is removed
  // and then written back after the period.
  line.pop_back();
  return line + ", T = " + PeriodText(period) + ")";
}

std::string CDialogEVGrouping::ShareLine(int j, double share) {
  char buffer[64];
  // The width 3 right-aligns j, for example 3 becomes "  3", so the lines of up to 999
  // eigentriples line up.
  std::snprintf(buffer, sizeof buffer, "%3.d (", j);
  return buffer + ShareText(share) + " %)";
}

std::string CDialogEVGrouping::ComputedNote(int k, int L, bool sharesOfTrace) {
  // Empty once all L are computed; for example k = 10, L = 50 gives "10 of 50 eigentriples
  // computed".
  if (k >= L) return std::string();
  return std::to_string(k) + " of " + std::to_string(L) + " eigentriples computed" +
         (sharesOfTrace ? "; shares relative to the trace" : "");
}

void CDialogEVGrouping::FillLists() {
  const int k = eigenvalues.length();
  // The shares are the analysis' own (they stay finite where the eigenvalues
  // are beyond the largest double); a working copy that is not the
  // analysis' (no decomposition) takes them from its values.
  const MaskedSeries* shares = nullptr;
  int L = k;
  bool ofTrace = false;
  // A working copy whose length differs from the analysis' computed count keeps L = k, so the note
  // stays empty and "Compute more" is disabled.
  if (analysis_.hasDecomposition() && analysis_.computedCount() == k) {
    shares = &analysis_.shares();
    L = analysis_.windowLength();
    ofTrace = analysis_.sharesRelativeToTrace();
  }
  double sum = 0.0;
  // The sum covers all values, chosen or not, so a share does not change when it moves between the
  // lists; it is used only when the analysis' shares are not taken.
  for (int j = 1; j <= k; ++j) sum += eigenvalues.value(j);
  std::vector<std::string> notUsed;
  std::vector<std::string> used;
  // Periods are shown only when there is exactly one per eigentriple.
  const bool withPeriods = periods.size() == static_cast<size_t>(k);
  for (int j = 1; j <= k; ++j) {
    std::string line =
        shares != nullptr ? ShareLine(j, shares->value(j)) : Line(j, eigenvalues.value(j), sum);
    // The flag decides the side: a valid entry goes to "Used", in order of j.
    if (withPeriods) line = WithPeriod(std::move(line), periods[j - 1]);
    (eigenvalues.isValid(j) ? used : notUsed).push_back(line);
  }
  controls().SetLines(kIdNotUsed, notUsed);
  controls().SetLines(kIdUsed, used);
  controls().SetText(kIdComputed, ComputedNote(k, L, ofTrace));
  controls().SetEnabled(kIdComputeMore, k < L);
}

void CDialogEVGrouping::ComputeMore() {
  if (!analysis_.hasDecomposition()) return;
  const int k = analysis_.computedCount();
  const int L = analysis_.windowLength();
  if (k >= L) return;
  try {
    // The computed count doubles, capped at L; for example k = 10, L = 50 asks for 20, and k = 30
    // asks for 50. On failure the message is shown and the working copy is unchanged.
    host().RunLongWork([&] { analysis_.ComputeEigentriples(std::min(L, 2 * k)); });
  } catch (const AbstractException& e) {
    host().MessageBox(e.message());
    return;
  }
  MaskedSeries grown = analysis_.eigenvalues();
  // New eigentriples start unchosen; only the flags of the entries already in the working copy are
  // copied across.
  grown.SetAllValid(false);
  for (int j = 1; j <= eigenvalues.length() && j <= grown.length(); ++j) {
    grown.setValid(j, eigenvalues.isValid(j));
  }
  eigenvalues = std::move(grown);
  // The periods, when known, came with the eigentriples computed.
  if (analysis_.hasPeriods()) periods = analysis_.periods();
  FillLists();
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
    case kIdComputeMore:
      ComputeMore();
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
  // One byte per eigentriple, 1 for chosen. When the analysis refuses the choice, the message is
  // shown and the dialog stays open with the working copy as it was.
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
