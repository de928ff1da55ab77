#pragma once
// A wait of some milliseconds with the event loop running.

namespace yltx {

// Waits ms milliseconds while the event loop keeps running, so that serial
// replies, timer ticks and clicks are handled meanwhile. Nested calls each keep
// their own deadline; the inner one returns first. ms <= 0 returns at once
// without handling any event.
void pause(int ms);

} // namespace yltx
