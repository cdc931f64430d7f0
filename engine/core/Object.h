#pragma once
// Base of everything the engine identifies: scene objects, their components and any other engine
// object that wants an instance id and weak handles (Ref<T>).
//
// Instance ids are handed out from one counter and never reused during a run, so registries keyed
// by id never confuse a destroyed object with a new one.
//
// Destroy is deferred: the object stays usable until the end of the current frame, when the frame
// loop runs its OnDisable/OnDestroy hooks and frees it. DestroyImmediate does the same at once.
// Raw pointers to a destroyed object dangle afterwards; keep a Ref<T> where an object may go away.

#include <string>

namespace engine {

template <class T>
class Ref;

namespace detail {
// Shared between an object and the Ref handles that point to it. The object clears `alive` when it
// is destroyed; the block itself lives until the last of the object and its handles lets go.
struct RefBlock {
    bool alive = true;
    int handles = 0;
};
// Lets go of one handle's share of the block, freeing it when it was the last holder.
void DropHandle(RefBlock* block);
}  // namespace detail

class Object {
public:
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return m_instanceId; }
    // The object's name. For a component this is its scene object's name.
    virtual const std::string& name() const { return m_name; }
    virtual void SetName(std::string name) { m_name = std::move(name); }

    // Deferred destruction at the end of the frame (see the file comment). Null is ignored; an
    // object that cannot be destroyed this way (a transform, an object owned elsewhere) is refused
    // with an error line.
    static void Destroy(Object* object);
    // Immediate destruction: hooks run and handles read null before the call returns.
    static void DestroyImmediate(Object* object);

    // True from the moment Destroy or DestroyImmediate was asked for this object (or for the scene
    // object that holds it or one of that object's ancestors).
    virtual bool IsDestroyed() const { return m_destroyRequested; }

protected:
    Object();
    // A copy is a new object: a new instance id, the same name, no handles.
    Object(const Object& other);

    // What Destroy and DestroyImmediate do for this kind of object. The default refuses: objects
    // that are not scene objects or components are owned by whoever made them.
    virtual void RequestDestroy();
    virtual void DestroyNow();

    // Marks the object as asked to be destroyed (IsDestroyed) and makes every Ref to it read null.
    void MarkDestroyRequested() { m_destroyRequested = true; }
    void ReleaseHandles();

private:
    template <class T>
    friend class Ref;
    detail::RefBlock* AcquireRefBlock() const;

    int m_instanceId;
    std::string m_name;
    bool m_destroyRequested = false;
    bool m_handlesReleased = false;
    mutable detail::RefBlock* m_refBlock = nullptr;
};

}  // namespace engine
