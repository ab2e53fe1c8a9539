/*
 * Entries live in a vector searched linearly by exact key, so each key appears once and keeps the
 * position of its first write.
 */
#include "controls/property_store.h"

#include <QStringList>
#include <algorithm>

namespace controls {

// Overwriting keeps the key in place; only a new key is appended.
void PropertyStore::Put(const QString& key, const QVariant& value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    entries_.emplace_back(key, value);
}

// The pointer aims into entries_, so a later Put that appends may invalidate it.
const QVariant* PropertyStore::Find(const QString& key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

void PropertyStore::Remove(const QString& key) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const auto& entry) { return entry.first == key; }),
                   entries_.end());
}

QStringList PropertyStore::Keys() const {
    QStringList keys;
    for (const auto& entry : entries_) keys << entry.first;
    return keys;
}

}  // namespace controls
