/*
 * Holds one code table per method kind, tying each method to its number and its name, and builds
 * the generic lookups on those tables. Row, CodeOf, MethodOfCode, NameOf and MethodOfName all
 * search the span that the kind's MethodCodes specialization returns. The lookups are templates
 * defined only in this file and explicitly instantiated for each kind, so a new kind needs a
 * table, a specialization and an instantiation line. The file also derives the effective centring
 * and residual fill when they are unset, grows the eigentriple flags, and converts a
 * missing-entries priority to and from its five numbers.
 */
#include "engine/AnalysisSettings.h"

#include <algorithm>

namespace vorel {

namespace {

constexpr std::array<MethodCode<CovarianceMethod>, 2> kCovarianceCodes{{
    {CovarianceMethod::kSvd, 2, "svd"},
    {CovarianceMethod::kToeplitz, 3, "toeplitz"},
}};
// The methods added beside the two of the design documents take numbers after
// all of theirs, so that no number names two methods of any kind.
constexpr std::array<MethodCode<ReconstructionMethod>, 6> kReconstructionCodes{{
    {ReconstructionMethod::kPrincipalComponents, 0, "pc"},
    {ReconstructionMethod::kProjection, 1, "projection"},
    {ReconstructionMethod::kIterative, 17, "iterative"},
    {ReconstructionMethod::kStateSpace, 18, "state-space"},
    {ReconstructionMethod::kLinear, 19, "linear"},
    {ReconstructionMethod::kCombined, 20, "combined"},
}};
constexpr std::array<MethodCode<CentringMethod>, 3> kCentringCodes{{
    {CentringMethod::None, 0, "none"},
    {CentringMethod::Mean, 1, "mean"},
    {CentringMethod::Line, 2, "line"},
}};
constexpr std::array<MethodCode<ResidualFillMethod>, 3> kResidualFillCodes{{
    {ResidualFillMethod::None, 0, "none"},
    {ResidualFillMethod::Linear, 1, "linear"},
    {ResidualFillMethod::Ar, 2, "ar"},
}};
// Rows stay in enumeration order even though the numbers descend here (CNV 11 before PI 10).
constexpr std::array<MethodCode<ValidEntriesMethod>, 2> kValidEntriesCodes{{
    {ValidEntriesMethod::kCnv, 11, "cnv"},
    {ValidEntriesMethod::kPiProjector, 10, "pi"},
}};
// These numbers 12 to 16 are the ones CodesOf and PriorityOfCodes exchange.
constexpr std::array<MethodCode<MissingEntriesMethod>, 5> kMissingEntriesCodes{{
    {MissingEntriesMethod::kSimultaneous, 12, "simultaneous"},
    {MissingEntriesMethod::kLeftSequential, 13, "left"},
    {MissingEntriesMethod::kRightSequential, 14, "right"},
    {MissingEntriesMethod::kBothSidesToMiddle, 15, "both-middle"},
    {MissingEntriesMethod::kBothSidesAveraging, 16, "both-average"},
}};
constexpr std::array<MethodCode<ForecastMethod>, 2> kForecastCodes{{
    {ForecastMethod::kRecurrent, 0, "recurrent"},
    {ForecastMethod::kVector, 1, "vector"},
}};

// Linear search of a few rows. The pointer refers into a namespace-scope constexpr table, so it
// stays valid for the whole run. It is nullptr only for a value outside the enumerators.
template <class Method>
const MethodCode<Method>* Row(Method method) {
  for (const MethodCode<Method>& row : MethodCodes<Method>()) {
    if (row.method == method) return &row;
  }
  return nullptr;
}

}  // namespace

// Never shrinks the vector or clears flags already set. For example, first 3 and last 5 on an
// empty vector resize it to five zeros, then set indices 2 to 4, giving {0,0,1,1,1}. A first below
// 1 or a last before first changes nothing.
void AnalysisSettings::ChooseEigentriples(int first, int last) {
  if (first < 1 || last < first) return;
  if (eigentriples.size() < static_cast<size_t>(last))
    eigentriples.resize(static_cast<size_t>(last), 0);
  std::fill(eigentriples.begin() + (first - 1), eigentriples.begin() + last, 1);
}

// Each specialization returns a span over its static table. Only these seven kinds have a
// definition, so any other kind fails to link.
template <>
std::span<const MethodCode<CovarianceMethod>> MethodCodes() {
  return kCovarianceCodes;
}
template <>
std::span<const MethodCode<ReconstructionMethod>> MethodCodes() {
  return kReconstructionCodes;
}
template <>
std::span<const MethodCode<ValidEntriesMethod>> MethodCodes() {
  return kValidEntriesCodes;
}
template <>
std::span<const MethodCode<MissingEntriesMethod>> MethodCodes() {
  return kMissingEntriesCodes;
}
template <>
std::span<const MethodCode<ForecastMethod>> MethodCodes() {
  return kForecastCodes;
}

template <>
std::span<const MethodCode<CentringMethod>> MethodCodes() {
  return kCentringCodes;
}
template <>
std::span<const MethodCode<ResidualFillMethod>> MethodCodes() {
  return kResidualFillCodes;
}

bool FillsGaps(ReconstructionMethod method) {
  return method == ReconstructionMethod::kIterative ||
         method == ReconstructionMethod::kStateSpace || method == ReconstructionMethod::kLinear ||
         method == ReconstructionMethod::kCombined;
}

// For example, with centring unset, kIterative gives Mean and kProjection gives None.
CentringMethod EffectiveCentring(const AnalysisSettings& settings) {
  if (settings.centring) return *settings.centring;
  return FillsGaps(settings.reconstructionMethod) ? CentringMethod::Mean : CentringMethod::None;
}

// With the residual fill unset, only kIterative and kCombined give AR; kStateSpace and kLinear
// give None even though they fill gaps.
ResidualFillMethod EffectiveResidualFill(const AnalysisSettings& settings) {
  if (settings.residualFill) return *settings.residualFill;
  const ReconstructionMethod m = settings.reconstructionMethod;
  return m == ReconstructionMethod::kIterative || m == ReconstructionMethod::kCombined
             ? ResidualFillMethod::Ar
             : ResidualFillMethod::None;
}

template <class Method>
int CodeOf(Method method) {
  const MethodCode<Method>* row = Row(method);
  // Returns -1 for a method with no row.
  return row != nullptr ? row->code : -1;
}

template <class Method>
std::optional<Method> MethodOfCode(int code) {
  for (const MethodCode<Method>& row : MethodCodes<Method>()) {
    // Returns the first row carrying the code; a code that no row of this kind carries gives
    // nothing.
    if (row.code == code) return row.method;
  }
  return std::nullopt;
}

template <class Method>
std::string_view NameOf(Method method) {
  const MethodCode<Method>* row = Row(method);
  // Returns an empty view for a method with no row.
  return row != nullptr ? row->name : std::string_view();
}

template <class Method>
std::optional<Method> MethodOfName(std::string_view name) {
  for (const MethodCode<Method>& row : MethodCodes<Method>()) {
    // The match is exact and case-sensitive, so "SVD" finds nothing while "svd" does.
    if (row.name == name) return row.method;
  }
  return std::nullopt;
}

// Instantiates all four lookups explicitly, because their template bodies exist only in this file
// and other files would otherwise not link.
#define VOREL_INSTANTIATE_METHOD_CODES(Method)              \
  template int CodeOf<Method>(Method);                      \
  template std::optional<Method> MethodOfCode<Method>(int); \
  template std::string_view NameOf<Method>(Method);         \
  template std::optional<Method> MethodOfName<Method>(std::string_view);

VOREL_INSTANTIATE_METHOD_CODES(CovarianceMethod)
VOREL_INSTANTIATE_METHOD_CODES(ReconstructionMethod)
VOREL_INSTANTIATE_METHOD_CODES(ValidEntriesMethod)
VOREL_INSTANTIATE_METHOD_CODES(MissingEntriesMethod)
VOREL_INSTANTIATE_METHOD_CODES(ForecastMethod)
VOREL_INSTANTIATE_METHOD_CODES(CentringMethod)
VOREL_INSTANTIATE_METHOD_CODES(ResidualFillMethod)

#undef VOREL_INSTANTIATE_METHOD_CODES

std::array<int, 5> CodesOf(const MissingEntriesPriority& priority) {
  std::array<int, 5> codes{};
  // For example, the default priority gives {12, 13, 14, 15, 16}.
  for (size_t k = 0; k < priority.size(); ++k) codes[k] = CodeOf(priority[k]);
  return codes;
}

std::optional<MissingEntriesPriority> PriorityOfCodes(const std::array<int, 5>& codes) {
  MissingEntriesPriority priority{};
  // One unknown number makes the whole result empty. Repeated numbers are accepted, so
  // {12,12,12,12,12} gives kSimultaneous five times.
  for (size_t k = 0; k < codes.size(); ++k) {
    const std::optional<MissingEntriesMethod> m = MethodOfCode<MissingEntriesMethod>(codes[k]);
    if (!m) return std::nullopt;
    priority[k] = *m;
  }
  return priority;
}

}  // namespace vorel
