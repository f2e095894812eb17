// The writer against Node, the agents' own runtime: for each file in
// node_fixtures (see generate.js there), two installs and a remove must
// write exactly what Node's JSON.stringify(config, null, 2) + "\n" wrote,
// so no byte of the user's data is lost or changed on the way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "mcp/config_writer.h"
#include "unit/mcp/fake_config_fs.h"

namespace tolva {
namespace {

namespace fs = std::filesystem;

// The fixtures beside this file. __FILE__ may be relative to the build
// folder (compiler caches rewrite it), so the folders above the test
// program are searched too.
fs::path fixturesDir() {
  const fs::path relative = "tests/unit/mcp/node_fixtures";
  fs::path here = fs::path(__FILE__).parent_path() / "node_fixtures";
  if (here.is_absolute() && fs::is_directory(here)) return here;
  for (fs::path dir = fs::read_symlink("/proc/self/exe").parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / relative)) return dir / relative;
    if (dir == dir.root_path()) break;
  }
  return here;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(NodeCompatibility, TwoInstallsAndARemoveWriteWhatNodeWrites) {
  const fs::path dir = fixturesDir();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string file = entry.path().filename();
    const std::string suffix = ".input.json";
    if (file.size() > suffix.size() && file.ends_with(suffix)) names.push_back(file.substr(0, file.size() - suffix.size()));
  }
  ASSERT_GE(names.size(), 9u) << dir;

  ConfigTargets targets = getConfigTargets(ConfigEnv{ConfigOs::linux, "/home/me", ""});
  const ConfigTarget& code = targets.claudeCode;
  const std::string backup = code.configPath + ".bak";
  for (const std::string& name : names) {
    const std::string input = readFile(dir / (name + ".input.json"));
    const std::string installed = readFile(dir / (name + ".installed.json"));
    const std::string removed = readFile(dir / (name + ".removed.json"));
    testing::FakeConfigFs files;
    ConfigWriter writer(files);
    files.put(code.configPath, input);

    EXPECT_EQ(writer.writeTolvaEntry(code, false, "https://app.tolva.ai/mcp", "tok_0123456789abcdef").status,
              ConfigWriteStatus::written)
        << name;
    EXPECT_EQ(files.files[code.configPath], installed) << name;
    EXPECT_EQ(files.files[backup], input) << name;
    writer.writeTolvaEntry(code, false, "https://app.tolva.ai/mcp", "tok_0123456789abcdef");
    EXPECT_EQ(files.files[code.configPath], installed) << name;
    EXPECT_EQ(writer.removeTolvaEntry(code, false).status, ConfigWriteStatus::written) << name;
    EXPECT_EQ(files.files[code.configPath], removed) << name;
    EXPECT_EQ(files.files[backup], installed) << name;
  }
}

}  // namespace
}  // namespace tolva
