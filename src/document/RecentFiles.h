#pragma once

#include <string>
#include <vector>

namespace vorel {

// The data files opened last, newest first, each once, at most kMax of them:
// the Data menu lists them and the program keeps them in its settings.
class RecentFiles {
 public:
  static constexpr std::size_t kMax = 8;

  RecentFiles() = default;
  // From a kept list (empty entries and repeats dropped, cut to kMax).
  explicit RecentFiles(const std::vector<std::string>& paths);

  // The file becomes the newest (it moves there when it is listed). O(kMax).
  void Add(const std::string& path);
  // Takes the file off the list (it no longer exists, say). O(kMax).
  void Remove(const std::string& path);
  const std::vector<std::string>& paths() const { return paths_; }

  // The menu text of entry i (0-based): "&1 name" with the file's name, its
  // folder left out ("&" in the name doubled so that it shows).
  static std::string MenuText(std::size_t index, const std::string& path);

 private:
  std::vector<std::string> paths_;
};

}  // namespace vorel
