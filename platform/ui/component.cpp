#include "platform/ui/component.h"

#include <algorithm>

namespace ui {

Component::Component(Component* owner) : owner_(owner) {
    if (owner_ != nullptr) {
        owner_->owned_.push_back(this);
    }
}

Component::~Component() {
    // Freeing one may free others (a widget deletes its children); each leaves the list
    // in its own destructor, so the list is read afresh every time.
    while (!owned_.empty()) {
        delete owned_.back();
    }
    if (owner_ != nullptr) {
        auto& siblings = owner_->owned_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
}

} // namespace ui
