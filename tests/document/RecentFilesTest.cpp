// The recent files of the Data menu: newest first, each once, at most eight.
#include <gtest/gtest.h>

#include <algorithm>

#include "document/RecentFiles.h"

namespace vorel {
namespace {

TEST(RecentFiles, NewestFirstEachOnceAtMostEight) {
  RecentFiles recent;
  for (int i = 1; i <= 10; ++i) recent.Add("/d/f" + std::to_string(i) + ".txt");
  ASSERT_EQ(recent.paths().size(), RecentFiles::kMax);
  EXPECT_EQ(recent.paths().front(), "/d/f10.txt");
  EXPECT_EQ(recent.paths().back(), "/d/f3.txt");  // f1 and f2 fell off
  recent.Add("/d/f5.txt");                        // opened again: moves to the front
  EXPECT_EQ(recent.paths().front(), "/d/f5.txt");
  EXPECT_EQ(std::count(recent.paths().begin(), recent.paths().end(), "/d/f5.txt"), 1);
  EXPECT_EQ(recent.paths().size(), RecentFiles::kMax);
  recent.Remove("/d/f5.txt");
  EXPECT_EQ(recent.paths().front(), "/d/f10.txt");
  recent.Add("");
  EXPECT_EQ(recent.paths().size(), RecentFiles::kMax - 1);

  // A kept list: repeats and empty entries dropped, its order kept.
  const RecentFiles kept({"/a", "", "/b", "/a", "/c"});
  EXPECT_EQ(kept.paths(), (std::vector<std::string>{"/a", "/b", "/c"}));
}

TEST(RecentFiles, MenuTextNamesTheFile) {
  EXPECT_EQ(RecentFiles::MenuText(0, "/home/me/data/co2-gaps.txt"), "&1 co2-gaps.txt");
  EXPECT_EQ(RecentFiles::MenuText(7, "C:\\x\\R&D.csv"), "&8 R&&D.csv");
  EXPECT_EQ(RecentFiles::MenuText(9, "plain"), "10 plain");
}

}  // namespace
}  // namespace vorel
