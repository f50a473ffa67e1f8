// A command that reaches past the engine's public face into one of its parts.
#pragma once

#include "recover/Engine.h"
#include "recover/io/Blocks.h"
