/*
 * Turns the document's current page and the pipeline's results into a PageContents: graph and
 * curve counts, texts, curves, band, marker, missing-value marks, readouts and scroll-bar state,
 * which a Graph or the page's own renderer then draws. PageResults::Of first collects pointers
 * into the pipeline's results, taking the document's pending settings for any step that has not
 * run. MakePageContents then switches on the page to fill texts and curves from those pointers. A
 * result that is absent becomes an empty curve, so every page can be laid out before its analysis
 * exists. PageResults points into the pipeline, while the contents hold their own copies of the
 * curves.
 */
#include "graphs/PageContents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/CVorelDoc.h"
#include "document/dialogs/DialogChoices.h"
#include "engine/EigentripleCaption.h"
#include "graphs/Graph.h"

namespace vorel {
namespace {

// printf-style text of at most a few hundred characters.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  // A call with a null buffer only measures the text. A negative result (an encoding error) yields
  // an empty string.
  const int size = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
  // The extra byte takes snprintf's terminating zero, which lands on the string's own terminator
  // position.
  std::snprintf(text.data(), text.size() + 1, format, args...);
  return text;
}

// After the parameters, on the pages that draw the signal's fill apart.
constexpr const char* kSignalFillNote = ";   the signal's fill at the gaps drawn apart";

// The subtitle naming where the series came from.
std::string SourceLine(const CVorelDoc& d) {
  return d.seriesFromFile
             ? Format("File: %s;  Series: %s", d.dataFileName.c_str(), d.seriesName.c_str())
             : std::string("Program simulation");
}

// A Cadzow result shows its own window length and iteration count in place of L.
std::string ParameterLine(const CVorelDoc& d, const PageResults& a) {
  return d.cadzowResult
             ? Format("Cadzow iterations: L=%d, N=%d", a.cadzowWindowLength, a.cadzowIterations)
             : Format("L=%d", a.windowLength);
}

// Whether the reconstruction shown took a residual fill at gaps of the series.
bool HasResidualFill(const PageResults& a) {
  // All three results must be present and of the series' length. SignalFill and ResidualFillCurve
  // read residualFilled at t - 1 and the reconstruction at t for every t of the series.
  return a.fill != nullptr && a.series != nullptr && a.reconstructed != nullptr &&
         a.fill->residualFilled.size() == a.series->length() &&
         a.reconstructed->length() == a.series->length();
}

// The caption of the residual fill ("AR(3)", "linear").
std::string ResidualFillCaption(const FillDetails& f) {
  // Any method other than Ar is captioned "linear".
  return f.residual == ResidualFillMethod::Ar ? Format("AR(%d)", f.arOrder) : std::string("linear");
}

// A curve present at the gaps of the series and at the present points next
// to them: `atGap(t)` at a gap, `atNeighbour(t)` beside one. Drawn over a
// full curve, it shows each gap's stretch apart.
template <class AtGap, class AtNeighbour>
MaskedSeries GapStretches(const MaskedSeries& series, AtGap atGap, AtNeighbour atNeighbour) {
  // Example: present at 1, 2 and 5, missing at 3 and 4. The output is present at 2..5 (the gap
  // values at 3 and 4, the neighbours at 2 and 5) and absent at 1.
  const int N = series.length();
  MaskedSeries out(N);
  for (int t = 1; t <= N; ++t) {
    if (!series.isValid(t)) {
      out.set(t, atGap(t), true);
    } else if ((t > 1 && !series.isValid(t - 1)) || (t < N && !series.isValid(t + 1))) {
      out.set(t, atNeighbour(t), true);
    } else {
      // Every other point stays absent, so the drawn line breaks between separate gaps.
      out.set(t, 0.0, false);
    }
  }
  return out;
}

// The signal's fill at the gaps, before the residual's fill was added.
MaskedSeries SignalFill(const PageResults& a) {
  // residualFilled is 0-based, hence added(t - 1) for 1-based index t.
  const Vector& added = a.fill->residualFilled;
  // At a gap, subtracting the residual's fill from the reconstruction leaves the signal's part.
  // Beside a gap, the reconstruction itself is used.
  return GapStretches(
      *a.series, [&](int t) { return a.reconstructed->value(t) - added(t - 1); },
      [&](int t) { return a.reconstructed->value(t); });
}

// The residual's fill at the gaps, joined to the residuals beside them.
MaskedSeries ResidualFillCurve(const PageResults& a) {
  const Vector& added = a.fill->residualFilled;
  return GapStretches(
      *a.series, [&](int t) { return added(t - 1); },
      [&](int t) { return a.series->value(t) - a.reconstructed->value(t); });
}

std::string MethodsLine(const PageResults& a) {
  // The residual-fill part appears only when HasResidualFill holds, so Cadzow results and series
  // without gaps omit it.
  return std::string("Methods:   CM - ") +
         (a.covarianceMethod == CovarianceMethod::kSvd ? "SVD" : "Toeplitz") +
         ",   Reconstruction - " + ReconstructionCaption(a.reconstructionMethod) +
         (HasResidualFill(a) ? ",   Residual fill - " + ResidualFillCaption(*a.fill)
                             : std::string());
}

std::string ComparedLine(const CVorelDoc& d) {
  return std::string("Compared series: ") +
         (d.comparisonFromFile ? d.compareFileName : std::string("simulated"));
}

// "k of L computed; shares relative to the trace" when only the leading k of
// the L eigentriples were computed; empty when all were.
std::string ComputedLine(const PageResults& a) {
  // Empty when there is no decomposition, when the computed count is unknown (0 or below), or when
  // it covers the whole window.
  if (a.eigenvalues == nullptr || a.computed <= 0 || a.computed >= a.windowLength) {
    return std::string();
  }
  return Format("%d of %d computed", a.computed, a.windowLength) +
         (a.sharesOfTrace ? "; shares relative to the trace" : "");
}

MaskedSeries AllPresent(MaskedSeries s) {
  // Clears every missing flag so all values are drawn. It is used where the flags mean something
  // else, such as a selection.
  s.SetAllValid(true);
  return s;
}

double FirstValue(const MaskedSeries* s) {
  // Gives 0 when the series is absent or empty, so a caption then reads 0.
  return s != nullptr && s->length() >= 1 ? s->value(1) : 0.0;
}

// A copy of a result; empty when its step has not run.
MaskedSeries Curve(const MaskedSeries* s) { return s != nullptr ? *s : MaskedSeries(); }

// Column j of the eigenvectors, every element present; empty when there is no such column.
MaskedSeries EigenvectorColumn(const MaskedMatrix* m, int j) {
  // Columns are 1-based. A j outside 1..cols, or no matrix, gives an empty curve.
  if (m == nullptr || j < 1 || j > m->cols()) return MaskedSeries();
  return AllPresent(m->Column(j));
}

// The forecast page: the series, its reconstruction and the forecast over the
// points before, of and after the series, with the band and the marker at the
// last observed point.
void MakeForecastContents(const CVorelDoc& d, const PageResults& a, PageContents& c) {
  // One graph of three curves: series, reconstruction and forecast.
  c.graphCount = 1;
  c.curveCount = 3;
  GraphTexts& t = c.texts;
  t.titles = {"Forecast"};
  // The same text as SourceLine.
  t.subtitles = {d.seriesFromFile ? "File: " + d.dataFileName + ";  Series: " + d.seriesName
                                  : std::string("Program simulation")};
  t.firstCaptions = {""};
  t.secondCaptions = {""};
  t.legends = {"Initial series", "Reconstructed series", "Forecast"};
  // If any of the three results is absent, three empty curves keep the curve count, and the titles
  // and legends still show.
  if (a.forecast == nullptr || a.series == nullptr || a.reconstructed == nullptr) {
    c.curves = {MaskedSeries(), MaskedSeries(), MaskedSeries()};
    return;
  }
  const ForecastResult& f = *a.forecast;
  const int N = a.series->length();
  const int before = static_cast<int>(f.backward.size());
  const int after = static_cast<int>(f.forward.size());
  // Backward points go first, the series next at before+1..before+N, the forward points last.
  // Example: 2 backward, N = 10 and 5 forward give n = 17.
  const int n = before + N + after;
  MaskedSeries series(n), reconstructed(n), forecast(n), lower(n), upper(n);
  // Every point starts absent, so the padding and band points that are never set draw nothing.
  for (int t2 = 1; t2 <= n; ++t2) {
    series.setValid(t2, false);
    reconstructed.setValid(t2, false);
    forecast.setValid(t2, false);
    lower.setValid(t2, false);
    upper.setValid(t2, false);
  }
  for (int s = 1; s <= N; ++s) {
    series.value(before + s) = a.series->value(s);
    series.setValid(before + s, a.series->isValid(s));
    reconstructed.value(before + s) = a.reconstructed->value(s);
    // The reconstruction is marked present everywhere, including at the series' gaps.
    reconstructed.setValid(before + s, true);
  }
  // Writes one forecast point. Its band point is set only when an interval exists (lo not null)
  // and both bound vectors hold entry h.
  const auto put = [&](int at, double value, const Vector* lo, const Vector* hi, int h) {
    forecast.value(at) = value;
    forecast.setValid(at, true);
    if (lo != nullptr && lo->size() > h && hi->size() > h) {
      lower.value(at) = (*lo)(h);
      upper.value(at) = (*hi)(h);
      lower.setValid(at, true);
      upper.setValid(at, true);
    }
  };
  for (int h = 0; h < before; ++h) {
    // Backward step h lands at position h + 1, inside the padding before the series.
    put(h + 1, f.backward(h), f.hasInterval() ? &f.backwardLower : nullptr, &f.backwardUpper, h);
  }
  for (int h = 0; h < after; ++h) {
    // Forward step h lands after the series: h = 0 at before + N + 1.
    put(before + N + 1 + h, f.forward(h), f.hasInterval() ? &f.lower : nullptr, &f.upper, h);
  }
  // The forecast joins the reconstruction at the last observed point (and at
  // the first, backwards).
  forecast.value(before + N) = a.reconstructed->value(N);
  forecast.setValid(before + N, true);
  // Example: before = 2, N = 10 joins the forecast to the reconstruction at 3 and 12.
  if (before > 0) {
    forecast.value(before + 1) = a.reconstructed->value(1);
    forecast.setValid(before + 1, true);
  }
  char caption[160];
  // The step count quoted is the forward one, even when the forecast also runs backwards.
  std::snprintf(caption, sizeof caption, "%d steps by the %s formula%s", after,
                a.forecastMethod == ForecastMethod::kVector ? "vector" : "recurrent",
                before > 0 ? ", both ways" : "");
  t.firstCaptions = {caption};
  // Without an interval the second caption stays empty and the band has no present point.
  if (f.hasInterval()) {
    std::snprintf(caption, sizeof caption, "Band: %.4g %% prediction interval, %d bootstrap series",
                  a.forecastLevel * 100.0, a.forecastReplicates);
    t.secondCaptions = {caption};
  }
  c.curves = {series, reconstructed, forecast};
  c.bandLower = lower;
  c.bandUpper = upper;
  // The dashed marker stands at the last observed point.
  c.markerAt = before + N;
  // The forecast's stretch and the padding of the series are no gaps to mark.
  c.missingMarks = {Graph::kMarkInner, Graph::kMarkInner, Graph::kMarkNone};
  // Shifts the X numbering by the backward points: before = 3 gives -2.
  c.labelOrigin = 1 - before;
}

}  // namespace

// Fills pointers into the pipeline, null for steps not run. L and the methods start from the
// document's settings and are replaced by the committed settings of each step that ran, so
// captions describe the computation shown rather than settings edited since.
PageResults PageResults::Of(const CVorelDoc& d) {
  const SsaPipeline& p = d.pipeline;
  const AnalysisSettings& committed = p.settings();
  PageResults r;
  r.series = &p.series();
  r.windowLength = d.settings.windowLength;
  r.covarianceMethod = d.settings.covarianceMethod;
  r.reconstructionMethod = d.settings.reconstructionMethod;
  r.cadzowWindowLength = d.settings.cadzowWindowLength;
  r.cadzowIterations = d.settings.cadzowIterations;
  if (p.hasDecomposition()) {
    r.eigenvalues = &p.eigenvalues();
    r.shares = &p.shares();
    r.eigenvectors = &p.eigenvectors();
    r.windowLength = committed.windowLength;
    r.covarianceMethod = committed.covarianceMethod;
    r.computed = p.computedCount();
    r.sharesOfTrace = p.sharesRelativeToTrace();
  }
  if (p.hasReconstruction()) {
    r.reconstructed = &p.reconstructed();
    r.residuals = &p.residuals();
    r.reconstructionMethod = committed.reconstructionMethod;
    // Fill details are taken only for a reconstruction not made by Cadzow. A Cadzow result keeps
    // fill null, so HasResidualFill is false.
    if (!p.reconstructedByCadzow()) r.fill = &p.fillDetails();
    if (p.reconstructedByCadzow()) {
      r.cadzowWindowLength = committed.cadzowWindowLength;
      r.cadzowIterations = committed.cadzowIterations;
    }
  }
  if (p.hasThresholdCurves()) {
    r.columnsAfterDeletion = &p.columnsAfterDeletion();
    r.distortedRatio = &p.distortedRatio();
  }
  if (p.hasDeviations()) {
    r.cadzowDeviationValid = &p.cadzowDeviationValid();
    r.cadzowDeviationMissing = &p.cadzowDeviationMissing();
  }
  if (p.hasWCorrelations()) r.wcorrelations = &p.wcorrelations();
  if (p.hasPeriods()) r.periods = &p.periods();
  if (p.hasCrossValidation()) r.crossValidation = &p.crossValidation();
  // The forecast method, level and replicate count come only from the committed settings, because
  // only the forecast page reads them, and it does so only with a forecast.
  if (p.hasForecast()) {
    r.forecast = &p.forecast();
    r.forecastMethod = committed.forecastMethod;
    r.forecastLevel = committed.forecastLevel;
    r.forecastReplicates = committed.forecastReplicates;
  }
  return r;
}

// Gathers the results from the document itself.
PageContents MakePageContents(const CVorelDoc& d, int width, int height) {
  return MakePageContents(d, PageResults::Of(d), width, height);
}

PageContents MakePageContents(const CVorelDoc& d, const PageResults& a, int width, int height) {
  PageContents c;
  c.page = d.currentPage;
  c.width = width;
  c.height = height;
  // A page number outside the known range gives contents with page PageEmpty, without clearing
  // empty.
  if (d.currentPage <= PageEmpty || d.currentPage > kLastPage) {
    c.page = PageEmpty;
    return c;
  }
  c.empty = false;
  c.graphIndex = GraphIndexOfPage(d.currentPage);
  // X labels count from 1 unless a page sets otherwise.
  c.labelOrigin = 1;
  GraphTexts& t = c.texts;
  // Resets every text list to one empty entry per graph (legends: one per curve of each graph), so
  // a page may assign by index. A second call wipes texts set before it.
  const auto layout = [&](int graphs, int curves) {
    c.graphCount = graphs;
    c.curveCount = curves;
    t.titles.assign(graphs, "");
    t.subtitles.assign(graphs, "");
    t.firstCaptions.assign(graphs, "");
    t.secondCaptions.assign(graphs, "");
    t.legends.assign(graphs * curves, "");
  };

  switch (d.currentPage) {
    case PageAdditionalInfo: {
      layout(2, 1);
      // The threshold pages number X from 0 and ask for the automatic X range off.
      c.labelOrigin = 0;
      c.autoXOff = true;
      t.titles = {"Axis  X / Y:    threshold  /  number of columns after deletion",
                  "Axis  X / Y:    threshold  /  ratio of <<distorted>> products to whole "
                  "number of products"};
      t.subtitles = {" ", " "};
      const std::string l = Format("L=%d", d.addInfoWindowLength);
      t.secondCaptions = {l, l};
      t.legends = {"Initial series", "Rec series"};
      c.curves = {Curve(a.columnsAfterDeletion), Curve(a.distortedRatio)};
      break;
    }
    case PageInitialSeries:
      layout(1, 1);
      t.titles = {"Time series"};
      t.subtitles = {SourceLine(d)};
      t.legends = {"Initial series"};
      c.curves = {Curve(a.series)};
      break;
    case PageSingularValues: {
      layout(1, 1);
      t.titles = {"Singular values"};
      t.firstCaptions = {Format("L=%d", a.windowLength)};
      t.subtitles = {ComputedLine(a)};
      t.legends = {"Singular values"};
      // The flags of the eigenvalues mark the selection, not missing values.
      MaskedSeries singular = AllPresent(Curve(a.eigenvalues));
      // Square roots turn the eigenvalues into singular values.
      singular.SqrtEach();
      c.curves = {singular};
      // Each point's share, with its % unit, joins the readout of graph 0.
      if (a.shares != nullptr) c.readouts.push_back({0, "share", "%", AllPresent(*a.shares)});
      c.offersLogScale = true;
      break;
    }
    case PageEigenvectors: {
      layout(2, 1);
      const int count = a.eigenvectors != nullptr ? a.eigenvectors->cols() : 0;
      // Clamps k so that both k and k + 1 exist. With 10 columns, a first eigenvector of 12 shows
      // 9 and 10. With 0 or 1 columns, k is 1.
      const int k = std::clamp(d.firstEigenvector, 1, std::max(1, count - 1));
      for (int g = 0; g < 2; ++g) {
        const int j = k + g;
        t.titles[g] = Format("%s%d", "Eigenvector #", j);
        t.legends[g] = t.titles[g];
        // The period of the eigenvector, when known, beside its number.
        if (a.periods != nullptr && j >= 1 && static_cast<size_t>(j) <= a.periods->size()) {
          t.titles[g] += ",  T = " + PeriodText((*a.periods)[static_cast<size_t>(j) - 1]);
        }
        const double share =
            a.shares != nullptr && j <= a.shares->length() ? a.shares->value(j) : 0.0;
        t.subtitles[g] = Format("Share: %.2lf %s", share, "%");
        t.firstCaptions[g] = ComputedLine(a);
        c.curves.push_back(EigenvectorColumn(a.eigenvectors, j));
      }
      // A scroll bar appears only on panels larger than 480 x 240, and the graphs lose its width.
      if (width > 480 && height > 240) {
        c.showScrollBar = true;
        c.scrollBarX = width - PageContents::kScrollBarWidth;
        c.width = width - PageContents::kScrollBarWidth;
        // The eigenvectors computed (all L, or the leading k).
        const bool leadingOnly = a.computed > 0 && a.computed < a.windowLength;
        // Two eigenvectors are shown, so the last first position is one below the count: L = 20
        // with all computed gives 19.
        c.scrollMax = (leadingOnly ? a.computed : a.windowLength) - 1;
        c.scrollPosition = d.firstEigenvector;
      }
      break;
    }
    case PageReconstructed:
      layout(1, 1);
      t.titles = {"Reconstructed series"};
      t.subtitles = {SourceLine(d)};
      t.firstCaptions = {ParameterLine(d, a)};
      t.secondCaptions = {MethodsLine(a)};
      t.legends = {"Reconstructed series"};
      c.curves = {Curve(a.reconstructed)};
      if (HasResidualFill(a)) {
        // The fill without the residual's part, at each gap.
        layout(1, 2);
        t.titles = {"Reconstructed series"};
        t.subtitles = {SourceLine(d)};
        t.firstCaptions = {ParameterLine(d, a) + kSignalFillNote};
        t.secondCaptions = {MethodsLine(a)};
        t.legends = {"Reconstructed series", "Signal's fill at the gaps"};
        c.curves.push_back(SignalFill(a));
        // The fill curve's absent points are no gaps of the series, so they are not marked.
        c.missingMarks = {Graph::kMarkAll, Graph::kMarkNone};
      }
      break;
    case PageInitialAndReconstructed:
      layout(1, 2);
      t.titles = {"Initial and Reconstructed series"};
      t.subtitles = {SourceLine(d)};
      t.firstCaptions = {ParameterLine(d, a)};
      t.secondCaptions = {MethodsLine(a)};
      t.legends = {"Initial series",
                   d.cadzowResult ? "Rec. series (Cadzow)" : "Reconstructed series"};
      c.curves = {Curve(a.series), Curve(a.reconstructed)};
      if (HasResidualFill(a)) {
        // The reconstruction (signal + residual fill at the gaps), and the
        // signal's fill alone at each gap.
        layout(1, 3);
        t.titles = {"Initial and Reconstructed series"};
        t.subtitles = {SourceLine(d)};
        t.firstCaptions = {ParameterLine(d, a) + kSignalFillNote};
        t.secondCaptions = {MethodsLine(a)};
        t.legends = {"Initial series", "Reconstructed series", "Signal's fill at the gaps"};
        c.curves.push_back(SignalFill(a));
        // The fill is the third curve, after the series and the reconstruction; only the series
        // and the reconstruction get missing-value marks.
        c.missingMarks = {Graph::kMarkAll, Graph::kMarkAll, Graph::kMarkNone};
      }
      break;
    case PageResiduals:
      layout(1, 1);
      t.titles = {"Residuals"};
      t.subtitles = {SourceLine(d)};
      t.firstCaptions = {ParameterLine(d, a)};
      t.secondCaptions = {MethodsLine(a)};
      t.legends = {"Residuals"};
      c.curves = {Curve(a.residuals)};
      if (HasResidualFill(a)) {
        // The same relayout as the reconstructed page, with the residual's fill drawn over the
        // residuals.
        layout(1, 2);
        t.titles = {"Residuals"};
        t.subtitles = {SourceLine(d)};
        t.firstCaptions = {ParameterLine(d, a) + ";   the residual's fill at the gaps drawn apart"};
        t.secondCaptions = {MethodsLine(a)};
        t.legends = {"Residuals", "Residual's fill at the gaps"};
        c.curves.push_back(ResidualFillCurve(a));
        c.missingMarks = {Graph::kMarkAll, Graph::kMarkNone};
      }
      break;
    case PageDeviations:
      if (d.cadzowResult) {
        // Cadzow results: two graphs of deviation per iteration, with the flags cleared so that
        // every iteration is drawn.
        layout(2, 1);
        t.titles = {"Total deviation", "Deviation for missing values"};
        t.subtitles = {ComparedLine(d), ComparedLine(d)};
        t.firstCaptions = {"Axis X: number of iteration", "Axis X: number of iteration"};
        t.legends = {"Total deviation", "Deviation for missing values"};
        c.curves = {AllPresent(Curve(a.cadzowDeviationValid)),
                    AllPresent(Curve(a.cadzowDeviationMissing))};
      } else {
        layout(1, 2);
        t.titles = {"Reconstructed and compared series"};
        t.subtitles = {ComparedLine(d)};
        // Otherwise only the first value of each deviation series is quoted, reading 0 when it is
        // absent.
        t.firstCaptions = {Format("Total deviation - %lf", FirstValue(a.cadzowDeviationValid))};
        t.secondCaptions = {
            Format("Deviation for missing values - %lf", FirstValue(a.cadzowDeviationMissing))};
        t.legends = {"Reconstructed series", "Compared series"};
        // The compared series is copied straight from the document, not from the pipeline.
        c.curves = {Curve(a.reconstructed), d.comparisonSeries};
      }
      break;
    case PageWCorrelation:
    case PagePairs: {
      // These pages draw themselves. One graph is laid out for its texts, and no curves are set.
      c.ownRenderer = true;
      layout(1, 1);
      const int count = a.eigenvectors != nullptr ? a.eigenvectors->cols() : 0;
      // The pairs page scrolls only when more than kPairsPerPage + 1 eigenvectors exist. The
      // position is kept within 1..scrollMax.
      if (d.currentPage == PagePairs && width > 480 && height > 240 && count > kPairsPerPage + 1) {
        c.showScrollBar = true;
        c.scrollBarX = width - PageContents::kScrollBarWidth;
        c.width = width - PageContents::kScrollBarWidth;
        c.scrollMax = count - kPairsPerPage;
        c.scrollPosition = std::clamp(d.firstPair, 1, c.scrollMax);
      }
      break;
    }
    case PageForecast:
      MakeForecastContents(d, a, c);
      break;
    case PageCheckFilling:
      c.ownRenderer = true;
      layout(1, 1);
      t.titles = {"Check of the filling"};
      // The summary shows only with a cross-validation result; otherwise the subtitle stays empty.
      if (a.crossValidation != nullptr) t.subtitles = {a.crossValidation->Summary()};
      break;
    default:
      break;
  }
  return c;
}

}  // namespace vorel
