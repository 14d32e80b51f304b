#pragma once
// The batch tool's JSON written piece by piece, so that the text of a long
// series is never held whole: the members of one top-level object in the
// layout of DumpShortestJson, small values as it writes them, long arrays of
// numbers element by element.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vorel {

class StreamedJsonObject {
 public:
  using Put = std::function<void(std::string_view)>;
  // Writes "{" to put.
  explicit StreamedJsonObject(Put put);
  // One member "key": value.
  void Member(const std::string& key, const nlohmann::ordered_json& value);
  // One member "key": [value(1), ..., value(n)], null where value gives
  // nothing or a number that is not finite. O(n), in pieces of about a
  // megabyte.
  void NumberArray(const std::string& key, int n,
                   const std::function<std::optional<double>(int)>& value);
  // Closes the object (and the text, with its final line break).
  void End();

 private:
  void Key(const std::string& key);
  void Flush(bool always);

  Put put_;
  std::string buffer_;
  bool first_ = true;
};

}  // namespace vorel
