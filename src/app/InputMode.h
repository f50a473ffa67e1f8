// What the main page chose to repair: one archive or several.
#pragma once

namespace zr {

enum class InputMode { None, Single, Multiple };

} // namespace zr
