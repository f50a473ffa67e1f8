// A low part of the engine that reaches up to a higher one.
#pragma once

#include "recover/walk/Walker.h"
