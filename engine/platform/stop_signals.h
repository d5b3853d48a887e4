// Stop signals: SIGINT and SIGTERM end the game through its normal quit, in a window and headless alike.
//
// `InstallStopSignalHandlers()` is called once at the very start of the process, before SDL starts:
// SDL puts its own handlers only where none is set, and those turn a signal into a window quit event,
// which a headless run never reads (a headless game ignored `kill` and `timeout`). Here a signal only
// raises a flag; `StopSignalReceived()` reads it, and `QuitOnStopSignal(engine)` adds a system that, at
// the start of the next frame, pauses the game (what a pause saves or schedules is done, as when the
// window closes) and asks the engine to quit.
#pragma once

namespace engine {

class Engine;

void InstallStopSignalHandlers();
bool StopSignalReceived();
void QuitOnStopSignal(Engine& engine);

}  // namespace engine
