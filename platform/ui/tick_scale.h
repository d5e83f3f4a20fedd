#pragma once

#include "platform/ui/label.h"

#include <vector>

// The numbers of a scale under a track bar's ticks. Its text holds the numbers apart by
// blanks; each is drawn centred on its own tick, as blanks in a proportional font cannot
// place them.
namespace ui {

class TrackBar;

class TickScale : public Label {
public:
    explicit TickScale(Component* owner);

    // The ticks of `bar`, which lies above the scale in the same parent. Called again when
    // either moves or the bar's range or ticks change.
    void FollowTicks(const TrackBar& bar);
    // Where each number's centre falls, in the scale's own pixels.
    const std::vector<int>& Centres() const { return centres_; }

    void Paint() override;

private:
    std::vector<int> centres_;
};

} // namespace ui
