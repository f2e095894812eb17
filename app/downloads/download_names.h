#pragma once
// Where downloads go and under which names.

#include <functional>
#include <string>
#include <string_view>

namespace tolva {

// The folder downloads are saved in: the user's XDG download folder, unless
// it is unset or is the home folder itself (user-dirs.dirs disables a
// folder by pointing it at $HOME), in which case "Downloads" under the
// home folder. Never the home folder's root.
std::string downloadFolderFor(std::string_view xdgDownloadFolder, std::string_view homeFolder);

// A file name a page suggested, made safe to create: only the part after
// the last slash or backslash, without control characters, surrounding
// blanks or leading dots, at most kMaxDownloadNameBytes bytes (the
// extension kept), and "download" when nothing is left.
inline constexpr std::size_t kMaxDownloadNameBytes = 200;
std::string sanitizeDownloadName(std::string_view suggested);

// `folder`/`name`, or the first of "name (1).ext", "name (2).ext", ... up
// to kMaxDownloadNumber for which `taken` is false.
inline constexpr int kMaxDownloadNumber = 9999;
std::string uniqueDownloadPath(const std::string& folder, const std::string& name,
                               const std::function<bool(const std::string& path)>& taken);

// A file: URI for an absolute path, every byte outside the unreserved set
// and "/" percent-encoded.
std::string fileUriFor(std::string_view path);

// The folder part of a path ("/a/b/c.pdf" gives "/a/b").
std::string parentFolder(std::string_view path);

}  // namespace tolva
