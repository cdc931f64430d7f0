/*
 * Gives a renderer a zero-size box at its object's position by default.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"

namespace engine {

Bounds Renderer::bounds() const { return {transform()->position(), Vector3::zero()}; }

}  // namespace engine
