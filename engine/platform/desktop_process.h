// Starting the desktop's helper programs (xdg-open, xdg-user-dir, notify-send) for the device services.
//
// Programs run from an argument list, found on PATH, never through a shell, so nothing in an argument
// (a file name, a notification's text) can change what runs. Internal to engine/platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::desktop {

// True when `program` is an executable file in one of PATH's folders.
bool HasProgram(const std::string& program);

// Runs `argv` and waits for it (at most `timeoutSeconds`, then it is killed); its standard output when it
// exited with 0, else none. Its standard error goes to /dev/null.
std::optional<std::string> RunForOutput(const std::vector<std::string>& argv, double timeoutSeconds = 2.0);

// Starts `argv` without waiting for it (it is not left as a zombie). False when it could not start.
bool StartDetached(const std::vector<std::string>& argv);

// `text` as a GVariant text-format string literal ("..." with \\, \" and control characters escaped), as
// `gdbus call` reads its arguments: whatever the text holds, it stays one string argument.
std::string GVariantStringLiteral(std::string_view text);

// True when a desktop session is there to show a window (DISPLAY or WAYLAND_DISPLAY set).
bool HasDesktopSession();

}  // namespace engine::desktop
