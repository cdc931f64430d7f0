#pragma once
// A switch for atlas variants kept for games built on the bundle manager; this game reads it
// nowhere, and reloading atlas sprites under a node does nothing.

namespace engine {
class Transform;
}

class VariantAtlasUtils {
public:
    static inline bool m_enableVariant = false;
    static void EnableVariant() { m_enableVariant = true; }
    static void DisableVariant() { m_enableVariant = false; }
    static void ReloadAtlasSprites(engine::Transform*) {}
};
