#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "platform/core/paths.hpp"
#include "platform/input/input_module.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/widgets.hpp"

namespace pk {

namespace {

// The font files in use, shared by every run of the process, each either set by hand or looked up: from
// the program's own data folder until a run names its own.
struct FontFile {
    const char* name;
    std::filesystem::path path = find_font_file(default_data_dir(nullptr), name);
    bool by_hand = false;
};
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
    if (p != f.path) {
        f.path = std::move(p);
        ++font_files().version;
    }
}

constexpr int64_t k_mouse_pointer = std::numeric_limits<int64_t>::min();

}  // namespace

UiSystem::UiSystem(int width, int height, bool draw) : width_(width), height_(height), draw_(draw) {}

UiSystem::~UiSystem() = default;

void UiSystem::set_font_path(std::filesystem::path regular) {
    set_font(font_files().regular, std::move(regular));
}

void UiSystem::set_bold_font_path(std::filesystem::path bold) {
    set_font(font_files().bold, std::move(bold));
}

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

UiFonts& UiSystem::fonts() {
    if (font_paths_seen_ != font_files().version) {
        fonts_.set_paths(font_path(), bold_font_path());
        font_paths_seen_ = font_files().version;
    }
    return fonts_;
}

void UiSystem::set_screen_size(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
}

UiVec2 UiSystem::screen_size(const Scene& scene) const {
    if (auto* in = scene.module<InputModule>()) {
        const InputSnapshot& s = in->snapshot();
        if (s.screen_w > 0 && s.screen_h > 0)
            return {s.screen_w, s.screen_h};
    }
    return {static_cast<float>(width_), static_cast<float>(height_)};
}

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
        if (o->parent())
            if (auto it = node_of.find(o->parent()); it != node_of.end())
                parent = it->second;
        bool in_ui = parent >= 0;
        if (!in_ui && o->components().empty())
            continue;
        const int self = static_cast<int>(plan_nodes_.size());
        PlanNode n{
            parent, nullptr, parent >= 0 ? plan_nodes_[parent].canvas_node : -1, 0, plan_widgets_.size(), 0};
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
        if (!in_ui)
            continue;
        node_of[o] = self;
        if (n.canvas)
            plan_canvases_.push_back(self);
        plan_nodes_.push_back(n);
    }
    frames_.resize(plan_nodes_.size());
}

void UiSystem::sort_plan() {
    plan_orders_.clear();
    for (int n : plan_canvases_)
        plan_orders_.push_back(plan_nodes_[n].canvas->order);
    // Drawing order: by canvas order, then by the canvas's place in the scene; scene order among equals.
    auto key = [&](const PlanWidget& w) {
        if (w.canvas_node < 0)
            return std::pair<int, size_t>{0, 0};
        const PlanNode& c = plan_nodes_[w.canvas_node];
        return std::pair<int, size_t>{c.canvas->order, c.canvas_seq};
    };
    std::vector<size_t> order(plan_widgets_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return key(plan_widgets_[a]) < key(plan_widgets_[b]); });
    for (size_t i = 0; i < order.size(); ++i)
        plan_widgets_[order[i]].laid_index = i;
    laid_.resize(plan_widgets_.size());
}

void UiSystem::layout(Scene& scene) {
    // The tree is walked (and the drawing order worked out) only when its structure changed; what widgets
    // and canvases hold in their fields is read afresh on every call.
    if (plan_scene_ != &scene || plan_version_ != scene.structure_version()) {
        make_plan(scene);
        plan_scene_ = &scene;
        plan_version_ = scene.structure_version();
        sort_plan();
    } else {
        for (size_t i = 0; i < plan_canvases_.size(); ++i)
            if (plan_nodes_[plan_canvases_[i]].canvas->order != plan_orders_[i]) {
                sort_plan();
                break;
            }
    }

    UiVec2 screen = screen_size(scene);
    float s = screen.y / k_reference_height;
    UiRect screen_ref{0, 0, screen.x / s, k_reference_height};
    const Frame root{screen_ref, {1, 1, 1, 1}};
    for (size_t i = 0; i < plan_nodes_.size(); ++i) {
        const PlanNode& n = plan_nodes_[i];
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
            UiRect r = place_rect(f.rect, w->anchor, w->pos, w->size);
            UiRect px{r.x * s, r.y * s, r.w * s, r.h * s};
            w->screen_rect_ = px;
            laid_[pw.laid_index] = {w, pw.button, pw.image, px, f.tint, order, canvas_seq, k};
            if (k == n.first_widget)
                child.rect = r;
            if (pw.button && !pw.button->interactable) {
                // The label and icons of a button that cannot be pressed fade with it.
                child.tint.a *= 0.5f;
            }
        }
        frames_[i] = child;
    }
}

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

UiSystem::Hit UiSystem::hit_test(Scene& scene, UiVec2 p) {
    layout(scene);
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

bool UiSystem::press_button(const SceneObject& object) {
    std::optional<UiVec2> p = button_screen_point(object);
    if (!p)
        return false;
    Hit h = hit_test(object.scene(), *p);
    if (h.button != object.get<Button>() || !h.button->interactable)
        return false;
    taps_.push_back(*p);
    return true;
}

void UiSystem::forget(const Button& b) {
    std::erase_if(presses_, [&](const Press& p) { return p.button == &b; });
}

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
        if (!is_laid(it->button) || !it->button->interactable)
            presses_.erase(it);
        else
            it->inside = it->button->screen_rect().contains(p);
        break;
    case TouchPhase::ended: {
        if (it == presses_.end())
            break;
        Button* b = it->button;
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
        in->set_pointer_claim([this](float x, float y) {
            return current_ && hit_test(*current_, {x, y}).claimed;
        });
    }
}

void UiSystem::scene_unloading(Scene&) {
    current_ = nullptr;
    plan_scene_ = nullptr;
    presses_.clear();
    taps_.clear();
    laid_.clear();
    list_.clear();
}

void UiSystem::ui(Scene& scene) {
    layout(scene);
    if (auto* in = scene.module<InputModule>()) {
        InputSnapshot s = in->snapshot();
        for (int i = 0; i < s.touch_count; ++i)
            pointer(scene, s.touches[i].id, s.touches[i].phase, {s.touches[i].x, s.touches[i].y});
        if (!s.mouse_from_touch) {
            UiVec2 m{s.mouse_x, s.mouse_y};
            if (s.mouse_down)
                pointer(scene, k_mouse_pointer, TouchPhase::began, m);
            if (s.mouse_held && !s.mouse_down)
                pointer(scene, k_mouse_pointer, TouchPhase::moved, m);
            if (s.mouse_up)
                pointer(scene, k_mouse_pointer, TouchPhase::ended, m);
        }
    }
    std::vector<UiVec2> taps = std::exchange(taps_, {});
    for (UiVec2 p : taps) {
        Hit h = hit_test(scene, p);
        if (h.button && h.button->interactable)
            h.button->on_press.call();
    }
    if (!taps.empty())
        layout(scene);

    for (auto& l : laid_)
        if (l.button)
            l.button->held_ = false;
    std::erase_if(presses_, [&](const Press& p) { return !is_laid(p.button); });
    for (auto& p : presses_)
        if (p.inside)
            p.button->held_ = true;
}

void UiSystem::late_update(Scene& scene, double) {
    if (draw_)
        build(scene);
}

void UiSystem::build(Scene& scene) {
    UiFonts& f = fonts();
    // A full atlas is emptied at the end of a pass; the second pass then has all the room there is.
    for (int pass = 0; pass < 2; ++pass) {
        layout(scene);
        list_.clear();
        list_.atlas = &f.atlas();
        UiPainter p{list_, f, scale(scene)};
        for (auto& l : laid_) {
            p.tint = l.tint;
            l.widget->draw(p, l.px);
        }
        if (auto* in = scene.module<InputModule>()) {
            JoystickView v = in->joystick_view();
            if (v.visible) {
                p.tint = {1, 1, 1, 1};
                float band = std::max(2.0f, v.radius * 0.06f);
                if (v.held) {
                    p.ring(v.centre_x, v.centre_y, v.radius, band, {1, 1, 1, 0.6f});
                    float knob = v.radius * 0.45f;
                    p.rect({v.knob_x - knob, v.knob_y - knob, knob * 2, knob * 2}, {1, 1, 1, 0.7f}, knob);
                } else {
                    p.ring(v.centre_x, v.centre_y, v.radius, band, {1, 1, 1, v.idle_alpha});
                }
            }
        }
        if (!f.end_frame())
            break;
    }
}

}  // namespace pk
