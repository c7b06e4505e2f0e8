// The line input, the prompts and the file displays with named options, forwarding to the
// positional routines.
#include "door/hatchway.h"

void DoorInput(const InputOptions &o) {
  DoorInput(o.maxLength, o.timeLimit, o.echoFore, o.echoBack, static_cast<int16_t>(o.atMax),
            o.prompt, o.promptFore, o.promptBack, o.promptRow, o.promptColumn, o.echo ? 1 : 0);
}

void DoorPressEnterColoured(const PressEnterOptions &o) {
  DoorPressEnterColoured(o.fore, o.back, o.percentPrefix ? 1 : 0, o.codeChar);
}

void DoorShowFile(std::string &name, const ShowFileOptions &o) {
  DoorShowFile(name, o.pauseAtEnd ? 1 : 0, static_cast<int16_t>(o.mode));
}

void DoorShowRawFile(std::string &name, const ShowRawFileOptions &o) {
  DoorShowRawFile(name, static_cast<int16_t>(o.end), o.noAbort ? 1 : 0);
}
