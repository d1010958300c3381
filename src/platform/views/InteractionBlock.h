#pragma once

namespace platform {

// While any block is held, the whole application takes no mouse, wheel, touch or key input, as
// a phone application does while it sends a report or waits on a check. Blocks are counted, so
// one owner's release never lets input through while another still holds one. The guard
// releases on every path: when it goes out of scope, is moved from, or release() is called.
class InteractionBlock {
public:
    InteractionBlock();
    ~InteractionBlock();
    InteractionBlock(InteractionBlock &&other) noexcept;
    InteractionBlock &operator=(InteractionBlock &&other) noexcept;
    InteractionBlock(const InteractionBlock &) = delete;
    InteractionBlock &operator=(const InteractionBlock &) = delete;

    // Gives the input back early; a second call does nothing. Released off the main thread,
    // the count drops on the main queue.
    void release();
    bool isHeld() const { return m_held; }

    static bool isIgnoringInteractionEvents();
    static int holdCount();

private:
    bool m_held = true;
};

} // namespace platform
