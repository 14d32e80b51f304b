#include "document/dialogs/CDialogCovarianceMatrix.h"

#include <charconv>
#include <string>
#include <utility>

#include "document/CancellableProgress.h"
#include "document/dialogs/DialogChoices.h"
#include "engine/AbstractException.h"
#include "engine/ProgressSink.h"
#include "engine/SsaPipeline.h"

namespace vorel {

CDialogCovarianceMatrix::CDialogCovarianceMatrix(UiHost& host, SsaPipeline& analysis,
                                                 AnalysisSettings& settings)
    : Dialog(host, "Covariance matrix"),
      windowLength(settings.windowLength),
      methodIndex(RadioIndexOf(settings.covarianceMethod)),
      threshold(settings.threshold),
      analysis_(analysis),
      settings_(settings),
      counts_(analysis.series()) {
  BindInteger(kIdWindowLength, windowLength);
  BindRadio(kIdSvd, methodIndex);
  BindInteger(kIdThreshold, threshold);
}

namespace {

// "2300" -> "2,300".
std::string Grouped(int n) {
  std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
    digits.insert(static_cast<std::size_t>(i), ",");
  }
  return n < 0 ? "-" + digits : digits;
}

// A whole number as typed (blanks around it allowed); nothing otherwise.
bool ParseWhole(const std::string& text, int& value) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const auto last = text.find_last_not_of(" \t");
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  if (*begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string CDialogCovarianceMatrix::KeptLine(const LaggedVectorCounts& counts,
                                              const std::string& windowLengthText,
                                              const std::string& thresholdText) {
  int L = 0;
  int t = 0;
  if (!ParseWhole(windowLengthText, L) || !counts.validWindowLength(L)) {
    return "The window length must be a whole number from 2 to " +
           Grouped(counts.length() - 1) + ".";
  }
  const int K = counts.lagCount(L);
  if (!ParseWhole(thresholdText, t) || t < 0 || t > L) {
    return "The threshold must be a whole number from 0 to the window length (" + Grouped(L) +
           ").";
  }
  const int kept = counts.kept(L, t);
  if (kept == 0) {
    return "Warning: none of the " + Grouped(K) + " lagged vectors has at most " + Grouped(t) +
           " missing values; raise the threshold (Smallest that keeps vectors: " +
           Grouped(ProposedThreshold(counts, L)) + ").";
  }
  return "kept " + Grouped(kept) + " of " + Grouped(K) + " lagged vectors";
}

int CDialogCovarianceMatrix::ProposedThreshold(const LaggedVectorCounts& counts, int L) {
  if (!counts.validWindowLength(L)) return -1;
  return counts.smallestThreshold(L, (counts.lagCount(L) + 1) / 2);
}

void CDialogCovarianceMatrix::OnInitDialog() {
  Dialog::OnInitDialog();
  ShowKeptLine();
}

void CDialogCovarianceMatrix::OnEditChange(int id) {
  if (id == kIdWindowLength || id == kIdThreshold) ShowKeptLine();
}

void CDialogCovarianceMatrix::ShowKeptLine() {
  controls().SetText(kIdKeptCount, KeptLine(counts_, controls().Text(kIdWindowLength),
                                            controls().Text(kIdThreshold)));
}

void CDialogCovarianceMatrix::OnSmallestThreshold() {
  int L = 0;
  if (ParseWhole(controls().Text(kIdWindowLength), L) && counts_.validWindowLength(L)) {
    controls().SetText(kIdThreshold, std::to_string(ProposedThreshold(counts_, L)));
  }
  ShowKeptLine();  // an invalid window length says so there
}

void CDialogCovarianceMatrix::OnOK() {
  // A field that does not parse has shown its message: the dialog stays open
  // with what was typed, and nothing is computed from values the user did not
  // enter.
  if (!UpdateData(true)) return;
  AnalysisSettings s = settings_;
  s.SetWindowLength(windowLength);
  s.threshold = threshold;
  s.covarianceMethod = CovarianceMethodAt(methodIndex);
  // The step checks everything before it computes and changes the analysis
  // only when it has gone through; a refusal keeps the dialog open.
  try {
    // The leading eigentriples of a long window report each product of the
    // iterative solver on the progress bar. The periods of the eigenvectors
    // come with the decomposition: the eigenvector page and the choice of
    // eigentriples name them.
    CancellableProgress progress(host(), true);
    host().RunLongWork([&] {
      analysis_.Decompose(s, progress);
      analysis_.ComputePeriods();
    });
  } catch (const AbstractException& e) {
    host().MessageBox(e.message());
    return;
  } catch (const WorkCancelled&) {
    return;  // stopped by the user: the analysis as it was, the dialog open
  }
  s.eigentriples.clear();  // a new decomposition starts with nothing chosen
  settings_ = std::move(s);
  EndDialog(DialogResult::Ok);
}

void CDialogCovarianceMatrix::OnButton(int id) {
  if (id == kIdAdditionalInfo) OnAdditionalInfo();
  if (id == kIdSmallestThreshold) OnSmallestThreshold();
}

void CDialogCovarianceMatrix::OnAdditionalInfo() {
  if (!UpdateData(true)) return;
  try {
    host().RunLongWork([&] { analysis_.ComputeThresholdCurves(windowLength); });
  } catch (const AbstractException& e) {
    host().MessageBox(e.message());
    return;
  }
  additionalInfo = true;
  additionalInfoWindowLength = windowLength;
  // The window length stays and the Cadzow window length follows it; one that
  // no longer fits the series (an edit that shortened it could not set a new
  // one) gives way to the entered length.
  try {
    analysis_.CheckWindowLength(settings_.windowLength);
    settings_.SetWindowLength(settings_.windowLength);
  } catch (const AbstractException&) {
    settings_.SetWindowLength(windowLength);
  }
  EndDialog(DialogResult::Ok);
  host().RedrawAllViews();
}

}  // namespace vorel
