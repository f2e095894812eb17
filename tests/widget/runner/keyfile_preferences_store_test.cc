/*
 * Exercises KeyFilePreferencesStore against real files in a fresh temporary folder. A value
 * written through setString reaches a new store on the same path, and several writes started
 * before any finishes all persist. An unparsable file is renamed with a .corrupt suffix, a failed
 * write throws and leaves the path as it was, and FIFOs or device links read as empty without
 * being moved. Each write returns a task that runUntilDone drives on the main loop before result()
 * reports success or rethrows.
 */
#include "plugins/keyfile_preferences_store.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/main_loop.h"

namespace tolva {
namespace {

namespace fs = std::filesystem;
using testing_support::runUntilDone;

// The destructor first gives the owner full rights on the folder again, so remove_all is not
// stopped by missing owner permissions.
struct TempFolder {
  fs::path path = fs::path(g_dir_make_tmp("tolva-prefs-XXXXXX", nullptr));
  ~TempFolder() {
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(path);
  }
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(KeyFilePreferencesStore, WritesAtomicallyAndReadsBackAfterRestart) {
  TempFolder folder;
  // The tolva subfolder does not exist yet, so the first write has to create it.
  fs::path file = folder.path / "tolva" / "preferences.ini";
  {
    KeyFilePreferencesStore store(file);
    EXPECT_EQ(store.getString("tolva.server_base_url"), std::nullopt);
    auto write = store.setString("tolva.server_base_url", "https://x.example/");
    ASSERT_TRUE(runUntilDone(write));
    write.result();
  }
  // Read only after the first store is destroyed; the key line must follow the [preferences] group
  // header directly.
  EXPECT_NE(readFile(file).find("[preferences]\ntolva.server_base_url=https://x.example/"), std::string::npos);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::others_all, fs::perms::none);
  KeyFilePreferencesStore reopened(file);
  EXPECT_EQ(reopened.getString("tolva.server_base_url"), "https://x.example/");
}

TEST(KeyFilePreferencesStore, WritesStartedTogetherAllLandInTheFile) {
  TempFolder folder;
  fs::path file = folder.path / "tolva" / "preferences.ini";
  {
    KeyFilePreferencesStore store(file);
    // As at a close: the window's size and the tray notice at once.
    std::vector<Task<void>> writes;
    // All six tasks are created before any is driven, so the writes overlap.
    for (int i = 0; i < 6; ++i) writes.push_back(store.setString("key" + std::to_string(i), std::to_string(i)));
    for (auto& write : writes) {
      ASSERT_TRUE(runUntilDone(write));
      write.result();
    }
  }
  KeyFilePreferencesStore reopened(file);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(reopened.getString("key" + std::to_string(i)), std::to_string(i));
}

TEST(KeyFilePreferencesStore, CorruptFileIsKeptAsideAndDefaultsApply) {
  TempFolder folder;
  fs::path file = folder.path / "preferences.ini";
  // The unclosed group header and the 0xff byte, which is not valid UTF-8, make the content
  // unparsable as a key file.
  std::ofstream(file) << "[preferences\nnot a key file \xff";
  KeyFilePreferencesStore store(file);
  EXPECT_EQ(store.getString("tolva.server_base_url"), std::nullopt);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(readFile(folder.path / "preferences.ini.corrupt"), "[preferences\nnot a key file \xff");
}

TEST(KeyFilePreferencesStore, FailedWriteIsReportedAndTouchesNothing) {
  TempFolder folder;
  // A folder where the file should be: unreadable as preferences and
  // impossible to replace, whoever runs the test.
  fs::path file = folder.path / "preferences.ini";
  fs::create_directory(file);
  KeyFilePreferencesStore store(file);
  EXPECT_EQ(store.getString("tolva.server_base_url"), std::nullopt);
  auto write = store.setString("tolva.server_base_url", "https://new/");
  ASSERT_TRUE(runUntilDone(write));
  EXPECT_THROW(write.result(), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(file));
  // No .corrupt copy appears, so a directory in the file's place is not moved aside.
  EXPECT_FALSE(fs::exists(folder.path / "preferences.ini.corrupt"));
}

TEST(KeyFilePreferencesStore, NonRegularFilesNeitherBlockNorMoveAside) {
  // Reading a FIFO without a writer would block start-up for ever; a
  // device would be read without end. Neither is moved aside.
  TempFolder folder;
  fs::path fifo = folder.path / "preferences.ini";
  // No writer ever opens the FIFO, so a blocking read of it would hang the test here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  KeyFilePreferencesStore fromFifo(fifo);
  EXPECT_EQ(fromFifo.getString("tolva.server_base_url"), std::nullopt);
  EXPECT_TRUE(fs::is_fifo(fifo));

  fs::path device = folder.path / "device.ini";
  fs::create_symlink("/dev/zero", device);
  KeyFilePreferencesStore fromDevice(device);
  EXPECT_EQ(fromDevice.getString("tolva.server_base_url"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(device));
  EXPECT_FALSE(fs::exists(folder.path / "device.ini.corrupt"));
}

}  // namespace
}  // namespace tolva
