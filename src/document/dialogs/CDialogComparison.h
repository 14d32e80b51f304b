#pragma once

#include <string>

#include "document/InputFormat.h"
#include "document/dialogs/CDialogFileChoice.h"
#include "document/dialogs/Dialog.h"
#include "engine/Exceptions.h"
#include "engine/MaskedSeries.h"
#include "engine/SimulationComponent.h"

namespace vorel {

class SsaPipeline;

// "Comparison of reconstructed series ": the reference series comes from a
// data file ("From file") or is generated from simulation components
// ("Generate"). It has no OK button: it ends with OK only from those two
// handlers, once the document's comparisonSeries has been set.
class CDialogComparison : public Dialog {
 public:
  static constexpr int kIdFromFile = 1060;
  static constexpr int kIdGenerate = 1061;

  static constexpr const char* kMessageLengthsDiffer = ExceptionLengthsDiffer::kMessage;

  // What the dialog reads and writes of the document.
  struct Context {
    CDialogFileChoice::Context files;
    const SsaPipeline& analysis;  // the series the reference must match
    InputFormat& compareFormat;
    std::string& compareFilePath;
    std::string& compareFileName;
    MaskedSeries& comparisonSeries;
    bool& comparisonFromFile;
    ComponentList& comparisonComponents;
    const ComponentList& sourceComponents;
  };

  CDialogComparison(UiHost& host, Context context);
  const char* className() const override { return "CDialogComparison"; }

  // "From file": a column of a data file with as many rows as the series.
  void OnFromFile();
  // "Generate": the constant and cosine components of a simulation list.
  void OnGenerate();

 protected:
  // There is no OK button: an OK command (the Enter key) ends nothing.
  void OnOK() override {}
  void OnButton(int id) override;

 private:
  Context context_;
};

}  // namespace vorel
