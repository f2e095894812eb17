#pragma once
// ConfigFs: the small synchronous file-system interface the configuration
// writer goes through, so that its logic runs against a fake in tests.
// Every operation throws std::runtime_error (or a subclass) on failure,
// with a message that names the file.

#include <cstdint>
#include <stdexcept>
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

// What identifies one version of a file. The agents rewrite their files in
// place or replace them; either changes at least one of these.
struct FileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;

  bool operator==(const FileStamp&) const = default;
};

// A file's text together with the version it was read from. A missing
// file reads as empty text with a stamp that says it does not exist.
struct FileRead {
  std::string text;
  FileStamp stamp;
};

// A write that must only happen while `path` is still the version `stamp`
// describes (nothing there, when the stamp says it does not exist).
struct FileCondition {
  std::string path;
  FileStamp stamp;
};

// Thrown by a conditional write whose condition no longer held.
class FileChangedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Files larger than this are refused rather than read: far above any real
// agent configuration, and below what would exhaust memory.
inline constexpr std::size_t kMaxConfigFileBytes = std::size_t(512) << 20;

class ConfigFs {
 public:
  virtual ~ConfigFs() = default;
  // The whole file and its stamp. Throws when the file cannot be read, is
  // not a regular file (a FIFO, a device, a directory), is larger than
  // kMaxConfigFileBytes, or is not valid UTF-8.
  virtual FileRead readSync(const std::string& path) = 0;
  // The stamp of what is at the path now.
  virtual FileStamp statSync(const std::string& path) = 0;
  // Replaces the whole file. Real implementations must never leave a torn
  // file behind: either the old contents or the new ones. With a
  // condition, it is checked just before the new file takes the path's
  // place, and FileChangedError is thrown (nothing replaced) when it fails.
  virtual void writeAsStringSync(const std::string& path, std::string_view text, ConfigWriteKind kind,
                                 const FileCondition* condition) = 0;
  // Creates a new owner-only file holding the text; false, with nothing
  // written, when something already exists at the path.
  virtual bool createNewFileSync(const std::string& path, std::string_view text) = 0;
  // True when a file or a directory (or a link to one) exists at the path.
  virtual bool existsSync(const std::string& path) = 0;
  // Creates the directory and its missing parents.
  virtual void createDirSync(const std::string& path) = 0;
};

// The real file system. Stateless; one instance serves everywhere.
class IoConfigFs : public ConfigFs {
 public:
  FileRead readSync(const std::string& path) override;
  FileStamp statSync(const std::string& path) override;
  void writeAsStringSync(const std::string& path, std::string_view text, ConfigWriteKind kind,
                         const FileCondition* condition) override;
  bool createNewFileSync(const std::string& path, std::string_view text) override;
  bool existsSync(const std::string& path) override;
  void createDirSync(const std::string& path) override;
};

IoConfigFs& ioConfigFs();

// Reads a regular file of at most `maxBytes` without ever blocking on what
// is at the path: a FIFO, a device, a socket or a directory is refused
// with an error naming the path, as is a larger file. A missing file gives
// empty text and a stamp that says so. Also serves the other files the
// client reads from the user's folders (preferences.ini).
FileRead readRegularFile(const std::string& path, std::size_t maxBytes);

}  // namespace tolva
