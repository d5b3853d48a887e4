// `prismora-content nrbf`: settings streams for authors and tests.
//   decode IN.bytes [OUT.json]     the graph in the description form (stdout without OUT)
//   encode IN.json OUT.bytes       the stream of a description (or of plain JSON, see description.h)
//   roundtrip IN.bytes OUT.bytes   read and write again
//   md5 IN.bytes                   the md5 string of a fresh serialization of what was read
//   bench IN.bytes --iterations N  mean microseconds per read, write and md5 ("read <us>" ...)
// Exit 0 on success, 1 on failure; a malformed stream prints "Failed to deserialize. Reason: " and the
// reason on stderr.
#pragma once

#include <CLI/CLI.hpp>

namespace game {

void RegisterNrbfCommand(CLI::App& app);

}  // namespace game
