/*
 * Assembles the program's post from two factories. MakePost wraps a TompkCore coordinator in
 * CoordinatorPost, which forwards each TBasisPost call to the core unchanged. The core is given
 * MakeChannel, so each channel it asks for is built as a TInstanceKM1 but is held only as a
 * CoordinatedChannel.
 */
#include "workstation/program/post_composition.h"

#include "workstation/channel/instance_km1.h"
#include "workstation/post/ompk_basis.h"
#include "workstation/post/ompk_t_core.h"

namespace workstation {

namespace {

// The coordinator as the bar's post; it lives on the bar's window.
class CoordinatorPost : public TBasisPost {
public:
    // The core is built once here, with the owner form's address as its parent and MakeChannel as
    // its channel factory. The post owns it through FCore for the post's whole life.
    explicit CoordinatorPost(TBasisForm& owner)
        : FCore(std::make_unique<TompkCore>(&owner, MakeChannel)) {}

    void SetOnMsgDebug(TOnMsgDebug handler) override { FCore->SetOnMsgDebug(std::move(handler)); }
    void SetOnCommand2Parent(TOnCommand2Parent handler) override {
        FCore->SetOnCommand2Parent(std::move(handler));
    }
    void Init() override { FCore->Init(); }
    void SetCPUSpeed(int32_t kHz) override { FCore->SetCPUSpeed(kHz); }
    void SetPostNumber(int32_t number) override { FCore->SetPostNumber(number); }
    void SetUseResetKC(bool use) override { FCore->SetUseResetKC(use); }
    int32_t nPellorM1() const override { return FCore->nPellorM1(); }
    uint32_t MyIP() const override { return FCore->MyIP(); }
    void ToggleChannelVisible(int32_t index) override { FCore->ToggleChannelVisible(index); }
    bool ChannelVisible(int32_t index) const override { return FCore->ChannelVisible(index); }
    void DoStoping() override { FCore->DoStoping(); }
    void MessageHandler(platform::Message& message, bool& handled) override {
        FCore->MessageHandler(message, handled);
    }

private:
    std::unique_ptr<TompkCore> FCore;
};

} // namespace

// The channel receives the coordinator's address and its own index. The caller owns the returned
// channel.
std::unique_ptr<CoordinatedChannel> MakeChannel(TompkCore& core, int32_t index) {
    return std::make_unique<TInstanceKM1>(&core, index);
}

// The caller owns the returned post. The core inside it is given the owner form's address, so the
// form must outlive it.
std::unique_ptr<TBasisPost> MakePost(TBasisForm& owner) {
    return std::make_unique<CoordinatorPost>(owner);
}

} // namespace workstation
