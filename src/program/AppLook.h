// The program's look: Fusion with a dark, office-like palette, set once for the whole program.
#pragma once

namespace zr {

// Needs the application object; also makes the icon theme reachable and sets the program's icon.
void ApplyLook();

} // namespace zr
