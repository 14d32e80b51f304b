// Every dialog's face carries every control its logic addresses, with the
// caption and kind of the dialog's template, the exact title, the tab order,
// the default button and the selection mode of its lists.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "FaceHarness.h"
#include "app/dialogs/FaceRegistry.h"
#include "document/CVorelDoc.h"
#include "document/dialogs/CDialogCadzow.h"
#include "document/dialogs/CDialogComparison.h"
#include "document/dialogs/CDialogCovarianceMatrix.h"
#include "document/dialogs/CDialogEVGrouping.h"
#include "document/dialogs/CDialogEditSourceSeries.h"
#include "document/dialogs/CDialogFileChoice.h"
#include "document/dialogs/CDialogCheckFilling.h"
#include "document/dialogs/CDialogFillOptions.h"
#include "document/dialogs/CDialogForecast.h"
#include "document/dialogs/CDialogGraphOption.h"
#include "document/dialogs/CDialogMVCode.h"
#include "document/dialogs/CDialogProjectionOptions.h"
#include "document/dialogs/CDialogReconstruction.h"
#include "document/dialogs/CDialogSeriesSimulation.h"
#include "document/dialogs/CDialogSetDelimiter.h"
#include "document/dialogs/CDialogSetDelimiterSave.h"
#include "document/dialogs/CDialogWCorrelation.h"
#include "document/dialogs/CDialogWarningNewSL.h"

using namespace vorel;

namespace {

// How a control of the template shows: its widget class and what it offers.
enum class Kind {
  Button,        // push button; caption on the button
  Default,       // the default push button
  Check,         // check box
  Radio,         // radio button
  // Checked as a QLineEdit that is not read-only; its label, when there is one, must have the edit
  // as buddy.
  Edit,          // edit box; caption is the label before it (may be empty)
  ReadOnlyEdit,  // edit box that never takes input
  // The only kind left out of the tab-order check.
  Static,        // static text; caption is its text before the logic fills it
  Combo,         // drop-down list; caption is its label
  List,          // list box, single selection; caption is its label (may be empty)
  ListExtended,  // list box, extended multiple selection
};

// One control the face must carry. The id is both the lookup key and the widget's object name. The
// kind picks the widget class that is checked. The caption is compared with the widget's own text
// or with its label's text, depending on the kind.
struct Expected {
  int id;
  Kind kind;
  QString caption;
};

// One dialog under test: the exact window title of its face, a factory that builds the dialog
// logic, and the controls it must show.
struct Case {
  // Used as the data-row name, compared with the face's window title, and compared with the
  // registered description's title.
  QString title;
  // Called afresh by each test that needs the dialog; the returned pointer owns the new dialog.
  std::function<std::unique_ptr<Dialog>(UiHost&, CVorelDoc&, GraphOptions&)> make;
  // In tab order.
  std::vector<Expected> controls;
};

// Every kind except Static must carry Qt::TabFocus and follow the previous focusable control in
// the focus chain.
bool TakesFocus(Kind kind) { return kind != Kind::Static; }

// The table is built once on first call as a function-local static, so the data function and the
// test slot index the same vector.
const std::vector<Case>& Cases() {
  using FC = CDialogFileChoice;
  using SD = CDialogSetDelimiter;
  using SS = CDialogSetDelimiterSave;
  using SIM = CDialogSeriesSimulation;
  using ED = CDialogEditSourceSeries;
  using CM = CDialogCovarianceMatrix;
  using EV = CDialogEVGrouping;
  using RC = CDialogReconstruction;
  using PO = CDialogProjectionOptions;
  using CZ = CDialogCadzow;
  using CP = CDialogComparison;
  using GO = CDialogGraphOption;
  // Each title must match its face exactly, so the trailing blank of "Comparison of reconstructed
  // series " counts. The table names 18 distinct dialog classes, the number
  // everyLogicClassHasItsFace checks.
  static const std::vector<Case> cases = {
      {"Load data from file",
       [](UiHost& h, CVorelDoc& d, GraphOptions&) {
         // Each dialog here is built on a fresh document, so the face is checked with no series
         // loaded.
         return std::make_unique<FC>(h, d.fileChoiceContext());
       },
       {{FC::kIdOpenFile, Kind::Button, "Open file"},
        {FC::kIdDelimiters, Kind::Button, "Delimiters and decimal separator"},
        {FC::kIdChangeMvCode, Kind::Button, "Change MV code"},
        {FC::kIdFullPath, Kind::ReadOnlyEdit, "Full filename:"},
        {FC::kIdShortName, Kind::ReadOnlyEdit, "Short filename:"},
        {FC::kIdMvCode, Kind::Static, ""},
        {FC::kIdNames, Kind::List, "Series names:"},
        {FC::kIdContents, Kind::List, "Series contents:"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Delimiters & dec. separator",
       [](UiHost& h, CVorelDoc&, GraphOptions&) { return std::make_unique<SD>(h); },
       {{SD::kIdPoint, Kind::Radio, "Point ' . '"},
        {SD::kIdComma, Kind::Radio, "Comma ' , '"},
        {SD::kIdSpace, Kind::Check, "Space"},
        {SD::kIdTab, Kind::Check, "<Tab>"},
        {SD::kIdSemicolon, Kind::Check, "Semicolon"},
        {SD::kIdCommaDelimiter, Kind::Check, "Comma"},
        {kIdOk, Kind::Default, "Save && Reload"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Missing Value code",
       [](UiHost& h, CVorelDoc&, GraphOptions&) { return std::make_unique<CDialogMVCode>(h); },
       {{CDialogMVCode::kIdCode, Kind::Edit, "Symbols for missing value:"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Delimiter & dec. separator",
       [](UiHost& h, CVorelDoc&, GraphOptions&) { return std::make_unique<SS>(h); },
       {{SS::kIdPoint, Kind::Radio, "Point ' . '"},
        {SS::kIdComma, Kind::Radio, "Comma ' , '"},
        {SS::kIdSpace, Kind::Radio, "Space"},
        {SS::kIdTab, Kind::Radio, "<Tab>"},
        {SS::kIdPoints, Kind::Static, ""},
        {SS::kIdWholeSeries, Kind::Check, "Whole series"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Series simulation",
       [](UiHost& h, CVorelDoc&, GraphOptions&) { return std::make_unique<SIM>(h); },
       {{SIM::kIdComponents, Kind::List, "Resultant series:"},
        {SIM::kIdLength, Kind::Edit, "Series length:"},
        {SIM::kIdDelete, Kind::Button, "Delete selected series"},
        {SIM::kIdValue, Kind::Edit, "Value:"},
        {SIM::kIdAddConstant, Kind::Button, "Add constant series"},
        {SIM::kIdUniform, Kind::Radio, "Uniform(0,S)"},
        {SIM::kIdNormal, Kind::Radio, "N(0,S)"},
        {SIM::kIdStandard, Kind::Edit, "Standard (S):"},
        {SIM::kIdAddNoise, Kind::Button, "Add noise"},
        {SIM::kIdA, Kind::Edit, "A:"},
        {SIM::kIdGamma, Kind::Edit, "gamma:"},
        {SIM::kIdAlpha, Kind::Edit, "alpha:"},
        {SIM::kIdPhi, Kind::Edit, "phi:"},
        {SIM::kIdAddCosine, Kind::Button, "Add exp*cos"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Edit source series",
       [](UiHost& h, CVorelDoc&, GraphOptions&) { return std::make_unique<ED>(h); },
       {{ED::kIdElements, Kind::ListExtended, ""},
        {ED::kIdNewValue, Kind::Edit, "New value:"},
        {ED::kIdSetValues, Kind::Button, "Set new value(s)"},
        {ED::kIdSetMissing, Kind::Button, "Set missing value(s)"},
        {ED::kIdRestore, Kind::Button, "Restore value(s)"},
        {ED::kIdRestoreAll, Kind::Button, "Restore ALL values"},
        {ED::kIdNewLength, Kind::Edit, "New series length:"},
        {ED::kIdChangeLength, Kind::Button, "Change series length"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Attention!",
       [](UiHost& h, CVorelDoc&, GraphOptions&) {
         return std::make_unique<CDialogWarningNewSL>(h);
       },
       {{CDialogWarningNewSL::kIdText, Kind::Static,
         "Attention!\nPart of series values will be lost: you set the series length less than "
         "the initial series lenght."},
        {kIdOk, Kind::Default, "Apply changes"},
        {kIdCancel, Kind::Button, "Cancel changes"}}},
      {"Covariance matrix",
       [](UiHost& h, CVorelDoc& d, GraphOptions&) {
         // The covariance dialog reads the document's pipeline and settings, so its window-length
         // edit and kept-count static start from a document with nothing loaded.
         return std::make_unique<CM>(h, d.pipeline, d.settings);
       },
       {{CM::kIdWindowLength, Kind::Edit, "WINDOW LENGTH:\n(1< WL <Ser.Len.-1)"},
        {CM::kIdSvd, Kind::Radio, "<<SVD>>"},
        {CM::kIdToeplitz, Kind::Radio, "<<Toeplitz>>"},
        {CM::kIdThreshold, Kind::Edit, "Threshold for number of missing components:"},
        {CM::kIdSmallestThreshold, Kind::Button, "Smallest that keeps vectors"},
        {CM::kIdKeptCount, Kind::Static, ""},
        {CM::kIdAdditionalInfo, Kind::Button, "Additional information"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {QString::fromUtf8("Choice of eigenve\xD1\x81tors"),
       [](UiHost& h, CVorelDoc& d, GraphOptions&) { return std::make_unique<EV>(h, d.pipeline); },
       {{EV::kIdNotUsed, Kind::ListExtended, "Not used:"},
        {EV::kIdMoveToUsed, Kind::Button, ">>>"},
        {EV::kIdMoveToNotUsed, Kind::Button, "<<<"},
        {EV::kIdAllUsed, Kind::Button, "All >"},
        {EV::kIdAllNotUsed, Kind::Button, "All <"},
        {EV::kIdUsed, Kind::ListExtended, "Used:"},
        {EV::kIdComputed, Kind::Static, ""},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"},
        // Added after the dialog's own controls, last in the tab order.
        {EV::kIdComputeMore, Kind::Button, "Compute more"}}},
      {"Reconstruction",
       [](UiHost& h, CVorelDoc& d, GraphOptions&) { return std::make_unique<RC>(h, d.settings); },
       {{RC::kIdPrincipalComponents, Kind::Radio, "<<Principal components>>"},
        {RC::kIdProjection, Kind::Radio, "<<Projection>>"},
        {RC::kIdIterative, Kind::Radio, "Iterative"},
        {RC::kIdStateSpace, Kind::Radio, "State space"},
        {RC::kIdLinear, Kind::Radio, "Linear"},
        {RC::kIdCombined, Kind::Radio, "Combined (iterative and state space)"},
        {RC::kIdApplicability, Kind::Static, "Applicability of PC"},
        {RC::kIdMethodOptions, Kind::Button, "Method options"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"<<Projection>> method options",
       [](UiHost& h, CVorelDoc&, GraphOptions&) { return std::make_unique<PO>(h); },
       {{1079, Kind::Static, "Methods for valid components' entries:"},
        {PO::kIdValidEntriesCovered, Kind::Static, ""},
        {PO::kIdCnvBothSides, Kind::Static, ""},
        {PO::kIdCnvLeft, Kind::Static, ""},
        {PO::kIdCnvRight, Kind::Static, ""},
        {PO::kIdPiProjector, Kind::Static, ""},
        {PO::kIdMissingEntriesCovered, Kind::Static, ""},
        {PO::kIdSimultaneous, Kind::Static, ""},
        {PO::kIdSequentialLeft, Kind::Static, ""},
        {PO::kIdSequentialRight, Kind::Static, ""},
        {PO::kIdSequentialBothSides, Kind::Static, ""},
        {PO::kIdValidChoice, Kind::Combo, "For valid components' entries:"},
        {PO::kIdPriorityList, Kind::List, "For missing components' entries:"},
        {PO::kIdUp, Kind::Button, "Up"},
        {PO::kIdDown, Kind::Button, "Down"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Cadzow method",
       [](UiHost& h, CVorelDoc& d, GraphOptions&) {
         // Receives the document's compareDuringCadzow flag; on a fresh document the expected
         // Compare caption ends in OFF.
         return std::make_unique<CZ>(h, d.pipeline, d.settings, d.comparisonContext(),
                                     d.compareDuringCadzow);
       },
       {{CZ::kIdIterations, Kind::Edit, "Number of iterations:"},
        {CZ::kIdWindowLength, Kind::Edit, "Window length for iterations:"},
        {CZ::kIdCompare, Kind::Button, "Compare iterations with a given time series   OFF"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Comparison of reconstructed series ",
       [](UiHost& h, CVorelDoc& d, GraphOptions&) {
         // This dialog has no Ok control, so its face has no default button, which the defaults <=
         // 1 check allows.
         return std::make_unique<CP>(h, d.comparisonContext());
       },
       {{CP::kIdFromFile, Kind::Button, "From file"},
        {CP::kIdGenerate, Kind::Button, "Generate"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Graphic options",
       [](UiHost& h, CVorelDoc&, GraphOptions& o) { return std::make_unique<GO>(h, o, 100); },
       {{GO::kIdAutoX, Kind::Check, "Auto"},
        {GO::kIdXMinimum, Kind::Edit, "Minimum"},
        {GO::kIdXMaximum, Kind::Edit, "Maximum"},
        {GO::kIdAutoY, Kind::Check, "Auto"},
        {GO::kIdYMinimum, Kind::Edit, "Minimum"},
        {GO::kIdYMaximum, Kind::Edit, "Maximum"},
        {GO::kIdFontHeight, Kind::Edit, "Height:"},
        {GO::kIdPrecision, Kind::Edit, "Precision:"},
        {GO::kIdShowPoints, Kind::Check, "Show points"},
        {GO::kIdShowMV, Kind::Check, "Mark missing data places"},
        {GO::kIdMonochrome, Kind::Check, "Monochrome view"},
        {GO::kIdShowLegends, Kind::Check, "Show legends"},
        {GO::kIdShowScale, Kind::Check, "Show scale labels"},
        {GO::kIdShowGrid, Kind::Check, "Show grid"},
        {GO::kIdLogScale, Kind::Check, "Logarithmic scale (singular values)"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Fill method options",
       [](UiHost& h, CVorelDoc& d, GraphOptions&) {
         // Built for the iterative method. The method static is expected empty, and the options
         // are expected as combos and edits.
         return std::make_unique<CDialogFillOptions>(h, d.settings,
                                                     ReconstructionMethod::kIterative);
       },
       {{CDialogFillOptions::kIdMethod, Kind::Static, ""},
        {CDialogFillOptions::kIdResidual, Kind::Combo, "Residual fill:"},
        {CDialogFillOptions::kIdCentring, Kind::Combo, "Centring:"},
        {CDialogFillOptions::kIdTolerance, Kind::Edit, "Tolerance (of the range):"},
        {CDialogFillOptions::kIdMaxIterations, Kind::Edit, "Maximum iterations:"},
        {CDialogFillOptions::kIdPeriod, Kind::Edit,
         "Seasonal period (found, none or 0, or 2 and more):"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"W-correlations",
       [](UiHost& h, CVorelDoc& d, GraphOptions&) {
         // The range static is expected to be empty until the dialog logic fills it.
         return std::make_unique<CDialogWCorrelation>(h, d.settings, 24, 12);
       },
       {{CDialogWCorrelation::kIdCount, Kind::Edit, "Number of leading eigentriples:"},
        {CDialogWCorrelation::kIdRange, Kind::Static, ""},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Forecast",
       [](UiHost& h, CVorelDoc& d, GraphOptions&) {
         return std::make_unique<CDialogForecast>(h, d.settings);
       },
       {{CDialogForecast::kIdSteps, Kind::Edit, "Steps past the end:"},
        {CDialogForecast::kIdRecurrent, Kind::Radio, "Recurrent"},
        {CDialogForecast::kIdVector, Kind::Radio, "Vector"},
        {CDialogForecast::kIdBackward, Kind::Check, "Also before the start"},
        {CDialogForecast::kIdInterval, Kind::Check, "Show the interval"},
        {CDialogForecast::kIdLevel, Kind::Edit, "Level, %:"},
        {CDialogForecast::kIdReplicates, Kind::Edit, "Bootstrap series:"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
      {"Check the filling",
       [](UiHost& h, CVorelDoc& d, GraphOptions&) {
         // The check-filling dialog is built on the document's checkFilling entries and a Context
         // that carries the document's settings.
         return std::make_unique<CDialogCheckFilling>(
             h, d.checkFilling, CDialogCheckFilling::Context{100, d.settings});
       },
       {{CDialogCheckFilling::kIdPercent, Kind::Edit, "Share of the present values hidden, %:"},
        {CDialogCheckFilling::kIdSeeds, Kind::Edit, "Seeds (hidden samples):"},
        {CDialogCheckFilling::kIdWindows, Kind::Edit, "Window lengths L:"},
        {CDialogCheckFilling::kIdRanks, Kind::Edit, "Leading eigentriples r:"},
        {CDialogCheckFilling::kIdEveryKind, Kind::Check, "Every kind of fill (automatic choice)"},
        {kIdOk, Kind::Default, "Ok"},
        {kIdCancel, Kind::Button, "Cancel"}}},
  };
  // Returned by reference; the static vector lives until the program ends.
  return cases;
}

// The group box around a widget, "" when none.
QString GroupOf(const QWidget* w) {
  // Walks up through every ancestor and returns at the first group box, so a control inside nested
  // boxes reports the innermost one.
  for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
    if (auto* box = qobject_cast<const QGroupBox*>(p)) return box->title();
  }
  // A box whose title is empty also yields "", so the rows below cannot tell "no box" from
  // "untitled box".
  return {};
}

}  // namespace

// QtTest runs these slots in declaration order. Each _data slot feeds the slot of the same name
// one row at a time.
class FaceControlsTest : public QObject {
  Q_OBJECT
 private slots:
  void everyControlOfTheLogic_data();
  void everyControlOfTheLogic();
  void groupBoxes_data();
  void groupBoxes();
  void everyLogicClassHasItsFace();
};

// One row per case. The row is named by the case's title, encoded as UTF-8, and carries only the
// index into Cases().
void FaceControlsTest::everyControlOfTheLogic_data() {
  QTest::addColumn<int>("index");
  for (size_t i = 0; i < Cases().size(); ++i) {
    QTest::newRow(Cases()[i].title.toUtf8().constData()) << static_cast<int>(i);
  }
}

// Builds the dialog on a fresh document and asks MakeFace for its face with no parent. It then
// checks each expected control in template order, and last the tab chain through the focusable
// ones.
void FaceControlsTest::everyControlOfTheLogic() {
  QFETCH(int, index);
  const Case& c = Cases()[index];
  test::RecordingHost host;
  CVorelDoc doc(host);
  GraphOptions options;
  // The face is declared after the dialog it is built on, so it is destroyed first.
  const std::unique_ptr<Dialog> dialog = c.make(host, doc, options);
  const std::unique_ptr<DialogFace> face = MakeFace(*dialog, nullptr);
  // On failure, the dialog's className() names which dialog lacks a face.
  QVERIFY2(face != nullptr, dialog->className());
  // Compared character for character, so spacing, case and trailing blanks all matter.
  QCOMPARE(face->windowTitle(), c.title);

  std::vector<QWidget*> focusOrder;
  int defaults = 0;
  for (const Expected& e : c.controls) {
    // Failure messages name the control by id, for example "control 1079 is missing".
    const QString where = QStringLiteral("control %1").arg(e.id);
    QWidget* w = face->control(e.id);
    QVERIFY2(w != nullptr, qPrintable(where + " is missing"));
    // The object name must be the decimal id, and exactly one descendant may carry it, so a
    // duplicate id fails here.
    QCOMPARE(w->objectName(), QString::number(e.id));
    QCOMPARE(face->findChildren<QWidget*>(QString::number(e.id)).size(), 1);
    // The label may be null. Its text then compares as an empty QString, which equals the ""
    // caption some Edit and List entries expect.
    auto* label = face->labelOf(e.id);
    const QString labelText = label != nullptr ? label->text() : QString();
    switch (e.kind) {
      case Kind::Button:
      case Kind::Default: {
        auto* b = qobject_cast<QPushButton*>(w);
        QVERIFY2(b != nullptr, qPrintable(where + " is no push button"));
        QCOMPARE(b->text(), e.caption);
        // Only the Default kind may be the default button. A Button with isDefault set fails here,
        // and so does a Default without it.
        QCOMPARE(b->isDefault(), e.kind == Kind::Default);
        // Counted over the whole template so the check after the loop can bound it.
        defaults += b->isDefault() ? 1 : 0;
        break;
      }
      case Kind::Check:
        QVERIFY2(qobject_cast<QCheckBox*>(w) != nullptr, qPrintable(where + " is no check box"));
        // For check boxes and radio buttons, the caption is the widget's own text, not a separate
        // label's.
        QCOMPARE(qobject_cast<QCheckBox*>(w)->text(), e.caption);
        break;
      case Kind::Radio:
        QVERIFY2(qobject_cast<QRadioButton*>(w) != nullptr, qPrintable(where + " is no radio"));
        QCOMPARE(qobject_cast<QRadioButton*>(w)->text(), e.caption);
        break;
      case Kind::Edit:
      case Kind::ReadOnlyEdit: {
        auto* edit = qobject_cast<QLineEdit*>(w);
        QVERIFY2(edit != nullptr, qPrintable(where + " is no edit box"));
        // ReadOnlyEdit must be read-only and Edit must not be; both take their caption from the
        // label.
        QCOMPARE(edit->isReadOnly(), e.kind == Kind::ReadOnlyEdit);
        QCOMPARE(labelText, e.caption);
        // A label that exists must point at this edit as its buddy, so the label's mnemonic moves
        // focus to the edit.
        if (label != nullptr) QCOMPARE(label->buddy(), w);
        break;
      }
      case Kind::Static:
        QVERIFY2(qobject_cast<QLabel*>(w) != nullptr, qPrintable(where + " is no static"));
        // Compared with the text the face builds, before any dialog logic fills it, which is why
        // most expected statics are "".
        QCOMPARE(qobject_cast<QLabel*>(w)->text(), e.caption);
        break;
      case Kind::Combo:
        QVERIFY2(qobject_cast<QComboBox*>(w) != nullptr, qPrintable(where + " is no combo"));
        // A drop-down that accepted typed text would fail here.
        QVERIFY(!qobject_cast<QComboBox*>(w)->isEditable());
        QCOMPARE(labelText, e.caption);
        break;
      case Kind::List:
      case Kind::ListExtended: {
        auto* view = qobject_cast<QListView*>(w);
        QVERIFY2(view != nullptr, qPrintable(where + " is no list box"));
        // List must use single selection and ListExtended extended selection; any other selection
        // mode fails.
        QCOMPARE(view->selectionMode(), e.kind == Kind::List
                                            ? QAbstractItemView::SingleSelection
                                            : QAbstractItemView::ExtendedSelection);
        QCOMPARE(labelText, e.caption);
        break;
      }
    }
    // Focusable controls are gathered in template order; the tab check below walks this list.
    if (TakesFocus(e.kind)) {
      // TabFocus is tested as one bit of the policy, so StrongFocus and WheelFocus, which include
      // it, also pass.
      QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(where + " takes no tab focus"));
      focusOrder.push_back(w);
    }
  }
  // Zero default buttons is allowed, as in the comparison dialog; two or more fail.
  QVERIFY(defaults <= 1);

  // Tab order: each control's next in the focus chain (skipping widgets that
  // take no tab focus, such as labels) is the next control of the template.
  for (size_t i = 0; i + 1 < focusOrder.size(); ++i) {
    // nextInFocusChain visits every widget, including labels and group boxes, so the loop below
    // steps past those without tab focus.
    QWidget* next = focusOrder[i]->nextInFocusChain();
    while (next != nullptr && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    // If the chain runs out, an empty name is compared, so the test fails instead of dereferencing
    // null. The successor of the last control is not checked.
    QCOMPARE(next != nullptr ? next->objectName() : QString(), focusOrder[i + 1]->objectName());
  }
}

// Each row pairs a dialog class and control id with the title of the nearest enclosing group box;
// "" means the control sits in no titled box.
void FaceControlsTest::groupBoxes_data() {
  QTest::addColumn<QString>("className");
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("group");
  auto row = [](const char* cls, int id, const char* group) {
    // Row names combine the class and the numeric id, for example "CDialogGraphOption" followed by
    // the id's value.
    QTest::addRow("%s %d", cls, id) << QString(cls) << id << QString(group);
  };
  row("CDialogGraphOption", CDialogGraphOption::kIdAutoX, "Axis X scale range");
  row("CDialogGraphOption", CDialogGraphOption::kIdXMaximum, "Axis X scale range");
  row("CDialogGraphOption", CDialogGraphOption::kIdAutoY, "Axis Y scale range");
  row("CDialogGraphOption", CDialogGraphOption::kIdYMinimum, "Axis Y scale range");
  row("CDialogGraphOption", CDialogGraphOption::kIdFontHeight, "Font");
  row("CDialogGraphOption", CDialogGraphOption::kIdPrecision, "Scale");
  // The grid check box sits outside the boxes that hold the neighbouring axis, font and scale
  // controls.
  row("CDialogGraphOption", CDialogGraphOption::kIdShowGrid, "");
  row("CDialogSeriesSimulation", CDialogSeriesSimulation::kIdValue, "Constant series");
  row("CDialogSeriesSimulation", CDialogSeriesSimulation::kIdNormal, "Distribution");
  row("CDialogSeriesSimulation", CDialogSeriesSimulation::kIdPhi, "EXP * COS");
  row("CDialogSeriesSimulation", CDialogSeriesSimulation::kIdComponents, "");
  row("CDialogComparison", CDialogComparison::kIdFromFile, "Time series for comparison");
  row("CDialogComparison", CDialogComparison::kIdGenerate, "Time series for comparison");
  row("CDialogCovarianceMatrix", CDialogCovarianceMatrix::kIdToeplitz, "CM calculation method");
  row("CDialogCovarianceMatrix", CDialogCovarianceMatrix::kIdWindowLength, "");
  row("CDialogReconstruction", CDialogReconstruction::kIdProjection, "Reconstruction method");
  row("CDialogReconstruction", CDialogReconstruction::kIdMethodOptions, "");
  row("CDialogReconstruction", CDialogReconstruction::kIdLinear, "Reconstruction method");
  row("CDialogReconstruction", CDialogReconstruction::kIdCombined, "Reconstruction method");
  row("CDialogFillOptions", CDialogFillOptions::kIdResidual, "Every gap-filling method");
  row("CDialogFillOptions", CDialogFillOptions::kIdCentring, "Iterative");
  row("CDialogFillOptions", CDialogFillOptions::kIdMaxIterations, "Iterative");
  row("CDialogFillOptions", CDialogFillOptions::kIdPeriod, "State space");
  // The method static of the fill options face sits outside every group box, unlike the combos and
  // edits above it.
  row("CDialogFillOptions", CDialogFillOptions::kIdMethod, "");
}

// Builds the face straight from its registered description, with no dialog logic behind it, so
// only the layout is under test.
void FaceControlsTest::groupBoxes() {
  QFETCH(QString, className);
  QFETCH(int, id);
  QFETCH(QString, group);
  // Looked up by the class name exactly as the row gives it; an unknown name fails the QVERIFY
  // below.
  const FaceDescription* description = FindFaceDescription(className.toStdString());
  QVERIFY(description != nullptr);
  DialogFace face(*description);
  QVERIFY(face.control(id) != nullptr);
  // GroupOf reports the innermost titled box, so this compares only the nearest box, not outer
  // ones.
  QCOMPARE(GroupOf(face.control(id)), group);
}

// All dialogs are built on one shared document, since only their class names and titles are read
// here.
void FaceControlsTest::everyLogicClassHasItsFace() {
  // One face per class, each found by its class name; no face for an unknown class.
  test::RecordingHost host;
  CVorelDoc doc(host);
  GraphOptions options;
  QStringList classes;
  for (const Case& c : Cases()) {
    const std::unique_ptr<Dialog> dialog = c.make(host, doc, options);
    // The face is found by className() alone, so the logic class and its description must agree on
    // the name.
    const FaceDescription* description = FindFaceDescription(dialog->className());
    QVERIFY2(description != nullptr, dialog->className());
    // The registry's title must equal the case title, so this table and the registry cannot drift
    // apart.
    QCOMPARE(QString::fromStdString(description->title), c.title);
    classes << dialog->className();
  }
  // Duplicates are dropped before counting. Eighteen distinct classes, each found, against
  // eighteen registered descriptions, means every registered face has a case here.
  classes.removeDuplicates();
  QCOMPARE(classes.size(), 18);
  QCOMPARE(AllFaceDescriptions().size(), size_t{18});
  // An unknown class name must yield null rather than some fallback face.
  QVERIFY(FindFaceDescription("CDialogNoSuchThing") == nullptr);
}

// QTEST_MAIN creates the application object that the widgets need and runs the slots.
QTEST_MAIN(FaceControlsTest)
#include "FaceControlsTest.moc"
