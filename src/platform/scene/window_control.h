#pragma once
// What the game may ask of the window it is shown in. The window answers for itself; a run with
// no window (tests, village-sim, the headless demo) has none, and the game leaves the choice
// saved for the next windowed run.

namespace village {

class WindowControl {
  public:
    virtual ~WindowControl() = default;
    virtual bool fullScreen() const = 0;
    // Fills the display at its own resolution, or goes back to the window it was. The picture
    // follows the new size from the next frame on.
    virtual void setFullScreen(bool on) = 0;
};

}  // namespace village
