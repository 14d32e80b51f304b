// The door of the engine: a refused step leaves the analysis exactly as it
// was, results cannot be read before their step, a step drops what was
// computed from what it replaces, and the one mapping of the method codes.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TestSeries.h"
#include "engine/Exceptions.h"
#include "engine/SsaPipeline.h"

namespace vorel {
namespace {

using test::kNaN;
using test::MakeSeries;

// A wave of n values with the listed positions missing.
MaskedSeries Wave(int n, const std::vector<int>& missing = {}) {
  // Builds the base signal from the shared harmonic helper; its arguments are passed through
  // unchanged and not interpreted here.
  std::vector<double> x = test::Harmonic(n, 0.5, 1.0, 0.4, 9.0);
  // Adds a term in t squared, so the extra part has no fixed period in t.
  for (int t = 1; t <= n; ++t) x[t - 1] += 0.2 * std::sin(1.7 * t * t);
  // Positions are 1-based. Each listed one becomes NaN, which is how these tests mark a missing
  // value before MakeSeries turns the vector into a masked series.
  for (int t : missing) x[static_cast<size_t>(t - 1)] = kNaN;
  return MakeSeries(x);
}

// Everything an analysis holds, as its accessors give it.
struct Snapshot {
  // Series and settings are always captured. Every other field stays empty unless the pipeline
  // reports that its step has results.
  MaskedSeries series;
  AnalysisSettings settings;
  std::optional<HankelTrajectory> trajectory, kept;
  std::optional<Matrix> covariance, eigenvectors, selected;
  std::optional<MaskedSeries> eigenvalues, shares, reconstructed, residuals, columns, ratio,
      deviationsValid, deviationsMissing;
  std::optional<bool> byCadzow;
  std::optional<int> curvesWindowLength;

  // Each accessor is read only behind its has-step check. This lets a snapshot be taken at any
  // stage without touching an accessor that throws ExceptionStepNotRun.
  explicit Snapshot(const SsaPipeline& p) : series(p.series()), settings(p.settings()) {
    if (p.hasDecomposition()) {
      trajectory = p.trajectory();
      kept = p.keptTrajectory();
      covariance = p.covariance();
      eigenvectors = p.eigenvectors().values();
      eigenvalues = p.eigenvalues();
      shares = p.shares();
    }
    if (p.hasChoice()) selected = p.selectedEigenvectors().values();
    if (p.hasReconstruction()) {
      reconstructed = p.reconstructed();
      residuals = p.residuals();
      byCadzow = p.reconstructedByCadzow();
    }
    if (p.hasThresholdCurves()) {
      columns = p.columnsAfterDeletion();
      ratio = p.distortedRatio();
      curvesWindowLength = p.thresholdCurvesWindowLength();
    }
    if (p.hasDeviations()) {
      deviationsValid = p.cadzowDeviationValid();
      deviationsMissing = p.cadzowDeviationMissing();
    }
  }
  // Two snapshots are equal only if every field matches, including which optionals are set. A step
  // that computes a result the old state lacked therefore also counts as a change.
  bool operator==(const Snapshot& o) const {
    // Shapes are compared before values because Eigen's == is only defined for matrices of equal
    // size.
    const auto same = [](const std::optional<Matrix>& a, const std::optional<Matrix>& b) {
      return a.has_value() == b.has_value() &&
             (!a || (a->rows() == b->rows() && a->cols() == b->cols() && *a == *b));
    };
    return series == o.series && settings == o.settings && trajectory == o.trajectory &&
           kept == o.kept && same(covariance, o.covariance) && same(eigenvectors, o.eigenvectors) &&
           same(selected, o.selected) && eigenvalues == o.eigenvalues && shares == o.shares &&
           reconstructed == o.reconstructed && residuals == o.residuals && columns == o.columns &&
           ratio == o.ratio && deviationsValid == o.deviationsValid &&
           deviationsMissing == o.deviationsMissing && byCadzow == o.byCadzow &&
           curvesWindowLength == o.curvesWindowLength;
  }
};

// The settings of a whole analysis at L = 8: the three leading eigentriples,
// the projection, three Cadzow iterations at 10.
AnalysisSettings Whole() {
  // Window length 8 and threshold 2, as the settings test below confirms after Run.
  AnalysisSettings s = test::Settings(8, 2);
  s.eigentriples = test::Leading(8, 3);
  // 10 is at least L = 8. The refusals below show that a Cadzow window of 7, below L, is rejected.
  s.cadzowWindowLength = 10;
  s.cadzowIterations = 3;
  return s;
}

// An analysis through every step: covariance, choice, reconstruction, the
// threshold curves of L = 6 and the Cadzow iterations compared with the wave.
SsaPipeline Analysed() {
  // The gaps are at most 2 long, shorter than L = 8, so every step of Whole can run on this
  // series.
  SsaPipeline p(Wave(40, {7, 8, 20, 33}));
  const AnalysisSettings s = Whole();
  p.Run(s);
  // The threshold curves take their own window length, here 6, separate from the decomposition's
  // 8.
  p.ComputeThresholdCurves(6);
  NullProgress progress;
  const MaskedSeries reference = Wave(40);
  // A complete run with a reference is expected to return no value. That way every result,
  // deviations included, exists before the refusals start.
  EXPECT_FALSE(p.RunCadzowIterations(s, progress, &reference).has_value());
  return p;
}

// One refused step. prepare builds a fresh pipeline for each case, so no case sees another's
// state, and message is the exact text the exception must carry.
struct Refusal {
  const char* name;
  std::function<SsaPipeline()> prepare;
  std::function<void(SsaPipeline&)> step;
  std::string message;
};

TEST(PipelineDoor, ARefusedStepLeavesTheAnalysisExactlyAsItWas) {
  NullProgress progress;
  // Copies the whole-analysis settings and applies a single change, so each refusal differs from
  // Whole in one field.
  const auto with = [](auto change) {
    AnalysisSettings s = Whole();
    change(s);
    return s;
  };
  // A series whose gap of 9 values is longer than L: no principal components.
  const auto longGap = [] {
    // Missing x(15)..x(23) is a run of 9 > L = 8, so some lagged vectors have no present
    // component. Run still succeeds here with the default reconstruction method.
    SsaPipeline p(Wave(40, {15, 16, 17, 18, 19, 20, 21, 22, 23}));
    AnalysisSettings s = test::Settings(8, 8);
    s.eigentriples = test::Leading(8, 2);
    p.Run(s);
    return p;
  };
  // Every eigentriple of a series with a gap: the PI projector cannot apply.
  const auto allChosen = [] {
    // Runs with three of the four eigentriples, then chooses all four afterwards. Only the later
    // PI-projector reconstruction is then the step that gets refused.
    SsaPipeline p(Wave(40, {20}));
    AnalysisSettings s = test::Settings(4, 4);
    s.eigentriples = test::Leading(4, 3);
    p.Run(s);
    p.SelectEigentriples(test::Leading(4, 4));
    return p;
  };
  const std::vector<Refusal> refusals = {
      {"covariance: window length 1", Analysed,
       [&](SsaPipeline& p) { p.Decompose(with([](AnalysisSettings& s) { s.windowLength = 1; })); },
       ExceptionWindowLength::kMessage},
      {"covariance: window length N", Analysed,
       [&](SsaPipeline& p) { p.Decompose(with([](AnalysisSettings& s) { s.windowLength = 40; })); },
       ExceptionWindowLength::kMessage},
      {"covariance: negative threshold", Analysed,
       [&](SsaPipeline& p) { p.Decompose(with([](AnalysisSettings& s) { s.threshold = -1; })); },
       ExceptionThresholdOutOfRange::kMessage},
      {"covariance: threshold above L", Analysed,
       [&](SsaPipeline& p) { p.Decompose(with([](AnalysisSettings& s) { s.threshold = 9; })); },
       ExceptionThresholdOutOfRange::kMessage},
      {"covariance: every lagged vector deleted", Analysed,
       [&](SsaPipeline& p) {
         // With N = 40 and L = 30 there are K = 11 columns, spanning x(j)..x(j+29) for j = 1..11.
         // Every one of them contains x(20). Threshold 0 drops each column with a missing value,
         // so none is left.
         p.Decompose(with([](AnalysisSettings& s) {
           s.windowLength = 30;
           s.threshold = 0;
         }));
       },
       ExceptionThresholdDeleteAllVectors::kMessage},
      {"covariance: unknown method", Analysed,
       [&](SsaPipeline& p) {
         // 7 is none of the enumerators, so the decomposition finds no covariance method to apply.
         p.Decompose(with(
             [](AnalysisSettings& s) { s.covarianceMethod = static_cast<CovarianceMethod>(7); }));
       },
       ExceptionUnknownCovarianceMethod::kMessage},
      {"threshold curves: window length N", Analysed,
       [](SsaPipeline& p) { p.ComputeThresholdCurves(40); }, ExceptionWindowLength::kMessage},
      {"choice: none", Analysed, [](SsaPipeline& p) { p.SelectEigentriples(test::Leading(8, 0)); },
       ExceptionNoEVSelected::kMessage},
      {"choice: beyond L", Analysed,
       [](SsaPipeline& p) {
         // Ten flags with eigentriple 9 chosen while L = 8. The expected message is built from
         // that eigentriple and window length.
         p.SelectEigentriples(test::Chosen(10, {1, 9}));
       },
       ExceptionEigentripleOutOfRange(9, 8).message()},
      {"reconstruction: unknown method", Analysed,
       [&](SsaPipeline& p) {
         // 9 is no reconstruction enumerator; the mapped codes are 0, 1 and 17 to 20.
         p.Reconstruct(with([](AnalysisSettings& s) {
           s.reconstructionMethod = static_cast<ReconstructionMethod>(9);
         }));
       },
       ExceptionUnknownReconstructionMethod::kMessage},
      {"reconstruction: principal components over a long gap", longGap,
       [](SsaPipeline& p) {
         AnalysisSettings s = p.settings();
         s.reconstructionMethod = ReconstructionMethod::kPrincipalComponents;
         p.Reconstruct(s);
       },
       ExceptionImposibleToCombine::kMessage},
      {"reconstruction: the projection fails", allChosen,
       [](SsaPipeline& p) {
         AnalysisSettings s = p.settings();
         s.validEntriesMethod = ValidEntriesMethod::kPiProjector;
         p.Reconstruct(s);
       },
       ExceptionProjectorPi::kMessage},
      {"Cadzow: window length below L", Analysed,
       [&](SsaPipeline& p) {
         // The Cadzow window must not be below L = 8; the next case shows N = 40 is refused as
         // well.
         p.RunCadzowIterations(with([](AnalysisSettings& s) { s.cadzowWindowLength = 7; }),
                               progress, nullptr);
       },
       ExceptionWrongCadzowWL::kMessage},
      {"Cadzow: window length N", Analysed,
       [&](SsaPipeline& p) {
         p.RunCadzowIterations(with([](AnalysisSettings& s) { s.cadzowWindowLength = 40; }),
                               progress, nullptr);
       },
       ExceptionWrongCadzowWL::kMessage},
      {"Cadzow: no iteration", Analysed,
       [&](SsaPipeline& p) {
         p.RunCadzowIterations(with([](AnalysisSettings& s) { s.cadzowIterations = 0; }), progress,
                               nullptr);
       },
       ExceptionWrongCadzowIterationsNumber::kMessage},
      {"Cadzow: comparison of another length", Analysed,
       [&](SsaPipeline& p) {
         // A reference of 39 values against a series of 40 must be refused before any iteration
         // starts.
         const MaskedSeries shorter = Wave(39);
         p.RunCadzowIterations(Whole(), progress, &shorter);
       },
       ExceptionLengthsDiffer::kMessage},
      {"comparison of another length", Analysed, [](SsaPipeline& p) { p.Compare(Wave(41)); },
       ExceptionLengthsDiffer::kMessage},
  };
  // For each case: build the pipeline, snapshot it, attempt the step, and require both the exact
  // message and an unchanged snapshot.
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    SsaPipeline p = r.prepare();
    const Snapshot before(p);
    try {
      r.step(p);
      ADD_FAILURE() << "not refused";
    } catch (const AbstractException& e) {
      EXPECT_EQ(e.message(), r.message);
    }
    // The state is compared even when the step threw, since a refusal must not leave partial
    // results behind.
    EXPECT_TRUE(Snapshot(p) == before);
  }
}

TEST(PipelineDoor, SeriesRefusalsComeFirst) {
  // Too few present values for any window; no series at all.
  SsaPipeline few(MakeSeries({1, kNaN, 2, kNaN, kNaN}));
  // The series has 5 values with only 2 present, and no window length suits it. Decompose refuses
  // for that reason before looking at the settings.
  const Snapshot before(few);
  EXPECT_THROW(few.Decompose(test::Settings(2)), ExceptionNoConvenientWindowLength);
  EXPECT_TRUE(Snapshot(few) == before);
  SsaPipeline none;
  EXPECT_THROW(none.Decompose(test::Settings(2)), ExceptionNoConvenientWindowLength);
  // Length 2 is refused and 3 accepted, so 3 is the shortest series this check allows.
  EXPECT_THROW(SsaPipeline::CheckSeriesLength(2), ExceptionSeriesTooShort);
  EXPECT_NO_THROW(SsaPipeline::CheckSeriesLength(3));
}

// The L x L matrices of the full decomposition at L = 100,000 take 80 GB
// each: refused before anything of that size is allocated, the analysis at
// L = 10 kept. The message names the largest window length that fits and
// that the leading eigentriples alone would let this one fit.
TEST(PipelineDoor, AnAnalysisThatCannotFitIsRefusedAndTheOldOneKept) {
  // 200001 values first get a small analysis at L = 10, threshold 0. That analysis is the state
  // that must survive the refused one.
  SsaPipeline p(Wave(200001));
  AnalysisSettings s = test::Settings(10, 0);
  p.Decompose(s);
  const Snapshot before(p);
  s.SetWindowLength(100000);
  s.eigentriplesComputed = AnalysisSettings::kComputeAll;
  try {
    p.Decompose(s);
    ADD_FAILURE() << "not refused";
  } catch (const ExceptionNotEnoughMemory& e) {
    // Only the prefix is compared, since the rest of the message depends on the memory figures
    // computed at run time.
    const std::string prefix = ExceptionNotEnoughMemory(200001, 100000, 0).message();
    EXPECT_EQ(e.message().substr(0, prefix.size()), prefix);
    EXPECT_NE(e.message().find("\nThe largest window length that fits is "), std::string::npos)
        << e.message();
    EXPECT_NE(e.message().find("\nWindow length 100000 fits with the leading eigentriples only."),
              std::string::npos)
        << e.message();
  }
  EXPECT_TRUE(Snapshot(p) == before);
}

// Each result reads only after its step; a step drops the results that were
// computed from what it replaces.
TEST(PipelineDoor, ResultsBeforeTheirStepFailLoudly) {
  // A result accessor and the step that produces it. The test expects ExceptionStepNotRun whenever
  // that step has no results.
  struct Accessor {
    const char* name;
    std::function<void(const SsaPipeline&)> read;
    int step;  // 1 covariance, 2 choice, 3 reconstruction, 4 curves, 5 deviations
  };
  const std::vector<Accessor> accessors = {
      {"trajectory", [](const SsaPipeline& p) { p.trajectory(); }, 1},
      {"keptTrajectory", [](const SsaPipeline& p) { p.keptTrajectory(); }, 1},
      {"covariance", [](const SsaPipeline& p) { p.covariance(); }, 1},
      {"eigenvalues", [](const SsaPipeline& p) { p.eigenvalues(); }, 1},
      {"shares", [](const SsaPipeline& p) { p.shares(); }, 1},
      {"eigenvectors", [](const SsaPipeline& p) { p.eigenvectors(); }, 1},
      {"selectedCount", [](const SsaPipeline& p) { p.selectedCount(); }, 1},
      {"selectedEigenvectors", [](const SsaPipeline& p) { p.selectedEigenvectors(); }, 2},
      {"applicability", [](const SsaPipeline& p) { p.applicability(); }, 2},
      {"reconstructed", [](const SsaPipeline& p) { p.reconstructed(); }, 3},
      {"residuals", [](const SsaPipeline& p) { p.residuals(); }, 3},
      {"reconstructedByCadzow", [](const SsaPipeline& p) { p.reconstructedByCadzow(); }, 3},
      {"columnsAfterDeletion", [](const SsaPipeline& p) { p.columnsAfterDeletion(); }, 4},
      {"distortedRatio", [](const SsaPipeline& p) { p.distortedRatio(); }, 4},
      {"thresholdCurvesWindowLength", [](const SsaPipeline& p) { p.thresholdCurvesWindowLength(); },
       4},
      {"cadzowDeviationValid", [](const SsaPipeline& p) { p.cadzowDeviationValid(); }, 5},
      {"cadzowDeviationMissing", [](const SsaPipeline& p) { p.cadzowDeviationMissing(); }, 5},
  };
  // ran[k]: whether step k has results.
  const auto expectAvailable = [&](const SsaPipeline& p, const std::vector<int>& ran,
                                   const std::string& when) {
    // ran is indexed by step number 1..5, and ran[0] is unused, so each vector below has six
    // entries.
    EXPECT_EQ(p.hasDecomposition(), ran[1] != 0) << when;
    EXPECT_EQ(p.hasChoice(), ran[2] != 0) << when;
    EXPECT_EQ(p.hasReconstruction(), ran[3] != 0) << when;
    EXPECT_EQ(p.hasThresholdCurves(), ran[4] != 0) << when;
    EXPECT_EQ(p.hasDeviations(), ran[5] != 0) << when;
    for (const Accessor& a : accessors) {
      if (ran[static_cast<size_t>(a.step)] != 0) {
        EXPECT_NO_THROW(a.read(p)) << a.name << " " << when;
      } else {
        try {
          a.read(p);
          ADD_FAILURE() << a.name << " read " << when;
        } catch (const ExceptionStepNotRun& e) {
          // rfind with position 0 checks that the message starts with this text.
          EXPECT_EQ(e.message().rfind("Attention!\nThe ", 0), 0u) << e.message();
          EXPECT_NE(e.message().find("has not been computed"), std::string::npos);
        }
      }
    }
  };
  const AnalysisSettings s = Whole();
  SsaPipeline p(Wave(40, {7, 8, 20, 33}));
  // With only a series set, every step that needs an earlier one is refused.
  expectAvailable(p, {0, 0, 0, 0, 0, 0}, "with the series only");
  EXPECT_THROW(p.Reconstruct(s), ExceptionStepNotRun);
  NullProgress progress;
  EXPECT_THROW(p.RunCadzowIterations(s, progress, nullptr), ExceptionStepNotRun);
  EXPECT_THROW(p.Compare(Wave(40)), ExceptionStepNotRun);
  EXPECT_THROW(p.CheckCadzowWindowLength(10), ExceptionStepNotRun);
  // The threshold curves need no decomposition, and they remain through every later step until a
  // new series is set.
  p.ComputeThresholdCurves(6);
  expectAvailable(p, {0, 0, 0, 0, 1, 0}, "after the curves");
  p.Decompose(s);
  expectAvailable(p, {0, 1, 0, 0, 1, 0}, "after the covariance step");
  // Decompose with eigentriples in its settings still makes no choice, so reconstruction stays
  // refused until SelectEigentriples.
  EXPECT_THROW(p.Reconstruct(s), ExceptionStepNotRun);
  p.SelectEigentriples(s.eigentriples);
  expectAvailable(p, {0, 1, 1, 0, 1, 0}, "after the choice");
  p.Reconstruct(s);
  expectAvailable(p, {0, 1, 1, 1, 1, 0}, "after the reconstruction");
  // Comparing with a series of the same length yields the deviation results, step 5.
  p.Compare(Wave(40));
  expectAvailable(p, {0, 1, 1, 1, 1, 1}, "after the comparison");
  // A new reconstruction drops the deviations computed from the previous one.
  p.Reconstruct(s);
  expectAvailable(p, {0, 1, 1, 1, 1, 0}, "after a new reconstruction");
  // The Cadzow iterations produce deviations even without a reference series, and mark the
  // reconstruction as coming from Cadzow.
  ASSERT_FALSE(p.RunCadzowIterations(s, progress, nullptr).has_value());
  expectAvailable(p, {0, 1, 1, 1, 1, 1}, "after the Cadzow iterations");
  EXPECT_TRUE(p.reconstructedByCadzow());
  // A new choice drops the reconstruction and the deviations but keeps the decomposition and the
  // curves.
  p.SelectEigentriples(test::Leading(8, 2));
  expectAvailable(p, {0, 1, 1, 0, 1, 0}, "after a new choice");
  p.Reconstruct(s);
  p.Compare(Wave(40));
  // A new decomposition also drops the choice, and the chosen eigentriples in the settings become
  // empty.
  p.Decompose(s);
  expectAvailable(p, {0, 1, 0, 0, 1, 0}, "after a new covariance step");
  EXPECT_EQ(p.settings().eigentriples, std::vector<unsigned char>{});
  // A new series drops every result, curves included, and resets the settings to their defaults.
  p.SetSeries(Wave(30));
  expectAvailable(p, {0, 0, 0, 0, 0, 0}, "after a new series");
  EXPECT_TRUE(p.settings() == AnalysisSettings());
}

// The settings a result was computed with stay those of the result: a later
// step's settings do not leak into an earlier one's.
TEST(PipelineDoor, SettingsAreThoseOfTheResults) {
  SsaPipeline p(Wave(40, {7, 8, 20, 33}));
  AnalysisSettings s = Whole();
  s.covarianceMethod = CovarianceMethod::kToeplitz;
  p.Run(s);
  EXPECT_EQ(p.settings().windowLength, 8);
  EXPECT_EQ(p.settings().threshold, 2);
  EXPECT_EQ(p.settings().covarianceMethod, CovarianceMethod::kToeplitz);
  EXPECT_EQ(p.settings().eigentriples, test::Leading(8, 3));
  EXPECT_EQ(p.settings().reconstructionMethod, ReconstructionMethod::kProjection);
  // No Cadzow run yet: its fields are the defaults, not those asked for.
  EXPECT_EQ(p.settings().cadzowWindowLength, AnalysisSettings().cadzowWindowLength);
  NullProgress progress;
  ASSERT_FALSE(p.RunCadzowIterations(s, progress, nullptr).has_value());
  EXPECT_EQ(p.settings().cadzowWindowLength, 10);
  EXPECT_EQ(p.settings().cadzowIterations, 3);
  // Choices shorter than L are read with the missing entries unchosen.
  p.SelectEigentriples({0, 1});
  EXPECT_EQ(p.settings().eigentriples, test::Chosen(8, {2}));
  EXPECT_EQ(p.selectedCount(), 1);
}

// --- the one mapping ----------------------------------------------------------

template <class Method>
void ExpectRoundTrips(const std::vector<std::pair<int, std::string>>& expected) {
  // The rows are checked in table order against expected. Each row's code and name must map back
  // to its method, and all three must be distinct from every earlier row.
  const auto rows = MethodCodes<Method>();
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    const Method m = rows[k].method;
    EXPECT_EQ(CodeOf(m), expected[k].first);
    EXPECT_EQ(NameOf(m), expected[k].second);
    EXPECT_EQ(MethodOfCode<Method>(expected[k].first), m);
    EXPECT_EQ(MethodOfName<Method>(expected[k].second), m);
    // Every method has its own number and name.
    for (size_t j = 0; j < k; ++j) {
      EXPECT_NE(rows[j].method, m);
      EXPECT_NE(rows[j].code, rows[k].code);
      EXPECT_NE(rows[j].name, rows[k].name);
    }
  }
}

TEST(MethodCodes, EveryCodeRoundTrips) {
  ExpectRoundTrips<CovarianceMethod>({{2, "svd"}, {3, "toeplitz"}});
  ExpectRoundTrips<ReconstructionMethod>({{0, "pc"},
                                          {1, "projection"},
                                          {17, "iterative"},
                                          {18, "state-space"},
                                          {19, "linear"},
                                          {20, "combined"}});
  ExpectRoundTrips<CentringMethod>({{0, "none"}, {1, "mean"}, {2, "line"}});
  ExpectRoundTrips<ResidualFillMethod>({{0, "none"}, {1, "linear"}, {2, "ar"}});
  // Table order is not sorted by code: cnv, 11, comes before pi, 10.
  ExpectRoundTrips<ValidEntriesMethod>({{11, "cnv"}, {10, "pi"}});
  ExpectRoundTrips<MissingEntriesMethod>({{12, "simultaneous"},
                                          {13, "left"},
                                          {14, "right"},
                                          {15, "both-middle"},
                                          {16, "both-average"}});
  // The enumerators name what the numbers stand for.
  EXPECT_EQ(CodeOf(CovarianceMethod::kToeplitz), 3);
  EXPECT_EQ(CodeOf(ReconstructionMethod::kPrincipalComponents), 0);
  EXPECT_EQ(CodeOf(ValidEntriesMethod::kPiProjector), 10);
  EXPECT_EQ(CodeOf(MissingEntriesMethod::kBothSidesToMiddle), 15);
}

TEST(MethodCodes, UnknownNumbersAndNamesHaveNoMethod) {
  // Codes of other method kinds are not accepted either. For example, 12 is a missing-entries code
  // but not a valid-entries one.
  for (int code : {-1, 1, 4, 9}) EXPECT_FALSE(MethodOfCode<CovarianceMethod>(code)) << code;
  for (int code : {-1, 2, 10}) EXPECT_FALSE(MethodOfCode<ReconstructionMethod>(code)) << code;
  for (int code : {9, 12, 0}) EXPECT_FALSE(MethodOfCode<ValidEntriesMethod>(code)) << code;
  for (int code : {11, 17, 0}) EXPECT_FALSE(MethodOfCode<MissingEntriesMethod>(code)) << code;
  // Name lookup is exact: "SVD" does not match "svd", and "both" does not match either both-*
  // name.
  EXPECT_FALSE(MethodOfName<CovarianceMethod>("SVD"));
  EXPECT_FALSE(MethodOfName<ReconstructionMethod>(""));
  EXPECT_FALSE(MethodOfName<MissingEntriesMethod>("both"));
  // A value outside the enumerators gets code -1 and an empty name.
  EXPECT_EQ(CodeOf(static_cast<CovarianceMethod>(9)), -1);
  EXPECT_TRUE(NameOf(static_cast<MissingEntriesMethod>(9)).empty());
}

TEST(MethodCodes, PriorityRoundTrips) {
  // A permutation of the five missing-entries codes, 12 to 16. Index 0 is 16 (both-average) and
  // index 3 is 13 (left).
  const std::array<int, 5> codes{16, 12, 14, 13, 15};
  const std::optional<MissingEntriesPriority> priority = PriorityOfCodes(codes);
  ASSERT_TRUE(priority);
  EXPECT_EQ((*priority)[0], MissingEntriesMethod::kBothSidesAveraging);
  EXPECT_EQ((*priority)[3], MissingEntriesMethod::kLeftSequential);
  EXPECT_EQ(CodesOf(*priority), codes);
  EXPECT_EQ(CodesOf(kDefaultMissingEntriesPriority), (std::array<int, 5>{12, 13, 14, 15, 16}));
  // 11 is a valid-entries code, not a missing-entries one, so this list gives no priority.
  EXPECT_FALSE(PriorityOfCodes({12, 13, 14, 15, 11}));
}

TEST(AnalysisSettings, ChooseEigentriplesAndTheFollowingCadzowWindow) {
  AnalysisSettings s;
  // Ranges are 1-based and inclusive, and each call adds to the earlier choice. (2,3) then (5,5)
  // gives flags of length 5 with 2, 3 and 5 set.
  s.ChooseEigentriples(2, 3);
  s.ChooseEigentriples(5, 5);
  EXPECT_EQ(s.eigentriples, test::Chosen(5, {2, 3, 5}));
  s.ChooseEigentriples(3, 1);  // empty range
  // A range that starts at 0 is ignored as a whole: eigentriple 1 is not added even though 1 lies
  // in 0..2.
  s.ChooseEigentriples(0, 2);  // eigentriples count from 1
  EXPECT_EQ(s.eigentriples, test::Chosen(5, {2, 3, 5}));
  EXPECT_NO_THROW(SsaPipeline::CheckEigentriples(s.eigentriples, 5));
  try {
    SsaPipeline::CheckEigentriples(s.eigentriples, 4);
    ADD_FAILURE() << "eigentriple 5 of L = 4 accepted";
  } catch (const ExceptionEigentripleOutOfRange& e) {
    EXPECT_EQ(e.eigentriple(), 5);
    EXPECT_EQ(e.windowLength(), 4);
  }
  // A Cadzow window of 30 becomes 12 when the window length is set to 12.
  s.cadzowWindowLength = 30;
  s.SetWindowLength(12);
  EXPECT_EQ(s.windowLength, 12);
  EXPECT_EQ(s.cadzowWindowLength, 12);
}

}  // namespace
}  // namespace vorel
