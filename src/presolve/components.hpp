#pragma once
// Disconnected components of a problem: sets of columns that share no row with columns outside.
#include <vector>

#include "presolve/problem.hpp"

namespace ppl {

struct ComponentInfo {
  int index = 0;
  int integralCols = 0;
  int continuousCols = 0;
  int nonzeros = 0;
  bool operator<(const ComponentInfo& o) const {
    if (integralCols != o.integralCols) return integralCols < o.integralCols;
    if (nonzeros != o.nonzeros) return nonzeros < o.nonzeros;
    if (continuousCols != o.continuousCols) return continuousCols < o.continuousCols;
    return index < o.index;
  }
};

class Components {
 public:
  // Fills the arrays when there are at least two components; returns the number of components.
  int detectComponents(const Problem& problem);

  std::vector<int> colPosition;        // position of the column inside its component
  std::vector<int> rowPosition;        // position of the row inside its component
  std::vector<int> componentCols;      // columns grouped by component
  std::vector<int> componentRows;      // rows grouped by component
  std::vector<int> componentColStart;  // component count + 1 entries
  std::vector<int> componentRowStart;
  std::vector<ComponentInfo> componentInfos;  // ascending; the last is the largest
};

}  // namespace ppl
