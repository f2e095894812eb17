#pragma once
// ConfigFs: the small synchronous file-system interface the configuration
// writer goes through, so that its logic runs against a fake in tests.
// Every operation throws std::runtime_error (or a subclass) on failure,
// with a message that names the file.

#include <string>
#include <string_view>

namespace tolva {

// How a written file gets its permission bits.
enum class ConfigWriteKind {
  // An agent's configuration: an existing file keeps its mode and is
  // edited at its target when it is a symbolic link; a new file is
  // created readable by the owner only, because it holds a bearer token.
  config,
  // A backup copy: always owner-only, replacing whatever is at the path.
  backup,
};

class ConfigFs {
 public:
  virtual ~ConfigFs() = default;
  // The whole file; throws when it cannot be read or is not valid UTF-8.
  virtual std::string readAsStringSync(const std::string& path) = 0;
  // Replaces the whole file. Real implementations must never leave a torn
  // file behind: either the old contents or the new ones.
  virtual void writeAsStringSync(const std::string& path, std::string_view text, ConfigWriteKind kind) = 0;
  // True when a file or a directory (or a link to one) exists at the path.
  virtual bool existsSync(const std::string& path) = 0;
  // Creates the directory and its missing parents.
  virtual void createDirSync(const std::string& path) = 0;
};

// The real file system. Stateless; one instance serves everywhere.
class IoConfigFs : public ConfigFs {
 public:
  std::string readAsStringSync(const std::string& path) override;
  void writeAsStringSync(const std::string& path, std::string_view text, ConfigWriteKind kind) override;
  bool existsSync(const std::string& path) override;
  void createDirSync(const std::string& path) override;
};

IoConfigFs& ioConfigFs();

}  // namespace tolva
