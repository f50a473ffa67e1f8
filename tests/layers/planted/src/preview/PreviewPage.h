// A page header that reaches up to the pages that open it.
#pragma once

#include "pages/MainPage.h"
#include "scan/Scanner.h"
