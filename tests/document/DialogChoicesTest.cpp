// The one mapping of the dialogs' radio and list indices to what they choose.

#include <gtest/gtest.h>

#include "document/InputFormat.h"
#include "document/dialogs/DialogChoices.h"

namespace vorel {
namespace {

// Checks each mapping both ways: the fixed value at indices 0 and 1, that the inverse gives the
// index back, and that every row of MethodCodes leads through its index to the same method.
TEST(DialogChoices, EveryIndexRoundTrips) {
  // Index 0 and 1 of each choice, as the dialogs lay them out.
  EXPECT_EQ(CovarianceMethodAt(0), CovarianceMethod::kSvd);
  EXPECT_EQ(CovarianceMethodAt(1), CovarianceMethod::kToeplitz);
  EXPECT_EQ(ReconstructionMethodAt(0), ReconstructionMethod::kPrincipalComponents);
  EXPECT_EQ(ReconstructionMethodAt(1), ReconstructionMethod::kProjection);
  EXPECT_EQ(ValidEntriesMethodAt(0), ValidEntriesMethod::kCnv);
  EXPECT_EQ(ValidEntriesMethodAt(1), ValidEntriesMethod::kPiProjector);
  EXPECT_EQ(DecimalAt(0), kDecimalPoint);
  EXPECT_EQ(DecimalAt(1), kDecimalComma);
  EXPECT_EQ(DelimiterAt(0), kDelimiterSpace);
  EXPECT_EQ(DelimiterAt(1), kDelimiterTab);
  // Only indices 0 and 1 are looped because each choice checked here has exactly the two positions
  // pinned above.
  for (int i : {0, 1}) {
    EXPECT_EQ(RadioIndexOf(CovarianceMethodAt(i)), i);
    EXPECT_EQ(RadioIndexOf(ReconstructionMethodAt(i)), i);
    EXPECT_EQ(ChoiceIndexOf(ValidEntriesMethodAt(i)), i);
    EXPECT_EQ(DecimalIndexOf(DecimalAt(i)), i);
    EXPECT_EQ(DelimiterIndexOf(DelimiterAt(i)), i);
  }
  // The rows come from MethodCodes rather than from indices, so a method that is in the table but
  // has no radio or list position fails here.
  for (const auto& row : MethodCodes<CovarianceMethod>()) {
    EXPECT_EQ(CovarianceMethodAt(RadioIndexOf(row.method)), row.method);
  }
  for (const auto& row : MethodCodes<ReconstructionMethod>()) {
    EXPECT_EQ(ReconstructionMethodAt(RadioIndexOf(row.method)), row.method);
  }
  for (const auto& row : MethodCodes<ValidEntriesMethod>()) {
    EXPECT_EQ(ValidEntriesMethodAt(ChoiceIndexOf(row.method)), row.method);
  }
}

}  // namespace
}  // namespace vorel
