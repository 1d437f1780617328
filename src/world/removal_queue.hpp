#pragma once

#include "python/python.hpp"

namespace plovix {

/// A world's `entities_to_remove`. An id must leave it with its entity, or it would remove whichever entity takes
/// the row next. It is a plain list that games read and append to, and taking ids out of a list one by one is
/// quadratic, so while many entities go their entries are only struck out, and the list is closed up once.
class RemovalQueue {
public:
    /// Gives a new world the attributes.
    static void install(const py::Facade& world);

    explicit RemovalQueue(const py::Facade& world);

    const py::Object& ids() const { return ids_; }
    /// Takes out each entry that the entity has now. Ids stay objects here, since a game may have appended anything.
    void forget(const py::Object& entity_id);
    /// During `in_bulk`: whether the entry at this position has been taken out.
    bool is_struck_out(const py::Object& entity_id, std::size_t position) const;

    /// Runs `remove_many`, during which entries keep their positions.
    template <class Body>
    void in_bulk(Body remove_many) {
        if (!struck_out_.is_none()) {
            return remove_many();
        }
        begin_bulk();
        try {
            remove_many();
        } catch (...) {
            end_bulk();
            throw;
        }
        end_bulk();
    }

private:
    void begin_bulk();
    void end_bulk();

    py::Facade world_;
    py::Object ids_;
    // None, or during `in_bulk` a dict: for an entity that has gone, the position before which its entries are void.
    py::Object struck_out_;
};

}  // namespace plovix
