#include "python/Errors.h"

#include <exception>
#include <vector>

#include "document/DataFileExceptions.h"
#include "engine/Exceptions.h"
#include "engine/FiniteResults.h"
#include "engine/ProgressSink.h"

namespace vorel::python {

namespace {

// The classes live as long as the interpreter; their references are never
// given back.
PyObject* analysisError = nullptr;
PyObject* dataFileError = nullptr;
PyObject* dataFileWarning = nullptr;

// A class whose instances the translator makes from one C++ exception type.
struct ErrorClass {
  PyObject* type = nullptr;
  const char* fixedMessage = nullptr;  // for ErrorClassOf; null for varying messages
};

// One row per refusal: the Python name, its base, the documentation.
PyObject* NewClass(py::module_& m, const char* name, PyObject* base, const char* doc) {
  const std::string qualified = std::string("vorel.") + name;
  PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, base, nullptr);
  if (type == nullptr) throw py::error_already_set();
  m.add_object(name, py::handle(type));
  return type;
}

// Every class with a fixed message, for ErrorClassOf.
std::vector<ErrorClass>& FixedClasses() {
  static std::vector<ErrorClass> classes;
  return classes;
}

// The C++ type E is raised in Python as the class made for it.
template <class E>
struct Translated {
  static inline PyObject* type = nullptr;
};

template <class E>
bool Raise(const std::exception& error) {
  if (dynamic_cast<const E*>(&error) == nullptr) return false;
  PyErr_SetString(Translated<E>::type, error.what());
  return true;
}

// The translations of every class made by Define, in the order made (none of
// the types derives from another but through AbstractException).
std::vector<bool (*)(const std::exception&)>& Raisers() {
  static std::vector<bool (*)(const std::exception&)> raisers;
  return raisers;
}

// One refusal: the C++ type, the Python name, its base, its documentation.
template <class E>
struct Row {
  const char* name;
  PyObject* base;
  const char* doc;
};

template <class E>
void Define(py::module_& m, const Row<E>& row) {
  Translated<E>::type = NewClass(m, row.name, row.base, row.doc);
  Raisers().push_back(&Raise<E>);
  if constexpr (requires { E::kMessage; }) {
    FixedClasses().push_back({Translated<E>::type, E::kMessage});
  }
}

template <class... E>
void DefineAll(py::module_& m, const Row<E>&... rows) {
  (Define<E>(m, rows), ...);
}

}  // namespace

void BindErrors(py::module_& m) {
  analysisError = NewClass(
      m, "AnalysisError", PyExc_Exception,
      "A refusal of the analysis or of the reader. str(error) is the program's own message; "
      "every refusal has a subclass of its own.");
  dataFileError = NewClass(m, "DataFileError", analysisError,
                           "A data file that cannot be read (a subclass tells why).");
  dataFileWarning =
      NewClass(m, "DataFileWarning", PyExc_UserWarning,
               "Fields of a data file that hold no number where one should begin (a word, a lone "
               "sign): they read as 0.");
  PyObject* const a = analysisError;
  PyObject* const f = dataFileError;

  DefineAll(
      m,
      Row<ExceptionSeriesTooShort>{"SeriesTooShortError", a,
                                   "The series has fewer than 3 values."},
      Row<ExceptionNoConvenientWindowLength>{
          "NoConvenientWindowLengthError", a,
          "The series has at most 2 present values: no window length suits it."},
      Row<ExceptionWindowLength>{"WindowLengthError", a,
                                 "The window length L is not within 2..N-1."},
      Row<ExceptionThresholdOutOfRange>{"ThresholdOutOfRangeError", a,
                                        "The threshold is not within 0..L."},
      Row<ExceptionThresholdDeleteAllVectors>{
          "ThresholdDeletesAllVectorsError", a,
          "The threshold deletes every lagged vector (lower the window length or raise the "
          "threshold)."},
      Row<ExceptionNoEVSelected>{"NoEigentripleSelectedError", a, "No eigentriple is chosen."},
      Row<ExceptionImposibleToCombine>{
          "MethodCombinationError", a,
          "The reconstruction method (with the choice of eigentriples) cannot be applied to the "
          "groups of missing values of the series."},
      Row<ExceptionProjectorPi>{"ProjectorPiError", a,
                                "The PI projector met a matrix it cannot invert."},
      Row<ExceptionSimultaneousFillingIn>{
          "SimultaneousFillingError", a,
          "The simultaneous filling met a matrix it cannot invert."},
      Row<ExceptionForecasting>{
          "ForecastingError", a,
          "The forecast formula of the sequential filling does not apply (for example with as "
          "many eigentriples as the window length)."},
      Row<ExceptionWrongCadzowWL>{"CadzowWindowLengthError", a,
                                  "The Cadzow window length is not within L..N-1."},
      Row<ExceptionWrongCadzowIterationsNumber>{
          "CadzowIterationsError", a, "The number of Cadzow iterations is not positive."},
      Row<ExceptionLengthsDiffer>{"LengthsDifferError", a,
                                  "A comparison series does not have the length of the series."},
      Row<ExceptionEigenDecomposition>{"EigenDecompositionError", a,
                                       "The eigen-decomposition of the covariance matrix failed."},
      Row<ExceptionNotEnoughMemory>{
          "NotEnoughMemoryError", a,
          "The analysis would need more memory than the process may take."},
      Row<ExceptionResultsNotFinite>{
          "ResultsNotFiniteError", a,
          "The analysis gave values beyond the range of doubles (the values of the series are "
          "too large)."},
      Row<ExceptionStepNotRun>{"StepNotRunError", a,
                               "A result was read, or a step run, before the step it needs."},
      Row<ExceptionNoFile>{"NoFileError", f, "The data file cannot be opened."},
      Row<ExceptionWrongDelimiterSelected>{
          "DataReadingError", f,
          "The data file cannot be read with these options (delimiters, decimal separator), or "
          "its lines hold different numbers of fields."},
      Row<ExceptionNotPlainText>{"NotPlainTextError", f,
                                 "The data file is not plain text (UTF-16, or zero bytes)."},
      Row<ExceptionFileTooLarge>{
          "FileTooLargeError", f,
          "The table of the data file cannot fit in the memory the process may take."});

  // The eigentriple beyond L carries the numbers it names.
  Translated<ExceptionEigentripleOutOfRange>::type = NewClass(
      m, "EigentripleOutOfRangeError", a,
      "A chosen eigentriple lies beyond the window length; .eigentriple is the first one beyond, "
      ".window_length the window length.");

  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const ExceptionEigentripleOutOfRange& e) {
      py::object error =
          py::reinterpret_borrow<py::object>(Translated<ExceptionEigentripleOutOfRange>::type)(
              e.message());
      error.attr("eigentriple") = e.eigentriple();
      error.attr("window_length") = e.windowLength();
      PyErr_SetObject(Translated<ExceptionEigentripleOutOfRange>::type, error.ptr());
    } catch (const AbstractException& e) {
      bool raised = false;
      for (const auto raise : Raisers()) {
        if ((raised = raise(e))) break;
      }
      if (!raised) {
        // A copy made by the temporary file of a pipe, and any other reader
        // refusal, is a data file error; the rest are the analysis'.
        PyErr_SetString(dynamic_cast<const ExceptionNoTemporaryCopy*>(&e) != nullptr
                            ? dataFileError
                            : analysisError,
                        e.what());
      }
    } catch (const WorkCancelled&) {
      PyErr_SetNone(PyExc_KeyboardInterrupt);
    }
  });
}

py::handle ErrorClassOf(const std::string& message) {
  for (const ErrorClass& c : FixedClasses()) {
    if (message == c.fixedMessage) return c.type;
  }
  return analysisError;
}

py::handle DataFileWarningClass() { return dataFileWarning; }

}  // namespace vorel::python
