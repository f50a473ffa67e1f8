// The top page.
#pragma once

#include "preview/PreviewPage.h"
