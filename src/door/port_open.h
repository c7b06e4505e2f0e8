// Opening the caller's line, as start-up does it and as the port reset of the time supervision
// repeats it.
#pragma once
#include <cstdint>

// Opens port portNumber with the line settings the BBS left (speed 0) and flow mode 3 (RTS/CTS
// and XON/XOFF): on the BBS's standard input/output when fossilMode is 1, its answer kept in
// fossilStatus, else the serial device directly with irqNumber. When the standard-I/O line does
// not answer, the "Fossil driver not initialized!" screen ends the call with "Y".
void OpenCallerPort();

// The answer of a usable standard-I/O line.
inline constexpr int32_t kFossilSignature = 0x1954;
