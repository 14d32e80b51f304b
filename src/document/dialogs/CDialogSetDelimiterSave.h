#pragma once

#include <string>

#include "document/dialogs/Dialog.h"

namespace vorel {

// "Delimiter & dec. separator": the decimal separator and the delimiter of
// exported series. No checks: OK closes it. Below them it says which points
// will be written (the X range of the initial and reconstructed series'
// page) and, when that is not the whole series, offers "Whole series".
class CDialogSetDelimiterSave : public Dialog {
 public:
  static constexpr int kIdPoint = 1100;  // first button of the decimal group
  static constexpr int kIdComma = 1101;
  static constexpr int kIdSpace = 1102;  // first button of the delimiter group
  static constexpr int kIdTab = 1103;
  static constexpr int kIdPoints = 1104;       // static: the points written
  static constexpr int kIdWholeSeries = 1105;  // check box "Whole series"

  explicit CDialogSetDelimiterSave(UiHost& host);
  const char* className() const override { return "CDialogSetDelimiterSave"; }

  int decimalIndex = 0;    // 0 Point, 1 Comma
  int delimiterIndex = 0;  // 0 Space, 1 <Tab>

  // The points written: first..last of N (1 <= first <= last <= N).
  void SetPoints(int first, int last, int length);
  // Whether every point is written: the range is the whole series or the
  // user checked "Whole series".
  bool writesWholeSeries() const { return wholeSeries || partial_ == false; }
  bool wholeSeries = false;

  void OnInitDialog() override;

 protected:
  void OnButton(int id) override;

 private:
  void ShowPoints();
  bool partial_ = false;
  int first_ = 1;
  int last_ = 1;
  int length_ = 1;
};

}  // namespace vorel
