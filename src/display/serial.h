// The serial-port kit: the caller's line. Three backends behind these operations: a serial
// device (direct), the BBS's standard input/output (FOSSIL flag), and a memory line for tests.
#pragma once
#include <cstdint>
#include <string>

// open: port 1..15; `word` is the interrupt line in (direct) or the status out (FOSSIL: 0x1954
// when standard input and output are usable); speed 0 keeps the line as the BBS set it; flow 3 is
// RTS/CTS plus XON/XOFF. A device that cannot be opened is a fatal error (68, or 70).
void SerialOpen(int16_t port, int32_t &word, int16_t dataBits, int16_t parity, int32_t speed,
                int16_t flow, int16_t fossil);
void SerialClose();
void SerialPurgeInput();
int16_t SerialCharWaiting();  // 1 when a received byte is waiting (raises the event on loss)
uint8_t SerialReadChar();     // next byte, 0 when none; never waits
void SerialSend(const std::string &bytes); // in order; stops at a lost carrier
int16_t SerialCarrierLost();  // nonzero when the carrier is gone; 0 when the port is not open
void SerialSetDtr(int16_t on);
bool SerialIsOpen();

// The carrier-loss event: the kit only records a loss (once per open, while enabled).
using CarrierLossHandler = void (*)();
void SerialBindCarrierLoss(CarrierLossHandler handler);
void SerialEnableCarrierEvent(bool enabled);
bool SerialCarrierEventEnabled();
bool SerialCarrierEventPending();

// An event point: runs the bound handler once (disabling the event) when a loss was recorded or
// the BBS sent SIGHUP or SIGTERM.
void TakeLineEvents();
