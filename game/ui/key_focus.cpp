/*
 * Lets the game be played from the keyboard or with a single switch: a focus sits on a board cell
 * or a button, a ring is drawn round it and the announcer speaks it. Update drives it all: it lets
 * KeyCarry run, queues the frame's keys, handles them until one moves a carried piece, repairs a
 * focus that can no longer be reached, advances the scan and places the ring last. Targets gives
 * the focus order, and Reachable decides what belongs in it. While a piece is carried, keys go to
 * HandleCarrying; in scan mode the chosen cell becomes a route that FollowRoute walks over several
 * frames.
 */
#include "game/ui/key_focus.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/drawing/screen.h"
#include "engine/storage/preferences.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_convert.h"
#include "engine/ui/ui_input.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/input/input_manager.h"
#include "game/ui/announcer.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec2;

// Over every screen and panel.
constexpr int kRingCanvasOrder = 32000;
// The ring stands this far outside a button's edge (reference units).
constexpr float kButtonMargin = 8;
// The ring round a carried piece, in cells.
constexpr float kCarriedRing = 1.14f;
// A press of a button while the UI's touches are shut for a moment (just after another press) waits
// for them this long.
constexpr float kClickPatience = 1;
// Buttons whose centres lie closer than this (in screen pixels) count as one row of the focus order.
constexpr float kSameRow = 24;

Board* CurrentBoard() {
    GameplayManager* gameplay = GameplayManager::Find();
    return gameplay ? gameplay->currentBoard.Get() : nullptr;
}

Vector2Int BoardSize() {
    GameplayManager* gameplay = GameplayManager::Find();
    return gameplay ? gameplay->GetBoardSize() : Vector2Int{};
}

// No board, no slot and an empty slot all give nullopt, which CellWords speaks as "empty".
std::optional<std::int64_t> ValueAt(Vector2Int cell) {
    Board* board = CurrentBoard();
    BoardSlot* slot = board ? board->SlotAt(cell.x, cell.y) : nullptr;
    Node* node = slot ? slot->CurrentNode.Get() : nullptr;
    if (!node) return std::nullopt;
    return node->Value();
}

bool IsArrow(Key key) {
    return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
}

// Up is +1 in y, so row size.y - 1 is the top one; loops that go from top to bottom count y down.
Vector2Int ArrowStep(Key key) {
    switch (key) {
        case Key::Left:
            return {-1, 0};
        case Key::Right:
            return {1, 0};
        case Key::Up:
            return {0, 1};
        case Key::Down:
            return {0, -1};
        default:
            return {0, 0};
    }
}

// A word written in capitals ("NEXT") as a reader says a word ("Next"); other text as it is.
std::string Spoken(std::string word) {
    // Text without a lower-case letter counts as capitals. "GAME OVER" becomes "Game over": only
    // the first character of the whole string is left as it was.
    const bool capitals = std::none_of(word.begin(), word.end(), [](char c) { return std::islower(c); });
    if (capitals && word.size() > 1)
        for (size_t i = 1; i < word.size(); ++i)
            word[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
    return word;
}

// Accepts letters, digits, spaces, "!" and "?" only. A label such as "1,024" or one drawn with a
// symbol fails and is left out of the button's name.
bool Readable(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '!' || c == '?';
    });
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether the words of `phrase` stand in `text` as whole words ("on" is not in "reduce motion").
bool HasPhrase(const std::string& text, const std::string& phrase) {
    const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // The search resumes one character on, so a match inside a word does not hide a later whole
    // one: in "motion on" the "on" at 4 fails because a letter precedes it, and the one at 7
    // succeeds. An empty phrase gives false.
    for (std::size_t at = text.find(phrase); !phrase.empty() && at != std::string::npos;
         at = text.find(phrase, at + 1)) {
        const std::size_t end = at + phrase.size();
        if ((at == 0 || !letter(text[at - 1])) && (end == text.size() || !letter(text[end]))) return true;
    }
    return false;
}

}  // namespace

// Read from the preferences at each call, so a change takes effect without telling this class; a
// missing entry means off.
bool KeyFocus::ScanOn() {
    return engine::Preferences::GetInt(kScanPreference, 0) != 0;
}

void KeyFocus::SetScanOn(bool on) {
    engine::Preferences::SetInt(kScanPreference, on ? 1 : 0);
    engine::Preferences::Save();
}

// Starts from the spoken name and adds each readable child text it does not already contain:
// "Sound" with a child text "ON" gives "Sound On". With neither, the object's own name serves.
// ClickAndSay compares two of these names to notice a label that a click has changed.
std::string KeyFocus::ButtonName(const engine::Button& button) {
    std::string name = button.spokenName;
    for (const engine::Text* text : button.Object().GetComponentsInChildren<engine::Text>()) {
        if (!Readable(text->text)) continue;
        // Compared in lower case, so the spoken name "Restart level" is not followed by the text
        // "RESTART" again.
        if (!name.empty() && HasPhrase(Lower(name), Lower(text->text))) continue;
        name += (name.empty() ? "" : " ") + Spoken(text->text);
    }
    return name.empty() ? button.Object().name : name;
}

// --- the ring ----------------------------------------------------------------------------------------------

void KeyFocus::BuildRing() {
    engine::SceneObject& root = Object().CreateChild("KeyFocusRing");
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().sortingOrder = kRingCanvasOrder;
    engine::SceneObject& ring = root.CreateChild("Ring");
    auto& rect = ring.AddComponent<engine::RectTransform>();
    // Both anchors are on the corner (0, 0), so the size PlaceRing sets is the ring's full size
    // and its position counts from that corner.
    rect.SetAnchors({0, 0}, {0, 0});
    ringRect = &rect;
    // Four bars outside the rect's edges, each over a wider dark one.
    for (bool bright : {false, true}) {
        // The dark set is made first and the bright one second, so the bright bars are the later
        // children.
        const float t = bright ? RingWidth : RingWidth + EdgeWidth;
        struct Bar {
            const char* name;
            Vec2 anchorMin, anchorMax, pivot, size;
        };
        // The pivots push the bars outward from the ring's edges. Top and bottom are 2 * t longer
        // than the ring is wide, which fills the corners the side bars leave open.
        const Bar bars[] = {
            {"Top", {0, 1}, {1, 1}, {0.5f, 0}, {2 * t, t}},
            {"Bottom", {0, 0}, {1, 0}, {0.5f, 1}, {2 * t, t}},
            {"Left", {0, 0}, {0, 1}, {1, 0.5f}, {t, 0}},
            {"Right", {1, 0}, {1, 1}, {0, 0.5f}, {t, 0}},
        };
        for (const Bar& bar : bars) {
            engine::SceneObject& object = ring.CreateChild(std::string(bright ? "" : "Edge") + bar.name);
            auto& place = object.AddComponent<engine::RectTransform>();
            place.SetAnchors(bar.anchorMin, bar.anchorMax);
            place.pivot = bar.pivot;
            place.sizeDelta = bar.size;
            auto& image = object.AddComponent<engine::Image>();
            // The ring's canvas is above the screens, so a bar that took raycasts could catch
            // touches and the hit test in Reachable.
            image.raycastTarget = false;
            image.color = bright ? RingColor : engine::Color{0.08f, 0.08f, 0.1f, 0.85f};
            // Only the bright bars are kept, because PlaceRing recolours them during a carry; the
            // dark ones keep their colour.
            if (bright) ringBars.emplace_back(&image);
        }
    }
    ringObject = &root;
    root.SetActive(false);
}

bool KeyFocus::RingShown() const {
    const engine::SceneObject* ring = ringObject.Get();
    return ring && ring->ActiveSelf();
}

void KeyFocus::PlaceRing() {
    engine::SceneObject* ring = ringObject.Get();
    engine::RectTransform* rect = ringRect.Get();
    if (!ring || !rect) return;
    const float scale = engine::Canvas::ScaleFactor();
    std::optional<engine::Rect> around;
    if (engine::Button* button = focus.button.Get()) {
        engine::Rect r = engine::UILayout::FrameOf(button->Object()).ScreenRect();
        // The frame is in screen pixels, so the margin is scaled up to match: at scale 2, 8 units
        // are 16 pixels on each side.
        const float m = kButtonMargin * scale;
        around = engine::Rect{r.x - m, r.y - m, r.width + 2 * m, r.height + 2 * m};
    } else if (focus.cell) {
        // The cell's size is the distance to its right neighbour, or to the left one in the last
        // column. Centres at 100 and 180 give a side of 80, or 91.2 while carrying. A board one
        // cell wide has no neighbour to measure by and gets no ring.
        const std::optional<Vec2> centre = KeyCarry::ScreenPointOf(*focus.cell);
        std::optional<Vec2> next = KeyCarry::ScreenPointOf({focus.cell->x + 1, focus.cell->y});
        if (!next) next = KeyCarry::ScreenPointOf({focus.cell->x - 1, focus.cell->y});
        if (centre && next) {
            // A carried piece is drawn larger (the drag controller's pressed scale): the ring goes round it.
            const float side = std::fabs(next->x - centre->x) * (carry.Carrying() ? kCarriedRing : 1.f);
            around = engine::Rect{centre->x - side / 2, centre->y - side / 2, side, side};
        }
    }
    const bool show = around && scale > 0 && (keysInUse || ScanOn());
    if (ring->ActiveSelf() != show) ring->SetActive(show);
    if (!show) return;
    rect->anchoredPosition = engine::UIConvert::ScreenToReference(around->Center());
    // Back from pixels to reference units: 200 pixels at scale 2 are 100 units.
    rect->sizeDelta = {around->width / scale, around->height / scale};
    const engine::Color color = carry.Carrying() ? CarryColor : RingColor;
    for (const auto& bar : ringBars)
        if (engine::Image* image = bar.Get()) image->color = color;
}

// --- what can have the focus -------------------------------------------------------------------------------

bool KeyFocus::Reachable(const Target& target) const {
    if (target.cell) {
        // A cell needs a point on the screen and no blocking UI over it; whether it holds a piece
        // does not matter, so empty cells can have the focus too.
        const std::optional<Vec2> at = KeyCarry::ScreenPointOf(*target.cell);
        return at && !engine::UIInput::IsPointerOverBlockingUI(*at);
    }
    engine::Button* button = target.button.Get();
    if (!button || !button->IsActiveAndEnabled() || !button->IsInteractable()) return false;
    // The hit test at the centre must land on a graphic this button owns. A button under an open
    // panel is still active but fails here, which keeps the focus inside the panel.
    const Vec2 centre = engine::UILayout::FrameOf(button->Object()).ScreenRect().Center();
    const engine::Graphic* hit = engine::UIInput::HitTest(centre);
    return hit && engine::Button::Owning(*hit) == button;
}

std::vector<KeyFocus::Target> KeyFocus::Targets() const {
    std::vector<Target> targets;
    const Vector2Int size = BoardSize();
    // Cells go in first, top row to bottom and left to right, and buttons after them. FocusDefault
    // depends on cells being in front.
    for (int y = size.y - 1; y >= 0; --y)
        for (int x = 0; x < size.x; ++x)
            if (Target t{Vector2Int{x, y}, {}}; Reachable(t)) targets.push_back(t);
    std::vector<std::pair<Vec2, engine::Button*>> buttons;
    if (engine::Scene* scene = GetScene())
        for (engine::Button* button : scene->FindObjectsOfType<engine::Button>())
            if (Reachable(Target{std::nullopt, button}))
                buttons.emplace_back(engine::UILayout::FrameOf(button->Object()).ScreenRect().Center(),
                                     button);
    std::stable_sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) {
        if (std::fabs(a.first.y - b.first.y) > kSameRow) return a.first.y > b.first.y;
        return a.first.x < b.first.x;
    });
    for (const auto& [at, button] : buttons) targets.push_back(Target{std::nullopt, button});
    return targets;
}

void KeyFocus::FocusDefault(bool say) {
    const std::vector<Target> targets = Targets();
    // Nothing can be reached, so the focus is emptied; openers stays as it is for when targets
    // come back.
    if (targets.empty()) {
        focus = {};
        return;
    }
    // Hides the member SetFocus in this method: it speaks only when asked to and leaves
    // sayFocusLater alone.
    const auto SetFocus = [this, say](const Target& t) {
        focus = t;
        if (say) SayFocus();
    };
    // Cells lead the list, so a button in front means that no cell can be reached.
    const bool panel = !targets.front().cell;
    const auto within = [&](const engine::Button* button) {
        return button && std::any_of(targets.begin(), targets.end(),
                                     [&](const Target& t) { return t.button.Get() == button; });
    };
    // A panel that covers the focused button (still shown under it; a button that went with its own
    // panel is not): back to that button when the panel closes.
    if (engine::Button* covered = focus.button.Get();
        panel && covered && covered->Object().ActiveInHierarchy() && !within(covered))
        openers.push_back(focus.button);
    // Only the newest opener is tried, so nested panels unwind in order: the button on panel A
    // that opened panel B gets the focus back when B closes, and the one under A when A closes.
    if (!openers.empty() && within(openers.back().Get())) {
        const engine::Ref<engine::Button> opener = openers.back();
        openers.pop_back();
        SetFocus(Target{std::nullopt, opener});
        return;
    }
    // Back on the board without a way to the newest opener: what is left is stale and could pull
    // the focus away later.
    if (!panel) openers.clear();
    // A panel over the board: its Close or No first, so Enter at once changes nothing.
    if (panel)
        for (const Target& t : targets)
            if (engine::Button* button = t.button.Get(); button && button->cancel) {
                SetFocus(t);
                return;
            }
    // The board: the cell last focused when it is still there, else the top-left one.
    if (focus.cell)
        for (const Target& t : targets)
            if (t.cell == focus.cell) {
                SetFocus(t);
                return;
            }
    // No cancel button and no remembered cell: the first target, which is a cell if one can be
    // reached and a button otherwise.
    SetFocus(targets.front());
}

void KeyFocus::SetFocus(const Target& target) {
    focus = target;
    // The focus is spoken right now, so an announcement put off to the next frame is dropped. Scan
    // can get here in the same Update that asked for one.
    sayFocusLater = false;
    SayFocus();
}

std::string KeyFocus::CellWords(Vector2Int cell) const {
    const std::optional<std::int64_t> value = ValueAt(cell);
    return (value ? std::to_string(*value) : std::string("empty")) + ", " +
           Announcer::CellName(cell, BoardSize().y);
}

void KeyFocus::SayFocus() {
    if (engine::Button* button = focus.button.Get())
        Announcer::Say(*this, ButtonName(*button) + ", button");
    else if (focus.cell)
        Announcer::Say(*this, CellWords(*focus.cell));
}

// --- keys --------------------------------------------------------------------------------------------------

void KeyFocus::Awake() {
    BuildRing();
}

void KeyFocus::Update() {
    if (sayFocusLater) {
        sayFocusLater = false;
        SayFocus();
    }
    InputManager* input = InputManager::Find();
    // Read before carry.Frame, so that a carry which ended inside it can be noticed and spoken.
    const bool wasCarrying = carry.Carrying();
    if (input) carry.Frame(*input);
    if (wasCarrying && !carry.Carrying()) {
        // The controller let go (the board locked, the application paused) or took nothing (a piece
        // the tutorial does not let move).
        route.clear();
        // With the route and this flag both cleared, FollowRoute has nothing to do and Scan may
        // advance again.
        dropAfterRoute = false;
        Announcer::Say(*this, carry.Taken() ? "Let go" : "That piece cannot be picked up now");
    }
    const engine::PointerState& pointer = engine::Input::pointer;
    // Using the pointer puts the ring away, except in scan mode, where it stays up. A press during
    // a carry does not count.
    if (pointer.pressedThisFrame && !carry.Carrying()) keysInUse = false;
    // Keys are queued because the loop below stops once one has moved the piece. With Right and
    // Enter in one frame during a carry, the step is made now and the drop waits for the next
    // frame.
    for (engine::KeyPress press : engine::Input::keys) pending.push_back(press);
    RetryPress();

    // A running route has the frame's move first; queued keys wait until it makes none.
    bool pointerMoved = input && carry.Carrying() && FollowRoute(*input);
    while (!pointerMoved && !pending.empty()) {
        const engine::KeyPress press = pending.front();
        pending.pop_front();
        pointerMoved = Handle(press, input);
    }
    // What the focus is on may go from under it: a panel that opens or closes, a board that goes. Its
    // new place is said a frame later, after what made it go (a level's start, say).
    if (keysInUse && !carry.Carrying() && (focus.cell || focus.button) && !Reachable(focus)) {
        FocusDefault(false);
        sayFocusLater = true;
    }
    // Both come after the keys and the focus repair, and the ring last, so it is drawn round the
    // focus this frame ends with.
    Scan(input);
    PlaceRing();
}

// Returns true when the key picked up, moved or let go of a piece, which ends the key loop in
// Update for this frame.
bool KeyFocus::Handle(engine::KeyPress press, InputManager* input) {
    // In scan mode the ring is always up: the switch selects what it shows.
    const bool first = !keysInUse && !ScanOn();
    keysInUse = true;
    if (carry.Carrying() && input) return HandleCarrying(press, *input);
    // Tested before the focus is, so Escape reaches a panel's cancel button even when the focus
    // has been lost.
    if (press.key == Key::Escape) {
        Cancel();
        return false;
    }
    if (first || !Reachable(focus)) {
        // The first key shows where the focus is; it moves it only from there.
        const Target before = focus;
        FocusDefault();
        // Finding a new focus uses up the key. It goes on only if the focus came out the same, for
        // instance empty both times.
        if (first || !(focus == before)) return false;
    }
    if (IsArrow(press.key)) {
        const Vector2Int step = ArrowStep(press.key);
        // Arrows keep to the board from a cell and to the buttons from a button; Tab crosses
        // between them, since it walks the whole list.
        if (focus.cell)
            MoveOnBoard(step.x, step.y);
        else
            MoveInOrder(press.key == Key::Right || press.key == Key::Down ? 1 : -1, true);
        return false;
    }
    if (press.key == Key::Tab) {
        MoveInOrder(press.shift ? -1 : 1, false);
        return false;
    }
    // Noted before Select, so that a button press is not reported as a pick-up.
    const bool carried = focus.cell.has_value();
    Select(input);
    return carried && carry.Carrying();
}

bool KeyFocus::HandleCarrying(engine::KeyPress press, InputManager& input) {
    if (IsArrow(press.key)) {
        // Arrows are swallowed while a route or its drop is pending, as a step aside would upset
        // the cells already queued.
        if (!route.empty() || dropAfterRoute) return false;
        const Vector2Int step = ArrowStep(press.key);
        // Read before the step is tried, so a refusal is explained by the line that was already
        // fixed.
        const std::optional<MoveDirection> axis = carry.Axis();
        if (!carry.Step(input, step.x, step.y)) {
            // With a horizontal axis, Up has step.x 0, so the sides differ and the answer is
            // "Along its row only". Right in the last column agrees with the axis, so it is the
            // edge that stopped it.
            const bool across = axis && (*axis == MoveDirection::Horizontal) != (step.x != 0);
            Announcer::Say(*this, across ? (*axis == MoveDirection::Horizontal ? "Along its row only"
                                                                               : "Along its column only")
                                         : "Edge of the board");
            return false;
        }
        focus = Target{carry.Target(), {}};
        Announcer::Say(*this, "To " + Announcer::CellName(carry.Target(), BoardSize().y));
        return true;
    }
    // Tab would take the focus away from the piece, so it does nothing during a carry.
    if (press.key == Key::Tab) return false;
    if (press.key == Key::Escape) {
        route.clear();
        dropAfterRoute = false;
        carry.PutBack(input);
        focus = Target{carry.Start(), {}};
        Announcer::Say(*this, "Put back");
        return true;
    }
    if (ScanOn() && focus.cell) {
        // The scan has stopped on where the piece is to go: it is carried there, one cell a frame.
        const Vector2Int from = carry.Target(), to = *focus.cell;
        route.clear();
        // A cell off both the row and the column cannot be reached in a straight line; the piece
        // stays held.
        if (to.x != from.x && to.y != from.y) return false;
        // Each part is the sign of the difference: from x 1 to x 4 in one row the step is (1, 0)
        // and the route 2, 3, 4. If both cells are the same the route stays empty and FollowRoute
        // ends the carry at once.
        const Vector2Int step{(to.x > from.x) - (to.x < from.x), (to.y > from.y) - (to.y < from.y)};
        for (Vector2Int at = from; !(at == to);) {
            at = {at.x + step.x, at.y + step.y};
            route.push_back(at);
        }
        dropAfterRoute = true;
        return FollowRoute(input);
    }
    carry.Drop(input);
    focus = Target{carry.Target(), {}};
    return true;
}

// Makes at most one move a call: a route of three cells takes three calls, and the fourth lets the
// piece go. Returns false when there was nothing to do, which frees the frame for queued keys.
bool KeyFocus::FollowRoute(InputManager& input) {
    if (!route.empty()) {
        const Vector2Int next = route.front();
        route.pop_front();
        const Vector2Int at = carry.Target();
        if (carry.Step(input, next.x - at.x, next.y - at.y)) return true;
        // A refused step ends the route, and the code below then lets the piece go where it has
        // got to.
        route.clear();
    }
    if (!dropAfterRoute) return false;
    dropAfterRoute = false;
    // A piece that is still on its own cell is put back rather than dropped.
    const bool home = carry.Target() == carry.Start();
    if (home)
        carry.PutBack(input);
    else
        carry.Drop(input);
    focus = Target{carry.Target(), {}};
    if (home) Announcer::Say(*this, "Put back");
    return true;
}

// Needs a focused cell and a board of at least one cell each way, as the clamp's upper bound is
// size - 1. On a board 4 wide, Right from x 3 clamps to 3 again, and that unchanged cell is how
// the edge is recognised.
void KeyFocus::MoveOnBoard(int dx, int dy) {
    const Vector2Int size = BoardSize();
    const Vector2Int to{std::clamp(focus.cell->x + dx, 0, size.x - 1),
                        std::clamp(focus.cell->y + dy, 0, size.y - 1)};
    if (to == *focus.cell) {
        Announcer::Say(*this, "Edge of the board");
        return;
    }
    SetFocus(Target{to, {}});
}

void KeyFocus::MoveInOrder(int step, bool buttonsOnly) {
    std::vector<Target> targets = Targets();
    if (buttonsOnly) std::erase_if(targets, [](const Target& t) { return t.cell.has_value(); });
    if (targets.empty()) return;
    const auto here = std::find(targets.begin(), targets.end(), focus);
    const int count = static_cast<int>(targets.size());
    // For a focus not in the list the index is chosen so that one step lands on an end: -1 + 1 is
    // the first target, and 0 - 1 wraps to the last.
    const int index = here == targets.end() ? (step > 0 ? -1 : 0) : static_cast<int>(here - targets.begin());
    // The remainder of a negative number is negative in C++, so count is added before the second
    // one: with 5 targets, 0 - 1 gives -1, then 4.
    SetFocus(targets[static_cast<size_t>(((index + step) % count + count) % count)]);
}

bool KeyFocus::ClickAndSay(engine::Button& button) {
    const std::string before = ButtonName(button);
    if (!engine::UIInput::Click(button)) return false;
    // The click may have closed the panel or moved the focus. The button is read again only if it
    // still has the focus and can be reached, and spoken only if its name changed, as a toggle's
    // does.
    if (focus.button.Get() == &button && Reachable(focus))
        if (const std::string after = ButtonName(button); after != before)
            Announcer::Say(*this, after + ", button");
    return true;
}

void KeyFocus::Press(engine::Button& button) {
    // A new press replaces one that is still waiting.
    clickWaiting = {};
    if (ClickAndSay(button)) return;
    // With touches shut the refusal may pass, so the press is kept for RetryPress. With touches
    // open it is final and is spoken at once.
    if (!engine::UIInput::touchEnabled) {
        clickWaiting = &button;
        clickWaited = 0;
        return;
    }
    Announcer::Say(*this, "Not now");
}

void KeyFocus::RetryPress() {
    engine::Button* button = clickWaiting.Get();
    // No press is waiting, or its button has been destroyed; either way there is nothing to try.
    if (!button) return;
    if (ClickAndSay(*button)) {
        clickWaiting = {};
        return;
    }
    // Unscaled time, so the wait does not stretch or stop with the game's time scale.
    clickWaited += GetScene()->clock.unscaledDeltaTime;
    if (clickWaited < kClickPatience && Reachable(Target{std::nullopt, button})) {
        GetScene()->WaitingFor(0);  // tried again every frame
        return;
    }
    clickWaiting = {};
    Announcer::Say(*this, "Not now");
}

void KeyFocus::Select(InputManager* input) {
    if (engine::Button* button = focus.button.Get()) {
        Press(*button);
        return;
    }
    if (!focus.cell || !input) return;
    if (!carry.PickUp(*input, *focus.cell)) {
        Announcer::Say(*this, "Not now: the board is settling");
        return;
    }
    const std::optional<std::int64_t> value = ValueAt(*focus.cell);
    Announcer::Say(*this, "Picked up " + (value ? std::to_string(*value) : std::string("the piece")));
    // Gives the first cell of the scan line a full interval after the pick-up.
    scanElapsed = 0;
}

void KeyFocus::Cancel() {
    // Targets holds only what can be reached, so a cancel button covered by another panel is not
    // pressed. With none in reach Escape does nothing.
    for (const Target& t : Targets())
        if (engine::Button* button = t.button.Get(); button && button->cancel) {
            Press(*button);
            return;
        }
}

// --- scan mode ---------------------------------------------------------------------------------------------

std::vector<Vector2Int> KeyFocus::ScanLine() const {
    // Its own cell first (to put it back), then the cells of its row and of its column, or of the
    // one line the carry has fixed.
    const Vector2Int start = carry.Start();
    const Vector2Int size = BoardSize();
    const std::optional<MoveDirection> axis = carry.Axis();
    // On a 3 by 3 board from (1, 2) with no axis fixed, the order is (1, 2), (0, 2), (2, 2), (1,
    // 1), (1, 0).
    std::vector<Vector2Int> cells{start};
    if (!axis || *axis == MoveDirection::Horizontal)
        for (int x = 0; x < size.x; ++x)
            if (x != start.x) cells.push_back({x, start.y});
    if (!axis || *axis == MoveDirection::Vertical)
        for (int y = size.y - 1; y >= 0; --y)
            if (y != start.y) cells.push_back({start.x, y});
    return cells;
}

void KeyFocus::Scan(InputManager* /*input*/) {
    if (!ScanOn()) {
        // Switching the scan on later thus starts with a full interval.
        scanElapsed = 0;
        return;
    }
    // The focus must stay on the chosen cell while the piece is on its way there.
    if (!route.empty() || dropAfterRoute) return;
    scanElapsed += GetScene()->clock.unscaledDeltaTime;
    // The small allowance keeps rounding from costing another frame: with an interval of 1.5, an
    // elapsed 1.49995 already counts. The wait asked for below is shortened by the same amount.
    if (scanElapsed + 1e-4f < ScanSeconds) {
        GetScene()->WaitingFor(ScanSeconds - scanElapsed - 1e-4f, true);
        return;
    }
    scanElapsed = 0;
    if (!carry.Carrying()) {
        if (!focus.cell && !focus.button) {
            FocusDefault();
            return;
        }
        MoveInOrder(1, false);
        return;
    }
    const std::vector<Vector2Int> cells = ScanLine();
    // After the last cell the index wraps to 0, the piece's own cell. A focus that is not on the
    // line also starts there.
    const auto here = focus.cell ? std::find(cells.begin(), cells.end(), *focus.cell) : cells.end();
    const size_t index =
        here == cells.end() ? 0 : static_cast<size_t>(here - cells.begin() + 1) % cells.size();
    // Only the focus moves here; the piece stays where it is until a key selects the cell and
    // HandleCarrying lays the route.
    focus = Target{cells[index], {}};
    const Vector2Int cell = cells[index];
    Announcer::Say(*this,
                   cell == carry.Start() ? "Put back" : "To " + Announcer::CellName(cell, BoardSize().y));
}

}  // namespace game
