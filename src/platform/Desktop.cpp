// Holds the desktop in use: the real one unless a test installed its own.
#include "platform/Desktop.h"

#include "platform/QtDesktop.h"

namespace zr {

namespace {

Desktop*& Installed() {
    static Desktop* installed = nullptr;
    return installed;
}

} // namespace

Desktop& Desktop::Current() {
    static QtDesktop real;
    Desktop* installed = Installed();
    return installed != nullptr ? *installed : real;
}

Desktop* Desktop::Install(Desktop* desktop) {
    Desktop* previous = Installed();
    Installed() = desktop;
    return previous;
}

} // namespace zr
