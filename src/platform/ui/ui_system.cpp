/*
 * Places the widgets of a scene on the screen, feeds touches, mouse and gamepad to its buttons,
 * and builds the draw list. The scene tree is first flattened into a plan of nodes and widgets;
 * layout() turns that plan into laid_, one entry per widget in drawing order, which hit testing,
 * focus, colour queries and drawing then read. Most queries lay out again before they answer, so
 * they reflect the current fields. In a frame, ui() handles input and late_update() draws.
 * Presses, focus and the plan hold plain pointers into the scene, so they are dropped when it
 * unloads.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/core/paths.hpp"
#include "platform/input/input_module.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button_shortcut.hpp"
#include "platform/ui/widgets.hpp"

namespace pk {

namespace {

// The font files in use, shared by every run of the process, each either set by hand or looked up: from
// the program's own data folder until a run names its own.
struct FontFile {
    // Must stay declared before `path`, whose initialiser reads it.
    const char* name;
    std::filesystem::path path = find_font_file(default_data_dir(nullptr), name);
    bool by_hand = false;
};
// `version` goes up when a path is set or found anew; each UiSystem compares it with the number it
// last saw to know when to pass the paths on.
struct FontFiles {
    FontFile regular{"DejaVuSans.ttf"};
    FontFile bold{"DejaVuSans-Bold.ttf"};
    std::filesystem::path data_dir = default_data_dir(nullptr);
    uint64_t version = 1;
};
FontFiles& font_files() {
    static FontFiles f;
    return f;
}
// An empty path gives the file back to the lookup, in the data folder named last. The version goes
// up even when the path comes out the same.
void set_font(FontFile& f, std::filesystem::path path) {
    f.by_hand = !path.empty();
    f.path = f.by_hand ? std::move(path) : find_font_file(font_files().data_dir, f.name);
    ++font_files().version;
}
// Looks `f` up again in `data_dir` unless it was set by hand.
void find_font(FontFile& f, const std::filesystem::path& data_dir) {
    if (f.by_hand)
        return;
    std::filesystem::path p = find_font_file(data_dir, f.name);
    // Only a real change counts, so a new run with the same data folder does not make the fonts be
    // set again.
    if (p != f.path) {
        f.path = std::move(p);
        ++font_files().version;
    }
}

// The mouse shares the press list with the touches, so it needs an id of its own: a pointer that
// begins under an id already in the list replaces the earlier press.
constexpr int64_t k_mouse_pointer = std::numeric_limits<int64_t>::min();

// What high contrast aims for: 4.5:1 is the floor, the margin keeps rounding in the renderer above it.
constexpr float k_contrast_goal = 4.75f;

// Swaps left and right only; anchors without a side, such as stretch, come back unchanged.
UiAnchor mirrored(UiAnchor a) {
    switch (a) {
    case UiAnchor::top_left:
        return UiAnchor::top_right;
    case UiAnchor::top_right:
        return UiAnchor::top_left;
    case UiAnchor::left:
        return UiAnchor::right;
    case UiAnchor::right:
        return UiAnchor::left;
    case UiAnchor::bottom_left:
        return UiAnchor::bottom_right;
    case UiAnchor::bottom_right:
        return UiAnchor::bottom_left;
    default:
        return a;
    }
}

UiColor opaque(UiColor c) {
    c.a = 1;
    return c;
}

// Darkens (towards black) or lightens (towards white) `fill` just enough for `ink` to reach the goal on it;
// when even black or white is not enough, the ink itself turns white or black.
void separate(UiColor& ink, UiColor& fill) {
    // Alpha plays no part in the ratio, so callers pass colours already made opaque.
    if (contrast_ratio(ink, fill) >= k_contrast_goal)
        return;
    bool light_ink = relative_luminance(ink) >= relative_luminance(fill);
    UiColor target = light_ink ? UiColor{0, 0, 0, 1} : UiColor{1, 1, 1, 1};
    // Even a pure black or white fill may be too close to the ink. A light ink of luminance 0.18
    // gives (0.18 + 0.05) / 0.05 = 4.6 on black, below 4.75, so it turns white; after that the
    // target itself is certain to reach the goal.
    if (contrast_ratio(ink, target) < k_contrast_goal)
        ink = light_ink ? UiColor{1, 1, 1, 1} : UiColor{0, 0, 0, 1};
    auto mix = [&](float k) {
        return UiColor{fill.r + (target.r - fill.r) * k, fill.g + (target.g - fill.g) * k,
                       fill.b + (target.b - fill.b) * k, 1};
    };
    // Bisection for the smallest change: `hi` meets the goal throughout, starting from the target
    // itself, so mixing with `hi` at the end is sure to pass. Twenty halvings narrow the range to
    // about a millionth.
    float lo = 0, hi = 1;
    for (int i = 0; i < 20; ++i) {
        float mid = (lo + hi) * 0.5f;
        (contrast_ratio(ink, mix(mid)) >= k_contrast_goal ? hi : lo) = mid;
    }
    fill = mix(hi);
}

}  // namespace

// Undoes the sRGB curve per channel and weighs the results, giving 0 for black and 1 for white.
// Channels are clamped first, and alpha is ignored.
float relative_luminance(const UiColor& c) {
    auto lin = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

float contrast_ratio(const UiColor& a, const UiColor& b) {
    float la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The size given here serves only while no input module reports a usable one; see screen_size().
UiSystem::UiSystem(int width, int height, bool draw) : width_(width), height_(height), draw_(draw) {}

UiSystem::~UiSystem() = default;

void UiSystem::set_font_path(std::filesystem::path regular) {
    set_font(font_files().regular, std::move(regular));
}

void UiSystem::set_bold_font_path(std::filesystem::path bold) {
    set_font(font_files().bold, std::move(bold));
}

// The folder is stored first so that a font later reset with an empty path is looked up there too.
// Fonts set by hand keep their path.
void UiSystem::find_fonts(const std::filesystem::path& data_dir) {
    FontFiles& f = font_files();
    f.data_dir = data_dir;
    find_font(f.regular, data_dir);
    find_font(f.bold, data_dir);
}

const std::filesystem::path& UiSystem::font_path() {
    return font_files().regular.path;
}
const std::filesystem::path& UiSystem::bold_font_path() {
    return font_files().bold.path;
}

// The paths are shared by the process while the UiFonts belongs to this object, so a change made
// elsewhere arrives here on the next call. Code that needs the fonts should come through this
// method rather than use the member directly.
UiFonts& UiSystem::fonts() {
    if (font_paths_seen_ != font_files().version) {
        fonts_.set_paths(font_path(), bold_font_path());
        font_paths_seen_ = font_files().version;
    }
    return fonts_;
}

void UiSystem::set_screen_size(int width, int height) {
    // A size without area is ignored and the last good one stays.
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
}

ScreenFit UiSystem::fit(const Scene& scene) const {
    UiVec2 size = screen_size(scene);
    return fit_screen(size.x, size.y);
}

void UiSystem::set_look(const UiLook& look) {
    look_ = look;
    // Text can be enlarged but not shrunk: a scale of 0.8 is kept as 1.
    look_.text_scale = std::max(1.0f, look.text_scale);
}

UiVec2 UiSystem::screen_size(const Scene& scene) const {
    if (auto* in = scene.module<InputModule>()) {
        const InputSnapshot& s = in->snapshot();
        if (s.screen_w > 0 && s.screen_h > 0)
            return {s.screen_w, s.screen_h};
    }
    return {static_cast<float>(width_), static_cast<float>(height_)};
}

// Flattens the shown part of the scene into nodes, each with its parent's index and its range in
// plan_widgets_. Shown and enabled states are read here and not in layout(), so
// structure_version() has to move when either changes.
void UiSystem::make_plan(Scene& scene) {
    plan_nodes_.clear();
    plan_widgets_.clear();
    plan_canvases_.clear();
    std::unordered_map<const SceneObject*, int> node_of;
    size_t canvas_seq = 0;
    for (SceneObject* o : scene.objects()) {
        if (!o->shown())
            continue;
        int parent = -1;
        // A parent is found only if scene.objects() listed it earlier and it became a node itself.
        // Otherwise the object is treated as having no parent in the interface.
        if (o->parent())
            if (auto it = node_of.find(o->parent()); it != node_of.end())
                parent = it->second;
        bool in_ui = parent >= 0;
        if (!in_ui && o->components().empty())
            continue;
        // The index the node will have once it is pushed at the end of this turn; nothing else may
        // be added to plan_nodes_ before that.
        const int self = static_cast<int>(plan_nodes_.size());
        PlanNode n{
            parent, nullptr, parent >= 0 ? plan_nodes_[parent].canvas_node : -1, 0, plan_widgets_.size(), 0};
        // Handled before the widgets so that those on the same object already belong to this
        // canvas. A nested canvas replaces the one inherited from the parent, and numbering starts
        // at 1 because 0 stands for no canvas.
        if (auto* c = o->get<Canvas>(); c && c->enabled()) {
            n.canvas = c;
            n.canvas_node = self;
            n.canvas_seq = ++canvas_seq;
            in_ui = true;
        }
        for (auto& comp : o->components()) {
            auto* w = dynamic_cast<Widget*>(comp.get());
            if (!w || !w->enabled())
                continue;
            plan_widgets_.push_back({w, dynamic_cast<Button*>(w), dynamic_cast<Image*>(w), n.canvas_node, 0});
            in_ui = true;
        }
        n.end_widget = plan_widgets_.size();
        // An object without widgets is still kept when its parent is a node, so that the parent's
        // frame passes through it to its children.
        if (!in_ui)
            continue;
        node_of[o] = self;
        if (n.canvas)
            plan_canvases_.push_back(self);
        plan_nodes_.push_back(n);
    }
    frames_.resize(plan_nodes_.size());
}

// Works out each widget's place in the drawing order without moving plan_widgets_, because the
// nodes refer to ranges in it. The canvas orders used are kept so that layout() can notice a
// change in them.
void UiSystem::sort_plan() {
    plan_orders_.clear();
    for (int n : plan_canvases_)
        plan_orders_.push_back(plan_nodes_[n].canvas->order);
    // Drawing order: by canvas order, then by the canvas's place in the scene; scene order among equals.
    auto key = [&](const PlanWidget& w) {
        // Widgets outside a canvas draw as order 0, ahead of the canvases of that order, whose
        // sequence numbers start at 1. A canvas of negative order still comes before them.
        if (w.canvas_node < 0)
            return std::pair<int, size_t>{0, 0};
        const PlanNode& c = plan_nodes_[w.canvas_node];
        return std::pair<int, size_t>{c.canvas->order, c.canvas_seq};
    };
    std::vector<size_t> order(plan_widgets_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort must be stable: widgets of one canvas have equal keys and must keep their scene
    // order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return key(plan_widgets_[a]) < key(plan_widgets_[b]); });
    // Inverts the permutation: if widgets are drawn in the order 2, 0, 1, then widget 2 gets index
    // 0, widget 0 gets 1 and widget 1 gets 2.
    for (size_t i = 0; i < order.size(); ++i)
        plan_widgets_[order[i]].laid_index = i;
    laid_.resize(plan_widgets_.size());
}

// Brings laid_ and the widgets' screen rectangles up to date. Entries are overwritten, so a
// pointer into laid_ should not be kept across a call.
void UiSystem::layout(Scene& scene) {
    // The tree is walked (and the drawing order worked out) only when its structure changed; what widgets
    // and canvases hold in their fields is read afresh on every call.
    if (plan_scene_ != &scene || plan_version_ != scene.structure_version()) {
        make_plan(scene);
        plan_scene_ = &scene;
        plan_version_ = scene.structure_version();
        sort_plan();
    } else {
        // A changed canvas order alone needs no new walk of the tree, only a new sort.
        for (size_t i = 0; i < plan_canvases_.size(); ++i)
            if (plan_nodes_[plan_canvases_[i]].canvas->order != plan_orders_[i]) {
                sort_plan();
                break;
            }
    }

    UiVec2 screen = screen_size(scene);
    const ScreenFit sf = fit_screen(screen.x, screen.y);
    const float s = sf.scale;
    // Rectangles are worked out in reference units and turned into pixels at the end. At a scale
    // of 0.5, for example, a screen 960 pixels wide is 1920 units wide.
    const Frame root{{sf.safe_x / s, sf.safe_y / s, sf.safe_ref_w(), sf.safe_ref_h()}, {1, 1, 1, 1}, true};
    const UiRect whole{0, 0, screen.x / s, screen.y / s};
    for (size_t i = 0; i < plan_nodes_.size(); ++i) {
        const PlanNode& n = plan_nodes_[i];
        // A canvas starts from the root frame even when nested, so neither the rectangle nor the
        // fading of its ancestors reaches it. Parents have lower indices, so their frame is
        // already filled in.
        const Frame f = n.canvas || n.parent < 0 ? root : frames_[n.parent];
        int order = 0;
        size_t canvas_seq = 0;
        if (n.canvas_node >= 0) {
            const PlanNode& c = plan_nodes_[n.canvas_node];
            order = c.canvas->order;
            canvas_seq = c.canvas_seq;
        }
        Frame child = f;
        for (size_t k = n.first_widget; k < n.end_widget; ++k) {
            const PlanWidget& pw = plan_widgets_[k];
            Widget* w = pw.widget;
            UiAnchor anchor = w->anchor;
            UiVec2 pos = w->pos;
            // The offset flips along with the anchor: top_right with x = -40 becomes top_left with
            // x = 40. The fields of the widget itself stay as they are.
            if (w->handed && look_.left_handed) {
                anchor = mirrored(anchor);
                pos.x = -pos.x;
            }
            // Content keeps to the safe area; a backdrop stretched over it reaches the screen's edges.
            const UiRect& parent = f.root && anchor == UiAnchor::stretch ? whole : f.rect;
            UiRect r = place_rect(parent, anchor, pos, w->size);
            UiRect px{r.x * s, r.y * s, r.w * s, r.h * s};
            // Lets input and focus code ask a button for its rectangle without searching laid_.
            w->screen_rect_ = px;
            // The whole entry is replaced, and the empty values at its end clear the colours left
            // by an earlier high-contrast pass.
            laid_[pw.laid_index] = {w, pw.button, pw.image, px, f.tint, order, canvas_seq, k, {}, {}, {}, {}};
            // Only the first widget of an object sets the frame for its children; further ones on
            // the same object are placed against the parent's frame as well.
            if (k == n.first_widget) {
                child.rect = r;
                child.root = false;
            }
            // The fade goes to the child frame, not to this object's own widgets, which were given
            // `f.tint`. It multiplies, so one such button inside another leaves 0.25.
            if (pw.button && !pw.button->interactable) {
                // The label and icons of a button that cannot be pressed fade with it.
                child.tint.a *= 0.5f;
            }
        }
        frames_[i] = child;
    }
    // Has to wait until all entries are filled, because each text looks at the widgets drawn
    // before it.
    if (look_.high_contrast)
        apply_contrast();
}

void UiSystem::apply_contrast() {
    // Every text is set against the fill drawn right beneath it (the topmost earlier widget covering its
    // centre): that fill turns opaque and darker or lighter until the text stands out at the goal ratio.
    // A text over nothing but the 3D view gets an opaque plate of its own.
    auto fill_of = [](const Laid& l) -> std::optional<UiColor> {
        // A button always yields a fill. An image does so only as a rectangle or circle with alpha
        // above 0.05; other shapes and fainter images are looked through.
        if (l.button)
            return l.button->interactable ? l.button->normal_color : l.button->disabled_color;
        if (l.image && (l.image->shape == ImageShape::rect || l.image->shape == ImageShape::circle) &&
            l.image->color.a > 0.05f)
            return l.image->color;
        return std::nullopt;
    };
    for (size_t i = 0; i < laid_.size(); ++i) {
        auto* t = dynamic_cast<Text*>(laid_[i].widget);
        if (!t || t->text.empty())
            continue;
        UiColor ink = opaque(t->color);
        // A text with a background of its own is settled against that alone and leaves the widgets
        // beneath untouched.
        if (t->background.a > 0) {
            UiColor plate = opaque(t->background);
            separate(ink, plate);
            laid_[i].plate = plate;
            laid_[i].ink = ink;
            continue;
        }
        UiVec2 c = laid_[i].px.centre();
        Laid* under = nullptr;
        // Walks from the entry just before the text down to the first, so the topmost match is
        // found first.
        for (size_t j = i; j-- > 0;)
            if (laid_[j].px.contains(c) && fill_of(laid_[j])) {
                under = &laid_[j];
                break;
            }
        if (!under) {
            // Around luminance 0.18 black and white contrast about equally, at 4.6 and 1.05 / 0.23
            // = 4.57. Lighter inks therefore get a dark plate and darker ones a white plate.
            UiColor plate =
                relative_luminance(ink) >= 0.18f ? UiColor{0.04f, 0.03f, 0.08f, 1} : UiColor{1, 1, 1, 1};
            separate(ink, plate);
            laid_[i].plate = plate;
            laid_[i].ink = ink;
            continue;
        }
        // A later text on the same fill starts from the colour an earlier one left, not from the
        // widget's own.
        UiColor fill = under->fill ? *under->fill : opaque(*fill_of(*under));
        separate(ink, fill);
        // The new colour lives in the layout entry only; the component keeps its field.
        under->fill = fill;
        laid_[i].ink = ink;
    }
    // Buttons: opaque, and ringed by a band that stands out from their fill as their labels do.
    for (auto& l : laid_) {
        if (!l.button)
            continue;
        // Buttons without a text over them have no fill yet and get their own colour here, made
        // opaque.
        UiColor fill = l.fill ? *l.fill : opaque(*fill_of(l));
        l.fill = fill;
        // Either choice contrasts with the fill by more than 4.5: white on a fill below 0.18 gives
        // over 4.56, black on one from 0.18 up at least 4.6.
        UiColor band = relative_luminance(fill) < 0.18f ? UiColor{1, 1, 1, 1} : UiColor{0, 0, 0, 1};
        l.outline = band;
    }
}

// Reports the colours a text is shown with, high contrast included; there is no result when the
// text is hidden or not laid out.
std::optional<UiSystem::TextColors> UiSystem::text_colors(const Text& t) {
    if (!t.object().shown())
        return std::nullopt;
    layout(t.scene());
    const Laid* l = laid_of(&t);
    if (!l)
        return std::nullopt;
    TextColors out;
    out.ink = l->ink ? *l->ink : t.color;
    // The tint falls below 1 when the text sits inside a button that cannot be pressed.
    out.dimmed = l->tint.a < 1;
    if (l->plate) {
        out.backdrop = l->plate;
    } else if (t.background.a > 0) {
        out.backdrop = t.background;
    } else {
        // Looks for the topmost fill beneath the text's centre by the same rule as
        // apply_contrast(). With none found the backdrop stays unset.
        UiVec2 c = l->px.centre();
        for (const Laid* j = l; j-- != laid_.data();) {
            if (!j->px.contains(c))
                continue;
            if (j->button) {
                out.backdrop = j->fill                   ? *j->fill
                               : j->button->interactable ? j->button->normal_color
                                                         : j->button->disabled_color;
                break;
            }
            if (j->image && (j->image->shape == ImageShape::rect || j->image->shape == ImageShape::circle) &&
                j->image->color.a > 0.05f) {
                out.backdrop = j->fill ? *j->fill : j->image->color;
                break;
            }
        }
    }
    return out;
}

// The outline is set only under high contrast; otherwise it comes back empty.
std::optional<UiSystem::ButtonColors> UiSystem::button_colors(const Button& b) {
    if (!b.object().shown())
        return std::nullopt;
    layout(b.scene());
    const Laid* l = laid_of(&b);
    if (!l)
        return std::nullopt;
    return ButtonColors{l->fill ? *l->fill : b.interactable ? b.normal_color : b.disabled_color, l->outline};
}

// The entries come in drawing order, the topmost widget last.
std::vector<UiSystem::Placed> UiSystem::placed(Scene& scene) {
    layout(scene);
    std::vector<Placed> out;
    out.reserve(laid_.size());
    for (const Laid& l : laid_)
        out.push_back({l.widget, l.px});
    return out;
}

const TextBlock* UiSystem::text_block(Text& t) {
    // Called for its layout as much as for its answer: a text that is hidden or not laid out has
    // no block.
    if (!rect_of(t))
        return nullptr;
    return &t.layout(fonts(), scale(t.scene()), look_.text_scale);
}

// A linear search by address. The pointer returned refers into laid_ and holds only until the next
// layout.
const UiSystem::Laid* UiSystem::laid_of(const Widget* w) const {
    for (auto& l : laid_)
        if (l.widget == w)
            return &l;
    return nullptr;
}

bool UiSystem::is_laid(const Button* b) const {
    return laid_of(b) != nullptr;
}

std::optional<UiRect> UiSystem::rect_of(const Widget& w) {
    if (!w.object().shown())
        return std::nullopt;
    layout(w.scene());
    if (const Laid* l = laid_of(&w))
        return l->px;
    return std::nullopt;
}

// Goes from the topmost widget down. A button claims the point even when it cannot be pressed, so
// callers check `interactable` themselves; a blocking image claims it without a button, and other
// widgets let it through. While the turn card shows, it claims everything.
UiSystem::Hit UiSystem::hit_test(Scene& scene, UiVec2 p) {
    layout(scene);
    if (turn_card_shown(scene))
        return {nullptr, true};
    for (auto it = laid_.rbegin(); it != laid_.rend(); ++it) {
        if (!it->px.contains(p))
            continue;
        if (it->button)
            return {it->button, true};
        if (it->image && it->image->blocks_pointer)
            return {nullptr, true};
    }
    return {};
}

std::optional<UiVec2> UiSystem::button_screen_point(const SceneObject& object) {
    Button* b = object.get<Button>();
    if (!b || !b->active())
        return std::nullopt;
    layout(object.scene());
    if (const Laid* l = laid_of(b))
        return l->px.centre();
    return std::nullopt;
}

// Queues a tap for ui() instead of running the operation here. The hit test at the button's centre
// refuses a button that is covered or cannot be pressed, just as it would for a finger.
bool UiSystem::press_button(const SceneObject& object) {
    std::optional<UiVec2> p = button_screen_point(object);
    if (!p)
        return false;
    // A match here also proves that `h.button` is not null, since button_screen_point() returned a
    // point only for an object with a button.
    Hit h = hit_test(object.scene(), *p);
    if (h.button != object.get<Button>() || !h.button->interactable)
        return false;
    taps_.push_back(*p);
    return true;
}

// Presses end whenever a button is forgotten, but focus and its history are cleared only on
// destruction, so a button that was merely hidden can get its focus back.
void UiSystem::forget(const Button& b, bool destroyed) {
    std::erase_if(presses_, [&](const Press& p) { return p.button == &b; });
    if (!destroyed)
        return;
    std::erase(focus_history_, &b);
    if (focus_ == &b)
        focus_ = nullptr;
}

// Lists the buttons a gamepad can reach: interactable, with some area, and not covered at their
// centre.
std::vector<Button*> UiSystem::focusable(Scene& scene) {
    layout(scene);
    std::vector<Button*> out;
    if (turn_card_shown(scene))
        return out;
    // hit_test() lays out again inside this loop. That rewrites the entries in place, so the loop
    // holds as long as the scene's structure does not change meanwhile.
    for (const Laid& l : laid_)
        if (l.button && l.button->interactable && l.px.w > 0 && l.px.h > 0 &&
            hit_test(scene, l.px.centre()).button == l.button)
            out.push_back(l.button);
    return out;
}

// The largest button wins, then one that goes back, then the upper and left one. No candidates
// give null.
Button* UiSystem::default_focus(const std::vector<Button*>& candidates) {
    auto area = [](const Button* b) { return b->screen_rect().w * b->screen_rect().h; };
    auto goes_back = [](const Button* b) {
        const auto* s = b->object().get<ButtonShortcut>();
        return s && s->goes_back();
    };
    Button* best = nullptr;
    for (Button* b : candidates) {
        if (!best) {
            best = b;
            continue;
        }
        const float a = area(b), ab = area(best);
        // Areas within 2 percent count as equal: 30500 against 30000 is a ratio of about 1.017, so
        // the choice moves on to the next rule.
        if (a > ab * 1.02f) {
            best = b;
            continue;
        }
        if (a < ab / 1.02f)
            continue;
        if (goes_back(b) != goes_back(best)) {
            if (goes_back(b))
                best = b;
            continue;
        }
        const UiRect& r = b->screen_rect();
        const UiRect& rb = best->screen_rect();
        // A difference of up to one pixel in height counts as the same row, where the left one
        // wins.
        if (r.y + 1 < rb.y || (std::abs(r.y - rb.y) <= 1 && r.x < rb.x))
            best = b;
    }
    return best;
}

// Returns the best button in the given direction, or null when none lies that way, in which case
// the caller keeps the focus where it is.
Button* UiSystem::step_focus(const std::vector<Button*>& candidates, const Button& from, int dx, int dy) {
    const UiRect& a = from.screen_rect();
    const UiVec2 ca = a.centre();
    Button* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (Button* b : candidates) {
        if (b == &from)
            continue;
        const UiRect& r = b->screen_rect();
        const UiVec2 c = r.centre();
        // The distance between the centres along the direction; y grows downwards, so dy = 1 means
        // down. Buttons beside or behind come out at 1 or less.
        const float ahead = (c.x - ca.x) * static_cast<float>(dx) + (c.y - ca.y) * static_cast<float>(dy);
        if (ahead <= 1)
            continue;
        // How far the two lie apart across the direction: nothing when they overlap that way. A button in
        // line (a row's next, a column's next) wins over any off to the side; among those, the nearest.
        const float gap = dx != 0 ? std::max(0.0f, std::max(a.y, r.y) - std::min(a.bottom(), r.bottom()))
                                  : std::max(0.0f, std::max(a.x, r.x) - std::min(a.right(), r.right()));
        const float across = dx != 0 ? std::abs(c.y - ca.y) : std::abs(c.x - ca.x);
        // Moving right, a button 400 ahead in the same row with centres 20 apart scores 400 + 5 =
        // 405, while one 100 ahead but 10 below the row scores over 1000000.
        const float score = (gap > 0 ? 1e6f : 0.0f) + ahead + 3 * gap + 0.25f * across;
        if (score < best_score) {
            best_score = score;
            best = b;
        }
    }
    return best;
}

void UiSystem::update_focus(Scene& scene, const InputSnapshot& s, bool walking) {
    // Keeps up to 16 buttons without duplicates, the most recent at the back.
    auto remember = [this](Button* b) {
        if (!b)
            return;
        std::erase(focus_history_, b);
        focus_history_.push_back(b);
        if (focus_history_.size() > 16)
            focus_history_.erase(focus_history_.begin());
    };
    // While the player walks, the stick and A belong to the game; a window over the play screen (it keeps
    // presses from what lies beneath) takes them back.
    const bool window_shown = std::any_of(laid_.begin(), laid_.end(),
                                          [](const Laid& l) { return l.image && l.image->blocks_pointer; });
    if (!s.pad_in_use || (walking && !window_shown)) {
        // The focus is remembered before it is dropped, so it returns to the same button when the
        // gamepad takes over again.
        remember(focus_);
        focus_ = nullptr;
        return;
    }
    const std::vector<Button*> candidates = focusable(scene);
    auto can_focus = [&](const Button* b) {
        return std::find(candidates.begin(), candidates.end(), b) != candidates.end();
    };
    // The focused button is gone, covered or disabled, or there was none: the most recent usable
    // one from the history takes over, and the default only if there is none.
    if (!focus_ || !can_focus(focus_)) {
        remember(focus_);
        focus_ = nullptr;
        for (auto it = focus_history_.rbegin(); it != focus_history_.rend() && !focus_; ++it)
            if (can_focus(*it))
                focus_ = *it;
        if (!focus_)
            focus_ = default_focus(candidates);
        // A direction still held when the focus jumps must be let go before it can move the focus
        // on; otherwise a new window would open with the focus already shifted.
        nav_blocked_ = s.nav_held;
    } else if (nav_blocked_) {
        nav_blocked_ = s.nav_held;
    } else if (s.nav_x != 0 || s.nav_y != 0) {
        if (Button* next = step_focus(candidates, *focus_, s.nav_x, s.nav_y))
            focus_ = next;
    }
    // A is also the action: a button its shortcut presses on the action needs no second press.
    const auto* shortcut = focus_ ? focus_->object().get<ButtonShortcut>() : nullptr;
    // press_button() only queues a tap, which ui() serves later in the same call.
    if (focus_ && s.confirm_pressed && !(shortcut && shortcut->acts()))
        press_button(focus_->object());
}

// Follows one finger or the mouse from press to release. The operation runs on release, and only
// if the pointer is then over the button it began on.
void UiSystem::pointer(Scene& scene, int64_t id, TouchPhase phase, UiVec2 p) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& x) { return x.pointer == id; });
    switch (phase) {
    case TouchPhase::began: {
        if (it != presses_.end())
            presses_.erase(it);
        Hit h = hit_test(scene, p);
        if (h.button && h.button->interactable)
            presses_.push_back({id, h.button, true});
        break;
    }
    case TouchPhase::moved:
    case TouchPhase::stationary:
        if (it == presses_.end())
            break;
        // A button that vanished or was disabled loses its press for good. Sliding off an active
        // one only clears `inside`, so sliding back resumes it.
        if (!is_laid(it->button) || !it->button->interactable)
            presses_.erase(it);
        else
            it->inside = it->button->screen_rect().contains(p);
        break;
    case TouchPhase::ended: {
        if (it == presses_.end())
            break;
        Button* b = it->button;
        // Removed before the operation runs, because that may change presses_ and leave `it`
        // invalid. For the same reason `b` is not touched after the call.
        presses_.erase(it);
        if (is_laid(b) && b->interactable && b->screen_rect().contains(p)) {
            b->on_press.call();
            // The operation may have shown, hidden or moved widgets.
            layout(scene);
        }
        break;
    }
    case TouchPhase::none:
        break;
    }
}

void UiSystem::scene_loaded(Scene& scene) {
    current_ = &scene;
    if (auto* in = scene.module<InputModule>()) {
        // The input module may ask about a pointer between scenes; with `current_` null the answer
        // is that nothing claims it.
        in->set_pointer_claim([this](float x, float y) {
            return current_ && hit_test(*current_, {x, y}).claimed;
        });
    }
}

void UiSystem::scene_unloading(Scene&) {
    current_ = nullptr;
    // Forces a new plan even if the next scene happens to have the same address and structure
    // version.
    plan_scene_ = nullptr;
    focus_ = nullptr;
    focus_history_.clear();
    presses_.clear();
    taps_.clear();
    laid_.clear();
    list_.clear();
}

// The order matters: the layout comes first, then focus, touches and mouse, then queued taps, and
// last the held state that drawing shows.
void UiSystem::ui(Scene& scene) {
    layout(scene);
    if (auto* in = scene.module<InputModule>()) {
        InputSnapshot s = in->snapshot();
        update_focus(scene, s, in->walking());
        for (int i = 0; i < s.touch_count; ++i)
            pointer(scene, s.touches[i].id, s.touches[i].phase, {s.touches[i].x, s.touches[i].y});
        // A mouse that merely mirrors a touch is skipped, or one finger would press twice.
        if (!s.mouse_from_touch) {
            UiVec2 m{s.mouse_x, s.mouse_y};
            if (s.mouse_down)
                pointer(scene, k_mouse_pointer, TouchPhase::began, m);
            if (s.mouse_held && !s.mouse_down)
                pointer(scene, k_mouse_pointer, TouchPhase::moved, m);
            // Tested apart from `mouse_down`, so a click that starts and ends within one frame
            // still counts.
            if (s.mouse_up)
                pointer(scene, k_mouse_pointer, TouchPhase::ended, m);
        }
    }
    // Taking the list out first means that a tap queued by one of these operations waits for the
    // next frame.
    std::vector<UiVec2> taps = std::exchange(taps_, {});
    for (UiVec2 p : taps) {
        // Tested afresh for each tap, as the operation before it may have moved or hidden the
        // button.
        Hit h = hit_test(scene, p);
        if (h.button && h.button->interactable)
            h.button->on_press.call();
    }
    if (!taps.empty())
        layout(scene);

    for (auto& l : laid_)
        if (l.button)
            l.button->held_ = false;
    // Must come before the loop below, which writes through the button pointers; a press whose
    // button left the layout is dropped unread.
    std::erase_if(presses_, [&](const Press& p) { return !is_laid(p.button); });
    for (auto& p : presses_)
        if (p.inside)
            p.button->held_ = true;
}

void UiSystem::late_update(Scene& scene, double) {
    if (draw_)
        build(scene);
}

void UiSystem::draw_turn_card(UiPainter& p, const ScreenFit& sf) {
    // Rebuilds the full screen size from the safe area, taking the margins on opposite sides as
    // equal.
    UiVec2 screen{sf.safe_x * 2 + sf.safe_w, sf.safe_y * 2 + sf.safe_h};
    p.tint = {1, 1, 1, 1};
    p.rect({0, 0, screen.x, screen.y}, {0.06f, 0.04f, 0.14f, 1});
    // Sized by the screen's width, so the card reads well on a phone held upright.
    const float unit = screen.x / 1080.0f;
    // The top of the first line. On a screen of 1080 by 1920 this is 960 - 150 = 810, with the
    // phone outline above it from 550 to 740.
    float y = screen.y * 0.5f - 150 * unit;
    struct Line {
        const char* text;
        float size;
        bool bold;
        UiColor color;
    };
    const Line lines[] = {{"Turn your phone", 84, true, {1.0f, 0.78f, 0.16f, 1}},
                          {"Prankster plays in landscape.", 48, false, {1, 1, 1, 1}}};
    // A phone outline turned on its side, above the words.
    p.rect({screen.x * 0.5f - 170 * unit, y - 260 * unit, 340 * unit, 190 * unit}, {1, 1, 1, 1}, 28 * unit);
    // Painted in the card's colour and 20 units smaller on each side, it leaves a white frame.
    p.rect({screen.x * 0.5f - 150 * unit, y - 240 * unit, 300 * unit, 150 * unit}, {0.06f, 0.04f, 0.14f, 1},
           16 * unit);
    for (const Line& l : lines) {
        int px = std::max(1, static_cast<int>(std::lround(l.size * unit)));
        TextBlock b = p.fonts.layout(l.text, l.bold ? FontFace::bold : FontFace::regular, px, screen.x * 0.9f,
                                     screen.x * 0.9f, UiAlign::center);
        p.glyphs(b, std::round(screen.x * 0.05f), std::round(y), l.color);
        // Moves on by the block's real height, so a line that wraps pushes the next one down.
        y += b.height + 30 * unit;
    }
}

// How much of the joystick shows through a covering window's backdrop.
constexpr float k_covered_joystick = 0.3f;

// Draws the widgets, then the joystick, then the turn card over both. Normally one pass is enough.
void UiSystem::build(Scene& scene) {
    UiFonts& f = fonts();
    // A full atlas is emptied at the end of a pass; the second pass then has all the room there is.
    for (int pass = 0; pass < 2; ++pass) {
        layout(scene);
        // Whatever an earlier pass recorded refers to texels that were emptied since, so the list
        // starts over.
        list_.clear();
        list_.atlas = &f.atlas();
        const ScreenFit sf = fit(scene);
        UiPainter p{list_, f, sf.scale, look_.text_scale};
        for (auto& l : laid_) {
            p.tint = l.tint;
            // These pointers lead into laid_, so nothing may lay out again before the widget is
            // drawn.
            p.fill = l.fill ? &*l.fill : nullptr;
            p.ink = l.ink ? &*l.ink : nullptr;
            p.plate = l.plate ? &*l.plate : nullptr;
            p.outline = l.outline ? &*l.outline : nullptr;
            if (l.button && l.button == focus_) {
                // Beneath the button and around any high-contrast band it has: a bright band in a dark one.
                const UiColor tint = std::exchange(p.tint, UiColor{1, 1, 1, 1});
                // Three filled shapes, each painted over the last. At scale 1 without an outline
                // they reach 14, 10 and 3 pixels beyond the button, leaving an edge of 4, a band
                // of 7 and an inner gap of 3.
                const float band = std::max(3.0f, 7 * sf.scale), edge = std::max(2.0f, 4 * sf.scale);
                const float inset =
                    (l.outline ? std::max(2.0f, 5 * sf.scale) : 0) + std::max(1.0f, 3 * sf.scale);
                const float radius = l.button->corner_radius * sf.scale;
                const float out = inset + band + edge;
                p.rect({l.px.x - out, l.px.y - out, l.px.w + 2 * out, l.px.h + 2 * out}, k_focus_ring_edge,
                       radius + out);
                const float in = inset + band;
                p.rect({l.px.x - in, l.px.y - in, l.px.w + 2 * in, l.px.h + 2 * in}, k_focus_ring,
                       radius + in);
                if (inset > 0)
                    p.rect({l.px.x - inset, l.px.y - inset, l.px.w + 2 * inset, l.px.h + 2 * inset},
                           k_focus_ring_edge, radius + inset);
                p.tint = tint;
            }
            l.widget->draw(p, l.px);
        }
        // The joystick and the turn card must not take over the colours of the last widget.
        p.fill = p.ink = p.plate = p.outline = nullptr;
        if (auto* in = scene.module<InputModule>()) {
            JoystickView v = in->joystick_view();
            // Under a window that keeps presses from what lies beneath (the pause menu's backdrop), the
            // joystick lies beneath too: it is drawn dim like the rest.
            const bool covered = std::any_of(
                laid_.begin(), laid_.end(), [](const Laid& l) { return l.image && l.image->blocks_pointer; });
            if (covered)
                v.opacity *= k_covered_joystick;
            // An opaque panel over it (the video card) hides it, as it hides everything else beneath.
            const bool hidden = std::any_of(laid_.begin(), laid_.end(), [&](const Laid& l) {
                // Both the image's alpha and its inherited tint count, and only the joystick's
                // centre is tested.
                return l.image && l.image->blocks_pointer && l.image->color.a * l.tint.a >= 0.99f &&
                       l.px.contains({v.centre_x, v.centre_y});
            });
            if (v.visible && !hidden) {
                p.tint = {1, 1, 1, 1};
                float band = std::max(2.0f, v.radius * 0.06f);
                if (v.held) {
                    p.ring(v.centre_x, v.centre_y, v.radius, band, {1, 1, 1, 0.6f * v.opacity});
                    float knob = v.radius * 0.45f;
                    // The corner radius is half the side, which makes the square a disc: a radius
                    // of 100 gives a knob 90 wide with corners of 45.
                    p.rect({v.knob_x - knob, v.knob_y - knob, knob * 2, knob * 2},
                           {1, 1, 1, 0.7f * v.opacity}, knob);
                } else {
                    p.ring(v.centre_x, v.centre_y, v.radius, band, {1, 1, 1, v.idle_alpha * v.opacity});
                }
            }
        }
        if (sf.portrait)
            draw_turn_card(p, sf);
        // False means the atlas did not run full, so what was drawn stands. After a second pass
        // the loop ends either way.
        if (!f.end_frame())
            break;
    }
}

}  // namespace pk
