#pragma once

#include <OgreFrameListener.h>

#include <chrono>
#include <functional>

// Holds the render loop to at most a given number of frames per second. A window without vertical sync
// renders as fast as the processor allows, hundreds of frames a second of a view that does not change; the
// cap waits at the end of each frame for what is left of its period instead. What a frame does is
// unchanged: the frame time that Ogre hands to the next frame includes the wait, so motion keeps its speed.
class FrameRateCap : public Ogre::FrameListener {
public:
    using Clock = std::chrono::steady_clock;

    // `framesPerSecond` > 0. The clock and the wait are replaceable for tests.
    explicit FrameRateCap(double framesPerSecond, std::function<Clock::time_point()> now = Clock::now,
                          std::function<void(Clock::time_point)> waitUntil = nullptr);

    // Waits until one period has passed since the previous frame's end (the first frame does not wait). A
    // frame that took longer than its period does not wait, and the next one starts a new period: the cap
    // never makes up for slow frames with fast ones.
    bool frameEnded(const Ogre::FrameEvent& evt) override;

    Clock::duration period() const { return framePeriod; }

private:
    Clock::duration framePeriod;
    std::function<Clock::time_point()> now;
    std::function<void(Clock::time_point)> waitUntil;
    bool started = false;
    Clock::time_point nextEnd;
};
