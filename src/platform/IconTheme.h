// Makes the freedesktop icon theme reachable wherever the program runs.
#pragma once

namespace zr {

// Under the offscreen platform or a bare X server no theme is configured and every theme look-up comes back
// empty: adds the system's icon folders to the search path and falls back to Adwaita. On a desktop the user's
// theme keeps answering first. Safe to call more than once; needs the application object.
void PrepareIconTheme();

} // namespace zr
