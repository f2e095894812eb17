/*
 * Checks the pure helpers behind downloads: picking the folder from an XDG value and the home
 * folder, turning a suggested name into a plain file name, numbering clashing names, and building
 * file URIs. Names lose directories in either slash style, leading dots, surrounding spaces and
 * control bytes, and an empty result becomes download.
 */
#include "downloads/download_names.h"

#include <gtest/gtest.h>

#include <set>

namespace tolva {
namespace {

TEST(DownloadNames, TheFolderIsTheXdgOneUnlessItIsUnsetOrTheHomeFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/home/ann/Téléchargements", "/home/ann", "/home/ann/Téléchargements"},
      {"", "/home/ann", "/home/ann/Downloads"},
      // user-dirs.dirs disables a folder by pointing it at $HOME.
      {"/home/ann", "/home/ann", "/home/ann/Downloads"},
      {"/home/ann/", "/home/ann", "/home/ann/Downloads"},
      {"relative/dir", "/home/ann/", "/home/ann/Downloads"},
  };
  // The XDG value is used only when it is absolute and not the home folder, with or without a
  // trailing slash; otherwise Downloads under home is used, with no doubled slash.
  for (const auto& c : cases) EXPECT_EQ(downloadFolderFor(c.xdg, c.home), c.folder) << c.xdg;
}

TEST(DownloadNames, SuggestedNamesLoseEverythingThatCouldEscapeOrHide) {
  struct Case {
    std::string suggested;
    std::string name;
  };
  const Case cases[] = {
      {"report.pdf", "report.pdf"},
      {"../../etc/passwd", "passwd"},
      {"C:\\Users\\x\\evil.exe", "evil.exe"},
      {".bashrc", "bashrc"},
      {"...", "download"},
      {"", "download"},
      {"  spaced name.txt  ", "spaced name.txt"},
      {std::string("a\nb\x01\x7f" "c.txt"), "abc.txt"},
      {"dir/", "download"},
      {". .hidden", "hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitizeDownloadName(c.suggested), c.name) << c.suggested;
}

TEST(DownloadNames, LongNamesAreCutKeepingTheExtension) {
  // 504 bytes go in; the cut comes out of the stem, so .pdf stays at the end.
  std::string name = sanitizeDownloadName(std::string(500, 'x') + ".pdf");
  EXPECT_EQ(name.size(), kMaxDownloadNameBytes);
  EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
  // A cut never leaves half a character.
  std::string accents;
  for (int i = 0; i < 150; ++i) accents += "é";
  std::string cut = sanitizeDownloadName(accents);
  EXPECT_LE(cut.size(), kMaxDownloadNameBytes);
  // Each é is two bytes, so an even length shows that no character was split.
  EXPECT_EQ(cut.size() % 2, 0u);
}

TEST(DownloadNames, TakenNamesGetTheNextNumber) {
  std::set<std::string> taken{"/d/file.pdf", "/d/file (1).pdf", "/d/notes", "/d/a.tar.gz"};
  auto isTaken = [&](const std::string& path) { return taken.count(path) > 0; };
  EXPECT_EQ(uniqueDownloadPath("/d", "new.pdf", isTaken), "/d/new.pdf");
  // file.pdf and file (1).pdf are both taken, so numbering carries on at 2.
  EXPECT_EQ(uniqueDownloadPath("/d", "file.pdf", isTaken), "/d/file (2).pdf");
  EXPECT_EQ(uniqueDownloadPath("/d/", "notes", isTaken), "/d/notes (1)");
  EXPECT_EQ(uniqueDownloadPath("/d", "a.tar.gz", isTaken), "/d/a.tar (1).gz");
  // Never loops for ever.
  EXPECT_EQ(uniqueDownloadPath("/d", "x.bin", [](const std::string&) { return true; }),
            "/d/x (" + std::to_string(kMaxDownloadNumber) + ").bin");
}

TEST(DownloadNames, FileUrisAndFolders) {
  // Spaces, #, parentheses and non-ASCII bytes are percent-encoded; slashes stay.
  EXPECT_EQ(fileUriFor("/home/ann/My File #1 (é).pdf"), "file:///home/ann/My%20File%20%231%20%28%C3%A9%29.pdf");
  EXPECT_EQ(parentFolder("/home/ann/x.pdf"), "/home/ann");
  // A file at the root gives / rather than an empty folder.
  EXPECT_EQ(parentFolder("/x.pdf"), "/");
}

}  // namespace
}  // namespace tolva
