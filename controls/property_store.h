#pragma once
// The stored properties of a custom control: the key and value pairs that a window design keeps
// for each control. A value equal to its key's default is not written, and a missing key reads as
// its default, so a design holds only what differs from a new control. Keys keep the order in
// which they were written.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

#include "controls/color.h"

Q_DECLARE_METATYPE(controls::Color)

namespace controls {

class PropertyStore {
public:
    // Writes the value unless it equals the default.
    template <typename T>
    void Write(const QString& key, const T& value, const T& defaultValue) {
        if (value == defaultValue) {
            Remove(key);
            return;
        }
        Write(key, value);
    }
    // Writes the value whatever it is (keys that have no write default).
    template <typename T>
    void Write(const QString& key, const T& value) {
        Put(key, QVariant::fromValue(value));
    }

    // The stored value, or the default when the key is missing or holds another type.
    template <typename T>
    T Read(const QString& key, const T& defaultValue) const {
        const QVariant* stored = Find(key);
        if (!stored || !stored->canConvert<T>()) return defaultValue;
        return stored->value<T>();
    }

    bool Contains(const QString& key) const { return Find(key) != nullptr; }
    void Remove(const QString& key);
    QStringList Keys() const;
    bool IsEmpty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    void Put(const QString& key, const QVariant& value);
    const QVariant* Find(const QString& key) const;

    std::vector<std::pair<QString, QVariant>> entries_;
};

}  // namespace controls
