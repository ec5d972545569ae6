// The save notice's own canvas, above every screen: a card at the bottom with a title, one or two lines
// and an OK button; hidden until the notice shows.
#pragma once

#include "engine/core/scene_object.h"

namespace game {

class SaveNotice;

SaveNotice& CreateSaveNotice(engine::SceneObject& parent);

}  // namespace game
