#pragma once
// The reference lives beside the world object now, so that the track records can hold it;
// the simulation's code keeps including it from here.
#include "render/scene/world_object_ref.h"
