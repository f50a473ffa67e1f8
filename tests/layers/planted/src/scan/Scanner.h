// A Qt-free header that reaches up to a page and names Qt.
#pragma once

#include "preview/PreviewPage.h"

#include <QString>
