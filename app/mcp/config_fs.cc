#include "mcp/config_fs.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tolva {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(error));
}

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Follows symbolic links to the file they finally name, so that a dotfile
// manager's link keeps pointing at the edited file. A dangling link gives
// the path it points to, which the write then creates.
std::string resolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    std::vector<char> target(std::size_t(info.st_size > 0 ? info.st_size : 255) + 1);
    ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0) fail("cannot follow link", current, errno);
    std::string next(target.data(), std::size_t(length));
    current = next.front() == '/' ? next : directoryOf(current) + "/" + next;
  }
  fail("cannot follow link", path, ELOOP);
}

// Closes the descriptor on every way out of a read.
struct FileDescriptor {
  int value;
  ~FileDescriptor() {
    if (value >= 0) close(value);
  }
};

FileStamp stampOf(const struct stat& info) {
  return FileStamp{true, uint64_t(info.st_dev), uint64_t(info.st_ino), int64_t(info.st_size),
                   int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void writeAll(int fd, std::string_view text, const std::string& path) {
  while (!text.empty()) {
    ssize_t written = write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", path, errno);
    }
    text.remove_prefix(std::size_t(written));
  }
}

// Writes the text to a new temporary file beside `target`, with the given
// mode, and flushes it to disk; gives its path. The caller then renames or
// links it into place, so a crash or a full disk leaves either the old file
// or the new one, never a torn one.
std::string writeTemporaryBeside(const std::string& target, std::string_view text, mode_t mode) {
  std::string dir = directoryOf(target);
  std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
  std::string temporary = dir + "/." + base + ".tmp-XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) fail("cannot write", target, errno);
  try {
    writeAll(fd, text, target);
    if (fchmod(fd, mode) != 0) fail("cannot set permissions of", target, errno);
    if (fsync(fd) != 0) fail("cannot write", target, errno);
    int closed = close(fd);
    fd = -1;
    if (closed != 0) fail("cannot write", target, errno);
  } catch (...) {
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    throw;
  }
  return temporary;
}

// Makes a rename or link into the directory durable; the file is already
// complete, so a failure here is not worth reporting.
void syncDirectoryOf(const std::string& path) {
  int dirFd = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}

// g_utf8_validate_len goes byte by byte; agent files are mostly ASCII,
// which this checks eight bytes at a time, leaving the rest to GLib. NUL
// bytes are refused, as GLib refuses them.
bool isValidUtf8(std::string_view text) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  constexpr uint64_t kLowBits = 0x0101010101010101u;
  const char* at = text.data();
  const char* end = at + text.size();
  while (at < end) {
    while (end - at >= 8) {
      uint64_t word;
      std::memcpy(&word, at, 8);
      bool hasNul = ((word - kLowBits) & ~word & kHighBits) != 0;
      if ((word & kHighBits) || hasNul) break;
      at += 8;
    }
    // A stretch of up to 64 bytes that ends where a character starts.
    const char* stretchEnd = at + std::min<std::ptrdiff_t>(64, end - at);
    while (stretchEnd < end && (static_cast<unsigned char>(*stretchEnd) & 0xC0) == 0x80) ++stretchEnd;
    if (!g_utf8_validate_len(at, gsize(stretchEnd - at), nullptr)) return false;
    at = stretchEnd;
  }
  return true;
}

}  // namespace

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
  // come, on the thread that draws the window.
  FileDescriptor fd{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (fd.value < 0) {
    if (errno == ENOENT) return {};
    fail("cannot read", path, errno);
  }
  struct stat info;
  if (fstat(fd.value, &info) != 0) fail("cannot read", path, errno);
  if (!S_ISREG(info.st_mode)) throw std::runtime_error("cannot read " + path + ": not a regular file");
  auto tooLarge = [&] {
    return std::runtime_error("cannot read " + path + ": larger than " + std::to_string(maxBytes >> 20) + " MiB");
  };
  if (std::size_t(info.st_size) > maxBytes) throw tooLarge();

  FileRead result{{}, stampOf(info)};
  std::string& text = result.text;
  // One byte more than the size seen, so that a file that grew since the
  // fstat is noticed and read on.
  text.resize(std::size_t(info.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == text.size()) {
      if (filled > maxBytes) throw tooLarge();
      text.resize(std::min(maxBytes + 1, text.size() * 2));
    }
    ssize_t count = read(fd.value, text.data() + filled, text.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) fail("cannot read", path, errno);
    if (count == 0) break;
    filled += std::size_t(count);
  }
  if (filled > maxBytes) throw tooLarge();
  text.resize(filled);
  return result;
}

FileRead IoConfigFs::readSync(const std::string& path) {
  FileRead result = readRegularFile(path, kMaxConfigFileBytes);
  if (!isValidUtf8(result.text)) throw std::runtime_error("cannot read " + path + ": not valid UTF-8");
  return result;
}

FileStamp IoConfigFs::statSync(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return {};
  return stampOf(info);
}

void IoConfigFs::writeAsStringSync(const std::string& path, std::string_view text, ConfigWriteKind kind,
                                   const FileCondition* condition) {
  std::string target = kind == ConfigWriteKind::config ? resolveLinks(path) : path;
  mode_t mode = 0600;
  if (kind == ConfigWriteKind::config) {
    struct stat info;
    if (stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;
  }
  std::string temporary = writeTemporaryBeside(target, text, mode);
  // The check sits as close to the rename as it can: an agent that rewrote
  // its file since it was read must not see its change replaced.
  if (condition && statSync(condition->path) != condition->stamp) {
    unlink(temporary.c_str());
    throw FileChangedError(condition->path + " changed while it was being updated; try again");
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    int error = errno;
    unlink(temporary.c_str());
    fail("cannot replace", target, error);
  }
  syncDirectoryOf(target);
}

bool IoConfigFs::createNewFileSync(const std::string& path, std::string_view text) {
  std::string temporary = writeTemporaryBeside(path, text, 0600);
  // A hard link, unlike a rename, never replaces what is at the path.
  int linked = link(temporary.c_str(), path.c_str());
  int error = errno;
  unlink(temporary.c_str());
  if (linked != 0 && error == EEXIST) return false;
  if (linked != 0) fail("cannot write", path, error);
  syncDirectoryOf(path);
  return true;
}

bool IoConfigFs::existsSync(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

void IoConfigFs::createDirSync(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) fail("cannot create directory", path, errno);
}

IoConfigFs& ioConfigFs() {
  static IoConfigFs instance;
  return instance;
}

}  // namespace tolva
