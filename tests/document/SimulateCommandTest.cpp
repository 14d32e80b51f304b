// "Simulate series": the simulation dialog and the command that replaces the
// series by the sum of the components.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>

#include "SeriesToolsFixture.h"
#include "cli/BatchRun.h"
#include "document/dialogs/CDialogSeriesSimulation.h"

namespace vorel::test {
namespace {

using S = CDialogSeriesSimulation;

// Expected text when OK is pressed with no component in the list. The rows at the end of the file
// show that this check comes first: an empty list with length 2 still gets this text, not the
// length text.
constexpr const char* kEmptySeries = "Attention!\nThere is an empty series selected.";
// Expected text when the list has components but the length is 2. It is compared verbatim, so any
// change to the command's wording must be copied here.
constexpr const char* kShortSeries =
    "Attention!\nThe series length must be more than 2, because for series length less than 2 "
    "there is no convenient window length.\nEnter another value, please.";

// The generators written out from their definition: x := 663608941 x mod 2^32
// from the seed 11, u = x * 2.32830643654e-10, normal values by the polar
// method in pairs.
class ReferenceNoise {
 public:
  // Advances the state by one multiplicative step and returns it times the constant from the
  // comment above; each call uses exactly one step of the sequence.
  double Uniform() {
    // The product is formed in unsigned 64-bit: 663608941 is below 2^30 and x_ below 2^32, so it
    // stays below 2^62 and the modulus is exact; the cast back then keeps that remainder.
    x_ = static_cast<std::uint32_t>(663608941ull * x_ % 4294967296ull);
    return x_ * 2.32830643654e-10;
  }
  // One accepted pair gives two values: the first is returned now, the second is cached and
  // returned by the next call without drawing. The command's own draws must follow this same order
  // for the exact comparisons below to hold.
  double Normal() {
    if (pending_) {
      pending_ = false;
      return cached_;
    }
    double y1, y2, s;
    // Pairs with s >= 1 fall outside the unit disc and are drawn again, each retry consuming two
    // more uniform values.
    do {
      y1 = 2 * Uniform() - 1;
      y2 = 2 * Uniform() - 1;
      s = y1 * y1 + y2 * y2;
    } while (s >= 1);
    // Scales both coordinates; for example, s = 0.25 gives f = sqrt(-2 ln 0.25 / 0.25) =
    // sqrt(11.09), about 3.33.
    const double f = std::sqrt(-2 * std::log(s) / s);
    cached_ = y2 * f;
    pending_ = true;
    return y1 * f;
  }

 private:
  // Every new ReferenceNoise starts again from the seed, so it matches a generator that has drawn
  // nothing since the start.
  std::uint32_t x_ = 11;
  double cached_ = 0;
  bool pending_ = false;
};

// Fills the cosine's four fields in order and presses its add button; returns the same script so
// the caller can chain more steps onto this dialog.
DialogScript& AddCosine(DialogScript& s, const char* A, const char* gamma, const char* alpha,
                        const char* phi) {
  return s.Type(S::kIdA, A)
      .Type(S::kIdGamma, gamma)
      .Type(S::kIdAlpha, alpha)
      .Type(S::kIdPhi, phi)
      .Press(S::kIdAddCosine);
}

std::vector<std::string> ListOf(DialogControls& c) { return c.Lines(S::kIdComponents); }

TEST_F(SeriesToolsTest, CosinePlusNoiseIsTheBatchToolsSeriesAfterAFreshStart) {
  DialogScript& s = host.Expect("CDialogSeriesSimulation").Do([](Dialog&, DialogControls& c) {
    EXPECT_EQ(c.Text(S::kIdCaption), "Series simulation");
    EXPECT_EQ(c.Text(kIdOk), "Simulate");
    EXPECT_EQ(c.Text(S::kIdLength), "100");
    // The first three checks are the dialog's defaults before any entry: length 100, noise
    // standard 1 and amplitude 1.
    EXPECT_EQ(c.State(S::kIdUniform), 1) << "N(0,S) is chosen at first";
    EXPECT_EQ(c.Text(S::kIdStandard), "1");
    EXPECT_EQ(c.Text(S::kIdA), "1");
    EXPECT_TRUE(ListOf(c).empty());
  });
  AddCosine(s, "2", "0", "0.1", "0.25")
      .Type(S::kIdStandard, "0.5")
      .Press(S::kIdAddNoise)
      .Do([](Dialog&, DialogControls& c) {
        // A cosine line shows its four parameters with three decimals, and a normal noise line
        // shows its standard deviation.
        EXPECT_EQ(ListOf(c), (std::vector<std::string>{
                                 "2.000 * exp (0.000 * n) cos (2 * Pi * 0.100 * n + 2 * Pi *0.250)",
                                 "noise N(0,0.500)"}));
      })
      .Ok();
  doc->ExecuteCommand(kCmdSimulateSeries);

  const int N = 100;
  ASSERT_EQ(doc->pipeline.length(), N);
  ReferenceNoise noise;
  for (int j = 1; j <= N; ++j) {
    // The cosine is sampled from n = 0, so index j uses n = j - 1; j = 1 gives 2 cos(pi/2), which
    // is 0 up to rounding. One normal draw is taken per value, in series order.
    const double cosine = 2 * std::cos(2 * M_PI * (0.1 * (j - 1) + 0.25));
    EXPECT_NEAR(doc->pipeline.series().value(j), cosine + 0.5 * noise.Normal(), 1e-12) << j;
  }
  // Equal series here mean the loaded copy and the analysed one hold the same draws, not two
  // separate simulations.
  EXPECT_EQ(doc->loadedSeries, doc->pipeline.series()) << "the same draws enter both";
  EXPECT_EQ(doc->pipeline.series().CountValid(), N);
  EXPECT_EQ(doc->editFlags.length(), N);
  EXPECT_EQ(doc->editFlags.CountValid(), N);
  EXPECT_FALSE(doc->seriesFromFile);
  ASSERT_EQ(doc->sourceComponents.size(), 2u);
  EXPECT_EQ(doc->sourceComponents[1]->kind(), "noiseG");
  // Half of N = 100; both the analysis and the Cadzow window lengths are set from the new length.
  EXPECT_EQ(doc->settings.windowLength, 50);
  EXPECT_EQ(doc->settings.cadzowWindowLength, 50);
  ExpectSteps(31, 22, 22);
  EXPECT_TRUE(host.messages.empty());

  // vorel-batch, which starts as the program does, draws the same noise.
  std::ostringstream out, err;
  const std::string json = dir + "/batch.json";
  // The batch tool's JSON values are compared with EXPECT_EQ, not within a tolerance, so it must
  // reproduce the same seed and draw order bit for bit.
  ASSERT_EQ(
      RunBatch({"--simulate", "cosine:2,0,0.1,0.25;normal:0.5", "--length", "100", "--json", json},
               out, err),
      0)
      << err.str();
  std::ifstream in(json);
  const nlohmann::json j = nlohmann::json::parse(in);
  const auto& values = j.at("series");
  ASSERT_EQ(values.size(), static_cast<size_t>(N));
  for (int t = 1; t <= N; ++t) {
    EXPECT_EQ(values[static_cast<size_t>(t - 1)].get<double>(), doc->pipeline.series().value(t))
        << t;
  }
}

TEST_F(SeriesToolsTest, WindowLengthIsHalfTheLengthRoundedUp) {
  // The window length is (N + 1) / 2 in integer division: 3 gives 2, 4 gives 2, 5 gives 3.
  const std::vector<std::pair<int, int>> cases{{3, 2}, {4, 2}, {5, 3}, {100, 50}};
  for (const auto& [N, L] : cases) {
    SCOPED_TRACE(N);
    host.Expect("CDialogSeriesSimulation")
        .Do([](Dialog& d, DialogControls&) {
          // The dialog reopens with the previous list, so without this each run would add one more
          // 2.5 constant and the values would become 5.0, 7.5 and so on.
          static_cast<S&>(d).components.clear();  // the previous list is offered again
        })
        .Type(S::kIdValue, "2.5")
        .Press(S::kIdAddConstant)
        .Type(S::kIdLength, std::to_string(N))
        .Ok();
    doc->ExecuteCommand(kCmdSimulateSeries);
    ASSERT_EQ(doc->pipeline.length(), N);
    EXPECT_EQ(doc->settings.windowLength, L);
    EXPECT_EQ(doc->pipeline.series().CountValid(), N);
    for (int t = 1; t <= N; ++t) EXPECT_EQ(doc->pipeline.series().value(t), 2.5);
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SeriesToolsTest, SumOfConstantAndCosineSampledFromZero) {
  DialogScript& s =
      host.Expect("CDialogSeriesSimulation").Type(S::kIdValue, "1").Press(S::kIdAddConstant);
  AddCosine(s, "1", "0", "0.25", "0").Type(S::kIdLength, "6").Ok();
  doc->ExecuteCommand(kCmdSimulateSeries);
  // 1 + cos(2 pi 0.25 n) for n = 0..5: cos takes 1, 0, -1, 0, 1, 0 in turn, giving 2, 1, 0, 1, 2,
  // 1.
  const std::vector<double> expected{2, 1, 0, 1, 2, 1};  // 1 + cos(pi n / 2)
  ASSERT_EQ(doc->pipeline.length(), 6);
  for (int t = 1; t <= 6; ++t) EXPECT_NEAR(doc->pipeline.series().value(t), expected[t - 1], 1e-12);
}

// The dialog's buttons: a field that does not read adds nothing; delete
// removes the selected entry only; the texts of the kinds.
TEST_F(SeriesToolsTest, SimulationDialogButtons) {
  // "abc" is refused as a number. With a valid value, "ten" in the length field is still refused
  // as an integer, so the add button also reads the length. The check after "10" confirms neither
  // refused press added anything.
  host.Expect("CDialogSeriesSimulation")
      .Type(S::kIdValue, "abc")
      .Press(S::kIdAddConstant)
      .Type(S::kIdValue, "3")
      .Type(S::kIdLength, "ten")
      .Press(S::kIdAddConstant)
      .Type(S::kIdLength, "10")
      .Do([](Dialog&, DialogControls& c) { EXPECT_TRUE(ListOf(c).empty()); })
      .Press(S::kIdAddConstant)
      .Choose(S::kIdUniform, 0)
      .Type(S::kIdStandard, "1")
      .Press(S::kIdAddNoise)
      .Type(S::kIdValue, "-1.25")
      .Press(S::kIdAddConstant)
      .Do([](Dialog&, DialogControls& c) {
        // A uniform noise on [-a, a] has standard deviation a / sqrt 3, so standard 1 gives a =
        // sqrt 3, about 1.732.
        EXPECT_EQ(ListOf(c),
                  (std::vector<std::string>{
                      "3.000", "uniform noise in [-1.732 ; 1.732], standard = 1.000", "-1.250"}));
      })
      .Press(S::kIdDelete)  // nothing selected
      .Select(S::kIdComponents, {1})
      .Press(S::kIdDelete)
      .Do([](Dialog&, DialogControls& c) {
        // Only the entry selected at index 1 was removed. The series is then 3 + (-1.25) = 1.75 at
        // every point, as checked below.
        EXPECT_EQ(ListOf(c), (std::vector<std::string>{"3.000", "-1.250"}));
      })
      .Ok();
  doc->ExecuteCommand(kCmdSimulateSeries);
  EXPECT_EQ(host.messageTexts(),
            (std::vector<std::string>{"Please enter a number.", "Please enter an integer."}));
  ASSERT_EQ(doc->pipeline.length(), 10);
  EXPECT_DOUBLE_EQ(doc->pipeline.series().value(10), 1.75);
}

TEST_F(SeriesToolsTest, NextSimulationStartsFromTheListAndDrawsNewNoise) {
  host.Expect("CDialogSeriesSimulation").Press(S::kIdAddNoise).Type(S::kIdLength, "20").Ok();
  doc->ExecuteCommand(kCmdSimulateSeries);
  // A copy is taken so it can be compared after the document's series is replaced.
  const MaskedSeries first = doc->pipeline.series();
  host.Expect("CDialogSeriesSimulation")
      .Do([](Dialog&, DialogControls& c) {
        // The list is offered again while the length returns to its default of 100. The generator
        // carries on from the first run, so the first value differs.
        EXPECT_EQ(ListOf(c), std::vector<std::string>{"noise N(0,1.000)"});
        EXPECT_EQ(c.Text(S::kIdLength), "100");
      })
      .Type(S::kIdLength, "20")
      .Ok();
  doc->ExecuteCommand(kCmdSimulateSeries);
  ASSERT_EQ(doc->pipeline.length(), 20);
  EXPECT_NE(doc->pipeline.series().value(1), first.value(1));
  // Cancel: the document and its list stay as they are.
  const MaskedSeries second = doc->pipeline.series();
  // A constant added and then cancelled reaches neither the series nor sourceComponents; the
  // dialog's changes take effect only on OK.
  host.Expect("CDialogSeriesSimulation").Press(S::kIdAddConstant).Cancel();
  doc->ExecuteCommand(kCmdSimulateSeries);
  EXPECT_EQ(doc->pipeline.series(), second);
  EXPECT_EQ(doc->sourceComponents.size(), 1u);
}

// The two refusals of the command, in the order they are checked; the dialog
// opens again with the user's entries, and a Cancel then changes nothing.
struct SimulationFailure {
  const char* name;
  // Lets gtest print a row by its name instead of its raw bytes.
  friend void PrintTo(const SimulationFailure& row, std::ostream* os) { *os << row.name; }
  bool addConstant;
  const char* length;
  const char* message;
};

class SimulationFailures : public SeriesToolsTest,
                           public ::testing::WithParamInterface<SimulationFailure> {};

TEST_P(SimulationFailures, MessageAndTheDialogAgain) {
  // The first dialog's OK is refused; the dialog then opens again with the same list and length,
  // and Cancel leaves the construction-time state.
  const SimulationFailure& row = GetParam();
  DialogScript& first = host.Expect("CDialogSeriesSimulation");
  if (row.addConstant) first.Type(S::kIdValue, "4").Press(S::kIdAddConstant);
  first.Type(S::kIdLength, row.length).Ok();
  host.Expect("CDialogSeriesSimulation")
      .Do([&row](Dialog&, DialogControls& c) {
        EXPECT_EQ(ListOf(c).size(), row.addConstant ? 1u : 0u);
        EXPECT_EQ(c.Text(S::kIdLength), row.length);
      })
      .Cancel();
  doc->ExecuteCommand(kCmdSimulateSeries);
  EXPECT_EQ(host.messageTexts(), std::vector<std::string>{row.message});
  EXPECT_EQ(host.messages[0].dialog, "");
  EXPECT_TRUE(doc->sourceComponents.empty());
  EXPECT_TRUE(doc->seriesFromFile);
  ExpectSteps(30, 20, 20);
}

// The third row puts both faults together and shows that the empty list is reported first.
const SimulationFailure kSimulationFailures[] = {
    {"EmptyList", false, "100", kEmptySeries},
    {"LengthTwo", true, "2", kShortSeries},
    {"EmptyListAndLengthTwo", false, "2", kEmptySeries},
};

// The row's name becomes the test's name suffix.
INSTANTIATE_TEST_SUITE_P(All, SimulationFailures, ::testing::ValuesIn(kSimulationFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorel::test
