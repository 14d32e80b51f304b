/*
 * Builds the text of one top-level JSON object in buffer_ and passes it to put_ in pieces, so a
 * long output is never held whole. Each member first writes its key through Key, which adds the
 * separator for every member but the first. Its value follows in ShortestJson's layout at depth 1.
 * Flush hands the buffer on once it reaches about a megabyte. End closes the object and flushes
 * whatever remains, so it must come last.
 */
#include "cli/StreamedJsonObject.h"

#include <utility>

#include "cli/ShortestJson.h"

namespace vorel {

namespace {
// Flush threshold of 2^20 bytes.
constexpr std::size_t kPiece = std::size_t{1} << 20;
}

// The opening brace is only buffered; put_ sees nothing before the first flush.
StreamedJsonObject::StreamedJsonObject(Put put) : put_(std::move(put)) { buffer_ = "{\n"; }

void StreamedJsonObject::Key(const std::string& key) {
  if (!first_) buffer_ += ",\n";
  first_ = false;
  buffer_ += "  ";
  buffer_ += nlohmann::ordered_json(key).dump(-1, ' ', false,
                                              nlohmann::ordered_json::error_handler_t::replace);
  buffer_ += ": ";
}

void StreamedJsonObject::Flush(bool always) {
  // The size check runs only after a whole member or element, so a piece can exceed kPiece by that
  // much.
  if (buffer_.empty() || (!always && buffer_.size() < kPiece)) return;
  put_(buffer_);
  buffer_.clear();
}

void StreamedJsonObject::Member(const std::string& key, const nlohmann::ordered_json& value) {
  Key(key);
  AppendShortestJson(buffer_, value, 1);
  Flush(false);
}

void StreamedJsonObject::NumberArray(const std::string& key, int n,
                                     const std::function<std::optional<double>(int)>& value) {
  Key(key);
  buffer_ += '[';
  for (int i = 1; i <= n; ++i) {
    if (i > 1) buffer_ += ", ";
    const std::optional<double> v = value(i);
    if (v) {
      AppendShortestDouble(buffer_, *v);
    } else {
      buffer_ += "null";
    }
    // Flushing after each element keeps an array of millions of numbers from growing the buffer
    // without bound.
    Flush(false);
  }
  buffer_ += ']';
}

void StreamedJsonObject::End() {
  // DumpShortestJson of an object without members is "{}".
  if (first_) {
    // Replacing rather than appending discards the buffered "{\n"; no flush can have happened
    // before the first member.
    buffer_ = "{}";
  } else {
    buffer_ += "\n}";
  }
  buffer_ += '\n';
  Flush(true);
}

}  // namespace vorel
