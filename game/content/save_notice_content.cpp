#include "game/content/save_notice_content.h"

#include "engine/ui/canvas.h"
#include "game/content/screens_kit.h"
#include "game/ui/save_notice.h"

namespace game {

using namespace screens_kit;

namespace {

// Above the result screens and the tutorial.
constexpr int kNoticeSortOrder = 200;
constexpr engine::Color kNoticeCard{0.12f, 0.13f, 0.18f, 1};

}  // namespace

SaveNotice& CreateSaveNotice(engine::SceneObject& parent) {
    engine::SceneObject& root = parent.CreateChild("SaveNotice");
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().sortingOrder = kNoticeSortOrder;
    auto& notice = root.AddComponent<SaveNotice>();

    // At the bottom, over the hint and the moves, and only the card takes touches: the board stays
    // in view and playable while it shows.
    engine::SceneObject& panel = Fill(root, "SaveNoticePanel").Object();
    engine::SceneObject& card = At(panel, "SaveNoticeCard", {0.5f, 0}, {0, 230}, {980, 380}).Object();
    AddImage(card, kNoticeCard, 40, true);
    notice.TitleText = &AddText(At(card, "SaveNoticeTitle", {0.5f, 0.5f}, {0, 120}, {900, 80}).Object(), "",
                                50, kGold, true);
    notice.MessageText = &AddText(At(card, "SaveNoticeMessage", {0.5f, 0.5f}, {0, 5}, {920, 130}).Object(),
                                  "", 38, engine::Color::White());
    notice.DismissButton = &AddButton(card, "SaveNoticeOk", {0.5f, 0.5f}, {0, -120}, {260, 100}, "OK", 46,
                                      engine::Color::White(), kNoticeCard);
    notice.DismissButton->cancel = true;
    notice.PanelGO = &panel;
    panel.SetActive(false);
    return notice;
}

}  // namespace game
