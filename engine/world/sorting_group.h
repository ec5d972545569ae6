// Makes everything drawn under its object one unit of the world's drawing order: the unit takes its
// place among the other renderers and units by the group's sortingOrder, its object's depth and its
// first renderer's creation, and inside it the renderers (and groups nested in it) sort among
// themselves by the same rules. A piece's tile, its numeral and its effects so never interleave with
// another piece's. A group counts while it is enabled and its object is active.
#pragma once

#include "engine/core/component.h"

namespace engine {

class SortingGroup : public Behaviour<SortingGroup> {
public:
    int sortingOrder = 0;
};

}  // namespace engine
