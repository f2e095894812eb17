/*
 * Pure string helpers for placing downloads: choose the folder, clean a page's suggested name,
 * number it until a free path is found, and build file: URIs and parent folders for notices. None
 * of them touches the filesystem; whether a path is taken is asked of the caller's function.
 */
#include "downloads/download_names.h"

#include "core/text.h"

namespace tolva {
namespace {

std::string withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string joinPath(const std::string& folder, std::string_view name) {
  // Avoids a double slash when the folder already ends in one, as "/" does.
  if (!folder.empty() && folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

}  // namespace

std::string downloadFolderFor(std::string_view xdgDownloadFolder, std::string_view homeFolder) {
  std::string home = withoutTrailingSlashes(homeFolder);
  std::string xdg = withoutTrailingSlashes(xdgDownloadFolder);
  // A relative or empty XDG value is also ignored; "/home/a/" and "/home/a" match once trailing
  // slashes are trimmed.
  if (!xdg.empty() && xdg != home && xdg.front() == '/') return xdg;
  return joinPath(home, "Downloads");
}

std::string sanitizeDownloadName(std::string_view suggested) {
  std::size_t slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested = suggested.substr(slash + 1);
  std::string name;
  for (char c : suggested) {
    auto byte = static_cast<unsigned char>(c);
    // Control bytes are dropped rather than replaced; bytes 0x80 and above are kept.
    if (byte < 0x20 || byte == 0x7f) continue;
    name += c;
  }
  // Leading dots and blanks in any mix (". .bashrc") would hide the file.
  for (std::string before; before != name;) {
    before = name;
    name = trimWhitespace(name);
    name.erase(0, name.find_first_not_of('.'));
  }
  name = trimWhitespace(name);
  if (name.empty()) return "download";
  if (name.size() > kMaxDownloadNameBytes) {
    std::size_t dot = name.rfind('.');
    // The extension survives only when the last dot is at most 16 bytes from the end; a 250-byte
    // name ending ".pdf" becomes 196 bytes of name plus ".pdf".
    std::string extension = dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : "";
    name = std::string(truncateUtf8(name, kMaxDownloadNameBytes - extension.size())) + extension;
  }
  return name;
}

std::string uniqueDownloadPath(const std::string& folder, const std::string& name,
                               const std::function<bool(const std::string& path)>& taken) {
  std::string candidate = joinPath(folder, name);
  if (!taken(candidate)) return candidate;
  std::size_t dot = name.rfind('.');
  // "file.pdf" numbers its stem; a name without a dot (or only a leading
  // one, which sanitising removes) numbers the whole name.
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  // After 9999 numbered tries the last candidate is returned even though it is taken.
  for (int number = 1; number <= kMaxDownloadNumber; ++number) {
    candidate = joinPath(folder, stem + " (" + std::to_string(number) + ")" + extension);
    if (!taken(candidate)) return candidate;
  }
  // The engine refuses to overwrite it, so the download fails and says so.
  return candidate;
}

std::string fileUriFor(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char c : path) {
    auto byte = static_cast<unsigned char>(c);
    bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += c;
    } else {
      uri += '%';
      // High nibble then low nibble: a space (0x20) becomes "%20".
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri;
}

std::string parentFolder(std::string_view path) {
  std::size_t slash = path.rfind('/');
  // A bare name gives "." and "/a" gives "/".
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace tolva
