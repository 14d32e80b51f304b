/*
 * Copies one graph's options into bound members, lets the user edit them, and on OK runs the
 * checks of FirstFailedCheck in order before writing the members back into the target options.
 * Each Auto box makes its pair of bound edits read-only, and the logarithmic scale box is enabled
 * only when offered. EditGraphOptions wraps the modal run and redraws every view only after an OK.
 */
#include "document/dialogs/CDialogGraphOption.h"

namespace vorel {

CDialogGraphOption::CDialogGraphOption(UiHost& host, GraphOptions& options, int points,
                                       bool offerLog)
    : Dialog(host, "Graphic options"),
      target(&options),
      pointCount(points),
      AutoX(options.AutoX),
      XLeftBound(options.XLeftBound),
      XRightBound(options.XRightBound),
      AutoY(options.AutoY),
      YLowerBound(options.YLowerBound),
      YUpperBound(options.YUpperBound),
      FontHeight(options.FontHeight),
      Precision(options.Precision),
      ShowPoints(options.ShowPoints),
      ShowMV(options.ShowMV),
      Monochrome(options.Monochrome),
      ShowLegends(options.ShowLegends),
      ShowScale(options.ShowScale),
      ShowGrid(options.ShowGrid),
      LogScale(options.LogScale),
      offerLogScale(offerLog) {
  BindCheck(kIdAutoX, AutoX);
  BindInteger(kIdXMinimum, XLeftBound);
  BindInteger(kIdXMaximum, XRightBound);
  BindCheck(kIdAutoY, AutoY);
  BindReal(kIdYMinimum, YLowerBound);
  BindReal(kIdYMaximum, YUpperBound);
  BindInteger(kIdFontHeight, FontHeight);
  BindInteger(kIdPrecision, Precision);
  BindCheck(kIdShowPoints, ShowPoints);
  BindCheck(kIdShowMV, ShowMV);
  BindCheck(kIdMonochrome, Monochrome);
  BindCheck(kIdShowLegends, ShowLegends);
  BindCheck(kIdShowScale, ShowScale);
  BindCheck(kIdShowGrid, ShowGrid);
  BindCheck(kIdLogScale, LogScale);
}

void CDialogGraphOption::OnActivate(bool active) {
  if (!active || !attached()) return;
  // The boxes as they stand now, so that a reactivation never disagrees with them.
  ShowReadOnlyEdits();
  // The enabled state comes from offerLogScale rather than a bound member, so it is set again on
  // every activation.
  controls().SetEnabled(kIdLogScale, offerLogScale);
}

void CDialogGraphOption::OnButton(int id) {
  if (id == kIdAutoX || id == kIdAutoY) ShowReadOnlyEdits();
}

void CDialogGraphOption::ShowReadOnlyEdits() {
  const bool xReadOnly = controls().State(kIdAutoX) == 1;
  const bool yReadOnly = controls().State(kIdAutoY) == 1;
  controls().SetReadOnly(kIdXMinimum, xReadOnly);
  controls().SetReadOnly(kIdXMaximum, xReadOnly);
  controls().SetReadOnly(kIdYMinimum, yReadOnly);
  controls().SetReadOnly(kIdYMaximum, yReadOnly);
}

const char* CDialogGraphOption::FirstFailedCheck() const {
  // Equal X bounds pass: the graph then shows the whole series.
  if (!AutoX && (XLeftBound < 1 || XRightBound > pointCount || XRightBound < XLeftBound)) {
    return kMessageWrongXRange;
  }
  if (!AutoY && YUpperBound <= YLowerBound) return kMessageWrongYRange;
  // The negative check comes first so a negative height gets its own message: -3 reports the
  // negative message, 5 the range message.
  if (FontHeight < 0) return kMessageNegativeFont;
  // Accepted heights are 7 to 39 inclusive; accepted precisions on the next line are 1 to 9.
  if (FontHeight < 7 || FontHeight > 39) return kMessageFontRange;
  if (Precision < 1 || Precision > 9) return kMessagePrecisionRange;
  return nullptr;
}

void CDialogGraphOption::OnOK() {
  if (!UpdateData(true)) return;
  if (const char* message = FirstFailedCheck()) {
    host().MessageBox(message);
    return;
  }
  GraphOptions& o = *target;
  o.AutoX = AutoX;
  o.AutoY = AutoY;
  o.ShowPoints = ShowPoints;
  o.ShowMV = ShowMV;
  o.Monochrome = Monochrome;
  o.ShowLegends = ShowLegends;
  o.ShowScale = ShowScale;
  o.ShowGrid = ShowGrid;
  // When the box is not offered its value is not written, so a log scale already set in the
  // options survives.
  if (offerLogScale) o.LogScale = LogScale;
  // With Auto on, the stored bounds keep their last manual values, so turning Auto off later shows
  // that range again.
  if (!AutoX) {
    o.XLeftBound = XLeftBound;
    o.XRightBound = XRightBound;
  }
  if (!AutoY) {
    o.YLowerBound = YLowerBound;
    o.YUpperBound = YUpperBound;
  }
  // The font height goes through the options' setter instead of a direct assignment like the other
  // fields.
  o.SetFontHeight(FontHeight);
  o.Precision = Precision;
  EndDialog(DialogResult::Ok);
}

bool EditGraphOptions(UiHost& host, GraphOptions& options, int pointCount, bool offerLogScale) {
  CDialogGraphOption dialog(host, options, pointCount, offerLogScale);
  // Cancel or any other result returns false without redrawing.
  if (host.RunModal(dialog) != DialogResult::Ok) return false;
  host.RedrawAllViews();
  return true;
}

}  // namespace vorel
