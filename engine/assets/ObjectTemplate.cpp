/*
 * Builds a tree of game objects from a JSON template. Builder::Node creates one object, lets the
 * reader registered for each component's "type" add and fill that component, then recurses into
 * the children. Readers run before the children exist, so a field that names an object further
 * down is resolved in a step handed to Defer, and Build runs those steps once the whole tree
 * stands. Bad fields and unknown components are logged and the build goes on; a tree too deep, too
 * large or holding a node that is no object is given up and what was built is destroyed.
 */
#include "engine/assets/ObjectTemplate.h"

#include "engine/assets/TemplateFields.h"

#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/VideoPlayer.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Logs and nothing more: the caller goes on with a default or skips the part. Faults that must end
// the build go into Builder::error instead.
void Error(const TemplateContext& ctx, const std::string& what) {
    Log::Write(LogLevel::Error, "ObjectTemplate " + ctx.templateName + ": " + what);
}

using Fields = TemplateFields;

// An enumeration field written as the name of one of its values, listed in the order of the enum.
template <class Enum>
void ReadChoice(const Fields& f, const char* key, Enum& out, std::initializer_list<std::string_view> names) {
    // The position in the list becomes the enum value, so the names must follow the enum from 0
    // without gaps: "Loop" in the wrapMode list below is at position 2 and is stored as value 2.
    // The comparison is case-sensitive. A missing field leaves the component's default without a
    // word; a wrong type or an unknown name leaves it too, but is logged.
    const Json* v = f.Get(key);
    if (!v) return;
    if (v->is_string()) {
        int index = 0;
        for (std::string_view name : names) {
            if (v->get<std::string>() == name) {
                out = static_cast<Enum>(index);
                return;
            }
            ++index;
        }
    }
    Error(f.ctx, std::string("field ") + key + " is not one of its names");
}

// Finds a descendant of `root` by a path of names ("Viewport/Content"); the root itself for an
// empty path.
Transform* FindPath(Transform* root, std::string_view path) {
    // Goes down one level for each name and looks at direct children only. "Viewport/Content"
    // first yields the part "Viewport" and leaves "Content"; that has no slash, so the path is
    // empty afterwards and the loop ends. A name that no child bears sets the position to null,
    // which ends the loop and is the result.
    Transform* at = root;
    while (at && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        for (int i = 0; i < at->childCount(); ++i) {
            Transform* c = at->GetChild(i);
            // Among siblings of the same name the first wins, and the search does not come back to
            // try the next one when the rest of the path fails below it.
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

void ReadMinMax(const Fields& f, const char* key, MinMaxValue& out) {
    const Json* v = f.Get(key);
    if (!v) return;
    // A single number gives a value built from that number alone. Anything else goes to Floats as
    // a pair that starts from the present limits, and the field changes only when Floats reports
    // success.
    if (v->is_number()) {
        out = MinMaxValue(v->get<float>());
        return;
    }
    float pair[2] = {out.min, out.max};
    if (f.Floats(key, pair, 2, 2)) out = MinMaxValue(pair[0], pair[1]);
}

void ReadRendererCommon(Renderer& r, const Fields& f) {
    f.Int("sortingOrder", r.sortingOrder);
    std::string layer;
    f.Text("sortingLayer", layer);
    // An absent or empty name must not reach the setter, so the renderer keeps the layer it was
    // created with.
    if (!layer.empty()) r.SetSortingLayerName(layer);
}

using ReaderMap = std::map<std::string, ObjectTemplates::Reader, std::less<>>;

// Particle systems with their renderer and trails, keyframe animations and scroll views: what
// effect templates, panels and paged views carry.
void RegisterEffectReaders(ReaderMap& r) {
    // A particle system: "main" {duration, loop, startDelay, startLifetime, startSpeed,
    // startSize (a number or [min, max]), startColor, gravityModifier, maxParticles,
    // playOnAwake, simulationSpace Local or World}, "emission" {enabled, rateOverTime, bursts
    // [{time, count}]}, "shape" {enabled, radius, scale}, "sprite". Counts and lengths below 0
    // read as 0, logged.
    r["ParticleSystem"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
        // AddComponent may give null; the readers then return and leave the object without the
        // component, and the rest of the template is still built.
        auto* ps = o.AddComponent<ParticleSystem>();
        if (!ps) return;
        Fields f{j, c};
        // Settings are read straight into the component, so a key left out keeps the default the
        // component was created with. A "main" of another type is logged below and changes
        // nothing.
        if (const Json* m = f.Get("main"); m && m->is_object()) {
            Fields mf{*m, c};
            mf.Number("duration", ps->main.duration);
            mf.Bool("loop", ps->main.loop);
            mf.Number("startDelay", ps->main.startDelay);
            ReadMinMax(mf, "startLifetime", ps->main.startLifetime);
            ReadMinMax(mf, "startSpeed", ps->main.startSpeed);
            ReadMinMax(mf, "startSize", ps->main.startSize);
            mf.Col("startColor", ps->main.startColor);
            mf.Number("gravityModifier", ps->main.gravityModifier);
            mf.Int("maxParticles", ps->main.maxParticles);
            mf.Bool("playOnAwake", ps->main.playOnAwake);
            ReadChoice(mf, "simulationSpace", ps->main.simulationSpace, {"Local", "World"});
        } else if (f.Get("main")) {
            Error(c, "field main of the particle system on " + o.name() + " is not an object");
        }
        // Written as a negated >= so that NaN, for which every comparison is false, is refused
        // together with negative numbers; isfinite adds infinity. The test also runs when "main"
        // is absent, on the component's own default.
        if (!(ps->main.duration >= 0.0f) || !std::isfinite(ps->main.duration)) {
            Error(c, "particle duration on " + o.name() + " is refused; 0 is used");
            ps->main.duration = 0.0f;
        }
        if (!(ps->main.startDelay >= 0.0f) || !std::isfinite(ps->main.startDelay)) {
            Error(c, "particle start delay on " + o.name() + " is refused; 0 is used");
            ps->main.startDelay = 0.0f;
        }
        if (ps->main.maxParticles < 0) {
            Error(c, "maxParticles on " + o.name() + " is below 0; 0 is used");
            ps->main.maxParticles = 0;
        }
        if (const Json* e = f.Get("emission"); e && e->is_object()) {
            Fields ef{*e, c};
            ef.Bool("enabled", ps->emission.enabled);
            ef.Number("rateOverTime", ps->emission.rateOverTime);
            // The same test as for the duration: -5, NaN and infinity all become 0, so no
            // time-based emission comes from a bad rate.
            if (!(ps->emission.rateOverTime >= 0.0f) || !std::isfinite(ps->emission.rateOverTime)) {
                Error(c, "rateOverTime on " + o.name() + " is refused; 0 is used");
                ps->emission.rateOverTime = 0.0f;
            }
            if (const Json* bursts = ef.Get("bursts")) {
                if (!bursts->is_array()) {
                    Error(c, "bursts on " + o.name() + " are not a list");
                } else {
                    for (const Json& b : *bursts) {
                        if (!b.is_object()) continue;
                        ParticleSystem::Burst burst;
                        Fields bf{b, c};
                        bf.Number("time", burst.time);
                        bf.Int("count", burst.count);
                        // One bad burst is dropped by itself and the others stay. Given the counts
                        // 10, -1 and 5, the list receives 10 and 5 in that order.
                        if (burst.count < 0 || !(burst.time >= 0.0f) || !std::isfinite(burst.time)) {
                            Error(c, "a burst on " + o.name() + " is refused");
                            continue;
                        }
                        ps->emission.bursts.push_back(burst);
                    }
                }
            }
        }
        if (const Json* s = f.Get("shape"); s && s->is_object()) {
            Fields sf{*s, c};
            sf.Bool("enabled", ps->shape.enabled);
            sf.Number("radius", ps->shape.radius);
            sf.Vec3("scale", ps->shape.scale);
        }
        // The sprite is a key of the component itself, beside "main" and "emission", so it is read
        // through f and not through one of the nested readers.
        f.SpriteRef("sprite", ps->sprite);
    };
    r["ParticleSystemRenderer"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* pr = o.AddComponent<ParticleSystemRenderer>();
        if (!pr) return;
        // Only the sorting fields are read here; the particles' own look comes from the
        // ParticleSystem entry, which is a separate component in the template.
        ReadRendererCommon(*pr, Fields{j, c});
    };
    r["TrailRenderer"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* t = o.AddComponent<TrailRenderer>();
        if (!t) return;
        Fields f{j, c};
        ReadRendererCommon(*t, f);
        f.Number("time", t->time);
        f.Number("startWidth", t->startWidth);
        f.Number("endWidth", t->endWidth);
        f.Col("startColor", t->startColor);
        f.Col("endColor", t->endColor);
        f.Number("minVertexDistance", t->minVertexDistance);
        f.Bool("emitting", t->emitting);
        // Checked after all fields are read, so a refused time costs only the time: widths,
        // colours and the rest keep what the template gave.
        if (!(t->time >= 0.0f) || !std::isfinite(t->time)) {
            Error(c, "trail time on " + o.name() + " is refused; 0 is used");
            t->time = 0.0f;
        }
    };
    // A keyframe animation: "clips" names its clips (resolved as sprites are), the first being
    // the default clip unless "clip" names another; "playAutomatically", "wrapMode".
    r["Animation"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* anim = o.AddComponent<Animation>();
        if (!anim) return;
        Fields f{j, c};
        f.Bool("playAutomatically", anim->playAutomatically);
        ReadChoice(f, "wrapMode", anim->wrapMode, {"Default", "Once", "Loop", "PingPong", "ClampForever"});
        // The context's clip function may be unset; each name then counts as not found and is
        // logged, and the animation is built without it. The lambda captures by reference, which
        // is sound because it is used only within this reader.
        auto resolve = [&](const std::string& name) -> std::shared_ptr<AnimationClip> {
            auto clip = c.clip ? c.clip(name) : nullptr;
            if (!clip) Error(c, "clip " + name + " of the animation on " + o.name() + " is not in a loaded bundle");
            return clip;
        };
        if (const Json* clips = f.Get("clips")) {
            if (!clips->is_array()) {
                Error(c, "clips of the animation on " + o.name() + " are not a list");
            } else {
                for (const Json& name : *clips) {
                    if (!name.is_string()) {
                        Error(c, "a clip of the animation on " + o.name() + " is not a name");
                        continue;
                    }
                    // Clips are added under the name the template uses, which is the name GetClip
                    // is asked for below. The first clip that resolves becomes the default: for
                    // ["a", "b"] with "a" missing, "b" is the default.
                    if (auto clip = resolve(name.get<std::string>())) {
                        anim->AddClip(clip, name.get<std::string>());
                        if (!anim->clip) anim->clip = clip;
                    }
                }
            }
        }
        std::string main;
        f.Text("clip", main);
        if (!main.empty()) {
            // Looks among the clips already added first, so a name that stands in "clips" too is
            // not resolved and added twice. A name found nowhere is logged, and the default chosen
            // above stays.
            auto clip = anim->GetClip(main);
            if (!clip) {
                clip = resolve(main);
                if (clip) anim->AddClip(clip, main);
            }
            if (clip) anim->clip = clip;
        }
    };
    // A scroll view: "content" and "viewport" are paths of names below this object.
    r["ScrollRect"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* sr = o.AddComponent<ScrollRect>();
        if (!sr) return;
        Fields f{j, c};
        f.Bool("horizontal", sr->horizontal);
        f.Bool("vertical", sr->vertical);
        ReadChoice(f, "movementType", sr->movementType, {"Unrestricted", "Elastic", "Clamped"});
        f.Number("elasticity", sr->elasticity);
        f.Bool("inertia", sr->inertia);
        f.Number("decelerationRate", sr->decelerationRate);
        std::string content;
        std::string viewport;
        std::string horizontalBar;
        std::string verticalBar;
        f.Text("content", content);
        f.Text("viewport", viewport);
        f.Text("horizontalScrollbar", horizontalBar);
        f.Text("verticalScrollbar", verticalBar);
        // Without any path there is nothing to link later, so no step is queued.
        if (content.empty() && viewport.empty() && horizontalBar.empty() && verticalBar.empty()) return;
        Ref<ScrollRect> ref(sr);
        Ref<GameObject> owner(&o);
        std::string templateName = c.templateName;
        // Node runs the readers of an object before it builds the object's children, so the paths
        // cannot be followed yet. The step captures copies of the strings and Ref handles, because
        // this reader's locals are gone when it runs, and it tests the handles first in case the
        // component or its owner no longer exists.
        c.Defer([ref, owner, content, viewport, horizontalBar, verticalBar, templateName]() {
            if (!ref || !owner) return;
            // Only the template's name is needed, to label the log lines, so a fresh context
            // stands in for the one the reader was given.
            TemplateContext named;
            named.templateName = templateName;
            auto link = [&](const std::string& path, Ref<RectTransform>& out, const char* what) {
                if (path.empty()) return;
                Transform* t = FindPath(owner->transform(), path);
                // dynamic_cast gives null for a null pointer as well, so a path that leads nowhere
                // and an object with a plain Transform end in the same message, and the field
                // stays as it was.
                auto* rt = dynamic_cast<RectTransform*>(t);
                if (rt) out = rt;
                else Error(named, std::string(what) + " " + path + " of the scroll view on " + owner->name() + " is not a rectangle below it");
            };
            link(content, ref->content, "content");
            link(viewport, ref->viewport, "viewport");
            auto bar = [&](const std::string& path, Ref<Scrollbar>& out, const char* what) {
                if (path.empty()) return;
                Transform* t = FindPath(owner->transform(), path);
                // Unlike content and viewport, a bar is looked up as a component on the object the
                // path leads to, so an object that exists but carries no Scrollbar is logged too.
                auto* found = t && t->gameObject() ? t->gameObject()->GetComponent<Scrollbar>() : nullptr;
                if (found) out = found;
                else Error(named, std::string(what) + " " + path + " of the scroll view on " + owner->name() + " is not a scroll bar below it");
            };
            bar(horizontalBar, ref->horizontalScrollbar, "horizontalScrollbar");
            bar(verticalBar, ref->verticalScrollbar, "verticalScrollbar");
        });
    };
    // A text input: "textComponent" and "placeholder" are paths of names below this object (a
    // text, and a graphic shown while the field is empty); "characterLimit" (0 for none) and
    // "contentType" Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress or
    // Password.
    r["InputField"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* field = o.AddComponent<InputField>();
        if (!field) return;
        Fields f{j, c};
        f.Int("characterLimit", field->characterLimit);
        ReadChoice(f, "contentType", field->contentType,
                   {"Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Name", "EmailAddress", "Password"});
        std::string text;
        std::string placeholder;
        f.Text("textComponent", text);
        f.Text("placeholder", placeholder);
        // The limit and the content type are complete at this point; only the two references need
        // the children, so an input without them queues nothing.
        if (text.empty() && placeholder.empty()) return;
        Ref<InputField> ref(field);
        Ref<GameObject> owner(&o);
        std::string templateName = c.templateName;
        c.Defer([ref, owner, text, placeholder, templateName]() {
            if (!ref || !owner) return;
            TemplateContext named;
            named.templateName = templateName;
            if (!text.empty()) {
                Transform* t = FindPath(owner->transform(), text);
                // The lookup is for a TextGraphic here, while the placeholder below accepts any
                // Graphic, a picture for example. The two are linked independently: a failure of
                // one is logged and does not stop the other.
                auto* found = t ? t->gameObject()->GetComponent<TextGraphic>() : nullptr;
                if (found) ref->textComponent = found;
                else Error(named, "textComponent " + text + " of the input on " + owner->name() + " is not a text below it");
            }
            if (!placeholder.empty()) {
                Transform* t = FindPath(owner->transform(), placeholder);
                auto* found = t ? t->gameObject()->GetComponent<Graphic>() : nullptr;
                if (found) ref->placeholder = found;
                else Error(named, "placeholder " + placeholder + " of the input on " + owner->name() + " is not a graphic below it");
            }
        });
    };
    // A recycling list: "cellTemplate" is the path of names of the cell object below the list's
    // object, "scrollRect" that of the object with its scroll view (the list's own object when
    // absent); "spacing", and "padding" {"left", "right", "top", "bottom"} in whole units.
    r["RecyclingListView"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* list = o.AddComponent<RecyclingListView>();
        if (!list) return;
        Fields f{j, c};
        f.Number("spacing", list->spacing);
        if (const Json* p = f.Get("padding")) {
            if (p->is_object()) {
                Fields pf{*p, c};
                // Each side is read by itself, so a padding that gives only "left" leaves the
                // other three at their defaults.
                pf.Int("left", list->padding.left);
                pf.Int("right", list->padding.right);
                pf.Int("top", list->padding.top);
                pf.Int("bottom", list->padding.bottom);
            } else {
                Error(c, "padding of the recycling list on " + o.name() + " is not an object");
            }
        }
        std::string cell;
        std::string scroll;
        f.Text("cellTemplate", cell);
        f.Text("scrollRect", scroll);
        // Logged at once, but the component stays and the step is still queued, since "scrollRect"
        // can be linked without a cell.
        if (cell.empty()) Error(c, "the recycling list on " + o.name() + " has no cellTemplate");
        Ref<RecyclingListView> ref(list);
        Ref<GameObject> owner(&o);
        std::string templateName = c.templateName;
        c.Defer([ref, owner, cell, scroll, templateName]() {
            if (!ref || !owner) return;
            TemplateContext named;
            named.templateName = templateName;
            if (!cell.empty()) {
                Transform* t = FindPath(owner->transform(), cell);
                // The cell must have a RectTransform. It is switched off after the whole tree is
                // built, so it ends inactive whatever its own "active" field said, and serves only
                // as the pattern the list refers to.
                if (t && dynamic_cast<RectTransform*>(t)) {
                    ref->cellTemplate = t->gameObject();
                    t->gameObject()->SetActive(false);
                } else {
                    Error(named, "cellTemplate " + cell + " of the recycling list on " + owner->name() +
                                     " is not a rectangle below it");
                }
            }
            // An empty path would make FindPath return the owner itself, so the field is touched
            // only when the template names an object.
            if (!scroll.empty()) {
                Transform* t = FindPath(owner->transform(), scroll);
                auto* found = t ? t->gameObject()->GetComponent<ScrollRect>() : nullptr;
                if (found) ref->scrollRect = found;
                else Error(named, "scrollRect " + scroll + " of the recycling list on " + owner->name() + " is not a scroll view below it");
            }
        });
    };
    // A slider: "fillRect" is a path of names below this object to an image, which becomes a
    // Filled image whose fill shows "value" (0 to 1).
    r["Slider"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* slider = o.AddComponent<Slider>();
        if (!slider) return;
        Fields f{j, c};
        // Starts from the slider's own value, so a template without "value" sets the same number
        // again.
        float value = slider->value();
        f.Number("value", value);
        // The negated range test also catches NaN. It only logs: the number is still handed to the
        // slider on the next line.
        if (!(value >= 0.0f && value <= 1.0f)) Error(c, "value of the slider on " + o.name() + " is outside 0..1");
        // Set without notification, so loading a template does not look like a change made by the
        // user.
        slider->SetValueWithoutNotify(value);
        std::string fill;
        f.Text("fillRect", fill);
        if (fill.empty()) return;
        Ref<Slider> ref(slider);
        Ref<GameObject> owner(&o);
        std::string templateName = c.templateName;
        c.Defer([ref, owner, fill, templateName]() {
            if (!ref || !owner) return;
            Transform* t = FindPath(owner->transform(), fill);
            // Resolved after the build like the other paths. A missing object and one without an
            // Image are treated alike: logged, and the slider keeps its value but gets no fill.
            auto* image = t && t->gameObject() ? t->gameObject()->GetComponent<Image>() : nullptr;
            if (!image) {
                TemplateContext named;
                named.templateName = templateName;
                Error(named, "fillRect " + fill + " of the slider on " + owner->name() + " is not an image below it");
                return;
            }
            ref->SetFillRect(image);
        });
    };
    // A scroll bar: "handleRect" is a path of names below this object; "direction" LeftToRight,
    // RightToLeft, BottomToTop or TopToBottom; "value" and "size" from 0 to 1.
    r["Scrollbar"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* bar = o.AddComponent<Scrollbar>();
        if (!bar) return;
        Fields f{j, c};
        f.Bool("interactable", bar->interactable);
        ReadChoice(f, "direction", bar->direction, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
        // Value and size are read into locals that start from the bar's present state and go in
        // through its setters, so an absent key changes nothing.
        float value = bar->value();
        float size = bar->size();
        f.Number("value", value);
        f.Number("size", size);
        if (!(value >= 0.0f && value <= 1.0f)) Error(c, "value of the scroll bar on " + o.name() + " is outside 0..1");
        if (!(size >= 0.0f && size <= 1.0f)) Error(c, "size of the scroll bar on " + o.name() + " is outside 0..1");
        bar->SetSize(size);
        bar->SetValueWithoutNotify(value);
        std::string handle;
        f.Text("handleRect", handle);
        // Size and value are already applied, so a bar without a handle is finished here.
        if (handle.empty()) return;
        Ref<Scrollbar> ref(bar);
        Ref<GameObject> owner(&o);
        std::string templateName = c.templateName;
        c.Defer([ref, owner, handle, templateName]() {
            if (!ref || !owner) return;
            // The cast accepts the null that FindPath gives for an unknown path, so one test
            // covers both a missing object and one that is no rectangle.
            auto* rt = dynamic_cast<RectTransform*>(FindPath(owner->transform(), handle));
            if (!rt) {
                TemplateContext named;
                named.templateName = templateName;
                Error(named, "handleRect " + handle + " of the scroll bar on " + owner->name() + " is not a rectangle below it");
                return;
            }
            ref->handleRect = rt;
            // Lays the handle out for the value and size read above.
            ref->SetSize(ref->size());
        });
    };
    // A group of toggles of which one at most is on; "allowSwitchOff" lets the last one go off.
    r["ToggleGroup"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* group = o.AddComponent<ToggleGroup>();
        if (!group) return;
        Fields f{j, c};
        f.Bool("allowSwitchOff", group->allowSwitchOff);
    };
    // A toggle: "isOn" its first value (set without raising onValueChanged), "interactable";
    // "graphic" is a path of names below this object to the graphic shown while on; "group" names
    // the object with the ToggleGroup: each ancestor in turn from the nearest is taken when it has
    // that name, else the path is looked up below it, so a toggle finds a group that holds it or
    // one beside it.
    r["Toggle"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
        auto* toggle = o.AddComponent<Toggle>();
        if (!toggle) return;
        Fields f{j, c};
        f.Bool("interactable", toggle->interactable);
        bool on = toggle->isOn();
        f.Bool("isOn", on);
        // The state is set before any graphic is linked, which is why the deferred step below has
        // to bring the graphic in line itself.
        toggle->SetIsOnWithoutNotify(on);
        std::string graphic;
        std::string group;
        f.Text("graphic", graphic);
        f.Text("group", group);
        if (graphic.empty() && group.empty()) return;
        Ref<Toggle> ref(toggle);
        Ref<GameObject> owner(&o);
        std::string templateName = c.templateName;
        c.Defer([ref, owner, graphic, group, templateName]() {
            if (!ref || !owner) return;
            TemplateContext named;
            named.templateName = templateName;
            if (!graphic.empty()) {
                Transform* t = FindPath(owner->transform(), graphic);
                auto* found = t ? t->gameObject()->GetComponent<Graphic>() : nullptr;
                if (found) {
                    ref->graphic = found;
                    // Shows or hides the graphic to match the state at this moment; without it, a
                    // toggle that starts off would leave its graphic as the template built it.
                    found->SetEnabled(ref->isOn());
                } else {
                    Error(named, "graphic " + graphic + " of the toggle on " + owner->name() + " is not a graphic below it");
                }
            }
            if (!group.empty()) {
                ToggleGroup* found = nullptr;
                // For a toggle in Panel/Row and the group "Tabs" beside Row, the first round finds
                // nothing at or below Row, and the second finds Tabs below Panel. An ancestor or
                // object of the right name without a ToggleGroup does not end the search. The walk
                // can climb past the template's root into the parent given to Build.
                for (Transform* at = owner->transform()->parent(); at && !found; at = at->parent()) {
                    Transform* t = at->gameObject()->name() == group ? at : FindPath(at, group);
                    found = t ? t->gameObject()->GetComponent<ToggleGroup>() : nullptr;
                }
                if (found) ref->group = found;
                else Error(named, "group " + group + " of the toggle on " + owner->name() + " is not a toggle group beside it");
            }
        });
    };
}

std::map<std::string, ObjectTemplates::Reader, std::less<>>& Registry() {
    // Built on first use, so a RegisterComponent call made while other static objects are being
    // set up already finds the built-in readers. std::less<> lets find take a string_view without
    // making a string. The initialisation is guarded by the language, but later changes to the map
    // have no lock.
    static std::map<std::string, ObjectTemplates::Reader, std::less<>> readers = [] {
        std::map<std::string, ObjectTemplates::Reader, std::less<>> r;
        r["SpriteRenderer"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* s = o.AddComponent<SpriteRenderer>();
            if (!s) return;
            Fields f{j, c};
            f.SpriteRef("sprite", s->sprite);
            f.Col("color", s->color);
            f.Int("sortingOrder", s->sortingOrder);
            std::string layer;
            f.Text("sortingLayer", layer);
            // As with the other renderers, only a name that was given is passed on, and the
            // default layer is kept otherwise.
            if (!layer.empty()) s->SetSortingLayerName(layer);
            f.Bool("flipX", s->flipX);
            f.Bool("flipY", s->flipY);
            bool sliced = false;
            f.Bool("sliced", sliced);
            // "sliced" can only switch the mode on; false and absent both leave the component's
            // default draw mode.
            if (sliced) s->drawMode = SpriteDrawMode::Sliced;
            f.Vec2("size", s->size);
            ReadChoice(f, "maskInteraction", s->maskInteraction, {"None", "VisibleInsideMask", "VisibleOutsideMask"});
        };
        // A sprite mask: where its sprite's texels pass "alphaCutoff", masked renderers show.
        r["SpriteMask"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* m = o.AddComponent<SpriteMask>();
            if (!m) return;
            Fields f{j, c};
            f.SpriteRef("sprite", m->sprite);
            f.Number("alphaCutoff", m->alphaCutoff);
            f.Int("sortingOrder", m->sortingOrder);
        };
        r["Image"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* img = o.AddComponent<Image>();
            if (!img) return;
            Fields f{j, c};
            f.SpriteRef("sprite", img->sprite);
            f.Col("color", img->color);
            bool sliced = false;
            f.Bool("sliced", sliced);
            // Read before "imageType", so that a valid "imageType" wins: "sliced": true together
            // with "Filled" gives Filled. An unknown name there is logged and leaves Sliced in
            // place.
            if (sliced) img->type = ImageType::Sliced;
            f.Bool("preserveAspect", img->preserveAspect);
            f.Number("fillAmount", img->fillAmount);
            // The image's own type: "type" already names the component.
            ReadChoice(f, "imageType", img->type, {"Simple", "Sliced", "Tiled", "Filled"});
            ReadChoice(f, "fillMethod", img->fillMethod,
                       {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"});
            f.Int("fillOrigin", img->fillOrigin);
            f.Bool("fillClockwise", img->fillClockwise);
        };
        r["Text"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* t = o.AddComponent<Text>();
            if (!t) return;
            Fields f{j, c};
            f.Text("text", t->text);
            f.Number("fontSize", t->fontSize);
            f.Col("color", t->color);
            // The names run row by row from the top and left to right within a row, so
            // MiddleCenter is at 1 * 3 + 1 = 4. The enum must keep this order.
            ReadChoice(f, "alignment", t->alignment,
                       {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                        "LowerLeft", "LowerCenter", "LowerRight"});
            // A vertex-colour gradient, top to bottom; "gradient" switches it on.
            f.Bool("gradient", t->gradient.enabled);
            f.Col("gradientTop", t->gradient.top);
            f.Col("gradientBottom", t->gradient.bottom);
        };
        // The video stand-in: its length in seconds and the title card it shows while it plays.
        r["VideoPlayer"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* v = o.AddComponent<VideoPlayer>();
            if (!v) return;
            Fields f{j, c};
            f.Text("url", v->url);
            f.Bool("playOnAwake", v->playOnAwake);
            f.Bool("isLooping", v->isLooping);
            // Goes through a local that starts at 0, so a template without "length" sets 0 and
            // does not keep the component's own default as the other fields do.
            float length = 0.0f;
            f.Number("length", length);
            v->length = length;
            f.SpriteRef("titleCard", v->titleCard);
            f.Int("sortingOrder", v->sortingOrder);
        };
        // Takes no settings from the template: naming the type is enough, and other keys in the
        // entry are not read.
        r["Button"] = [](GameObject& o, const Json&, const TemplateContext&) { o.AddComponent<Button>(); };
        r["RectMask2D"] = [](GameObject& o, const Json&, const TemplateContext&) { o.AddComponent<RectMask2D>(); };
        r["CanvasGroup"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* g = o.AddComponent<CanvasGroup>();
            if (!g) return;
            Fields f{j, c};
            f.Number("alpha", g->alpha);
            f.Bool("interactable", g->interactable);
            f.Bool("blocksRaycasts", g->blocksRaycasts);
            f.Bool("ignoreParentGroups", g->ignoreParentGroups);
        };
        r["SortingGroup"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* g = o.AddComponent<SortingGroup>();
            if (!g) return;
            Fields f{j, c};
            f.Int("sortingOrder", g->sortingOrder);
            std::string layer;
            f.Text("sortingLayer", layer);
            if (!layer.empty()) g->SetSortingLayerName(layer);
        };
        // An orthographic camera: "clearFlags" SolidColor, Depth or Nothing; "rect" the viewport
        // as [x, y, width, height] fractions from the bottom-left corner.
        r["Camera"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* cam = o.AddComponent<Camera>();
            if (!cam) return;
            Fields f{j, c};
            f.Number("orthographicSize", cam->orthographicSize);
            f.Number("depth", cam->depth);
            f.Int("cullingMask", cam->cullingMask);
            f.Col("backgroundColor", cam->backgroundColor);
            ReadChoice(f, "clearFlags", cam->clearFlags, {"SolidColor", "Depth", "Nothing"});
            // The four numbers start from the present viewport, and the rectangle is replaced as a
            // whole, only when Floats accepts the list. A refused list therefore never leaves a
            // half-changed viewport.
            float rect[4] = {cam->rect.x, cam->rect.y, cam->rect.width, cam->rect.height};
            if (f.Floats("rect", rect, 4, 4)) cam->rect = Rect(rect[0], rect[1], rect[2], rect[3]);
            f.Number("nearClipPlane", cam->nearClipPlane);
            f.Number("farClipPlane", cam->farClipPlane);
        };
        // A canvas: "renderMode" ScreenSpaceOverlay, ScreenSpaceCamera or WorldSpace; "worldCamera"
        // names the camera object it draws with, which must be built before it (earlier in the
        // template) or be in the scene already; one under the same root wins.
        r["Canvas"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* canvas = o.AddComponent<Canvas>();
            if (!canvas) return;
            Fields f{j, c};
            ReadChoice(f, "renderMode", canvas->renderMode, {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"});
            f.Number("planeDistance", canvas->planeDistance);
            f.Int("sortingOrder", canvas->sortingOrder);
            f.Bool("overrideSorting", canvas->overrideSorting);
            f.Number("referencePixelsPerUnit", canvas->referencePixelsPerUnit);
            std::string layer;
            f.Text("sortingLayer", layer);
            // The canvas stores the layer's id and not its name, so the name is looked up once,
            // here.
            if (!layer.empty()) canvas->sortingLayerID = SortingLayer::NameToID(layer);
            std::string cameraName;
            f.Text("worldCamera", cameraName);
            if (!cameraName.empty()) {
                // The first camera of that name anywhere is kept as a fallback, and one under the
                // canvas's own root replaces it and ends the search. If the scene has a camera
                // "UI" and this template built its own "UI", the canvas gets its own, whichever
                // the list holds first.
                Camera* found = nullptr;
                // The root is the topmost ancestor. When Build was given a parent, that is the
                // root of the parent's tree, so cameras elsewhere in that tree count as its own
                // too.
                Transform* root = o.transform()->root();
                for (Camera* cam : Camera::allCameras()) {
                    if (cam->gameObject()->name() != cameraName) continue;
                    if (!found || cam->transform()->root() == root) found = cam;
                    if (cam->transform()->root() == root) break;
                }
                if (found) canvas->worldCamera = found;
                else Error(c, "camera " + cameraName + " for the canvas on " + o.name() + " is not built");
            }
        };
        // Scales the canvas it sits beside: "uiScaleMode" ConstantPixelSize or ScaleWithScreenSize,
        // "screenMatchMode" MatchWidthOrHeight, Expand or Shrink.
        r["CanvasScaler"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* scaler = o.AddComponent<CanvasScaler>();
            if (!scaler) return;
            Fields f{j, c};
            ReadChoice(f, "uiScaleMode", scaler->uiScaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"});
            f.Vec2("referenceResolution", scaler->referenceResolution);
            ReadChoice(f, "screenMatchMode", scaler->screenMatchMode, {"MatchWidthOrHeight", "Expand", "Shrink"});
            // Read for every match mode, not just MatchWidthOrHeight, so the value is in place if
            // the mode is changed later.
            f.Number("matchWidthOrHeight", scaler->matchWidthOrHeight);
            f.Number("scaleFactor", scaler->scaleFactor);
        };
        r["LayoutElement"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* e = o.AddComponent<LayoutElement>();
            if (!e) return;
            Fields f{j, c};
            f.Bool("ignoreLayout", e->ignoreLayout);
            f.Number("minWidth", e->minWidth);
            f.Number("minHeight", e->minHeight);
            f.Number("preferredWidth", e->preferredWidth);
            f.Number("preferredHeight", e->preferredHeight);
        };
        // "horizontalFit" and "verticalFit": Unconstrained, MinSize or PreferredSize.
        r["ContentSizeFitter"] = [](GameObject& o, const Json& j, const TemplateContext& c) {
            auto* fitter = o.AddComponent<ContentSizeFitter>();
            if (!fitter) return;
            Fields f{j, c};
            ReadChoice(f, "horizontalFit", fitter->horizontalFit, {"Unconstrained", "MinSize", "PreferredSize"});
            ReadChoice(f, "verticalFit", fitter->verticalFit, {"Unconstrained", "MinSize", "PreferredSize"});
        };
        auto group = [](LayoutGroup* g, const Json& j, const TemplateContext& c) {
            // The two readers below pass the result of AddComponent straight in, so the null test
            // they would need stands here once.
            if (!g) return;
            Fields f{j, c};
            f.Number("spacing", g->spacing);
            f.Bool("childControlWidth", g->childControlWidth);
            f.Bool("childControlHeight", g->childControlHeight);
            f.Bool("childForceExpandWidth", g->childForceExpandWidth);
            f.Bool("childForceExpandHeight", g->childForceExpandHeight);
            ReadChoice(f, "childAlignment", g->childAlignment,
                       {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
                        "LowerCenter", "LowerRight"});
        };
        // The shared lambda is captured by copy, because the readers stay in the map after this
        // initialiser and its locals are gone.
        r["HorizontalLayoutGroup"] = [group](GameObject& o, const Json& j, const TemplateContext& c) {
            group(o.AddComponent<HorizontalLayoutGroup>(), j, c);
        };
        r["VerticalLayoutGroup"] = [group](GameObject& o, const Json& j, const TemplateContext& c) {
            group(o.AddComponent<VerticalLayoutGroup>(), j, c);
        };
        // Adds to the same map, so the readers from both places are found by one lookup. A type
        // name used in both would end up with the reader assigned last.
        RegisterEffectReaders(r);
        return r;
    }();
    return readers;
}

struct Builder {
    // Refers to the context held by Build, which must outlive the builder; the readers get this
    // same object, and with it the list for their deferred steps.
    const TemplateContext& ctx;
    // Counts over the whole tree and not per branch, so many small branches meet the limit just as
    // one long one does.
    int nodes = 0;
    std::string error;

    // Creates the object, then its transform, components and children, and applies "active" last.
    // A null result means that the whole build has failed, with the reason in error. A failure
    // before the object exists needs no cleanup; a later one destroys it.
    GameObject* Node(const Json& node, Transform* parent, int depth) {
        // The root has depth 0, so a node at depth kMaxDepth is still built and the next one below
        // is refused. The limit also bounds this function's recursion.
        if (depth > ObjectTemplates::kMaxDepth) {
            error = "the tree is deeper than " + std::to_string(ObjectTemplates::kMaxDepth);
            return nullptr;
        }
        // Counted before the comparison, so exactly kMaxNodes nodes are allowed and the next one
        // fails. The count includes nodes that turn out not to be objects.
        if (++nodes > ObjectTemplates::kMaxNodes) {
            error = "the tree has more than " + std::to_string(ObjectTemplates::kMaxNodes) + " nodes";
            return nullptr;
        }
        if (!node.is_object()) {
            error = "a node is not a JSON object";
            return nullptr;
        }
        Fields f{node, ctx};
        std::string name = "GameObject";
        f.Text("name", name);
        GameObject* object = nullptr;
        const Json* rect = f.Get("rect");
        // The kind of transform is chosen when the object is created, so "rect" has to be looked
        // at first. A "rect" that is not a JSON object gives a plain Transform.
        if (rect && rect->is_object()) {
            object = GameObject::Create<RectTransform>(name, parent);
            auto* rt = static_cast<RectTransform*>(object->transform());
            Fields r{*rect, ctx};
            r.Vec2("anchorMin", rt->anchorMin);
            r.Vec2("anchorMax", rt->anchorMax);
            r.Vec2("anchoredPosition", rt->anchoredPosition);
            r.Vec2("sizeDelta", rt->sizeDelta);
            r.Vec2("pivot", rt->pivot);
        } else {
            object = GameObject::Create(name, parent);
        }
        if (const Json* t = f.Get("transform"); t && t->is_object()) {
            Fields tf{*t, ctx};
            Transform* tr = object->transform();
            tf.Vec3("position", tr->localPosition);
            // Rotation is read as Euler angles and set through the transform, while position and
            // scale are written directly. Starting from the present angles keeps them when the
            // field is missing.
            Vector3 euler = tr->localEulerAngles();
            tf.Vec3("rotation", euler);
            tr->SetLocalEulerAngles(euler);
            tf.Vec3("scale", tr->localScale);
        }
        f.Int("layer", object->layer);
        if (const Json* comps = f.Get("components")) {
            if (!comps->is_array()) {
                Error(ctx, "components of " + name + " are not a list");
            } else {
                for (const auto& c : *comps) {
                    // find is called only on an object; for anything else the iterator is end().
                    // The test after it asks is_object first, so neither the comparison nor
                    // is_string touches a component of another type.
                    auto type = c.is_object() ? c.find("type") : c.end();
                    if (!c.is_object() || type == c.end() || !type->is_string()) {
                        Error(ctx, "a component of " + name + " has no type");
                        continue;
                    }
                    auto reader = Registry().find(type->get<std::string>());
                    // An unknown type costs only that component, so a template still builds when a
                    // program has not registered its own reader for it. The readers run in the
                    // order of the list.
                    if (reader == Registry().end()) {
                        Error(ctx, "unknown component type " + type->get<std::string>() + " on " + name);
                        continue;
                    }
                    // A reader may throw, for example when the JSON library meets a value of the
                    // wrong type. Only the rest of that reader is lost: the component it had
                    // already added stays on the object with the fields read so far.
                    try {
                        reader->second(*object, c, ctx);
                    } catch (const std::exception& e) {
                        Error(ctx, "component " + type->get<std::string>() + " on " + name + ": " + e.what());
                    }
                }
            }
        }
        if (const Json* children = f.Get("children")) {
            if (!children->is_array()) {
                Error(ctx, "children of " + name + " are not a list");
            } else {
                for (const auto& child : *children) {
                    // A failed child has already cleaned up after itself. Each level above then
                    // destroys its own object and passes the null on, so a fault three levels down
                    // removes everything up to the root.
                    if (!Node(child, object->transform(), depth + 1)) {
                        Object::DestroyImmediate(object);
                        return nullptr;
                    }
                }
            }
        }
        // Switched off only now, when the components have been added and the children built under
        // an active object. A field left out means active.
        bool active = true;
        f.Bool("active", active);
        if (!active) object->SetActive(false);
        return object;
    }
};

}  // namespace

void ObjectTemplates::RegisterComponent(std::string type, Reader reader) {
    // An empty reader is ignored, so Node never calls one. A name that is already known gets the
    // new reader, the built-in ones included; templates built earlier are not affected.
    if (reader) Registry()[std::move(type)] = std::move(reader);
}

bool ObjectTemplates::HasComponent(std::string_view type) { return Registry().find(type) != Registry().end(); }

GameObject* ObjectTemplates::Build(std::string_view jsonText, Transform* parent, const TemplateContext& context,
                                   std::string* error) {
    // ParseJson receives the same error pointer, so text that does not parse gives null with the
    // parser's reason.
    auto json = ParseJson(jsonText, error);
    if (!json) return nullptr;
    return Build(*json, parent, context, error);
}

GameObject* ObjectTemplates::Build(const Json& node, Transform* parent, const TemplateContext& context,
                                   std::string* error) {
    // The list lives in this call, so a Build started from within a reader collects and runs its
    // own steps apart from these.
    std::vector<std::function<void()>> deferred;
    // Works on a copy of the context, since the list is local: the caller's context is left
    // untouched and keeps no pointer to it.
    TemplateContext local = context;
    local.deferred = &deferred;
    Builder b{local, 0, {}};
    GameObject* root = b.Node(node, parent, 0);
    // The reason is written only on failure, so after a success *error still holds what the caller
    // had in it. Faults that were merely logged do not show here.
    if (!root && error) *error = b.error;
    // Steps that name other objects of the tree run once it stands, in the order given.
    if (root) {
        // Run in the order in which the readers queued them, parents before their children. After
        // a failed build they are dropped, as the objects they refer to have been destroyed.
        for (std::size_t i = 0; i < deferred.size(); ++i) deferred[i]();
    }
    return root;
}

}  // namespace engine
