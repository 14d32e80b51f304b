#pragma once

namespace vorel {

// The pages of the view (CVorelDoc::currentPage and highestPage). Every page
// from PageAdditionalInfo on has a graph of its own: graph index = page - 21.
enum ViewPage : int {
  PageEmpty = 20,
  PageAdditionalInfo = 21,
  PageInitialSeries = 22,
  PageSingularValues = 23,
  PageEigenvectors = 24,
  PageReconstructed = 25,
  PageInitialAndReconstructed = 26,
  PageResiduals = 27,
  PageDeviations = 28,
  // The pages of the signal's tools, after the analysis' own: the
  // w-correlation matrix and the eigenvector pairs (beside the eigenvectors),
  // the forecast (beside the initial and reconstructed series).
  PageWCorrelation = 29,
  PagePairs = 30,
  PageForecast = 31,
  // The check of the filling: the cross-validated error of each fill.
  PageCheckFilling = 32,
};

// The last page code.
inline constexpr int kLastPage = PageCheckFilling;

inline constexpr int GraphIndexOfPage(int page) { return page - PageAdditionalInfo; }

}  // namespace vorel
