// A page beside the preview page that reaches across to it.
#pragma once

#include "preview/PreviewPage.h"
