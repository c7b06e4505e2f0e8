// A serial device (a UART's tty, a USB adapter, or a pty standing in for one), driven directly.
#pragma once
#include "platform/line_descriptor.h"

#include <string>

namespace platform {

class SerialDeviceLine final : public DescriptorLine {
public:
  // Opens the device without making it the controlling terminal: raw, CLOCAL and HUPCL cleared
  // so that a dropped carrier wakes the door and only its own hang-up drops DTR. A device that
  // cannot be opened (or is no terminal) is the fatal error 68, or 70 when permission is denied.
  // A device still held from the last close is taken up again as it is.
  void Open(const std::string &path, const LineSettings &settings);
  // Puts back the termios and the DTR and RTS lines found, but keeps HUPCL cleared and the device
  // held: a close followed by an open (the port reset) must not hang the caller up, and the last
  // close of a tty with HUPCL drops DTR.
  void Close() override;
  // The final close: the termios found, HUPCL included, and the device closed.
  void Release() override;
  // Raises or drops DTR; where the modem lines cannot be set, off takes the line as lost.
  void SetDtr(bool on) override;

protected:
  // DCD where the modem lines can be read; elsewhere (a pty) present until the line hangs up.
  bool ProbeCarrier() override;
  void HoldBack(bool on) override; // XOFF and RTS down; XON and RTS up again
  bool TakesFlowBytes() const override { return (flow_ & kFlowXonXoff) != 0; }

private:
  void PutBackFound(bool withHangUpOnClose);

  std::string path_; // the device held, open or not; empty when none
  int fd_ = -1;
  int16_t flow_ = 0;
  termios found_{};
  int modemFound_ = 0;
  bool modemReadable_ = false;
};

SerialDeviceLine &SerialDevice();

// The device's termios while the door holds it, from the termios found: raw; speed, character
// size and parity as given (0 keeps each as found; a speed the table lacks is kept too); the flow
// mode's RTS/CTS and XON/XOFF; CLOCAL and HUPCL cleared.
termios DeviceTermios(termios found, const LineSettings &settings);

// The error number for a device that cannot be opened: 70 for permission, else 68.
int16_t DeviceOpenErrorNumber(int error);

} // namespace platform
