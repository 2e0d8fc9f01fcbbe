/*
 * Notes the offset at which each line starts, in rising order, so that LineOf can find a line by
 * binary search.
 */
#include "recordtool/LineMap.h"

#include <algorithm>

CLineMap::CLineMap(const std::string& bytes) {
  m_starts.push_back(0);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      m_hasCarriageReturn = true;
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      m_starts.push_back(i + 1);
    } else if (bytes[i] == '\n') {
      m_starts.push_back(i + 1);
    }
  }
  // A final line end opens no line of its own.
  if (m_starts.size() > 1 && m_starts.back() == bytes.size()) m_starts.pop_back();
}

int CLineMap::LineOf(size_t offset) const {
  auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
  return static_cast<int>(after - m_starts.begin());
}
