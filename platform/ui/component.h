#pragma once

#include <cstddef>
#include <vector>

// Ownership as the class library has it: a component frees the components it owns
// when it goes, whatever widget tree they sit in. A component that goes first leaves
// its owner's list by itself.
namespace ui {

class Component {
public:
    explicit Component(Component* owner);
    // Frees the owned components, newest first.
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Component* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(owned_.size()); }
    Component* Components(int index) const { return owned_.at(static_cast<size_t>(index)); }

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

private:
    Component* owner_;
    std::vector<Component*> owned_;
    int tag_ = 0;
};

} // namespace ui
