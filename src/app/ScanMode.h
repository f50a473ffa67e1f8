// How the archives are searched: Standard Mode (a fast chunked search) or Advanced Mode (byte by byte).
#pragma once

namespace zr {

enum class ScanMode { None, Standard, Advanced };

} // namespace zr
