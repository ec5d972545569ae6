// The game library's anchor; the game's modules live in the folders beside this file.
namespace game {
const char* Name() { return "mergeline"; }
}  // namespace game
