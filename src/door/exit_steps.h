// Pieces of the end of call shared by DoorExit and CarrierLost.
#pragma once
#include <cstddef>
#include <string>

// From here on the line's events (carrier loss, SIGHUP, SIGTERM) start no second end of call:
// the event is disabled and its handler unbound, so that the call is written back exactly once.
void StopLineEvents();

// "Y": the thank-you and reload messages, centred on the caller's screen.
void SayGoodbye();
// A log-off: "Minutes Used:" and "Thanks for calling, ", then the modem hung up in a remote call.
void SayLogOffAndHangUp();
// Blanks that centre a text of plainLength characters on a terminal without positioning.
std::string CentringBlanks(size_t plainLength);
