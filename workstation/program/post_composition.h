#pragma once

#include "workstation/post/basis_post.h"

#include <cstdint>
#include <memory>

// The program's composition root: the one place that knows both the post and the channel
// class, so that the post sees its channels only as CoordinatedChannel.
namespace workstation {

class TBasisForm;
class TompkCore;

// The channel controller of one receiver, on the coordinator's window.
std::unique_ptr<CoordinatedChannel> MakeChannel(TompkCore& core, int32_t index);

// The post of the program: the coordinator TompkCore on the bar, with its channels.
std::unique_ptr<TBasisPost> MakePost(TBasisForm& owner);

} // namespace workstation
