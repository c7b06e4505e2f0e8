// The last picture: the local screen written once more as plain terminal text, on the terminal's
// own screen, after the door's screen has been given back. It stays there when the door is gone,
// as the PC's screen kept the door's last words until the BBS drew over them.
#pragma once
#include "platform/video_memory.h"

#include <string>

namespace platform {

// Every row in its colours (SGR for a terminal of `colours` colours, as LookOfCell sees it), as
// UTF-8, cut at `width` columns (0: the whole 80), blanks at a row's end left out; each row ends
// with the colours reset and CR LF.
std::string PictureAsText(const VideoMemory &video, int colours, int width);

} // namespace platform
