#pragma once

#include <QString>
#include <cups/cups.h>

// The connection every request of the program to the print scheduler goes through (one per thread, opened
// again when the scheduler's address changes or a request failed on it). No wait for an answer lasts more
// than answerSeconds(): a scheduler that takes the connection and never answers would otherwise hold an
// order, and the write lock its transaction keeps on the database, for as long as it hangs. A scheduler
// that did not answer in time is not asked again for quietSeconds(): every request fails at once
// meanwhile, so that an order of four tickets waits once, not four times.
namespace CupsConnection {

// The connection to send a request on; null while the scheduler is held silent or cannot be reached.
http_t* open();
// Whether the scheduler is held silent now (it did not answer in time a moment ago).
bool silent();
// After a request on open()'s connection: true when it ended because the scheduler did not answer in
// time. The connection is then dropped and the scheduler held silent.
bool timedOut();
// Drops the connection after a request that failed on it (the next request connects afresh).
void drop();

double answerSeconds();
double quietSeconds();
// Tests shorten the waits; 0 or less restores the program's own.
void setWaits(double answerSeconds, double quietSeconds);

} // namespace CupsConnection
