/*
 * Orders two version strings by cutting each at its first "-", splitting it into typed parts,
 * padding the shorter leading numeric run with zeros and periods, then comparing part by part.
 * split and padLeadingNumbers prepare both part lists, compareParts decides each pair, and
 * compareSparkleVersions settles what is left when one list runs out.
 */
#include "updater/sparkle_version.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tolva {

namespace {

enum class PartKind { number, letters, period, separator };

struct Part {
  PartKind kind;
  std::string text;
};

bool isAsciiPunctuation(char c) {
  // ASCII's share of Unicode's punctuation categories. The remaining ASCII
  // marks ($ + < = > ^ ` | ~) are symbols, which the reference treats as
  // letters.
  static constexpr std::string_view kPunctuation = "!\"#%&'()*,./:;?@[\\]_{}";
  return kPunctuation.find(c) != std::string_view::npos;
}

PartKind kindOf(char c) {
  if (c == '.') return PartKind::period;
  if (c >= '0' && c <= '9') return PartKind::number;
  // Tab through carriage return ('\t'..'\r') are the ASCII whitespace controls; bytes outside
  // ASCII, including each byte of a UTF-8 sequence, fall through to letters.
  if (c == ' ' || (c >= '\t' && c <= '\r') || isAsciiPunctuation(c)) return PartKind::separator;
  return PartKind::letters;
}

// Example: "1.10b2-abc" is cut to "1.10b2" and gives number "1", period, number "10", letters "b",
// number "2"; "1.0 (1235)" ends in separators " " and "(", number "1235" and separator ")".
std::vector<Part> split(std::string_view version) {
  version = version.substr(0, version.find('-'));
  std::vector<Part> parts;
  for (char c : version) {
    PartKind kind = kindOf(c);
    // Digits and letters form runs; every separator is a part of its own.
    bool continuesRun = kind == PartKind::number || kind == PartKind::letters;
    if (!parts.empty() && parts.back().kind == kind && continuesRun) {
      parts.back().text += c;
    } else {
      parts.push_back({kind, std::string(1, c)});
    }
  }
  return parts;
}

std::size_t leadingNumbersAndPeriods(const std::vector<Part>& parts) {
  auto end = std::find_if(parts.begin(), parts.end(), [](const Part& part) {
    return part.kind != PartKind::number && part.kind != PartKind::period;
  });
  return static_cast<std::size_t>(end - parts.begin());
}

// Gives the shorter run of leading numbers and periods the longer one's shape
// with zeros, so that "1.2" meets "1.2.0rc1" as "1.2.0".
void padLeadingNumbers(std::vector<Part>& a, std::vector<Part>& b) {
  std::size_t prefixA = leadingNumbersAndPeriods(a), prefixB = leadingNumbersAndPeriods(b);
  if (prefixA == prefixB) return;
  std::vector<Part>& shorter = prefixA < prefixB ? a : b;
  const std::vector<Part>& longer = prefixA < prefixB ? b : a;
  std::size_t from = std::min(prefixA, prefixB), to = std::max(prefixA, prefixB);
  std::vector<Part> padding;
  // Example: "1.2" against "1.2.0rc1" has prefixes of 3 and 5 parts; indexes 3 and 4 of the longer
  // are a period and a number, so "." and "0" are inserted at index 3.
  for (std::size_t i = from; i < to; ++i) {
    padding.push_back(longer[i].kind == PartKind::period ? Part{PartKind::period, "."} : Part{PartKind::number, "0"});
  }
  shorter.insert(shorter.begin() + static_cast<std::ptrdiff_t>(from), padding.begin(), padding.end());
}

// Compares digit runs of any length by value without overflowing.
int compareNumbers(const std::string& a, const std::string& b) {
  auto strip = [](const std::string& s) {
    auto first = s.find_first_not_of('0');
    return first == std::string::npos ? std::string() : s.substr(first);
  };
  // Leading zeros go first so that length decides before text: "007" against "10" becomes "7"
  // against "10" and is older; all-zero runs become empty and compare equal.
  std::string x = strip(a), y = strip(b);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  int order = x.compare(y);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool isSeparator(PartKind kind) { return kind == PartKind::period || kind == PartKind::separator; }

int compareParts(const Part& x, const Part& y) {
  if (isSeparator(x.kind) && isSeparator(y.kind)) return 0;
  if (x.kind == y.kind) {
    if (x.kind == PartKind::number) return compareNumbers(x.text, y.text);
    // Letter runs compare bytewise, so case matters: "B" sorts before "a".
    int order = x.text.compare(y.text);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }
  if (y.kind == PartKind::letters) return 1;
  if (x.kind == PartKind::letters) return -1;
  // A number against a separator: the number is newer.
  return x.kind == PartKind::number ? 1 : -1;
}

}  // namespace

int compareSparkleVersions(std::string_view a, std::string_view b) {
  std::vector<Part> partsA = split(a), partsB = split(b);
  padLeadingNumbers(partsA, partsB);
  std::size_t common = std::min(partsA.size(), partsB.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (int order = compareParts(partsA[i], partsB[i])) return order;
  }
  if (partsA.size() == partsB.size()) return 0;
  bool aIsLonger = partsA.size() > partsB.size();
  // Example: padded "1.2" matches "1.2.0rc1" up to its end; the longer one's next part "rc" is
  // letters, so it is older and the result is positive. "1.0 (1235)" against "1.0" continues with
  // separator " ", so the longer one is newer.
  const Part& next = (aIsLonger ? partsA : partsB)[common];
  bool longerIsNewer = next.kind != PartKind::letters;
  return longerIsNewer == aIsLonger ? 1 : -1;
}

}  // namespace tolva
