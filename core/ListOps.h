// Helpers for the owning lists of the core.
#pragma once

#include <cstddef>
#include <utility>

// Removes the item at from and inserts it at to, shifting the items between.
template <typename List>
void MoveItem(List& list, std::size_t from, std::size_t to) {
  auto item = std::move(list[from]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
}
