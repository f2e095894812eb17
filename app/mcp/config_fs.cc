#include "mcp/config_fs.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

std::string IoConfigFs::readAsStringSync(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot read", path, errno);
  std::string text;
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) text.reserve(std::size_t(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    // Reads straight into the string while it has room, which is the whole
    // file when its size was known.
    std::size_t room = text.capacity() - text.size();
    std::size_t offset = text.size();
    ssize_t count;
    if (room >= sizeof buffer) {
      text.resize(text.capacity());
      count = read(fd, text.data() + offset, room);
      text.resize(offset + std::size_t(count > 0 ? count : 0));
    } else {
      count = read(fd, buffer, sizeof buffer);
      if (count > 0) text.append(buffer, std::size_t(count));
    }
    if (count < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      close(fd);
      fail("cannot read", path, error);
    }
    if (count == 0) break;
  }
  close(fd);
  if (!g_utf8_validate_len(text.data(), text.size(), nullptr))
    throw std::runtime_error("cannot read " + path + ": not valid UTF-8");
  return text;
}

void IoConfigFs::writeAsStringSync(const std::string& path, std::string_view text, ConfigWriteKind kind) {
  std::string target = kind == ConfigWriteKind::config ? resolveLinks(path) : path;
  mode_t mode = 0600;
  if (kind == ConfigWriteKind::config) {
    struct stat info;
    if (stat(target.c_str(), &info) == 0) mode = info.st_mode & 07777;
  }

  // The new text goes to a temporary file beside the target and is renamed
  // over it only once it is safely on disk, so a crash or a full disk
  // leaves either the old file or the new one, never a torn one.
  std::string dir = directoryOf(target);
  std::string base = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
  std::string temporary = dir + "/." + base + ".tmp-XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) fail("cannot write", target, errno);
  try {
    writeAll(fd, text, target);
    if (fchmod(fd, mode) != 0) fail("cannot set permissions of", target, errno);
    if (fsync(fd) != 0) fail("cannot write", target, errno);
    if (close(fd) != 0) {
      fd = -1;
      fail("cannot write", target, errno);
    }
    fd = -1;
    if (rename(temporary.c_str(), target.c_str()) != 0) fail("cannot replace", target, errno);
  } catch (...) {
    if (fd >= 0) close(fd);
    unlink(temporary.c_str());
    throw;
  }
  // Makes the rename itself durable; the file is already complete, so a
  // failure here is not worth reporting.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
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
