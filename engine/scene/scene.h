#pragma once
// The scene module in one include: objects, transforms, components, handles, contacts,
// the world, scenes and templates.

#include "engine/scene/collision.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/templates.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
