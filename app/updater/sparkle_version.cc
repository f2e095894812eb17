#include "updater/sparkle_version.h"

#include <cctype>
#include <string>
#include <vector>

namespace tolva {

namespace {

enum class PartKind { number, letters, period, separator };

struct Part {
  PartKind kind;
  std::string text;
};

PartKind kindOf(char c) {
  if (c == '.') return PartKind::period;
  if (std::isdigit(static_cast<unsigned char>(c))) return PartKind::number;
  if (std::isspace(static_cast<unsigned char>(c))) return PartKind::separator;
  return PartKind::letters;
}

std::vector<Part> split(std::string_view version) {
  version = version.substr(0, version.find('-'));
  std::vector<Part> parts;
  for (char c : version) {
    PartKind kind = kindOf(c);
    if (!parts.empty() && parts.back().kind == kind && kind != PartKind::period) {
      parts.back().text += c;
    } else {
      parts.push_back({kind, std::string(1, c)});
    }
  }
  return parts;
}

// Compares digit runs of any length by value without overflowing.
int compareNumbers(const std::string& a, const std::string& b) {
  auto strip = [](const std::string& s) {
    auto first = s.find_first_not_of('0');
    return first == std::string::npos ? std::string() : s.substr(first);
  };
  std::string x = strip(a), y = strip(b);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

bool isZeroTail(const std::vector<Part>& parts, std::size_t from) {
  for (std::size_t i = from; i < parts.size(); ++i) {
    const Part& part = parts[i];
    if (part.kind == PartKind::period) continue;
    if (part.kind == PartKind::number && compareNumbers(part.text, "0") == 0) continue;
    return false;
  }
  return true;
}

}  // namespace

int compareSparkleVersions(std::string_view a, std::string_view b) {
  std::vector<Part> partsA = split(a), partsB = split(b);
  std::size_t common = std::min(partsA.size(), partsB.size());
  for (std::size_t i = 0; i < common; ++i) {
    const Part& x = partsA[i];
    const Part& y = partsB[i];
    if (x.kind == y.kind) {
      if (x.kind == PartKind::number) {
        if (int order = compareNumbers(x.text, y.text)) return order;
      } else if (x.kind == PartKind::letters) {
        if (int order = x.text.compare(y.text)) return order < 0 ? -1 : 1;
      }
      continue;
    }
    if (y.kind == PartKind::letters) return 1;
    if (x.kind == PartKind::letters) return -1;
    // A number against a period or a separator: the number is newer.
    return x.kind == PartKind::number ? 1 : -1;
  }
  if (partsA.size() == partsB.size()) return 0;
  bool aIsLonger = partsA.size() > partsB.size();
  const std::vector<Part>& longer = aIsLonger ? partsA : partsB;
  if (isZeroTail(longer, common)) return 0;
  bool longerIsNewer = longer[common].kind != PartKind::letters;
  return (longerIsNewer == aIsLonger) ? 1 : -1;
}

}  // namespace tolva
