// A part of the engine that uses a lower one, as it may.
#pragma once

#include "recover/io/Blocks.h"
