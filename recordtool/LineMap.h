// Line numbers as a person sees them in an editor: a carriage return and
// line feed, a lone carriage return and a lone line feed each end a line.
// (The uninstaller's reader ends lines at carriage returns only; the checker
// tells where the two disagree.)
#pragma once

#include <string>
#include <vector>

class CLineMap {
 public:
  explicit CLineMap(const std::string& bytes);

  // The 1-based line that holds the byte at offset; an offset at the end of
  // the text belongs to the last line.
  int LineOf(size_t offset) const;
  // Whether the text has a carriage return anywhere.
  bool HasCarriageReturn() const { return m_hasCarriageReturn; }

 private:
  std::vector<size_t> m_starts;
  bool m_hasCarriageReturn = false;
};
