/*
 * Holds text parts in order in a fixed array of which the first count_ slots are in use; adding,
 * taking back and joining all go by that count, and a slot given up is cleared.
 */
#include "door/wrap_store.h"

void WrapStore::Clear() {
  for (int i = 0; i < count_; ++i)
    parts_[i].clear();
  count_ = 0;
}

void WrapStore::Add(const std::string &part, bool keepAllText) {
  if (count_ < kSlots) {
    parts_[count_++] = part;
  } else if (keepAllText) {
    parts_[kSlots - 1] += part;
  } else {
    // Shifting down by one drops part 0 and frees the last slot; count_ stays at kSlots.
    for (int i = 1; i < kSlots; ++i)
      parts_[i - 1] = std::move(parts_[i]);
    parts_[kSlots - 1] = part;
  }
}

std::string WrapStore::TakeLast() {
  if (count_ == 0)
    return {};
  std::string part = std::move(parts_[--count_]);
  parts_[count_].clear();
  return part;
}

std::string WrapStore::Joined() const {
  std::string text;
  for (int i = 0; i < count_; ++i)
    text += parts_[i];
  return text;
}

int32_t WrapStore::TotalLength() const {
  int32_t total = 0;
  for (int i = 0; i < count_; ++i)
    total += static_cast<int32_t>(parts_[i].size());
  return total;
}
