// The engine's public face showing one of its parts.
#pragma once

#include "recover/walk/Walker.h"
