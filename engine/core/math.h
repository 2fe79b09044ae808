#pragma once
// The engine's math helpers in one include: scalar and angle helpers (Mathf) and
// rotations in the game's Euler convention.

#include "engine/core/mathf.h"
#include "engine/core/rotation.h"
