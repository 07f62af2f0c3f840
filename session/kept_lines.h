#pragma once
// The lines and records of the drop file read that only its writer gives back, kept as read.
// Each format defines its record beside its own reader and writer (dropfiles/); the session
// carries the records without knowing their types, at most one of each, copied with it.
#include <any>
#include <map>
#include <typeindex>

namespace zorvane {

class KeptLines {
  public:
    /// The record of this type, empty the first time it is asked for.
    template <class Record>
    Record& Of() {
        std::any& held = records_[std::type_index(typeid(Record))];
        if (!held.has_value()) held = Record{};
        return std::any_cast<Record&>(held);
    }

    /// The record of this type, or an empty one when no reader kept it.
    template <class Record>
    const Record& Of() const {
        static const Record kNotRead{};
        const auto held = records_.find(std::type_index(typeid(Record)));
        return held == records_.end() ? kNotRead : std::any_cast<const Record&>(held->second);
    }

  private:
    std::map<std::type_index, std::any> records_;  // a map's records stay where they are
};

}  // namespace zorvane
