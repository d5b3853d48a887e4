// OrderedDictionary: a dictionary that enumerates in insertion order.
//
// Keys are unique. `Set` on a new key appends it; on a key already held it replaces the value and keeps
// the key's place, so enumeration order is the order in which keys first arrived. Lookups are hashed.
// Nothing is ever removed except by `Clear`, which is all the game's pack dictionary needs.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class OrderedDictionary {
 public:
  using Entry = std::pair<K, V>;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  // Adds `key` at the end, or replaces its value in place.
  void Set(const K& key, V value) {
    if (const auto it = index_.find(key); it != index_.end()) {
      entries_[it->second].second = std::move(value);
      return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
  }

  bool ContainsKey(const K& key) const { return index_.count(key) != 0; }

  // The value of `key`, or null when it is not held.
  const V* Find(const K& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  V* Find(const K& key) {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }

  // The value of `key`, or a default-constructed V when it is not held.
  V Get(const K& key) const {
    const V* value = Find(key);
    return value ? *value : V{};
  }

  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  void Clear() {
    entries_.clear();
    index_.clear();
  }

  // Entries in insertion order.
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<K, std::size_t> index_;
};

}  // namespace engine
