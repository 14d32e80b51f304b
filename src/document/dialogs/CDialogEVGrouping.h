#pragma once

#include <optional>
#include <string>
#include <vector>

#include "document/dialogs/Dialog.h"
#include "engine/MaskedSeries.h"

namespace vorel {

class SsaPipeline;

// "Choice of eigenveсtors": the eigentriples in two lists, "Not used:" and
// "Used:", moved between them one by one, in groups or all at once. Ok hands
// the choice to the analysis, which keeps its choice when it refuses one.
class CDialogEVGrouping : public Dialog {
 public:
  static constexpr int kIdNotUsed = 1028;
  static constexpr int kIdUsed = 1026;
  static constexpr int kIdMoveToUsed = 1027;     // ">>>"
  static constexpr int kIdMoveToNotUsed = 1029;  // "<<<"
  static constexpr int kIdAllUsed = 1071;        // "All >"
  static constexpr int kIdAllNotUsed = 1061;     // "All <"
  // How many of the L eigentriples are listed (empty when all of them), and
  // the button that has more of them computed.
  static constexpr int kIdComputed = 1101;
  static constexpr int kIdComputeMore = 1102;  // "Compute more"

  // Ok chooses in analysis; the caller fills the working copy (the
  // analysis' eigenvalues with their choice).
  CDialogEVGrouping(UiHost& host, SsaPipeline& analysis);
  const char* className() const override { return "CDialogEVGrouping"; }

  // The line of eigentriple j: "%3.d (<share> %)" with j and its share of the
  // sum of all eigenvalues in percent, written with three decimals, or with
  // three significant digits when that takes more ("  3 (25.000 %)",
  // " 14 (0.00184 %)"), so that different shares read differently.
  static std::string Line(int j, double eigenvalue, double sum);
  // The same with the period of its eigenvector: "  3 (0.00184 %, T = 12.0)",
  // "T = -" for a trend-like one.
  static std::string Line(int j, double eigenvalue, double sum,
                          const std::optional<double>& period);
  // The share as the lines write it.
  static std::string ShareText(double share);
  // A line with the period of its eigenvector before the closing parenthesis.
  static std::string WithPeriod(std::string line, const std::optional<double>& period);
  // The same line for a share in percent as the analysis gives it.
  static std::string ShareLine(int j, double share);
  // "k of L eigentriples computed; shares relative to the trace" when only the
  // leading k are, else empty.
  static std::string ComputedNote(int k, int L, bool sharesOfTrace);

  // Working copy: value j is eigenvalue j, flag j says whether it is chosen.
  MaskedSeries eigenvalues;
  // The period of each eigenvector (one per eigentriple); empty when they are
  // not known, and the lines then name no period.
  std::vector<std::optional<double>> periods;

  void OnActivate(bool active) override;
  void OnDoubleClick(int listId) override;

 protected:
  void OnOK() override;
  void OnButton(int id) override;

 private:
  // Clears both lists and fills them from the working copy, with the shares
  // of the analysis.
  void FillLists();
  // Has twice as many eigentriples computed (at most L); the working copy
  // grows with them, its choice kept.
  void ComputeMore();
  // Sets (toUsed) or clears the flags of the eigentriples on the selected
  // lines of one list, the lines mapped as the list shows them.
  void MoveSelected(bool toUsed);

  SsaPipeline& analysis_;
};

}  // namespace vorel
