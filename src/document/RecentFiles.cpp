#include "document/RecentFiles.h"

#include <algorithm>

namespace vorel {

RecentFiles::RecentFiles(const std::vector<std::string>& paths) {
  // Oldest first, so that the newest ends at the front.
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) Add(*it);
}

void RecentFiles::Add(const std::string& path) {
  if (path.empty()) return;
  Remove(path);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > kMax) paths_.resize(kMax);
}

void RecentFiles::Remove(const std::string& path) {
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}

std::string RecentFiles::MenuText(std::size_t index, const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string shown;
  for (char c : name) {
    if (c == '&') shown += '&';
    shown += c;
  }
  // Entries 1..9 get their digit as the shortcut key.
  const std::string number = std::to_string(index + 1);
  return (index < 9 ? "&" : "") + number + " " + shown;
}

}  // namespace vorel
