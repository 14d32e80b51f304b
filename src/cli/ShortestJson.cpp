/*
 * Turns an nlohmann ordered_json tree into text by recursing through it and appending to the
 * caller's string. Objects get one member per line, indented two spaces per depth, and arrays stay
 * on one line. Floating numbers go through std::to_chars, and every other scalar is dumped by the
 * library with invalid UTF-8 replaced.
 */
#include "cli/ShortestJson.h"

#include <charconv>
#include <cmath>

namespace vorel {

namespace {

void AppendDouble(std::string& out, double v) {
  // NaN and infinities have no JSON form, so 1.0/0.0 is written as null.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buffer[64];
  // to_chars with no format or precision gives the shortest text that reads back to the same
  // double, so 0.1 stays 0.1.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, result.ptr);
}

void Append(std::string& out, const nlohmann::ordered_json& value, int depth) {
  using Json = nlohmann::ordered_json;
  switch (value.type()) {
    case Json::value_t::object: {
      if (value.empty()) {
        out += "{}";
        return;
      }
      out += "{\n";
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        // Members sit one level deeper than their braces: at depth 1 a key gets 4 spaces and the
        // closing brace gets 2.
        out.append(static_cast<std::size_t>(2 * (depth + 1)), ' ');
        out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
        out += ": ";
        Append(out, it.value(), depth + 1);
      }
      out += '\n';
      out.append(static_cast<std::size_t>(2 * depth), ' ');
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ", ";
        first = false;
        // Elements keep the array's depth, because the array adds no line of its own.
        Append(out, element, depth);
      }
      out += ']';
      return;
    }
    // Only floating numbers take this path; integers fall to default and are written as the
    // library writes them.
    case Json::value_t::number_float:
      AppendDouble(out, value.get<double>());
      return;
    default:
      out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
  }
}

}  // namespace

void AppendShortestJson(std::string& out, const nlohmann::ordered_json& value, int depth) {
  Append(out, value, depth);
}

void AppendShortestDouble(std::string& out, double v) { AppendDouble(out, v); }

std::string DumpShortestJson(const nlohmann::ordered_json& value) {
  std::string out;
  Append(out, value, 0);
  out += '\n';
  return out;
}

}  // namespace vorel
