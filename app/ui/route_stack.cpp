#include "route_stack.h"

#include <algorithm>

namespace korvanta {

int RouteStack::push(const QString& name) {
    const int id = nextId_++;
    routes_.push_back({id, name});
    Q_EMIT changed();
    return id;
}

void RouteStack::remove(int id) {
    const auto removed = std::erase_if(routes_, [id](const Route& r) { return r.id == id; });
    if (removed > 0) Q_EMIT changed();
}

bool RouteStack::isTop(int id) const {
    return !routes_.empty() && routes_.back().id == id;
}

bool RouteStack::popIfTop(int id) {
    if (!isTop(id)) return false;
    routes_.pop_back();
    Q_EMIT changed();
    return true;
}

QString RouteStack::topName() const {
    return routes_.empty() ? QString() : routes_.back().name;
}

}  // namespace korvanta
