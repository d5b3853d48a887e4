// Loopback ports for tests and benchmarks that start a server on 127.0.0.1: a port that is free now,
// a connection to a port, and a wait until a server accepts connections there.
#pragma once

namespace engine::testing {

// A TCP port on 127.0.0.1 that was free a moment ago (nothing listens there unless someone starts to).
// Throws std::runtime_error when no socket can be bound.
int FreeLoopbackPort();
// A connected socket to 127.0.0.1:`port`, or -1 when nothing accepts there. The caller closes it.
int ConnectLoopback(int port);
// Waits until something accepts connections on 127.0.0.1:`port`, trying every 20 ms; false after
// `seconds`.
bool WaitForLoopbackPort(int port, double seconds);

}  // namespace engine::testing
