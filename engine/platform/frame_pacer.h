// FramePacer: keeps a window's frame rate at or below a cap.
//
// The window presents with vsync where the driver offers it. Some drivers accept vsync and still do not
// wait (software renderers, virtual X servers), and then the game would run at hundreds of frames per
// second. The pacer watches the rate of presented frames: while vsync holds it at the cap (within a
// fifth) it does nothing; once the frames come faster, or from the start when there is no vsync, it
// paces them: each frame gets a deadline one period after the previous one, and the time until it is
// what the caller sleeps. A frame that comes late moves the schedule on rather than letting the next
// frames race to catch up.
//
// Times are seconds on a steady clock, passed in, so the pacer is tested without sleeping.
#pragma once

namespace engine {

class FramePacer {
 public:
  // `maxFps` frames per second at most (values below 1 are taken as 1); `vsync` whether the swap
  // interval of 1 was accepted.
  FramePacer(double maxFps, bool vsync);

  // After a frame was presented at `now`: the seconds to wait before the next frame begins (0 for none).
  double AfterPresent(double now);

  double MaxFps() const { return 1.0 / period_; }
  // The pacer sleeps to hold the rate (no vsync, or vsync that does not wait).
  bool IsPacing() const { return pacing_; }

  // How long the pacer watches vsync before judging it, seconds.
  static constexpr double kWatchWindow = 0.5;

 private:
  double period_;
  bool pacing_;
  bool started_ = false;
  double next_ = 0;         // deadline of the next frame, while pacing
  double windowStart_ = 0;  // while watching vsync: start of the window and frames presented in it
  int windowFrames_ = 0;
};

}  // namespace engine
