// The addresses and the notice line chosen when the program was built.
#pragma once

#include <QString>

namespace zr {

// Set with CMake cache variables (see the README). An empty address opens nothing.
class BuildSettings {
public:
    // The user guide: the configured address, else the guide installed beside the program.
    static QString HelpPage();
    static QString ProductPage();
    static QString WebSite();
    static QString SupportAddress();
    static QString SalesAddress();
    static QString Notice();
};

} // namespace zr
