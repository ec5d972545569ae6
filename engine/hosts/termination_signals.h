// SIGINT and SIGTERM as a request to quit, shared by the hosts: the handler only notes the signal and
// the running host turns it into a quit at its next poll, so the game still saves on the way out.
#pragma once

namespace engine::termination {

// Installs the handler for each of the two signals that still has its default disposition; a program
// that handles them itself keeps its handlers. Answers whether the handler is in place for either.
bool Install();
// Puts the default back where the handler is in place, unless the process holds it (HoldForProcess).
void Remove();
// For main, before anything else: the handler goes in at once and stays for the life of the process,
// so a signal that arrives before a host runs (while the configuration loads) is not fatal but waits
// for the host's first poll.
void HoldForProcess();
// Whether a signal arrived since the last call; clears the note.
bool Take();

}  // namespace engine::termination
