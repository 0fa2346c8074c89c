// Scenes and objects: the one include a game needs for transforms, game objects, components,
// the scene list and the engine with its frame loop.
#pragma once

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/engine_seams.h"
#include "platform/core/game_object.h"
#include "platform/core/object_memory.h"
#include "platform/core/scene_list.h"
#include "platform/core/transform.h"
